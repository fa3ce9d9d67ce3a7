// What a click on an entity does (its interaction code: each rule's first case and a case that
// must fall through to a later rule), its highlight colour for the same entities, the lock and
// trap lines of a chest before and after it was examined, and an English text for every token
// the tooltips show.
#include "tests/client/game/ClientGameFixture.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "definitions/GameSettings.h"
#include "model/CovenantBase.h"
#include "model/KnownGateTable.h"
#include "client/objects/QuestClient.h"
#include "client/objects/StatusEffectClient.h"
#include "definitions/QuestDefinition.h"
#include "ui/widgets/MapServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

using namespace client_game_testing;

namespace
{
constexpr char entries[] = R"(
GroundItem { Type Item }
GroundMoney { Type Money }
SpikeTrap { Type Trap CanAttack 1 }
Crate { Type Chest CanAttack 1 BasicKeyChance 0.5 TrapChance 0.5 }
TrapKind { Type Trap Name "$$Needles$$" }
Shelf { Type Object Stash 1 Bookshelf 1 }
Locker { Type Object Stash 1 }
PlainGate { Type Object Gate 1 }
Lever { Type Object ToggleUsableObject 1 UseOnlyWhenSolid 1 CanAlwaysUseFromHelp 1 }
Stone { Type Object LifeStone 1 }
Terminal { Type Object UsableObject 1 }
Rock { Type Object CanAttack 1 Name "$$Rock$$" }
Blaster { Type Item Name "$$Blaster$$" }
Sunspear { Type Item Base Blaster Name "$$Sunspear$$" }
Nameless { Type Item }
NamedSet { Type Item Base Nameless Name "$$NamedSet$$" }
Portal { Type Object Gate 1 Name "$$Portal$$" HideUnknownDest 1 }
)";

constexpr int32_t Own = 1;
constexpr int32_t Enemy = 2;
constexpr int32_t Neutral = 3;

class EntityClientInteractionTest : public ClientGameFixture
{
protected:
    EntityClientInteractionTest()
    {
        EXPECT_TRUE(database.loadSubDatabaseText("things.gdb", entries, -1, DatabaseEntryType::None, -1));
        savedDatabase = g_database;
        g_database = &database;
        client.playerCovenant = std::make_unique<PlayerCovenantClient>();
        client.playerCovenant->covenantIndex = Own;
        for (int32_t i = 0; i <= Neutral; ++i)
            game.getCovenantClient(true, i);
        game.getCovenantClient(Enemy)->setTreaty(Own, 3);     // War
        game.getCovenantClient(Neutral)->setTreaty(Own, 1);   // Peace
    }
    ~EntityClientInteractionTest() override { g_database = savedDatabase; }

    // A fresh mirror at number 100 bound to a definition of the test file ("" none).
    EntityClient* make(const char* definition)
    {
        EntityClient* e = addEntity(100);
        if (*definition)
            e->setEntry(database.findEntry(definition));
        return e;
    }

    Database database;
    Database* savedDatabase = nullptr;
};

