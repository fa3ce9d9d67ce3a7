// Town life: what an NPC says (its introduction, a word about a relationship, a chat line), the
// reaction lines events spread over the town and who may say them, rain that gets the town
// talking, a level with a special room that the town talks about, the town's grief at losing one
// of its own, and roommates who marry.
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/PeerText.h"
#include "definitions/NpcChat.h"
#include "server/objects/Weather.h"
#include "tests/server/game/TownFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using testing_support::TownFixture;
using testing_support::TownNpc;
namespace TownSlot = testing_support::TownSlot;

// A sky the test controls: each update may start a front, and the rain is what the test says.
class TestWeather : public Weather
{
public:
    // While startFront is set, every update counts another front change, so the flag has to stay
    // false for a frame in which the sky should not change.
    void update(float) override
    {
        if (startFront)
            ++frontChanges;
    }
    // The position is ignored: the rain is the same everywhere and there is no wind, so the test
    // needn't know which point of the town is sampled.
    void sampleAt(const WorldPosition&, float& intensity, Vector2& wind) const override
    {
        intensity = rain;
        wind = Vector2{};
    }
    bool startFront = false;
    float rain = 0.0f;
};

class GameTownLifeTest : public TownFixture
{
protected:
    // The thresholds leave a neutral band from 30 up to 60, and the default reputation of 40 lies
    // inside it, so NPCs without a record count as neither friends nor enemies. Multipliers of 1
    // leave changes of happiness unscaled.
    GameTownLifeTest()
    {
        settings.positiveHappinessMult = 1.0f;
        settings.negativeHappinessMult = 1.0f;
        settings.minReputationForGoodFriends = 80.0f;
        settings.minReputationForFriends = 60.0f;
        settings.maxReputationForHate = 10.0f;
        settings.maxReputationForDislike = 30.0f;
        settings.defaultNpcReputation = 40.0f;
    }

    // Asks for a chat line with the same dialog type each time. When chat is given, it receives
    // the NpcChat the line was taken from.
    std::string talk(Actor* npc, Player* player, const NpcChat** chat = nullptr)
    {
        std::string line;
        game->buildNpcChatLine(npc, player, true, "Normal", hashNoCase("Normal"), line, chat);
        return line;
    }
};

TEST_F(GameTownLifeTest, AStrangerIntroducesItselfThenChats)
{
    loadTown();
    Player* player = connectPlayer("Ann", 0, 1.0f, 1.0f);
    // The quotation marks make the test fail if the name goes into the line without being escaped.
    player->name = "Ann \"Q\"";
    TownNpc* warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");

    // The parameters between "~<" and ">~" each end in "@@": the player, the NPC and the town. The
    // town's name is itself a key, so it is nested as "$$TownName$$". This first talk also marks
    // the two as chatting, which is why the next one brings no introduction.
    EXPECT_EQ(talk(warmaster, player), "$$IntroWarmaster~<" + escapePeerText("Ann \"Q\"") + "@@Brann@@$$TownName$$@@>~$$");
    EXPECT_TRUE(player->isChattingWith(warmaster));

    // The only chat is "ChatTalk": a draw for the chat, then one of its two lines.
    RandomSystem replay;
    // The state is copied after the introduction and just before the second talk, so the replay
    // draws the same numbers as the game. One more or one fewer draw from stream 0 on either side
    // could pick the other line.
    replay.setState(0, random.getState(0));
    replay.nextFloat(0);
    const char* const lines[] = {"TalkOne", "TalkTwo"};
    const std::string expected = std::string("$$") + lines[replay.randomInt(2, 0)] + "~<" +
                                 escapePeerText("Ann \"Q\"") + "@@Brann@@$$TownName$$@@>~$$";
    const NpcChat* chat = nullptr;
    EXPECT_EQ(talk(warmaster, player, &chat), expected);
    EXPECT_EQ(chat, settings.findNpcChat("ChatTalk"));

    player->setChatNpc(false, warmaster);
    // rfind with position 0 looks at the start of the string alone, so a result of 0 means that
    // the line begins with this key.
    EXPECT_EQ(talk(warmaster, player).rfind("$$IntroWarmaster", 0), 0u) << "introduced again";
}

