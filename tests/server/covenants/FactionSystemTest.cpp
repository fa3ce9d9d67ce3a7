// Faction reputations: the factions in the order of first mention, the attitude bands and the
// covenants' precedence, the kill rule, war flags, the NPCs' personal reputations, and the faction
// and NPC reputation blocks of the world save.
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/PlatformSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/covenants/TownReputation.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Raiders name Miners and Folk before their own entries: Raiders 0, Miners 1, Folk 2, Town 3.
// Miners say nothing of their default, which is then the neutral 50.
constexpr const char* FactionText = R"(
FactionSystem { Type Info ChangePerKill -10 MaxHateReputation 20 MaxDislikeReputation 40
                MinLikeReputation 60 MinLoveReputation 80 PlayerFactionName Folk NpcFactionName Town }
Raiders { Type Faction Name "Raiders" CanGoToWar 1 DefaultReputation 30
          ReputationWith Miners ReputationMiners 80 ReputationWith Folk ReputationFolk 10 }
Miners { Type Faction CanGoToWar 1 ReputationWith Raiders ReputationRaiders 40 ReputationWith Nobody }
Folk { Type Faction CanGoToWar 1 DefaultReputation 50 }
Town { Type Faction CanGoToWar 0 DefaultReputation 50 }
)";

// The values must stay in step with FactionText: the first test checks them against
// findFactionIndex, and the others pass them straight in as faction indices. The enum is unscoped
// so that they convert to int32_t without a cast.
enum Index
{
    Raiders = 0,
    Miners = 1,
    Folk = 2,
    Town = 3,
};

// Copies the whole buffer from data(), so two streams can be compared by value with EXPECT_EQ even
// after one of them has been read.
std::vector<uint8_t> factionSystemBytesOf(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

// Runs each test against a private database and a faction system built from it. The destructor
// body puts the old g_database back before the database member is destroyed, so the global doesn't
// point at a dead object while the base fixture is torn down.
class FactionSystemTest : public testing_support::GameFixture
{
protected:
    // The pointer is saved here, after the base fixture is built and before the body replaces it.
    FactionSystemTest() : savedDatabase(g_database)
    {
        PlatformSystem* platform = g_platform;
        // The platform pointer is null only while the text loads, and is back before the faction
        // system is built.
        g_platform = nullptr;
        EXPECT_TRUE(database.loadSubDatabaseText("factions.gdb", FactionText, -1, DatabaseEntryType::None, -1));
        g_platform = platform;
        // This must come before the new FactionSystem: no test makes a separate load call, so the
        // constructor itself takes the factions from g_database.
        g_database = &database;
        delete g_factionSystem;
        g_factionSystem = new FactionSystem();
        factions = g_factionSystem;
        // Personal reputations start from this 50, and multipliers of 1 let a change count in
        // full, which keeps the sums in the tests simple.
        settings.defaultNpcReputation = 50.0f;
        settings.positiveReputationMult = 1.0f;
        settings.negativeReputationMult = 1.0f;
    }
    ~FactionSystemTest() override { g_database = savedDatabase; }

    // Sets the faction index directly on a spawned actor; -1 stands for no faction. x only keeps
    // creatures apart where a test asks for it.
    Actor* creature(int32_t faction, float x = 0.0f)
    {
        auto* made = spawn<Actor>(0, x, 0.0f);
        made->factionIndex = faction;
        return made;
    }

    Database* savedDatabase;
    Database database;
    FactionSystem* factions = nullptr;
};
}

