#include "tests/server/creatures/CreatureFixture.h"

#include "definitions/Hull.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::CreatureFixture;

// One upgrade line: Low (captain 0, two component slots), Mid and MidToo (5, two slots), High
// (12, four slots), and a class spanning all of them; a class without hulls.
const char* const hulls = R"(
HullLow
{
	Type		Hull
	Name		"$$HullLow$$"
	MinCaptain	0
	BaseStructure	100
	Weight		40
	Defense		10
	BonusDexterity	2
	SlotIndex	1
	SlotPosition	"0 0"
	SlotIndex	10
	SlotPosition	"0 0"
}
HullMid
{
	Type		Hull
	Name		"$$HullMid$$"
	MinCaptain	5
	BaseStructure	250
	Weight		90
	Defense		25
	BonusStrength	2
	BonusCaptain	1
	SlotIndex	1
	SlotPosition	"0 0"
	SlotIndex	20
	SlotPosition	"0 0"
	SlotIndex	34
	SlotPosition	"0 0"
}
HullMidToo
{
	Type		Hull
	Name		"$$HullMidToo$$"
	MinCaptain	5
}
HullHigh
{
	Type		Hull
	Name		"$$HullHigh$$"
	MinCaptain	12
	BaseStructure	500
	Weight		200
	Defense		45
	BonusStrength	3
	BonusVitality	3
	SlotIndex	1
	SlotPosition	"0 0"
	SlotIndex	2
	SlotPosition	"0 0"
	SlotIndex	10
	SlotPosition	"0 0"
	SlotIndex	20
	SlotPosition	"0 0"
}
ClassShip
{
	Type		Class
	Name		"$$ClassShip$$"
	StartingHull	HullLow
	EndingHull	HullHigh
}
ClassHullless
{
	Type		Class
	Name		"$$ClassHullless$$"
}
)";

class SentientHullsTest : public CreatureFixture
{
protected:
    SentientHullsTest()
    {
        EXPECT_TRUE(database.loadSubDatabaseText("hulls.gdb", hulls, 6, DatabaseEntryType::None, -1));
        settings.buildHullRegistry();
        settings.buildCharacterClassRegistry();
        ship = connectPlayer("Captain", 2, 10.0f, 10.0f);
        ship->setCharacterClass(classIndex("ClassShip"), true);
    }
    const Hull* hull(const char* name) const
    {
        for (int32_t i = 0; g_gameSettings->getHull(i); ++i)
            if (g_gameSettings->getHull(i)->getEntryName() == name)
                return g_gameSettings->getHull(i);
        return nullptr;
    }
    // The lines the captain's client received since the last call.
    std::vector<std::string> lines()
    {
        std::vector<std::string> all = linesOf(ship);
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return fresh;
    }

    Player* ship = nullptr;
    size_t seen = 0;
};

// The best hull of the class's range is the first with the highest "MinCaptain" the level
// reaches; a new hull is announced with what changed (the last attribute that rose, the slots
// of the component groups), an unchanged one is set again quietly.
TEST_F(SentientHullsTest, TheCaptainLevelPicksTheHullAndTheUpgradeIsAnnounced)
{
    struct Case
    {
        int32_t level;
        const char* hull;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0, "HullLow", {"msg 2 \"$$ShipUpgrade~<$$HullLow$$@@>~$$\" 1 0 -1 -1"}},
        {7, "HullMid",
         {"msg 2 \"$$ShipUpgradeDetailStructure~<$$HullMid$$@@150@@50@@0@@1@@$$Captain$$@@15@@>~$$\" 1 0 -1 -1"}},
        {11, "HullMid", {}},
        {12, "HullHigh",
         {"msg 2 \"$$ShipUpgradeDetailSlot~<$$HullHigh$$@@250@@110@@2@@3@@$$Vitality$$@@20@@>~$$\" 1 0 -1 -1"}},
        {-1, nullptr, {}},
    };
    for (const Case& c : cases)
    {
        ship->applyShipUpgrade(c.level);
        const Hull* expected = c.hull ? hull(c.hull) : nullptr;
        EXPECT_EQ(ship->getHull(), expected) << c.level;
        EXPECT_EQ(ship->getStat(CharacterStat::Hull), expected ? expected->getIndex() : -1) << c.level;
        EXPECT_EQ(lines(), c.lines) << c.level;
    }
}

TEST_F(SentientHullsTest, AClassWithoutHullsLeavesTheShipAlone)
{
    ship->setHullByName("HullMid");
    EXPECT_EQ(ship->getHull(), hull("HullMid"));
    ship->setCharacterClass(classIndex("ClassHullless"), true);
    ship->applyShipUpgrade(20);
    EXPECT_EQ(ship->getHull(), hull("HullMid"));
    EXPECT_TRUE(lines().empty());

    ship->setHullByName("ClassShip");
    EXPECT_EQ(ship->getHull(), nullptr) << "not a hull";
    ship->setHullByIndex(hull("HullHigh")->getIndex(), false);
    EXPECT_EQ(ship->getStat(CharacterStat::Hull), hull("HullHigh")->getIndex());
    ship->setHullByIndex(-1, false);
    EXPECT_EQ(ship->getStat(CharacterStat::Hull), -1);
}
} // namespace
