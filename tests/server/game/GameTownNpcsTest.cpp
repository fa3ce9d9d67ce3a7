// The town's NPC slots: facing, usable slots, filling the town by chance, the monster types a slot
// may take, slots left free by death and removal, townspeople the quests may not take, and the
// Tutor placed for the players.
#include "definitions/MonsterType.h"
#include "server/creatures/Vendor.h"
#include "server/quests/Quest.h"
#include "tests/server/game/TownFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::TownFixture;
namespace TownSlot = testing_support::TownSlot;

class GameTownNpcsTest : public TownFixture
{
};

TEST_F(GameTownNpcsTest, FacingFollowsTheSlotsDirectionOrTheTownCentre)
{
    loadTown();
    rules.npcDirections = {0, 1, 2, 3, 4, 5, 6, 7, 8, -1};
    // Directions go clockwise from north at 90 degrees in steps of 45, kept within -180 to 180:
    // direction 5 is 90 - 225 = -135, and direction 7 is 90 - 315 = -225, which becomes 135.
    // Values outside 0 to 7, here 8 and -1, give 0.
    const float expected[] = {90.0f, 45.0f, 0.0f, -45.0f, -90.0f, -135.0f, 180.0f, 135.0f, 0.0f, 0.0f};
    for (int32_t slot = 0; slot < 10; ++slot)
        EXPECT_EQ(game->getTownNpcFacing(slot, at(0, 1.0f, 1.0f)), expected[slot]) << "direction of slot " << slot;
    // The list has ten entries, so slot 10 is the first without one. It gets 90 and not the 0 of
    // an unknown direction.
    EXPECT_EQ(game->getTownNpcFacing(10, at(0, 1.0f, 1.0f)), 90.0f) << "a slot beyond the list faces north";

    rules.faceTownCenter = true; // the centre stands at (32, 32)
    // The list still gives slot 0 direction 0, which would be 90 every time, so these results show
    // that facing the centre takes precedence. From (16, 32) the centre lies along +x, which is 0;
    // from (32, 48) it lies along -y, which is -90.
    EXPECT_EQ(game->getTownNpcFacing(0, at(0, 16.0f, 32.0f)), 0.0f);
    EXPECT_EQ(game->getTownNpcFacing(0, at(0, 32.0f, 48.0f)), -90.0f);
    EXPECT_EQ(game->getTownNpcFacing(0, at(0, 48.0f, 32.0f)), 180.0f);
    EXPECT_EQ(game->getTownNpcFacing(0, at(0, 32.0f, 16.0f)), 90.0f);
}

TEST_F(GameTownNpcsTest, ASlotNeedsAPlaceAndAHouseWhereItAsksForOne)
{
    loadTown();
    EXPECT_TRUE(game->isSlotUsable(TownSlot::Warmaster));
    EXPECT_TRUE(game->isSlotUsable(TownSlot::Apothecary)) << "its place lies in the house block";
    EXPECT_FALSE(game->isSlotUsable(-1));
    // Both ends are checked, since -1 and Count are the first values outside the valid slots and
    // must be refused without reading the lists.
    EXPECT_FALSE(game->isSlotUsable(TownSlot::Count)) << "beyond the NpcType list";

    // Without houses the Apothecary's slot can't be used, although its position is unchanged. The
    // NPC type is then no longer offered either.
    rules.houseBlocks.clear();
    EXPECT_FALSE(game->isSlotUsable(TownSlot::Apothecary));
    EXPECT_FALSE(game->isNpcTypeOffered(NpcType::Apothecary));
    // A default position has no level, which rules the slot out. The Trader below keeps its level
    // and fails on a negative coordinate alone.
    rules.npcPositions[TownSlot::Steward] = WorldPosition();
    EXPECT_FALSE(game->isSlotUsable(TownSlot::Steward)) << "no level";
    rules.npcPositions[TownSlot::Trader].x = -1.0f;
    EXPECT_FALSE(game->isSlotUsable(TownSlot::Trader));
    EXPECT_TRUE(game->isNpcTypeOffered(NpcType::Warmaster));
}

