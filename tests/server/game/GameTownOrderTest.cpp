// Town order: fines by the level's average money, a crime with and without a victim, the town's
// vote on an NPC it dislikes with its two endings, the vote queue, and fights that start, are
// watched and end.
#include "model/MoneyText.h"
#include "server/quests/Quest.h"
#include "tests/server/game/TownFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::TownFixture;
using testing_support::TownNpc;
namespace TownSlot = testing_support::TownSlot;

// Wraps a text into the full command line a client gets for it. The tests compare whole lines, so
// a changed number after the text fails them as well as a changed text.
std::string announcement(const std::string& text)
{
    return "msg 3 \"" + text + "\" 1 0 -1 -1";
}

class GameTownOrderTest : public TownFixture
{
protected:
    GameTownOrderTest()
    {
        settings.positiveHappinessMult = 1.0f;
        settings.negativeHappinessMult = 1.0f;
        // The starting opinion behind the sums below: an NPC without a record of somebody counts
        // as holding this 40, so the theft leaves the victim at 40 - 20 - 5 = 15.
        settings.defaultNpcReputation = 40.0f;
        // A level-1 character's average money is (7 + 7) / 2 x 1 = 7.
        settings.minMoneyBase = 7.0f;
        settings.maxMoneyBase = 7.0f;
        // Equal bounds and a chance of 1 keep the average at a whole 7, so a multiplier of 0.5
        // lands on 3.5 and shows which way the rounding goes.
        settings.moneyChance = 1.0f;
    }
};

// The amount is the average money times the multiplier, rounded up: -3.5 takes 3, 3.5 gives 4.
TEST_F(GameTownOrderTest, AFineIsTheLevelsAverageMoneyTimesTheMultiplierRoundedUp)
{
    loadTown();
    Player* ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    man->setStat(CharacterStat::Level, 1);
    struct Case
    {
        float mult;
        int32_t change;
    };
    const Case cases[] = {{-0.5f, -3}, {-1.0f, -7}, {0.5f, 4}, {0.0f, 0}};
    for (const Case& c : cases)
    {
        // The money is set back for each case, otherwise the second one would start from 97
        // instead of 100.
        man->setStat(CharacterStat::Money, 100);
        // takeLines hands over what has gathered since its last call, so this leaves only the
        // fine's own line for the comparison.
        takeLines(ann);
        game->fineCriminal(man, c.mult);
        EXPECT_EQ(man->getStat(CharacterStat::Money), 100 + c.change) << c.mult;
        // The line names the amount taken, so its sign is the opposite of the change: -3 shows as
        // 3, while the gain of 4 goes through the same text as -4. A change of 0 sends no line.
        const std::vector<std::string> expected =
            c.mult == 0.0f ? std::vector<std::string>{}
                           : std::vector<std::string>{announcement("$$CriminalFine~<Per@@" +
                                                                    formatMoney(-c.change, false) + "@@>~$$")};
        EXPECT_EQ(takeLines(ann), expected) << c.mult;
    }
}

// The theft: the thief's happiness -10, the victim's opinion of the thief -20, the town's -5
// (the victim's too), and a fine of half the average money.
TEST_F(GameTownOrderTest, ACrimeCostsTheCriminalHappinessReputationAndMoney)
{
    loadTown();
    settings.banishReputationLevel = 20.0f; // a fall below 20 asks for the town's vote
    Player* ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* woman = townNpc(TownSlot::Woman, "NpcTownswoman");
    TownNpc* warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
    man->setStat(CharacterStat::Level, 1);
    man->setStat(CharacterStat::Happiness, 50);
    man->setStat(CharacterStat::Money, 10);

    game->punishCrime(0, woman, man);
    EXPECT_EQ(man->getStat(CharacterStat::Happiness), 40);
    EXPECT_EQ(woman->getReputationWith(man), 40.0f - 20.0f - 5.0f);
    EXPECT_EQ(warmaster->getReputationWith(man), 35.0f);
    // The thief belongs to the town as well but must not judge himself. The false looks for a
    // record without creating one, so the check does not make what it looks for.
    EXPECT_EQ(man->findReputationRecord(man, false), nullptr);
    EXPECT_EQ(man->getStat(CharacterStat::Money), 7);
    const std::vector<std::string> lines = takeLines(ann);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], announcement("$$CrimeTheft~<Per@@Mia@@>~$$"));
    EXPECT_EQ(game->banishments.size(), 1u) << "the town's opinion changed: the thief waits for a vote";

    // Without a victim only the town's -5 applies, so Mia goes from 15 to 10, and the victim's
    // place in the line stays empty.
    game->punishCrime(0, nullptr, man);
    EXPECT_EQ(woman->getReputationWith(man), 10.0f) << "only the town's change";
    EXPECT_EQ(takeLines(ann).front(), announcement("$$CrimeTheft~<Per@@>~$$"));
    EXPECT_EQ(game->banishments.size(), 1u) << "queued once";

    game->punishCrime(7, woman, man);
    EXPECT_TRUE(takeLines(ann).empty()) << "no such crime";
}

