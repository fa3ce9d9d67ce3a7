// A computer covenant's set-up and its world-save block: the level, difficulty modifier and timer
// bounds of a new covenant, its starting relations, a block written, read and written again, the
// older versions' blocks, and blocks whose counts or indices are out of range.
#include "core/BitStream.h"
#include "core/RandomSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Three covenants are registered in a fixed order, so tests can name them by index: korr is 0,
// vash 1 and rival 2. writeOldBlock lays out blocks row by row without the covenant's own writer,
// while roundTrip uses that writer, so readState is tested against both.
class ActorCovenantStateTest : public testing_support::EntityFixture
{
protected:
    ActorCovenantStateTest()
    {
        // Korr carries the values the tests calculate with; Vash has just a type and a name. Two
        // definitions make 0 and 1 the valid definition indices, which the refusal test relies on
        // when it writes 2.
        define("Korr\n{\n\tType Covenant\n\tName Korr\n\tStartingLevelBoost 2\n\tMinDifficultyModifier 0.8\n"
               "\tMaxDifficultyModifier 1.2\n\tTimeBetweenSimilatedBattlesAverage 400\n\tTimePerAdventure 100\n"
               "\tTimeBetweenRandomRelationChanges 200\n\tStartingRelation 40\n\tStartingRelationRange 5\n"
               "\tStartingRelationVash 70\n\tNaturalHateMult 2\n\tMaxNaturalHate 10\n\tEnemyNaturalHateMult 3\n"
               "\tFriendNaturalHateMult 0.5\n}\n"
               "Vash\n{\n\tType Covenant\n\tName Vash\n}\n");
        settings.buildCovenantDefinitionRegistry();
        // The list order decides the indices: opinions[1] is what korr thinks of vash and
        // opinions[2] what it thinks of rival. Another order would break the tests that write
        // these numbers.
        for (ActorCovenant* covenant : {korr, vash, rival})
        {
            game->addCovenant(covenant);
            covenant->setDefinitionByName(covenant == vash ? "Vash" : "Korr");
        }
    }

