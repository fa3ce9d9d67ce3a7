// Whom a player may attack and whom it attacks on its own, the kill records its fights leave, the
// notice of a skill its next point completes, and what entering a world (the same one again, or a
// newly made one) does to a player.
#include "server/player/Player.h"

#include "core/LocalizationText.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/SkillDefinition.h"
#include "model/KnownGateTable.h"
#include "model/SkillBase.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "world/World.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
// The quarter second the first automatic counter-attack waits.
constexpr float CounterAttackDelay = 0.25f;

// EntityState::Stealthed is used as a bit number, not as a mask. The shift binds tighter than the
// &, so the expression moves that one bit down to position 0 and tests it alone.
bool isStealthed(const EntityBase& entity)
{
    return (entity.entityStates >> EntityState::Stealthed & 1u) != 0;
}

// What the opponent list offers as a target: standing (or without health), animate, in sight,
// and not protected by an effect that breaks on damage.
bool isNearestOpponentCandidate(const Entity& entity)
{
    if (entity.isDead() || entity.isInanimate() || (entity.flags & EntityFlags::Hidden) || isStealthed(entity))
        return false;
    // Entities that are no Sentient fail this cast and pass without the effect check, so plain
    // breakable things stay eligible.
    const auto* sentient = dynamic_cast<const Sentient*>(&entity);
    return !sentient || !sentient->hasDamageBreakEffect();
}

// The points a skill still lacks of its stat requirement at its level.
int32_t missingPoints(const SkillBase& skill, const Sentient& owner)
{
    const SkillDefinition* definition = skill.definition;
    if (!definition)
        return 0;
    const int32_t level = skill.getLevel();
    // The sum is kept in 64 bits so that a high level times a large per-level cost cannot overflow
    // before the subtraction. With a base of 10, 3 per level and level 4, 22 points are needed; an
    // owner with 20 lacks 2, and one with 30 gets 0, not -8. At level 0 only the base counts.
    int64_t needed = definition->getPointsRequired();
    if (const SkillDefinition* perLevel = definition->getPerLevel(); perLevel && level > 0)
        needed += int64_t{level} * perLevel->getPointsRequired();
    return static_cast<int32_t>(std::max<int64_t>(0, needed - owner.getStat(definition->getStatRequirement())));
}
}

// ---------------------------------------------------------------------------------------------
// Attack rules

bool Player::canAttack(const EntityBase* target) const
{
    // The first kind that fits decides: an entity with a covenant is judged by treaty, an actor
    // without one by its own permissions, and what is left by being alive and breakable. A null
    // target fails the cast and is refused.
    const auto* entity = dynamic_cast<const Entity*>(target);
    if (!entity || entity->isBeingRemoved())
        return false;
    // Covenant members never reach the actor rules below, so the permissions of an NPC that
    // belongs to a covenant are not consulted.
    if (const Covenant* theirs = entity->getCovenant())
    {
        Covenant* own = getCovenant();
        const int32_t index = theirs->covenantIndex;
        // The order matters: && stops at the first failure, so no treaty is read unless the player
        // has a covenant and ensureRelation has succeeded for this index. The player's own
        // covenant is refused whatever its treaty entry says.
        return own && own->ensureRelation(index) && !own->eliminated && index != own->covenantIndex &&
               (own->getTreaty(index) == CovenantTreaty::War || own->getTreaty(index) == CovenantTreaty::Raid);
    }
    if (const auto* actor = dynamic_cast<const Actor*>(entity))
    {
        if (actor->getLeader() == this)
            return false;
        // NPCs and other actors have opposite defaults. An NPC needs permission, either from both
        // archetype flags or from its own override, while any other actor may be attacked unless
        // it forbids it.
        if (actor->isNpc())
            return (actor->archetype && actor->archetype->canBeAttacked && actor->archetype->canPlayerAttack) ||
                   actor->allowsPlayerToAttack();
        return !actor->disallowsPlayerToAttack();
    }
    if (!entity->isAlive() || !entity->isBreakable())
        return false;
    // Only players without a covenant get this far, and they may be attacked just when the
    // settings do not share experience.
    return !dynamic_cast<const Player*>(entity) || !currentSettings().shouldShareXP;
}

// The base class handles the attack first. Damage a player does to itself must not make it its own
// automatic target, hence the comparison.
void Player::onAttackedBy(Entity* attacker)
{
    Sentient::onAttackedBy(attacker);
    if (attacker != this)
        retargetOnAttack(attacker);
}