// Per, Mia, Brann, Ilse and Oskar vote (Per too); three hold Per below the level of 30.
TEST_F(GameTownOrderTest, TheTownVotesAnNpcOutByShareOfDislike)
{
    settings.banishReputationLevel = 30.0f;
    settings.banishHappinessChange = -5.0f;
    settings.renegadeHappiness = 10.0f;
    loadTown();
    Player* ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
    // No NPC has been placed yet, so the vote has nobody to take a share of. This must stay ahead
    // of the townNpc calls, which add voters.
    auto* loner = spawn<Actor>(0, 30.0f, 30.0f);
    loner->maxHealth = loner->health = 5;
    game->checkBanishment(loner, true);
    EXPECT_TRUE(takeLines(ann).empty()) << "a vote without voters";

    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    // The true creates the record, and its value is then set by hand: 10, 20 and 29 are below 30.
    // Oskar and Per are given no record and count with the default 40, which makes 3 of 5, or 0.6.
    townNpc(TownSlot::Woman, "NpcTownswoman")->findReputationRecord(man, true)->value = 10.0f;
    townNpc(TownSlot::Warmaster, "NpcWarmaster")->findReputationRecord(man, true)->value = 20.0f;
    townNpc(TownSlot::Steward, "NpcSteward")->findReputationRecord(man, true)->value = 29.0f;
    townNpc(TownSlot::Trader, "NpcTrader");
    man->setStat(CharacterStat::Happiness, 50);

    settings.banishVotePercent = 0.7f;
    // The true holds the vote at once; with false the NPC would only be queued, as in the queue
    // test.
    game->checkBanishment(man, true);
    EXPECT_TRUE(takeLines(ann).empty()) << "3 of 5 is short of 0.7";
    EXPECT_EQ(man->getStat(CharacterStat::Happiness), 50);

    settings.banishVotePercent = 0.5f;
    game->checkBanishment(man, true);
    EXPECT_EQ(takeLines(ann), (std::vector<std::string>{announcement("$$NpcBanished~<Per@@$$TownName$$@@>~$$"),
                                                        announcement("$$NpcLeftTown~<Per@@>~$$")}));
    // 50 - 5 = 45 is still above the renegade level of 10, so he leaves the town instead of
    // turning renegade.
    EXPECT_EQ(man->getStat(CharacterStat::Happiness), 45);
    EXPECT_TRUE(man->isBeingRemoved());
    ASSERT_NE(game->getTownNpc(TownSlot::Woman)->findReputationRecord(man, false), nullptr);
    // Records of someone who left are kept and marked, not deleted, so Mia's can still be found
    // after the vote.
    EXPECT_EQ(game->getTownNpc(TownSlot::Woman)->findReputationRecord(man, false)->status, ReputationRecord::LeftTown);
    EXPECT_EQ(game->getTownNpc(TownSlot::Trader)->findReputationRecord(man, false), nullptr)
        << "who held no record of him gets none";
}

// Per is the only voter here, and his own default opinion of 40 is below the level of 50, so 1 of
// 1 passes the 0.5. The happiness drop comes before the choice of ending: 12 would be above the
// renegade level of 10, but 12 - 5 = 7 is below it, so he gets the renegade quest and is not
// removed.
TEST_F(GameTownOrderTest, AnUnhappyBanishedNpcTurnsRenegadeInstead)
{
    settings.banishReputationLevel = 50.0f;
    settings.banishVotePercent = 0.5f;
    settings.banishHappinessChange = -5.0f;
    settings.renegadeHappiness = 10.0f;
    loadTown();
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    man->setStat(CharacterStat::Happiness, 12);
    game->checkBanishment(man, true);
    EXPECT_EQ(man->getStat(CharacterStat::Happiness), 7);
    EXPECT_FALSE(man->isBeingRemoved());
    ASSERT_NE(game->getQuest(0), nullptr);
    EXPECT_EQ(game->getQuest(0)->getDefinitionEntry()->name(), "QuestRenegade");
}

TEST_F(GameTownOrderTest, AQueuedNpcWaitsOnceAndTheTickHoldsTheVote)
{
    loadTown();
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* woman = townNpc(TownSlot::Woman, "NpcTownswoman");
    game->checkBanishment(man, false);
    game->checkBanishment(man, false);
    woman->health = 0;
    game->checkBanishment(woman, false);
    ASSERT_EQ(game->banishments.size(), 1u) << "once, and never a dead NPC";
    game->update(0.1f);
    EXPECT_TRUE(game->banishments.empty());
}

