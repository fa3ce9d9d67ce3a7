// The client's quest helpers: the texts of a quest of the table, the knowledge the player can give
// the selected covenant in a trade, and the NeededItem quests that mark an item, name where it is
// delivered and add their lines to its tooltip.
#include "client/objects/CovenantClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/ItemClient.h"
#include "client/objects/QuestClient.h"
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/QuestBase.h"
#include "definitions/MonsterType.h"
#include "tests/client/game/ClientGameFixture.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

namespace
{
using namespace client_game_testing;

constexpr char questEntries[] = R"(
Ore { Type Item Name "Ore" ItemLevel 4 }
Slag { Type Item Name "Slag" }
)";

class StarWorld : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 6; }
    std::string getLevelDisplayName(int32_t level) const override { return "Star" + std::to_string(level); }
};

class GameClientQuestHelpersTest : public ClientGameFixture
{
protected:
    GameClientQuestHelpersTest()
    {
        EXPECT_TRUE(database.loadSubDatabaseText("quests.gdb", questEntries, -1, DatabaseEntryType::None, -1));
        g_database = &database;
        g_worldServices = &world;
        for (int32_t i = 0; i < 5; ++i)
        {
            auto covenant = std::make_unique<CovenantClient>();
            covenant->covenantIndex = i;
            game.covenants.push_back(std::move(covenant));
        }
        client.playerCovenant = std::make_unique<PlayerCovenantClient>();
        client.playerCovenant->covenantIndex = 4;
        // Covenant 3 has met the player's covenant; 1 has not.
        game.covenants[3]->setTreaty(4, CovenantTreaty::Peace);
        game.selectedCovenant = 3;
        ore = database.findEntry("Ore");
        definition.texts[QuestText::TitleText] = "HelperQuestTitle";
        definition.texts[QuestText::Text] = "HelperQuestText";
        definition.defaultItem = ore;
    }
    ~GameClientQuestHelpersTest() override
    {
        client.playerCovenant.reset();
        g_database = savedDatabase;
        g_worldServices = savedWorld;
    }

    // A valid quest of covenant 3 at level 3 taking place on level 2, appended to the table.
    QuestBase& addQuest(int32_t questType, QuestDefinition* questDefinition = nullptr)
    {
        auto quest = std::make_unique<QuestClient>();
        quest->questId = game.getQuestCount();
        quest->level = 3;
        quest->definition = questDefinition ? questDefinition : &definition;
        quest->questType = questType;
        quest->covenantIndex = 3;
        quest->firstTargetLevel = 2;
        quest->nameSeeds[0] = 77;
        game.quests.push_back(std::move(quest));
        return *game.quests.back();
    }
    std::unique_ptr<ItemClient> item(const char* name, int32_t egoLevel)
    {
        auto made = std::make_unique<ItemClient>();
        made->setEntry(database.findEntry(name));
        made->egoLevel = egoLevel;
        return made;
    }
    std::vector<std::string> values(const char* listName)
    {
        std::vector<InfoRow> rows;
        commands.fillList(rows, listName);
        std::vector<std::string> found;
        for (const InfoRow& row : rows)
            found.push_back(row.value);
        return found;
    }

    Database* savedDatabase = g_database;
    WorldServices* savedWorld = g_worldServices;
    Database database;
    StarWorld world;
    QuestDefinition definition;
    DatabaseEntry* ore = nullptr;
};

TEST_F(GameClientQuestHelpersTest, QuestTextsNeedAValidQuestOfTheTable)
{
    addQuest(QuestType::KillMonsters);
    addQuest(QuestType::KillMonsters).level = -1;
    for (int32_t index : {-1, 1, 2})
    {
        EXPECT_EQ(game.getQuestTitle(index, false), "") << index;
        EXPECT_EQ(game.getQuestDescription(index), "") << index;
    }
    // Seen from the quest's level the title is marked, unless it is a list's title.
    player.position.zone = 2;
    const std::string here = game.getQuestTitle(0, false);
    EXPECT_EQ(here.rfind("$$QuestTitlePlayerInQuestLevel$$", 0), 0u) << here;
    EXPECT_EQ(game.getQuestTitle(0, true).find("$$QuestTitlePlayerInQuestLevel$$"), std::string::npos);
    player.position.zone = 1;
    const std::string away = game.getQuestTitle(0, false);
    EXPECT_NE(away, "");
    EXPECT_EQ(away.find("$$QuestTitlePlayerInQuestLevel$$"), std::string::npos);
    EXPECT_NE(game.getQuestDescription(0).find(away), std::string::npos) << "the description opens with the title";
    client.localPlayer = nullptr;
    EXPECT_EQ(game.getQuestDescription(0), "") << "no player, no description";
    EXPECT_EQ(game.getQuestTitle(0, false), away) << "the title needs no player";
}

