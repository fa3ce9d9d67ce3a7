// The quest record: linked copies follow their master, abandoning and skipping, the solved flag,
// the quest's entity list, the items it places when a player reaches its level, its guarded
// block and the related monster types it draws.
#include "definitions/MonsterType.h"
#include "server/covenants/FactionSystem.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace testing_support;

namespace
{
// QuestBit leads on to QuestPlain, and QuestExact carries both kinds of solved flag so that their
// precedence shows. Of the archetypes only the wolf names a follower, which leaves the rat as the
// case without any. The old rat and the rat king share the rat archetype, so only level range and
// rarity set them apart from the ordinary rat.
const char* const questTestEntries = "QuestPlain\n{\n\tType Quest\n\tQuestType ScoutLocation\n}\n"
                            "QuestSworn\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tFailIfDeclined 1\n}\n"
                            "QuestBit\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tQuestSolvedBit 40\n"
                            "\tNextQuest QuestPlain\n}\n"
                            "QuestExact\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tQuestSolvedBitExact 7\n"
                            "\tQuestSolvedBit 40\n}\n"
                            "QuestFind\n{\n\tType Quest\n\tQuestType LevelQuestItem\n\tHasWorldLevel 1\n"
                            "\tSpawnExtrasMinPercent 0.5\n\tSpawnExtrasMaxPercent 0.5\n}\n"
                            "QuestMiner\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tHasWorldLevel 1\n"
                            "\tNpcTypeName \"$$Miner$$\"\n\tNeedRandomNpcGender 1\n}\n"
                            "Relic\n{\n\tType Item\n\tName \"Relic\"\n}\n"
                            "ArchetypeWolf\n{\n\tType MonsterArchetype\n\tFactionName Wolves\n\tInitChance 1\n"
                            "\tSpawnChance 1\n\tFollower ArchetypeCub\n}\n"
                            "ArchetypeCub\n{\n\tType MonsterArchetype\n\tFactionName Cubs\n\tInitChance 1\n"
                            "\tSpawnChance 1\n}\n"
                            "ArchetypeRat\n{\n\tType MonsterArchetype\n\tFactionName Rats\n\tInitChance 1\n"
                            "\tSpawnChance 1\n}\n"
                            "MonsterWolf\n{\n\tType MonsterType\n\tArchetype ArchetypeWolf\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
                            "MonsterCub\n{\n\tType MonsterType\n\tArchetype ArchetypeCub\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
                            "MonsterRat\n{\n\tType MonsterType\n\tArchetype ArchetypeRat\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
                            "MonsterOldRat\n{\n\tType MonsterType\n\tArchetype ArchetypeRat\n\tMinLevel 30\n"
                            "\tMaxLevel 40\n}\n"
                            "MonsterRatKing\n{\n\tType MonsterType\n\tArchetype ArchetypeRat\n\tRarity Unique\n"
                            "\tMinLevel 1\n\tMaxLevel 20\n}\n";

class QuestTest : public QuestFixture
{
protected:
    QuestTest() { setUpGame(questTestEntries, 2); }
};

TEST_F(QuestTest, ACopyFollowsItsMasterForTheParticipants)
{
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    auto* other = spawn<Actor>(1, 30.0f, 20.0f);
    Quest* master = addQuest("QuestPlain", npc, other);
    ASSERT_TRUE(players[0]->giveQuest(master->questId));
    // The slot is held by reference, so later checks see the player's own record and not a
    // snapshot of it.
    Quest& copy = slotOf(players[0], master->questId);
    EXPECT_TRUE(copy.isLinkedCopy);
    // The copy's own reference stays empty. The getters reach the NPC through the master, which is
    // why they have to be used in place of the field.
    EXPECT_FALSE(copy.primaryEntity);
    EXPECT_EQ(copy.getPrimaryEntity(), npc);
    EXPECT_EQ(copy.getSecondaryEntity(), other);

    // A copy of the copy is followed on to the master.
    Quest second;
    // A link needs only this flag and the master's questId. The record belongs to the test and
    // sits in no player's slot, so it can still be questioned after the master has been removed.
    second.isLinkedCopy = true;
    second.questId = master->questId;
    EXPECT_EQ(second.getPrimaryEntity(), npc);

    // The entity goes: the reference is empty; the master goes: the copy finds nobody.
    npc->postEvent(EntityEvent::Delete, 0.0f);
    runSteps(1);
    EXPECT_EQ(copy.getPrimaryEntity(), nullptr);
    game->removeQuest(master->questId);
    EXPECT_EQ(second.getSecondaryEntity(), nullptr);
    // No quest with this number was added, so the lookup of the master itself gives null.
    second.questId = 999;
    EXPECT_EQ(second.getMaster(), nullptr);
}

TEST_F(QuestTest, AbandoningACopyOfAFailIfDeclinedQuestFailsItForEveryone)
{
    Quest* master = addQuest("QuestSworn");
    // The id is copied out because the quest is gone by the end of the test, when reading it
    // through the pointer would touch freed memory.
    const int32_t id = master->questId;
    ASSERT_TRUE(players[0]->giveQuest(id));
    ASSERT_TRUE(players[1]->giveQuest(id));

    slotOf(players[0], id).abandon();
    EXPECT_EQ(players[0]->findQuestSlot(id), -1) << "the slot is empty";
    // Only the pointer is compared here, and a mismatch ends the test before the next line reads
    // through it.
    ASSERT_EQ(game->getQuest(id), master) << "the other player still holds it";
    EXPECT_TRUE(master->failed);
    EXPECT_TRUE(slotOf(players[1], id).failed);

    // The first abandon failed the quest but left it for the second holder. With this one the last
    // slot empties, and the failed master leaves the game's list.
    slotOf(players[1], id).abandon();
    EXPECT_EQ(game->getQuest(id), nullptr) << "held by nobody: deleted";
}

TEST_F(QuestTest, AnOrdinaryAbandonEmptiesOnlyThatSlot)
{
    Quest* master = addQuest("QuestPlain");
    const int32_t id = master->questId;
    ASSERT_TRUE(players[0]->giveQuest(id));
    ASSERT_TRUE(players[1]->giveQuest(id));
    slotOf(players[0], id).abandon();
    EXPECT_EQ(players[0]->findQuestSlot(id), -1);
    EXPECT_GE(players[1]->findQuestSlot(id), 0);
    EXPECT_EQ(game->getQuest(id), master);
    EXPECT_FALSE(master->failed);
    // Now nobody holds the quest, as at the end of the test above. It stays all the same because
    // it has not failed: being unheld is not enough for deletion.
    slotOf(players[1], id).abandon();
    EXPECT_EQ(game->getQuest(id), master) << "an open quest stays in the list";
}

// QuestSolvedBitExact when given, else QuestSolvedBit plus the world's difficulty index.
TEST_F(QuestTest, TheSolvedFlagFollowsTheDifficulty)
{
    // With difficulty 2, QuestBit gives 40 + 2 = 42, and with difficulty 0 it gives 40. QuestExact
    // also names 40, but its exact flag 7 wins and the difficulty is not added. The -1 marks an
    // entry without a flag, which can never count as solved.
    const struct
    {
        const char* entry;
        int32_t difficulty;
        int32_t flag;
    } cases[] = {{"QuestBit", 2, 42}, {"QuestBit", 0, 40}, {"QuestExact", 2, 7}, {"QuestPlain", 2, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        questWorld.difficulty = c.difficulty;
        Quest* quest = addQuest(c.entry);
        // Flags stay on the player from row to row, so every number the table uses is cleared
        // first. Otherwise a flag set by an earlier row could make the unsolved check fail.
        for (int32_t flag : {7, 40, 42})
            players[0]->setFlag(flag, false);
        EXPECT_FALSE(quest->isSolvedByPlayer(players[0]));
        // Without a flag there is nothing to set; the unsolved check above is all that applies to
        // this row.
        if (c.flag < 0)
            continue;
        players[0]->setFlag(c.flag, true);
        EXPECT_TRUE(quest->isSolvedByPlayer(players[0]));
        EXPECT_FALSE(quest->isSolvedByPlayer(nullptr));
    }
}

TEST_F(QuestTest, SkippingNeedsTheSolvedFlagAndStartsTheNextQuest)
{
    // This fixes the flag that skipping asks for: base 40 plus difficulty 2 is 42, the number set
    // further down.
    questWorld.difficulty = 2;
    Quest* quest = addQuest("QuestBit");
    const int32_t id = quest->questId;
    game->skipQuest(id, players[0]);
    EXPECT_EQ(game->getQuest(id), quest) << "not solved before: nothing happens";
    EXPECT_EQ(countLines(players[0], "QuestSkipped"), 0);
    EXPECT_EQ(countQuests("QuestPlain"), 0);

    players[0]->setFlag(42, true);
    game->skipQuest(id, players[0]);
    // The skipped quest is gone and the entry named in its NextQuest has been started once. Only
    // the player who skipped gets the message.
    EXPECT_EQ(countQuests("QuestBit"), 0);
    EXPECT_EQ(countQuests("QuestPlain"), 1);
    EXPECT_EQ(countLines(players[0], "msg 3 \"$$QuestSkipped~<"), 1);
    EXPECT_EQ(countLines(players[1], "QuestSkipped"), 0);
}

TEST_F(QuestTest, TheEntityListReusesFreedPlaces)
{
    Quest* quest = addQuest("QuestPlain");
    Entity* made[4];
    for (Entity*& entity : made)
        entity = spawn<Actor>(1, 20.0f, 20.0f);
    // Three entities take places 0, 1 and 2. The null is ignored and takes no place, or the size
    // checked below would be 4.
    quest->addQuestEntity(made[0]);
    quest->addQuestEntity(made[1]);
    quest->addQuestEntity(made[2]);
    quest->addQuestEntity(nullptr);
    EXPECT_TRUE(quest->removeQuestEntity(made[1]));
    // The place was already emptied, so a second removal finds nothing and reports false.
    EXPECT_FALSE(quest->removeQuestEntity(made[1]));
    quest->addQuestEntity(made[3]);
    // The new entity moves into place 1, freed by made[1], so the list still has 3 places with 3
    // in use. Places 0 and 2 do not shift, and indices handed out earlier stay valid.
    EXPECT_EQ(quest->findQuestEntity(made[3]), 1);
    EXPECT_EQ(quest->questEntityCount, 3);
    EXPECT_EQ(quest->questEntities.size(), 3u);
    EXPECT_EQ(quest->findQuestEntity(nullptr), -1);

    // Removal posts a delete to the live places only and keeps the length.
    made[0]->postEvent(EntityEvent::Delete, 0.0f);
    runSteps(1);
    // The count is kept apart from the list. The recount brings it into line with the entity that
    // was deleted: 3 becomes 2.
    quest->recountQuestEntities();
    EXPECT_EQ(quest->questEntityCount, 2);
    // Numbers are saved in place of pointers, since the actors are about to be deleted and must
    // not be read afterwards. Looking the numbers up then shows that they are gone.
    const int32_t numbers[] = {made[2]->entityNumber, made[3]->entityNumber};
    quest->removeQuestEntities();
    EXPECT_EQ(quest->questEntityCount, 0);
    EXPECT_EQ(quest->questEntities.size(), 3u);
    runSteps(1);
    for (int32_t number : numbers)
        EXPECT_EQ(game->getEntity(number), nullptr);
}

// An adopted monster becomes the quest's: special, no longer stone or hidden; "always" gives it
// the grand death whatever its kind.
TEST_F(QuestTest, AnAdoptedMonsterIsSpecialAndShows)
{
    Quest* quest = addQuest("QuestPlain");
    auto* actor = spawn<Actor>(1, 20.0f, 20.0f);
    // The monster starts as stone and hidden, so the checks below show that adoption clears both
    // states and did not merely find them clear.
    actor->petrified = true;
    actor->sleepAllowed = true;
    actor->flags |= static_cast<uint32_t>(EntityFlags::Hidden);
    quest->adoptQuestEntity(actor);
    EXPECT_EQ(quest->findQuestEntity(actor), 0);
    EXPECT_TRUE(actor->isSpecialMonster());
    EXPECT_FALSE(actor->petrified);
    EXPECT_EQ(actor->flags & static_cast<uint32_t>(EntityFlags::Hidden), 0u);
    // Adoption alone does not give this monster the grand death. That makes the later true the
    // work of the second argument passed to prepareQuestMonster.
    EXPECT_FALSE(actor->hasFancyDeath());
    Quest::prepareQuestMonster(actor, true);
    EXPECT_TRUE(actor->hasFancyDeath());
}

// requiredCount 4 with both extras 0.5: ceiling(1.5 x 4) = 6 items, once a player is on the level.
TEST_F(QuestTest, PendingItemsArePlacedWhenAPlayerReachesTheLevel)
{
    Quest* quest = addQuest("QuestFind");
    // The minimum and maximum extra share are equal in the entry, so the number of items is the
    // same on every run and can be compared exactly.
    quest->requiredCount = 4;
    quest->questItem = entry("Relic");
    quest->spawnPending = true;
    ASSERT_EQ(quest->getFirstTargetLevel(), 2);

    game->worldRunning = true;
    // Neither the direct call nor the level event places anything while level 2 is unloaded. The
    // pending flag has to survive such early attempts, or the items would never appear.
    quest->spawnPendingQuestItems();
    Game::onLevelBuilt(2);
    EXPECT_EQ(quest->questEntityCount, 0) << "the level is not loaded";

    questWorld.loaded.insert(2);
    Game::onLevelBuilt(2);
    EXPECT_EQ(quest->questEntityCount, 0) << "no player holds the quest";
    EXPECT_TRUE(quest->spawnPending);

    // Of the conditions, only a holder of the quest was still missing. The same event that did
    // nothing a moment ago now places the items and clears the flag.
    ASSERT_TRUE(players[0]->giveQuest(quest->questId));
    Game::onLevelBuilt(2);
    EXPECT_EQ(quest->questEntityCount, 6);
    EXPECT_FALSE(quest->spawnPending);
    for (const SafePointer& place : quest->questEntities)
    {
        const auto* ground = place.getAs<ItemGround>();
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->position.zone, 2);
        ASSERT_NE(ground->getItem(), nullptr);
        EXPECT_TRUE(quest->isQuestItemFor(ground));
    }
    // With the flag cleared, building the level again adds nothing. Without that a level built
    // twice would hold 12 items.
    Game::onLevelBuilt(2);
    EXPECT_EQ(quest->questEntityCount, 6) << "placed once";

    // An item of the same definition that the quest did not place is not its own.
    auto* stray = new Item();
    stray->setEntry(entry("Relic"));
    ItemGround* strayGround = ItemGround::dropItem(at(2, 40.0f, 40.0f), false, stray, true, false, false);
    ASSERT_NE(strayGround, nullptr);
    EXPECT_FALSE(quest->isQuestItemFor(strayGround));
}

// The guarded block of the first target level is filled once, forced, when the level is loaded
// and no items wait for a player.
TEST_F(QuestTest, TheGuardedBlockIsFilledOnceTheTargetLevelIsLoaded)
{
    Quest* quest = addQuest("QuestFind");
    ASSERT_EQ(quest->getFirstTargetLevel(), 2);
    // The block is filled once beforehand, so the quest's later fill only happens if it is forced.
    // The spawner records each fill, and the test counts those records.
    game->populateBlock(2, 5, true);
    ASSERT_EQ(rulesSpawner.populated.size(), 1u);
    quest->guardSlot = 5;

    game->worldRunning = true;
    Game::onLevelBuilt(2);
    EXPECT_EQ(quest->guardSlot, 5) << "the level is not loaded";
    EXPECT_EQ(rulesSpawner.populated.size(), 1u);

    questWorld.loaded.insert(2);
    // Waiting items hold back the guard even though the level is now loaded. The slot keeps its 5,
    // so the fill is postponed and not lost.
    quest->spawnPending = true;
    Game::onLevelBuilt(2);
    EXPECT_EQ(quest->guardSlot, 5) << "items waiting for a player come first";

    quest->spawnPending = false;
    Game::onLevelBuilt(2);
    // -1 means that no block is left to fill, which is why the last event of this test adds no
    // third record.
    EXPECT_EQ(quest->guardSlot, -1);
    ASSERT_EQ(rulesSpawner.populated.size(), 2u) << "filled although the block was populated";
    // The record reads level 2, block 5, forced.
    EXPECT_EQ(rulesSpawner.populated[1], std::make_tuple(2, 5, true));
    Game::onLevelBuilt(2);
    EXPECT_EQ(rulesSpawner.populated.size(), 2u) << "once";
}

// Wolves' followers are cubs; rats think well of wolves (60), cubs do not (20, under the
// dislike bound 30). The old rat is out of the quest's level and the rat king is unique.
TEST_F(QuestTest, ARelatedMonsterTypeIsAFriendOrAFollowerOfTheQuestLevel)
{
    // The registries are built before the first findMonsterType, and the asserted lookups further
    // down depend on them.
    settings.buildMonsterRegistries();
    FactionSystem factions;
    FactionSystem* previous = g_factionSystem;
    g_factionSystem = &factions;
    factions.maxDislikeReputation = 30.0f;
    // Reputation is stored on the faction that holds the opinion, under the index of the faction
    // it is about. Cubs and rats therefore each get a value for wolves, and the wolves' own view
    // is left unset.
    const int32_t wolves = factions.getOrAddFaction("Wolves")->index;
    factions.getOrAddFaction("Cubs")->setReputation(wolves, 20.0f);
    factions.getOrAddFaction("Rats")->setReputation(wolves, 60.0f);
    const MonsterType* wolf = settings.findMonsterType("MonsterWolf");
    const MonsterType* cub = settings.findMonsterType("MonsterCub");
    const MonsterType* rat = settings.findMonsterType("MonsterRat");
    ASSERT_TRUE(wolf && cub && rat);

    Quest* quest = addQuest("QuestPlain");
    quest->level = 5;
    std::set<const MonsterType*> byFaction, any;
    // The pick is random, so the results of 40 draws are gathered in sets and compared as a whole.
    // A type that should not be drawn shows up as an extra member, and one that should be but
    // never came as a missing one.
    for (int32_t i = 0; i < 40; ++i)
    {
        byFaction.insert(quest->pickRelatedMonsterType(wolf, true, false));
        // With the faction argument false the followers are used. The wolf's archetype names only
        // the cub archetype, and one type fits it, so every draw must give the cub.
        EXPECT_EQ(quest->pickRelatedMonsterType(wolf, false, false), cub);
        any.insert(quest->pickRelatedMonsterType(rat, false, true));
    }
    EXPECT_EQ(byFaction, (std::set<const MonsterType*>{wolf, rat}));
    EXPECT_EQ(any, (std::set<const MonsterType*>{wolf, cub, rat})) << "no followers: any regular type";
    // The rat has no followers, and here the last argument does not allow falling back on any
    // regular type, so the result is null.
    EXPECT_EQ(quest->pickRelatedMonsterType(rat, false, false), nullptr);
    EXPECT_EQ(quest->pickRelatedMonsterType(nullptr, true, false), nullptr);
    // The highest range in the entries ends at 40, so even with the fallback allowed nothing can
    // be picked.
    quest->level = 60;
    EXPECT_EQ(quest->pickRelatedMonsterType(wolf, true, true), nullptr) << "no type reaches level 60";
    g_factionSystem = previous;
}

TEST_F(QuestTest, SmallOperationsOnNamesLevelsAndTargets)
{
    Quest* quest = addQuest("QuestMiner");
    std::string name;
    // The index 1 is the same one passed to npcArchetypeName, which reads the gender stored there.
    // The type comes from the entry's NpcTypeName, with the dollar signs stripped; the Worker
    // argument does not show in the result because the entry names a type.
    quest->nameIsMale[1] = false;
    quest->npcArchetypeName(name, "Worker", 1);
    EXPECT_EQ(name, "ArchetypeNpcMinerFemale");
    quest->nameIsMale[1] = true;
    quest->npcArchetypeName(name, "Worker", 1);
    EXPECT_EQ(name, "ArchetypeNpcMinerMale");

    // MaxSyncTries 0: a level other than the quest's own cannot be reached.
    ASSERT_EQ(quest->getFirstTargetLevel(), 2);
    EXPECT_TRUE(quest->retargetToLevel(2));
    EXPECT_FALSE(quest->retargetToLevel(3));
    EXPECT_FALSE(quest->retargetToLevel(-1));

    // A copy's targets follow the master's only when the lists differ in length.
    Quest copy;
    copy.isLinkedCopy = true;
    // The first two numbers are killed and required. The copy stands at 1 of 2 and the master at 0
    // of 5; with one target each, syncing the targets leaves the copy as it is.
    copy.targets = {{1, 2, nullptr, 0}};
    quest->targets = {{0, 5, nullptr, 0}};
    copy.syncTargetsFrom(*quest);
    EXPECT_EQ(copy.targets[0].killed, 1);
    quest->targets.push_back({3, 4, nullptr, 0});
    // The master now has one target more. The copy gains the missing one, with 3 killed, while its
    // first target keeps its own required 2 and does not take over the master's 5.
    copy.syncTargetsFrom(*quest);
    ASSERT_EQ(copy.targets.size(), 2u);
    EXPECT_EQ(copy.targets[0].required, 2);
    EXPECT_EQ(copy.targets[1].killed, 3);
    // Progress is a separate step that copies the killed numbers even when the lengths agree, so
    // the first target drops from 1 to the master's 0.
    copy.syncProgressFrom(*quest);
    EXPECT_EQ(copy.targets[0].killed, 0);
    EXPECT_FALSE(copy.completed);
}
}
