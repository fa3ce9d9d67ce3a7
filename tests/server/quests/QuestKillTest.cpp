// A death handed to the quests: which role of which type completes, fails or advances a quest,
// with its reason and its announcement; finished quests ignore deaths; the extra giver, the
// monster group counted once per record, the planet that hands its quest on and the town attack
// that nobody on the player side repelled.
#include "definitions/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace
{
class QuestKillPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

const char* const questKillEntries =
    "QuestBoss\n{\n\tType Quest\n\tQuestType Boss\n}\n"
    "QuestSpotted\n{\n\tType Quest\n\tQuestType UniqueMonsterSpotted\n}\n"
    "QuestScout\n{\n\tType Quest\n\tQuestType MonsterScout\n}\n"
    "QuestHunter\n{\n\tType Quest\n\tQuestType MonsterHunter\n\tUniqueChance 0\n}\n"
    "QuestRenegade\n{\n\tType Quest\n\tQuestType Renegade\n}\n"
    "QuestThief\n{\n\tType Quest\n\tQuestType Thief\n}\n"
    "QuestDelivery\n{\n\tType Quest\n\tQuestType Delivery\n}\n"
    "QuestRescue\n{\n\tType Quest\n\tQuestType RescueNpc\n}\n"
    "QuestRescueFor\n{\n\tType Quest\n\tQuestType RescueNpc\n\tThirdPartyQuestGiver 1\n}\n"
    "QuestEscort\n{\n\tType Quest\n\tQuestType Escort\n}\n"
    "QuestPetrify\n{\n\tType Quest\n\tQuestType Petrify\n}\n"
    "QuestWanderer\n{\n\tType Quest\n\tQuestType WanderingVendor\n}\n"
    "QuestGroup\n{\n\tType Quest\n\tQuestType KillMonsterGroup\n}\n"
    "QuestMember\n{\n\tType Quest\n\tQuestType KillCovenantMember\n}\n"
    "QuestTown\n{\n\tType Quest\n\tQuestType TownAttack\n}\n"
    "ArchetypeRat\n{\n\tType MonsterArchetype\n\tFactionName Rats\n\tInitChance 1\n\tSpawnChance 1\n}\n"
    "MonsterRat\n{\n\tType MonsterType\n\tArchetype ArchetypeRat\n\tName \"Rat\"\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterMole\n{\n\tType MonsterType\n\tArchetype ArchetypeRat\n\tName \"Mole\"\n\tMinLevel 1\n\tMaxLevel 20\n}\n";

class QuestKillTest : public QuestFixture
{
protected:
    QuestKillTest()
    {
        setUpGame(questKillEntries, 1);
        settings.buildMonsterRegistries();
    }

    // A master held by the player, so that a failure leaves it listed to be looked at.
    Quest* heldQuest(const char* entryName, Entity* primary, Entity* secondary)
    {
        Quest* quest = addQuest(entryName, primary, secondary);
        EXPECT_TRUE(players[0]->giveQuest(quest->questId));
        return quest;
    }

    Actor* actorOf(const char* typeName, float x)
    {
        auto* actor = spawn<Actor>(1, x, 20.0f);
        actor->monsterType = settings.findMonsterType(typeName);
        return actor;
    }
};

enum class Role
{
    Primary,
    Secondary,
    Stranger,
};

struct KillCase
{
    const char* entry;
    Role victim;
    bool completed;
    bool failed;
    int32_t reason;
    const char* text; // the announcement's start, "" for none
};

// One death per row: the role the victim plays, and what it does to the quest.
TEST_F(QuestKillTest, EachTypeAnswersTheDeathOfItsRoles)
{
    const KillCase cases[] = {
        {"QuestBoss", Role::Secondary, true, false, 0, "$$QuestKilledMonster~<"},
        {"QuestBoss", Role::Primary, false, false, 0, ""},
        {"QuestSpotted", Role::Secondary, true, false, 0, "$$QuestKilledMonster~<"},
        {"QuestScout", Role::Secondary, true, false, 0, "$$QuestKilledMonsterScout~<"},
        {"QuestHunter", Role::Secondary, true, false, 0, "$$QuestKilledMonsterHunter~<"},
        {"QuestRenegade", Role::Secondary, true, false, 0, "$$QuestKilledRenegade~<"},
        {"QuestThief", Role::Primary, true, false, 0, "$$QuestKilledThief$$"},
        {"QuestDelivery", Role::Secondary, false, true, Quest::SecondaryDied, ""},
        {"QuestDelivery", Role::Primary, false, true, Quest::NpcDied, ""},
        {"QuestRescue", Role::Secondary, false, true, Quest::SecondaryDied, "$$QuestKilledRescueNpc~<"},
        {"QuestRescue", Role::Stranger, false, false, 0, ""},
        {"QuestEscort", Role::Primary, false, true, Quest::NpcDied, "$$QuestKilledEscort~<"},
        {"QuestPetrify", Role::Primary, false, true, Quest::NpcDied, "$$QuestKilledPetrify~<"},
        {"QuestWanderer", Role::Primary, false, true, Quest::NpcDied, ""},
        {"QuestWanderer", Role::Secondary, false, false, 0, ""},
    };
    for (const KillCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.entry) + " victim " + std::to_string(static_cast<int>(c.victim)));
        auto* primary = spawn<Actor>(1, 20.0f, 20.0f);
        auto* secondary = spawn<Actor>(1, 30.0f, 20.0f);
        auto* stranger = spawn<Actor>(1, 40.0f, 20.0f);
        Quest* quest = heldQuest(c.entry, primary, secondary);
        const size_t before = linesOf(players[0]).size();
        Entity* victim = c.victim == Role::Primary ? primary : c.victim == Role::Secondary ? secondary : stranger;

        quest->onKill(victim, players[0]);
        EXPECT_EQ(quest->completed, c.completed);
        EXPECT_EQ(quest->failed, c.failed);
        EXPECT_EQ(quest->failReason, c.reason);
        int32_t announced = 0;
        const std::vector<std::string> lines = linesOf(players[0]);
        for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].find("$$QuestKilled") != std::string::npos)
            {
                ++announced;
                if (*c.text)
                {
                    EXPECT_NE(lines[i].find(c.text), std::string::npos) << lines[i];
                }
            }
        EXPECT_EQ(announced, *c.text ? 1 : 0);
        // The slot is emptied for the next row.
        players[0]->questSlots[static_cast<size_t>(players[0]->findQuestSlot(quest->questId))]->clear();
        game->removeQuest(quest->questId);
    }
}