TEST_F(GameTownLifeTest, ARelationshipIsTalkedAboutByItsBand)
{
    // A chance of 1 makes the word about a relationship certain whenever a band applies, so a
    // plain chat line in a case below means that no band did.
    loadTown("\tRelationshipChatChance 1\n");
    Player* player = connectPlayer("Ann", 0, 1.0f, 1.0f);
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* woman = townNpc(TownSlot::Woman, "NpcTownswoman");
    // Marks the introduction as done; otherwise the first case would get that instead of a
    // relationship line.
    player->setChatNpc(true, man);
    struct Case
    {
        float value;
        int32_t kind;
        const char* key; // none: the NPC chats instead
    };
    // Marriage is looked at before the value, since 50 alone would be neutral. The upper limits
    // include their threshold (80 is a good friend, 60 a friend), while dislike lies below its
    // own: 29 counts and 30 does not.
    const Case cases[] = {{50.0f, ReputationRecord::Married, "NpcRelationshipMarried"},
                          {80.0f, 0, "NpcRelationshipGoodFriends"},
                          {60.0f, 0, "NpcRelationshipFriends"},
                          {9.0f, 0, "NpcRelationshipHate"},
                          {29.0f, 0, "NpcRelationshipDislike"},
                          {30.0f, 0, nullptr},
                          {59.0f, 0, nullptr}};
    for (const Case& c : cases)
    {
        // Clearing the list leaves Mia as the one person Per can talk about; the call with true
        // then makes a fresh record for her.
        man->reputations.clear();
        ReputationRecord* record = man->findReputationRecord(woman, true);
        record->value = c.value;
        record->relationship = c.kind;
        const std::string line = talk(man, player);
        if (c.key)
            EXPECT_EQ(line, std::string("$$") + c.key + "~<Mia@@>~$$") << c.value;
        else
            EXPECT_EQ(line.rfind("$$Talk", 0), 0u) << c.value << ": " << line;
    }
}

// Per and Mia are Normal townsfolk of no covenant; Ann and Bob are players.
TEST_F(GameTownLifeTest, AReactionLineGoesToTheRightNpcAndPlayerLongestFirst)
{
    loadTown();
    Player* ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
    Player* bob = connectPlayer("Bob", 0, 2.0f, 1.0f);
    // The last two arguments narrow who may hear or say a line: nullptr suits any player and -1
    // any covenant. Among the lines allowed, the one with the most time left is taken first.
    game->addNpcReactionLine(NpcType::Normal, "$$Loss~<Per@@>~$$", 10.0f, nullptr, -1);
    game->addNpcReactionLine(NpcType::Normal, "$$Storm$$", 20.0f, nullptr, -1);
    game->addNpcReactionLine(NpcType::Normal, "$$ForBob$$", 25.0f, bob, -1);
    game->addNpcReactionLine(NpcType::Normal, "$$Guild$$", 30.0f, nullptr, 3);
    game->addNpcReactionLine(NpcType::Warmaster, "$$Orders$$", 40.0f, nullptr, -1);

    std::string line;
    // For Per talking to Ann, the longer lines drop out one by one: "Orders" belongs to the
    // Warmaster, "Guild" to covenant 3 and "ForBob" to Bob. That leaves "Storm" with 20 seconds.
    ASSERT_TRUE(game->takeNpcReactionLine(ann, -1, NpcType::Normal, "Per", line));
    EXPECT_EQ(line, "$$Storm$$") << "the line naming Per is never his";
    // Taking a line spends it. "Loss" is still there, but it names Per himself, so he has nothing
    // left to say to Ann.
    EXPECT_FALSE(game->hasNpcReactionLine(ann, -1, NpcType::Normal, "Per"));
    // Mia may say "Loss" as well, but "ForBob" has 25 seconds against its 10 and goes first.
    ASSERT_TRUE(game->takeNpcReactionLine(bob, -1, NpcType::Normal, "Mia", line));
    EXPECT_EQ(line, "$$ForBob$$");
    ASSERT_TRUE(game->takeNpcReactionLine(ann, 3, NpcType::Normal, "Mia", line));
    EXPECT_EQ(line, "$$Guild$$") << "an NPC of the covenant";
    ASSERT_TRUE(game->takeNpcReactionLine(ann, -1, NpcType::Normal, "Mia", line));
    EXPECT_EQ(line, "$$Loss~<Per@@>~$$");
    EXPECT_FALSE(game->hasNpcReactionLine(ann, -1, NpcType::Normal, "Mia"));

    // Time runs out; spent records take the next lines.
    game->updateNpcReactionLines(40.0f);
    EXPECT_FALSE(game->hasNpcReactionLine(ann, -1, NpcType::Warmaster, "Brann"));
    game->addNpcReactionLine(NpcType::Normal, "$$Next$$", 5.0f, nullptr, -1);
    // Still five records after a sixth line was added: spent ones stay in the list, and the new
    // line takes over the first of them.
    EXPECT_EQ(game->getNpcReactionLines().size(), 5u);
    EXPECT_EQ(game->getNpcReactionLines()[0].text, "$$Next$$");
}

