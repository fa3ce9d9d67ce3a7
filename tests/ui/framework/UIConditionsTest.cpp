// UI conditions over a fake client state: what holds with no game, one table per family (the
// player's character, the target vendor, covenants at war, quests, user variables, the outcome),
// and the rows with rules of their own (flags, challenges, trophies, the purchase test that leaves
// the selection alone).
#include "tests/ui/framework/UIGameFixture.h"

#include "client/game/UserProfile.h"
#include "definitions/Enumerations.h"
#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

// The conditions' enumerators are named bare in this file. The text sources' tests name theirs
// bare too, and the two enumerations share names (None, Count): declared in a namespace of this
// file's own, these reach no other test file compiled in the same batch.
namespace ui_conditions_tests
{
namespace
{
using namespace ui_testing;
using enum UICondition::Value;

// Every condition test goes through holds(): the fixture carries the state (game, client, player,
// user variables) and the widget carries only the keys a condition reads, such as a variable name
// or an entity index. The derived fixtures below add covenants or quests in their constructors, so
// their tests start from a populated game.
class UIConditionsTest : public UIGameFixture
{
protected:
    // Builds a new widget from the keys, one per line as in a menu text, and drops it after one
    // evaluation. Two calls therefore share only the fixture's state, so a test can change that
    // state between calls and ask the same condition again.
    bool holds(int32_t id, const std::string& keys = "") { return widget(keys)->evaluateCondition(id); }
};

// With no player, covenant, target, entity or quest, only the rows that need none of them hold.
TEST_F(UIConditionsTest, WithNoGameOnlyTheRowsWithoutObjectsHold)
{
    // These are the conditions whose answer is true by default or by absence, such as an unset
    // variable or an empty quest slot. A new condition that holds with nothing loaded has to be
    // added here.
    const std::set<int32_t> expected = {
        AlwaysTrue, IsLinux, UserVarNotSet, NewCharacter, CanSave, CanReturnToGame, LivesLeft, ShowTreaties,
        ShowTradeRoutes, InvalidQuest0, InvalidQuest1, InvalidQuest2, InvalidQuest3, InvalidQuest4, InvalidQuest5,
        InvalidQuest6, InvalidQuest7, InvalidQuest8, InvalidQuest9,
        // The idle master-server client may ask, and level 1 (an empty widget text) is Normal's start.
        CanGetMoreInternetServers, CanSearchForServer};
    std::unique_ptr<UIWidget> plain = widget();
    std::set<int32_t> found;
    // Walks every id below Count and compares whole sets, so a failure shows both the rows that
    // wrongly hold and the ones that are missing.
    for (int32_t id = 0; id < Count; ++id)
        if (plain->evaluateCondition(id))
            found.insert(id);
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(plain->evaluateCondition(300));
    // A negative id lies outside the loop above, so it is asked separately; the answer is a plain
    // false.
    EXPECT_FALSE(plain->evaluateCondition(-1));
    EXPECT_FALSE(plain->evaluateCondition(CovenantPoints));
}

TEST_F(UIConditionsTest, UserVariableRows)
{
    struct Case
    {
        const char* keys;
        const char* value;
        int32_t id;
        bool expected;
    };
    // The text comparisons differ in case handling. The text $$Yes$$ matches the value Yes but not
    // yes, while a default of Hard is matched by hard. The delete check wants the word itself, so
    // deleted fails. The last row names no variable at all, which counts as not set.
    const Case cases[] = {
        {"userVar answer", "DELETE", UserVarDeleteVerification, true},
        {"userVar answer", "deleted", UserVarDeleteVerification, false},
        {"userVar answer", "1", UserVarSet, true},
        {"userVar answer", "0", UserVarNotSet, true},
        {"userVar answer", "", UserVarHasValue, false},
        {"userVar answer", "x", UserVarHasValue, true},
        {"userVar answer\ntext \"$$Yes$$\"", "Yes", TextMatchesUserVar, true},
        {"userVar answer\ntext \"$$Yes$$\"", "yes", TextMatchesUserVar, false},
        {"userVar answer Hard", "hard", UserVarMatchesDefault, true},
        {"userVar answer", "Traders", ValidDatabaseEntry, true},
        {"userVar answer", "Nobody", ValidDatabaseEntry, false},
        {"", "", UserVarSet, false},
    };
    for (const Case& c : cases)
    {
        // The widget is bound before the variable is set, because its keys may carry a default of
        // their own (Hard in one row). Setting the value afterwards makes the table's value the
        // one the condition reads.
        std::unique_ptr<UIWidget> bound = widget(c.keys);
        setVar("answer", c.value);
        EXPECT_EQ(bound->evaluateCondition(c.id), c.expected) << c.keys << " / " << c.value << " / " << c.id;
    }
    // NewCharacter held with no game loaded; a set CharacterLoaded turns it off.
    setVar("CharacterLoaded", "1");
    EXPECT_FALSE(holds(NewCharacter));
    setVar("resumeGameChar", "Vesna");
    EXPECT_TRUE(holds(CanResumeGame));
}

TEST_F(UIConditionsTest, PlayerCharacterRows)
{
    using Stat = CharacterStat::Value;
    // Each row's set function prepares an empty player, and the condition is then asked once. The
    // same preparation may appear twice with different ids, as with the engine, which counts as
    // equipment but not as a weapon.
    struct Case
    {
        const char* what;
        std::function<void(FakePlayer&)> set;
        int32_t id;
        bool expected;
    };
    // The returned function runs later, inside the loop, so it captures the list by value; a
    // reference would point at a parameter that is gone once stats() has returned.
    auto stats = [](std::vector<std::pair<Stat, int32_t>> values) {
        return [values](FakePlayer& player) {
            for (const auto& [stat, value] : values)
                player.stats[stat] = value;
        };
    };
    auto flag = [](int32_t bit) { return [bit](FakePlayer& player) { player.playerFlags.set(static_cast<size_t>(bit)); }; };
    // Limits are strict: a load of 91 out of 100 is almost too much, 90 is not. Item sets count
    // from 0, so activeItemSet 1 is ItemSet2. A trade side is finalized only while its mark equals
    // the trade's state number, so a partner's mark of 0 is out of date once that number is 1.
    const Case cases[] = {
        {"attribute point", stats({{CharacterStat::AttributePointsLeft, 1}}), AttributePoints, true},
        {"no skill point", stats({}), SkillPoints, false},
        // ceil(0.9 x 100) is 90.
        {"xp 91 of 100", stats({{CharacterStat::Xp, 91}, {CharacterStat::XpNeeded, 100}}), NearLevelUp, true},
        {"xp 90 of 100", stats({{CharacterStat::Xp, 90}, {CharacterStat::XpNeeded, 100}}), NearLevelUp, false},
        {"load over", stats({{CharacterStat::PowerLoad, 11}, {CharacterStat::MaxPowerLoad, 10}}), NotEnoughPowerLoad, true},
        {"load 91%", stats({{CharacterStat::PowerLoad, 91}, {CharacterStat::MaxPowerLoad, 100}}), AlmostNotEnoughPowerLoad, true},
        {"load 90%", stats({{CharacterStat::PowerLoad, 90}, {CharacterStat::MaxPowerLoad, 100}}), AlmostNotEnoughPowerLoad, false},
        {"hardcore", flag(PlayerFlag::Hardcore), Hardcore, true},
        {"hardcore", flag(PlayerFlag::Hardcore), CanResurrect, false},
        {"semi without vitality", flag(PlayerFlag::SemiHardcore), CanResurrect, false},
        {"plain", stats({}), CanResurrect, true},
        {"escape pod", flag(PlayerFlag::InEscapePod), CanSave, false},
        {"loner", flag(PlayerFlag::Loner), LonerChallenge, true},
        {"item set 2", [](FakePlayer& p) { p.activeItemSet = 1; }, ItemSet2, true},
        {"nothing", stats({}), NothingEquipped, true},
        {"engine only", [](FakePlayer& p) { p.put(InventoryGroupIndex::Equipment, EquipedLocation::Engine); }, NothingEquipped, false},
        {"engine only", [](FakePlayer& p) { p.put(InventoryGroupIndex::Equipment, EquipedLocation::Engine); }, WeaponEquipped, false},
        {"light gun", [](FakePlayer& p) { p.put(InventoryGroupIndex::Equipment, EquipedLocation::Light10); }, WeaponEquipped, true},
        {"heavy gun", [](FakePlayer& p) { p.put(InventoryGroupIndex::Equipment, EquipedLocation::Heavy1); }, WeaponEquipped, true},
        {"trade asked", [](FakePlayer& p) { p.requestingPlayer = 7; }, OutstandingTradeRequest, true},
        {"finalized", [](FakePlayer& p) { p.ownFinalizeMark = 0; }, TradeFinalized, true},
        {"partner behind", [](FakePlayer& p) { p.partnerFinalizeMark = 0; p.tradeStateNumber = 1; }, TradeFinalizedOtherSide, false},
        {"gate map", [](FakePlayer& p) { p.actionCode = 14; }, IsGalaxyMap, true},
        {"no pets", [](FakePlayer& p) { p.petMode = 1; p.pets = {12}; }, AggressivePets, false},
    };
    for (const Case& c : cases)
    {
        // A new player for each row keeps the stats, flags and items of one row from deciding the
        // next.
        FakePlayer local;
        client.localPlayer = &local;
        c.set(local);
        EXPECT_EQ(holds(c.id), c.expected) << c.what << " / " << uiConditionNames[c.id];
    }
}

TEST_F(UIConditionsTest, LivesLeftCountsOnlyWithLimitedLives)
{
    // Without limited lives the row holds even with no player. Once lives are limited it needs a
    // player with at least one left, so 0 fails and 1 passes.
    EXPECT_TRUE(holds(LivesLeft));
    g_gameSettings->limitedLives = true;
    EXPECT_FALSE(holds(LivesLeft)) << "no player";
    addPlayer().stats[CharacterStat::Lives] = 0;
    EXPECT_FALSE(holds(LivesLeft));
    player.stats[CharacterStat::Lives] = 1;
    EXPECT_TRUE(holds(LivesLeft));
}

TEST_F(UIConditionsTest, PlayerClassRowsNeedNoPlayer)
{
    // The PlayerWarrior row reads the client's class index, which is known before any player
    // exists.
    client.localClass = g_gameSettings->getClassIndexByName("Warrior");
    EXPECT_TRUE(holds(PlayerWarrior));
    EXPECT_FALSE(holds(PlayerMage)) << "an unknown class is index 0, the Warrior's is not";
    // IsSpecifiedClass reads the class of the player's ship, not the client's index. The index
    // still says Warrior here, yet only gunner matches, and it does so whatever its case.
    addPlayer().ship.characterClass = g_gameSettings->findCharacterClass("Gunner");
    EXPECT_TRUE(holds(IsSpecifiedClass, "conditionText gunner"));
    EXPECT_FALSE(holds(IsSpecifiedClass, "conditionText Warrior"));
}

// The flag number comes from the widget's user-var value; out of 0..82 it is false.
TEST_F(UIConditionsTest, FlagRowsReadThePlayerOrTheGlobalFlags)
{
    // Only global flag 4 is set. PreviousPlayerFlagSet looks one below the number it is given, so
    // 5 finds flag 4, and 0 would mean flag -1 and is refused.
    game.globalPlayerFlags.set(4);
    EXPECT_TRUE(holds(PlayerFlagSet, "userVar flags 4")) << "no player: the user's flags";
    EXPECT_TRUE(holds(PreviousPlayerFlagSet, "userVar flags 5"));
    EXPECT_FALSE(holds(PreviousPlayerFlagSet, "userVar flags 0")) << "flag -1";
    EXPECT_FALSE(holds(PlayerFlagSet, "userVar flags 83"));
    EXPECT_FALSE(holds(PlayerFlagSet, "userVar flags")) << "no value";
    addPlayer();
    EXPECT_FALSE(holds(PlayerFlagSet, "userVar flags 4")) << "the player's own flags";
    // This switch brings the global flags back into use although a player is present, so flag 4 is
    // found again.
    game.useGlobalFlags = true;
    EXPECT_TRUE(holds(PlayerFlagSet, "userVar flags 4"));
}

TEST_F(UIConditionsTest, ReadyChallengeByTheHighestFlagSet)
{
    struct Case
    {
        int32_t level;
        int32_t flag;
        bool expected;
    };
    // The level needed rises with the highest flag set. With no flag, level 6 is enough and 5 is
    // not; with flag 17 it takes 100, and 99 fails. At level 40, flag 5 still passes and flag 6
    // does not. With flag 18 even level 200 is refused.
    const Case cases[] = {{40, 5, true}, {40, 6, false}, {200, 18, false}, {100, 17, true}, {99, 17, false},
                          {6, 0, true},  {5, 0, false}};
    for (const Case& c : cases)
    {
        // The fixture's player is reused by all rows, so the flags of the previous row must go
        // first. A flag of 0 in the table means that none is set.
        player.playerFlags.reset();
        if (c.flag)
            player.playerFlags.set(static_cast<size_t>(c.flag));
        if (c.flag > 1)
            player.playerFlags.set(1); // a lower flag changes nothing
        addPlayer();
        setVar("MonsterStartingLevel", std::to_string(c.level));
        EXPECT_EQ(holds(ReadyChallenge), c.expected) << c.level << " / " << c.flag;
    }
}

// Adds a covenant and an archetype that can repair. Neither is attached to a target here; each
// test aims at a database entry and attaches what its row needs.
class UITargetConditionsTest : public UIConditionsTest
{
protected:
    UITargetConditionsTest()
    {
        traders = addCovenant("Traders");
        archetype.canRepairItems = true;
    }
};

TEST_F(UITargetConditionsTest, VendorRowsReadTheEntryTheArchetypeAndTheCovenant)
{
    // The entry name, the covenant and the archetype are switched separately, so a row shows which
    // of the three a condition depends on.
    struct Case
    {
        const char* entryName;
        bool withCovenant;
        bool withArchetype;
        int32_t id;
        bool expected;
    };
    // Gambling needs either the gambler entry or a covenant, so a gambler with neither still
    // passes. Repairing needs the archetype, and the discount and the spy need the covenant. A
    // covenant alone is not enough for the spy, though: TestWorld has one and fails. CanFight
    // turns false once this archetype is attached.
    const Case cases[] = {
        {"ShopVendor", true, true, NormalVendor, true},
        {"GamblerVendor", true, true, NormalVendor, false},
        {"GuardPost", true, true, NormalVendor, false},
        {"GuardPost", true, true, GuardVendor, true},
        {"GamblerVendor", false, false, VendorCanGamble, true},
        {"ShopVendor", true, false, VendorCanGamble, true},
        {"ShopVendor", false, false, VendorCanGamble, false},
        {"ShopVendor", true, true, VendorCanRepairItems, true},
        {"ShopVendor", true, false, VendorCanRepairItems, false},
        {"ShopVendor", true, true, VendorHasRepairDiscount, true},
        {"ShopVendor", false, true, VendorHasRepairDiscount, false},
        {"ShopVendor", true, true, VendorCanHireSpy, true},
        {"ShopVendor", false, true, VendorCanHireSpy, false},
        {"ShopVendor", true, true, VendorCanRetrain, false},
        {"TestWorld", true, true, VendorCanHireSpy, false},
        {"ShopVendor", true, false, CanFight, true},
        {"ShopVendor", true, true, CanFight, false},
        {"ShopVendor", true, true, HasInventory, true},
    };
    for (const Case& c : cases)
    {
        FakeTarget& aimed = aimAt(c.entryName);
        // aimAt() hands out the same target each time, so covenant and archetype are written for
        // every row, also when absent (-1 and null), to replace the last row's values.
        aimed.setCovenantIndex(c.withCovenant ? traders->covenantIndex : -1);
        aimed.archetype = c.withArchetype ? &archetype : nullptr;
        EXPECT_EQ(holds(c.id), c.expected) << c.entryName << " / " << uiConditionNames[c.id];
    }
    // The covenant keeps its index and changes only its definition. The discount disappears with
    // it, so it comes from the definition's multiplier and not from merely having a covenant.
    traders->setDefinitionByName("Raiders");
    aimAt("ShopVendor").setCovenantIndex(traders->covenantIndex);
    target.archetype = &archetype;
    EXPECT_FALSE(holds(VendorHasRepairDiscount)) << "RepairCostMult 1";
}

TEST_F(UITargetConditionsTest, RarityRowsSkipPlanets)
{
    struct Case
    {
        int32_t rarity;
        int32_t id;
        bool expected;
    };
    // A rarity satisfies its own row only: Rare is Elite and does not also count as Champion.
    const Case cases[] = {
        {MonsterRarity::Uncommon, ChampionMonster, true}, {MonsterRarity::Rare, EliteMonster, true},
        {MonsterRarity::Rare, ChampionMonster, false},    {MonsterRarity::Unique, UniqueMonster, true},
        {MonsterRarity::Legend, LegendMonster, true},     {MonsterRarity::Boss, BossMonster, true},
        {MonsterRarity::Normal, ChampionMonster, false},
    };
    for (const Case& c : cases)
    {
        aimAt("ShopVendor").monsterRarity = c.rarity;
        target.planet = false;
        EXPECT_EQ(holds(c.id), c.expected) << c.rarity << " / " << uiConditionNames[c.id];
        // Nothing but the planet mark changes between the two checks, so it alone turns the row
        // off.
        target.planet = true;
        EXPECT_FALSE(holds(c.id));
    }
}

TEST_F(UITargetConditionsTest, EntityRowsAndLowHealth)
{
    FakeTarget& aimed = aimAt("ShopVendor");
    const std::string selected = "entityType Selected";
    // Low health means strictly below a quarter of the maximum: with 100, a health of 25 is not
    // low and 24 is.
    aimed.maxHealth = 100;
    aimed.health = 25;
    EXPECT_FALSE(holds(LowHealth, selected)) << "exactly a quarter";
    aimed.health = 24;
    EXPECT_TRUE(holds(LowHealth, selected));
    // At health 0 both rows hold, so EntityHasHealth does not ask whether any health is left.
    aimed.health = 0;
    EXPECT_TRUE(holds(EntityDead, selected));
    EXPECT_TRUE(holds(EntityHasHealth, selected));
    EXPECT_FALSE(holds(HaveCovenant, selected));
    aimed.timedAction = TimedAction::MiningRock;
    EXPECT_TRUE(holds(ValidTimedEvent, selected));
    // Answers are numbered by their index, so entry 2 is HasQuestAnswer2 with no shift by one.
    aimed.questAnswers[2] = "$$Yes$$";
    EXPECT_TRUE(holds(HasQuestAnswer2));
    EXPECT_FALSE(holds(HasQuestAnswer1));

    // Without an entity the covenant's lifestone counts.
    client.target = nullptr;
    // A lifestone at 20 of 100 falls under the same quarter rule. Index 0 is the traders'
    // covenant; index 5 has no covenant behind it, which gives false.
    traders->setLifestoneMaxHealth(100);
    traders->setLifestoneHealth(20);
    EXPECT_TRUE(holds(LowHealth, "entityType EnemyCovenant\nentityIndex 0"));
    EXPECT_FALSE(holds(LowHealth, "entityType EnemyCovenant\nentityIndex 5"));
}

// Three covenants stand in the game: traders at index 0, raiders at 1 and the player's own at 2.
// The game is marked as running because AtWar is false without that, whatever the treaties say.
class UICovenantConditionsTest : public UIConditionsTest
{
protected:
    UICovenantConditionsTest()
    {
        addSectorCovenants();
        game.gameRunning = true;
    }
};

TEST_F(UICovenantConditionsTest, TwoCovenantsAtWar)
{
    EXPECT_FALSE(holds(AtWar));
    raiders->setTreaty(own->covenantIndex, CovenantTreaty::Ceasefire);
    EXPECT_FALSE(holds(AtWar)) << "a ceasefire is no war";
    raiders->setTreaty(own->covenantIndex, CovenantTreaty::War);
    traders->setTreaty(raiders->covenantIndex, CovenantTreaty::War);
    EXPECT_TRUE(holds(AtWar));
    // The treaties stay as they are, so only the running mark can change the answer.
    game.gameRunning = false;
    EXPECT_FALSE(holds(AtWar)) << "no game runs";
    game.gameRunning = true;

    // AtWarWithCovenant is asked without an entity in its keys; it looks at the covenant selected
    // in the game.
    game.selectedCovenant = raiders->covenantIndex;
    EXPECT_TRUE(holds(AtWarWithCovenant));
    const std::string enemy = "entityType EnemyCovenant\nentityIndex ";
    EXPECT_TRUE(holds(ImportantCovenant, enemy + "1")) << "at war with the player";
    // The traders are at war with the raiders, not with the player, and that does not make them
    // important.
    EXPECT_FALSE(holds(ImportantCovenant, enemy + "0"));
    EXPECT_TRUE(holds(ImportantCovenant, enemy + "2")) << "the player's own";
    traders->setTreaty(own->covenantIndex, CovenantTreaty::Alliance);
    EXPECT_TRUE(holds(AlliedWithCovenant, enemy + "0"));
    EXPECT_TRUE(holds(AliveKnownAiCovenant, enemy + "0"));
    // The traders passed this row a moment ago; being eliminated is the one thing that changed.
    traders->eliminated = true;
    EXPECT_FALSE(holds(AliveKnownAiCovenant, enemy + "0"));
    EXPECT_FALSE(holds(AliveKnownAiCovenant, enemy + "2")) << "the player's own";
    // The ignore list belongs to the player's covenant and is indexed by the other covenant, here
    // the raiders at 1.
    own->ignoredCovenants.set(1);
    EXPECT_TRUE(holds(AreIgnoringCovenant, enemy + "1"));
}

TEST_F(UICovenantConditionsTest, PlayerCovenantFlags)
{
    EXPECT_FALSE(holds(BeingRaidedOrAttacked));
    // An attack that is not a raid satisfies the combined row but not BeingRaided.
    own->beingAttacked = true;
    EXPECT_TRUE(holds(BeingRaidedOrAttacked));
    EXPECT_FALSE(holds(BeingRaided));
    own->raiding = true;
    EXPECT_TRUE(holds(Raiding));
    // A statement and a diplomacy request are tracked apart: the statement leaves the request row
    // false.
    own->setCovenantStatement(0, "$$Threat$$");
    EXPECT_TRUE(holds(OutstandingCovenantStatement));
    EXPECT_FALSE(holds(OutstandingDiplomacyRequest));
}

// With rel_simplify the pairwise scans decide; without it both rows hold.
TEST_F(UICovenantConditionsTest, TreatiesAndRoutesShownWhenThereAreAny)
{
    setVar("rel_simplify", "1");
    // Sets all nine pairs to peace, including each covenant with itself. The scan counts those
    // too, so one left at another treaty could make ShowTreaties hold.
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            game.getCovenantClient(i)->setTreaty(j, CovenantTreaty::Peace);
    EXPECT_FALSE(holds(ShowTreaties));
    EXPECT_FALSE(holds(ShowTradeRoutes));
    // One route between one pair is enough for the row to hold.
    traders->setTradeRoute(raiders->covenantIndex, TradeRoute::Small);
    EXPECT_TRUE(holds(ShowTradeRoutes));
    raiders->setTreaty(raiders->covenantIndex, CovenantTreaty::War);
    EXPECT_TRUE(holds(ShowTreaties)) << "i = j counts";
}

// A game whose contact offers name the raiders.
class OfferingGame : public GameClient
{
public:
    // Only covenant 1 gets an offer, and each call is counted. The count lets the test tell a
    // covenant that was asked and had nothing from one that was never asked.
    void listContactOffers(int32_t covenantIndex, std::vector<std::string>& out) override
    {
        ++lists;
        if (covenantIndex == 1)
            out.push_back("$$ContactWithTraders$$");
    }
    int lists = 0;
};

TEST_F(UICovenantConditionsTest, PurchaseDesireLeavesTheSelectionAlone)
{
    OfferingGame offering;
    // The covenants move into the local game so that the conditions, which go through
    // g_gameClient, find them there. Both the pointer and the covenants have to return to the
    // fixture's game before this test ends.
    offering.covenants = std::move(game.covenants);
    offering.selectedCovenant = 0;
    g_gameClient = &offering;
    addPlayer();
    EXPECT_TRUE(holds(HasPurchaseDesire, "entityType EnemyCovenant\nentityIndex 1"));
    EXPECT_FALSE(holds(HasPurchaseDesire, "entityType EnemyCovenant\nentityIndex 0"));
    EXPECT_FALSE(holds(HasPurchaseDesire, "entityType EnemyCovenant\nentityIndex 2")) << "the player's covenant";
    EXPECT_EQ(offering.selectedCovenant, 0);
    EXPECT_TRUE(player.selections.empty()) << "no bestiary entry, no text event";
    // Three questions make only two lists: the player's own covenant is turned down before its
    // offers are listed.
    EXPECT_EQ(offering.lists, 2);
    // offering dies with this function, so the global must stop pointing at it. The checks above
    // are EXPECTs for that reason too: a failed ASSERT would return before these two lines.
    g_gameClient = &game;
    game.covenants = std::move(offering.covenants);
}

// The game gets two quests, DeliverQuest at index 0 and LeaderQuest at index 1. No player holds
// either until a test calls holdQuest() with a slot and a game quest index.
class UIQuestConditionsTest : public UIConditionsTest
{
protected:
    UIQuestConditionsTest()
    {
        addGameQuest("DeliverQuest", 3);
        addGameQuest("LeaderQuest", 4);
    }
};

TEST_F(UIQuestConditionsTest, QuestSlotsAndTheSelectedQuest)
{
    EXPECT_TRUE(holds(InvalidQuest3));
    EXPECT_FALSE(holds(ValidQuest3));
    EXPECT_FALSE(holds(QuestNotice)) << "no player";
    addPlayer();
    EXPECT_TRUE(holds(QuestNotice)) << "no quest held";
    // Puts game quest 0 into slot 3. The returned pointer is the player's copy, and the changes to
    // held below leave the game's quest untouched.
    QuestBase* held = holdQuest(3, 0);
    EXPECT_TRUE(holds(ValidQuest3));
    EXPECT_FALSE(holds(InvalidQuest3));
    EXPECT_FALSE(holds(QuestNotice));
    EXPECT_TRUE(holds(HaveAnyUnacknowledgedQuests));
    held->seen = true;
    EXPECT_FALSE(holds(HaveAnyUnacknowledgedQuests));
    // QuestNotice comes back: it holds with no quest held and again once a held one is completed,
    // but not while one is open.
    held->completed = true;
    EXPECT_TRUE(holds(QuestNotice));

    // The selected-quest rows need the parent widget selected and read the slot from the var.
    std::unique_ptr<UIWidget> parent = widget();
    std::unique_ptr<UIWidget> row = widget("userVar questSlot");
    // The row keeps a bare pointer to its parent. parent is declared first and so outlives it.
    row->parentWidget = parent.get();
    setVar("questSlot", "3");
    EXPECT_FALSE(row->evaluateCondition(ValidSelectedQuest));
    parent->selected = true;
    EXPECT_TRUE(row->evaluateCondition(ValidSelectedQuest));
    EXPECT_TRUE(row->evaluateCondition(CompletedSelectedQuest));
    // CompletedSelectedQuest reads the player's copy and this row reads the game's, so both can
    // hold at once.
    EXPECT_TRUE(row->evaluateCondition(NeedItemFromSelectedQuest)) << "the game's copy is open";
    setVar("questSlot", "12");
    EXPECT_FALSE(row->evaluateCondition(ValidSelectedQuest));
}

TEST_F(UIQuestConditionsTest, GameQuestRows)
{
    // LeaderQuest is what blocks the military win, and it needs no player. It does not block a win
    // by fear.
    EXPECT_TRUE(holds(WinGamePreventedMilitary));
    EXPECT_FALSE(holds(WinGamePreventedFear));
    EXPECT_TRUE(holds(TimedLeadershipQuest));
    EXPECT_FALSE(holds(HasLeadershipQuestAvailable)) << "no player";
    addPlayer();
    EXPECT_FALSE(holds(HasLeadershipQuestAvailable)) << "it prevents a win";
    EXPECT_TRUE(holds(HasLeadershipQuest));
    // TimedQuest looks at the quests the player holds, so it stays false until DeliverQuest is put
    // in a slot.
    EXPECT_FALSE(holds(TimedQuest));
    holdQuest(0, 0);
    EXPECT_TRUE(holds(TimedQuest));
    // Index 1 is LeaderQuest; once failed, it neither blocks the win nor counts as a timed
    // leadership quest.
    game.getQuest(1)->failed = true;
    EXPECT_FALSE(holds(WinGamePreventedMilitary));
    EXPECT_FALSE(holds(TimedLeadershipQuest));

    // Quest 0 is solved when the player holds flag 30 (QuestSolvedBitExact).
    setVar("skip", "0");
    EXPECT_FALSE(holds(CanSkipSelectedQuest, "userVar skip")) << "held in a slot";
    // Empties every slot, -1 meaning no quest. That removes one obstacle but the quest is still
    // unsolved, so skipping stays refused until flag 30 is set. Both are needed: not held and
    // solved.
    player.questSlots.fill(-1);
    EXPECT_FALSE(holds(CanSkipSelectedQuest, "userVar skip"));
    player.playerFlags.set(30);
    EXPECT_TRUE(holds(CanSkipSelectedQuest, "userVar skip"));
}

TEST_F(UIConditionsTest, OutcomeRows)
{
    game.gameRunning = true;
    game.gameWon = true;
    // A win is already recorded, but while this mark is set the outcome rows stay false.
    game.endOfGameChangePending = true;
    game.winKind = GameOutcomeKind::Military;
    EXPECT_FALSE(holds(WonGame)) << "until the next game state is read";
    EXPECT_FALSE(holds(WonGameMilitary));
    game.endOfGameChangePending = false;
    EXPECT_TRUE(holds(WonGame));
    EXPECT_TRUE(holds(WonGameMilitary));
    EXPECT_FALSE(holds(WonGameFear));

    game.gameLost = true;
    EXPECT_FALSE(holds(CanReturnToGame));
    // The losing kind is read separately from winKind, which is still Military at this point.
    game.losingKind = GameOutcomeKind::Quests;
    EXPECT_TRUE(holds(AreLosingQuests));
    EXPECT_FALSE(holds(AreLosingEconomic));
}

TEST_F(UIConditionsTest, ProfileRows)
{
    EXPECT_FALSE(holds(UserLoaded));
    game.profile = std::make_unique<UserProfile>();
    UserProfile& profile = *game.profile;
    // Having a profile is all UserLoaded asks for. A new one has no unlocks, which is why the
    // tutorial is recommended until the first is added.
    EXPECT_TRUE(holds(UserLoaded));
    EXPECT_TRUE(holds(TutorialRecommended));
    profile.unlocks = {"adventure2"};
    EXPECT_FALSE(holds(TutorialRecommended));
    EXPECT_TRUE(holds(Unlocked, "unlockName ADVENTURE2"));
    // This single new unlock satisfies three rows: the general one, the one for this particular
    // award, and the one that names it in its keys, where case does not matter.
    profile.newUnlocks = {"SuperSecretCave"};
    EXPECT_TRUE(holds(NewAwardUnlocked));
    EXPECT_TRUE(holds(NewSuperSecretUnlocked));
    EXPECT_TRUE(holds(SpecificUnlockUnlocked, "unlockName supersecretcave"));
    profile.userStats.set(96, 2);
    EXPECT_TRUE(holds(UserPoints));

    // Bronze runs from its minimum to one below silver's; gold has no upper bound.
    profile.adventureRecords.emplace_back();
    UserProfile::AdventureRecord& record = profile.adventureRecords.back();
    record.adventure = g_database->findEntry("TestWorld");
    // The trophy bands do not overlap. A score of 200 is silver and no longer bronze, 199 is
    // bronze, and 5000 is gold and no longer silver.
    record.highestStats.set(CharacterStat::Score, 200);
    record.winningClasses = {"Warrior"};
    const std::string world = "conditionText TestWorld";
    EXPECT_FALSE(holds(BestTrophyBronze, world)) << "a score equal to SilverTrophyMinScore";
    EXPECT_TRUE(holds(BestTrophySilver, world));
    record.highestStats.set(CharacterStat::Score, 199);
    EXPECT_TRUE(holds(BestTrophyBronze, world));
    record.highestStats.set(CharacterStat::Score, 5000);
    EXPECT_TRUE(holds(BestTrophyGold, world));
    EXPECT_FALSE(holds(BestTrophySilver, world));

    // The record is found from the two variables by world and class, both compared without regard
    // to case.
    setVar("WorldName", "testworld");
    setVar("PlayerClass", "WARRIOR");
    EXPECT_TRUE(holds(ClassWonAdventure));
}

// Level starts 1, 11, 21 ... by difficulty.
TEST_F(UIConditionsTest, DifficultyRows)
{
    setVar("WorldDifficultyLevel", "Champion");
    EXPECT_TRUE(holds(BelowDifficultyMinLevel, "text \"none\"")) << "not a number: level 1";
    // Champion starts at 11. Level 12 is inside its range and 13 is already outside.
    EXPECT_FALSE(holds(OutOfDifficultyRange, "text 12"));
    EXPECT_TRUE(holds(OutOfDifficultyRange, "text 13"));
    setVar("WorldDifficultyLevel", "Ultimate4");
    EXPECT_FALSE(holds(OutOfDifficultyRange, "text 500")) << "no upper bound";
    setVar("WorldDifficultyLevel", "Ultimate");
    EXPECT_TRUE(holds(UltimateDifficulty));

    // Level 20 is past Champion's start at 11 and one short of Elite's.
    setVar("ParsedCharacterLevel", "20");
    EXPECT_TRUE(holds(CanPlayChampion));
    EXPECT_FALSE(holds(CanPlayElite)) << "Elite starts at 21";
    // Having beaten Champion opens Elite although the level is still 20, so either the level or
    // the win is enough.
    setVar("ParsedCharacterBeatChampion", "1");
    EXPECT_TRUE(holds(CanPlayElite));
}

// A widget whose showCondition names no condition is shown; CovenantPoints never hides it.
TEST_F(UIConditionsTest, UnknownNamesAndNeverTrueRowsLeaveWidgetsShown)
{
    // The log is captured before the widget is built, so that the report of the unknown name is
    // caught wherever the name is looked up.
    CapturedLog log;
    EXPECT_TRUE(widget("showCondition NoSuchThing")->isShown(false));
    EXPECT_TRUE(widget("hideCondition CovenantPoints")->isShown(false));
    // The variable does not exist, so its condition is false and the widget is hidden. An unknown
    // condition name, by contrast, places no restriction at all.
    EXPECT_FALSE(widget("showCondition UserVarSet\nuserVar missing")->isShown(false));
    EXPECT_FALSE(widget("hideCondition AlwaysTrue")->isShown(false));
    EXPECT_TRUE(log.contains("Unknown UICondition name NoSuchThing"));
}
}
}
