// An actor in the world save: its record after the creature's group block (level, health and
// shields, morale, name seed, an NPC's actor state, status effects, personalities, rarity, home,
// money, a planet's stocks, flags, hull, destructions and construction stage), with the fields
// each older save version lacks, and the NPC's actor-state block that the record embeds.
#include "server/creatures/Actor.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/Personality.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"

#include <cmath>
#include <vector>

namespace
{
// The first save versions with a field.
constexpr int32_t ShieldsVersion = 109;
// These numbers follow the history of the format, not its layout. Rarity changed last of these,
// yet it sits in the middle of the record, while the older hull name lies near its end.
constexpr int32_t EntityFlagsVersion = 103;
constexpr int32_t HullVersion = 104;
constexpr int32_t TimesDestroyedVersion = 134;
constexpr int32_t ConstructionVersion = 142;
// Before this version the rarity slot held a single boolean. From this version on it holds a
// 32-bit number, so readSave has to take exactly one of the two forms.
constexpr int32_t RarityIntVersion = 145;
// The "dead" animation of a corpse read back.
constexpr int32_t DeadAnimationPriority = 12;
// An actor attacked by anyone this near counts as fighting for the clients.
constexpr float InCombatRange = 300.0f;
// A personality name is at least its terminator; a count beyond what the stream holds fails it.
constexpr int64_t MinNameBits = 8;
}

// ---------------------------------------------------------------------------------------------
// The actor state

void Actor::writeActorState(BitStream& stream) const
{
    // The block carries no length and no version of its own. readActorState must take the same
    // four parts in the same order, or everything after them in the record shifts.
    stream.writeInt(32, getStat(CharacterStat::Happiness));
    stream.writeInt(32, getStat(CharacterStat::Hunger));
    getItems().writeAll(stream, true);
    stream.writeFloat(donationRewardChance);
}

void Actor::readActorState(BitStream& stream, int32_t version)
{
    setHappiness(stream.readInt(32));
    setStat(CharacterStat::Hunger, stream.readInt(32));
    // After a failed item list the position in the stream means nothing, so the skills and the
    // reward chance are left alone. The failure mark is what lets readSave give up when it checks
    // the personality count.
    if (!getItems().readAll(stream, true, true, version))
    {
        stream.markFailed();
        return;
    }
    // Has to follow the item list, because the equipment only exists once that list has been read.
    learnEquipmentSkills();
    donationRewardChance = stream.readFloat();
}

// ---------------------------------------------------------------------------------------------
// The network state

void Actor::writeKindState(BitStream& stream, const Entity* receiver) const
{
    Sentient::writeKindState(stream, receiver);
    // Rounding up keeps a slow actor from reaching the client with speed 0: 0.3 goes out as 1, and
    // 4.0 stays 4.
    stream.writeInt(32, static_cast<int32_t>(std::ceil(getMoveSpeed())));
    stream.writeBool(isRecruit);
    stream.writeInt(32, rarity);
    std::vector<int32_t> quests;
    // The search runs only for quest givers and special monsters. The others still send an empty
    // list, because the receiver expects the field either way.
    if (g_game && archetype && (archetype->givesQuests || isSpecialMonster()))
        g_game->collectQuestsTargeting(archetype->npcType, this, receiver, quests);
    stream.writeIntList(quests);
    stream.writeUInt(32, static_cast<uint32_t>(nameSeed));
    stream.writeInt(32, getStat(CharacterStat::Level));
    // Money and happiness are real only for the receiver whose NPC partner is this actor. The rest
    // get 0 in both places, which keeps the layout equal for every receiver.
    const bool partner = receiver && receiver->getNpcPartner() == this;
    stream.writeInt(32, partner ? getStat(CharacterStat::Money) : 0);
    stream.writeInt(32, partner ? getStat(CharacterStat::Happiness) : 0);
    stream.writeInt(32, getStat(CharacterStat::AttackSpeed));
    stream.writeBool(getTarget() != nullptr || isUnderAttack(false, true, false, InCombatRange, false));
    stream.writeInt(32, getStat(CharacterStat::Hull));
}

// ---------------------------------------------------------------------------------------------
// The save record

void Actor::writeSave(BitStream& stream) const
{
    Sentient::writeSave(stream);
    // isNpc() and isPlanet() shape the record without leaving a mark in it. They must give the
    // same answers in readSave, so the kind of the actor has to be settled before its record is
    // read.
    if (isNpc())
        stream.writeInt(32, getStat(CharacterStat::Level));
    stream.writeInt(32, health);
    stream.writeInt(32, getStat(CharacterStat::Shields));
    stream.writeInt(32, getStat(CharacterStat::ArmorPlating));
    stream.writeInt(32, getStat(CharacterStat::Power));
    stream.writeFloat(morale);
    // Hidden is stored here and again inside the flag word near the end. Saves older than the flag
    // word have only this boolean.
    stream.writeBool((flags & EntityFlags::Hidden) != 0);
    stream.writeUInt(32, static_cast<uint32_t>(nameSeed));
    if (isNpc())
        writeActorState(stream);
    writeSavedStatusEffects(stream);
    stream.writeInt(32, static_cast<int32_t>(personalities.size()));
    for (const Personality* personality : personalities)
        stream.writeDataName(personality);
    stream.writeInt(32, rarity);
    stream.writeUInt(32, static_cast<uint32_t>(appearanceSeed));
    stream.writeBool(firstLife);
    stream.writeBool(deathHandled);
    stream.writeInt(32, home.zone);
    stream.writeFloat(home.x);
    stream.writeFloat(home.y);
    stream.writeInt(32, getStat(CharacterStat::Money));
    stream.writeInt(32, shipMission);
    if (isPlanet())
        for (const int32_t stat : {CharacterStat::Population, CharacterStat::Food, CharacterStat::Minerals})
            stream.writeInt(32, getStat(stat));
    stream.writeInt(32, getStat(CharacterStat::InitialGroupStrength));
    stream.writeUInt(32, flags);
    stream.writeDataName(getHull());
    stream.writeInt(32, timesDestroyed);
    stream.writeInt(32, constructionStage);
}