TEST_F(QuestKillTest, AFinishedQuestIgnoresEveryDeath)
{
    auto* boss = actorOf("MonsterRat", 30.0f);
    Quest* done = heldQuest("QuestBoss", nullptr, boss);
    game->completeQuest(done->questId);
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    auto* recipient = spawn<Actor>(1, 25.0f, 20.0f);
    Quest* lost = heldQuest("QuestDelivery", npc, recipient);
    lost->fail(false, 0);
    lost->failReason = Quest::TimeRanOut;
    const size_t before = linesOf(players[0]).size();

    done->onKill(boss, players[0]);
    lost->onKill(recipient, players[0]);
    EXPECT_EQ(linesOf(players[0]).size(), before);
    EXPECT_EQ(lost->failReason, Quest::TimeRanOut);
    EXPECT_EQ(done->secondaryEntity.getAs<Entity>(), boss);
}

// The extra giver's death fails the quest at once but leaves it in the Game's list; a rescue
// says the giver is dead.
TEST_F(QuestKillTest, TheExtraGiversDeathFailsTheQuestButKeepsItListed)
{
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    auto* giver = spawn<Actor>(1, 30.0f, 20.0f);
    Quest* quest = addQuest("QuestRescueFor", nullptr, npc);
    quest->thirdEntity.assign(giver);
    const int32_t id = quest->questId;

    quest->onKill(giver, nullptr);
    ASSERT_EQ(game->getQuest(id), quest);
    EXPECT_TRUE(quest->failed);
    EXPECT_EQ(quest->failReason, Quest::ExtraGiverDied);
    EXPECT_EQ(countLines(players[0], "$$QuestKilledNpc~<"), 1);
}

