// A BlocksGate quest shuts every gate whose way passes its first target level, with its reason;
// other gates, and finished quests, let travellers through with the reason emptied.
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace
{
// Asks a quest directly, in both directions, whether a traveller between levels 2 and 5 may pass,
// and asks again once that quest has failed. The second entry differs only in lacking BlocksGate,
// so it serves as the control.
const char* const questGatesEntries = "QuestBlock\n{\n\tType Quest\n\tQuestType ClearLevel\n\tHasWorldLevel 1\n\tBlocksGate 1\n}\n"
                            "QuestOpen\n{\n\tType Quest\n\tQuestType ClearLevel\n\tHasWorldLevel 1\n}\n";

class QuestGatesTest : public QuestFixture
{
protected:
    QuestGatesTest() { setUpGame(questGatesEntries, 1); }
};

TEST_F(QuestGatesTest, AGateIsBlockedWhenItsWayPassesTheQuestsLevel)
{
    struct Case
    {
        int32_t level;
        bool blocked;
    };
    questWorld.levelCount = 8;
    const WorldPosition from = at(2, 10.0f, 10.0f);
    const WorldPosition to = at(5, 10.0f, 10.0f);
    // Both ends of the way count: 2 and 5 block just as 3 does, while 1 and 6 lie just outside.
    for (const Case c : {Case{3, true}, Case{2, true}, Case{5, true}, Case{6, false}, Case{1, false}})
    {
        // Set before addQuest, because the quest resolves its target level through the world while
        // it is initialized.
        questWorld.targetLevel = c.level;
        Quest* quest = addQuest("QuestBlock");
        ASSERT_EQ(quest->getFirstTargetLevel(), c.level);
        // Starts non-empty, so an open gate has to clear it.
        std::string reason = "old";
        EXPECT_EQ(quest->allowsPassage(from, to, reason), !c.blocked) << c.level;
        EXPECT_EQ(quest->allowsPassage(to, from, reason), !c.blocked) << c.level;
        EXPECT_EQ(reason.empty(), !c.blocked) << c.level;
        if (c.blocked)
        {
            EXPECT_NE(reason.find("GateIsBlocked"), std::string::npos);
        }
        quest->failed = true;
        EXPECT_TRUE(quest->allowsPassage(from, to, reason));
    }
    // Level 3 was blocked in the first case, so only the missing BlocksGate opens the way here.
    questWorld.targetLevel = 3;
    std::string reason;
    EXPECT_TRUE(addQuest("QuestOpen")->allowsPassage(from, to, reason));
}
}