TEST_F(EntityClientInteractionTest, TheRulesInOrder)
{
    struct Case
    {
        const char* what;
        const char* definition;
        std::function<void(EntityClient&, TestPlayer&)> set;
        int32_t act;    // the code asked for an action
        int32_t hover;  // ... and without
    };
    const auto none = [](EntityClient&, TestPlayer&) {};
    const Case cases[] = {
        // Hidden, or the owner hidden, or not selectable.
        {"hidden", "Rock", [](EntityClient& e, TestPlayer&) { e.flags = 0x400; }, 0, 0},
        {"owner hidden", "Rock",
         [this](EntityClient& e, TestPlayer&) {
             e.attachedTo = 101;
             addEntity(101)->flags = 0x400;
         },
         0, 0},
        {"not selectable", "Rock", [](EntityClient& e, TestPlayer&) { e.canBeSelected = false; }, 0, 0},
        // Things to pick up: a landed item, one still falling, money.
        {"landed item", "GroundItem", none, 23, 4},
        {"falling item", "GroundItem", [](EntityClient& e, TestPlayer&) { e.alpha = 0.5f; }, 0, 0},
        {"item playing fall", "GroundItem", [](EntityClient& e, TestPlayer&) { e.animationName = "fall"; }, 0, 0},
        {"money", "GroundMoney", none, 23, 4},
        // Vendors: at war, trading, and one that cannot move falls through to the later rules.
        // Asked without an action, a vendor or NPC that would trade or talk answers 4 (walk
        // there): a click on one out of reach sends the ship to it, and its menu opens on arrival.
        {"vendor at war", "",
         [](EntityClient& e, TestPlayer&) {
             e.vendor = true;
             e.baseMoveSpeed = 10.0f;
             e.setCovenantIndex(Enemy);
         },
         2, 2},
        {"vendor", "",
         [](EntityClient& e, TestPlayer&) {
             e.vendor = true;
             e.baseMoveSpeed = 10.0f;
             e.setCovenantIndex(Neutral);
         },
         22, 4},
        {"vendor standing still", "",
         [](EntityClient& e, TestPlayer&) {
             e.vendor = true;
             e.setCovenantIndex(Neutral);
         },
         0, 0},
        // NPCs: the talk codes by covenant and party, a rescue, and at war.
        {"npc of no covenant", "", [](EntityClient& e, TestPlayer&) { e.npc = true; }, 5, 4},
        {"npc of the own covenant", "",
         [](EntityClient& e, TestPlayer&) {
             e.npc = true;
             e.setCovenantIndex(Own);
         },
         9, 4},
        {"party member", "",
         [](EntityClient& e, TestPlayer& p) {
             e.npc = true;
             e.setCovenantIndex(Own);
             p.party = {100};
         },
         8, 4},
        {"npc of another covenant", "",
         [](EntityClient& e, TestPlayer&) {
             e.npc = true;
             e.setCovenantIndex(Neutral);
         },
         15, 4},
        // A kind the captain may attack, of a covenant not at war with the captain's (or of the
        // captain's own): the server refuses the attack, so a click talks or trades.
        {"attackable npc of another covenant", "",
         [](EntityClient& e, TestPlayer&) {
             e.npc = true;
             e.canAttack = true;
             e.setCovenantIndex(Neutral);
         },
         15, 4},
        {"attackable npc of the own covenant", "",
         [](EntityClient& e, TestPlayer&) {
             e.npc = true;
             e.canAttack = true;
             e.setCovenantIndex(Own);
         },
         9, 4},
        {"attackable vendor of another covenant", "",
         [](EntityClient& e, TestPlayer&) {
             e.vendor = true;
             e.canAttack = true;
             e.baseMoveSpeed = 10.0f;
             e.setCovenantIndex(Neutral);
         },
         22, 4},
        {"npc at war", "",
         [](EntityClient& e, TestPlayer&) {
             e.npc = true;
             e.setCovenantIndex(Enemy);
         },
         2, 2},
        {"rescue", "",
         [](EntityClient& e, TestPlayer&) {
             e.npc = true;
             e.canBeRescued = true;
         },
         26, 4},
        {"town quest giver", "",
         [](EntityClient& e, TestPlayer&) {
             e.npc = true;
             e.givesQuests = true;
             e.baseMoveSpeed = 10.0f;
         },
         24, 4},
        {"dead npc", "",
         [](EntityClient& e, TestPlayer&) {
             e.npc = true;
             e.maxHealth = 10;
         },
         0, 0},
        // Stashes, gates, traps, life stones.
        {"bookshelf", "Shelf", none, 11, 0},
        {"stash", "Locker", none, 10, 0},
        {"jump gate activated", "PlainGate",
         [](EntityClient& e, TestPlayer& p) {
             e.gateType = 10;
             p.knownGates[0]->setActivated(0, 0, true);
         },
         14, 0},
        {"gate activated", "PlainGate",
         [](EntityClient&, TestPlayer& p) { p.knownGates[0]->setActivated(0, 0, true); }, 19, 0},
        {"gate not activated", "PlainGate", none, 18, 0},
        {"own gate", "PlainGate", [](EntityClient& e, TestPlayer&) { e.setCovenantIndex(Own); }, 14, 4},
        {"trap", "SpikeTrap", none, 0, 0},
        {"own life stone", "Stone", [](EntityClient& e, TestPlayer&) { e.setCovenantIndex(Own); }, 19, 4},
        {"other life stone", "Stone", [](EntityClient& e, TestPlayer&) { e.setCovenantIndex(Neutral); }, 2, 0},
        // Switches: usable while active, the target toggling, off while inactive.
        {"lever", "Lever", none, 20, 0},
        {"lever being toggled", "Lever",
         [](EntityClient& e, TestPlayer& p) {
             p.target = &e;
             p.actionCode = 20;
         },
         21, 0},
        {"inactive lever", "Lever", [](EntityClient& e, TestPlayer&) { e.solid = false; }, 0, 0},
        {"usable object", "Terminal", none, 19, 4},
        // What cannot be attacked: players' ships walk, the rest does nothing.
        {"connected player", "",
         [this](EntityClient&, TestPlayer&) { client.playerEntities = {100}; }, 4, 4},
        {"inactive object", "", [](EntityClient& e, TestPlayer&) { e.solid = false; }, 0, 0},
        // What can be attacked.
        {"monster", "Rock", none, 2, 4},
        {"quest giver monster", "Rock", [](EntityClient& e, TestPlayer&) { e.questIndices = {4}; }, 24, 4},
        {"neutral covenant", "Rock", [](EntityClient& e, TestPlayer&) { e.setCovenantIndex(Neutral); }, 17, 4},
        {"no direct attack", "Rock", [](EntityClient& e, TestPlayer&) { e.noDirectAttack = true; }, 4, 4},
        {"invisible", "Rock", [](EntityClient& e, TestPlayer&) { e.alpha = 0.0f; }, 0, 4},
        {"half-seen chest", "Crate", [](EntityClient& e, TestPlayer&) { e.alpha = 0.5f; }, 0, 4},
        {"chest", "Crate", none, 2, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        player.party.clear();
        player.target = nullptr;
        player.actionCode = 0;
        player.knownGates[0]->clear();
        client.playerEntities.clear();
        EntityClient* e = make(c.definition);
        c.set(*e, player);
        EXPECT_EQ(e->getInteractionType(true, false), c.act);
        EXPECT_EQ(e->getInteractionType(false, false), c.hover);
    }

    // Without a local player nothing answers.
    EntityClient* rock = make("Rock");
    client.localPlayer = nullptr;
    EXPECT_EQ(rock->getInteractionType(true, false), 0);
    client.localPlayer = &player;
    // An inactive lever that help may always use.
    EntityClient* lever = make("Lever");
    lever->solid = false;
    EXPECT_EQ(lever->getInteractionType(true, true), 20);
}

// A town quest giver (it gives quests and can move) offers its quest (24) until the captain takes
// it; from then on a click is the hand-in (25).
TEST_F(EntityClientInteractionTest, ATownQuestGiverTakesBackTheQuestItGave)
{
    QuestDefinition definition;
    auto offered = std::make_unique<QuestClient>();
    offered->definition = &definition;
    offered->level = 1;
    offered->questId = 0;
    game.quests.push_back(std::move(offered));
    EntityClient* steward = make("");
    steward->npc = true;
    steward->givesQuests = true;
    steward->baseMoveSpeed = 10.0f;
    steward->questIndices = {0};
    EXPECT_EQ(steward->getInteractionType(true, false), 24);

    QuestBase& held = *player.quests[3];
    held.definition = &definition;
    held.level = 1;
    held.questId = 0;
    EXPECT_EQ(steward->getInteractionType(true, false), 25);
}

TEST_F(EntityClientInteractionTest, HighlightColours)
{
    constexpr int32_t Red = 1, Green = 2, Blue = 3, Orange = 6, Cyan = 8, DarkGreen = 34, MediumPurple = 95,
                      None = 146;
    EntityClient* e = make("Locker");
    EXPECT_EQ(e->getHighlightColor(), Cyan);
    e = make("Rock");
    EXPECT_EQ(e->getHighlightColor(), None); // not a monster
    e = make("");
    e->vendor = true;
    e->setCovenantIndex(Enemy);
    EXPECT_EQ(e->getHighlightColor(), Cyan); // the vendor's own test is whether it is attackable
    e->canAttack = true;
    EXPECT_EQ(e->getHighlightColor(), Red);
    // ... and a vendor of a covenant not at war with the captain's may not be attacked.
    e->setCovenantIndex(Neutral);
    EXPECT_EQ(e->getHighlightColor(), Cyan);
    e = make("");
    e->setCovenantIndex(Neutral);
    EXPECT_EQ(e->getHighlightColor(), Orange);
    e->setCovenantIndex(Enemy);
    EXPECT_EQ(e->getHighlightColor(), Red);
    e = make("");
    e->npc = true;
    EXPECT_EQ(e->getHighlightColor(), Blue);
    e->canBeRescued = true;
    EXPECT_EQ(e->getHighlightColor(), MediumPurple);
    e->setCovenantIndex(Own);
    EXPECT_EQ(e->getHighlightColor(), DarkGreen);
    EXPECT_EQ(playerMirror->getHighlightColor(), Green);
    // An entity hanging on another takes its owner's colour.
    EntityClient* hanging = addEntity(102);
    hanging->attachedTo = 100;
    EXPECT_EQ(hanging->getHighlightColor(), DarkGreen);
    Vector3 rgb;
    EXPECT_TRUE(hanging->getHighlightColorRgb(rgb));
    hanging->hasBlip = false;
    EXPECT_FALSE(hanging->getHighlightColorRgb(rgb));
}

TEST_F(EntityClientInteractionTest, LockAndTrapLines)
{
    GameSettings settings;
    GameSettings* savedSettings = g_gameSettings;
    g_gameSettings = &settings;
    settings.showTrapPerceptionInfo = true;
    settings.showTrapDisarmInfo = true;
    EntityClient* crate = make("Crate");
    crate->locked = true;
    crate->lockPickChance = 0.25f;
    crate->trapPerceptionChance = 0.8f;
    crate->trapDefinitionId = database.findEntry("TrapKind")->id();
    crate->disarmChance = 0.125f;
    std::string before, after;
    crate->appendLockText(before, false);
    crate->appendTrapText(before, false);
    const std::string disarm = "\n  " + makeLocKey("DisarmChance", "%s", "12.5");
    EXPECT_EQ(before, "\n$$LockedUnknown$$\n$$TrapUnknown$$" + disarm);
    crate->appendLockText(after, true);
    crate->appendTrapText(after, true);
    EXPECT_EQ(after, "\n$$LockedYes$$ (" + makeLocKey("LockPickChance", "%s", "25.0") +
                         ")^c001\n$$TrapType$$: $$Needles$$ (80.0% $$PerceptionChanceCorrect$$)^c145" + disarm);
    // A rock has no lock chance and no trap chance: no lines.
    std::string rock;
    make("Rock")->appendLockText(rock, true);
    EXPECT_EQ(rock, "");
    g_gameSettings = savedSettings;
}

// Levels the world map knows: none.
class UnknownLevels : public WorldMapServices
{
public:
    bool isLevelKnown(int32_t) const override { return false; }
};

TEST_F(EntityClientInteractionTest, MouseOverTexts)
{
    // The local player's mirror: its name, then the mark of the player's own ship.
    player.setName("Vega");
    EXPECT_EQ(playerMirror->getTooltipText(true, true, true, false), "Vega ($$YourCharacter$$)");
    EXPECT_EQ(playerMirror->getTooltipText(true, false, true, false), "($$YourCharacter$$)");
    game.backgroundGame = true;
    EXPECT_EQ(playerMirror->getTooltipText(true, true, true, false), "Vega $$YourPosition$$");
    game.backgroundGame = false;

    // Only monsters and the player answer without anyKind.
    EXPECT_EQ(make("Rock")->getTooltipText(true, false, false, false), "");

    // An item: its name, identified, and with simple tips the pick-up hints.
    setVar("ui_showSimpleTips", "1");
    EntityClient* item = make("Blaster");
    item->identified = true;
    // (after the colour code of its type and rarity)
    EXPECT_TRUE(item->getTooltipText(true, true, false, false).ends_with("$$Blaster$$ ($$Identified$$)^c145"));
    EXPECT_TRUE(item->getTooltipText(false, true, false, false)
                    .ends_with("$$Blaster$$ ($$Identified$$)^c145^c008\n$$LeftClickToPickUp$$"
                               "\n$$HoldDownAltToSeeAllItemsOnGround$$^c145"));

    // A special item shows the name of its rarity's version (one step up its Base chain for a
    // Unique); an ordinary one its own; a version without a name leaves the item's own.
    const struct
    {
        const char* definition;
        int32_t rarity;
        const char* name;
    } names[] = {
        {"Sunspear", ItemRarity::Unique, "$$Blaster$$"},
        {"Sunspear", ItemRarity::Normal, "$$Sunspear$$"},
        {"NamedSet", ItemRarity::Set, "$$NamedSet$$"},
    };
    for (const auto& c : names)
    {
        EntityClient* special = make(c.definition);
        special->itemRarity = c.rarity;
        const std::string shown = special->getTooltipText(true, true, false, false);
        EXPECT_TRUE(shown.ends_with(std::string(c.name) + "^c145")) << c.definition << ": " << shown;
    }

    // The same locked chest before and after it was examined.
    EntityClient* crate = make("Crate");
    crate->locked = true;
    crate->lockPickChance = 0.5f;
    const std::string unknown = crate->getTooltipText(false, true, false, false);
    const std::string examined = crate->getTooltipText(false, true, false, true);
    EXPECT_NE(unknown.find("\n$$LockedUnknown$$"), std::string::npos);
    EXPECT_NE(examined.find("\n$$LockedYes$$ (" + makeLocKey("LockPickChance", "%s", "50.0") + ")"), std::string::npos);

    // A chest of its own name shows the server's text for it, a key to localise as it is drawn,
    // not the key's characters as plain text.
    const std::string wreck = makeLocKey("DeadBodyName", "%s", "Passenger");
    crate->randomName = wreck;
    EXPECT_EQ(crate->getTooltipText(true, true, false, false), wreck + "^c145");

    // A status effect that renames the entity leaves only its name (no level, no hints).
    EntityClient* rock = make("Rock");
    auto ghost = std::make_unique<StatusEffectClient>();
    ghost->entityName = "$$Wraith$$";
    ghost->entityNamePrefix = "$$Dread$$";
    rock->statusEffectObjects.push_back(std::move(ghost));
    EXPECT_EQ(rock->getTooltipText(false, true, true, false), "$$Dread$$ $$Wraith$$");

    // A gate to a level the map does not know, whose definition hides unknown destinations.
    UnknownLevels levels;
    WorldMapServices* savedMap = g_worldMapServices;
    g_worldMapServices = &levels;
    EntityClient* portal = make("Portal");
    portal->gateDestination = {5, 1.0f, 1.0f};
    const std::string gateText = portal->getTooltipText(false, true, false, false);
    EXPECT_EQ(gateText.rfind(makeLocKey("GateXToY", "%s %s", "$$Portal$$", "?"), 0), 0u) << gateText;
    EXPECT_NE(gateText.find("$$AvailableQuestsIn$$ ?:"), std::string::npos);
    g_worldMapServices = savedMap;
}

// Gates into the first level while the town is the first level: the gate to the player's home
// names the covenant whose lifestone stands nearest (the home line with the gate's name without one), the gate
// to the second stored place names level 0, and any other gate there its own home line.
TEST_F(EntityClientInteractionTest, GatesIntoTheTownLevel)
{
    GameSettings settings;
    GameSettings* savedSettings = g_gameSettings;
    g_gameSettings = &settings;
    settings.townIsFirstLevel = true;
    UnknownLevels levels;
    WorldMapServices* savedMap = g_worldMapServices;
    g_worldMapServices = &levels;
    player.storedPositions[0] = {0, 10.0f, 10.0f};
    player.storedPositions[1] = {0, 300.0f, 300.0f};
    EntityClient* portal = make("Portal");
    portal->gateDestination = {0, 10.0f, 10.0f};
    EXPECT_EQ(portal->getTooltipText(true, true, false, false), makeLocKey("GateToHome", "%s %s", "$$Portal$$", "?"))
        << "the home line fills both of its places, never shows them empty";

    game.getCovenantClient(Neutral)->lifestonePosition = {0, 40.0f, 10.0f};
    game.getCovenantClient(Enemy)->lifestonePosition = {0, 200.0f, 10.0f};
    game.getCovenantClient(Own)->lifestonePosition = {3, 10.0f, 10.0f}; // another level
    std::string neutralName;
    game.getCovenantName(neutralName, Neutral);
    ASSERT_FALSE(neutralName.empty());
    EXPECT_EQ(portal->getTooltipText(true, true, false, false), "$$GateTo$$ " + neutralName);

    portal->gateDestination = {0, 300.0f, 300.0f};
    const std::string second = portal->getTooltipText(true, true, false, false);
    EXPECT_EQ(second.rfind("$$GateTo$$ ", 0), 0u) << second;
    EXPECT_EQ(second.find("$$GateToHome$$"), std::string::npos);

    portal->gateDestination = {0, 5.0f, 5.0f};
    EXPECT_EQ(portal->getTooltipText(true, true, false, false),
              makeLocKey("GateToHome", "%s %s", "$$Portal$$", "?"));
    // With the town not first, level 0 is a destination like any other.
    settings.townIsFirstLevel = false;
    EXPECT_EQ(portal->getTooltipText(true, true, false, false), makeLocKey("GateXToY", "%s %s", "$$Portal$$", "?"));
    g_worldMapServices = savedMap;
    g_gameSettings = savedSettings;
}

// While an armed item waits to fill something, whatever a fill rule takes is walked to (4), even a
// landed item that is otherwise picked up; what no rule takes keeps its usual code, and outside
// the fill mode the rule is silent.
TEST_F(EntityClientInteractionTest, FillModeTargets)
{
    GameSettings settings;
    GameSettings* savedSettings = g_gameSettings;
    g_gameSettings = &settings;
    settings.fillSource = {database.findEntry("GroundItem")};
    settings.fillTarget = {database.findEntry("Blaster")};
    settings.fillTargetItemLevel = {0};
    settings.fillRemoveChance = {0.5f};
    EntityClient* item = make("GroundItem");
    EXPECT_EQ(item->getInteractionType(true, false), 23);
    game.fillItemMode = true;
    EXPECT_EQ(item->getInteractionType(true, false), 4);
    EXPECT_EQ(make("GroundMoney")->getInteractionType(true, false), 23);
    item = make("GroundItem");
    item->canBeSelected = false; // the first rule still comes first
    EXPECT_EQ(item->getInteractionType(true, false), 0);
    game.fillItemMode = false;
    g_gameSettings = savedSettings;
}
}