TEST_F(GameTownLifeTest, AnEventReachesTheNpcsThatHaveALineOnItsTopic)
{
    loadTown();
    townNpc(TownSlot::Warmaster, "NpcWarmaster");
    townNpc(TownSlot::Man, "NpcTownsman");
    townNpc(TownSlot::Woman, "NpcTownswoman");
    // The NPCs are already in place here, so the missing player is the one reason why no line
    // appears.
    game->queueNpcReactions("rain", makeLocParams("%s", "Nord"), 0, nullptr, nullptr);
    EXPECT_TRUE(game->getNpcReactionLines().empty()) << "no player: nothing";

    Player* ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
    game->queueNpcReactions("Rain", makeLocParams("%s", "Nord"), NpcType::Warmaster, nullptr, nullptr);
    EXPECT_TRUE(game->getNpcReactionLines().empty()) << "the Warmaster has nothing to say about rain";
    game->queueNpcReactions("rain", makeLocParams("%s", "Nord"), 0, nullptr, nullptr);
    // One line per NPC who knows the topic, even though the texts are the same; the Warmaster adds
    // none.
    ASSERT_EQ(game->getNpcReactionLines().size(), 2u) << "the man and the woman";
    for (const NpcReactionLine& line : game->getNpcReactionLines())
    {
        EXPECT_EQ(line.text, "$$RainAgain~<Nord@@>~$$");
        EXPECT_EQ(line.remaining, 30.0f);
        EXPECT_EQ(line.npcType, NpcType::Normal);
        EXPECT_EQ(line.player.get(), ann);
    }
}

TEST_F(GameTownLifeTest, OnlyANewFrontRainingHarderThanATenthOfFiveOnTheTownCentreGetsTheTownTalking)
{
    loadTown();
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    townNpc(TownSlot::Man, "NpcTownsman");
    auto owned = std::make_unique<TestWeather>();
    TestWeather* sky = owned.get();
    // The game owns the sky from here on; the raw pointer sky stays valid for as long as the game
    // keeps this weather.
    game->weather = std::move(owned);

    sky->rain = 0.9f;
    game->updateWeather(1.0f);
    EXPECT_TRUE(game->getNpcReactionLines().empty()) << "no front changed";
    sky->startFront = true;
    // The limit itself is not enough: with a new front, 0.2 brings nothing and 0.21 brings a line.
    // The first call had far more rain, 0.9, but no new front.
    sky->rain = 0.2f;
    game->updateWeather(1.0f);
    EXPECT_TRUE(game->getNpcReactionLines().empty()) << "exactly 0.2 is not rain enough";
    sky->rain = 0.21f;
    game->updateWeather(1.0f);
    ASSERT_EQ(game->getNpcReactionLines().size(), 1u);
    // No "~<...>~" part here, because the weather passes no parameters with the topic, unlike the
    // direct calls in the test above.
    EXPECT_EQ(game->getNpcReactionLines()[0].text, "$$RainAgain$$");
}

