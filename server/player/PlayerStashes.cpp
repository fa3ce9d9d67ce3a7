// The player's own stash and the shared one, made when it joins and removed when it leaves while
// "UsePersonalStashes" is on. They stand beside the jump gate the player is bound to and follow
// it to every new binding; a level whose gate is no jump gate leaves them where they stood.
#include "core/Database.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "server/game/Game.h"
#include "server/objects/Gate.h"
#include "server/objects/Stash.h"
#include "server/player/Player.h"

namespace
{
// The stashes face the compass direction 4.
constexpr int32_t StashFacingDirection = 4;

bool personalStashesOn()
{
    return g_gameSettings && g_gameSettings->usePersonalStashes;
}

Stash* makeStash(const char* entryName, bool shared, Player& owner)
{
    DatabaseEntry* entry = g_database ? g_database->findEntry(entryName, "", DatabaseEntryType::Object) : nullptr;
    if (!entry || entry->getType() != DatabaseEntryType::Object || !g_game)
        return nullptr;
    auto* stash = new Stash();
    stash->setEntry(entry);
    stash->sharedStash = shared;
    stash->playerStash = !shared;
    stash->facing = directionToAngle(StashFacingDirection);
    stash->setOwner(&owner);
    stash->setPosition(owner.position);
    stash->setDestination(owner.position);
    if (g_game->addEntity(stash, 0, true) < 0)
    {
        delete stash;
        return nullptr;
    }
    return stash;
}
}

void Player::createStashes()
{
    if (!personalStashesOn())
        return;
    playerStash.assign(makeStash("ObjectPlayerStash", false, *this));
    sharedStash.assign(makeStash("ObjectSharedStash", true, *this));
    placeStashes();
}

void Player::placeStashes()
{
    if (!personalStashesOn() || !g_game)
        return;
    const Gate* gate = g_game->findLevelGate(boundLevel);
    if (!gate || gate->gateType != GateType::JumpGate)
        return;
    const struct
    {
        SafePointer& stash;
        const Vector2& offset;
    } rows[] = {{playerStash, g_gameSettings->playerStashOffset}, {sharedStash, g_gameSettings->sharedStashOffset}};
    for (const auto& row : rows)
        if (Entity* stash = row.stash.getAs<Entity>())
        {
            const WorldPosition spot = WorldPosition::offsetCopy(gate->position, row.offset);
            stash->setPosition(spot);
            stash->setDestination(spot);
        }
}

void Player::removeStashes()
{
    if (!personalStashesOn())
        return;
    for (SafePointer* stash : {&playerStash, &sharedStash})
    {
        if (Entity* object = stash->getAs<Entity>())
            object->postEvent(EntityEvent::Delete, 0.0f);
        stash->assign(nullptr);
    }
}
