// The players' small world with what a fight needs: a class with a pain sound and level rewards,
// a monster type for kills and sprees, escape pods, a soul stone, and a player kind that logs the
// music its hooks raise besides the bonuses. Main thread only.
#pragma once

#include "core/DatabaseEntry.h"
#include "core/EventSystem.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "tests/server/player/PlayerFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace player_testing
{
inline const char* const fightDefinitions = R"(
ClassFighter
{
	Type			Class
	Name			"$$ClassFighter$$"
	PainSound		"Sounds/Player/pain.ogg"
	CanRegenPower		1
	LevelReward		ItemMedal
}

ItemMedal
{
	Type			Item
	Name			"$$ItemMedal$$"
}

ItemPod
{
	Type			Item
	EscapePod		1
}

ObjectSoulStone
{
	Type			Item
	MaxStack		1000000
}

ArchetypeVermin
{
	Type			MonsterArchetype
	Class			ClassOther
	XpMult			1
}

MonsterRat
{
	Type			MonsterType
	Archetype		ArchetypeVermin
	Name			"Rat"
	MinLevel		1
	MaxLevel		20
}

MonsterBat
{
	Type			MonsterType
	Archetype		ArchetypeVermin
	Name			"Bat"
	MinLevel		1
	MaxLevel		20
}
)";

// A player that also logs the music its hooks raise.
class FightingPlayer : public TestPlayer
{
public:
    void raiseMusicIntensity(const Entity* /*other*/, MusicRise rise) override
    {
        music.push_back(rise);
    }
    std::vector<MusicRise> music;
};

class FightFixture : public PlayerFixture
{
protected:
    FightFixture() : PlayerFixture(fightDefinitions)
    {
        settings.buildMonsterRegistries();
        // A kill above the own level is worth half as much again per level.
        settings.hardGoalEachLevel = 1.5f;
        settings.easyGoalEachLevel = 0.5f;
        settings.maxXpLevelDiff = 10;
    }

    // A fighting player with 100 health, its client connected so that its lines are kept.
    FightingPlayer* fighter(int32_t zone = 0, float x = 10.0f, float y = 10.0f)
    {
        FightingPlayer* made = player<FightingPlayer>(zone, x, y);
        clientLines(made);
        return made;
    }

    // A monster of the rat (0) or bat (1) type, without an entry of its own.
    Actor* monster(int32_t type, int32_t level = 1, int32_t zone = 0)
    {
        auto* made = spawn<Actor>(zone, 20.0f, 20.0f);
        made->monsterType = settings.findMonsterType(type == 0 ? "MonsterRat" : "MonsterBat");
        made->setStat(CharacterStat::Level, level);
        made->maxHealth = 10;
        made->health = 10;
        return made;
    }

    std::vector<std::string> lines(const Player* who) const { return linesOf(who); }
    int32_t countLines(const Player* who, const std::string& start) const
    {
        int32_t count = 0;
        for (const std::string& line : linesOf(who))
            count += line.rfind(start, 0) == 0 ? 1 : 0;
        return count;
    }
    static int32_t countLog(const TestPlayer& who, const std::string& text)
    {
        int32_t count = 0;
        for (const std::string& line : who.log)
            count += line == text ? 1 : 0;
        return count;
    }

    // The "SuccessfulKill" event of the kill delivered to the player as the Game delivers it.
    void deliverKill(Player& to, Entity* killer, Entity* victim)
    {
        std::unique_ptr<Event> event = g_eventSystem->createEvent(Sentient::eventType(CreatureEvent::SuccessfulKill));
        ASSERT_NE(event, nullptr);
        event->writeEntity(killer);
        event->writeEntity(victim);
        event->payload.writeBool(true);
        event->payload.writeInt(32, -1);
        to.deliverEvent(*event);
        Sentient::recycleEvent(std::move(event));
    }

    // An item of the entry put at a place of a group of the player.
    Item* give(Player& who, const char* entryName, int32_t group, int32_t place)
    {
        auto* item = new Item();
        item->setEntry(entry(entryName));
        who.getItems().placeItem(place, group, item, 0, true);
        return item;
    }
};
}