TEST_F(GameTownOrderTest, FightsStartAreWatchedAndEnd)
{
    settings.fightVictimReputationChange = -10.0f;
    settings.fightOthersReputationChange = -20.0f;
    loadTown();
    Player* ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* woman = townNpc(TownSlot::Woman, "NpcTownswoman");
    TownNpc* warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
    TownNpc* avatar = townNpc(TownSlot::Avatar, "NpcAvatar");
    ann->name = "Ann";

    game->startNpcFight(ann, avatar);
    EXPECT_TRUE(takeLines(ann).empty()) << "the Avatar cannot be hurt";
    EXPECT_TRUE(game->getNpcFighters().empty());

    // startNpcFight takes the attacker first, while onNpcAttacked further down takes the victim
    // first; both announcements name the attacker first.
    game->startNpcFight(ann, man);
    EXPECT_EQ(takeLines(ann), (std::vector<std::string>{announcement("$$FightStarted~<Ann@@Per@@>~$$")}));
    EXPECT_EQ(man->effects, (std::vector<std::string>{"StatusEffectNpcFight"}));
    EXPECT_TRUE(man->hasPlayerOpponent());
    // The fight lasts while he has a player among his opponents; the first update after there is
    // none ends the effect.
    game->updateNpcFights();
    EXPECT_TRUE(man->ended.empty()) << "Ann still fights him";
    man->opponents.clear();
    game->updateNpcFights();
    EXPECT_EQ(man->ended, (std::vector<std::string>{"StatusEffectNpcFight"}));
    // Ending the fight left an empty entry in the list instead of removing it, so code that walks
    // getNpcFighters must expect entries that hold nobody.
    game->addNpcFighter(woman);
    ASSERT_EQ(game->getNpcFighters().size(), 1u) << "the emptied entry is reused";
    EXPECT_EQ(game->getNpcFighters()[0].get(), woman);

    // Per attacks Mia: she holds it against him; Brann, who likes her at 60, a little too.
    warmaster->findReputationRecord(woman, true)->value = 60.0f;
    game->onNpcAttacked(woman, man);
    EXPECT_EQ(woman->getReputationWith(man), 30.0f);
    // Brann's loss grows with how far his opinion of Mia is above 40: 20 x 20 x 0.01 = 4, so his
    // 40 for Per becomes 36.
    EXPECT_EQ(warmaster->getReputationWith(man), 40.0f - 20.0f * (60.0f - 40.0f) * 0.01f);
    EXPECT_EQ(takeLines(ann), (std::vector<std::string>{announcement("$$FightStarted~<Per@@Mia@@>~$$")}));

    game->onFightStopped(man, woman);
    EXPECT_EQ(takeLines(ann), (std::vector<std::string>{announcement("$$FightStopped~<Per@@Mia@@>~$$")}));
    woman->health = 0;
    game->onFightStopped(man, woman);
    EXPECT_TRUE(takeLines(ann).empty()) << "a fight that ended in death";
}
}

// A townsman who turns on a neighbour of his own faction and covenant starts a fight the town
// hears of; her answer starts none, and a neighbour of another faction is only an enemy.
TEST_F(GameTownOrderTest, ATownsmanTurningOnANeighbourStartsAFightOnce)
{
    settings.fightVictimReputationChange = -10.0f;
    settings.fightOthersReputationChange = 0.0f;
    loadTown();
    Player* ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* woman = townNpc(TownSlot::Woman, "NpcTownswoman");
    TownNpc* warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
    // The flag sits on the archetype, which the NPC sees as const, so it is changed through a cast
    // and holds for whatever shares that archetype.
    for (TownNpc* npc : {man, woman, warmaster})
        const_cast<MonsterArchetype*>(npc->archetype)->canBeAttacked = true;
    // Per and Mia share a faction and Brann is put in another. The covenants are left as they
    // were, so the faction alone tells the two cases apart.
    man->factionIndex = woman->factionIndex = 3;
    warmaster->factionIndex = 4;
    takeLines(ann);

    man->addOpponent(woman);
    ASSERT_TRUE(man->isEnemy(woman));
    EXPECT_EQ(takeLines(ann), (std::vector<std::string>{announcement("$$FightStarted~<Per@@Mia@@>~$$")}));
    EXPECT_EQ(woman->getReputationWith(man), 30.0f);

    // Her reply makes him her enemy too but must not count as a new fight: no second line goes
    // out, and her opinion of him stays at 30.
    woman->addOpponent(man);
    ASSERT_TRUE(woman->isEnemy(man));
    EXPECT_TRUE(takeLines(ann).empty()) << "she answers the fight he started";
    EXPECT_EQ(woman->getReputationWith(man), 30.0f);

    man->addOpponent(warmaster);
    ASSERT_TRUE(man->isEnemy(warmaster));
    EXPECT_TRUE(takeLines(ann).empty()) << "not of the town's faction";
}