    // A block of an older save version, as that version wrote it: home (0, 10, 20), level 3
    // where the version keeps it before the lifestone, lifestone 30 of 40, no traits or members,
    // difficulty 1, no covenants, an empty quest and inventory, and lateLevel after the visited
    // zones where the version keeps it there. Faults change one value each.
    struct Block
    {
        int32_t version = ActorCovenant::SaveVersion;
        // Differs from the 3 written before the lifestone, so the level that comes out tells which
        // of the two rows the reader took.
        int32_t lateLevel = 5;
        int32_t traitCount = 0;
        int32_t statCount = CovenantStat::Count;
        int32_t raidTarget = -1;
        int32_t covenantCount = 0;
        int32_t treaty = CovenantTreaty::Peace;
        int32_t definition = 0;
    };
    // The rows carry no tags, so order and width are the whole format, and one row too many or too
    // few shifts what follows. A new row belongs here under its own version check, at the exact
    // place where readState expects it.
    static void writeOldBlock(BitStream& s, const Block& b)
    {
        const int32_t v = b.version;
        s.writeInt(32, 0);
        s.writeFloat(10.0f);
        s.writeFloat(20.0f);
        s.writeBool(false);
        // The name of the covenant that eliminated this one, which the reader turns into
        // destroyedBy.
        if (v >= 141)
            s.writeString("Vash");
        s.writeInt(32, b.definition);
        // Versions 105 to 117 hold the level twice, 3 here and lateLevel further down, and the
        // later row wins: a block of version 117 reads as level 5.
        if (v >= 105)
            s.writeInt(32, 3);
        s.writeInt(32, 30);
        s.writeInt(32, 40);
        s.writeUInt(32, static_cast<uint32_t>(b.traitCount));
        for (int32_t i = 0; i < b.traitCount; ++i)
            s.writeInt(32, 0);
        s.writeInt(32, 0); // members
        for (int32_t i = 0; i < 4; ++i)
            s.writeInt(32, 100 * (i + 1));
        s.writeInt(32, b.statCount);
        // Each stat holds its own index, so a shifted list shows: stats.get(3) has to be 3.
        for (int32_t i = 0; i < b.statCount; ++i)
            s.writeInt(32, i);
        s.writeInt(32, 1);
        s.writeInt(32, 1);
        TimeSpan().write(s);
        TimeSpan().write(s);
        s.writeInt(32, b.raidTarget);
        s.writeInt(32, 1);
        s.writeFloat(1.0f);
        s.writeInt(32, b.covenantCount);
        // The treaty is written in these rows, so a faulty treaty needs a covenantCount of at
        // least 1 to reach the block at all.
        for (int32_t i = 0; i < b.covenantCount; ++i)
        {
            s.writeFloat(60.0f);
            s.writeInt(32, b.treaty);
            TimeSpan().write(s);
            s.writeInt(32, 0);
            TimeSpan().write(s);
            s.writeInt(32, 0);
            s.writeFloat(0.0f);
            s.writeFloat(0.0f);
            s.writeInt(32, 0);
            s.writeUInt(32, 0);
            for (int32_t k = 0; k < 5; ++k)
                s.writeFloat(0.0f);
            s.writeInt(32, 0);
        }
        // The empty quest in that version's rows.
        s.writeInt(32, -1);
        s.writeUInt(32, 0);
        s.writeInt(32, 0);
        s.writeString("");
        TimeSpan().write(s);
        s.writeInt(32, -1);
        s.writeBool(false);
        s.writeInt(32, 0);
        s.writeBool(false);
        if (v >= 127)
            s.writeBool(false);
        for (int32_t slot = 0; slot < (v >= 140 ? 3 : 2); ++slot)
        {
            s.writeUInt(32, 0);
            s.writeBool(false);
        }
        s.writeInt(32, -1);
        s.writeInt(32, -1);
        if (v >= 107)
            s.writeInt(32, -1);
        s.writeBool(false);
        s.writeString("");
        s.writeString("");
        s.writeInt(32, 0);
        if (v >= 111)
        {
            s.writeString("");
            s.writeString("");
            s.writeUInt(32, 0);
            s.writeString("");
        }
        if (v >= 131)
            s.writeBool(false);
        // The inventory: 37 empty groups.
        s.writeInt(32, 37);
        for (int32_t g = 0; g < 37; ++g)
            s.writeInt(32, 0);
        s.writeBoolList({true, false});
        if (v < 118)
            s.writeInt(32, b.lateLevel);
        s.writeFloat(0.5f);   // monster grievance
        s.writeInt(32, -1);   // raid partner
        s.writeFloat(0.0f);
        s.writeFloat(0.0f);
        TimeSpan().write(s);  // alert
        s.writeInt(32, 0);    // explored systems
        s.writeBoolList({});
        s.writeBoolList({});
        s.writeInt(32, 0);    // exploration targets
        for (int32_t i = 0; i < 3; ++i)
            s.writeFloat(50.0f);
        // The first credit is 1, which sets a row that was read apart from the 0 left by versions
        // before 110.
        if (v >= 110)
            for (int32_t i = 0; i < 3; ++i)
                s.writeInt(32, i + 1);
        s.writeInt(32, 1);
        s.writeString("Warp");
        // Each cause holds its own number, so relationCauses[9] is 9 from version 120 on and 0
        // before.
        if (v >= 120)
            for (int32_t i = 0; i < 10; ++i)
                s.writeFloat(static_cast<float>(i));
        if (v >= 124)
        {
            s.writeInt(32, 1);
            s.writeString("Praise");
            s.writeString("a");
            s.writeString("b");
            s.writeFloat(3.0f);
        }
        if (v >= 136)
            s.writeInt(32, -1);
    }

