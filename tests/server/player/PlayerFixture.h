// The players' small world: the objects' fixture with a tiny database (two classes, three magic
// modifiers and status effects, and a "GameSystem" entry with two batches of the item-effect
// table), the settings a new player reads, and a player kind that writes the status effects,
// bonuses and targets it is given into a log. Main thread only.
#pragma once

#include "definitions/GameSettings.h"
#include "net/server/ServerSystem.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace player_testing
{
inline const char* const playerDefinitions = R"(
GameSystem
{
	Type			Info
	ItemEffectItemSlot	Shield
	ItemEffectModifier	MagicShielded
	ItemEffectStatusEffect	EffectShieldHarmonics
	ItemEffectBatch		1
	ItemEffectItemSlot	Engine
	ItemEffectModifier	MagicSwift
	ItemEffectStatusEffect	EffectAfterburner
	ItemEffectBatch		1
	ItemEffectItemSlot	Heavy1
	ItemEffectModifier	MagicReinforced
	ItemEffectStatusEffect	EffectHardenedPlating
	ItemEffectBatch		2
}

ClassPilot
{
	Type			Class
	Name			"$$ClassPilot$$"
	BaseStrength		11
	BaseDexterity		12
	BaseVitality		13
	BaseIntelligence	14
	BaseSpirit		15
	BaseCaptain		16
	HealthPerVit		2
	Scale			1.5
	StaminaPauseTime	2
	StaminaRegen		4
}

ClassOther
{
	Type			Class
	Name			"$$ClassOther$$"
}

MagicShielded
{
	Type			MagicModifier
	ItemLevel		3
}

MagicShieldedGreater
{
	Type			MagicModifier
	Base			MagicShielded
	ItemLevel		5
}

MagicSwift
{
	Type			MagicModifier
	ItemLevel		2
}

MagicReinforced
{
	Type			MagicModifier
	ItemLevel		4
}

EffectShieldHarmonics
{
	Type			StatusEffect
}

EffectAfterburner
{
	Type			StatusEffect
}

EffectHardenedPlating
{
	Type			StatusEffect
}
)";

// What the test items of a suite start from: every enumerated key named, so that none is read
// as unknown.
inline const char* const itemDefaults = R"(
TestItemDefaults
{
	Type			Item
	BaseOnly		1
	ItemType		Other
	ItemRequirement		None
	ItemTimer		None
	DurabilityTiedToStat	None
	MaxStack		1
	BaseValue		10
}
)";

// A player that logs the status effects, bonuses and targeting it is told of, and whose creature
// state a test may reach.
class TestPlayer : public Player
{
public:
    using Sentient::reserveTimer;
    using Sentient::statusEffects;

    void addStatusEffect(DatabaseEntry* effect, Entity*, int32_t level, int32_t) override
    {
        log.push_back("add " + (effect ? effect->name() : std::string("none")) + " " + std::to_string(level));
    }
    void addStatusEffectByName(const std::string& name, Entity*, int32_t level, int32_t) override
    {
        log.push_back("add " + name + " " + std::to_string(level));
    }
    void endStatusEffect(const DatabaseEntry* effect, bool all) override
    {
        log.push_back("end " + (effect ? effect->name() : std::string("none")) + (all ? " all" : ""));
    }
    void awardBonus(const std::string&, const std::string& bonus, int32_t score) override
    {
        log.push_back("bonus " + bonus + " " + std::to_string(score));
    }
    Entity* chooseAutoTarget() override { return nextAutoTarget.getAs<Entity>(); }

    SafePointer nextAutoTarget;
    std::vector<std::string> log;
};

// An entity that logs how players use and target it.
class UsedEntity : public Entity
{
public:
    void use(Entity*) override { log.push_back("use"); }
    void toggleUse(Entity*) override { log.push_back("toggleUse"); }
    void activate(Entity*) override { log.push_back("activate"); }
    void onTargetedBy(Entity*) override { log.push_back("targeted"); }
    void onUntargetedBy(Entity*) override { log.push_back("untargeted"); }
    std::vector<std::string> log;
};

class PlayerFixture : public testing_support::EntityFixture
{
protected:
    // Further entries of a test join the players' small database.
    explicit PlayerFixture(const std::string& extraDefinitions = std::string())
    {
        define(std::string(playerDefinitions) + extraDefinitions);
        settings.buildCharacterClassRegistry();
        settings.inventorySize = 12;
        settings.bookshelfSize = 4;
        settings.playerBaseLightIntensity = 10.0f;
        game->loadSettings();
    }

    // A new player of the test kind at a place, with 100 health, added to the Game.
    template <class T = TestPlayer>
    T* player(int32_t zone = 0, float x = 10.0f, float y = 10.0f)
    {
        T* made = spawn<T>(zone, x, y);
        made->maxHealth = 100;
        made->health = 100;
        return made;
    }

    // The lines queued for the player's client (a client is made on first use).
    std::vector<std::string> clientLines(Player* who)
    {
        ServerClient* client = server.findClientOfPlayer(who);
        if (!client)
        {
            client = new ServerClient();
            client->player = who;
            server.addClient(client);
        }
        std::vector<std::string> lines;
        for (const QueuedCommand& command : client->commands)
            lines.push_back(command.line);
        return lines;
    }

    // A plain item at an equipment place of the player.
    static Item* equip(Player& who, int32_t place, int32_t itemType = ItemType::Other)
    {
        auto* item = new Item();
        item->itemType = itemType;
        who.getItems().placeItem(place, InventoryGroupIndex::Equipment, item, 0, true);
        return item;
    }
};
}
