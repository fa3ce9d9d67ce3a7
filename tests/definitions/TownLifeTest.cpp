// Personalities, activities and crimes: the definitions of the town NPCs' lives.
#include "definitions/Activity.h"
#include "definitions/Crime.h"
#include "definitions/Personality.h"

#include "tests/core/CapturedLog.h"
#include "tests/definitions/DefinitionDatabaseFixture.h"

#include <gtest/gtest.h>

namespace
{
// Adds look-ups to the database fixture that record a failure when a name is missing and then
// return an empty object. The test can so go on to its other checks without following a null
// pointer. Call them after build, which loads the definitions they search.
class TownLifeTest : public testing_support::DefinitionDatabaseFixture
{
protected:
    const Activity& activity(const char* name)
    {
        const Activity* found = g_gameSettings->activities().findExact(name);
        EXPECT_NE(found, nullptr) << name;
        static const Activity none;
        return found ? *found : none;
    }
    const Personality& personality(const char* name)
    {
        const Personality* found = g_gameSettings->findPersonality(name);
        EXPECT_NE(found, nullptr) << name;
        static const Personality none;
        return found ? *found : none;
    }
};

// Dice and Cards share the base Gamble, which itself derives from ActivityBase, while Walk stands
// alone. Walk repeats NeedNpcType because it has no base to take it from, and an activity without
// that key logs a line.
const char* const activities = R"(
ActivityBase
{
	Type Activity
	NeedNpcType Normal
}
ActivityGamble
{
	Base ActivityBase
	Gamble 1
}
ActivityDice
{
	Base ActivityGamble
}
ActivityCards
{
	Base ActivityGamble
}
ActivityWalk
{
	Type Activity
	NeedNpcType Normal
}
)";
}

