// A player's character block of the Connect upload: the checks that refuse an upload, a new
// character's choices, lives, skill points and starting equipment, and a returning character's
// state.
#include "core/Log.h"
#include "model/KnownGateTable.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/player/ConnectUploadWriter.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

using namespace player_testing;
using connect_testing::CharacterUpload;
using connect_testing::writeCharacterBlock;

namespace
{
// ClassArcher and ClassBare are two ends of the starting equipment: one names a bag, items, a
// weapon and two weapon kinds it may use, the other nothing but money. NoSuchItem has no entry
// here on purpose, so that the list of starting items meets a name the database cannot resolve.
const char* const startingDefinitions = R"(
ClassArcher
{
	Type			Class
	Name			"$$ClassArcher$$"
	StartingMoney		50
	StartingItem		BagSmall
	StartingItem		HealthBoost
	StartingItem		SwordCheap
	StartingItem		NoSuchItem
	StartingWeapon		1
	AutoStartItem		ShieldPlain
	ItemRequirement		WeaponSword
	ItemRequirement		WeaponBow
}

ClassBare
{
	Type			Class
	Name			"$$ClassBare$$"
	StartingMoney		7
}

BaseBag
{
	Type			Item
	ItemType		Bag
	Size			8
}

BagSmall
{
	Type			Item
	Base			BaseBag
}

BaseConsumableHealthBoost
{
	Type			Item
}

HealthBoost
{
	Type			Item
	Base			BaseConsumableHealthBoost
}

SwordCheap
{
	Type			Item
}

ShieldPlain
{
	Type			Item
}

Bow1-Crude
{
	Type			Item
}

Sword1-Crude
{
	Type			Item
}

ModifierIntelligenceCursed1
{
	Type			MagicModifier
}
)";
}

// The tests build a CharacterUpload, and connect() takes it the way of a real one: written to a
// bit stream, read into a PlayerConnectUpload, then applied to a new player. The refusal test
// calls readConnectBlock itself, because it looks at the stream and the log after the failure.
class PlayerConnectTest : public PlayerFixture
{
protected:
    // The base fixture has already built the class registry from its own definitions, so it must
    // be built again after define(), or classIndex() would not find ClassArcher and ClassBare. The
    // high maxMoney keeps the money check out of the way of the returning character's 321.
    PlayerConnectTest()
    {
        define(startingDefinitions);
        settings.buildCharacterClassRegistry();
        settings.maxMoney = 1000000;
    }

    int32_t classIndex(const std::string& name) const
    {
        for (int32_t i = 0; i < settings.characterClasses().size(); ++i)
            if (const CharacterClass* c = settings.getCharacterClass(i); c && c->getEntry() && c->getEntry()->name() == name)
                return i;
        // An upload with class index -1 is refused, so a misspelt class name ends as a null player
        // from connect() and not as a test of the wrong class.
        return -1;
    }

    // The block read and, when sound, stored into a new player in the Game.
    TestPlayer* connect(const CharacterUpload& upload, bool* readWhole = nullptr)
    {
        BitStream stream;
        stream.setBitPacked(true);
        // The client's character carries the inventory groups a new player has.
        Player fresh;
        writeCharacterBlock(stream, upload, settings.useNewCharSkillBonuses, &fresh.getItems());
        stream.rewind();
        // The block is first read into plain data. When it is refused, connect() returns null
        // before a player is spawned, so callers assert on the result before they use it.
        PlayerConnectUpload read;
        if (!Player::readConnectBlock(stream, read))
            return nullptr;
        // The stream is packed by bits and may end in a partly filled byte, so fewer than 8 bits
        // left counts as read to the end. A whole byte or more means that writer and reader
        // disagree about the layout.
        if (readWhole)
            *readWhole = stream.remainingBits() < 8;
        TestPlayer* made = player();
        made->applyConnectData(read);
        return made;
    }

    static bool holds(const Player& who, const char* name)
    {
        return who.hasItemOfDefinition(g_database->findEntry(name));
    }
};