TEST_F(FactionSystemTest, FactionsTakeTheOrderOfFirstMentionAndTheirOpinions)
{
    ASSERT_EQ(factions->getFactionCount(), 4) << "a name that no Faction entry has is skipped";
    EXPECT_EQ(factions->findFactionIndex("Raiders"), Raiders);
    EXPECT_EQ(factions->findFactionIndex("Miners"), Miners);
    EXPECT_EQ(factions->findFactionIndex("Folk"), Folk);
    EXPECT_EQ(factions->findFactionIndex("Town"), Town);
    EXPECT_EQ(factions->findFactionIndex("raiders"), -1) << "keys match exactly";
    EXPECT_EQ(factions->playerFactionIndex, Folk);
    EXPECT_EQ(factions->npcFactionIndex, Town);
    EXPECT_EQ(factions->getFactionName(Raiders), "Raiders");
    // An index past the four factions gives an empty name.
    EXPECT_EQ(factions->getFactionName(7), "");
    // One faction with CanGoToWar 0 is enough to rule the pair out, although Raiders may go to
    // war.
    EXPECT_FALSE(factions->canBothGoToWar(Raiders, Town));
    EXPECT_TRUE(factions->canBothGoToWar(Raiders, Miners));

    struct Case
    {
        int32_t from, to;
        float expected;
        const char* why;
    };
    const Case cases[] = {
        {Raiders, Miners, 80.0f, "its entry"},
        {Raiders, Town, 30.0f, "its default"},
        {Raiders, Raiders, 100.0f, "itself without an entry"},
        {Miners, Town, 50.0f, "no DefaultReputation key: neutral"},
        {Miners, -1, 50.0f, "no faction"},
        {-1, Miners, 50.0f, "no faction"},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(factions->getReputation(c.from, c.to), c.expected) << c.why;
    // Without an entry a faction rates itself 100; this entry replaces that until resetReputations
    // drops it, after which 100 is expected again.
    factions->getFaction(Miners)->setReputation(Miners, 5.0f);
    EXPECT_FLOAT_EQ(factions->getReputation(Miners, Miners), 5.0f) << "an explicit entry for itself counts";

    // A new world forgets what the old one changed and keeps the indices.
    factions->getOrAddFaction("Strangers");
    // The added faction, the war and the entry of 5 are all in place before the reset, so the
    // checks after it show which survive: the index does, the flag and the entry don't.
    factions->declareWar(Raiders, Miners);
    factions->resetReputations();
    EXPECT_FALSE(factions->isAtWar(Raiders, Miners));
    EXPECT_FLOAT_EQ(factions->getReputation(Miners, Miners), 100.0f);
    EXPECT_EQ(factions->findFactionIndex("Strangers"), 4);
}

// Each threshold in FactionText is the first value of the band above it: 40 is no longer below
// MaxDislikeReputation 40, so it is Neutral, while 39.9 is still Dislike. Values outside 0 to 100
// fall into the end bands.
TEST_F(FactionSystemTest, ThresholdsTestedInOrderGiveTheUpperBandAtEquality)
{
    const std::pair<float, int32_t> bands[] = {
        {-5.0f, Attitude::Hate},     {19.9f, Attitude::Hate},    {20.0f, Attitude::Dislike},
        {39.9f, Attitude::Dislike},  {40.0f, Attitude::Neutral}, {59.9f, Attitude::Neutral},
        {60.0f, Attitude::Like},     {79.9f, Attitude::Like},    {80.0f, Attitude::Love},
        {250.0f, Attitude::Love},
    };
    for (const auto& [value, band] : bands)
        EXPECT_EQ(factions->attitudeFor(value), band) << value;
}

TEST_F(FactionSystemTest, AttitudesOfCreaturesPlayersAndCovenants)
{
    Actor* raider = creature(Raiders);
    Actor* miner = creature(Miners);
    Actor* townsman = creature(Town);
    Actor* loner = creature(-1);
    auto* player = spawn<Player>(0, 5.0f, 0.0f);

    EXPECT_EQ(factions->getAttitude(raider, miner), Attitude::Love);
    EXPECT_EQ(factions->getAttitude(miner, raider), Attitude::Neutral) << "40: the upper band";
    // The player takes playerFactionIndex, which is Folk; Raiders rate Folk at 10, below the hate
    // limit of 20.
    EXPECT_EQ(factions->getAttitude(raider, player), Attitude::Hate) << "a player counts as Folk";
    EXPECT_EQ(factions->getAttitude(raider, loner), Attitude::Neutral);
    EXPECT_EQ(factions->getAttitude(loner, raider), Attitude::Neutral);
    EXPECT_EQ(factions->getAttitude(raider, nullptr), Attitude::Neutral);
    // Marks only the Raiders' side, unlike declareWar, which sets the flag on both. The flag stays
    // set for the rest of the test and decides its last check.
    factions->getFaction(Raiders)->setAtWar(Miners);
    EXPECT_EQ(factions->getAttitude(raider, miner), Attitude::Hate) << "a war outweighs the love";
    EXPECT_EQ(factions->getAttitude(miner, raider), Attitude::Neutral) << "the flag is one-sided";

    // Covenant members: their covenants decide between them; the player and town factions are
    // liked whatever the reputations say.
    auto* first = new ActorCovenant();
    auto* second = new ActorCovenant();
    game->addCovenant(first);
    game->addCovenant(second);
    Actor* member = creature(-1);
    Actor* otherMember = creature(-1);
    Actor* sameSide = creature(-1);
    // Members keep faction -1, so whatever attitude they show below must come from their
    // covenants.
    member->covenantIndex = sameSide->covenantIndex = first->covenantIndex;
    otherMember->covenantIndex = second->covenantIndex;
    first->factionIndex = Raiders;
    // No treaty has been set between the two covenants yet, and that reads as Neutral.
    EXPECT_EQ(factions->getAttitude(member, otherMember), Attitude::Neutral);
    EXPECT_EQ(factions->getAttitude(member, sameSide), Attitude::Love);
    first->setTreaty(second->covenantIndex, CovenantTreaty::Raid);
    EXPECT_EQ(factions->getAttitude(member, otherMember), Attitude::Hate);
    first->setTreaty(second->covenantIndex, CovenantTreaty::War);
    EXPECT_EQ(factions->getAttitude(member, otherMember), Attitude::Hate);
    townsman->factionIndex = Town;
    // A reputation of 0 would be Hate by the bands, so the Like below can only come from the rule
    // for the town faction, not from the value.
    factions->getFaction(Raiders)->setReputation(Town, 0.0f);
    EXPECT_EQ(factions->getAttitude(member, townsman), Attitude::Like) << "whatever Raiders think of Town";
    EXPECT_EQ(factions->getAttitude(raider, townsman), Attitude::Hate) << "without a covenant the faction counts";
    // The member has no faction of its own, so first->factionIndex stands in. Raiders rate Miners
    // at 80, but the war flag set above outweighs that.
    EXPECT_EQ(factions->getAttitude(member, miner), Attitude::Hate) << "the covenant's faction, at war with Miners";
}

TEST_F(FactionSystemTest, AKillTurnsTheVictimsFactionAndItsFriendsAgainstTheKillersFaction)
{
    // Miners (V) lose one to Raiders (K). Folk like Miners at 80 and Raiders at 40: 80 x -10 x
    // 0.01 = -8. Town like both at 80: unchanged. Raiders' own opinion of Miners (80) is below
    // that of themselves (100): unchanged.
    Faction* folk = factions->getFaction(Folk);
    Faction* town = factions->getFaction(Town);
    folk->setReputation(Miners, 80.0f);
    folk->setReputation(Raiders, 40.0f);
    town->setReputation(Miners, 80.0f);
    town->setReputation(Raiders, 80.0f);
    Actor* raider = creature(Raiders);
    Actor* miner = creature(Miners);

    factions->onKill(raider, miner, true);
    EXPECT_FLOAT_EQ(factions->getReputation(Miners, Raiders), 40.0f) << "a flagged kill counts for nothing";
    // Miners have no entry for themselves and so count as 100: 100 x -10 x 0.01 = -10, which takes
    // their 40 toward Raiders to 30. Folk go from 40 to 32.
    factions->onKill(raider, miner, false);
    EXPECT_FLOAT_EQ(factions->getReputation(Miners, Raiders), 30.0f);
    EXPECT_FLOAT_EQ(factions->getReputation(Folk, Raiders), 32.0f);
    // Town rates victim and killer alike, and a faction turns on the killer only if it likes the
    // victim better.
    EXPECT_FLOAT_EQ(factions->getReputation(Town, Raiders), 80.0f);
    EXPECT_FLOAT_EQ(factions->getReputation(Raiders, Raiders), 100.0f);
    for (int i = 0; i < 5; ++i)
        factions->onKill(raider, miner, false);
    // Five more kills at -10 each take 30 to -20; onKill has no floor at 0, unlike
    // changeReputationClamped.
    EXPECT_FLOAT_EQ(factions->getReputation(Miners, Raiders), -20.0f) << "not clamped";

    // Two covenant members change nothing; a member and a monster do, with the covenant's faction.
    auto* covenant = new ActorCovenant();
    game->addCovenant(covenant);
    covenant->factionIndex = Raiders;
    auto* other = new ActorCovenant();
    game->addCovenant(other);
    Actor* member = creature(-1);
    member->covenantIndex = covenant->covenantIndex;
    Actor* victim = creature(-1);
    victim->covenantIndex = other->covenantIndex;
    other->factionIndex = Miners;
    // Both covenants have factions, Raiders and Miners, so the kill would cost another 10 if the
    // factions alone decided.
    factions->onKill(member, victim, false);
    EXPECT_FLOAT_EQ(factions->getReputation(Miners, Raiders), -20.0f);
    // The miner has no covenant, so this kill counts; the killer's faction comes from its
    // covenant, and -20 becomes -30.
    factions->onKill(member, miner, false);
    EXPECT_FLOAT_EQ(factions->getReputation(Miners, Raiders), -30.0f);

    // The Game's kills reach it as a listener.
    ASSERT_NE(g_killListeners, nullptr);
    // The test never registers the faction system itself, so finding it here shows that it joins
    // the listeners when it is built.
    EXPECT_NE(std::find(g_killListeners->begin(), g_killListeners->end(), factions), g_killListeners->end());
}

TEST_F(FactionSystemTest, WarFlagsAndClampedChanges)
{
    // Town has CanGoToWar 0, yet the flags are set: declareWar doesn't ask canBothGoToWar, so a
    // caller that cares must check first.
    factions->declareWar(Raiders, Town);
    EXPECT_TRUE(factions->isAtWar(Raiders, Town));
    EXPECT_TRUE(factions->isAtWar(Town, Raiders));
    EXPECT_FLOAT_EQ(factions->getReputation(Town, Raiders), 50.0f) << "the made entry starts neutral";
    factions->makePeace(Raiders, Town);
    EXPECT_FALSE(factions->isAtWar(Raiders, Town));
    EXPECT_FALSE(factions->isAtWar(Town, Raiders));
    const size_t entries = factions->getFaction(Folk)->reputations.size();
    factions->makePeace(Folk, Town);
    EXPECT_EQ(factions->getFaction(Folk)->reputations.size(), entries) << "peace makes no entry";
    // A partner of -1 is ignored, and asking about it gives false.
    factions->declareWar(Raiders, -1);
    EXPECT_FALSE(factions->isAtWar(Raiders, -1));

    // Miners have no entry for Folk and start from their neutral 50: 50 + 70 = 120 is cut to 100,
    // and then 100 - 130 = -30 is raised to 0.
    factions->changeReputationClamped(Miners, Folk, 70.0f);
    EXPECT_FLOAT_EQ(factions->getReputation(Miners, Folk), 100.0f);
    factions->changeReputationClamped(Miners, Folk, -130.0f);
    EXPECT_FLOAT_EQ(factions->getReputation(Miners, Folk), 0.0f);
}

TEST_F(FactionSystemTest, PersonalReputationsChangeWithinBounds)
{
    Actor* npc = creature(Town);
    Actor* other = creature(Town);
    npc->changeReputationWith(npc, 10.0f);
    npc->changeReputationWith(other, 0.0f);
    EXPECT_TRUE(npc->reputations.empty()) << "itself or nothing makes no record";
    // The first change starts from the default of 50: 130 is cut to 100, and then -50 is raised to
    // 0.
    npc->changeReputationWith(other, 80.0f);
    EXPECT_FLOAT_EQ(npc->getReputationWith(other), 100.0f);
    npc->changeReputationWith(other, -150.0f);
    EXPECT_FLOAT_EQ(npc->getReputationWith(other), 0.0f);
    EXPECT_FLOAT_EQ(npc->getReputationWith(nullptr), 50.0f);
}

TEST_F(FactionSystemTest, TheFactionBlockRoundTripsAndDropsFactionsTheDatabaseLacks)
{
    // Moves the value from the database's 80 to 67.5, so the save holds something a freshly built
    // reader doesn't have.
    factions->getFaction(Raiders)->changeReputation(Miners, -12.5f);
    factions->declareWar(Miners, Folk);
    BitStream first;
    factions->writeSave(first);
    first.rewind();
    FactionSystem reader;
    ASSERT_TRUE(reader.readSave(first));
    BitStream second;
    reader.writeSave(second);
    // Equal bytes show that the reader restored all that writeSave puts out, in the same order.
    EXPECT_EQ(factionSystemBytesOf(first), factionSystemBytesOf(second));
    EXPECT_TRUE(reader.isAtWar(Folk, Miners));

    // A save that names a faction this database lacks: its entries go, the others are applied.
    BitStream foreign;
    // The block is a faction count, then for each faction its name, its entry count and the
    // entries, each a name, a value and a war flag.
    foreign.writeUInt(32, 2);
    foreign.writeString("Ghosts");
    foreign.writeUInt(32, 1);
    foreign.writeString("Raiders");
    foreign.writeFloat(1.0f);
    foreign.writeBool(true);
    foreign.writeString("Town");
    foreign.writeUInt(32, 2);
    // This entry is dropped, but its value and flag must still be read, or the Raiders entry after
    // it would be read from the wrong place.
    foreign.writeString("Ghosts");
    foreign.writeFloat(3.0f);
    foreign.writeBool(false);
    foreign.writeString("Raiders");
    foreign.writeFloat(7.0f);
    foreign.writeBool(false);
    foreign.rewind();
    FactionSystem loaded;
    ASSERT_TRUE(loaded.readSave(foreign));
    EXPECT_EQ(loaded.getFactionCount(), 4);
    EXPECT_FLOAT_EQ(loaded.getReputation(Town, Raiders), 7.0f);
    EXPECT_FLOAT_EQ(loaded.getReputation(Raiders, Miners), 80.0f) << "unmentioned: the database's value";

    // A count the stream cannot hold is refused.
    BitStream lying;
    // The stream ends right after the count, so none of the 100000 factions can follow.
    lying.writeUInt(32, 100000);
    lying.rewind();
    EXPECT_FALSE(loaded.readSave(lying));
}

TEST_F(FactionSystemTest, TheNpcReputationBlockRoundTrips)
{
    Actor* wife = creature(Town);
    Actor* husband = creature(Town, 5.0f);
    Actor* stranger = creature(Town, 9.0f);
    // The marriage gives each of the two a record of the other, so the wife's record of her
    // husband comes first in her list.
    ASSERT_TRUE(marryNpcs(wife, husband, false));
    // Appends a second record at 50 - 20 = 30; the back() calls below rely on it being the last.
    wife->changeReputationWith(stranger, -20.0f);
    wife->reputations.back().extra = 77;
    wife->reputations.back().flag = true;
    wife->reputations.back().status = ReputationRecord::LeftTown;
    // Saved entities: a definition and a model; the load finds them by the numbers saved.
    for (Actor* actor : {wife, husband, stranger})
    {
        actor->setEntry(database.findEntry("Town"));
        actor->modelName = "Models/npc.mdl";
        actor->savedId = actor->entityNumber;
    }
    BitStream first;
    factions->writeNpcReputations(first);
    std::vector<ReputationRecord> written = wife->reputations;
    // With the lists emptied, whatever is found after the load must have come from the stream.
    wife->reputations.clear();
    husband->reputations.clear();
    first.rewind();
    ASSERT_TRUE(factions->readNpcReputations(first));
    ASSERT_EQ(wife->reputations.size(), 2u);
    EXPECT_EQ(wife->reputations[0].entity.get(), husband);
    EXPECT_EQ(wife->reputations[0].relationship, ReputationRecord::Married);
    EXPECT_EQ(wife->reputations[1].entity.get(), stranger);
    EXPECT_FLOAT_EQ(wife->reputations[1].value, 30.0f);
    EXPECT_EQ(wife->reputations[1].extra, 77u);
    EXPECT_TRUE(wife->reputations[1].flag);
    EXPECT_EQ(wife->reputations[1].status, ReputationRecord::LeftTown);
    ASSERT_EQ(husband->reputations.size(), 1u);
    BitStream second;
    factions->writeNpcReputations(second);
    EXPECT_EQ(factionSystemBytesOf(first), factionSystemBytesOf(second));

    // Records of a save id that is no actor are read and dropped; the stream stays in step.
    BitStream orphan;
    // True announces an actor, followed by its save id and record count; the record runs from the
    // float to the first false, and the second false ends the list.
    orphan.writeBool(true);
    orphan.writeInt(32, 3999);
    orphan.writeInt(32, 1);
    orphan.writeFloat(1.0f);
    orphan.writeInt(32, 0);
    orphan.writeInt(32, 0);
    orphan.writeInt(32, -1);
    orphan.writeUInt(32, 0);
    orphan.writeBool(false);
    orphan.writeBool(false);
    // A marker after the block: it reads back as 42 only if the dropped record was consumed to its
    // exact length.
    orphan.writeInt(32, 42);
    orphan.rewind();
    EXPECT_TRUE(factions->readNpcReputations(orphan));
    EXPECT_EQ(orphan.readInt(32), 42);
}
