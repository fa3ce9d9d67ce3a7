// The Game's services: money split among players, reputation shown with its sign, the win
// confirmation of two players, the timing formulas of the three families, the gates shared among
// players, the player side, the border where town attackers arrive, the item effects of the
// settings, and an activity's chance weighed by an NPC's personalities.
#include "definitions/Personality.h"
#include "server/covenants/FactionSystem.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::RulesFixture;

// A player whose reputation changes by what the test sets, and that records its gates.
class ReputationPlayer : public Player
{
public:
    // Doubles the amount, so the text sent to the player shows whether the figure comes from this
    // return value or from the requested amount: a request of 600 has to appear as 1,200.
    int32_t awardReputation(int32_t amount, int32_t) override { return amount * 2; }
    int32_t loseReputation(int32_t amount, int32_t) override { return amount; }
    // Only records the level. The override does not call the base method, so the gate tests see
    // exactly which calls reached which player.
    void activateGate(int32_t level, bool) override { gates.push_back(level); }
    std::vector<int32_t> gates;
};

// Adds named players to the fixture's server. Tests that read command lines or look up a client
// depend on the client and player being linked here.
class GameServicesTest : public RulesFixture
{
protected:
    // Spawns the player in the given zone, always at the same spot, and registers a client that
    // points to it. Without that client the player would exist as an entity but have no one to
    // receive messages.
    ReputationPlayer* join(const std::string& name, int32_t zone)
    {
        auto* player = spawn<ReputationPlayer>(zone, 20.0f, 20.0f);
        auto* client = new ServerClient();
        client->name = name;
        client->player = player;
        server.addClient(client);
        return player;
    }
};

TEST_F(GameServicesTest, ThePlayersLevelRangeIsTheLowestTheRoundedAverageAndTheHighest)
{
    // The three outputs start at -1, a value no case expects, so an expected 0 has to be written
    // by the call and cannot be left over from the caller.
    const auto range = [this](const Player* excluded) {
        int values[3] = {-1, -1, -1};
        game->getPlayerLevelRange(values[0], values[1], values[2], excluded);
        return std::vector<int>(values, values + 3);
    };
    using Range = std::vector<int>;
    EXPECT_EQ(range(nullptr), (Range{0, 0, 0})) << "no player";
    Player* a = join("Ann", 0);
    a->setStat(CharacterStat::Level, 7);
    EXPECT_EQ(range(nullptr), (Range{7, 7, 7}));
    // With the only player excluded, the result matches that of an empty server. The average must
    // therefore cope with a count of zero.
    EXPECT_EQ(range(a), (Range{0, 0, 0})) << "the only player left out";

    Player* b = join("Bo", 1);
    Player* c = join("Cy", 2);
    a->setStat(CharacterStat::Level, 3);
    b->setStat(CharacterStat::Level, 4);
    c->setStat(CharacterStat::Level, 9);
    // The average goes to the nearest whole number, not always up: 5.33 gives 5 here, while the
    // halves in the next cases, 3.5 and 64.5, give 4 and 65.
    EXPECT_EQ(range(nullptr), (Range{3, 5, 9})) << "16 / 3 = 5.33";
    EXPECT_EQ(range(c), (Range{3, 4, 4})) << "7 / 2 = 3.5 rounds up";
    a->setStat(CharacterStat::Level, 9);
    b->setStat(CharacterStat::Level, 120);
    EXPECT_EQ(range(c), (Range{9, 65, 120})) << "129 / 2 = 64.5";
    // Both counted levels are now above 100. The average still uses the real ones, (150 + 120) / 2
    // = 135, and the highest is not limited, but the lowest comes out as 100, a level neither
    // player has.
    a->setStat(CharacterStat::Level, 150);
    EXPECT_EQ(range(c), (Range{100, 135, 150})) << "the lowest is counted from 100 down";
}

// The split rounds up for each player, so the total paid can exceed the award, while the economic
// points follow the award itself.
TEST_F(GameServicesTest, MoneyIsSplitRoundingUpAndCountsAsEconomicPoints)
{
    settings.shouldSplitGold = true;
    settings.economicPointsMult = 2.0f;
    settings.maxMoney = 1000;
    Player* first = join("Ann", 0);
    Player* second = join("Bo", 0);
    game->awardMoney(5);
    // 5 / 2 = 2.5, rounded up to 3 for each player, so 6 is paid out in all.
    EXPECT_EQ(first->getStat(CharacterStat::Money), 3);
    EXPECT_EQ(second->getStat(CharacterStat::Money), 3);
    // The points are 5 x 2 = 10, from the award before the split. Counting the 6 actually paid
    // would give 12.
    EXPECT_EQ(game->economicPoints, 10.0f);

    // Unsplit, each player is due the whole 999, and 3 + 999 = 1002 is cut to 1000. A split would
    // have added only 500 and stayed below the cap, so this check also proves that the setting was
    // read again.
    settings.shouldSplitGold = false;
    game->awardMoney(999);
    EXPECT_EQ(first->getStat(CharacterStat::Money), 1000) << "capped at MaxMoney";
}