void Actor::readSave(int32_t version, BitStream& stream)
{
    Sentient::readSave(version, stream);
    if (isNpc())
        raiseLevelTo(stream.readInt(32));
    // The saved health is set here and once more at the end. Whatever the effects, rarity and hull
    // do to it in between, the saved value wins.
    const int32_t savedHealth = stream.readInt(32);
    health = savedHealth;
    // Shields and plating are only held here and applied after the other fields. A save without
    // them skips that last step as well, so the actor keeps what the rest of the loading gave it.
    int32_t savedShields = 0;
    int32_t savedPlating = 0;
    if (version >= ShieldsVersion)
    {
        savedShields = stream.readInt(32);
        savedPlating = stream.readInt(32);
    }
    setStat(CharacterStat::Power, stream.readInt(32));
    morale = stream.readFloat();
    if (stream.readBool())
    {
        flags |= EntityFlags::Hidden;
        playIdleAnimation(0);
    }
    else
        flags &= ~static_cast<uint32_t>(EntityFlags::Hidden);
    // Stops before the corpse branch, so that values from a failed stream cannot start a corpse's
    // animation and timer.
    if (stream.hasFailed())
        return;
    if (isDeadActor())
    {
        // A corpse comes back in its corpse time, without the death work of a fresh death.
        lifeState = ActorLifeState::Dead;
        playAnimation("dead", DeadAnimationPriority, Loop, false);
        const float respawn = getRespawnTime();
        // The corpse time starts afresh, as the record holds no remaining time. With a respawn
        // time of 30 and a fade time of 10 the corpse waits 30; with no respawn time it waits 10,
        // and without an archetype 0.
        const float corpseTime = respawn > 0.0f ? respawn : archetype ? archetype->deathFadeTime : 0.0f;
        deathTimer.active = true;
        deathTimer.duration = corpseTime;
        deathTimer.remaining = corpseTime;
    }
    setNameSeed(static_cast<int32_t>(stream.readUInt(32)));
    if (isNpc())
        readActorState(stream, version);
    readSavedStatusEffects(stream);
    const int32_t count = stream.readInt(32);
    // The count is checked before the loop trusts it: 3 names need at least 24 bits still in the
    // stream.
    if (stream.hasFailed() || count < 0 || !stream.fitsRemaining(count, MinNameBits))
    {
        stream.markFailed();
        return;
    }
    // The name is read even without settings, to keep the stream in step. A name the settings do
    // not know adds nothing.
    for (int32_t i = 0; i < count; ++i)
        if (const Personality* personality = g_gameSettings ? g_gameSettings->findPersonality(stream.readString())
                                                             : (stream.readString(), nullptr))
            addPersonality(personality);
    // A number outside the known rarities is read and ignored. In the older form the boolean
    // stands first in its condition, so it is consumed even when no spawn system exists.
    if (version >= RarityIntVersion)
    {
        const int32_t savedRarity = stream.readInt(32);
        if (g_spawnSystem && savedRarity >= 0 && savedRarity < MonsterRarity::Count)
            g_spawnSystem->changeMonsterRarity(this, savedRarity);
    }
    else if (stream.readBool() && g_spawnSystem)
        g_spawnSystem->changeMonsterRarity(this, MonsterRarity::Boss);
    appearanceSeed = static_cast<int32_t>(stream.readUInt(32));
    firstLife = stream.readBool();
    deathHandled = stream.readBool();
    WorldPosition savedHome;
    savedHome.zone = stream.readInt(32);
    savedHome.x = stream.readFloat();
    savedHome.y = stream.readFloat();
    setHome(savedHome);
    setStat(CharacterStat::Money, stream.readInt(32));
    shipMission = stream.readInt(32);
    if (isPlanet())
        for (const int32_t stat : {CharacterStat::Population, CharacterStat::Food, CharacterStat::Minerals})
            setStat(stat, stream.readInt(32));
    setStat(CharacterStat::InitialGroupStrength, stream.readInt(32));
    // Replaces the whole word, including the Hidden bit set from the boolean above.
    if (version >= EntityFlagsVersion)
        flags = stream.readUInt(32);
    if (version >= HullVersion)
        if (const std::string hullName = stream.readString(); !hullName.empty())
            setHullByName(hullName);
    if (version >= TimesDestroyedVersion)
        timesDestroyed = stream.readInt(32);
    if (version >= ConstructionVersion)
        constructionStage = stream.readInt(32);
    // Must come after the flag word, which could otherwise bring Hidden back, and after the status
    // effects it asks about.
    if (hasStatusEffectNamed("EnhancementGargoyle"))
    {
        flags &= ~static_cast<uint32_t>(EntityFlags::Hidden);
        petrified = true;
    }
    if (hasStatusEffectNamed("EnhancementGargoyleStatue"))
        permanentStatue = true;
    health = savedHealth;
    if (version >= ShieldsVersion)
    {
        setStat(CharacterStat::Shields, savedShields);
        setStat(CharacterStat::ArmorPlating, savedPlating);
    }
}

void Actor::addPersonality(const Personality* personality)
{
    // The list keeps the pointer without owning it, and the chat lines are copied. Nothing filters
    // duplicates: adding a personality twice doubles its lines. The pointer must not be null.
    personalities.push_back(personality);
    chatLines.insert(chatLines.end(), personality->chats.begin(), personality->chats.end());
}
