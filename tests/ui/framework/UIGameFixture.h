// The client's state as UI conditions and text sources read it, without a session: settings built
// from database text (a class, covenant kinds with their flags, vendors, a world with trophies,
// quests), the user variables, a client game with its covenant and quest tables, and fakes of the
// local player, its covenant, the client system's queries and the target. Each test gets its own
// and sets only what it needs; with nothing set no game runs.
#pragma once

#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "definitions/MonsterArchetype.h"
#include "net/ClientSystem.h"
#include "net/master/MasterServerClient.h"
#include "tests/model/InventoryFixtures.h"
#include "tests/model/ModelDatabaseFixture.h"
#include "tests/model/QuestFixtures.h"
#include "tests/support/QuietPlatform.h"
#include "ui/framework/UIWidget.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui_testing
{
inline const char* const gameEntries = R"(
ClassPlayer
{
	Type	Class
	Name	"$$ClassPlayerName$$"
}
Warrior
{
	Type	Class
	Name	"$$ClassWarriorName$$"
	PowerName	"$$Energy$$"
}
Gunner
{
	Type	Class
	Name	"$$ClassGunnerName$$"
	PowerName	"$$Charge$$"
	PowerGainOnHit	1.5
	PowerGainOnKill	4
}
Traders
{
	Type	Covenant
	Name	"$$TradersName$$"
	ShortName	"$$TradersShort$$"
	Desc	"$$TradersDesc$$"
	Color	Green
	CanGamble	1
	CanHireSpy	1
	RepairCostMult	0.8
}
Raiders
{
	Type	Covenant
	Name	Raiders
	Color	Red
	ColorName	"$$RaidersShort$$"
	RepairCostMult	1
}
Home
{
	Type	Covenant
	Name	"$$HomeName$$"
	Color	Blue
}
ShopVendor
{
	Type	Object
	Vendor	1
}
GamblerVendor
{
	Type	Object
	Vendor	1
	Gambler	1
}
GuardPost
{
	Type	Object
	Vendor	1
	GuardVendor	1
}
TestWorld
{
	Type	Info
	Name	"$$TestWorldName$$"
	VoiceFile	intro.ogg
	BronzeTrophyMinScore	100
	SilverTrophyMinScore	200
	GoldTrophyMinScore	300
	AwardTrophy	1
}
StormFront
{
	Type	WorldModifier
	Name	"$$StormFront$$"
	Desc	"$$StormFrontDesc$$"
}
DeepCold
{
	Type	WorldModifier
	Name	"$$DeepCold$$"
}
DeliverQuest
{
	Type	Quest
	QuestType	NeededItem
	MaxTime	600
	AutoGiveToPlayer	1
	QuestSolvedBitExact	30
}
LeaderQuest
{
	Type	Quest
	QuestType	KillMonsters
	Leadership	1
	MaxTime	300
	PreventsWinMilitary	1
}
)";

// The local player's ship, its entry in the entity table: it holds the class; as in a game, the
// inventory is the player's own (FakePlayer).
class FakeShip : public EntityBase
{
public:
    const CharacterClass* getCharacterClass() const override { return characterClass; }

    const CharacterClass* characterClass = nullptr;
};

// The local player: stats by id, its ship, quests by index and a name.
class FakePlayer : public PlayerClient
{
public:
    FakePlayer()
    {
        inventory.setGroupSize(InventoryGroupIndex::Equipment, 35);
        inventory.setGroupSize(InventoryGroupIndex::Bookshelf, 10);
    }
    int32_t getStat(int32_t stat) const override
    {
        const auto found = stats.find(stat);
        return found == stats.end() ? 0 : found->second;
    }
    QuestBase* findQuest(int32_t questIndex) const override
    {
        const auto found = heldQuests.find(questIndex);
        return found == heldQuests.end() ? nullptr : found->second.get();
    }
    void onCovenantSelected(int32_t index) override { selections.push_back(index); }
    void setName(const std::string& value) { name = value; }
    // A plain item at a place of a group; a place the group does not have takes none.
    void put(int32_t group, int32_t place)
    {
        auto* item = new testing_support::TestItem;
        inventory.placeItem(place, group, item, 0, true);
        if (inventory.getItem(group, place) != item)
            delete item;
    }

    std::map<int32_t, int32_t> stats;
    FakeShip ship;
    // The player's own inventory; as in a game, its ship's table entry carries none.
    InventoryBase& inventory = *PlayerClient::inventory;
    std::map<int32_t, std::unique_ptr<QuestBase>> heldQuests;
    std::vector<int32_t> selections; // covenants the game told it were selected
};

// The target: a client entity that may be a planet.
class FakeTarget : public EntityClient
{
public:
    bool isPlanet() const override { return planet; }
    const CharacterClass* getCharacterClass() const override { return characterClass; }
    bool planet = false;
    const CharacterClass* characterClass = nullptr;
};

// A session player as the client system lists it.
struct SessionPlayer
{
    int32_t entityNumber;
    std::string name;
    int32_t level;
    std::string location;
};

