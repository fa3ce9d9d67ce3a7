// The status effects of a client entity as client objects: each entity update confirms the
// effects it lists again, makes the new ones and drops the rest.
#include "client/objects/EntityClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/StatusEffectClient.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "net/ClientSystem.h"

#include <algorithm>

namespace
{
// A StatusEffect entry, or a MonsterEnhancement along the base chain, makes an effect.
bool makesEffect(const DatabaseEntry& entry)
{
    if (entry.getType() == DatabaseEntryType::StatusEffect)
        return true;
    // The walk starts at the entry itself and climbs its bases, so an entry of another type still
    // counts when an ancestor is a MonsterEnhancement. The StatusEffect test above looks at the
    // entry's own type only.
    for (const DatabaseEntry* level = &entry; level; level = level->base())
        if (level->getType() == DatabaseEntryType::MonsterEnhancement)
            return true;
    return false;
}
}

// Skips effects already confirmed, so equal pairs in one update each claim their own object: with
// one (7, 3) held and two listed, the first confirms it and the second gets null, which makes a
// new one.
StatusEffectClient* EntityClient::findStatusEffect(int32_t definitionId, int32_t sourceValue) const
{
    for (const auto& effect : statusEffectObjects)
        if (!effect->confirmed && effect->getEntry() && static_cast<int32_t>(effect->getEntry()->id()) == definitionId &&
            effect->sourceValue == sourceValue)
            return effect.get();
    return nullptr;
}

// Belongs between unconfirmStatusEffects and removeUnconfirmedStatusEffects, once per listed
// effect. An id that yields no suitable entry is dropped silently.
void EntityClient::refreshStatusEffect(int32_t definitionId, int32_t sourceValue, float value)
{
    if (StatusEffectClient* held = findStatusEffect(definitionId, sourceValue))
    {
        held->confirmed = true;
        held->value = value;
        return;
    }
    DatabaseEntry* entry = definitionId >= 0 && g_database ? g_database->getEntryById(definitionId) : nullptr;
    if (!entry || !makesEffect(*entry))
        return;
    auto effect = std::make_unique<StatusEffectClient>();
    effect->init(entry, sourceValue);
    effect->value = value;
    effect->confirmed = true;
    statusEffectObjects.push_back(std::move(effect));
}

void EntityClient::unconfirmStatusEffects()
{
    for (const auto& effect : statusEffectObjects)
        effect->confirmed = false;
}

// The sounds come first, while the whole list is still intact, because playEffectLostSound
// compares each lost effect with the others. Erasing destroys the objects, so raw pointers to them
// from findStatusEffect or collectShownStatusEffects dangle afterwards.
void EntityClient::removeUnconfirmedStatusEffects()
{
    for (const auto& effect : statusEffectObjects)
        if (!effect->confirmed)
            playEffectLostSound(*effect);
    std::erase_if(statusEffectObjects, [](const std::unique_ptr<StatusEffectClient>& effect) { return !effect->confirmed; });
}

void EntityClient::playEffectLostSound(const StatusEffectClient& effect) const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player || player->getEntityMirror() != this || !g_gameClient)
        return;
    // Effects of the stacking kinds that still hold one of the same group keep it silent.
    constexpr int32_t FirstStackingKind = 1, LastStackingKind = 4;
    // Only confirmed effects can silence the sound, so two of one group lost in the same update
    // don't mute each other.
    if (!effect.alwaysPlayLostSound)
        for (const auto& other : statusEffectObjects)
            if (other.get() != &effect && other->confirmed && other->effectType >= FirstStackingKind &&
                other->effectType <= LastStackingKind && other->sameEffect(&effect))
                return;
    constexpr float LongEffectSeconds = 60.0f;
    // A 30 second effect ends silently unless one of its flags is set; one of exactly 60 seconds
    // is heard.
    if (effect.totalTime < LongEffectSeconds && !effect.playLostSound && !effect.alwaysPlayLostSound)
        return;
    g_gameClient->playPlayerSound(GameClient::SoundLostEffect);
}

// Appends without clearing the list. An effect without an entry counts as shown.
void EntityClient::collectShownStatusEffects(std::vector<StatusEffectClient*>& list) const
{
    for (const auto& effect : statusEffectObjects)
        if (!(effect->getEntry() && effect->getEntry()->getBool("Hide")))
            list.push_back(effect.get());
}
