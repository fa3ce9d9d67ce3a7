// Item is the server's item: an ItemBase (definition values, instance state, texts, record) with
// the rules that only the authoritative side runs. It makes the item's four skills, decides what a
// use does (consumables, healing and power, status effects, teleport home, beacons, technology,
// quest starters, guards, bags, equipment), wears and breaks, repairs itself slowly, keeps a crew
// member's happiness, reacts to its holder's combat events and adds its values to its holder's
// stat sums; vendors' gambles, chips in sockets and ego levels change it for good
// (ItemEnhancement.cpp).
//
// The holder is the Sentient that carries the item and benefits from it (a player, one of its
// crew, pets or followers); the player is the one commanding it, whose requirements count and who
// hears about them. Items live in inventories (Inventory) or on the ground (ItemGround), owned by
// whichever holds them. Main thread only.
#pragma once

#include "core/SafePointer.h"
#include "model/ItemBase.h"

#include <cstdint>
#include <memory>
#include <string>

class DamageList;
class Entity;
class Event;
class Player;
class Sentient;
class Skill;
struct WorldPosition;

// The passes in which a holder sums its items' stats: the items' own values first, then the
// values derived from them and their multipliers.
namespace StatPass
{
enum Value : int32_t
{
    Base = 0,
    Derived = 1,
};
}

class Item : public ItemBase
{
public:
    // The sounds and the shake of a use or a gamble.
    static constexpr const char* ItemBrokeSound = "Sounds/Items/itemBroke.ogg";
    static constexpr const char* CrewDeathSound = "Sounds/Items/crewDeath.ogg";
    static constexpr const char* GambleSuccessSound = "Sounds/gamblingSuccess.ogg";
    static constexpr const char* GambleFailureSound = "Sounds/gamblingFailure.ogg";
    static constexpr const char* CrewLevelUpSound = "Sounds/crewLevelUp.ogg";
    // The volume the item's sounds play at.
    static constexpr float SoundVolume = 100.0f;

    // An empty item: no definition, no skills, self-repair not running.
    Item();
    // Deletes its four skills.
    ~Item() override;

    // ---- ItemBase's slots, as the server answers them.
    // The Game's food price factor for Food, its drink factor for Drink, else its general factor.
    float getPriceFactor() const override;
    // ItemBase's validation, then the four skills made again from their names.
    void validate() override;
    GameBase* getGame() const override;
    bool isServerItem() const override { return true; }
    // The tick of an item in use (ticks for its owner as holder), and the reduced tick of a crew
    // member that is not at its post.
    void update(float seconds) override;
    void updateCrew(float seconds) override;
    SkillBase* getUseSkill() const override;
    SkillBase* getSecondSkill() const override;
    // Installing needs a sentient; the slot's form sends no command.
    void startInstall(const EntityBase* entity) override;
    float getSkillDamagePerSecond() const override;
    bool isBoardingSkill() const override;
    bool isBoarding() const override;
    void setBoarding(bool /*boarding*/) override {}

    // ---- Ticks with their holder (none: the item ticks alone).
    void update(float seconds, Sentient* holder);
    void updateCrew(float seconds, Sentient* holder);
    // Installing in the sentient's (group, place); with notify the sentient's client hears
    // "installItem %d %d".
    void startInstall(const EntityBase* entity, int32_t group, int32_t place, bool notify);

    // ---- State rules.
    // In working order: not broken, its crew member (if any) not unhappy, not installing. Every
    // contribution, event reaction and use asks it first.
    bool isWorking() const;
    // The holder that owns it now: its owner when that is a Sentient.
    Sentient* getHolder() const;

    // ---- Use (ItemUse.cpp). The 22 steps of a use; true when the item is used up and the
    // caller takes it from its place. position is where the use aims (the holder's own place
    // when none is given).
    bool use(Sentient* holder, Player* player, Entity* target);
    bool use(Sentient* holder, Player* player, Entity* target, const WorldPosition& position);
    // Equips an item lying in a bag: a bag goes into the Main group, other equipment into the
    // Equipment group; refusals go to the holder's client when messages are wanted.
    void equipFromBag(Sentient* holder, bool messages);

    // ---- Wear and repair.
    // Takes amount points of durability (twice over for a holder who does not meet the item's
    // requirements); the amount not absorbed is returned. A breaking item tells its holder.
    int32_t damageDurability(int32_t amount, Sentient* holder, bool respectBoarding);
    // One point of wear when its chance roll succeeds: a hit dealt, an attack avoided (Block,
    // Parry or Deflection), a hit taken (special: critical, crushing or stunning).
    void wearOnHit(Sentient* holder);
    void wearOnHardMiss(int32_t avoidanceKind, Sentient* holder);
    void wearWhenHit(Sentient* holder, bool special);
    // A working shield in a Block or Deflection, a working weapon in a Block, Parry or Deflection.
    bool takesPartInAvoidance(int32_t avoidanceKind) const;
    // Back to its effective maximum, unless a Crystal or Obsidian modifier forbids repairs.
    void repairFully(Sentient* holder);