TEST_F(TownLifeTest, PersonalityWeighsListedActivitiesAndTheirKin)
{
    // Created before build so that lines logged while loading are caught as well.
    CapturedLog log;
    build(std::string(activities) + R"(
NpcChatHello { Type NpcChat }
PersonalityGambler
{
	Type Personality
	NpcChat NpcChatHello
	NpcChat NoSuchChat
	IncompatiblePersonality personalitymonk
	SpawnChance 2.5
	ModifiedActivityName ActivityDice
	ModifiedActivityName ActivityWalk
	ModifiedActivityName NoSuchActivity
	ModifiedActivityChanceMult 1
	ModifiedActivityChanceMult -1
	ModifiedActivityChanceMult 3
}
PersonalityMonk
{
	Type Personality
	SpawnChance 1
	ModifiedActivityName ActivityWalk
	ModifiedActivityChanceMult -3
}
)");
    const Personality& gambler = personality("PersonalityGambler");
    const Personality& monk = personality("PersonalityMonk");
    // The unknown chat is skipped without a line, leaving one pointer.
    EXPECT_EQ(gambler.chats, std::vector<const NpcChat*>{g_gameSettings->findNpcChat("NpcChatHello")});
    EXPECT_EQ(gambler.SpawnChance, 2.5f);
    // The total runs over both personalities: 2.5 + 1.
    EXPECT_EQ(g_gameSettings->personalitySpawnChanceTotal, 3.5f);
    // Incompatibility holds in the direction it was written. The gambler names the monk, in lower
    // case and before the monk's entry, and the monk names nobody, so a caller that needs both
    // directions must ask both.
    EXPECT_TRUE(gambler.isIncompatibleWith(&monk));
    EXPECT_FALSE(monk.isIncompatibleWith(&gambler));
    EXPECT_FALSE(gambler.isIncompatibleWith(nullptr));

    struct Case
    {
        const Personality* personality;
        const char* activity;
        float chance;
    };
    // A listed value x of 0 or more multiplies the chance by 1 + x, and a negative one divides it
    // by 1 - x. Starting from 0.3, x = 1 gives 0.6, x = -1 gives 0.15 and x = -3 gives 0.075. The
    // gambler's third pair names an unknown activity; its x = 3 would give 1.2, and no case shows
    // it.
    const Case cases[] = {
        {&gambler, "ActivityDice", 0.6f},   // itself: x = 1 doubles
        {&gambler, "ActivityWalk", 0.15f},  // x = -1 halves
        {&gambler, "ActivityGamble", 0.6f}, // the base of a listed activity
        {&gambler, "ActivityCards", 0.6f},  // a sibling through the shared base
        {&gambler, "ActivityBase", 0.3f},   // further up than the listed one's base
        {&monk, "ActivityWalk", 0.075f},    // x = -3 divides by 4
        {&monk, "ActivityDice", 0.3f},      // listed without a base: matches itself only
    };
    for (const Case& c : cases)
    {
        // The chance is changed in place, so each case starts again from 0.3.
        float chance = 0.3f;
        c.personality->applyActivityChanceMult(entry(c.activity), chance);
        EXPECT_FLOAT_EQ(chance, c.chance) << c.activity;
    }
    float unlisted = 0.3f;
    // With no activity entry the chance stays exactly as it was.
    monk.applyActivityChanceMult(nullptr, unlisted);
    EXPECT_EQ(unlisted, 0.3f);
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

TEST_F(TownLifeTest, UnequalActivityListsAreReportedAndEmptied)
{
    CapturedLog log;
    // Two names stand against one multiplier, so there is no telling which name lacks its value.
    build(std::string(activities) + R"(
PersonalityOdd
{
	Type Personality
	ModifiedActivityName ActivityDice
	ModifiedActivityName ActivityWalk
	ModifiedActivityChanceMult 1
}
)");
    const Personality& odd = personality("PersonalityOdd");
    // Both lists are emptied, which keeps them the same length for code that walks them in step.
    EXPECT_TRUE(odd.modifiedActivities.empty() && odd.ModifiedActivityChanceMult.empty());
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_EQ(log.lines()[0].level, 0);
    EXPECT_EQ(log.lines()[0].text, "Activity name count doesn't match activity chance mult in PersonalityOdd");
}

TEST_F(TownLifeTest, ActivityReadsItsKeysAndCrime)
{
    CapturedLog log;
    build(R"(
CrimeTheft
{
	Type Crime
	Text "$$CrimeTheft$$"
	VictimReputationChange -20
	TownReputationChange -5
	CaughtHappinessChange -10
	FineMult 1.5
}
ActivitySteal
{
	Type Activity
	MinHappiness -50
	MaxHappiness 20
	Steal 1
	StealSuccessChance 0.4
	NeedNpcType vendorbasic
	QuestName QuestHeist
	PrintText "$$StealText$$"
	Crime CrimeTheft
	PickTargetMultCloseDistance 2
}
ActivityIdle
{
	Type Activity
	PickTargetMultBadReputation 0.1
	Crime NoSuchCrime
}
)");
    const Activity& steal = activity("ActivitySteal");
    EXPECT_EQ(steal.MinHappiness, -50);
    EXPECT_EQ(steal.MaxHappiness, 20);
    EXPECT_TRUE(steal.Steal);
    EXPECT_FALSE(steal.Gamble);
    EXPECT_EQ(steal.StealSuccessChance, 0.4f);
    // The value was written "vendorbasic", so the name is matched without regard to case.
    EXPECT_EQ(steal.NeedNpcType, NpcType::VendorBasic);
    EXPECT_EQ(steal.QuestName, std::vector<std::string>{"QuestHeist"});
    EXPECT_EQ(steal.PrintText, "$$StealText$$");
    // The activity holds the crime's database entry, not the built Crime; findCrimeByEntry leads
    // from one to the other, as done below.
    EXPECT_EQ(steal.Crime, entry("CrimeTheft"));
    EXPECT_FALSE(steal.picksTargetByWeights()); // distance alone does not count

    const Activity& idle = activity("ActivityIdle");
    // An unknown crime becomes null without a line of its own, which the count of one line below
    // depends on.
    EXPECT_EQ(idle.Crime, nullptr);
    EXPECT_EQ(idle.NeedNpcType, NpcType::None);
    // One weight other than distance is enough, even one as small as 0.1.
    EXPECT_TRUE(idle.picksTargetByWeights());
    // Only the activity without "NeedNpcType" reports it.
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_EQ(log.lines()[0].level, 3);
    EXPECT_EQ(log.lines()[0].text, "Unknown NpcType name \n");

    const Crime* theft = g_gameSettings->findCrimeByEntry(entry("CrimeTheft"));
    ASSERT_NE(theft, nullptr);
    EXPECT_EQ(theft->Text, "$$CrimeTheft$$");
    EXPECT_EQ(theft->VictimReputationChange, -20.0f);
    EXPECT_EQ(theft->TownReputationChange, -5.0f);
    EXPECT_EQ(theft->CaughtHappinessChange, -10.0f);
    EXPECT_EQ(theft->FineMult, 1.5f);
}

TEST_F(TownLifeTest, ActivityMoneyBoundsAndDraws)
{
    build(R"(
ActivityShop
{
	Type Activity
	NeedNpcType None
	MinMoneyMult 0.5
	MaxMoneyMult 2
	ContinueTime 40
	MoneyChangeMinMult 0.2
	MoneyChangeMaxMult 0.6
}
)",
          "MinMoneyBase 1000\nMaxMoneyBase 1000\nMoneyChance 1\n");
    // The multipliers apply to the base of 1000 set in the second argument of build, which gives a
    // range from 500 to 2000. Both ends are accepted, and one step past either is refused.
    const Activity& shop = activity("ActivityShop");
    EXPECT_TRUE(shop.acceptsMoney(1, 500));
    EXPECT_TRUE(shop.acceptsMoney(1, 2000));
    EXPECT_FALSE(shop.acceptsMoney(1, 499));
    EXPECT_FALSE(shop.acceptsMoney(1, 2001));

    for (uint32_t seed : {5u, 500u, 50000u})
    {
        // Both generators start from the same state, so the draw inside the activity must equal
        // the same call made by hand on the copy. This fixes the kind of draw as well as its
        // limits.
        random.setState(0, seed);
        RandomSystem copy(1);
        copy.setState(0, seed);
        EXPECT_EQ(shop.drawContinueTime(), copy.varyByFraction(40.0f, 0.1f));
        // The copy's second draw checks the spread itself: 40 varied by a tenth lies between 36
        // and 44.
        const float time = copy.varyByFraction(40.0f, 0.1f);
        EXPECT_TRUE(time >= 36.0f && time <= 44.0f);
        // The copy is one draw ahead by now, so both are set back before the next comparison.
        random.setState(0, seed);
        copy.setState(0, seed);
        EXPECT_EQ(shop.drawMoneyChangeMult(), copy.randomFloatRange(0.2f, 0.6f, 0));
    }
}

