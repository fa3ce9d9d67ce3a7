// A small item world for the server item tests: a few items (armour with a requirement, a potion
// with an item timer, a stackable cell, a crew member, technology, an unknown item, a bag, a socket
// and a chip), the settings they read, the Game with the small world of the Game's tests, and a
// holder (a player with a client) whose escape pod, home, refused requirement and stats the test
// sets and which records the stat updates and status effects it gets. Main thread only.
#pragma once

#include "core/CommandSystem.h"
#include "core/EventSystem.h"
#include "core/ListenerType.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"
#include "tests/model/ModelDatabaseFixture.h"
#include "tests/server/game/GameFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support
{
inline const char* const itemRuleEntries = R"(
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None
           ValueMult 1 MaxStack 1 BaseValue 10 ModifiersAllowed 1 }
Tolv { Type Covenant Name "$$Tolv$$" }
ModBase { Type MagicModifier BaseOnly 1 MagicRequirement None ItemTypeRequirement Other RequirementsMult 1 }
SocketMods { Base ModBase BaseOnly 1 }
ModifierChipSocket1 { Base SocketMods Name "$$Socketed$$" AddsSocket 1 AllowDuplicates 1 }
ChipMods { Base ModBase BaseOnly 1 }
AimChip { Base ChipMods Prefix 1 Name "$$Aimed$$" StatChangeAttackBase 5 StatChangePowerLoadBase 3 }
ShieldMods { Base ModBase BaseOnly 1 MagicRequirement Shields }
ShieldChip { Base ShieldMods Prefix 1 Name "$$Shielded$$" StatChangeMaxShieldsBase 5 }
WardMods { Base ModBase BaseOnly 1 }
Warded { Base WardMods Name "$$Warded$$" StatChangeMaxShieldsBase 7 }
PowerMods { Base ModBase BaseOnly 1 }
Powered { Base PowerMods Name "$$Powered$$" StatChangePowerLoadBase 10 }
Tunic { Base Defaults Name "$$Tunic$$" ItemType Heavy ItemRequirement ArmorCloth DurabilityBase 5
        ArmorBase 4 DefenseBase 2 MagicModifier Warded }
Reactor { Base Defaults Name "$$Reactor$$" ItemType Heavy DurabilityBase 10 MagicModifier Powered }
Potion { Base Defaults Name "$$Potion$$" ItemType Potion CanBeUsed 1 ItemTimer HealthPotion ItemTimerTime 10
         MinHealthGainBase 5 MaxHealthGainBase 5 MinPowerGainBase 4 MaxPowerGainBase 4 }
Cell { Base Defaults Name "$$Cell$$" ItemType Potion CanBeUsed 1 MaxStack 10 MinPowerGainBase 1 MaxPowerGainBase 1 }
Relic { Base Defaults Name "$$Relic$$" ItemType Potion CanBeUsed 1 ItemRequirement ArmorLeather
        MinPowerGainBase 1 MaxPowerGainBase 1 }
Gunner { Base Defaults Name "$$Gunner$$" Crew 1 DurabilityBase 20 Covenant Tolv ItemType Medium }
Scan { Base Defaults Name "$$Scan$$" ItemType Technology CanBeUsed 1 }
Riddle { Base Defaults Name "$$Riddle$$" ItemType Potion CanBeUsed 1 NeedToIdentify 1 MinLevel 4 }
Pouch { Base Defaults Name "$$Pouch$$" ItemType Bag Size 4 }
Chip { Base Defaults Name "$$Chip$$" FitsIntoSocket 1 MagicModifier AimChip }
WardChip { Base Defaults Name "$$WardChip$$" FitsIntoSocket 1 MagicRequirement Shields MagicModifier ShieldChip }
Gold { Base Defaults Type Money Name "$$Gold$$" MaxStack 1000000 }
Loot { Base Defaults Name "$$Loot$$" ItemType Potion CanBeUsed 1 DisappearSoundName "Sounds/gone"
       RandomDirection 1 }
)";

inline const char* const itemRuleSettings = R"(
TileSize 2
GridSize 1
UseCollision 1
LevelTileWidth 4
LevelTileHeight 4
CrewHappinessStart 60
CrewHappinessMin 0
CrewHappinessMax 100
CrewUnhappinessLevel 30
CrewLeavesLevel 10
CrewHappinessChangeDamage -10
CrewHappinessChangeKilled -20
InitDurabilityMin 1
InitDurabilityMax 1
UseDurability 1
SpecialHitScreenShakeStrength 1.5
SpecialHitScreenShakeTime 0.5
CreateGateTime 30
BaseItemTimeOnGround 30
ItemNormalTimeOnGroundMult 1
ItemCommonRandomMagicModifiers 1
ItemUncommonRandomMagicModifiers 2
ItemRareRandomMagicModifiers 3
MinIdentifyTime 1
MaxIdentifyTime 10
BaseIdentifyTime 3
IdentifyTimeIncreasePerLevel 0.5
IdentifyTimeDecreasePerLevel 0.25
)";

