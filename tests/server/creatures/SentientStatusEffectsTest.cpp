#include "tests/server/creatures/StatusEffectFixture.h"

#include "core/Log.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::Creature;
using testing_support::StatusEffectFixture;

std::vector<std::string> logged;

void captureLog(int, const char* text)
{
    logged.push_back(text);
}

class SentientStatusEffectsTest : public StatusEffectFixture
{
};

// The same effect from the same inflicter a second time, three seconds after the first (whose
// "TotalTime" is 10), under each StatusEffectType; the first attachment never has a match.
TEST_F(SentientStatusEffectsTest, TheSecondEffectIsAdmittedByItsStackingRule)
{
    struct Case
    {
        const char* effect;
        size_t listed;        // effects in the list afterwards
        bool firstEnded;      // the first one was marked ended
        float firstTimeLeft;  // and its timer
    };
    const Case cases[] = {
        {"StackNormal", 2, false, 7.0f},
        {"StackCombine", 1, false, 10.0f},
        {"StackOnlyOne", 2, true, 7.0f},
        {"StackPerInflicter", 2, true, 7.0f},
        {"StackExact", 2, true, 7.0f},
        {"StackKeepOld", 1, false, 7.0f},
        {"StackKeepOldReset", 1, false, 10.0f},
        {"StackCancel", 1, true, 7.0f},
        {"StackMaxCount", 2, false, 7.0f},
    };
    for (const Case& c : cases)
    {
        Creature* h = holder();
        Creature* caster = creature(nullptr, "Caster");
        StatusEffect* first = give(*h, c.effect, caster);
        ASSERT_EQ(h->statusEffects.size(), 1u) << c.effect << ": no match, attached";
        h->updateStatusEffects(3.0f);
        h->addStatusEffectByName(c.effect, caster, 1, 0);
        ASSERT_EQ(h->statusEffects.size(), c.listed) << c.effect;
        EXPECT_EQ(h->statusEffects[0].get(), first) << c.effect;
        EXPECT_EQ(first->ended, c.firstEnded) << c.effect;
        EXPECT_FLOAT_EQ(first->getTimeLeft(), c.firstTimeLeft) << c.effect;
        if (c.listed == 2)
        {
            EXPECT_FALSE(h->statusEffects[1]->ended) << c.effect;
        }
        // An ended effect leaves at the next update, the others stay.
        h->updateStatusEffects(0.5f);
        EXPECT_EQ(static_cast<int32_t>(h->statusEffects.size()), countLive(*h)) << c.effect;
        EXPECT_EQ(h->statusEffects.size(), c.listed - (c.firstEnded ? 1u : 0u)) << c.effect;
    }
}

TEST_F(SentientStatusEffectsTest, OnePerInflicterKeepsOneFromEachInflicter)
{
    Creature* h = holder();
    Creature* first = creature(nullptr, "First");
    Creature* second = creature(nullptr, "Second");
    give(*h, "StackPerInflicter", first);
    give(*h, "StackPerInflicter", second);
    EXPECT_EQ(countLive(*h), 2);
    give(*h, "StackPerInflicter", second);
    EXPECT_EQ(countLive(*h), 2);
    EXPECT_EQ(h->statusEffects[0]->getInflicter(), first);
    EXPECT_TRUE(h->statusEffects[1]->ended) << "the second's older one";
    // Without an inflicter the effect counts as the holder's own.
    give(*h, "StackPerInflicter", nullptr);
    give(*h, "StackPerInflicter", h);
    EXPECT_EQ(countLive(*h), 3);
}

TEST_F(SentientStatusEffectsTest, MaxCountRefusesTheThirdUntilOneIsGone)
{
    Creature* h = holder();
    for (int32_t i = 0; i < 3; ++i)
        give(*h, "StackMaxCount", h);
    EXPECT_EQ(h->statusEffects.size(), 2u);
    h->statusEffects[0]->ended = true;
    give(*h, "StackMaxCount", h);
    EXPECT_EQ(h->statusEffects.size(), 3u) << "an ended one no longer counts";
    h->updateStatusEffects(0.5f);
    EXPECT_EQ(h->statusEffects.size(), 2u);
}

