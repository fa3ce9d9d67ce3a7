// One icon place of a status-effect icon row.
#include "ui/widgets/StatusEffectData.h"

#include "core/DatabaseEntry.h"
#include "graphics/render/ShaderSystem.h"

namespace
{
// The request parameter of status-effect icons.
constexpr int32_t iconImageKind = 5;
}

void StatusEffectData::initFromDatabase(DatabaseEntry* newEntry)
{
    if (newEntry && g_shaderSystem)
        assignShader(newEntry->getString("TextureName"), texture, iconImageKind);
    else
        texture.release();
}

void StatusEffectData::clear()
{
    if (entry)
        setEntry(nullptr);
    texture.release();
    effect = nullptr;
}
