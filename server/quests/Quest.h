// Quest is the server's master quest: one per quest the Game handed out, at its id in the Game's
// quest list, with linked copies held by players. So far it carries what the Game's registry asks
// of a quest: the shared quest state, whether it is held back or busy, the entities it is about,
// and the quest operations the Game calls, each with the answer of a quest that does nothing of
// its own (the quest rules fill them in). Owned by the Game; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "definitions/SettingsEnumerations.h"
#include "model/QuestBase.h"

#include <cstdint>
#include <string>
#include <vector>

class Actor;
class Covenant;
class DatabaseEntry;
class Entity;
class ItemBase;
class MonsterType;
class Player;
struct WorldPosition;

class Quest : public QuestBase
{
public:
    // A player's copy of a master quest of the Game (held in the player's quest slots).
    bool linkedCopy = false;

    // ---- What the shared quest asks of its side.
    GameBase* getGame() const override;
    // The Game's town NPC slots: their number, the name of a slot's NPC ("" when empty) and
    // the slot's NpcType.
    int32_t getTownNpcCount() const override;
    void getTownNpcName(std::string& text, int32_t index) const override;
    int32_t getTownNpcType(int32_t index) const override;

    // Neither completed, failed nor closed.
    bool isOpen() const { return !completed && !failed && !closed; }
    Entity* getPrimaryEntity() const;
    // The player learns roughly where the quest's enemy (its primary entity) is: a point at most
    // the definition's MaxSearchEstimateDistance from it ("enemySearch"); nothing without one.
    void searchForEnemy(Player* player) const;
    Entity* getSecondaryEntity() const;
    Entity* getChest() const;

    // ---- Set-up.
    // The start slot of a server quest: who gives it, what it is aimed at and the creator's extra
    // value; the quest fixes its level, names, NPCs and covenants and places its content.
    void begin(Entity* /*giver*/, Entity* /*target*/, Entity* /*other*/, int32_t /*extra*/) {}

    // ---- Texts and content.
    // Builds the quest's texts for the NPC that gives it (none for a quest without a giver).
    void buildText(Entity* /*giver*/) {}
    // Takes back what the quest placed in the world; before the quest is deleted.
    void releaseContent() {}
    // Places the quest items that still wait for a holder to be in the world (spawnPending);
    // the quest rules.
    void placePendingItems() {}

    // ---- Outcomes.
    void solve(Player* /*player*/) {}
    void skip(Player* /*player*/) {}
    void abandon() {}
    // The player hands the quest's package to the NPC; the delivery rules.
    void deliver(Player* /*player*/, Entity* /*npc*/) {}
    // The player colonises the planet for this quest; false when the quest does not take it.
    bool tryColonize(Player* /*player*/, Entity* /*planet*/) { return false; }
    // Another covenant's member solved it.
    void solveByCovenant(Actor* /*actor*/, Covenant* /*covenant*/) {}
    // The player answered a question the actor asked; the quest decides whether it was its own.
    void answerQuestion(Actor* /*actor*/, int32_t /*answer*/, Player* /*player*/) {}
    // The quest is the covenant's own (its giver's covenant).
    bool isFromCovenant(const Covenant* covenant) const;
    // An NPC it is about leaves; true when the quest moved to another entity instead of failing.
    bool tryMoveToOtherEntity(Entity* /*npc*/) { return false; }
    // Whether the quest's own logic keeps it from being removed for its age.
    bool isKeptFromAging() const { return false; }
    // Whether this quest and a new one are duplicates, given the new one's "DuplicateQuest" entries.
    bool conflictsWith(const Quest* /*newQuest*/, const std::vector<const DatabaseEntry*>& /*entries*/) const
    {
        return false;
    }
    // False, with the reason written, to keep a passage between two positions shut.
    bool allowsPassage(const WorldPosition& /*from*/, const WorldPosition& /*to*/, std::string& /*reason*/) const
    {
        return true;
    }
    // Whether the quest names the monster type (its own, or a target's).
    bool usesMonsterType(const MonsterType* type) const
    {
        if (!type)
            return false;
        if (monsterType == type)
            return true;
        for (const QuestTarget& target : targets)
            if (target.monsterType == type)
                return true;
        return false;
    }
    // Whether a picked-up item counts for the quest.
    bool acceptsItem(const ItemBase* /*item*/) const { return false; }
    // Whether a NewNpc quest gives its effect to the entity brought back.
    bool acceptsResurrected(const Entity* /*entity*/) const { return false; }
    // Whether a monster of the definition, type and position counts as a kill for the quest.
    bool acceptsKill(const Entity* /*victim*/) const { return false; }

    // ---- What happens in the world.
    // The quest's own tick (timers, waves, deadlines), run by the Game's quest upkeep.
    void update(float /*dt*/) {}
    void onKill(Entity* /*victim*/, Entity* /*killer*/) {}
    // The player side killed a member of a covenant.
    void onCovenantMemberKilled() {}
    // A unique monster, a boss or a monster of a listed type killed something: one more kill
    // for the quests about it.
    void onMonsterKilledSomething(Entity* /*killer*/) {}
    // A trigger object of the world fired; a Trigger quest looks whether it was one of its own.
    void onTriggerFired(Entity* /*trigger*/) {}
    void onMeeting(Entity* /*actor*/, Entity* /*other*/) {}
    void onTrapDisarmed(Entity* /*trap*/) {}
    void onChestOpened(Entity* /*opener*/, Entity* /*chest*/) {}
    // A stepper set off a projectile lying on the ground.
    void onProjectileSteppedOn(Entity* /*projectile*/, Entity* /*stepper*/) {}
    void onFoodGiven(ItemBase* /*item*/, Entity* /*npc*/, bool /*given*/) {}
    void onInfestationHit(Entity* /*object*/, bool /*hit*/) {}
    void onMonsterRaised(Entity* /*oldMonster*/, Entity* /*newMonster*/) {}
    // Two covenants changed their treaty; quests waiting for an alliance, a war or a peace end.
    void onCovenantRelation(int32_t /*a*/, int32_t /*b*/, int32_t /*treaty*/) {}
    // A covenant was destroyed; quests aimed at it complete or fail.
    void onCovenantDestroyed(const Covenant* /*covenant*/) {}
    // A planet was colonised; knowledge and colonise quests about it fail.
    void onPlanetColonized(const Entity* /*planet*/) {}
    // A covenant learned of a planet or a technology.
    void onPlanetKnown(const Covenant* /*covenant*/, const Entity* /*planet*/) {}
    void onTechnologyKnown(const Covenant* /*covenant*/, int32_t /*technology*/) {}
    // A player discovered a technology item of that definition; a technology quest it satisfies
    // completes.
    void onTechnologyFound(const DatabaseEntry* /*technology*/) {}
    // Its trouble grows by the amount (an unrest that a propaganda stirs further).
    void escalate(int32_t /*amount*/) {}
    // A holder used an item for a player who is someone else.
    void onItemUsed(Entity* /*holder*/, ItemBase* /*item*/, Entity* /*player*/) {}

    bool held = false;     // made held: not offered until something claims it
    bool closed = false;   // closed for the players
    bool busy = false;     // being worked on by the Game; loops over the list pass it by
    bool spawnPending = false; // its quest items are still to be placed
    SafePointer primaryEntity;   // the NPC, planet or monster it is about
    SafePointer secondaryEntity;
    SafePointer chest;           // the chest it names
};