// The upload's order of challenges is not the order of the flags: index 0 gives flag 65 and index
// 15 flag 79, but index 6 gives 81 and not 71. The loop checks all flags from 65 up, so a
// challenge that lands on a neighbour fails as well as one that is lost.
TEST_F(PlayerConnectTest, ANewCharacterReadsItsChallengesRightAfterItsInventoryWithoutSkillBonuses)
{
    settings.useNewCharSkillBonuses = false;
    CharacterUpload upload;
    upload.challenges[0] = true;  // flag 65
    upload.challenges[6] = true;  // flag 81
    upload.challenges[15] = true; // flag 79
    bool whole = false;
    TestPlayer* made = connect(upload, &whole);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(whole);
    EXPECT_EQ(made->name, "Ann");
    EXPECT_EQ(made->characterId, 1234u);
    for (int32_t flag = 65; flag < Player::FlagCount; ++flag)
        EXPECT_EQ(made->hasFlag(flag), flag == 65 || flag == 81 || flag == 79) << flag;
}

TEST_F(PlayerConnectTest, ANewCharactersSpentPointsRaiseItsStats)
{
    settings.useNewCharSkillBonuses = true;
    CharacterUpload upload;
    upload.classIndex = classIndex("ClassPilot");
    // Each pair is a stat index and an amount, added to the class's base value: index 0 is
    // strength, 11 + 3 = 14, and index 5 is captain, 16 - 2 = 14. A negative amount is allowed, as
    // long as it is within the range checked below.
    upload.bonuses = {{0, 3}, {5, -2}};
    bool whole = false;
    TestPlayer* made = connect(upload, &whole);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(whole);
    EXPECT_EQ(made->getStat(CharacterStat::BaseStrength), 11 + 3);
    EXPECT_EQ(made->getStat(CharacterStat::BaseCaptain), 16 - 2);
}

TEST_F(PlayerConnectTest, UploadsTheRulesDoNotAllowAreRefused)
{
    settings.useNewCharSkillBonuses = true;
    // Lowered from the fixture's million so that the 5001 below is just one above the limit.
    settings.maxMoney = 5000;
    struct Case
    {
        const char* what;
        CharacterUpload upload;
    };
    std::vector<Case> cases;
    const auto add = [&](const char* what, auto change) {
        CharacterUpload upload;
        change(upload);
        cases.push_back({what, upload});
    };
    add("class index past the classes", [](CharacterUpload& u) { u.classIndex = 99; });
    add("negative class index", [](CharacterUpload& u) { u.classIndex = -1; });
    add("bonus stat 158", [](CharacterUpload& u) { u.bonuses = {{158, 1}}; });
    add("bonus amount 1001", [](CharacterUpload& u) { u.bonuses = {{0, 1001}}; });
    add("bonus amount -1001", [](CharacterUpload& u) { u.bonuses = {{0, -1001}}; });
    add("returning at level 0", [](CharacterUpload& u) {
        u.hasState = true;
        // Index 86 of the uploaded stats is the level and index 98 the money, as the returning
        // character's test shows.
        u.stats[86] = 0;
    });
    add("returning at level 101", [](CharacterUpload& u) {
        u.hasState = true;
        u.stats[86] = 101;
    });
    add("returning with money above MaxMoney", [](CharacterUpload& u) {
        u.hasState = true;
        u.stats[98] = 5001;
    });
    add("returning with a hull index past the hulls", [](CharacterUpload& u) {
        u.hasState = true;
        u.hullIndex = 3;
    });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that the "Connect: " line of an earlier refusal cannot
        // pass for this one's.
        CapturedLog log;
        BitStream stream;
        stream.setBitPacked(true);
        writeCharacterBlock(stream, c.upload, true);
        stream.rewind();
        PlayerConnectUpload read;
        EXPECT_FALSE(Player::readConnectBlock(stream, read));
        // A refusal shows in three ways: the false result, the stream marked as failed, and a line
        // in the log.
        EXPECT_TRUE(stream.hasFailed());
        EXPECT_NE(log.text().find("Connect: "), std::string::npos);
    }

    // A block cut short anywhere is refused too.
    BitStream whole;
    whole.setBitPacked(true);
    CharacterUpload returning;
    returning.hasState = true;
    writeCharacterBlock(whole, returning, true);
    // The cut is a number of bytes kept: 0, 7, 14 and so on, below the full size, so it starts
    // with an empty stream and ends inside many different fields of a returning character, the
    // longer kind of block.
    for (int32_t cut = 0; cut < whole.size(); cut += 7)
    {
        CapturedLog quiet;
        BitStream shorter;
        shorter.setBitPacked(true);
        shorter.assignBytes(whole.data(), static_cast<size_t>(cut));
        PlayerConnectUpload read;
        EXPECT_FALSE(Player::readConnectBlock(shorter, read)) << cut;
    }
}