TEST_F(GameTownNpcsTest, ANewTownIsFilledByChanceButNotWhereAModifierOrAMissingHouseSaysNo)
{
    // Equal limits make the money exact, so the check for 12 below doesn't depend on a draw.
    settings.minMoneyBase = 12.0f;
    settings.maxMoneyBase = 12.0f;
    loadTown();
    rules.houseBlocks.clear();
    // The modifier has to be in the world before the slots are filled, because it is consulted
    // during the filling.
    ASSERT_NE(game->addWorldModifier("ModNoTownsfolk"), nullptr);
    game->populateTownNpcSlots();

    // The Apothecary lacks a house, and the modifier keeps the man and the woman out. The Tutor's
    // slot is not filled here either; placeTutorIfMissing sees to that one.
    for (int32_t slot : {TownSlot::Apothecary, TownSlot::Man, TownSlot::Woman, TownSlot::Tutor})
        EXPECT_EQ(game->getTownNpc(slot), nullptr) << "slot " << slot;
    const Actor* warmaster = game->getTownNpc(TownSlot::Warmaster);
    ASSERT_NE(warmaster, nullptr);
    EXPECT_EQ(warmaster->monsterType, settings.findMonsterType("NpcWarmaster"));
    EXPECT_EQ(warmaster->getNpcType(), NpcType::Warmaster);
    EXPECT_EQ(warmaster->position.x, rules.npcPositions[TownSlot::Warmaster].x) << "an unbuilt map: the slot's place";
    EXPECT_EQ(warmaster->facing, 0.0f);
    EXPECT_EQ(warmaster->getStat(CharacterStat::Money), 12);
    EXPECT_EQ(warmaster->getHealth(), warmaster->getMaxHealth());
    EXPECT_GT(warmaster->getHealth(), 0);
    // The Trader must be created as a Vendor and not as a plain townsperson.
    EXPECT_NE(dynamic_cast<const Vendor*>(game->getTownNpc(TownSlot::Trader)), nullptr);
    // The seven slots before the Tutor, less the Apothecary, the man and the woman.
    EXPECT_EQ(game->countLivingTownNpcs(), 4);

    // A slot the modifier kept empty can still be filled later, raised to the highest player.
    connectPlayer("Ann", 0, 1.0f, 1.0f)->setStat(CharacterStat::Level, 2);
    connectPlayer("Bo", 0, 3.0f, 1.0f)->setStat(CharacterStat::Level, 9);
    // A direct spawn doesn't ask the modifier. With nullptr the game chooses the monster type
    // itself, and the NPC gets level 9, the higher of the two players' levels and not their
    // average.
    Actor* man = game->spawnTownNpc(TownSlot::Man, nullptr);
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(game->getTownNpc(TownSlot::Man), man);
    EXPECT_EQ(game->findSlotOfNpc(man), TownSlot::Man);
    EXPECT_EQ(man->getStat(CharacterStat::Level), 9);
}

// The first level's monsters are level 3 and the world is Normal (0): a type of a higher level, of
// another difficulty or of a higher reputation than any player's stays out; a unique one already
// in the world is not made twice.
TEST_F(GameTownNpcsTest, OnlyTypesTheTownMayHaveNowAreChosen)
{
    loadTown("", "ArchetypeGambler\n{\n\tBase ArchetypeTown\n\tNpcType Gambler\n}\n"
                 "NpcVeteran\n{\n\tBase TownType\n\tArchetype ArchetypeGambler\n\tMinLevel 5\n}\n"
                 "NpcHard\n{\n\tBase TownType\n\tArchetype ArchetypeGambler\n\tDifficultyLevel 1\n}\n"
                 "NpcHero\n{\n\tBase TownType\n\tArchetype ArchetypeGambler\n\tMinReputationLevel 2\n}\n"
                 "ArchetypeHermit\n{\n\tBase ArchetypeTown\n\tNpcType Recruit\n}\n"
                 "NpcHermit\n{\n\tBase TownType\n\tArchetype ArchetypeHermit\n\tRarity Unique\n}\n");
    // With no player connected all three gamblers are barred: the veteran needs level 5 against
    // the town's 3, the other is of difficulty 1 against 0, and the hero needs a reputation level
    // of 2.
    EXPECT_EQ(game->createTownNpc(NpcType::Gambler, TownSlot::Man, nullptr), nullptr);
    Player* player = connectPlayer("Ann", 0, 1.0f, 1.0f);
    // Exactly the level the hero asks for, so the limit includes its own value. The other two stay
    // barred, which leaves the hero as the one possible choice.
    player->setStat(CharacterStat::ReputationLevel, 2);
    const Actor* hero = game->createTownNpc(NpcType::Gambler, TownSlot::Man, nullptr);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->monsterType, settings.findMonsterType("NpcHero"));

    EXPECT_NE(game->createTownNpc(NpcType::Recruit, TownSlot::Man, nullptr), nullptr);
    EXPECT_EQ(game->createTownNpc(NpcType::Recruit, TownSlot::Man, nullptr), nullptr) << "the hermit lives already";
}

