// Whether a new quest duplicates an existing master (one row per rule), covenant goals that work
// against each other, and the NPCs a quest is handed back to.
#include "server/covenants/ActorCovenant.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
// Definitions the tests refer to by entry name. QuestRewardA and QuestRewardB share the reward
// giver but differ in QuestType, so a match between them can only come from NpcReward. QuestHuntA
// and QuestHuntB differ in nothing but their names, which makes them the plain case of two
// separate definitions.
const char* const questTargetsEntries =
    "QuestRewardA\n{\n\tType Quest\n\tQuestType KillMonsters\n\tNpcReward Steward\n}\n"
    "QuestRewardB\n{\n\tType Quest\n\tQuestType Traps\n\tNpcReward Steward\n}\n"
    "QuestHuntA\n{\n\tType Quest\n\tQuestType KillMonsters\n}\n"
    "QuestHuntB\n{\n\tType Quest\n\tQuestType KillMonsters\n}\n"
    "QuestTypeOnce\n{\n\tType Quest\n\tQuestType KillMonsters\n\tNoDuplicatesOfSameQuestType 1\n}\n"
    "QuestTribe\n{\n\tType Quest\n\tQuestType KillMonsters\n\tNoDuplicatesOfSameCovenant 1\n}\n"
    "QuestDeliver\n{\n\tType Quest\n\tQuestType Delivery\n}\n"
    "QuestDeliverListed\n{\n\tType Quest\n\tQuestType Delivery\n\tDuplicateQuest QuestDeliverListed\n}\n"
    "QuestDebt\n{\n\tType Quest\n\tQuestType Debt\n}\n"
    "QuestMember\n{\n\tType Quest\n\tQuestType KillCovenantMember\n}\n"
    "QuestDestroy\n{\n\tType Quest\n\tQuestType DestroyCovenant\n\tLeadership 1\n}\n"
    "QuestProtect\n{\n\tType Quest\n\tQuestType ProtectCovenant\n\tLeadership 1\n}\n"
    "QuestProtectPlain\n{\n\tType Quest\n\tQuestType ProtectCovenant\n}\n"
    "QuestWar\n{\n\tType Quest\n\tQuestType StartWar\n\tLeadership 1\n}\n"
    "QuestAlliance\n{\n\tType Quest\n\tQuestType StartAlliance\n\tLeadership 1\n}\n"
    "QuestOneShot\n{\n\tType Quest\n\tQuestType KillMonsters\n\tReturnNpcType OneShot\n}\n"
    "QuestApothecary\n{\n\tType Quest\n\tQuestType KillMonsters\n\tReturnNpcType Apothecary\n}\n";

class QuestTargetsTest : public QuestFixture
{
protected:
    // The order counts: the game has to exist before covenants are added or actors spawned, and
    // memberOf reads the index of a covenant, so both covenants are in the game before the first
    // member is made.
    QuestTargetsTest()
    {
        setUpGame(questTargetsEntries, 1);
        raceA = new ActorCovenant();
        game->addCovenant(raceA);
        raceB = new ActorCovenant();
        game->addCovenant(raceB);
        // The loop variable is a reference to the pointer, so the assignment fills the array
        // itself and not a copy.
        for (Actor*& npc : npcs)
            npc = spawn<Actor>(1, 20.0f, 20.0f);
        a1 = memberOf(raceA);
        a2 = memberOf(raceA);
        b1 = memberOf(raceB);
    }
    // Membership here is nothing more than a matching covenantIndex. Each call spawns a new actor,
    // so a1 and a2 are different entities of one covenant; rows that pair them show that the
    // covenant is compared and not the actor.
    Actor* memberOf(const Covenant* covenant)
    {
        auto* actor = spawn<Actor>(1, 30.0f, 30.0f);
        actor->covenantIndex = covenant->covenantIndex;
        return actor;
    }
    // A quest of the entry as the Game would offer it, not registered.
    std::unique_ptr<Quest> newQuest(const char* entryName, Entity* primary, Entity* secondary)
    {
        auto quest = std::make_unique<Quest>();
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(quest->initialize(game->clock, 1, 9, entry(entryName), 0)) << entryName;
        // The parties are set after initialize, by hand, so a row decides exactly who takes part;
        // null leaves that side empty.
        quest->primaryEntity.assign(primary);
        quest->secondaryEntity.assign(secondary);
        return quest;
    }

    ActorCovenant* raceA = nullptr;
    ActorCovenant* raceB = nullptr;
    Actor* npcs[3] = {};
    Actor* a1 = nullptr;
    Actor* a2 = nullptr;
    Actor* b1 = nullptr;
};