namespace
{
// The keys of the bundled English texts: the first word of each line of its .trn files.
std::set<std::string> englishKeys()
{
    std::set<std::string> keys;
    for (const auto& file : std::filesystem::directory_iterator(std::string(TE_SOURCE_DIR) + "/Assets/Loc/English"))
    {
        if (file.path().extension() != ".trn")
            continue;
        std::ifstream in(file.path());
        for (std::string line; std::getline(in, line);)
        {
            std::istringstream words(line);
            std::string key;
            if (words >> key && key.rfind("//", 0) != 0)
                keys.insert(key);
        }
    }
    return keys;
}
}

// Every token the tooltips of planets, gates, stashes, usable and attackable objects and items
// put on the screen has an English text: a missing one is shown to the player as its raw key.
TEST_F(EntityClientInteractionTest, EveryTokenOfTheTooltipsHasAnEnglishText)
{
    const std::set<std::string> english = englishKeys();
    ASSERT_GT(english.size(), 100u);
    // The names the test's own entries give.
    const std::set<std::string> fixtureNames = {"Rock", "Portal", "Blaster", "Needles"};
    setVar("ui_showSimpleTips", "1");
    UnknownLevels levels;
    WorldMapServices* savedMap = g_worldMapServices;
    g_worldMapServices = &levels;

    std::vector<std::pair<std::string, std::function<void(EntityClient&)>>> cases = {
        {"Rock", [](EntityClient& e) { e.lightType = EntityClient::PlanetLightType; e.flags |= 0x800; }},
        {"Rock", [](EntityClient& e) { e.gambler = true; }},
        {"Rock", [](EntityClient& e) { e.vendor = true; e.setCovenantIndex(Neutral); }},
        {"Shelf", [](EntityClient& e) { e.stash = e.bookshelf = true; }},
        {"Locker", [](EntityClient& e) { e.stash = e.playerStash = true; }},
        {"Locker", [](EntityClient& e) { e.stash = e.sharedStash = true; }},
        {"Terminal", [](EntityClient& e) { e.usableObject = true; }},
        {"Rock", [](EntityClient&) {}},
        {"Crate", [](EntityClient&) {}},
        {"Blaster", [](EntityClient& e) { e.identified = true; }},
        {"Portal", [](EntityClient& e) { e.gateDestination = {5, 1.0f, 1.0f}; }},
    };
    const std::regex token(R"(\$\$([A-Za-z0-9_]+))");
    for (const auto& [definition, shape] : cases)
    {
        EntityClient* entity = make(definition.c_str());
        shape(*entity);
        const std::string text = entity->getTooltipText(false, true, false, false);
        for (auto at = std::sregex_iterator(text.begin(), text.end(), token); at != std::sregex_iterator(); ++at)
        {
            const std::string key = (*at)[1];
            if (!fixtureNames.contains(key))
            {
                EXPECT_TRUE(english.contains(key)) << key << " in the tooltip of " << definition << ": " << text;
            }
        }
    }
    g_worldMapServices = savedMap;
}
