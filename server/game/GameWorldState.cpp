// The world's part of what a playing client receives: the clock, the victory state and win
// bonuses, every covenant, the town NPCs, the quests, prices, the weather at the viewer, the
// visible world modifiers and the planet owners. The client reads it back in the same order and
// tests the same expansion flag.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/NameGenerator.h"
#include "core/PlatformSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "model/NetObjectKind.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRecords.h"
#include "server/creatures/Actor.h"
#include "server/objects/WorldModifier.h"
#include "server/player/PersistentWorld.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// Flags of the entries: values resent until acknowledged, and those that may be lost.
constexpr bool Reliable = true;
constexpr bool Plain = false;

DeltaMessage* recordingMessage(BitStream& stream)
{
    return stream.isRecordingMessage() ? stream.getMessage() : nullptr;
}

bool stateExpansionData()
{
    return g_platform && g_platform->expansionPresent();
}
}

void Game::beginStateList(BitStream& stream, int32_t count)
{
    if (DeltaMessage* message = recordingMessage(stream))
        message->beginElement(count);
    else
        stream.writeInt(32, count, Plain);
}

void Game::endStateList(BitStream& stream)
{
    if (DeltaMessage* message = recordingMessage(stream))
        message->endChild();
}

namespace
{
int32_t definitionIndexOf(const DatabaseEntry* covenant)
{
    const CovenantDefinition* definition =
        covenant && g_gameSettings ? g_gameSettings->findCovenantDefinitionByEntry(covenant) : nullptr;
    return definition ? g_gameSettings->findCovenantDefinitionIndex(definition->getEntry()->name()) : -1;
}
}

void Game::collectSectorState(SectorState& out) const
{
    out = SectorState();
    out.gameWon = gameWon;
    out.gameLost = gameLost;
    out.victoryKind = victoryKind;
    out.progress = {economicPoints, fearPoints, legendPoints};
    out.keepAlive = definitionIndexOf(winBonusKeepAlive);
    out.destroy = definitionIndexOf(winBonusDestroy);
    for (size_t i = 0; i < 2; ++i)
    {
        out.alliance[i] = definitionIndexOf(winBonusAlliance[i]);
        out.war[i] = definitionIndexOf(winBonusWar[i]);
    }
    out.allianceEarned = allianceBonusEarned;
    out.warEarned = warBonusEarned;
    // One mask per level of the World, whether or not a planet was ever counted there.
    const int32_t levels = g_worldServices ? g_worldServices->getLevelCount() : 0;
    out.planetOwnerMasks.assign(static_cast<size_t>(std::max(levels, 0)), 0u);
    for (int32_t level = 0; level < levels; ++level)
        out.planetOwnerMasks[static_cast<size_t>(level)] = getPlanetOwnerMask(level);
}

