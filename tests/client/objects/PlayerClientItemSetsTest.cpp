// Item comparison and item sets: an item is compared with the worse of several comparable worn
// items, the subject steps through the crew (skipping empty slots) or the guard and relic slots
// (wrapping at 0 and 3), the comparison text names its subject, the item-set switch flips the
// active set, and a newly seen entity offers the help topics of its kind.
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "client/objects/ItemClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "client/objects/RecruitClient.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A server-side item database, extended by these entries, feeds a client player whose worn items,
// crew and help topics the tests set up directly. The fixture points the client globals at its own
// objects and puts the old ones back afterwards, so the tests leave no trace in each other.
// Comparison state lives in the player: the subject is -1 for the player or a crew slot's index,
// while guards and relics have a compare slot each. Stepping changes that state, and asking for a
// comparison text may reset it.
const char* const comparisonDefinitions = R"(
ArmorPlate
{
	Base			TestItemDefaults
	ItemType		Light
	CompareBase		ArmorPlate
}
ArmorPlateHeavy { Base ArmorPlate }
Coins { Type Money }
Cavein { Type MonsterType }
MonsterCaveIn { Type MonsterType }
TrapAcid { Type Trap }
HiddenHatch { Type Door }
)";

// Records the topics in the order they are offered instead of showing them; the tests compare both
// content and order.
class TopicPlayer : public PlayerClient
{
public:
    void showHelpTopic(const std::string& topic, bool) override { topics.push_back(topic); }
    std::vector<std::string> topics;
};

class PlayerClientItemSetsTest : public player_testing::PlayerFixture
{
protected:
    // The globals are saved in the initializer list, before the body overwrites them. The item
    // defaults are put ahead of the entries above because ArmorPlate builds on TestItemDefaults.
    PlayerClientItemSetsTest()
        : PlayerFixture(std::string(player_testing::itemDefaults) + comparisonDefinitions),
          savedGameClient(g_gameClient), savedClientSystem(g_clientSystem), savedVars(g_userVarSystem)
    {
        g_gameClient = &gameClient;
        g_clientSystem = &clientSystem;
        g_userVarSystem = &vars;
        clientSystem.localPlayer = &local;
        // Gives places 0 to 34, so that the worn items have somewhere to go and the fallback place
        // 34 exists.
        local.inventory->setGroupSize(InventoryGroupIndex::Equipment, 35);
        // Zone 2 is outside the town, where interaction topics may be offered; the help topic test
        // moves to zone 0 only for its last part.
        local.position = {2, 10.0f, 10.0f};
    }
    // This body runs before the members are destroyed, so the globals have let go of the test's
    // objects by the time those end. The covenant is dropped while the globals still point at the
    // test's client objects.
    ~PlayerClientItemSetsTest() override
    {
        clientSystem.localPlayer = nullptr;
        clientSystem.playerCovenant.reset();
        g_gameClient = savedGameClient;
        g_clientSystem = savedClientSystem;
        g_userVarSystem = savedVars;
    }
    // The price goes straight into cachedValue, so the test itself decides which worn item is the
    // cheapest.
    ItemClient* wear(const char* name, int32_t place, int32_t price)
    {
        auto* item = new ItemClient();
        item->setEntry(database.findEntry(name));
        item->validate();
        item->cachedValue = price;
        local.inventory->placeItem(place, InventoryGroupIndex::Equipment, item, 0, true);
        return item;
    }
    // A crew of four slots, the given ones holding a recruit named after its slot.
    PlayerCovenantClient& crew(std::initializer_list<int32_t> occupied)
    {
        clientSystem.playerCovenant = std::make_unique<PlayerCovenantClient>();
        PlayerCovenantClient& covenant = *clientSystem.playerCovenant;
        covenant.recruits.resize(4);
        for (int32_t slot : occupied)
        {
            auto recruit = std::make_unique<RecruitClient>();
            recruit->name = "Crew" + std::to_string(slot);
            covenant.recruits[static_cast<size_t>(slot)] = std::move(recruit);
        }
        return covenant;
    }