    // Writes the covenant's block, reads it into a fresh covenant of the same index and writes
    // that one's block.
    void roundTrip(const ActorCovenant& source, ActorCovenant& copy, BitStream& first, BitStream& second)
    {
        source.writeState(first);
        // The stream is loaded with the bytes just written to it and then serves as the source for
        // readState. size() counts bytes, as the memcmp in the calling test relies on too.
        first.assignBytes(first.data(), static_cast<size_t>(first.size()));
        copy.covenantIndex = source.covenantIndex;
        // ASSERT_TRUE leaves just this helper, not the calling test. The second stream then stays
        // empty, and the caller's size comparison ends the test.
        ASSERT_TRUE(copy.readState(first, ActorCovenant::SaveVersion));
        copy.writeState(second);
    }

    // These initialisers run before the constructor body, although they stand below it, so the
    // body already has three covenants to register.
    ActorCovenant* korr = new ActorCovenant();
    ActorCovenant* vash = new ActorCovenant();
    ActorCovenant* rival = new ActorCovenant();
};

TEST_F(ActorCovenantStateTest, SetUpGivesLevelDifficultyAndTimerBounds)
{
    // A copy of the generator gives the same draws without using up the real ones. It has to be
    // taken before setUp, and the modifier has to remain setUp's first draw, or the expected
    // values no longer match.
    RandomSystem replay = random;
    const float modifier = 0.8f + replay.nextFloat(0) * (1.2f - 0.8f);
    // A home without a zone: no colony, and the covenant ends eliminated.
    korr->setUp(0, CovenantDifficultyLevel::Average, WorldPosition(), true, false);

    EXPECT_EQ(korr->level, 1 + 2);
    EXPECT_EQ(korr->getDifficultyLevel(), CovenantDifficultyLevel::Average);
    EXPECT_FLOAT_EQ(korr->difficultyModifier, modifier);
    // The average is divided by the modifier and then spread by a tenth. At 0.8, 400 becomes 500
    // with bounds of 450 and 550, so a higher modifier means shorter gaps between battles.
    EXPECT_FLOAT_EQ(korr->battleTimer.minTime, 400.0f / modifier * 0.9f);
    EXPECT_FLOAT_EQ(korr->battleTimer.maxTime, 400.0f / modifier * 1.1f);
    // The adventure time of 100 is spread by a quarter and is not divided by the difficulty
    // modifier.
    EXPECT_FLOAT_EQ(korr->adventureTimer.minTime, 75.0f);
    EXPECT_FLOAT_EQ(korr->adventureTimer.maxTime, 125.0f);
    EXPECT_FLOAT_EQ(korr->thinkTimer.minTime, 180.0f);
    EXPECT_FLOAT_EQ(korr->recountTimer.maxTime, 1.1f);
    // Only bounds: the rules that use the timers start them.
    EXPECT_FALSE(korr->thinkTimer.active);
    EXPECT_TRUE(korr->eliminated);
    EXPECT_EQ(static_cast<int32_t>(korr->members.size()), settings.maxRecruits + 1);
}

TEST_F(ActorCovenantStateTest, StartingRelationsAreDrawnAroundTheBaseWithNaturalHate)
{
    // The draws are replayed in the order initRelationsWithAll makes them: covenant by covenant in
    // index order, first the relation and then the hate. Swapping two draws there changes the
    // values from that point on.
    RandomSystem replay = random;
    // Toward Vash its own key: 70 +- 5, friendly: hate 2 x 10 x 0.5 x a draw. Toward the rival
    // (its own kind, no key) StartingRelation 40 +- 5, hostile: x 3.
    const float towardVash = replay.randomFloatRange(65.0f, 75.0f, 0);
    const float vashHate = 10.0f * replay.nextFloat(0);
    const float towardRival = replay.randomFloatRange(35.0f, 45.0f, 0);
    // 2 x 10 x 3 = 60. MaxNaturalHate is a factor here and not a cap: a draw of 0.5 already gives
    // 30, well above its 10.
    const float rivalHate = 60.0f * replay.nextFloat(0);

    korr->initRelationsWithAll();

    EXPECT_FLOAT_EQ(korr->getRelation(vash->covenantIndex), towardVash);
    EXPECT_FLOAT_EQ(korr->opinions[1].naturalHate, vashHate);
    EXPECT_FLOAT_EQ(korr->getRelation(rival->covenantIndex), towardRival);
    EXPECT_FLOAT_EQ(korr->opinions[2].naturalHate, rivalHate);
    EXPECT_EQ(korr->getTreaty(vash->covenantIndex), CovenantTreaty::Unknown);
    EXPECT_FLOAT_EQ(korr->startingRelationToward(korr->covenantIndex), 100.0f);
}