// An NPC's quest texts are those of the first quest of its list that names its monster type (the
// first target's for the group kinds); without such a quest every text is empty.
TEST_F(GameClientQuestHelpersTest, AnNpcsQuestTextsAreThoseOfTheQuestNamingItsMonsterType)
{
    MonsterType miner;
    MonsterType hauler;
    QuestDefinition named = definition;
    named.needsMonsterType = true;
    addQuest(QuestType::KillMonsters, &named).monsterType = &hauler;
    addQuest(QuestType::KillMonsters, &definition).monsterType = &miner; // does not name its type
    addQuest(QuestType::KillMonsters, &named).monsterType = &miner;
    EntityClient npc;
    npc.monsterType = &miner;
    npc.questIndices = {0, 1};
    using Kind = EntityClient::QuestTextKind;
    for (Kind kind : {Kind::Title, Kind::Description, Kind::Progress})
        EXPECT_EQ(npc.getQuestTextOfKind(kind), "") << static_cast<int>(kind);
    EXPECT_EQ(npc.getQuestText(), "");

    npc.questIndices = {0, 1, 2};
    EXPECT_EQ(npc.findQuestOfNpc(), game.getQuest(2));
    EXPECT_EQ(npc.getQuestTextOfKind(Kind::Title), game.getQuestTitle(2, false));
    EXPECT_NE(npc.getQuestText(), "");
    EXPECT_EQ(npc.getQuestText(), game.getQuestDescription(2));
    std::string progress;
    game.getQuest(2)->buildProgressText(progress, true);
    EXPECT_EQ(npc.getQuestTextOfKind(Kind::Progress), progress);
}

// A quest of type 9 names the covenant with the most kills (the first of equals) in its
// description; none while no covenant has killed, nor for other types.
TEST_F(GameClientQuestHelpersTest, TheLeadingKillCovenantJoinsTheDescriptionOfATypeNineQuest)
{
    addQuest(QuestType::Recruit);
    addQuest(QuestType::KillMonsters);
    const std::string plain = game.getQuestDescription(0);
    EXPECT_EQ(plain.find("Leading enemy covenant"), std::string::npos);
    const int32_t kills[] = {0, 3, 5, 5, 1};
    for (int32_t i = 0; i < 5; ++i)
        game.covenants[static_cast<size_t>(i)]->killCount = kills[i];
    EXPECT_EQ(game.findLeadingKillCovenant(), game.covenants[2].get());
    std::string name;
    game.getCovenantName(name, 2);
    EXPECT_EQ(game.getQuestDescription(0), plain + "Leading enemy covenant: " + name + " with 5 kills\n");
    EXPECT_EQ(game.getQuestDescription(1).find("Leading enemy covenant"), std::string::npos);
    for (int32_t i = 0; i < 5; ++i)
        game.covenants[static_cast<size_t>(i)]->killCount = i == 4 ? 1 : 0;
    EXPECT_NE(game.getQuestDescription(0).find(" with 1 kill\n"), std::string::npos);
}