// A gain and a loss each send one line carrying the value returned by the player's own method,
// with a plus sign added for gains and a comma between thousands.
TEST_F(GameServicesTest, ReputationChangesShowTheirSignAndSeparators)
{
    Player* player = join("Ann", 0);
    game->changeReputationOfPlayers(600, 5);
    game->changeReputationOfPlayers(-7, 5);
    // A change of zero sends no line, which is why only two are expected after three calls.
    game->changeReputationOfPlayers(0, 5);
    const std::string number = std::to_string(player->entityNumber);
    EXPECT_EQ(linesOf(player),
              (std::vector<std::string>{"dmg " + number + " +1,200$$rp$$", "dmg " + number + " -7$$rp$$"}));
}

// Walks the confirmation through its states: ignored while no victory is pending, then started by
// the first player, and completed once the other player has confirmed too.
TEST_F(GameServicesTest, TheFirstConfirmationStartsTheTimerOnceAndTheLastWins)
{
    settings.winConfirmTime = 30.0f;
    // The name carries a double quote and a colour code, which could break the quoted text of a
    // command if they were passed on unchanged.
    Player* first = join("Ann \"^1", 0);
    Player* second = join("Bo", 0);
    ServerClient* firstClient = server.findClientOfPlayer(first);
    game->confirmWinCommand({}, firstClient, first);
    EXPECT_TRUE(linesOf(first).empty()) << "no victory pending: nothing";
    EXPECT_FALSE(first->winConfirmed);

    // Confirmations count only while this flag is set. The call before it left both the player's
    // own flag and the message list untouched.
    game->winAwaitingConfirmation = true;
    game->confirmWinCommand({}, firstClient, first);
    // The same player confirms twice. The repeat must not send a second announcement, nor count as
    // the other player's consent, so the timer is still running afterwards.
    game->confirmWinCommand({}, firstClient, first);
    // Read from the other player, since the announcement has to reach those who have not confirmed
    // yet.
    const std::vector<std::string> lines = linesOf(second);
    ASSERT_EQ(lines.size(), 1u) << "announced once";
    EXPECT_NE(lines[0].find("WinConfirmTimerStarted"), std::string::npos);
    EXPECT_NE(lines[0].find("30"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("\"^1"), std::string::npos) << "the client's name is escaped";
    EXPECT_TRUE(game->timers[GameTimer::WinConfirmation].active);

    // Now everyone has confirmed, so the win is settled without waiting for the 30 seconds. The
    // pending flag is cleared and the timer stopped, so it cannot fire later for a win already
    // decided.
    game->confirmWinCommand({}, server.findClientOfPlayer(second), second);
    EXPECT_TRUE(game->winConfirmed);
    EXPECT_FALSE(game->winAwaitingConfirmation);
    EXPECT_FALSE(game->timers[GameTimer::WinConfirmation].active);
}

// The three families share one shape: the base time, plus the increase for each level the item is
// above the opener, or minus the decrease for each level it is below, then held between minimum
// and maximum. Each family reads its own five keys.
TEST_F(GameServicesTest, TimingsByItemLevelAndOpenerLevel)
{
    loadRules("\tMinIdentifyTime 1\n\tMaxIdentifyTime 20\n\tBaseIdentifyTime 5\n"
              "\tIdentifyTimeIncreasePerLevel 0.5\n\tIdentifyTimeDecreasePerLevel 0.25\n"
              "\tMinChestOpenTime 0.5\n\tMaxChestOpenTime 8\n\tBaseChestOpenTime 2\n"
              "\tChestOpenTimeIncreasePerLevel 1\n\tChestOpenTimeDecreasePerLevel 0.1\n"
              "\tMinPlanetScanTime 2\n\tMaxPlanetScanTime 300\n\tBasePlanetScanTime 10\n"
              "\tPlanetScanTimeIncreasePerLevel 2\n\tPlanetScanTimeDecreasePerLevel 1\n");
    struct Case
    {
        int family; // 0 identify, 1 chest, 2 planet scan
        int32_t itemLevel;
        int32_t level;
        float seconds;
    };
    // Identify at 12 against 10 gives 5 + 2 x 0.5 = 6, and at 10 against 14 gives 5 - 4 x 0.25 =
    // 4. At 60 against 10 the sum is 30, cut to 20. A planet's level counts as 100 at most: 150
    // against 90 gives 10 + 10 x 2 = 30, not 130.
    const Case cases[] = {
        {0, 10, 10, 5.0f},  {0, 12, 10, 6.0f},   {0, 60, 10, 20.0f}, {0, 10, 14, 4.0f}, {0, 10, 90, 1.0f},
        {1, 3, 1, 4.0f},    {1, 20, 1, 8.0f},    {1, 1, 6, 1.5f},    {1, 1, 50, 0.5f},
        {2, 150, 90, 30.0f}, {2, 100, 90, 30.0f}, {2, 150, 100, 10.0f},
    };
    for (const Case& c : cases)
    {
        const float seconds = c.family == 0   ? game->identifyTime(c.itemLevel, c.level)
                              : c.family == 1 ? game->chestOpenTime(c.itemLevel, c.level)
                                              : game->planetScanTime(c.itemLevel, c.level);
        // The row's index is printed on failure, because all rows share this one check.
        EXPECT_FLOAT_EQ(seconds, c.seconds) << (&c - cases);
    }
}

TEST_F(GameServicesTest, GatesAreSharedOnlyWhenTheSettingsSay)
{
    auto* first = join("Ann", 0);
    auto* second = join("Bo", 0);
    game->activateGateForPlayers(2, first);
    EXPECT_EQ(first->gates, std::vector<int32_t>{2});
    EXPECT_TRUE(second->gates.empty());
    settings.shouldShareGates = true;
    // With sharing on, the gate goes to every player, so no particular one has to be named and
    // null is accepted.
    game->activateGateForPlayers(3, nullptr);
    EXPECT_EQ(first->gates, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(second->gates, std::vector<int32_t>{3});
}

TEST_F(GameServicesTest, PlayerSideGatePositionAndBorder)
{
    // Zone 1 is chosen so that the level check finds the player while the town check, for zone 0,
    // does not.
    Player* player = join("Ann", 1);
    auto* monster = spawn<Actor>(1, 30.0f, 30.0f);
    EXPECT_TRUE(game->isPlayerSide(player));
    EXPECT_FALSE(game->isPlayerSide(monster));
    EXPECT_EQ(game->getOwningPlayer(player), player);
    EXPECT_EQ(game->getOwningPlayer(monster), nullptr);
    // A null player gives a position whose zone is -1, which callers can tell apart from the
    // town's zone 0.
    EXPECT_EQ(game->getPlayerGatePosition(nullptr).zone, -1);
    EXPECT_EQ(game->getPlayerGatePosition(player).zone, 0) << "no covenant base: the town's gate";
    EXPECT_TRUE(game->isAnyPlayerInLevel(1));
    EXPECT_FALSE(game->isAnyPlayerInTown());

    // The town centre in the left half, nearer the top: the far border is x = 64 - 2 or y = 2.
    rules.townCenter = at(0, 10.0f, 50.0f);
    const WorldPosition border = game->getRandomBorderPosition();
    EXPECT_EQ(border.zone, 0);
    // Only x is pinned, at 64 - 2 = 62, the side away from the town centre. The place along that
    // side is free, so y is checked as a range that keeps the same margin of 2 at both ends.
    EXPECT_FLOAT_EQ(border.x, 62.0f);
    EXPECT_GE(border.y, 2.0f);
    EXPECT_LE(border.y, 62.0f);
}

// An effect is made from the entries at the same index of four separate lists, so only indexes
// present in all of them are valid: slots, modifiers and batches have three, status effects two.
TEST_F(GameServicesTest, ItemEffectsAreAsManyAsTheShortestList)
{
    loadRules("\tItemEffectItemSlot Shield\n\tItemEffectItemSlot Engine\n\tItemEffectItemSlot Shield\n"
              "\tItemEffectModifier MagicSealed\n\tItemEffectModifier NoSuchModifier\n"
              "\tItemEffectModifier MagicSealed\n"
              "\tItemEffectStatusEffect EffectWarm\n\tItemEffectStatusEffect EffectWarm\n"
              "\tItemEffectBatch 1\n\tItemEffectBatch 2\n\tItemEffectBatch 3\n",
              "MagicSealed\n{\n\tType MagicModifier\n}\nEffectWarm\n{\n\tType StatusEffect\n}\n");
    EXPECT_EQ(game->getItemEffectCount(), 2) << "two status effects";
    ItemEffect effect;
    ASSERT_TRUE(game->getItemEffect(1, effect));
    EXPECT_EQ(effect.slot, EquipedLocation::Engine);
    // The unknown name keeps its place as null. Dropping it would shift the third modifier to
    // index 1 and pair it with the wrong slot.
    EXPECT_EQ(effect.modifier, nullptr) << "a name that finds nothing";
    EXPECT_EQ(effect.statusEffect, entry("EffectWarm"));
    EXPECT_EQ(effect.batch, 2);
    ASSERT_TRUE(game->getItemEffect(0, effect));
    EXPECT_EQ(effect.modifier, entry("MagicSealed"));
    EXPECT_EQ(effect.slot, EquipedLocation::Shield);
    // Index 2 exists in three of the lists but is refused because the fourth is shorter. Index 0
    // was read last, so its batch of 1 must still be in the result.
    EXPECT_FALSE(game->getItemEffect(2, effect));
    EXPECT_FALSE(game->getItemEffect(-1, effect));
    EXPECT_EQ(effect.batch, 1) << "untouched by a refused index";
}

// A positive value m multiplies the chance by 1 + m, and a negative one divides it by 1 - m, so no
// value can turn the chance negative.
TEST_F(GameServicesTest, AnActivityIsWeighedByEachPersonalityOfTheNpcInTurn)
{
    define("ActivityRest\n{\n\tType Activity\n}\nActivityNap\n{\n\tBase ActivityRest\n}\n"
           "Lazy\n{\n\tType Personality\n\tModifiedActivityName ActivityRest\n\tModifiedActivityChanceMult 1\n}\n"
           "Restless\n{\n\tType Personality\n\tModifiedActivityName ActivityRest\n"
           "\tModifiedActivityChanceMult -3\n}\n");
    Personality lazy;
    lazy.setEntry(entry("Lazy"));
    Personality restless;
    restless.setEntry(entry("Restless"));
    auto* npc = spawn<Actor>(0, 30.0f, 30.0f);
    // Applied in turn, 0.4 x 2 = 0.8 and 0.8 / 4 = 0.2. Adding the two values first, 1 - 3 = -2,
    // would give a third of 0.4 instead. The null between them has to be skipped.
    npc->personalities = {&lazy, nullptr, &restless};
    // Twice for Lazy, a quarter for Restless.
    EXPECT_FLOAT_EQ(game->getActivityChance(entry("ActivityRest"), npc, 0.4f), 0.2f);
    EXPECT_FLOAT_EQ(game->getActivityChance(entry("ActivityRest"), nullptr, 0.4f), 0.4f);
    npc->personalities = {&lazy};
    EXPECT_FLOAT_EQ(game->getActivityChance(entry("ActivityRest"), npc, 0.4f), 0.8f);
    // The activity is compared by its own entry, without following Base, so a personality has to
    // list a derived activity itself to affect it.
    EXPECT_FLOAT_EQ(game->getActivityChance(entry("ActivityNap"), npc, 0.4f), 0.4f) << "a listed activity's child";
}
}

// Either participant may be named first, and the war ends in both directions even if only one
// faction had declared it.
TEST_F(GameServicesTest, AFactionWarEndsOnlyBetweenTwoFactionsAtWar)
{
    FactionSystem factions;
    FactionSystem* previous = g_factionSystem;
    // The global points to a local object until the last line puts the old one back. The checks in
    // between are EXPECT, which continue after a failure. An ASSERT would return early and leave
    // the pointer dangling.
    g_factionSystem = &factions;
    const int32_t raiders = factions.getOrAddFaction("Raiders")->index;
    const int32_t miners = factions.getOrAddFaction("Miners")->index;
    // Only the Raiders' side is flagged, and the successful call below names the Miners first, so
    // the lookup has to consider both directions.
    factions.getFaction(raiders)->setAtWar(miners);
    Actor raider;
    Actor miner;
    Actor loner;
    raider.factionNameOverride = "Raiders";
    miner.factionNameOverride = "Miners";

    EXPECT_FALSE(game->endFactionWar(&raider, &loner)) << "no faction on one side";
    EXPECT_FALSE(game->endFactionWar(&raider, nullptr));
    EXPECT_TRUE(game->endFactionWar(&miner, &raider)) << "one side's war flag is a war";
    EXPECT_FALSE(factions.isAtWar(raiders, miners));
    EXPECT_FALSE(game->endFactionWar(&raider, &miner)) << "the war is over both ways";
    g_factionSystem = previous;
}
