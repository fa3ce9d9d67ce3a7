/*
 * Finds a named attach point through the shared entity, -1 without one.
 */
#include "client/objects/RenderedEntity.h"

#include "model/EntityBase.h"

int32_t RenderedEntity::findBoneOrTag(const std::string& name) const
{
    const EntityBase* shared = getSharedEntity();
    return shared ? shared->findAttachPoint(name) : -1;
}