TEST_F(PlayerConnectTest, LimitedLivesWithNoLivesGivesANewCharacterNone)
{
    // Just the limit is switched on here and the number of lives is left as the fixture has it;
    // the character must then start with 0 and not with a life given as a minimum.
    settings.limitedLives = true;
    TestPlayer* made = connect(CharacterUpload{});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getStat(CharacterStat::Lives), 0);
}

TEST_F(PlayerConnectTest, StartingEquipmentComesFromTheClass)
{
    CharacterUpload upload;
    upload.classIndex = classIndex("ClassArcher");
    // Stops here with a clear reason when the registry lacks the class, before connect() would
    // return null for it.
    ASSERT_GE(upload.classIndex, 0);
    TestPlayer* made = connect(upload);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getStat(CharacterStat::Money), 50);
    // A missing name does not stop the list; of the two weapons the class may use the bow wins.
    EXPECT_TRUE(holds(*made, "HealthBoost"));
    EXPECT_TRUE(holds(*made, "SwordCheap"));
    // ClassArcher lists the sword before the bow, so the choice does not follow the order of its
    // requirements.
    EXPECT_TRUE(holds(*made, "Bow1-Crude"));
    EXPECT_FALSE(holds(*made, "Sword1-Crude"));
    // The bag goes to the main group.
    bool bagInMain = false;
    // holds() does not tell where an item lies, so the places of the main group are searched one
    // by one; empty places give null and are skipped.
    const InventoryBase& items = made->getItems();
    for (int32_t place = 0; place < items.getGroupSize(InventoryGroupIndex::Main); ++place)
        if (const ItemBase* item = items.getItem(InventoryGroupIndex::Main, place))
            bagInMain = bagInMain || item->getEntryName() == "BagSmall";
    EXPECT_TRUE(bagInMain);
}

TEST_F(PlayerConnectTest, BareBonesGivesTheBagAndHealthBoostButNoSword)
{
    CharacterUpload upload;
    upload.classIndex = classIndex("ClassArcher");
    // The class is the same as in the test above, so the missing sword is due to this flag alone.
    upload.challenges[6] = true; // flag 81: bare bones
    TestPlayer* made = connect(upload);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(holds(*made, "BagSmall"));
    EXPECT_TRUE(holds(*made, "HealthBoost"));
    EXPECT_FALSE(holds(*made, "SwordCheap"));
}

TEST_F(PlayerConnectTest, AClassWithoutStartingKeysGivesOnlyItsMoney)
{
    CharacterUpload upload;
    upload.classIndex = classIndex("ClassBare");
    TestPlayer* made = connect(upload);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getStat(CharacterStat::Money), 7);
    // Groups 0 to 5 are walked place by place, so an item put in an unexpected group is found too.
    for (int32_t group = 0; group <= 5; ++group)
        for (int32_t place = 0; place < made->getItems().getGroupSize(group); ++place)
            EXPECT_EQ(made->getItems().getItem(group, place), nullptr) << group << " " << place;
}

TEST_F(PlayerConnectTest, AReturningCharacterBringsItsState)
{
    CharacterUpload upload;
    upload.hasState = true;
    upload.classIndex = classIndex("ClassPilot");
    upload.maxHealth = 80;
    // The fixture makes players with 100 health, so the 0 found at the end can come from the
    // upload alone: a character that left dead comes back dead.
    upload.health = 0;
    upload.stats[86] = 12;
    upload.stats[98] = 321;
    upload.funStats[CharacterFunStat::Kills] = 44;
    // Flags of a returning character are indexed by the flag itself, unlike the challenges of a
    // new one.
    upload.flags[70] = true;
    TestPlayer* made = connect(upload);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getStat(CharacterStat::Level), 12);
    EXPECT_EQ(made->getStat(CharacterStat::Money), 321);
    EXPECT_EQ(made->getFunStat(CharacterFunStat::Kills), 44);
    EXPECT_TRUE(made->hasFlag(70));
    EXPECT_EQ(made->health, 0);
}
