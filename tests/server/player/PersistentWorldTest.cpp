// The persistent world's choice of world, its fallen heroes and the weight its quest records add
// to the Game's random quests and events.
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "tests/server/player/PersistentWorldFixture.h"
#include "world/World.h"

#include <algorithm>

using namespace persistent_testing;

namespace
{
class PersistentWorldTest : public PersistentWorldFixture
{
};

// The Game's adventure flag, which only a new start sets.
struct AdventureFlag : Game
{
    static constexpr bool Game::*flag = &AdventureFlag::adventureMode;
};
constexpr bool Game::*adventureFlag = AdventureFlag::flag;
}

TEST_F(PersistentWorldTest, TheChoiceOfWorldFollowsTheNameTheTokensAndTheMode)
{
    g_userVarSystem->setString("LastPersistentWorldName", "Halcyra");
    world.chooseWorld("$$lastpersistentworld$$");
    EXPECT_EQ(world.getName(), "Halcyra") << "the token is matched ignoring case";

    // A new world while another is in use: the old one is written first, with its hero.
    world.recordDeath(hardcorePlayer("Ona", {item("ItemEnvoysCompass")}), nullptr);
    ASSERT_EQ(world.getFallenHeroCount(), 1);
    world.chooseWorld("Northreach");
    EXPECT_TRUE(app.userFileExists("chars/Halcyra.pwl"));
    EXPECT_EQ(world.getName(), "Northreach");
    EXPECT_EQ(g_userVarSystem->getString("LastPersistentWorldName"), "Northreach");
    world.load();
    EXPECT_EQ(world.getFallenHeroCount(), 0) << "Northreach has no file yet";

    // An empty name or the new-world token draws a name from the galaxies.
    for (const char* asked : {"", "$$NewPersistentWorld$$"})
    {
        world.chooseWorld(asked);
        EXPECT_FALSE(world.getName().empty()) << asked;
        EXPECT_EQ(world.getName(), PersistentWorld::cleanWorldName(world.getName()));
        EXPECT_EQ(g_userVarSystem->getString("LastPersistentWorldName"), world.getName());
    }

    // Adventure mode: no name, and nothing is written.
    world.chooseWorld("Kept");
    g_game->*adventureFlag = true;
    world.save();
    EXPECT_FALSE(app.userFileExists("chars/Kept.pwl"));
    world.chooseWorld("Other");
    EXPECT_EQ(world.getName(), "");
    g_game->*adventureFlag = false;
}