    // ---- The holder's combat events.
    // Dispatches "SuccessfulHit" (victim, int damage, bool, bool), "WhenHit" (attacker, bool),
    // "SuccessfulKill" (killer, victim, ...) and "WhenMissed" (attacker, int avoidance kind) by
    // the event's type name, each read as the holder's creature rules write it.
    void onHolderEvent(Event& event, Sentient* holder);
    // Only for a sentient victim, with counts set and excluded clear.
    void onSuccessfulHit(Entity* victim, int32_t damage, bool counts, bool excluded, Sentient* holder);
    void onWhenHit(Entity* attacker, bool ignored, Sentient* holder);
    // killingSkill: the skill that killed; none lets any skill count for the ego roll.
    void onSuccessfulKill(Entity* victim, Sentient* holder, const Skill* killingSkill);
    void onWhenMissed(int32_t avoidanceKind, Sentient* holder);

    // ---- Crew.
    // Changes happiness of a crew member still on board by x (scaled for its holder's race),
    // capped at CrewHappinessMax; a crew member that falls to CrewLeavesLevel leaves. The change
    // applied.
    float changeCrewHappiness(float amount, Sentient* holder);
    // Paying a crew member cheers it up, the more the happier it already is (by the settings).
    void payCrew(Sentient* holder);
    // Relations with a crew member's race changed by amount.
    void onRaceRelationChange(const DatabaseEntry* raceCovenant, float amount);
    bool isCrewOfHoldersRace(const Sentient* holder) const;

    // ---- Sets and texts.
    // The set bonuses the holder's equipment earns, each from the holder itself at level 1; true
    // when any was given.
    bool applySetBonuses(Sentient* holder);
    // "PickupText" as a personal message with the item's name.
    void sendPickupText(const Entity* player) const;

    // ---- Stat contributions to the holder's sums (a working item that matches the holder's
    // escape-pod state only).
    void addStatContribution(int32_t stat, int32_t pass, const Sentient* holder, float& sum) const;
    float getPercentContribution(int32_t stat, const Sentient* holder) const;
    // The six damage types' ranges (derived pass only).
    void addDamageContribution(DamageList& damage, int32_t pass) const;
    // The value of a DynamicCharacterStat: the bonus (first summing pass) or the multiplier.
    float getDynamicStatContribution(int32_t stat, bool first) const;
    // The passive skill's power gains at its level, for the holder's gain rules: on a hit it dealt
    // (by the hit's kinds), on a hit it took, on a kill. 0 without a passive skill or while the
    // item is not working.
    float getPowerGainOnHit(bool hit, bool critical, bool crushing, bool deepWounds) const;
    float getPowerGainWhenHit() const;
    float getPowerGainOnKill() const;

    // ---- Enhancement, sockets and ego levels (ItemEnhancement.cpp). player: the one paying and
    // hearing about it.
    bool reducePowerLoad(Sentient* player);
    void enhance(Sentient* player);
    void increaseDurability(Sentient* player);
    // Fits the chip's first modifier into a socket of the target; true when fitted (the caller
    // removes the chip).
    static bool insertChip(Item* chip, Item* target, Sentient* player);
    // After a kill with this item: whether its ego level rises.
    bool rollEgoLevelUp(Sentient* holder, const Entity* killer, const Entity* victim, bool anySkill,
                        const Skill* skill);
    void egoLevelUp(Sentient* holder);
    // "EnemyDamageMult" against a listed enemy archetype, "FriendDamageMult" against a listed
    // friend, else 0.
    float enemyTypeFactor(const Entity* victim) const;

    // ---- Rebuilding.
    // The item built again from its definition and its modifier list (a modifier added or
    // removed takes effect), keeping its rolled numbers, durability, stack, identification,
    // happiness and ego level.
    void reapplyMagicModifiers();
    // The four skills made again from their names at their levels.
    void rebuildSkills();
    Skill* getOnHitSkill() const { return onHitSkill.get(); }
    Skill* getWhenHitSkill() const { return whenHitSkill.get(); }

    // ---- State.
    SafePointer ground;          // the ItemGround it lies in; none in an inventory
    bool selfRepairActive = false; // the self-repair timer runs
    float selfRepairStart = 0.0f;  // its length, 9.5 to 10.5 seconds
    float selfRepairLeft = 0.0f;   // seconds left
    bool donated = false;          // given to the town
    // The hold a boarding item keeps on another creature: the effects it gave the target under
    // the key end when the hold is released.
    struct MaintainedEffects
    {
        bool active = false;
        SafePointer target;
        int32_t key = 0;
    };
    MaintainedEffects maintained;

private:
    // Step 4 of the ticks: self-repair and the crew's mood, once per 9.5 to 10.5 seconds.
    void runSelfRepair(Sentient* holder, float dropChance);
    // The level of the use and passive skills.
    int32_t skillLevel() const;
    // A chance roll of stream 0.
    static bool roll(float chance);
    // Tells the holder the item broke (sound, message, failed quests, shake).
    void reportBroken(Sentient* holder);
    // Max durability down by one (never from positive to 0 or below) and durability by one when
    // it has one; the gambles' damage.
    void takeGambleDamage();

    std::unique_ptr<Skill> useSkill;     // "OnUseSkill"
    std::unique_ptr<Skill> passiveSkill; // "PassiveSkill"
    std::unique_ptr<Skill> onHitSkill;   // a modifier's "OnHitSkill"
    std::unique_ptr<Skill> whenHitSkill; // a modifier's "WhenHitSkill"
};