TEST_F(QuestTargetsTest, ANewQuestDuplicatesAnExistingOneByTheRules)
{
    Actor* const n1 = npcs[0];
    Actor* const n2 = npcs[1];
    Actor* const n3 = npcs[2];
    // The e columns describe the quest already in the game and the n columns the one offered. The
    // table is built inside the test because its rows hold actors which the fixture spawns anew
    // for every test. In the first conflict row a1 wants the covenant of b1 destroyed while a2,
    // from the covenant of a1, wants it protected: a duplicate. Swapping the two parties of the
    // second quest ends the conflict.
    const struct
    {
        const char* rule;
        const char* existing;
        Entity* ePrimary;
        Entity* eSecondary;
        bool eFailed;
        const char* offered;
        Entity* nPrimary;
        Entity* nSecondary;
        bool duplicate;
    } cases[] = {
        {"same NpcReward, even failed", "QuestRewardA", nullptr, nullptr, true, "QuestRewardB", nullptr, nullptr, true},
        {"a failed quest", "QuestHuntA", nullptr, nullptr, true, "QuestHuntA", nullptr, nullptr, false},
        {"Delivery between the same NPCs", "QuestDeliver", n1, n2, false, "QuestDeliver", n1, n2, true},
        {"Delivery between others", "QuestDeliver", n1, n2, false, "QuestDeliver", n1, n3, false},
        {"other definitions", "QuestHuntA", nullptr, nullptr, false, "QuestHuntB", nullptr, nullptr, false},
        {"NoDuplicatesOfSameQuestType", "QuestTypeOnce", nullptr, nullptr, false, "QuestHuntA", nullptr, nullptr, true},
        {"leadership goals in conflict", "QuestDestroy", a1, b1, false, "QuestProtect", a2, b1, true},
        {"leadership goals apart", "QuestDestroy", a1, b1, false, "QuestProtect", b1, a1, false},
        {"conflict needs leadership on both", "QuestDestroy", a1, b1, false, "QuestProtectPlain", a2, b1, false},
        {"war and alliance of one pair crosswise", "QuestAlliance", a1, b1, false, "QuestWar", b1, a1, true},
        {"NoDuplicatesOfSameCovenant, one covenant", "QuestTribe", a1, nullptr, false, "QuestTribe", a2, nullptr, true},
        {"NoDuplicatesOfSameCovenant, two covenants", "QuestTribe", a1, nullptr, false, "QuestTribe", b1, nullptr,
         false},
        {"the default row", "QuestHuntA", n1, nullptr, false, "QuestHuntA", n2, nullptr, true},
        {"DuplicateQuest names it, same primary", "QuestDeliverListed", n1, n2, false, "QuestDeliverListed", n1, n3,
         true},
        {"DuplicateQuest names it, other primary", "QuestDeliverListed", n1, n2, false, "QuestDeliverListed", n2, n3,
         false},
        {"Debt of the same NPC", "QuestDebt", n1, nullptr, false, "QuestDebt", n1, nullptr, true},
        {"Debt of another NPC", "QuestDebt", n1, nullptr, false, "QuestDebt", n2, nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rule);
        Quest* existing = addQuest(c.existing, c.ePrimary, c.eSecondary);
        // Failure is set straight on the record, so only the flag changes and none of the effects
        // of a real failure come into play.
        existing->failed = c.eFailed;
        const std::unique_ptr<Quest> offered = newQuest(c.offered, c.nPrimary, c.nSecondary);
        EXPECT_EQ(game->isDuplicateQuestPresent(offered.get()), c.duplicate);
        // The existing quest goes before the next row starts; otherwise it would still be compared
        // with later offers and could make them duplicates.
        game->removeQuest(existing->questId);
    }
}

TEST_F(QuestTargetsTest, KillCovenantMemberQuestsDuplicateByTheirTargetCovenant)
{
    Quest* existing = addQuest("QuestMember");
    // These quests have no entities, so the target covenant is written directly into both records.
    // The same offered quest is then asked twice with only this index changed, which shows that
    // the index alone turns the answer.
    existing->secondCovenantIndex = raceA->covenantIndex;
    const std::unique_ptr<Quest> offered = newQuest("QuestMember", nullptr, nullptr);
    offered->secondCovenantIndex = raceB->covenantIndex;
    EXPECT_FALSE(game->isDuplicateQuestPresent(offered.get()));
    offered->secondCovenantIndex = raceA->covenantIndex;
    EXPECT_TRUE(game->isDuplicateQuestPresent(offered.get()));
    EXPECT_FALSE(existing->isDuplicateOf(existing, {})) << "a quest is no duplicate of itself";
}

TEST_F(QuestTargetsTest, TheReturnNpcTypeDecidesWhoTakesTheQuestBack)
{
    Quest* oneShot = addQuest("QuestOneShot", npcs[0]);
    EXPECT_TRUE(oneShot->isQuestTarget(NpcType::OneShot, npcs[0], players[0]));
    EXPECT_FALSE(oneShot->isQuestTarget(NpcType::OneShot, npcs[1], players[0])) << "only its own NPC";

    Quest* apothecary = addQuest("QuestApothecary", npcs[0]);
    // npcs[1] is accepted although the quest was given npcs[0]: for this return type the role that
    // is asked about counts, not the individual. The next check keeps the NPC and changes the role
    // to None, which is refused.
    EXPECT_TRUE(apothecary->isQuestTarget(NpcType::Apothecary, npcs[1], players[0]));
    EXPECT_FALSE(apothecary->isQuestTarget(NpcType::None, npcs[1], players[0]));
    apothecary->isHidden = true;
    EXPECT_FALSE(apothecary->isQuestTarget(NpcType::Apothecary, npcs[1], players[0]));
    // Hidden is taken back before the quest fails, so the last refusal can only come from the
    // failure.
    apothecary->isHidden = false;
    apothecary->fail(false, 0);
    EXPECT_FALSE(apothecary->isQuestTarget(NpcType::Apothecary, npcs[1], players[0]));

    // A completed quest is solved there; an open one is not.
    EXPECT_FALSE(oneShot->isSolveTarget(npcs[0], players[0]));
    // The same NPC and player are asked before and after this call, so completion is the only
    // difference. Another NPC and a null one are still refused afterwards.
    oneShot->complete();
    EXPECT_TRUE(oneShot->isSolveTarget(npcs[0], players[0]));
    EXPECT_FALSE(oneShot->isSolveTarget(npcs[1], players[0]));
    EXPECT_FALSE(oneShot->isSolveTarget(nullptr, players[0]));
}
}