TEST_F(PersistentWorldTest, AWorldNameKeepsOnlyWhatAFileNameSafelyHolds)
{
    const struct
    {
        std::string given;
        std::string kept;
    } cases[] = {
        {"Northreach", "Northreach"},
        {"Far Reach_2-b", "Far Reach_2-b"},
        {"../../etc/passwd", "etcpasswd"},
        {"..", ""},
        {"C:\\saves\\x", "Csavesx"},
        {"N\xc3\xb6rd", "Nrd"},
        {std::string(70, 'a'), std::string(64, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PersistentWorld::cleanWorldName(c.given), c.kept) << c.given;
    // A name that keeps nothing makes a new world rather than the file ".pwl".
    world.chooseWorld("../..");
    EXPECT_FALSE(world.getName().empty());
}

TEST_F(PersistentWorldTest, HardcoreDeathsAreStoredAndOnlyHeroesWithWorthyItemsArePicked)
{
    // A character that is not hardcore leaves nothing.
    Player* casual = testing_support::playerAtTheFirstPlanet(100);
    ASSERT_NE(casual, nullptr);
    world.addFallenHero(casual, nullptr);
    EXPECT_EQ(world.getFallenHeroCount(), 0);

    // Two deaths of one name are two records; the common items are gone from the first.
    Player* first = hardcorePlayer("Veyra", {item("ItemFusionReactor"), item("ItemIonThruster"),
                                             item("ItemShieldGenerator")});
    ASSERT_NE(first, nullptr);
    world.addFallenHero(first, nullptr);
    Player* second = hardcorePlayer("Veyra", {item("ItemEnvoysCompass"), item("ItemStarCompass"),
                                              item("ItemShieldGenerator")});
    ASSERT_NE(second, nullptr);
    world.addFallenHero(second, nullptr);
    ASSERT_EQ(world.getFallenHeroCount(), 2);
    EXPECT_EQ(world.getFallenHeroName(0), "Veyra");
    EXPECT_EQ(world.getFallenHeroName(1), "Veyra");
    EXPECT_FALSE(world.getFallenHero(0)->hasItems()) << "Normal, Common and Uncommon items are not kept";
    EXPECT_EQ(world.getFallenHero(1)->inventory->countItems(InventoryGroupIndex::Equipment), 2);
    EXPECT_EQ(world.getFallenHero(1)->areaLevel, g_world->getLevelMonsterLevel(second->position.zone));

    // Only the second can be picked, at any draw, and only within its area level.
    const int32_t area = world.getFallenHero(1)->areaLevel;
    for (int draw = 0; draw < 8; ++draw)
        EXPECT_EQ(world.pickFallenHero(area, area), 1);
    EXPECT_EQ(world.pickFallenHero(area + 1, area + 5), -1);
    EXPECT_EQ(world.getFallenHeroName(2), "");
    EXPECT_EQ(world.getFallenHeroKillerType(-1), nullptr);
}

TEST_F(PersistentWorldTest, TakingMoreItemsThanAHeroHoldsYieldsEachOnceAndTakingEmptiesTheHero)
{
    Player* hero = hardcorePlayer("Tamsin", {item("ItemEnvoysCompass"), item("ItemStarCompass"),
                                             item("ItemStarforgeCannon")});
    ASSERT_NE(hero, nullptr);
    world.addFallenHero(hero, nullptr);
    std::vector<ItemBase*> looked;
    world.takeFallenHeroItems(10, false, looked, 0);
    ASSERT_EQ(looked.size(), 3u);
    std::sort(looked.begin(), looked.end());
    EXPECT_EQ(std::unique(looked.begin(), looked.end()), looked.end()) << "no item twice";
    EXPECT_TRUE(world.getFallenHero(0)->hasItems()) << "looking takes nothing";

    std::vector<ItemBase*> taken;
    world.takeFallenHeroItems(10, true, taken, 0);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_FALSE(world.getFallenHero(0)->hasItems());
    for (ItemBase* gone : taken)
        delete gone;
    EXPECT_EQ(world.pickFallenHero(-1000, 1000), -1);

    std::vector<ItemBase*> none;
    world.takeFallenHeroItems(3, true, none, 7);
    EXPECT_TRUE(none.empty());
}

TEST_F(PersistentWorldTest, QuestsThatEscalatedMoreThanTheyWereMadeWeighMoreInTheRandomChoice)
{
    g_gameSettings->persistentQuestEscalationMult = 1.0f;
    g_gameSettings->persistentQuestChanceMult = 1.5f;
    g_gameSettings->persistentQuestMaxChanceMult = 10.0f;
    ASSERT_EQ(world.getQuestRecords().size(), 2u);
    PersistentQuestRecord* plague = world.findQuestRecord(g_database->findEntry("QuestPlague"));
    PersistentQuestRecord* infestation = world.findQuestRecord(g_database->findEntry("QuestInfestation"));
    ASSERT_NE(plague, nullptr);
    ASSERT_NE(infestation, nullptr);
    EXPECT_EQ(world.findQuestRecord(nullptr), nullptr);
    plague->timesEscalated = 3;
    plague->timesCreated = 1;    // (3 x 1 - 1) x 1.5 = 3
    infestation->timesEscalated = 2;
    infestation->timesCreated = 2; // 0: no weight
    g_game->extraEventEntries.clear();
    g_game->extraEventWeights.clear();
    g_game->extraQuestEntries.clear();
    world.applyQuestEscalation();
    ASSERT_EQ(g_game->extraEventEntries.size(), 1u);
    EXPECT_EQ(g_game->extraEventEntries[0]->name(), "QuestPlague");
    EXPECT_FLOAT_EQ(g_game->extraEventWeights[0], 2.0f * 3.0f) << "its RandomEventChance of 2, times 3";
    EXPECT_TRUE(g_game->extraQuestEntries.empty()) << "no RandomQuestChance: a weight of 0 is ignored";

    // The cap.
    g_gameSettings->persistentQuestMaxChanceMult = 2.0f;
    g_game->extraEventWeights.clear();
    g_game->extraEventEntries.clear();
    world.applyQuestEscalation();
    ASSERT_EQ(g_game->extraEventWeights.size(), 1u);
    EXPECT_FLOAT_EQ(g_game->extraEventWeights[0], 4.0f);
}