// The client system's queries over the fixture's objects.
class FakeClientSystem : public ClientSystem
{
public:
    // The fixture's player entity, else the ship of a fake local player.
    EntityBase* getLocalPlayerEntity() override
    {
        if (playerEntity)
            return playerEntity;
        auto* fake = dynamic_cast<FakePlayer*>(localPlayer);
        return fake ? &fake->ship : nullptr;
    }
    EntityBase* getTargetEntity(bool) override { return target; }
    CovenantBase* getPlayerCovenant() override { return playerCovenant; }
    int32_t getPlayerCovenantIndex() const override { return playerCovenant ? playerCovenant->covenantIndex : -1; }
    bool isMultiplayerSession() const override { return network; }
    int32_t getSessionPlayerCount() const override { return static_cast<int32_t>(session.size()); }
    int32_t getSessionSlotCount() const override { return static_cast<int32_t>(session.size()); }
    int32_t getSessionEntityNumber(int32_t place) const override { return inSession(place) ? at(place).entityNumber : -1; }
    std::string getPlayerName(int32_t place) const override { return inSession(place) ? at(place).name : ""; }
    int32_t getSessionPlayerLevel(int32_t place) const override { return inSession(place) ? at(place).level : 0; }
    std::string getSessionPlayerZoneName(int32_t place) const override { return inSession(place) ? at(place).location : ""; }
    std::string getSessionPlayerNameByEntity(int32_t number) const override
    {
        for (const SessionPlayer& player : session)
            if (player.entityNumber == number && number != -1)
                return player.name;
        return "";
    }
    int32_t getLocalPlayerClass() const override { return localClass; }
    WorldPosition getViewPosition() const override { return view; }

    EntityBase* playerEntity = nullptr;
    EntityBase* target = nullptr;
    CovenantBase* playerCovenant = nullptr;
    bool network = false;
    std::vector<SessionPlayer> session;
    int32_t localClass = -1;
    WorldPosition view;

private:
    bool inSession(int32_t place) const { return place >= 0 && place < static_cast<int32_t>(session.size()); }
    const SessionPlayer& at(int32_t place) const { return session[static_cast<size_t>(place)]; }
};

class UIGameFixture : public testing_support::ModelDatabaseFixture
{
protected:
    UIGameFixture()
    {
        build(gameEntries, "BookshelfSize 6\nLimitedLives 0\nUseTaxes 1\n");
        for (int32_t level = 0; level < WorldDifficultyLevel::Count; ++level)
            g_gameSettings->difficultyMonsterLevelStart[static_cast<size_t>(level)] = 1 + 10 * level;
        userVars.setSetUp(true);
        g_userVarSystem = &userVars;
        g_commandSystem = &commands;
        g_platform = &platform;
        g_clientSystem = &client;
        g_gameClient = &game;
        g_masterServerClient = &master;
    }
    ~UIGameFixture() override
    {
        g_masterServerClient = nullptr;
        g_gameClient = nullptr;
        g_clientSystem = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }

    // A covenant of a kind added to the game's table at the next index.
    template <typename Kind = CovenantClient>
    Kind* addCovenant(const char* kind)
    {
        auto covenant = std::make_unique<Kind>();
        covenant->covenantIndex = game.getCovenantCount();
        covenant->setDefinitionByName(kind);
        Kind* added = covenant.get();
        game.covenants.push_back(std::move(covenant));
        return added;
    }
    // The player's covenant, last in the table, and the player with it.
    PlayerCovenantClient* addPlayerCovenant()
    {
        PlayerCovenantClient* own = addCovenant<PlayerCovenantClient>("Home");
        client.playerCovenant = own;
        return own;
    }
    // The sector's covenants: the traders (0), the raiders (1) and the player's (2).
    void addSectorCovenants()
    {
        traders = addCovenant("Traders");
        raiders = addCovenant("Raiders");
        own = addPlayerCovenant();
    }
    FakePlayer& addPlayer()
    {
        client.localPlayer = &player;
        return player;
    }
    // A quest of a definition at a level, in the game's table at the next index.
    quest_testing::TestQuest* addGameQuest(const char* definition, int32_t level)
    {
        auto quest = std::make_unique<quest_testing::TestQuest>();
        quest->definition = g_gameSettings->findQuestDefinitionByEntry(entry(definition));
        quest->questType = quest->definition ? quest->definition->getQuestType() : 0;
        quest->level = level;
        auto* added = quest.get();
        game.quests.push_back(std::move(quest));
        return added;
    }
    // The player holds its own copy of game quest q in a slot.
    QuestBase* holdQuest(int32_t slot, int32_t questIndex)
    {
        auto copy = std::make_unique<quest_testing::TestQuest>();
        copy->copyFrom(game.getQuest(questIndex));
        QuestBase* held = copy.get();
        player.heldQuests[questIndex] = std::move(copy);
        player.questSlots[static_cast<size_t>(slot)] = questIndex;
        return held;
    }
    // The target: an entity of a definition entry.
    FakeTarget& aimAt(const char* entryName)
    {
        target.setEntry(entry(entryName));
        client.target = &target;
        return target;
    }
    void setVar(const std::string& name, const std::string& value) { userVars.setString(name, value); }

    // A widget with the keys of a menu-file block, one key a line.
    std::unique_ptr<UIWidget> widget(const std::string& keys = "")
    {
        auto made = std::make_unique<UIWidget>();
        const std::string block = "{\n" + keys + "\n}";
        Tokenizer tokenizer(block);
        made->parseBlock(tokenizer);
        return made;
    }

    UserVarSystem userVars;
    CommandSystem commands;
    testing_support::QuietPlatform platform;
    FakeClientSystem client;
    GameClient game;
    MasterServerClient master;
    FakePlayer player;
    FakeTarget target;
    MonsterArchetype archetype;
    CovenantClient* traders = nullptr;
    CovenantClient* raiders = nullptr;
    PlayerCovenantClient* own = nullptr;
};
}
