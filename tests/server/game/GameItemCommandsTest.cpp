// The item and character command lines of a client reach the issuing player's operations with
// their arguments read as the handlers read them: plain decimal numbers, entity numbers that name a
// slot, positions with the wrap flag, ignored arguments ignored. Also the end of the tutorial.
#include "tests/server/game/GameFixture.h"

#include "core/StringUtil.h"
#include "definitions/QuestDefinition.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::GameFixture;

// A player that writes down every operation a handler calls, with its arguments.
class RecordingPlayer : public Player
{
public:
    // The override only records the call and leaves the real operation undone, so a test sees the
    // arguments the handler passed and no effect on the items.
    void moveItem(int32_t a, int32_t b, int32_t c, int32_t d) override { note("moveItem", {a, b, c, d}); }
    void sellItem(int32_t a, int32_t b, int32_t c) override { note("sellItem", {a, b, c}); }
    void buyItem(int32_t a, int32_t b, int32_t c) override { note("buyItem", {a, b, c}); }
    void gambleItem(int32_t a, int32_t b, int32_t c) override { note("gambleItem", {a, b, c}); }
    void repairItem(int32_t a, int32_t b) override { note("repairItem", {a, b}); }
    void enhanceItem(int32_t a, int32_t b) override { note("enhanceItem", {a, b}); }
    void splitItem(int32_t a, int32_t b) override { note("splitItem", {a, b}); }
    void orderBomb(int32_t a) override { note("orderBomb", {a}); }
    void hireSpyNegativeRumor(int32_t a, int32_t b) override { note("hireSpyNegativeRumor", {a, b}); }
    void increaseSkill(int32_t a, int32_t b) override { note("increaseSkill", {a, b}); }
    void increaseAttribute(const std::string& name) override { calls.push_back("increaseAttribute " + name); }
    void switchItemSet() override { calls.push_back("switchItemSet"); }
    void identifyAll() override { calls.push_back("identifyAll"); }
    void craft() override { calls.push_back("craft"); }
    // The flag is written as 1 or 0 so that it fits the integer list that note takes.
    void skipTutorial(bool announce) override { note("skipTutorial", {announce ? 1 : 0}); }
    void forceFood(Entity* entity) override { calls.push_back("forceFood " + name(entity)); }
    void forceUseItem(Entity* entity, int32_t group, int32_t slot) override
    {
        calls.push_back(formatString("forceUseItem %s %d %d", name(entity).c_str(), group, slot));
    }
    // %g drops trailing zeros, so 3.5 is recorded as "3.5" and 1 as "1", which the expected
    // strings must match. The wrap flag comes last, as 1 or 0.
    void useSkill(int32_t tree, int32_t skill, Entity* target, const WorldPosition& p) override
    {
        calls.push_back(formatString("useSkill %d %d %s %d %g %g %d", tree, skill, name(target).c_str(), p.zone,
                                     static_cast<double>(p.x), static_cast<double>(p.y), p.wraps ? 1 : 0));
    }
    // The wrap flag is left out of this record and of useItem's; among the recorded positions only
    // useSkill's shows it.
    void throwItem(int32_t group, int32_t item, const WorldPosition& p) override
    {
        calls.push_back(formatString("throwItem %d %d %d %g %g", group, item, p.zone, static_cast<double>(p.x),
                                     static_cast<double>(p.y)));
    }
    bool useItem(int32_t group, int32_t slot, Entity* target, const WorldPosition& p) override
    {
        calls.push_back(formatString("useItem %d %d %s %d %g %g", group, slot, name(target).c_str(), p.zone,
                                     static_cast<double>(p.x), static_cast<double>(p.y)));
        return false;
    }

    std::vector<std::string> calls;

private:
    // Joins the name and the values with single spaces: moveItem with 2, 5, 1, 7 becomes "moveItem
    // 2 5 1 7". Expected strings are compared exactly, so a change of format here breaks the
    // tables below.
    void note(const char* what, std::initializer_list<int32_t> values)
    {
        std::string line = what;
        for (int32_t value : values)
            line += " " + std::to_string(value);
        calls.push_back(line);
    }
    // A null entity becomes "none", which lets a test tell a number that named nobody from one
    // that found its entity, shown as "#" and its number.
    static std::string name(const Entity* entity)
    {
        return entity ? "#" + std::to_string(entity->entityNumber) : std::string("none");
    }
};