TEST_F(ActorCovenantStateTest, ABlockWrittenReadAndWrittenAgainIsByteIdentical)
{
    // The fields get values that a fresh covenant would not have, since a field the reader skipped
    // could otherwise still match. A newly saved field needs such a value here too.
    korr->lifestonePosition = WorldPosition{0, 12.0f, 34.0f, true};
    korr->level = 7;
    korr->setLifestoneMaxHealth(40);
    korr->setLifestoneHealth(30);
    korr->difficulty = 2;
    korr->difficultyModifier = 1.1f;
    korr->raidTarget = 2;
    korr->stats.set(CovenantStat::Money, 1234);
    korr->influence.addCapped(InfluenceTally::World, 77, 1000);
    korr->setRelation(1, 63.5f);
    korr->setTreatyAt(1, CovenantTreaty::Peace, TimeSpan(1, 2, 3, 4.5f), true);
    korr->setTradeRouteAt(1, 1, TimeSpan(0, 5, 6, 7.0f));
    TradeOffer offer;
    offer.addItem(TradeOffer::KindMoney, 50, 0);
    offer.addItem(2, 0, 1);
    korr->storePendingOffer(1, offer, 20.0f, nullptr);
    // Makes the offer partly run down: 12.5 left of the 20 it was stored with.
    korr->pendingOffers[1].remaining = 12.5f;
    korr->opinions[1] = CovenantOpinion{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6};
    korr->visitedZones = {true, false, true};
    // The empty list in the middle checks that inner counts are kept, so that the third system's
    // flags do not slide into the second's place.
    korr->exploredSystems = {{true}, {}, {false, true}};
    korr->fullyExploredZones = {false, false, true};
    korr->exploredZones = {true, false, true};
    korr->explorationTargets.push_back(
        std::make_unique<ExplorationTarget>(ExplorationTarget{WorldPosition{1, 2.0f, 3.0f, true}, 4, 0.5f, TimeSpan(0, 1, 2, 3.0f)}));
    korr->freeShipCredits = {1, 2, 3};
    korr->researchedTechs = {"Warp", ""};
    korr->relationCauses[3] = -4.5f;
    korr->recentStatements.push_back(std::make_unique<StatementRecord>(StatementRecord{"Praise", "a", "b", 9.0f}));
    korr->raidPartner = 1;
    korr->monsterGrievance = 2.5f;

    ActorCovenant copy;
    BitStream first;
    BitStream second;
    roundTrip(*korr, copy, first, second);

    // Equal sizes are asserted first, because memcmp reads the first stream's length from both
    // buffers.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), static_cast<size_t>(first.size())));
    // The running offer runs on with the time it had left; the one never made stays stopped.
    EXPECT_TRUE(copy.pendingOffers[1].timerRunning);
    EXPECT_FLOAT_EQ(copy.pendingOffers[1].remaining, 12.5f);
    // The 20 it was stored with is not carried over: the time left becomes the copy's whole
    // duration.
    EXPECT_FLOAT_EQ(copy.pendingOffers[1].lastDuration, 12.5f);
    EXPECT_FALSE(copy.pendingOffers[1].goodsOnly);
    EXPECT_FALSE(copy.pendingOffers[2].timerRunning);
    EXPECT_TRUE(copy.pendingOffers[2].items.empty());
    EXPECT_EQ(copy.getLifestoneHealth(), 30);
    EXPECT_EQ(copy.getLifestoneMaxHealth(), 40);
}

