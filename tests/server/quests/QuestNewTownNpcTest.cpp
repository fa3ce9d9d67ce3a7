// A quest that brings a newcomer to the town (a NewNpc event, a reward of a townsperson, a rescued
// NPC who stays) makes the NPC of a free slot, and the slot then holds it: it is a townsperson
// like any other, and the next newcomer finds the slot taken instead of standing on the same spot.
#include "server/quests/Quest.h"
#include "tests/server/game/TownFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using testing_support::TownFixture;
namespace TownSlot = testing_support::TownSlot;

const char* const newTownNpcEntries = "QuestNewcomer\n{\n\tType Quest\n\tQuestType NewNpc\n}\n"
                                      "QuestTownsmanReward\n{\n\tType Quest\n\tQuestType ScoutLocation\n"
                                      "\tNpcReward Normal\n}\n";

class QuestNewTownNpcTest : public TownFixture
{
protected:
    QuestNewTownNpcTest()
    {
        loadTown("", newTownNpcEntries);
        player = connectPlayer("Ann", 0, 1.0f, 1.0f);
        const char* const types[] = {"NpcWarmaster", "NpcSteward", "NpcApothecary", "NpcTrader",
                                     nullptr,        "NpcTownswoman", "NpcAvatar", "NpcTutor"};
        for (int32_t slot = 0; slot < TownSlot::Count; ++slot)
            if (types[slot])
                townNpc(slot, types[slot]);
    }

    Quest* quest(const char* entryName)
    {
        auto* made = new Quest();
        EXPECT_TRUE(made->initialize(game->clock, 1, 5, entry(entryName), 0)) << entryName;
        game->addQuest(made, nullptr);
        return made;
    }
    // The ordinary townsfolk standing in the world, in a slot or not.
    int32_t countTownsfolk() const
    {
        int32_t count = 0;
        for (int32_t number = 0; number < Game::EntityTableSize; ++number)
            if (const Entity* entity = game->getEntity(number); entity && entity->getNpcType() == NpcType::Normal)
                ++count;
        return count;
    }

    Player* player = nullptr;
};

TEST_F(QuestNewTownNpcTest, TheNewcomerTakesTheFreeSlotAndTheNextFindsNone)
{
    // A rescued NPC of the townsman's kind, as the rescue hands it over.
    auto* rescued = spawn<Actor>(1, 30.0f, 30.0f);
    rescued->monsterType = settings.findMonsterType("NpcTownsman");
    rescued->name = "Rolf";

    struct Case
    {
        const char* name;
        std::function<void()> bring;
    };
    const Case cases[] = {
        {"a NewNpc event", [&] { quest("QuestNewcomer")->generateObjectContent(false, nullptr, nullptr); }},
        {"a townsman as a reward", [&] { quest("QuestTownsmanReward")->giveRewards(player); }},
        {"a rescued NPC who stays", [&] { quest("QuestNewcomer")->addNewTownNpc(rescued); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        town->setTownNpc(TownSlot::Man, nullptr);
        ASSERT_EQ(game->findFreeTownNpcSlot(NpcType::Normal), TownSlot::Man);
        const int32_t before = countTownsfolk();

        c.bring();
        const Actor* newcomer = game->getTownNpc(TownSlot::Man);
        ASSERT_NE(newcomer, nullptr) << "the slot holds the newcomer";
        EXPECT_EQ(newcomer->getNpcType(), NpcType::Normal);
        EXPECT_EQ(countTownsfolk(), before + 1);
        EXPECT_EQ(game->findFreeTownNpcSlot(NpcType::Normal), -1);

        c.bring();
        EXPECT_EQ(game->getTownNpc(TownSlot::Man), newcomer);
        EXPECT_EQ(countTownsfolk(), before + 1) << "no second newcomer on the taken slot";
    }
}
}
