// Attachments: plain entities bound to a tag point of another entity's model (a turret on a hull,
// a flash on a ship), living in the Game's table like any entity. The parent keeps a weak list of
// them and takes them with it when it dies.
#include "server/objects/Entity.h"

#include "core/Database.h"
#include "core/FileSystem.h"
#include "definitions/Attachment.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsServices.h"
#include "server/game/Game.h"

#include <algorithm>

namespace
{
// Every attachment made by a definition's "Attachment" keys; the names in order.
void definitionAttachmentNames(const DatabaseEntry* entry, std::vector<std::string>& out)
{
    // The list is cleared first, so a null entry leaves it empty and the callers' loops simply do
    // nothing.
    out.clear();
    if (entry)
        entry->getStringList("Attachment", out, true, false);
}

const Attachment* findAttachmentDefinition(const std::string& name)
{
    return g_gameSettings ? g_gameSettings->findAttachment(name) : nullptr;
}
}

void deleteEntityList(std::vector<SafePointer>& list)
{
    // Emptied first: a dying entity's own destructor may look at lists that hold it.
    std::vector<SafePointer> doomed;
    doomed.swap(list);
    // Cells that yield null need no test, because delete on a null pointer does nothing. Walking
    // the swapped-out copy keeps the loop valid even if a destructor changes the caller's list.
    for (SafePointer& cell : doomed)
        delete cell.getAs<Entity>();
}

// Compares by address and erases the first match alone. An entity that isn't in the list leaves it
// unchanged.
void removeFromEntityList(std::vector<SafePointer>& list, const Entity* entity)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [entity](const SafePointer& cell) { return cell.get() == entity; });
    if (found != list.end())
        list.erase(found);
}

// Gives -1 when no model is set or the graphics services are absent. The attachment code stores
// that as an unresolved point, which removeAttachmentByModel matches more loosely.
int32_t Entity::findAttachPoint(std::string_view tagName) const
{
    if (!model.isSet() || !g_graphicsServices)
        return -1;
    return g_graphicsServices->findBoneOrTag(model.index(), tagName);
}

// Builds a child, puts it in the Game, then links both directions: the child keeps the owner's
// number and tag index, the owner keeps a cell in its list. Returns null when the owner or the
// Game is missing, or when the Game does not take the child.
Entity* Entity::createAttachment(Entity* owner, const std::string& modelName, const std::string& tagName,
                                 float attachScale, DatabaseEntry* definition)
{
    if (!owner || !g_game)
        return nullptr;
    Entity* attached = new Entity();
    attached->setModel(modelName);
    attached->scale = attachScale;
    if (definition)
        attached->setEntry(definition);
    // A negative result means the Game has not taken the entity, so it is still owned here and
    // must be freed. The owner's list needs no repair, because the link is made further down.
    if (g_game->addEntity(attached, 0, true) < 0)
    {
        delete attached;
        return nullptr;
    }
    attached->detach();
    attached->attachedTo = owner->entityNumber;
    attached->attachPoint = owner->findAttachPoint(tagName);
    addAttachment(attached, owner);
    return attached;
}

// Posts the child's Delete event as soon as the child exists, so its end comes through
// onDeleteEvent once the lifetime has run out. An empty model name creates nothing.
Entity* Entity::createTimedAttachment(const std::string& modelName, const std::string& tagName, Entity* owner,
                                      float lifetime)
{
    if (modelName.empty())
        return nullptr;
    Entity* attached = createAttachment(owner, modelName, tagName, 1.0f, nullptr);
    if (!attached)
        return nullptr;
    attached->flags |= EntityFlags::HideModel;
    attached->postEvent(EntityEvent::Delete, lifetime);
    return attached;
}

// Sets the child's side of the link alone. The parent's list is filled by addAttachment, and
// deleteAttachments and updateAttachmentParents work from that list. A null parent leaves the
// entity detached.
void Entity::attachTo(Entity* parent, const std::string& tagName)
{
    detach();
    if (!parent)
        return;
    attachedTo = parent->entityNumber;
    attachPoint = parent->findAttachPoint(tagName);
}

void Entity::detach()
{
    // The parent is found through attachedTo, so this must come before that field is reset;
    // otherwise the old parent would keep a cell for a child that has left it.
    if (Entity* parent = getAttachParent())
        removeFromEntityList(parent->attachments, this);
    attachedTo = -1;
    attachPoint = -1;
}

void Entity::addAttachment(Entity* child, Entity* owner)
{
    if (child && owner)
        owner->attachments.emplace_back(child);
}

// The parent is held as an entity number and resolved on each call. When a parent's number
// changes, updateAttachmentParents has to rewrite the number in its children, or they would look
// up the wrong entity.
Entity* Entity::getAttachParent() const
{
    return g_game ? g_game->getEntity(attachedTo) : nullptr;
}