TEST_F(ActorCovenantStateTest, OlderVersionsReadTheirOwnRows)
{
    // The versions sit at the thresholds: 104 just under 105, 117 under 118, 119 under 120, and
    // 124 and 141 right on theirs. Where a version has no such row, the column gives the default
    // that must remain.
    const struct
    {
        int32_t version;
        int32_t level;         // 3 before the lifestone from 105, the late one before 118
        int32_t credits;       // from 110
        float cause;           // cause 9 from 120
        size_t statements;     // from 124
        bool eliminator;       // from 141
    } cases[] = {
        {104, 5, 0, 0.0f, 0, false},
        {117, 5, 1, 0.0f, 0, false},
        {119, 3, 1, 0.0f, 0, false},
        {124, 3, 1, 9.0f, 1, false},
        {141, 3, 1, 9.0f, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        Block block;
        block.version = c.version;
        BitStream stream;
        writeOldBlock(stream, block);
        stream.assignBytes(stream.data(), static_cast<size_t>(stream.size()));
        ActorCovenant copy;
        copy.covenantIndex = 0;
        ASSERT_TRUE(copy.readState(stream, c.version));
        // Without row tags, a reader that skips the last rows of its version could still return
        // true; the bits left over give it away.
        EXPECT_EQ(stream.remainingBits(), 0);
        EXPECT_EQ(copy.level, c.level);
        EXPECT_EQ(copy.freeShipCredits[0], c.credits);
        EXPECT_FLOAT_EQ(copy.relationCauses[9], c.cause);
        EXPECT_EQ(copy.recentStatements.size(), c.statements);
        EXPECT_EQ(copy.destroyedBy != nullptr, c.eliminator);
        EXPECT_EQ(copy.researchedTechs, std::vector<std::string>{"Warp"});
        EXPECT_EQ(copy.stats.get(3), 3);
        EXPECT_EQ(copy.getLifestoneHealth(), 30);
    }
}

TEST_F(ActorCovenantStateTest, ABlockWithACountOrIndexOutOfRangeIsRefused)
{
    // The limits are just exceeded: a covenant index of 32, the treaty's Count itself, a
    // definition 2 where 0 and 1 exist. The writer puts in as many entries as a faulty count
    // claims.
    const struct
    {
        const char* what;
        Block block;
    } cases[] = {
        {"33 covenants", {.covenantCount = 33}},
        {"a trait count beyond the settings' list", {.traitCount = 1}},
        {"15 stats", {.statCount = CovenantStat::Count - 1}},
        {"a raid target of index 32", {.raidTarget = 32}},
        {"a treaty beyond its kinds", {.covenantCount = 1, .treaty = CovenantTreaty::Count}},
        {"a definition beyond the list", {.definition = 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BitStream stream;
        writeOldBlock(stream, c.block);
        stream.assignBytes(stream.data(), static_cast<size_t>(stream.size()));
        ActorCovenant copy;
        EXPECT_FALSE(copy.readState(stream, c.block.version));
        // The refusal must also leave the stream marked as failed, so that code holding the stream
        // can tell, not just the caller that gets the false.
        EXPECT_TRUE(stream.hasFailed());
    }
    // A block cut short anywhere is refused as well.
    BitStream whole;
    writeOldBlock(whole, Block());
    // 3 bytes end inside the first 32-bit number, and size - 4 loses just the tail, so a shortage
    // has to be noticed at the start, in between and in the last rows.
    for (int32_t bytes : {3, 40, 200, whole.size() - 4})
    {
        SCOPED_TRACE(bytes);
        BitStream cut;
        cut.assignBytes(whole.data(), static_cast<size_t>(bytes));
        ActorCovenant copy;
        EXPECT_FALSE(copy.readState(cut, ActorCovenant::SaveVersion));
    }
}
}