TEST_F(SentientStatusEffectsTest, OnlyTheEffectsThatMayGoToTheDeadReachThem)
{
    Creature* h = holder();
    h->health = 0;
    give(*h, "StackNormal", nullptr);
    EXPECT_TRUE(h->statusEffects.empty());
    ASSERT_TRUE(database.loadSubDatabaseText(
        "dead.gdb", "Undying { Base EffectDefaults GroupName Undying CanAddToDead 1 Forever 1 }", 7,
        DatabaseEntryType::None, -1));
    give(*h, "Undying", nullptr);
    EXPECT_EQ(h->statusEffects.size(), 1u);
}

// A save or a world file naming another kind of entry makes no effect of it; a monster
// enhancement is a status effect a monster may be born with, and is taken by its name.
TEST_F(SentientStatusEffectsTest, AnEntryOfAnotherTypeIsRefusedWithAWarning)
{
    ASSERT_TRUE(database.loadSubDatabaseText("enhancement.gdb",
                                             "EnhancementTough { Base EffectDefaults Type MonsterEnhancement }", 7,
                                             DatabaseEntryType::None, -1));
    ASSERT_EQ(entry("EnhancementTough")->getType(), DatabaseEntryType::MonsterEnhancement);
    logged.clear();
    setLogSink(captureLog);
    Creature* h = holder();
    h->addStatusEffectByName("NotAnEffect", h, 1, 0);
    h->addStatusEffectByName("NoSuchEntry", h, 1, 0);
    h->addStatusEffectByName("EnhancementTough", h, 2, 0);
    setLogSink(nullptr);
    ASSERT_EQ(h->statusEffects.size(), 1u);
    EXPECT_EQ(h->statusEffects[0]->getEntry(), entry("EnhancementTough"));
    EXPECT_EQ(h->statusEffects[0]->getLevel(), 2);
    EXPECT_TRUE(h->hasStatusEffectNamed("EnhancementTough"));
    EXPECT_EQ(logged, std::vector<std::string>{"NotAnEffect is not a status effect entry\n"});
}

TEST_F(SentientStatusEffectsTest, AnUpdateWithoutTimeOnlyMarksFinishedEffects)
{
    Creature* h = holder();
    give(*h, "StackNormal", nullptr)->ended = true;
    h->updateStatusEffects(0.0f);
    ASSERT_EQ(h->statusEffects.size(), 1u);
    EXPECT_TRUE(h->statusEffects[0]->ended);
    h->updateStatusEffects(0.1f);
    EXPECT_TRUE(h->statusEffects.empty());
}

// Ending from outside marks effects; until they leave, the flag queries still see them, the
// live-only questions do not.
TEST_F(SentientStatusEffectsTest, EndedEffectsAnswerTheFlagQueriesUntilTheyLeave)
{
    Creature* h = holder();
    StatusEffect* stun = give(*h, "Stun", nullptr);
    StatusEffect* shield = give(*h, "Shield", nullptr);
    shield->sourceKey = 4;
    EXPECT_FALSE(h->canAttackNow());
    EXPECT_FALSE(h->canAct(false, false));
    EXPECT_TRUE(h->hasStatusEffect(StatusType::Distracted));
    EXPECT_TRUE(h->hasStatusEffectNamed("stun")) << "any case";
    EXPECT_EQ(h->nextSourceKey(), 5);

    h->endStatusEffectsFromSource(0);
    EXPECT_FALSE(shield->ended) << "key 0 ends nothing";
    h->endStatusEffectsFromSource(4);
    EXPECT_TRUE(shield->ended);
    EXPECT_FALSE(h->hasStatusEffectFromSource(4));
    h->endStatusEffect(stun->getEntry(), false);
    EXPECT_FALSE(h->hasStatusEffectNamed("Stun"));
    EXPECT_FALSE(h->canAttackNow()) << "still listed";
    EXPECT_TRUE(h->hasStatusEffect(StatusType::Distracted));
    h->updateStatusEffects(0.1f);
    EXPECT_TRUE(h->canAttackNow());
    EXPECT_FALSE(h->hasStatusEffect(StatusType::Distracted));
}