bool Entity::removeAttachmentByModel(const std::string& modelName, const std::string& tagName)
{
    const int32_t tag = findAttachPoint(tagName);
    // The attachment's model carries the name as setModel made it, with "Models" in front.
    const std::string resourceName = modelName.empty() ? modelName : FileSystem::prependDirectory("Models", modelName);
    const auto take = [&](auto matches) {
        for (auto cell = attachments.begin(); cell != attachments.end(); ++cell)
        {
            Entity* attached = cell->getAs<Entity>();
            if (!attached || attached->modelName != resourceName || !matches(*attached))
                continue;
            // Erasing invalidates the iterator, which is fine as the function returns before the
            // loop advances. The entity is not deleted in place but by a Delete event with no
            // delay.
            attachments.erase(cell);
            attached->postEvent(EntityEvent::Delete, 0.0f);
            return true;
        }
        return false;
    };
    if (take([tag](const Entity& attached) { return attached.attachPoint == tag; }))
        return true;
    // Second pass, for when no child has the exact tag: a mismatch is accepted where either side
    // is unresolved. Asking for tag 3 takes a child stored with -1 but not one stored at 5; a
    // request that itself resolves to -1 takes the first child with that model.
    return take([tag](const Entity& attached) { return tag == -1 || attached.attachPoint == -1; });
}

void Entity::deleteAttachments()
{
    // The member list is empty while the children go, and each child's parent number is reset
    // first, so tearing one down cannot alter the list being walked.
    std::vector<SafePointer> attached;
    attached.swap(attachments);
    for (SafePointer& cell : attached)
    {
        Entity* child = cell.getAs<Entity>();
        if (!child)
            continue;
        child->attachedTo = -1;
        child->attachPoint = -1;
        if (g_game)
            g_game->removeEntity(child);
        delete child;
    }
}

void Entity::updateAttachmentParents()
{
    for (SafePointer& cell : attachments)
        if (Entity* child = cell.getAs<Entity>())
            child->attachedTo = entityNumber;
}

// Returns the definition that was picked, not the entity, and does so even if createAttachment
// failed. The caller may need to remember it, since a later pickRandom can choose differently.
const Attachment* Entity::makeFromAttachment(const Attachment* definition, Entity* owner)
{
    if (!definition || !owner)
        return nullptr;
    const Attachment* chosen = definition->pickRandom();
    if (!chosen)
        return nullptr;
    if (!chosen->getModelName().empty())
        createAttachment(owner, chosen->getModelName(), chosen->getTagName(), chosen->getScale(), chosen->getEntry());
    if (!chosen->getItemName().empty())
        owner->giveItem(g_database ? g_database->findEntry(chosen->getItemName()) : nullptr, false, 0, false);
    return chosen;
}

void Entity::createFromAttachment(const Attachment* definition, Entity* owner)
{
    makeFromAttachment(definition, owner);
}

void Entity::addDefinitionAttachments(const DatabaseEntry* entry, Entity* owner)
{
    std::vector<std::string> names;
    definitionAttachmentNames(entry, names);
    // A null owner is not dereferenced here, because makeFromAttachment returns null for it. Two
    // adds of one definition leave two records.
    for (const std::string& name : names)
        if (const Attachment* definition = findAttachmentDefinition(name))
            if (const Attachment* made = makeFromAttachment(definition, owner))
                owner->definitionAttachmentChoices.push_back({definition, made});
}

void Entity::removeDefinitionAttachments(const DatabaseEntry* entry, Entity* owner)
{
    if (!owner)
        return;
    std::vector<std::string> names;
    definitionAttachmentNames(entry, names);
    for (const std::string& name : names)
    {
        const Attachment* definition = findAttachmentDefinition(name);
        if (!definition)
            continue;
        // The attachment this definition became when it was added; a definition never added
        // stands for itself unless it chooses at random, and then there is nothing to remove.
        std::vector<DefinitionAttachmentChoice>& choices = owner->definitionAttachmentChoices;
        const auto found = std::find_if(choices.begin(), choices.end(),
                                        [definition](const auto& choice) { return choice.listed == definition; });
        const Attachment* made = nullptr;
        if (found != choices.end())
        {
            made = found->made;
            // One record goes per removal, which keeps repeated adds and removals paired: a
            // definition added twice that became A and then B gives up A first and B next.
            choices.erase(found);
        }
        else if (definition->getRandomAttachments().empty())
            made = definition;
        if (made)
            owner->removeAttachmentByModel(made->getModelName(), made->getTagName());
    }
}

// Random picks made here are not recorded in definitionAttachmentChoices, unlike those of
// addDefinitionAttachments.
void Entity::addAttachmentList(const std::vector<const Attachment*>& definitions, Entity* owner)
{
    for (const Attachment* definition : definitions)
        createFromAttachment(definition, owner);
}