class GameItemCommandsTest : public GameFixture
{
protected:
    void SetUp() override
    {
        player = spawn<RecordingPlayer>(0, 10.0f, 10.0f);
        client = new ServerClient();
        client->name = "Ada";
        client->player = player;
        server.addClient(client);
        target = spawn(0, 12.0f, 12.0f);
    }
    // Runs the line as the client's own and gives what the player was asked to do.
    std::vector<std::string> run(const std::string& line, Player* issuer)
    {
        // Cleared first, so the result holds the calls of this line alone and an empty result
        // means that no recorded operation was reached.
        player->calls.clear();
        // The issuer is passed apart from client->player, which stays set; a test can therefore
        // run a line without an issuer while the client still has a player.
        commands.executeFromPeer(line, client, issuer);
        return player->calls;
    }

    RecordingPlayer* player = nullptr;
    ServerClient* client = nullptr;
    Entity* target = nullptr;
};

TEST_F(GameItemCommandsTest, EachLineReachesItsOperationWithTheArgumentsItUses)
{
    // Built from the spawned entity's real number, so the table does not depend on which slot the
    // target got.
    const std::string t = "#" + std::to_string(target->entityNumber);
    struct Case
    {
        std::string line;
        // The whole list is compared, so a second, unexpected call fails the case as surely as a
        // missing one.
        std::vector<std::string> calls;
    };
    // Some arguments are read past: sellItem drops its third, while buyItem, gambleItem, OrderBomb
    // and HireSpyNegativeRumor drop their first. Text without digits reads as 0 and "12x" as 12.
    // Numbers that name no entity here (-1, 3999, 4000, 65537) do not stop the command; the
    // operation is still called, with a null entity.
    const Case cases[] = {
        {"moveItem 2 5 1 7", {"moveItem 2 5 1 7"}},
        {"sellItem 1 3 7 2", {"sellItem 1 3 2"}},
        {"buyItem 99 3 1 0", {"buyItem 3 1 0"}},
        {"gambleItem 4 6 2 1", {"gambleItem 6 2 1"}},
        {"repairItem 1 abc", {"repairItem 1 0"}},
        {"tryToEnhanceItem 2 9", {"enhanceItem 2 9"}},
        {"splitItem -3 12x", {"splitItem -3 12"}},
        {"OrderBomb 5 2", {"orderBomb 2"}},
        {"HireSpyNegativeRumor 9 3 4", {"hireSpyNegativeRumor 3 4"}},
        {"increaseSkill 1 19", {"increaseSkill 1 19"}},
        {"IncAtrb Strength", {"increaseAttribute Strength"}},
        {"switchItemSet", {"switchItemSet"}},
        {"IdentifyAll", {"identifyAll"}},
        {"craft", {"craft"}},
        {"SkipTutorial", {"skipTutorial 1"}},
        {"useSkill 1 4 " + std::to_string(target->entityNumber) + " 2 3.5 -1.25", {"useSkill 1 4 " + t + " 2 3.5 -1.25 1"}},
        {"useSkill 1 4 4000 0 1 1", {"useSkill 1 4 none 0 1 1 1"}},
        {"useSkill 1 4 -1 0 1 1", {"useSkill 1 4 none 0 1 1 1"}},
        {"useSkill 1 4 3999 0 1 1", {"useSkill 1 4 none 0 1 1 1"}},
        {"useItem 3 1 " + std::to_string(target->entityNumber) + " 0 4.5 6", {"useItem 3 1 " + t + " 0 4.5 6"}},
        {"forceUse 65537 2 3", {"forceUseItem none 2 3"}},
        {"forceFood " + std::to_string(target->entityNumber), {"forceFood " + t}},
        {"ThrowObject 2 1 0 10.75 3.5", {"throwItem 2 1 0 10.75 3.5"}},
        // A place in the world is made of finite numbers only.
        {"ThrowObject 2 1 0 nan -inf", {"throwItem 2 1 0 0 0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.line, player), c.calls) << c.line;
}

TEST_F(GameItemCommandsTest, WithoutAPlayerNothingHappens)
{
    // The stance is a plain field and leaves no entry in calls, so it starts at 1 and is checked
    // separately: had "petStance 2" been applied, it would show.
    player->petStance = 1;
    EXPECT_TRUE(run("moveItem 1 2 3 4", nullptr).empty());
    EXPECT_TRUE(run("petStance 2", nullptr).empty());
    EXPECT_EQ(player->petStance, 1);
}

TEST_F(GameItemCommandsTest, APetStanceOutsideZeroToTwoIsIgnored)
{
    struct Case
    {
        const char* line;
        int32_t stance;
    };
    // The order matters, because each case starts from the stance the one before left: 3 and -1
    // are refused and leave the 2 set first.
    const Case cases[] = {{"petStance 2", 2}, {"petStance 3", 2}, {"petStance -1", 2}, {"petStance 0", 0},
                          {"petStance x", 0}, {"petStance 1", 1}};
    for (const Case& c : cases)
    {
        run(c.line, player);
        EXPECT_EQ(player->petStance, c.stance) << c.line;
    }
}

TEST_F(GameItemCommandsTest, AWarpIsConfirmedWithinHalfAUnitOfItsDestination)
{
    player->warpDestination = at(1, 20.0f, 30.0f);
    struct Case
    {
        const char* line;
        bool confirmed;
    };
    // The limit holds for each axis by itself and includes the half: 20.6 is 0.6 off in x and
    // fails, 20.5 passes. The last case is 0.5 off on both axes, about 0.71 in a straight line,
    // and still confirms.
    const Case cases[] = {{"WarpConfirm 1 20.6 30", false},
                          {"WarpConfirm 1 20 29.4", false},
                          {"WarpConfirm 1 20.5 30", true},
                          {"WarpConfirm 1 19.5 29.5", true}};
    for (const Case& c : cases)
    {
        // Set again for each case, since a confirmed warp clears it and would make the next case
        // look confirmed too.
        player->warpPending = true;
        run(c.line, player);
        EXPECT_EQ(!player->warpPending, c.confirmed) << c.line;
    }
}

// A Game of its own whose quest list the test fills.
class TutorialGame : public Game
{
public:
    std::vector<Quest*>& questList() { return quests; }
};

TEST_F(GameItemCommandsTest, TheTutorialsEndFadesItsGuideAndTakesItsQuestsWhenAsked)
{
    // The quests keep pointers to these definitions, so both are declared before the Game and
    // outlive it.
    QuestDefinition tutorQuest;
    tutorQuest.returnNpcType = NpcType::Tutor;
    QuestDefinition otherQuest;
    otherQuest.returnNpcType = NpcType::Normal;
    TutorialGame tutorial;
    for (const QuestDefinition* definition : {&tutorQuest, &otherQuest})
    {
        auto* quest = new Quest();
        quest->definition = definition;
        tutorial.questList().push_back(quest);
    }
    Entity* guide = spawn(0, 14.0f, 14.0f);
    tutorial.tutorialGuide = guide;

    // The first call clears the guide, so the second also shows that ending the tutorial works
    // with no guide left.
    tutorial.endTutorial(false);
    EXPECT_TRUE(guide->isBeingRemoved()) << "the guide fades out";
    EXPECT_EQ(tutorial.tutorialGuide.get(), nullptr);
    EXPECT_NE(tutorial.questList()[0], nullptr) << "skipping keeps the quests";

    tutorial.endTutorial(true);
    // The quest's slot is set to null and not erased, so the other quest keeps index 1.
    EXPECT_EQ(tutorial.questList()[0], nullptr) << "the Tutor's quest leaves the Game";
    EXPECT_NE(tutorial.questList()[1], nullptr);
}
} // namespace
