// A new master quest's announcement: whether it goes out (Announce, force, hidden), how it goes
// (centred to everyone, or as news only about known covenants), the covenant appended, the sound,
// and the parameters each quest type gives its text, in number and order.
#include "net/server/ServerClient.h"
#include "server/covenants/ActorCovenant.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace
{
const char* const questAnnouncementEntries =
    "QuestLoud\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tAnnounce 1\n\tAnnounceText AnnLoud\n"
    "\tAnnounceSound Sounds/horn.wav\n}\n"
    "QuestQuiet\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tAnnounceText AnnQuiet\n}\n"
    "QuestSecret\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tAnnounce 1\n\tAnnounceText AnnSecret\n}\n"
    "QuestOpenSecret\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tAnnounce 1\n\tAnnounceEvenWhenHidden 1\n"
    "\tAnnounceText AnnOpenSecret\n}\n"
    "QuestCentre\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tAnnounce 1\n\tCenterAnnouncement 1\n"
    "\tAnnounceText AnnCentre\n}\n"
    "QuestNamed\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tAnnounce 1\n\tAnnounceCovenant 1\n"
    "\tAnnounceText AnnNamed\n}\n";

// The parameters of a token "$$key~<a@@b@@>~$$"; an empty list for a token without a block.
std::vector<std::string> parametersOf(const std::string& token)
{
    std::vector<std::string> values;
    const size_t open = token.find("~<");
    if (open == std::string::npos)
        return values;
    const size_t close = token.find(">~", open);
    std::string block = token.substr(open + 2, close - open - 2);
    for (size_t at = block.find("@@"); at != std::string::npos; at = block.find("@@"))
    {
        values.push_back(block.substr(0, at));
        block.erase(0, at + 2);
    }
    return values;
}

class QuestAnnouncementTest : public QuestFixture
{
protected:
    QuestAnnouncementTest() { setUpGame(questAnnouncementEntries, 1); }

    Quest* makeQuest(const char* entryName, bool hidden = false)
    {
        auto* quest = new Quest();
        EXPECT_TRUE(quest->initialize(game->clock, 1, 5, entry(entryName), 0));
        quest->isHidden = hidden;
        game->addQuest(quest, nullptr);
        return quest;
    }
};

// Announce, force and the hidden rule decide whether a line goes out at all.
TEST_F(QuestAnnouncementTest, OnlyAnnouncedQuestsAreAnnounced)
{
    makeQuest("QuestLoud");
    makeQuest("QuestQuiet");
    makeQuest("QuestSecret", true);
    makeQuest("QuestOpenSecret", true);
    EXPECT_EQ(countLines(players[0], "$$AnnLoud~<"), 1);
    EXPECT_EQ(countLines(players[0], "AnnQuiet"), 0);
    EXPECT_EQ(countLines(players[0], "AnnSecret"), 0);
    EXPECT_EQ(countLines(players[0], "$$AnnOpenSecret~<"), 1);
    const ServerClient* client = server.findClientOfPlayer(players[0]);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(client->soundEvents.size(), 1u) << "the announcement's sound";
    EXPECT_EQ(client->soundEvents[0].name, "Sounds/horn.wav");

    Quest* quiet = makeQuest("QuestQuiet");
    quiet->announceStart(nullptr, true);
    EXPECT_EQ(countLines(players[0], "$$AnnQuiet~<"), 1) << "forced";
}

// A centred announcement reaches a side that never met the quest's covenant; news does not.
TEST_F(QuestAnnouncementTest, ACentredAnnouncementReachesStrangers)
{
    auto* race = new ActorCovenant();
    game->addCovenant(race);
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    npc->covenantIndex = race->covenantIndex;
    for (const char* name : {"QuestLoud", "QuestCentre"})
    {
        auto* quest = new Quest();
        ASSERT_TRUE(quest->initialize(game->clock, 1, 5, entry(name), 0));
        quest->primaryEntity.assign(npc);
        game->addQuest(quest, nullptr);
    }
    EXPECT_EQ(countLines(players[0], "AnnLoud"), 0) << "news of an unknown covenant";
    EXPECT_EQ(countLines(players[0], "msg 2 \"$$AnnCentre~<"), 1);
    const std::vector<std::string> lines = linesOf(players[0]);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(" 7 "), std::string::npos) << lines.back();
}

