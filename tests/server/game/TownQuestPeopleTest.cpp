// The people a new game's first quests place beside the town: a passenger waiting to be escorted,
// a castaway, a consignee. The captain talks to them and never fires at them; one the captain
// could attack, standing among the townsmen, would make every townsman's menu answer "Enemies are
// too close." for as long as it waits there. The quest's renegades and smugglers stay its targets.
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Closer than this to the captain, a creature the captain may attack refuses talk.
constexpr float TalkRefusedWithin = 200.0f;

bool isCharge(const Quest& quest)
{
    return quest.questType == QuestType::Escort || quest.questType == QuestType::RescueNpc ||
           quest.questType == QuestType::Delivery;
}

TEST(TownQuestPeopleTest, ThePassengerWaitingInTheTownIsNoTargetOfTheCaptain)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    // This world's first quests include an escort whose passenger waits among the townsmen.
    testing_support::startBundledAdventure(6u);
    Player* captain = testing_support::joinBundledPlayer();
    ASSERT_NE(captain, nullptr);
    for (int frame = 0; frame < 20; ++frame)
        g_game->update(0.5f);

    int charges = 0;
    for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
        if (const Quest* quest = g_game->getQuest(id); quest && isCharge(*quest))
            for (Entity* person : {quest->getPrimaryEntity(), quest->getSecondaryEntity()})
                if (const auto* npc = dynamic_cast<const Actor*>(person); npc && npc->isNpc() && !npc->isPlanet())
                {
                    ++charges;
                    EXPECT_FALSE(captain->canAttack(npc)) << npc->monsterType->getEntry()->name();
                }
    EXPECT_GT(charges, 0) << "no escort, rescue or delivery quest placed its person";

    // The captain at any townsman's post finds no creature it may attack near enough to refuse talk
    // (the system's star, inanimate, does not count).
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
    {
        const Actor* townsman = g_game->getTownNpc(slot);
        if (!townsman || townsman->getHealth() < 1)
            continue;
        for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        {
            const auto* other = dynamic_cast<const Actor*>(g_game->getEntity(number));
            if (!other || other == townsman || other->getHealth() < 1 ||
                (other->archetype && other->archetype->inanimate) || other->position.zone != townsman->position.zone ||
                EntityBase::distanceTo(townsman, other, false) >= TalkRefusedWithin)
                continue;
            EXPECT_FALSE(captain->canAttack(other))
                << other->monsterType->getEntry()->name() << " stands by townsman slot " << slot;
        }
    }
    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// Who the quests' people are, kind by kind: the ones the captain helps are talked to, the ones the
// captain hunts stay attackable.
TEST(TownQuestPeopleTest, OnlyTheQuestPeopleTheCaptainHuntsAreAttackable)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    const std::pair<const char*, bool> kinds[] = {
        {"ArchetypeNpcRescueMale", false},   {"ArchetypeNpcRescueFemale", false},
        {"ArchetypeNpcEscortMale", false},   {"ArchetypeNpcEscortFemale", false},
        {"ArchetypeNpcDeliveryMale", false}, {"ArchetypeNpcDeliveryFemale", false},
        {"ArchetypeNpcRenegadeMale", true},  {"ArchetypeNpcThief", true},
    };
    for (const auto& [name, hunted] : kinds)
    {
        const MonsterArchetype* archetype = g_gameSettings->findMonsterArchetype(name);
        ASSERT_NE(archetype, nullptr) << name;
        EXPECT_TRUE(archetype->npc) << name;
        EXPECT_EQ(archetype->canBeAttacked && archetype->canPlayerAttack, hunted) << name;
    }
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
}