void Player::retargetOnAttack(Entity* attacker)
{
    const GameSettings& s = currentSettings();
    if (!s.autoTarget || !attacker || autoTarget.get() == attacker)
        return;
    // A living target that is still close is kept, so several attackers cannot make the player
    // swing back and forth between them. With a grid size of 2 a target nearer than 4 is kept; at
    // exactly 4 the new attacker replaces it.
    if (const Entity* current = autoTarget.getAs<Entity>();
        current && !current->isDead() && distanceTo(this, current, true) < 2.0f * s.getGridSize())
        return;
    autoTarget.assign(attacker);
    RandomTimer& timer = attackTimer();
    // Only an idle or expired timer is started. One that is still running keeps its remaining
    // time, so further hits neither hasten nor postpone the next attack.
    if (!timer.active || timer.remaining <= 0.0f)
    {
        timer.duration = timer.remaining = CounterAttackDelay;
        timer.active = true;
    }
}

// A single pass keeps the closest candidate. The comparison is strict, so of two at the same
// distance the earlier in the list wins, and there is no upper limit on the distance. Null means
// that no listed entity qualified.
Entity* Player::findNearestOpponent(const Sentient& sentient)
{
    Entity* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    const auto consider = [&](Entity* candidate) {
        if (!candidate || !isNearestOpponentCandidate(*candidate))
            return;
        const float distance = positionDistance(sentient.position, candidate->position);
        if (distance < best)
        {
            best = distance;
            nearest = candidate;
        }
    };
    // An actor fights its opponents; any other creature those that attacked it.
    if (const auto* actor = dynamic_cast<const Actor*>(&sentient))
        for (const OpponentRecord& record : actor->opponents)
            consider(record.entity.getAs<Entity>());
    else
        for (const SafePointer& attacker : sentient.getAttackers())
            consider(attacker.getAs<Entity>());
    return nearest;
}

// The player's own opponents come first, and followers are asked only when it has none. The first
// follower with a candidate decides, even if a later follower's opponent is closer. A stealthed
// player picks no target, so it does not open a fight by itself.
Entity* Player::chooseAutoTarget()
{
    if (!currentSettings().autoTarget || isStealthed(*this))
        return nullptr;
    if (Entity* own = findNearestOpponent(*this))
        return own;
    std::vector<int32_t> numbers;
    getFollowerIds(numbers);
    for (int32_t number : numbers)
    {
        // Follower ids are checked against the table's range before the lookup; ids outside it, or
        // naming something that is no Sentient, are skipped.
        const auto* follower =
            number >= 0 && number < Game::EntityTableSize && g_game ? dynamic_cast<Sentient*>(g_game->getEntity(number))
                                                                  : nullptr;
        if (!follower)
            continue;
        if (Entity* theirs = findNearestOpponent(*follower))
            return theirs;
    }
    return nullptr;
}

Vendor* Player::getActionVendor() const
{
    return actionTarget.getAs<Vendor>();
}

// ---------------------------------------------------------------------------------------------
// Kill records

int32_t Player::killValue(const Entity* victim, const Player& player, bool againstOwnLevel)
{
    const auto* actor = dynamic_cast<const Actor*>(victim);
    if (!actor || !g_gameSettings)
        return 0;
    // Without againstOwnLevel the player counts as level 1, which makes the value depend on the
    // victim alone. Rarity adds to the victim's level: level 10 with rarity 2 is valued as 12.
    const int32_t own = againstOwnLevel ? player.getStat(CharacterStat::Level) : 1;
    return g_gameSettings->experienceForKill(againstOwnLevel, actor->getLevel() + actor->rarity, own,
                                             actor->monsterType);
}

// A record fills two neighbouring counters, the type's entry id (or -1) and the packed levels, so
// counter + 1 must also lie inside funStats. recordedKillValue reads the same pair and has to
// change together with this layout.
void Player::storeKillRecord(const Entity* victim, int32_t counter)
{
    const auto* actor = dynamic_cast<const Actor*>(victim);
    if (!actor || counter < 0 || counter + 1 >= funStats.size())
        return;
    const DatabaseEntry* typeEntry = actor->monsterType ? actor->monsterType->entry : nullptr;
    funStats.set(counter, typeEntry ? typeEntry->id() : -1);
    // The victim's level sits in the low 8 bits, its rarity in the next 8 and the player's level
    // from bit 16 up. Level 20, rarity 3 and player level 15 give 20 + 768 + 983040 = 983828. The
    // fields stay apart as long as the first two are within 0..255.
    funStats.set(counter + 1, actor->getLevel() | actor->rarity << 8 | getStat(CharacterStat::Level) << 16);
}

int32_t Player::recordedKillValue(int32_t counter, bool againstOwnLevel) const
{
    if (!g_gameSettings || counter < 0 || counter + 1 >= funStats.size())
        return 0;
    const std::vector<int32_t> record{funStats.get(counter), funStats.get(counter + 1)};
    return g_gameSettings->experienceForKillRecord(record, 0, againstOwnLevel);
}

