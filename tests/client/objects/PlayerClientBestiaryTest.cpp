// The bestiary: kills and deaths counted under the entry a monster type is filed by (its
// archetype, the archetype's "BestiaryEntry", "ArchetypeHuman" for an NPC killer), one
// announcement when a creature first enters either list, counts read by entry name, and the
// server's "kill" and "death" lines reaching it.
#include "client/objects/PlayerClient.h"

#include "core/Database.h"
#include "definitions/GameSettings.h"
#include "model/CovenantBase.h"
#include "tests/client/game/ClientGameFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace client_game_testing;

// Each archetype stands for one way of filing a creature. Escort points to Raider's entry,
// Merchant is an Npc, Unlisted lacks AddToBestiary, and the Vashari ship points to a covenant
// instead of an archetype. ArchetypeHuman is a plain Info entry, so an entry need not be an
// archetype to have a record.
const char* const bestiaryEntries = R"(
ArchetypeRaider
{
	Type			MonsterArchetype
	ArchetypeName		"Raider"
	AddToBestiary		1
}
ArchetypeEscort
{
	Type			MonsterArchetype
	ArchetypeName		"Escort"
	BestiaryEntry		ArchetypeRaider
}
ArchetypeMerchant
{
	Type			MonsterArchetype
	ArchetypeName		"Merchant"
	AddToBestiary		1
	Npc			1
}
ArchetypeUnlisted
{
	Type			MonsterArchetype
	ArchetypeName		"Rock"
}
ArchetypeHuman
{
	Type			Info
	ArchetypeName		"Human crew"
	AddToBestiary		1
}
RaiderSmall { Type MonsterType Archetype ArchetypeRaider }
RaiderLarge { Type MonsterType Archetype ArchetypeRaider }
EscortFighter { Type MonsterType Archetype ArchetypeEscort }
MerchantShip { Type MonsterType Archetype ArchetypeMerchant }
Asteroid { Type MonsterType Archetype ArchetypeUnlisted }
Stray { Type MonsterType }
RaceVashari
{
	Type			Covenant
	Name			"Vashari"
	AddToBestiary		1
}
RaceQuiet
{
	Type			Covenant
	Name			"Quiet"
}
ArchetypeVashariShip
{
	Type			MonsterArchetype
	BestiaryEntry		RaceVashari
}
VashariScout { Type MonsterType Archetype ArchetypeVashariShip }
)";

// The player with its real bestiary (the fixture's player only records the reports).
class BestiaryPlayer : public TestPlayer
{
public:
    // The call names PlayerClient explicitly to step over the override in TestPlayer that lies
    // between the two classes.
    void countBestiary(int32_t databaseIndex, bool death) override { PlayerClient::countBestiary(databaseIndex, death); }
};

class PlayerClientBestiaryTest : public ClientGameFixture
{
protected:
    PlayerClientBestiaryTest() : savedDatabase(g_database), savedSettings(g_gameSettings)
    {
        // The database and then the settings are made global before the covenant registry is built
        // from the entries just loaded.
        g_database = &database;
        EXPECT_TRUE(database.loadSubDatabaseText("bestiary.gdb", bestiaryEntries, -1, DatabaseEntryType::None, -1));
        g_gameSettings = &settings;
        settings.buildCovenantDefinitionRegistry();
        bestiary.entityNumber = PlayerEntity;
        // Replaces the fixture's own player, so that lines sent through server() are counted on
        // the bestiary object the tests inspect.
        client.localPlayer = &bestiary;
    }
    ~PlayerClientBestiaryTest() override
    {
        g_database = savedDatabase;
        g_gameSettings = savedSettings;
    }

    // Ids are looked up when needed and not written into the tests. The name must be one of the
    // entries above, because the result of the lookup is used directly.
    int32_t id(const char* name) { return database.findEntry(name)->id(); }
    // The events-list lines shown so far.
    std::vector<std::string> announced() const
    {
        // The renderer records other shown texts too, and the added flag picks out those of the
        // events list. Nothing is cleared, so the result covers the whole test so far.
        std::vector<std::string> lines;
        for (const ShownText& text : renderer.texts)
            if (text.added)
                lines.push_back(text.text);
        return lines;
    }

    Database* savedDatabase;
    GameSettings* savedSettings;
    Database database;
    GameSettings settings;
    BestiaryPlayer bestiary;
};

TEST_F(PlayerClientBestiaryTest, TwoTypesOfOneArchetypeMakeOneRecordAnnouncedOnce)
{
    bestiary.countKill(id("RaiderSmall"));
    bestiary.countKill(id("RaiderLarge"));
    ASSERT_EQ(bestiary.bestiaryKills.size(), 1u);
    // A record pairs the id of the entry with its count. Two different types share one archetype,
    // so there is one record with a count of 2.
    EXPECT_EQ(bestiary.bestiaryKills[0], std::make_pair(id("ArchetypeRaider"), 2));
    const std::vector<std::string> lines = announced();
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so the result 0 means
    // that the line begins with this key.
    EXPECT_EQ(lines[0].rfind("$$XAddedToBestiary~", 0), 0u);
    EXPECT_NE(lines[0].find("Raider"), std::string::npos);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 3), "~$$");
    ASSERT_EQ(bestiary.pendingLogLines.size(), 1u) << "the game log has it too";
    EXPECT_TRUE(sound.played.empty()) << "announced without a sound";

    EXPECT_EQ(bestiary.getKillCount("ArchetypeRaider"), 2);
    EXPECT_EQ(bestiary.getKillCount("RaiderSmall"), 0) << "counted under the archetype, not the type";
    // An unknown name reads as 0, the same answer as for a known entry without kills.
    EXPECT_EQ(bestiary.getKillCount("NoSuchEntry"), 0);
    EXPECT_TRUE(bestiary.isInBestiary("ArchetypeRaider"));
    EXPECT_FALSE(bestiary.isInBestiary("ArchetypeMerchant"));
}