void Game::writeWorldState(BitStream& stream, const Entity* viewer)
{
    SectorState sector;
    collectSectorState(sector);

    // 1-2: clock and difficulty.
    stream.writeInt(32, clock.days, Reliable);
    stream.writeInt(32, clock.hours, Reliable);
    stream.writeInt(32, clock.minutes, Reliable);
    stream.writeFloat(clock.seconds, Plain);
    stream.writeInt(32, difficulty, Reliable);
    // 3-6: victory, defeat and the win bonuses.
    stream.writeBool(sector.gameWon, Reliable);
    stream.writeBool(sector.gameLost, Reliable);
    stream.writeBool(defeatHolds, Reliable);
    stream.writeFloat(lossCountdown, Reliable);
    stream.writeInt(32, sector.keepAlive, Plain);
    stream.writeInt(32, sector.destroy, Plain);
    if (stateExpansionData())
    {
        stream.writeInt(32, sector.alliance[0], Reliable);
        stream.writeInt(32, sector.alliance[1], Reliable);
        stream.writeBool(sector.allianceEarned, Plain);
        stream.writeInt(32, sector.war[0], Reliable);
        stream.writeInt(32, sector.war[1], Reliable);
        stream.writeBool(sector.warEarned, Plain);
    }
    stream.writeInt(32, sector.victoryKind, Reliable);
    stream.writeInt(32, lossKind, Reliable);

    // 7: the covenants, each against the covenant baseline.
    DeltaMessage* message = recordingMessage(stream);
    beginStateList(stream, static_cast<int32_t>(covenants.size()));
    for (Covenant* covenant : covenants)
    {
        if (message)
            message->beginChild(true, getBaseline(NetObjectKind::Covenant));
        else
            stream.writeBool(true, Plain);
        if (covenant)
            writeCovenantNetworkState(*covenant, stream);
        if (message)
            message->endChild();
    }
    endStateList(stream);

    // 8: the time of day.
    stream.writeFloat(static_cast<float>(hours), Plain);
    stream.writeInt(32, day, Plain);

    // 9: the town NPCs by slot.
    beginStateList(stream, static_cast<int32_t>(townNpcs.size()));
    for (const SafePointer& slot : townNpcs)
    {
        Actor* npc = slot.getAs<Actor>();
        if (!npc)
        {
            stream.writeInt(32, 0, Reliable);
            stream.writeString("", Reliable);
            continue;
        }
        const MonsterArchetype* archetype = npc->monsterType ? npc->monsterType->getArchetype() : nullptr;
        // The name is made once, from the NPC's own seed, and kept.
        if (npc->name.empty() && archetype && !archetype->randomNameFile.empty() && g_nameGenerator)
            npc->name = g_nameGenerator->generateName(archetype->randomNameFile, static_cast<uint32_t>(npc->nameIndex));
        stream.writeInt(32, npc->getNpcType(), Reliable);
        if (!npc->name.empty())
            stream.writeString(npc->name, Reliable);
        else
            stream.writeString(npc->monsterType ? npc->monsterType->displayName : std::string(), Reliable);
    }
    endStateList(stream);

    // 10: the quests by slot; an empty slot keeps its place.
    beginStateList(stream, static_cast<int32_t>(quests.size()));
    for (const Quest* quest : quests)
    {
        if (message)
            message->beginChild(quest != nullptr, quest ? getBaseline(NetObjectKind::Quest) : nullptr);
        else
            stream.writeBool(quest != nullptr, Plain);
        if (quest)
            quest->write(stream, false);
        if (message)
            message->endChild();
    }
    endStateList(stream);

    // 11-12: prices and the viewer's weather.
    for (float factor : priceFactors)
        stream.writeFloat(factor, Reliable);
    if (weather)
        weather->writeViewerState(stream, viewer);
    else
        for (int i = 0; i < 3; ++i)
            stream.writeFloat(0.0f, Plain);

    // 13: the modifiers the players may know of.
    int32_t visible = 0;
    for (const WorldModifier* modifier : worldModifiers)
        if (modifier && !modifier->secret)
            ++visible;
    beginStateList(stream, visible);
    for (const WorldModifier* modifier : worldModifiers)
    {
        if (!modifier || modifier->secret)
            continue;
        const DatabaseEntry* entry = modifier->getEntry();
        stream.writeInt(32, entry ? static_cast<int32_t>(entry->id()) : -1, Plain);
        stream.writeInt(32, modifier->level, Plain);
    }
    endStateList(stream);

    // 14: the planet owners by level.
    beginStateList(stream, static_cast<int32_t>(sector.planetOwnerMasks.size()));
    for (uint32_t mask : sector.planetOwnerMasks)
        stream.writeInt(32, static_cast<int32_t>(mask), Reliable);
    endStateList(stream);

    // 15-18.
    stream.writeBool(allyHasWon, Reliable);
    stream.writeBool(winAwaitingConfirmation, Reliable);
    stream.writeFloat(getModifiedValue(-1, 1.0f, ModifiedChanceType::WorldLighting), Reliable);
    stream.writeFloat(getModifiedValue(-1, 1.0f, ModifiedChanceType::EntityLighting), Reliable);
    for (float progress : sector.progress)
        stream.writeFloat(progress, Reliable);
    if (stateExpansionData())
        stream.writeString(persistentWorldName(), Reliable);
}

std::string Game::persistentWorldName() const
{
    return g_persistentWorld ? g_persistentWorld->getName() : std::string();
}