// A player as an item's holder: the test sets what it answers and reads what it was given.
class TestHolder : public Player
{
public:
    bool meetsItemRequirement(int32_t requirement) const override { return requirement != refusedRequirement; }
    bool isInEscapePod() const override { return inEscapePod; }
    bool hasHome() const override { return home; }
    void updateStats(bool) override { ++statUpdates; }
    bool canReceiveStatusEffect(const DatabaseEntry*, const Entity*) const override { return true; }
    void addStatusEffectByName(const std::string& effect, Entity*, int32_t level, int32_t) override
    {
        effects.push_back(effect + " " + std::to_string(level));
    }
    void addStatusEffect(DatabaseEntry* effect, Entity*, int32_t level, int32_t) override
    {
        effects.push_back((effect ? effect->name() : std::string("?")) + " " + std::to_string(level));
    }

    int32_t refusedRequirement = -1;
    bool inEscapePod = false;
    bool home = false;
    int32_t statUpdates = 0;
    std::vector<std::string> effects;
};

class ItemFixture : public ModelDatabaseFixture
{
protected:
    ItemFixture()
        : savedWorld(g_worldServices), savedEvents(g_eventSystem), savedCommands(g_commandSystem),
          savedServer(g_serverSystem), savedZone(zoneGeometry)
    {
    }
    ~ItemFixture() override
    {
        Game::shutDownGameRules();
        clearListenerTypes();
        zoneGeometry = savedZone;
        g_serverSystem = savedServer;
        g_commandSystem = savedCommands;
        g_eventSystem = savedEvents;
        g_worldServices = savedWorld;
    }

    void SetUp() override { startGame(itemRuleEntries, itemRuleSettings); }

    // The settings built from the entries, the Game with its small world, and the holder.
    void startGame(const std::string& entries, const std::string& settingsKeys)
    {
        build(entries, settingsKeys);
        g_worldServices = &world;
        g_eventSystem = &events;
        g_commandSystem = &commands;
        g_serverSystem = &server;
        setZoneGeometry(64.0f, 64.0f, true);
        clearListenerTypes();
        Game::setUpGameRules();
        registerAllListenerEvents();
        registerAllListenerHandlers();
        game = g_game;
        holder = connect<TestHolder>("Ada", 0, 10.0f, 10.0f);
    }

    // A player of the kind with a connected client of that name, at a place of the game.
    template <class T = TestHolder>
    T* connect(const std::string& name, int32_t zone, float x, float y)
    {
        T* player = new T();
        player->position = at(zone, x, y);
        player->destination = player->position;
        player->maxHealth = 100;
        player->health = 100;
        player->setStat(CharacterStat::Level, 5);
        player->setStat(CharacterStat::MaxPower, 50);
        player->setStat(CharacterStat::Power, 50);
        EXPECT_GE(game->addEntity(player, 0, false), 0);
        auto* client = new ServerClient();
        client->name = name;
        client->player = player;
        server.addClient(client);
        return player;
    }

    // An item built as the game builds a new one, not yet anywhere.
    std::unique_ptr<Item> makeItem(const char* name, int32_t seed = 7)
    {
        auto item = std::make_unique<Item>();
        item->seed = seed;
        item->setEntry(entry(name));
        item->applyMagicModifiers();
        item->validate();
        return item;
    }

    // An item put at a place of the holder's inventory (which owns it from then on).
    Item* give(const char* name, int32_t group, int32_t place, Player* to = nullptr)
    {
        Inventory& items = (to ? to : holder)->getItems();
        if (items.getGroupSize(group) <= place)
            items.setGroupSize(group, place + 1);
        Item* item = makeItem(name).release();
        items.addItem(group, place, item, 0, false);
        return item;
    }

    // Every item lying on the ground of the Game, in table order.
    std::vector<ItemGround*> groundItems() const
    {
        std::vector<ItemGround*> found;
        for (int32_t i = 0; i < 4000; ++i)
            if (auto* ground = dynamic_cast<ItemGround*>(game->getEntity(i)))
                found.push_back(ground);
        return found;
    }

    // The lines queued for the player's client, and the sounds it was sent; both emptied.
    std::vector<std::string> takeLines(const Player* player = nullptr)
    {
        std::vector<std::string> lines;
        if (ServerClient* client = server.findClientOfPlayer(player ? player : holder))
        {
            for (const QueuedCommand& command : client->commands)
                lines.push_back(command.line);
            client->commands.clear();
        }
        return lines;
    }
    std::vector<std::string> takeSounds(const Player* player = nullptr)
    {
        std::vector<std::string> sounds;
        if (ServerClient* client = server.findClientOfPlayer(player ? player : holder))
        {
            for (const SoundEvent& sound : client->soundEvents)
                sounds.push_back(sound.name);
            client->soundEvents.clear();
        }
        return sounds;
    }
    static WorldPosition at(int32_t zone, float x, float y)
    {
        WorldPosition p;
        p.zone = zone;
        p.x = x;
        p.y = y;
        return p;
    }
    static std::string message(int32_t type, const std::string& text, int32_t logMessage = 0)
    {
        return Game::buildMessageLine(type, text, logMessage, 0, -1, -1);
    }

    WorldServices* savedWorld;
    EventSystem* savedEvents;
    CommandSystem* savedCommands;
    ServerSystem* savedServer;
    ZoneGeometry savedZone;

    SmallWorld world;
    EventSystem events;
    CommandSystem commands;
    ServerSystem server;
    Game* game = nullptr;
    TestHolder* holder = nullptr;
};
}