TEST_F(QuestAnnouncementTest, AnnounceCovenantAppendsTheCovenantsName)
{
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    npc->covenantIndex = own->covenantIndex;
    auto* quest = new Quest();
    ASSERT_TRUE(quest->initialize(game->clock, 1, 5, entry("QuestNamed"), 0));
    quest->primaryEntity.assign(npc);
    game->addQuest(quest, nullptr);
    EXPECT_EQ(countLines(players[0], ">~$$ (" + own->getName() + ")"), 1);
}

// One row per parameter format: the number of values each type's text receives, and the values
// that can be told apart here at their places.
TEST_F(QuestAnnouncementTest, EachTypeGivesItsTextItsParameters)
{
    struct Row
    {
        int32_t questType;
        size_t count;
    };
    const Row rows[] = {
        {QuestType::Boss, 3},           {QuestType::UniqueMonsterSpotted, 4}, {QuestType::IncomingObject, 3},
        {QuestType::Assassin, 3},       {QuestType::MonsterQuestItem, 5},     {QuestType::LevelQuestItem, 4},
        {QuestType::Traps, 2},          {QuestType::Recruit, 3},              {QuestType::KillMonsterGroup, 2},
        {QuestType::RescueNpc, 3},      {QuestType::ClearLevel, 2},           {QuestType::Sabotage, 4},
        {QuestType::Uprising, 4},       {QuestType::Renegade, 5},             {QuestType::RenegadeAttack, 1},
        {QuestType::War, 3},            {QuestType::Escort, 3},               {QuestType::TreasureMap, 2},
        {QuestType::PoisonedSupply, 2}, {QuestType::Illness, 2},              {QuestType::Plague, 3},
        {QuestType::TownAttack, 3},     {QuestType::Thief, 1},                {QuestType::Kidnapping, 3},
        {QuestType::Siege, 1},          {QuestType::Evidence, 1},             {QuestType::MonsterScout, 3},
        {QuestType::MonsterHunter, 4},  {QuestType::WarAgainstBarbarians, 3}, {QuestType::Meeting, 3},
        {QuestType::Trigger, 2},        {QuestType::NeededItem, 3},           {QuestType::Colonize, 3},
        {QuestType::TechnologyKnowledge, 3}, {QuestType::StopWar, 2},         {QuestType::DestroyPlanet, 2},
        {QuestType::GuardPlanet, 2},    {QuestType::AllyCovenant, 1},         {QuestType::ScoutLocation, 2},
        {QuestType::PreventWinType, 0},
    };
    Quest* quest = makeQuest("QuestQuiet");
    for (const Row& row : rows)
    {
        quest->questType = row.questType;
        const std::string token = quest->buildAnnouncement("Ann");
        EXPECT_EQ(parametersOf(token).size(), row.count) << row.questType << " " << token;
    }

    // The Siege names the number of attackers to kill; a Recruit its level in the middle.
    quest->questType = QuestType::Siege;
    quest->requiredCount = 12;
    EXPECT_EQ(quest->buildAnnouncement("AnnSiege"), "$$AnnSiege~<12@@>~$$");
    auto* recruit = spawn<Actor>(1, 20.0f, 20.0f);
    recruit->setStat(CharacterStat::Level, 7);
    quest->primaryEntity.assign(recruit);
    quest->questType = QuestType::Recruit;
    EXPECT_EQ(parametersOf(quest->buildAnnouncement("AnnRecruit")).at(1), "7");
    quest->questType = QuestType::ActivateAllGates;
    EXPECT_EQ(quest->buildAnnouncement("AnnGates"), "$$AnnGates$$");
}
}