    GameClient* savedGameClient;
    ClientSystem* savedClientSystem;
    UserVarSystem* savedVars;
    UserVarSystem vars;
    GameClient gameClient;
    ClientSystem clientSystem;
    TopicPlayer local;
};

TEST_F(PlayerClientItemSetsTest, AnItemIsComparedWithTheWorseOfTheComparableItemsWorn)
{
    // With this variable at "1" the worn items are ranked by price: of 100, 40 and 70 the 40 in
    // Light3 is the one to compare with. It stands between the other two, so neither the first nor
    // the last found would pass.
    vars.findOrCreate("ui_compareItemPriceForBetterThan", "1", true)->setString("1");
    wear("ArmorPlate", EquipedLocation::Light1, 100);
    wear("ArmorPlateHeavy", EquipedLocation::Light3, 40);
    wear("ArmorPlate", EquipedLocation::Light5, 70);
    ItemClient offered;
    offered.setEntry(database.findEntry("ArmorPlateHeavy"));
    offered.validate();
    EXPECT_EQ(local.findComparisonPlace(&offered), EquipedLocation::Light3) << "the cheapest";
    // Without an item there is nothing to match, and the answer is 34, the last of the 35
    // equipment places.
    EXPECT_EQ(local.findComparisonPlace(nullptr), 34);

    std::string text = "tooltip ";
    local.getItemComparisonText(&offered, &local, false, false, false, text);
    // A reverse search limited to position 0 tests for a prefix: the caller's "tooltip " must be
    // kept and the headings must follow it directly.
    EXPECT_EQ(text.rfind("tooltip $$CurrentlyEquipped$$\n^c008$$EquippedComparisonInstructions$$^c145", 0), 0u);
    EXPECT_GT(text.size(), std::string("tooltip $$CurrentlyEquipped$$\n^c008$$EquippedComparisonInstructions$$^c145").size())
        << "the worn item's description follows";

    // With the crew member as the subject, who holds nothing there.
    crew({1});
    local.comparisonSubject = 1;
    text.clear();
    local.getItemComparisonText(&offered, &local, false, false, false, text);
    EXPECT_NE(text.find("Crew1"), std::string::npos);
    EXPECT_NE(text.find("  $$RecruitCantHold$$"), std::string::npos);
    // A subject slot that emptied falls back to the player.
    local.comparisonSubject = 2;
    // Only slot 1 is filled, so subject 2 meets a null slot. The text call itself writes -1 back
    // to the player.
    text.clear();
    local.getItemComparisonText(&offered, &local, false, false, false, text);
    EXPECT_EQ(local.comparisonSubject, -1);
}

TEST_F(PlayerClientItemSetsTest, TheSubjectStepsThroughTheCrewAndTheGuardAndRelicSlotsWrap)
{
    local.stepComparisonSubject(1);
    EXPECT_EQ(local.comparisonSubject, -1) << "no covenant: no step";

    crew({0, 2});
    std::vector<int32_t> subjects;
    // From -1 the first step gives 0; the next passes the null slot 1 to 2; the third passes slot
    // 3, runs off the end and returns to the player as -1; the fourth starts over at 0.
    for (int i = 0; i < 4; ++i)
    {
        local.stepComparisonSubject(1);
        subjects.push_back(local.comparisonSubject);
    }
    EXPECT_EQ(subjects, (std::vector<int32_t>{0, 2, -1, 0})) << "slots 1 and 3 are empty";
    local.comparisonSubject = -1;
    local.stepComparisonSubject(-1);
    EXPECT_EQ(local.comparisonSubject, 2) << "back from the player to the last crew member";

    struct Case
    {
        int32_t itemType;
        int32_t from;
        int32_t step;
        int32_t to;
    };
    // Guard and relic slots run from 0 to 3: 3 + 1 comes round to 0 and 0 - 1 to 3, while 1 + 1 is
    // a plain step. No stop for the player lies between, unlike in the crew.
    for (const Case c : {Case{ItemType::Relic, 3, 1, 0}, Case{ItemType::Relic, 0, -1, 3}, Case{ItemType::Guard, 1, 1, 2},
                         Case{ItemType::Guard, 0, -1, 3}})
    {
        // The type of the compared item decides what a step moves, so it must be set before
        // stepping. The reference below then sets and reads the slot belonging to that type.
        local.comparedItemType = c.itemType;
        int32_t& slot = c.itemType == ItemType::Relic ? local.relicCompareSlot : local.guardCompareSlot;
        slot = c.from;
        local.stepComparisonSubject(c.step);
        EXPECT_EQ(slot, c.to) << c.itemType << " " << c.from << " " << c.step;
    }
}