// Per is lost. Mia, his wife standing 2 units away, liked him at 70: the family's change, the
// friends' 0.5 x (70 - 50) and the change of those in view (5 units). Brann, far away, holds no
// record (the default 40 is below 50): nothing.
TEST_F(GameTownLifeTest, TheTownGrievesByFamilyFriendshipAndSight)
{
    settings.npcInViewDistance = 5.0f;
    loadTown();
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* woman = townNpc(TownSlot::Woman, "NpcTownswoman");
    TownNpc* warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
    // The record belongs to Mia and is about Per: what counts is how the one left behind felt
    // about the one lost.
    ReputationRecord* love = woman->findReputationRecord(man, true);
    love->relationship = ReputationRecord::Married;
    love->value = 70.0f;
    woman->setStat(CharacterStat::Happiness, 50);
    warmaster->setStat(CharacterStat::Happiness, 50);

    // The friendship factor keeps the sign it is given: +0.5 x 20 adds 10 and cancels the family's
    // -10, so the expected 47 shows the -3 for sight. A factor of -0.5 would have given 27.
    game->applyNpcLossHappiness(man, -10.0f, 0.5f, -3.0f);
    EXPECT_EQ(woman->getStat(CharacterStat::Happiness), 50 - 10 + 10 - 3);
    EXPECT_EQ(warmaster->getStat(CharacterStat::Happiness), 50);
    EXPECT_EQ(man->getStat(CharacterStat::Happiness), 0) << "not the lost one";
}

TEST_F(GameTownLifeTest, NpcsOfOppositeSexSharingABlockMayMarry)
{
    // A chance of 1 and equal limits for the starting value take the luck out of the pairing, so
    // the new couple's reputation is exactly 70.
    settings.roommateSpouseChance = 1.0f;
    settings.reputationStartSpouseMin = 70.0f;
    settings.reputationStartSpouseMax = 70.0f;
    loadTown();
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* woman = townNpc(TownSlot::Woman, "NpcTownswoman");
    TownNpc* warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
    // Makes the pair the same sex for the first call; setting it back below is the one change
    // before the second call, which marries them.
    woman->male = true;
    game->pairRoommates();
    EXPECT_FALSE(man->isMarried()) << "two men";

    woman->male = false;
    game->pairRoommates();
    EXPECT_TRUE(man->isMarried());
    EXPECT_TRUE(woman->isMarried());
    EXPECT_EQ(man->findReputationRecord(woman, false)->value, 70.0f);
    EXPECT_FALSE(warmaster->isMarried());
    // The result is a slot index, not an NPC, and -1 means that no roommate was found.
    EXPECT_EQ(game->findRoommateIndex(man), TownSlot::Woman);
    EXPECT_EQ(game->findRoommateIndex(warmaster), -1) << "the steward's post in his block is no home of his kind";
}

TEST_F(GameTownLifeTest, ALevelWithASpecialRoomGetsTheTownTalking)
{
    // All the chances are 1, so the gossip is certain to answer the topic. The chat belongs to an
    // archetype of its own, which keeps the ordinary townswoman from knowing it.
    loadTown("", "ChatSpecial\n{\n\tType NpcChat\n\tDialogType SpecialLevel\n\tMinLevel 0\n\tMaxLevel 100\n"
                 "\tMinReputationLevel 0\n\tMaxReputationLevel 100\n\tChanceEachChat 1\n\tDynamic 1\n"
                 "\tDynamicChance 1\n\tDynamicTimeLimit 40\n\tChatText \"$$HeardOfIt$$\"\n}\n"
                 "ArchetypeGossip\n{\n\tBase ArchetypeTown\n\tNpcType Normal\n\tNpcChat ChatSpecial\n}\n"
                 "NpcGossip\n{\n\tBase TownType\n\tArchetype ArchetypeGossip\n\tName \"Liv\"\n}\n");
    townNpc(TownSlot::Man, "NpcGossip");
    townNpc(TownSlot::Woman, "NpcTownswoman");
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    rules.levelNames[2] = "Deep Vault";
    // The cell is in level 3, so announcing level 2 must find nothing: the level has to match as
    // well as the block.
    rules.specialRoomCells.insert({3, 15});
    game->announceSpecialLevel(2);
    EXPECT_TRUE(game->getNpcReactionLines().empty()) << "no special room in level 2";

    // Block 15 is the highest index in a 4 x 4 level, so a search that stopped one block early
    // would miss it.
    rules.specialRoomCells.insert({2, 15}); // the last of 4 x 4 blocks
    game->announceSpecialLevel(2);
    ASSERT_EQ(game->getNpcReactionLines().size(), 1u) << "only the NPC with a line on it";
    EXPECT_EQ(game->getNpcReactionLines()[0].text, "$$HeardOfIt~<Deep Vault@@>~$$");
    // The 40 seconds come from the chat's own DynamicTimeLimit.
    EXPECT_EQ(game->getNpcReactionLines()[0].remaining, 40.0f);
}
}
