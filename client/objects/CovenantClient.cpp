#include "client/objects/CovenantClient.h"

#include "client/game/GameClient.h"
#include "client/objects/MirrorList.h"
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DeltaMessage.h"
#include "definitions/GameSettings.h"
#include "definitions/InfluenceTally.h"
#include "definitions/CovenantTrait.h"
#include "definitions/QuestDefinition.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"

#include <algorithm>

bool CovenantClient::isAvailable(int32_t questIndex, int32_t levelIndex) const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    const QuestBase* quest = g_gameClient ? g_gameClient->getQuest(questIndex) : nullptr;
    if (!player || !quest || quest->failed || quest->completed || !quest->definition || quest->definition->stayHidden)
        return false;
    if (player->findQuest(questIndex))
        return false;
    return levelIndex < 0 || quest->involvesLevel(levelIndex);
}

bool CovenantClient::hasAvailableQuest() const
{
    return std::any_of(offeredQuests.begin(), offeredQuests.end(),
                       [this](int32_t index) { return isAvailable(index, -1); });
}

bool CovenantClient::hasAvailableQuestInLevel(int32_t levelIndex) const
{
    if (levelIndex < 0)
        return false;
    return std::any_of(offeredQuests.begin(), offeredQuests.end(),
                       [&](int32_t index) { return isAvailable(index, levelIndex); });
}

bool CovenantClient::hasSolvedQuest() const
{
    return g_gameClient && g_gameClient->findSolvedQuest(offeredQuests) != -1;
}

bool CovenantClient::hasQuest(int32_t questIndex) const
{
    return std::find(offeredQuests.begin(), offeredQuests.end(), questIndex) != offeredQuests.end();
}

const CovenantTrait* CovenantClient::getTexturedTrait(int32_t slot) const
{
    for (const CovenantTrait* trait : traits)
        if (trait && !trait->TextureName.empty() && slot-- == 0)
            return trait;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The covenant's record of the world block

namespace
{
TimeSpan readTimeSpan(BitStream& stream)
{
    TimeSpan span;
    span.read(stream);
    return span;
}
}

bool CovenantClient::read(BitStream& stream)
{
    setDefinitionIndex(stream.readInt(32));
    name = stream.readString();
    lifestonePosition.zone = stream.readInt(32);
    lifestonePosition.x = stream.readFloat();
    lifestonePosition.y = stream.readFloat();
    eliminated = stream.readBool();
    const int32_t destroyer = stream.readInt(32);
    destroyedBy = destroyer >= 0 && g_database ? g_database->getEntryById(destroyer) : nullptr;
    for (int32_t source = 0; source < InfluenceTally::SourceCount; ++source)
        stats.set(CovenantStat::InfluenceAdventure + source, stream.readInt(32));
    for (int32_t stat : {CovenantStat::GuardCosts, CovenantStat::People, CovenantStat::Items, CovenantStat::LifeStone,
                         CovenantStat::House, CovenantStat::Money})
        stats.set(stat, stream.readInt(32));
    level = stream.readInt(32);
    setLifestoneHealth(stream.readInt(32));
    setLifestoneMaxHealth(stream.readInt(32));

    const int32_t relationCount = MirrorList::begin(stream, "relation", MaxCovenants, 8 * static_cast<int64_t>(stream.minIntBits()));
    if (relationCount < 0)
        return false;
    for (int32_t other = 0; other < relationCount; ++other)
    {
        const float relation = stream.readFloat();
        const int32_t treaty = stream.readInt(32);
        const int32_t route = stream.readInt(32);
        const TimeSpan start = readTimeSpan(stream);
        if (stream.hasFailed())
            return false;
        setRelation(other, relation);
        setTreatyAt(other, treaty, getTreatyStart(other), true);
        setTradeRouteAt(other, route, start);
    }
    MirrorList::end(stream);

    questProgress = stream.readInt(32);
    std::vector<int32_t> traitIndices;
    stream.readIntList(traitIndices);
    traits.clear();
    for (int32_t index : traitIndices)
        if (const CovenantTrait* trait = g_gameSettings ? g_gameSettings->covenantTraits().get(index) : nullptr)
            traits.push_back(trait);
    money = stream.readInt(32);
    beingRaided = stream.readBool();
    raidTarget = stream.readInt(32);
    stream.readIntList(offeredQuests);
    planetCount = stream.readInt(32);
    shipCount = stream.readInt(32);
    for (int32_t& id : researchIds)
        id = stream.readInt(32);

    // A computer covenant's memory of the treaties between others; an empty list for the rest.
    const int32_t treaties = MirrorList::begin(stream, "treaty", MaxKnownTreaties, 9 * static_cast<int64_t>(stream.minIntBits()));
    if (treaties < 0)
        return false;
    knownTreaties.resize(static_cast<size_t>(treaties));
    for (ThirdPartyTreaty& treaty : knownTreaties)
    {
        treaty.first = stream.readInt(32);
        treaty.second = stream.readInt(32);
        treaty.kind = stream.readInt(32);
        treaty.end = readTimeSpan(stream);
        treaty.active = stream.readBool();
        treaty.flag = stream.readBool();
    }
    MirrorList::end(stream);
    return !stream.hasFailed();
}