TEST_F(PlayerClientItemSetsTest, TheSwitchFlipsTheActiveItemSet)
{
    local.switchItemSet();
    EXPECT_EQ(local.activeItemSet, 1);
    local.switchItemSet();
    EXPECT_EQ(local.activeItemSet, 0);
}

TEST_F(PlayerClientItemSetsTest, ANewEntityOffersTheHelpTopicsOfItsKind)
{
    struct Case
    {
        const char* entry;
        void (*change)(EntityClient&);
        std::vector<std::string> topics;
    };
    // The lambdas capture nothing, which lets them be stored as plain function pointers. Each
    // changes only what its case needs on top of the entry: the second raises the rarity alone and
    // gains ItemRarity between Alt and SlotTypes, while turning the same entry into a bag replaces
    // SlotTypes by Bags.
    const Case cases[] = {
        {"ArmorPlate", [](EntityClient& e) { e.itemType = ItemType::Light; }, {"Alt", "SlotTypes"}},
        {"ArmorPlate", [](EntityClient& e) { e.itemRarity = 2; }, {"Alt", "ItemRarity", "SlotTypes"}},
        {"ArmorPlate", [](EntityClient& e) { e.itemType = ItemType::Bag; }, {"Alt", "Bags"}},
        {"Coins", [](EntityClient&) {}, {"Alt", "Money"}},
        {"MonsterCaveIn", [](EntityClient&) {}, {"CaveIns"}},
        {"Cavein", [](EntityClient& e) { e.covenantIndex = 4; }, {"Relations"}},
        {"TrapAcid", [](EntityClient& e) { e.canAttack = true; }, {"Acid", "ObjectInteraction"}},
        {"HiddenHatch", [](EntityClient& e) { e.secret = true; }, {"SecretDoors"}},
        {"HiddenHatch", [](EntityClient& e) { e.gate = true; e.gateType = 10; e.usableObject = true; },
         {"JumpGate", "ObjectInteraction"}},
    };
    for (const Case& c : cases)
    {
        // A fresh entity for each case keeps one case's changes out of the next; several cases
        // share an entry.
        EntityClient entity;
        entity.setEntry(database.findEntry(c.entry));
        c.change(entity);
        local.topics.clear();
        local.offerEntityHelpTopics(&entity);
        EXPECT_EQ(local.topics, c.topics) << c.entry;
    }
    // In zone 0 (the town) objects bring no interaction topic; nothing comes of an entity
    // without a definition.
    local.position.zone = 0;
    // The last jump gate case made this same entry usable in zone 2 and got ObjectInteraction, so
    // the zone is what silences it here.
    EntityClient usable;
    usable.setEntry(database.findEntry("HiddenHatch"));
    usable.usableObject = true;
    local.topics.clear();
    local.offerEntityHelpTopics(&usable);
    // The list is not cleared between the two offers, so the single check at the end covers both.
    EntityClient blank;
    local.offerEntityHelpTopics(&blank);
    EXPECT_TRUE(local.topics.empty());
}
}