// Each target record counts once: a second monster of the same kind changes nothing, the last
// record completes the group.
TEST_F(QuestKillTest, AMonsterGroupCountsEachRecordOnce)
{
    Quest* quest = heldQuest("QuestGroup", nullptr, nullptr);
    quest->targets.assign(2, QuestTarget());
    quest->targets[0].monsterType = settings.findMonsterType("MonsterRat");
    quest->targets[1].monsterType = settings.findMonsterType("MonsterMole");
    for (QuestTarget& target : quest->targets)
        target.required = 1;
    const Quest& copy = slotOf(players[0], quest->questId);

    quest->onKill(actorOf("MonsterRat", 20.0f), players[0]);
    EXPECT_EQ(quest->targets[0].killed, 1);
    EXPECT_FALSE(quest->completed);
    quest->onKill(actorOf("MonsterRat", 24.0f), players[0]);
    EXPECT_EQ(quest->targets[0].killed, 1);
    EXPECT_EQ(countLines(players[0], "$$QuestKilledMonster~<"), 1);

    quest->onKill(actorOf("MonsterMole", 28.0f), players[0]);
    EXPECT_TRUE(quest->completed);
    EXPECT_TRUE(copy.completed);
    EXPECT_EQ(countLines(players[0], "$$QuestKilledMonster~<"), 2);
}

// The target planet is destroyed: the quest moves to another planet of the same covenant, and
// fails only when none is left.
TEST_F(QuestKillTest, ACovenantMemberQuestRetargetsToAnotherPlanet)
{
    auto* race = new ActorCovenant();
    game->addCovenant(race);
    auto* home = spawn<QuestKillPlanet>(1, 20.0f, 20.0f);
    auto* target = spawn<QuestKillPlanet>(2, 20.0f, 20.0f);
    target->covenantIndex = race->covenantIndex;
    auto* spare = spawn<QuestKillPlanet>(3, 20.0f, 20.0f);
    spare->covenantIndex = race->covenantIndex;
    Quest* quest = heldQuest("QuestMember", home, target);

    quest->onKill(target, players[0]);
    EXPECT_FALSE(quest->failed);
    EXPECT_EQ(quest->getSecondaryEntity(), spare);

    target->covenantIndex = -1;
    quest->onKill(spare, players[0]);
    EXPECT_TRUE(quest->failed);
    EXPECT_EQ(quest->failReason, Quest::SecondaryDied);
}

// The last attacker falls: repelled by the player side the attack completes with its success
// line; killed only by others it fails and says so, never claiming a success.
TEST_F(QuestKillTest, ATownAttackEndsWithItsLastAttacker)
{
    for (const bool byPlayer : {true, false})
    {
        SCOPED_TRACE(byPlayer ? "by the player" : "by a monster");
        auto* first = spawn<Actor>(1, 20.0f, 20.0f);
        auto* second = spawn<Actor>(1, 24.0f, 20.0f);
        auto* monster = spawn<Actor>(1, 28.0f, 20.0f);
        Quest* quest = heldQuest("QuestTown", nullptr, nullptr);
        quest->addQuestEntity(first);
        quest->addQuestEntity(second);
        const int32_t successes = countLines(players[0], "$$QuestSuccessTownAttack~<");
        const int32_t failures = countLines(players[0], "$$QuestFailureTownAttack~<");

        quest->onKill(first, byPlayer ? static_cast<Entity*>(players[0]) : monster);
        EXPECT_FALSE(quest->completed || quest->failed) << "one attacker is left";
        quest->onKill(second, monster);
        EXPECT_EQ(quest->completed, byPlayer);
        EXPECT_EQ(quest->failed, !byPlayer);
        EXPECT_EQ(countLines(players[0], "$$QuestSuccessTownAttack~<"), successes + (byPlayer ? 1 : 0));
        EXPECT_EQ(countLines(players[0], "$$QuestFailureTownAttack~<"), failures + (byPlayer ? 0 : 1));
    }
}

// The Game hands a death to its quests: the quest about the dead NPC fails through the Game's
// own death path.
TEST_F(QuestKillTest, TheGamesDeathPathReachesTheQuests)
{
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    auto* recipient = spawn<Actor>(1, 25.0f, 20.0f);
    Quest* quest = heldQuest("QuestDelivery", npc, recipient);
    game->onEntityKilled(recipient, nullptr);
    EXPECT_TRUE(quest->failed);
    EXPECT_EQ(quest->failReason, Quest::SecondaryDied);
}
}