// ---------------------------------------------------------------------------------------------
// Skills a coming point completes

void Player::announceBonusSkill(int32_t stat)
{
    // Only the first skill in list order that depends on this stat and still lacks points is
    // considered. The test reads the stat as it stands, so the call belongs before the point is
    // added: with 12 needed, the notice goes out at 11.
    const SkillBase* found = nullptr;
    for (const std::unique_ptr<SkillBase>& skill : getSkills().getSkills())
        if (skill && skill->definition && skill->definition->getStatRequirement() == stat &&
            missingPoints(*skill, *this) > 0)
        {
            found = skill.get();
            break;
        }
    if (!found || missingPoints(*found, *this) != 1)
        return;
    const SkillDefinitionValues& definition = found->definition->getValues();
    const std::string text =
        definition.basicSkill || definition.maxSkillLevel == 1
            ? makeLocKey("HaveReceivedBonusSkillX", "%s", definition.baseName.c_str())
            : makeLocKey("HaveReceivedBonusSkillXLevelY", "%s %d", definition.baseName.c_str(), found->getLevel() + 1);
    sendCommand(Game::buildMessageLine(MessageType::Personal, text, 1, 0, -1, -1));
}

// ---------------------------------------------------------------------------------------------
// Entering a world

void Player::resetStatusEffects()
{
    // Old effects end first, as the regeneration and world effects added below would otherwise be
    // removed with them.
    endAllStatusEffects();
    ModelAnimationFacts idle;
    if (getAnimation("idle", idle) && idle.frameCount > 0)
        playAnimation("idle", IdlePriority, Loop, true);
    addStatusEffectByName("StatusEffectBasicRegen", this, 1, 0);
    for (int32_t i = 0; g_world && i < g_world->getPlayerStatusEffectCount(); ++i)
        if (DatabaseEntry* effect = findEntryOfType(g_world->getPlayerStatusEffect(i), DatabaseEntryType::StatusEffect))
            addStatusEffect(effect, this, 1, 0);
}

void Player::resetForNewWorld()
{
    // Each slot is dereferenced without a test, so questSlots must be fully populated before this
    // runs.
    for (std::unique_ptr<Quest>& slot : questSlots)
        slot->clear();
    resurrect(false);
    if (maxHealth < 1 || health > 0)
        health = maxHealth;
    resetStatusEffects();
    const CharacterClass* own = getCharacterClass();
    // Only a class that can regenerate power starts full; others keep the power they arrive with.
    if (own && own->getValues().canRegenPower)
        stats.set(CharacterStat::Power, getStat(CharacterStat::MaxPower));
    if (PlayerCovenant* side = getPlayerCovenant())
        side->resetForNewWorld();
    removeLinkedBagItems();
    for (const std::unique_ptr<SkillBase>& skill : getSkills().getSkills())
    {
        if (!skill)
            continue;
        if (skill->definition && skill->definition->getValues().passive)
        {
            // A passive skill that grants lives pays them out again on each entry into a new
            // world.
            const int32_t gain = skillStatGainAtLevel(CharacterStat::Lives, *skill->definition, skill->getLevel());
            if (gain > 0)
                stats.addClamped(CharacterStat::Lives, gain, -1);
        }
        skill->cooldown.active = false;
    }
    onEquipmentChanged();
}

void Player::enterNewWorld()
{
    // Section gates carry from one world to the next: what this world's table knows goes into
    // them, and their flags are kept while the tables are built anew.
    knownGatesByName->mergeFrom(*knownGates);
    std::vector<std::pair<int32_t, int32_t>> carried; // (ordinal, difficulty) of each known gate
    for (int32_t i = 0; i < knownGatesByName->size(); ++i)
        if (const KnownGate& gate = knownGatesByName->entry(i); gate.activated)
            carried.emplace_back(gate.ordinal, gate.difficulty);

    // The gates were copied out by ordinal and difficulty rather than by index, because the tables
    // are rebuilt below and only that pair finds an entry again. Gates with no match in the new
    // table are dropped.
    reset();
    levelBits.assign(static_cast<size_t>(g_worldServices ? std::max(0, g_worldServices->getLevelCount()) : 0),
                     false);
    resetForNewWorld();
    setFlag(PlayerFlag::TeleportStone, true);

    knownGatesByName->build();
    for (const auto& [ordinal, difficulty] : carried)
        if (KnownGate* gate = knownGatesByName->findByOrdinal(ordinal, difficulty))
            gate->activated = true;
    // The by-name table must have its flags back before this merge, which runs the opposite way to
    // the one at the top.
    knownGates->build();
    knownGates->mergeFrom(*knownGatesByName);
    if (g_game)
        warp(g_game->getStartPosition(), 1);
}