// The selected covenant (3) asks for knowledge through its quests: a planet quest without a money
// reward and a hidden technology quest naming its item; each row once, until it is in the offer.
TEST_F(GameClientQuestHelpersTest, KnowledgeListsOfferTheSelectedCovenantsQuests)
{
    QuestDefinition hidden;
    hidden.stayHidden = true;
    addQuest(QuestType::PlanetKnowledge);                       // 0: listed
    addQuest(QuestType::PlanetKnowledge).moneyReward = 50;      // 1: paid for, not knowledge to give
    addQuest(QuestType::PlanetKnowledge).covenantIndex = 1;     // 2: another covenant's
    addQuest(QuestType::PlanetKnowledge).level = -1;            // 3: not valid
    addQuest(QuestType::TechnologyKnowledge, &hidden).questItem = ore;  // 4: listed
    addQuest(QuestType::TechnologyKnowledge).questItem = ore;   // 5: not hidden
    addQuest(QuestType::TechnologyKnowledge, &hidden);          // 6: no item
    game.levelCovenantMasks = {0, 0, 0};

    std::vector<InfoRow> rows;
    commands.fillList(rows, "getTradePlayerPlanets");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, "addToOffer 0 14 0");
    EXPECT_EQ(rows[0].text, makeLocKey("TradePlanetKnowledgeX", "%s %s", game.quests[0]->getGeneratedName(1).c_str(),
                                       "Star2"));
    rows.clear();
    commands.fillList(rows, "getTradePlayerTechnology");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, "addToOffer 0 15 4");
    EXPECT_EQ(rows[0].text, makeLocKey("TradeTechnologyKnowledgeX", "%s %d", "Ore", 4));

    commands.executeLocal("addToOffer 0 14 0", true);
    commands.executeLocal("addToOffer 0 15 4", true);
    EXPECT_TRUE(values("getTradePlayerPlanets").empty()) << "already offered";
    EXPECT_TRUE(values("getTradePlayerTechnology").empty());
    game.currentOffer = TradeOffer();
    game.selectedCovenant = -1;
    EXPECT_TRUE(values("getTradePlayerPlanets").empty()) << "no covenant selected";
    game.selectedCovenant = 3;
    client.localPlayer = nullptr;
    EXPECT_TRUE(values("getTradePlayerTechnology").empty()) << "no player";
}

// A NeededItem quest of covenant 3 (met) asks for Ore of at least its level 3 on level 2, to be
// delivered to the NPC of name seed 77 there.
TEST_F(GameClientQuestHelpersTest, NeededItemQuestsMarkTheItemItsDeliveryAndItsTooltip)
{
    addQuest(QuestType::NeededItem);
    const auto ore3 = item("Ore", 3);
    const auto ore2 = item("Ore", 2);
    const auto slag = item("Slag", 9);
    EXPECT_TRUE(game.isItemNeededByQuest(ore3.get()));
    EXPECT_FALSE(game.isItemNeededByQuest(ore2.get())) << "below the quest's level";
    EXPECT_FALSE(game.isItemNeededByQuest(slag.get())) << "another item";
    EXPECT_FALSE(game.isItemNeededByQuest(nullptr));

    EntityClient* npc = addEntity(30);
    npc->position.zone = 2;
    npc->nameSeed = 77;
    EntityClient* stranger = addEntity(31);
    stranger->position.zone = 2;
    stranger->nameSeed = 78;
    EntityClient* elsewhere = addEntity(32);
    elsewhere->position.zone = 1;
    elsewhere->nameSeed = 77;
    EXPECT_TRUE(game.isNeededItemTarget(ore3.get(), npc));
    EXPECT_FALSE(game.isNeededItemTarget(ore3.get(), stranger));
    EXPECT_FALSE(game.isNeededItemTarget(ore3.get(), elsewhere));
    EXPECT_FALSE(game.isNeededItemTarget(ore2.get(), npc));
    EXPECT_FALSE(game.isNeededItemTarget(ore3.get(), nullptr));

    const std::string line = makeLocKey("XPlanetInYNeedsItem", "%s %s", game.quests[0]->getGeneratedName(0).c_str(),
                                        "^c002Star2^c145") + "\n";
    std::string there = "tip";
    game.appendNeededItemText(ore3.get(), "XPlanetInYNeedsItem", 2, there);
    EXPECT_EQ(there, "tip$$QuestTitlePlayerInQuestLevel$$" + line);
    std::string away;
    game.appendNeededItemText(ore3.get(), "XPlanetInYNeedsItem", 4, away);
    EXPECT_EQ(away, line);

    // A quest of a covenant that has not met the player's stays unknown; a finished one asks for
    // nothing more.
    game.quests[0]->covenantIndex = 1;
    EXPECT_FALSE(game.isItemNeededByQuest(ore3.get()));
    std::string none;
    game.appendNeededItemText(ore3.get(), "XPlanetInYNeedsItem", 2, none);
    EXPECT_EQ(none, "");
    game.quests[0]->covenantIndex = 9;
    EXPECT_TRUE(game.isItemNeededByQuest(ore3.get())) << "a giver outside the table hides nothing";
    game.quests[0]->completed = true;
    EXPECT_FALSE(game.isItemNeededByQuest(ore3.get()));
    EXPECT_FALSE(game.isNeededItemTarget(ore3.get(), npc));
}
}