TEST_F(GameTownNpcsTest, ADeadOrRemovedNpcFreesItsSlot)
{
    loadTown();
    for (int32_t slot = 0; slot < TownSlot::Tutor; ++slot)
        ASSERT_NE(game->spawnTownNpc(slot, slot == TownSlot::Man ? settings.findMonsterType("NpcTownsman") : nullptr),
                  nullptr)
            << slot;
    EXPECT_EQ(game->countLivingTownNpcs(), 7);
    EXPECT_EQ(game->findFreeTownNpcSlot(NpcType::Warmaster), -1);

    // A dead NPC makes its slot free even before the entity is removed, while deleting the Steward
    // empties the slot itself. Either way the living count drops by one: 7 - 2 = 5.
    game->getTownNpc(TownSlot::Warmaster)->health = 0;
    EXPECT_EQ(game->findFreeTownNpcSlot(NpcType::Warmaster), TownSlot::Warmaster);
    game->deleteEntity(game->getTownNpc(TownSlot::Steward), true);
    EXPECT_EQ(game->getTownNpc(TownSlot::Steward), nullptr);
    EXPECT_EQ(game->findFreeTownNpcSlot(NpcType::Steward), TownSlot::Steward);
    EXPECT_EQ(game->countLivingTownNpcs(), 5);
    game->forgetTownNpc(game->getTownNpc(TownSlot::Trader));
    EXPECT_EQ(game->getTownNpc(TownSlot::Trader), nullptr);

    // The quests see the town through the slots.
    Quest quest;
    std::string name;
    // This quest was never added to the game, yet it reads the same slots the test has just
    // changed.
    quest.getTownNpcName(name, TownSlot::Man);
    EXPECT_EQ(name, "Per");
    EXPECT_EQ(quest.getTownNpcCount(), TownSlot::Count);
    EXPECT_EQ(quest.getTownNpcType(TownSlot::Avatar), NpcType::Avatar);
}

TEST_F(GameTownNpcsTest, AKidnappedOrPetrifiedNpcIsCountedButNeverPicked)
{
    loadTown();
    Actor* man = game->spawnTownNpc(TownSlot::Man, settings.findMonsterType("NpcTownsman"));
    Actor* woman = game->spawnTownNpc(TownSlot::Woman, settings.findMonsterType("NpcTownswoman"));
    ASSERT_TRUE(man && woman);
    // Allocated with new and passed to addQuest; the test never deletes it. It is the quest's type
    // together with its primary entity that makes the man unavailable.
    auto* kidnapping = new Quest();
    kidnapping->questType = QuestType::Kidnapping;
    kidnapping->primaryEntity = man;
    game->addQuest(kidnapping, nullptr);

    // The pick is random, so a single one could miss the man by luck. With two equal candidates,
    // 20 picks in a row would do so about once in a million runs.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(game->pickRandomTownNpcOfType(NpcType::Normal), woman);
    EXPECT_EQ(game->countLivingTownNpcs(), 2);
    EXPECT_FALSE(game->isAvailableTownNpc(man));

    auto* petrify = new Quest();
    petrify->questType = QuestType::Petrify;
    petrify->primaryEntity = woman;
    game->addQuest(petrify, nullptr);
    // With both Normal townspeople held by quests there is no candidate left, and the pick returns
    // null, which callers have to expect.
    EXPECT_EQ(game->pickRandomTownNpcOfType(NpcType::Normal), nullptr);

    man->nameIndex = 3;
    // The man is still held by the kidnapping. The flag decides whether such NPCs may be found:
    // true finds him, false gives null.
    EXPECT_EQ(game->findTownNpcByName(3, true), man);
    EXPECT_EQ(game->findTownNpcByName(3, false), nullptr);
}

TEST_F(GameTownNpcsTest, TheTutorIsPlacedUntilThePlayerEndsTheTutorial)
{
    loadTown();
    Player* player = connectPlayer("Ann", 0, 1.0f, 1.0f);
    game->placeTutorIfMissing();
    const Actor* tutor = game->tutorialGuide.getAs<Actor>();
    ASSERT_NE(tutor, nullptr);
    EXPECT_EQ(game->getTownNpc(TownSlot::Tutor), tutor);
    // Calling it again changes nothing while the guide still exists, so it may be called
    // repeatedly.
    game->placeTutorIfMissing();
    EXPECT_EQ(game->tutorialGuide.get(), tutor) << "one Tutor";

    // Ending the tutorial clears the guide at once. The following call must not bring it back, so
    // a missing guide is not enough by itself: the player's tutorial has to be running too.
    player->skipTutorial(true);
    EXPECT_EQ(game->tutorialGuide.get(), nullptr);
    game->placeTutorIfMissing();
    EXPECT_EQ(game->tutorialGuide.get(), nullptr);
    player->restartTutorial();
    game->placeTutorIfMissing();
    EXPECT_NE(game->tutorialGuide.get(), nullptr) << "the tutorial starts again";
}
}