TEST_F(PlayerClientBestiaryTest, EachTypeIsFiledUnderTheEntryItsArchetypeNames)
{
    struct Case
    {
        const char* type;
        bool death;
        const char* filedUnder;
    };
    // MerchantShip appears twice because the same type is filed differently by direction: a kill
    // goes to its own archetype, a death to ArchetypeHuman. RaiderSmall is no Npc, so a death
    // stays with its archetype.
    const Case cases[] = {
        {"EscortFighter", false, "ArchetypeRaider"}, // "BestiaryEntry"
        {"MerchantShip", false, "ArchetypeMerchant"},
        {"MerchantShip", true, "ArchetypeHuman"}, // killed by an NPC
        {"RaiderSmall", true, "ArchetypeRaider"},
        {"Stray", false, "Stray"}, // no archetype: the type itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerClient::resolveBestiaryEntry(id(c.type), c.death), id(c.filedUnder)) << c.type;
}

TEST_F(PlayerClientBestiaryTest, ACreatureInTheOtherListIsNotAnnouncedAgain)
{
    // The first death announces the raider. The kill after it adds a record to the other list
    // without a line, the merchant's death announces the human crew, and the asteroid adds
    // nothing, which makes two lines.
    bestiary.countDeath(id("RaiderSmall"));
    bestiary.countKill(id("RaiderLarge"));
    bestiary.countDeath(id("MerchantShip"));
    bestiary.countKill(id("Asteroid")); // no AddToBestiary: counted, never announced
    EXPECT_EQ(announced().size(), 2u) << "the raider once, the human crew once";
    EXPECT_EQ(bestiary.getKilledByCount("ArchetypeRaider"), 1);
    EXPECT_EQ(bestiary.getKillCount("ArchetypeRaider"), 1);
    EXPECT_EQ(bestiary.getKilledByCount("ArchetypeHuman"), 1);
    EXPECT_EQ(bestiary.getKillCount("ArchetypeUnlisted"), 1);
    // The result is a position in the list, so 0 is a hit: the raider was the first kill recorded.
    // The asteroid was killed but killed nobody, hence -1 in the other list.
    EXPECT_EQ(bestiary.findKillRecord(id("ArchetypeRaider")), 0);
    EXPECT_EQ(bestiary.findKilledByRecord(id("ArchetypeUnlisted")), -1);
}

TEST_F(PlayerClientBestiaryTest, TheServersKillAndDeathLinesReachTheBestiary)
{
    ASSERT_TRUE(server("kill " + std::to_string(id("RaiderSmall"))));
    ASSERT_TRUE(server("death " + std::to_string(id("MerchantShip"))));
    EXPECT_EQ(bestiary.getKillCount("ArchetypeRaider"), 1);
    EXPECT_EQ(bestiary.getKilledByCount("ArchetypeHuman"), 1);

    // An id the database does not know is dropped, not recorded.
    ASSERT_TRUE(server("kill 98765432"));
    // Both lines still count as handled. Each list keeps the single record from the valid lines
    // above, which shows that the unknown ids left no trace.
    ASSERT_TRUE(server("death -4"));
    EXPECT_EQ(bestiary.bestiaryKills.size(), 1u);
    EXPECT_EQ(bestiary.bestiaryKilledBy.size(), 1u);
}

TEST_F(PlayerClientBestiaryTest, ARaceMetCountsNoKillsUntilOneOfItsShipsIsDestroyed)
{
    game.getCovenantClient(true, 0)->setDefinitionByName("RaceVashari");
    game.getCovenantClient(true, 1)->setDefinitionByName("RaceQuiet");
    // Covenant 0 is offered twice to show that a second meeting is not announced again. Covenant 1
    // lacks AddToBestiary, and -1 and 7 were given no definition here; none of the three may add a
    // line.
    for (int32_t covenant : {0, 0, 1, -1, 7})
        bestiary.offerCovenantToBestiary(covenant);
    EXPECT_TRUE(bestiary.isInBestiary("RaceVashari"));
    // The race has a record with a count of 0, so being in the bestiary depends on the record
    // existing and not on its count.
    EXPECT_EQ(bestiary.getKillCount("RaceVashari"), 0);
    EXPECT_FALSE(bestiary.isInBestiary("RaceQuiet")) << "not a bestiary race";
    ASSERT_EQ(announced().size(), 1u);
    EXPECT_NE(announced()[0].find("Vashari"), std::string::npos);

    // The scout's archetype names RaceVashari as its BestiaryEntry, so this kill raises the
    // existing record from 0 to 1 instead of opening a new one.
    bestiary.countKill(id("VashariScout"));
    EXPECT_EQ(bestiary.getKillCount("RaceVashari"), 1);
    EXPECT_EQ(announced().size(), 1u) << "already in the bestiary";
}

TEST_F(PlayerClientBestiaryTest, TheFrontEndsGameCountsWithoutAnnouncing)
{
    // With this flag set the count is still kept, but neither the events list nor the game log
    // receives a line.
    game.backgroundGame = true;
    bestiary.countKill(id("RaiderSmall"));
    EXPECT_EQ(bestiary.getKillCount("ArchetypeRaider"), 1);
    EXPECT_TRUE(announced().empty());
    EXPECT_TRUE(bestiary.pendingLogLines.empty());
}
}
