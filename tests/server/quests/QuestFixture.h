// The quest rules' small game: the Game's rules world with a test database of quest entries,
// the players' covenant and players with connected clients, and masters registered as the Game
// registers them. The first target level may be marked loaded, and quest levels resolve to the
// level the test names. Main thread only.
#pragma once

#include "definitions/QuestDefinition.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/quests/Quest.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testing_support
{
class QuestWorld : public RulesWorld
{
public:
    bool isLevelLoaded(int32_t level) const override { return loaded.count(level) != 0; }
    WorldPosition randomPositionInLevel(int32_t level) const override
    {
        WorldPosition p;
        p.zone = level;
        p.x = 8.0f + static_cast<float>(next % 6) * 8.0f;
        p.y = 8.0f + static_cast<float>((next++ / 6) % 6) * 8.0f;
        return p;
    }
    int32_t pickLevelForMonsterLevel(int32_t, float, bool, int32_t, int32_t) const override { return targetLevel; }
    void addLevelSpawnBoost(int32_t level, const MonsterType* type, float multiplier, int32_t key) override
    {
        spawnBoosts.push_back({level, type, multiplier, key});
    }
    bool areUniqueMonstersAllowed(int32_t level) const override { return uniqueLevels.count(level) != 0; }
    bool levelHasMonsterType(int32_t level, const MonsterType* type) const override
    {
        return type && spawnable.count({level, type}) != 0;
    }
    struct SpawnBoost
    {
        int32_t level;
        const MonsterType* type;
        float multiplier;
        int32_t key;
    };
    std::vector<SpawnBoost> spawnBoosts;
    std::set<int32_t> loaded;
    std::set<int32_t> uniqueLevels;                                // levels that may hold a unique monster
    std::set<std::pair<int32_t, const MonsterType*>> spawnable;    // (level, type) the level spawns
    int32_t targetLevel = 2;
    mutable int32_t next = 0;
};

class QuestFixture : public RulesFixture
{
protected:
    QuestFixture()
    {
        fillSettingsEnumerations();
        g_worldServices = &questWorld;
    }
    ~QuestFixture() override
    {
        game->reset();
        g_worldServices = &rules;
    }

    // The entries (with "CreateQuestTries 3" in the settings), the players' covenant and the
    // number of players.
    void setUpGame(const std::string& quests, int32_t playerCount = 1, const std::string& keys = "")
    {
        loadRules("\tCreateQuestTries 3\n" + keys, quests);
        settings.buildQuestDefinitionRegistry();
        own = new PlayerCovenant();
        game->addCovenant(own);
        for (int32_t i = 0; i < playerCount; ++i)
        {
            Player* player = connectPlayer("P" + std::to_string(i), 1, 10.0f + static_cast<float>(i), 10.0f);
            player->covenantIndex = own->covenantIndex;
            players.push_back(player);
        }
    }

    // A registered master of the entry about the entities.
    Quest* addQuest(const char* entryName, Entity* primary = nullptr, Entity* secondary = nullptr)
    {
        auto* quest = new Quest();
        EXPECT_TRUE(quest->initialize(game->clock, 1, 5, entry(entryName), 0)) << entryName;
        quest->primaryEntity.assign(primary);
        quest->secondaryEntity.assign(secondary);
        game->addQuest(quest, nullptr);
        return quest;
    }

    // The registered masters of the entry.
    int32_t countQuests(const char* entryName)
    {
        int32_t n = 0;
        for (int32_t id = 0; id < game->getQuestListSize(); ++id)
            if (const Quest* quest = game->getQuest(id); quest && quest->getDefinitionEntry() == database.findEntry(entryName))
                ++n;
        return n;
    }

    int32_t countLines(const Player* player, const std::string& part) const
    {
        int32_t n = 0;
        for (const std::string& line : linesOf(player))
            if (line.find(part) != std::string::npos)
                ++n;
        return n;
    }

    Quest& slotOf(Player* player, int32_t id) { return *player->questSlots[static_cast<size_t>(player->findQuestSlot(id))]; }

    QuestWorld questWorld;
    PlayerCovenant* own = nullptr;
    std::vector<Player*> players;
};
}