TEST_F(TownLifeTest, ActivityPicksQuestsByTheirChances)
{
    build(R"(
QuestRare
{
	Type Quest
	RandomQuestChance 0
}
QuestCommon
{
	Type Quest
	RandomQuestChance 1
	RandomEventChance 2
}
ActivityLone
{
	Type Activity
	NeedNpcType None
	QuestName NoSuchQuest
}
ActivityQuesting
{
	Type Activity
	NeedNpcType None
	QuestName NoSuchQuest
	QuestName QuestCommon
	QuestName QuestRare
}
ActivityNowhere
{
	Type Activity
	NeedNpcType None
	QuestName NoSuchQuest
	QuestName NorThisOne
}
)");
    const uint32_t before = random.getState(0);
    // The name comes back although no such quest exists, and the unchanged state below shows that
    // no random number was used.
    EXPECT_EQ(activity("ActivityLone").pickQuestName(), "NoSuchQuest"); // one name: no draw, no look-up
    EXPECT_EQ(random.getState(0), before);
    for (uint32_t seed : {2u, 2024u, 3000000000u})
    {
        random.setState(0, seed);
        // Of the three names one is unknown and one has chance 0, so QuestCommon must win whatever
        // the seed.
        EXPECT_EQ(activity("ActivityQuesting").pickQuestName(), "QuestCommon");
    }
    // With several names and none that finds a quest, the result is an empty string, which callers
    // have to expect.
    EXPECT_EQ(activity("ActivityNowhere").pickQuestName(), "");
}