TEST_F(SentientStatusEffectsTest, WeakeningLowersTheStrengthAndCuringTheHarm)
{
    Creature* h = holder();
    StatusEffect* shield = give(*h, "Shield", nullptr);
    h->weakenStatusEffects("shield", 10);
    EXPECT_EQ(shield->StatusEffectBase::absorbDamage, 40) << "the name's case counts";
    h->weakenStatusEffects("Shield", 10);
    EXPECT_EQ(shield->currentStrength, 30);
    EXPECT_EQ(shield->StatusEffectBase::absorbDamage, 30);
    h->weakenStatusEffects("Shield", 30);
    EXPECT_TRUE(shield->ended);
    EXPECT_EQ(shield->StatusEffectBase::absorbDamage, 0);

    // Poison at level 2 hurts -4 - 0 per tick; a cure of 3 leaves -1 at level ceil(-1 / -2) = 1.
    StatusEffect* poison = give(*h, "Poison", nullptr, 2);
    h->cureStatusEffects("Poison", 3.0f);
    EXPECT_FLOAT_EQ(poison->healthChange, -1.0f);
    EXPECT_EQ(poison->getLevel(), 1);
    EXPECT_FALSE(poison->ended);
    h->cureStatusEffectsOfType(DamageType::Poison, 1.0f);
    EXPECT_TRUE(poison->ended);
}

// An aura on its holder adds to the list while the holder's update walks it: the new effect
// waits for the next tick, and nothing is lost or visited twice.
TEST_F(SentientStatusEffectsTest, AnEffectAddedDuringTheWalkWaitsForTheNextTick)
{
    ASSERT_TRUE(database.loadSubDatabaseText(
        "self.gdb",
        "SelfAura { Base EffectDefaults GroupName SelfAura Forever 1 Aura 1 AuraAll 1 AuraDistance 5 "
        "AuraStatusEffect StackNormal }",
        7, DatabaseEntryType::None, -1));
    Creature* h = holder();
    give(*h, "SelfAura", h);
    for (int32_t i = 0; i < 3; ++i)
        give(*h, "Poison", nullptr);
    h->updateStatusEffects(1.0f);
    ASSERT_EQ(h->statusEffects.size(), 5u);
    EXPECT_FLOAT_EQ(h->statusEffects[4]->getTimeLeft(), 10.0f) << "not yet counted down";
    h->updateStatusEffects(1.0f);
    EXPECT_EQ(h->statusEffects.size(), 6u);
    EXPECT_FLOAT_EQ(h->statusEffects[4]->getTimeLeft(), 9.0f);
}

TEST_F(SentientStatusEffectsTest, OnlyPublicEffectsThatApplyAreShown)
{
    Creature* h = holder();
    give(*h, "Heavy", nullptr);
    StatusEffect* poison = give(*h, "Poison", nullptr);
    give(*h, "Dread", nullptr)->ended = true;
    std::vector<StatusEffectBase*> shown;
    h->getStatusEffects(shown);
    EXPECT_EQ(shown, std::vector<StatusEffectBase*>{poison});
}
// A player's action state is the action its client reports: attacking breaks its focus.
TEST_F(SentientStatusEffectsTest, APartlyFocusedPlayerLosesTheEffectOnceItAttacks)
{
    Player* player = connectPlayer("Player", 2, 12.0f, 10.0f);
    player->addStatusEffectByName("Focused", player, 1, 0);
    ASSERT_TRUE(player->hasStatusEffectNamed("Focused"));
    player->actionCode = PlayerAction::Loot;
    player->updateStatusEffects(0.1f);
    EXPECT_TRUE(player->hasStatusEffectNamed("Focused"));
    player->actionCode = PlayerAction::Attack;
    player->updateStatusEffects(0.1f);
    EXPECT_FALSE(player->hasStatusEffectNamed("Focused"));
}
} // namespace
