// The server item's own state: its skills, its ticks with self-repair and the crew's mood, wear
// and breaking, repair, crew happiness and pay, the holder's combat events, set bonuses and the
// values it adds to its holder's stats.
#include "server/objects/Item.h"

#include "core/Event.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "model/DamageList.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"

#include <algorithm>
#include <cmath>

namespace
{
// Self-repair and the crew's mood run once per this many seconds plus a random second.
constexpr float SelfRepairSeconds = 9.5f;

// The holder's client hears a sound of the item (range 0: only that client).
void playForHolder(const Sentient* holder, const char* sound)
{
    // The null test lets callers pass a missing holder straight through, as an item may tick or
    // break with nobody carrying it.
    if (holder)
        holder->playSound(sound, 0.0f, Item::SoundVolume);
}

// Guards the stat tables against an index out of range; the contribution methods ask it before
// reading and answer such a stat with nothing.
bool isStat(int32_t stat)
{
    return stat >= 0 && stat < CharacterStat::Num;
}

bool isDynamicStat(int32_t stat)
{
    return stat >= 0 && stat < DynamicCharacterStat::Count;
}
}

Item::Item()
{
    resetToDefaults();
}

// Defaulted here and not in the header because the header only forward-declares Skill, and the
// unique_ptr members need the complete type to delete their skills.
Item::~Item() = default;

// ---------------------------------------------------------------------------------------------
// ItemBase's slots

float Item::getPriceFactor() const
{
    if (!g_game)
        return 1.0f;
    if (itemType == ItemType::Food)
        return g_game->priceFactors[0];
    if (itemType == ItemType::Drink)
        return g_game->priceFactors[1];
    return g_game->priceFactors[2];
}

// Skills are made from the item's skill names and levels, so the base's validation has to be
// finished before they are built.
void Item::validate()
{
    ItemBase::validate();
    rebuildSkills();
}

GameBase* Item::getGame() const
{
    return g_game;
}

// The slot's form looks the holder up through the owner on each tick, so an item that changed
// hands ticks for its present carrier.
void Item::update(float seconds)
{
    update(seconds, getHolder());
}

void Item::updateCrew(float seconds)
{
    updateCrew(seconds, getHolder());
}

SkillBase* Item::getUseSkill() const
{
    return useSkill.get();
}

SkillBase* Item::getSecondSkill() const
{
    return passiveSkill.get();
}

// Passes the item's own group and place, which go unused here because notify is false.
void Item::startInstall(const EntityBase* entity)
{
    startInstall(entity, groupIndex, slotIndex, false);
}

// The group and place only fill the client's command; the base call gets the sentient alone. An
// entity that is not a Sentient, or null, leaves the item as it was.
void Item::startInstall(const EntityBase* entity, int32_t group, int32_t place, bool notify)
{
    const Sentient* sentient = dynamic_cast<const Sentient*>(entity);
    if (!sentient)
        return;
    ItemBase::startInstall(sentient);
    if (notify)
        sentient->sendCommand(formatString("installItem %d %d", group, place));
}

float Item::getSkillDamagePerSecond() const
{
    if (!useSkill || !useSkill->definition)
        return 0.0f;
    return skillDamagePerSecond(this, *useSkill->definition, useSkill->getLevel());
}

bool Item::isBoardingSkill() const
{
    return useSkill && useSkill->isBoardingSkill();
}

bool Item::isBoarding() const
{
    return useSkill && useSkill->isBoarding();
}

// ---------------------------------------------------------------------------------------------
// Skills

int32_t Item::skillLevel() const
{
    // Whichever level is higher counts: ego level 12 on an item of level 10 gives skills of level
    // 12. The on-hit and when-hit skills ignore this and use their own levels.
    return std::max(egoLevel, itemLevel);
}

// Replaces all four skills. The old ones are deleted as the unique_ptrs are reassigned, so a raw
// pointer taken from a skill getter must not be kept across this call.
void Item::rebuildSkills()
{
    EntityBase* holder = owner.getAs<EntityBase>();
    const auto make = [holder](const std::string& name, int32_t level) -> std::unique_ptr<Skill> {
        // An empty name, absent settings or an unknown skill name all end in a null skill. That is
        // a normal state, and code using the skills has to test for it.
        const SkillDefinition* definition =
            !name.empty() && g_gameSettings ? g_gameSettings->findSkillDefinition(name) : nullptr;
        if (!definition)
            return nullptr;
        auto skill = std::make_unique<Skill>(definition);
        // An item's skills stand outside the trees at the level the item gives them.
        skill->tree = -1;
        skill->place = -1;
        // The level is copied into the skill at this point, so it reflects the item's levels at
        // the time of the rebuild.
        skill->fixedLevel = level;
        skill->setOwner(holder);
        skill->initialise();
        return skill;
    };
    useSkill = make(onUseSkillName, skillLevel());
    if (useSkill)
        useSkill->sourceItem = this;
    passiveSkill = make(passiveSkillName, skillLevel());
    onHitSkill = make(onHitSkillName, onHitLevel);
    whenHitSkill = make(whenHitSkillName, whenHitLevel);
}

// ---------------------------------------------------------------------------------------------
// Ticks

bool Item::roll(float chance)
{
    // With no random system every roll fails, so wear, mending and triggered skills do not happen
    // at all.
    return g_randomSystem && g_randomSystem->chance(chance, 0);
}

Sentient* Item::getHolder() const
{
    // The cast yields null both for an item without an owner and for one whose owner is not a
    // Sentient; the tick and crew methods accept that null.
    return dynamic_cast<Sentient*>(owner.getAs<EntityBase>());
}

// Both timers run down first, then the skills tick, then a finished install is closed, and
// self-repair comes last because it tests the timer reduced above. Only the use and passive skills
// tick; the two triggered ones are handed their holder at the moment they fire.
void Item::update(float seconds, Sentient* holder)
{
    if (installing)
        installTimeLeft = std::max(0.0f, installTimeLeft - seconds);
    if (selfRepairActive)
        selfRepairLeft = std::max(0.0f, selfRepairLeft - seconds);
    // The skills act for whoever holds the item now.
    for (Skill* skill : {useSkill.get(), passiveSkill.get()})
    {
        if (!skill)
            continue;
        // The owner is set again only on a real change, which spares the skill a setOwner call on
        // every tick.
        if (skill->owner != holder)
            skill->setOwner(holder);
        skill->update(seconds, this);
    }
    if (installing && installTimeLeft <= 0.0f)
    {
        // The install has to be cancelled before the stats are summed: isWorking is false while
        // installing, so in the reverse order the item would still be left out of its holder's
        // sums.
        cancelInstall();
        if (holder)
            holder->updateStats(false);
    }
    runSelfRepair(holder, currentSettings().crewHappinessDropChance);
}

// Neither the skills nor an install advance in this reduced tick; only the self-repair timer does,
// with its own drop chance for the crew's mood.
void Item::updateCrew(float seconds, Sentient* holder)
{
    if (selfRepairActive)
        selfRepairLeft = std::max(0.0f, selfRepairLeft - seconds);
    runSelfRepair(holder, currentSettings().crewHappinessDropChanceNonActive);
}

void Item::runSelfRepair(Sentient* holder, float dropChance)
{
    // A timer that was never started does not return here, so the first tick starts it and makes
    // its rolls at once. After that the rolls wait for the timer to reach zero.
    if (selfRepairActive && selfRepairLeft > 0.0f)
        return;
    // The full length is set anew and any overrun is dropped: a tick of 30 seconds still gives one
    // round of rolls, not three.
    selfRepairStart = SelfRepairSeconds + (g_randomSystem ? g_randomSystem->randomFloat(1.0f, 0) : 0.0f);
    selfRepairLeft = selfRepairStart;
    selfRepairActive = true;
    // Unbreakable and plating-tied items are never broken, so they mend too.
    if (!isBroken() && durability < getEffectiveMaxDurability() && roll(healChance))
        ++durability;
    // A crew member at or below the leaving level has already gone, so its mood is no longer
    // rolled.
    if (crew && crewHappiness > currentSettings().crewLeavesLevel && roll(dropChance))
    {
        float change = currentSettings().crewHappinessChangeNormalDrop;
        // This halving comes on top of the same-race factor inside changeCrewHappiness. With a
        // drop of -2 and an unhappy factor of 0.5, the crew member loses 0.5: first -1, then -0.5.
        if (isCrewOfHoldersRace(holder))
            change *= 0.5f;
        changeCrewHappiness(change, holder);
    }
}

// The stat sums skip an item that is not working, so code that changes one of these three states
// should follow it with the holder's updateStats, or the old sums stay in force.
bool Item::isWorking() const
{
    return !isBroken() && !isCrewUnhappy() && !isInstalling();
}

// ---------------------------------------------------------------------------------------------
// Wear and repair

void Item::reportBroken(Sentient* holder)
{
    // Without a holder there is nobody to tell, and the item simply stays broken.
    if (!holder)
        return;
    // Called after durability has reached 0, so the new sums already leave out an item that this
    // broke.
    holder->updateStats(false);
    playForHolder(holder, crew ? CrewDeathSound : ItemBrokeSound);
    if (g_game)
    {
        g_game->sendMessageTo(makeLocKey(crew ? "CrewDied" : "ItemBroke", "%s", name.c_str()),
                              MessageType::Announcement, holder, 1);
        g_game->failQuestsForLostItem(this, holder);
    }
    const GameSettings& rules = currentSettings();
    holder->sendCommand(formatString("shake %.1f %.1f", static_cast<double>(rules.specialHitScreenShakeStrength),
                                     static_cast<double>(rules.specialHitScreenShakeTime)));
}

// The return value is the part the item did not absorb. An item with 5 durability hit for 8 drops
// to 0 and returns 3; one with 9 drops to 1 and returns 0.
int32_t Item::damageDurability(int32_t amount, Sentient* holder, bool respectBoarding)
{
    // A boarding item absorbs nothing when the caller respects boarding, so the whole amount comes
    // back.
    if (respectBoarding && isBoarding())
        return amount;
    // An item already at 0 also returns here, which keeps the breaking report to the one moment
    // durability runs out.
    if (!currentSettings().useDurability || maxDurability == 0 || durability == 0 || unbreakable)
        return amount;
    int32_t leftover = 0;
    if (amount < durability)
    {
        // The second subtraction may go below zero: 5 durability, amount 3 and an unsuited holder
        // give 2, then -1. The test further down sets that to 0 and reports the break, while the
        // leftover stays 0.
        durability -= amount;
        // Gear the holder cannot properly use wears twice as fast.
        if (holder && !canBeUsedBy(holder, false))
            durability -= amount;
    }
    else
    {
        leftover = amount - durability;
        durability = 0;
    }
    // The mood change follows the share of maximum durability absorbed: 10 points of a maximum of
    // 40 apply a quarter of the setting. It counts the amount once, even where the holder's double
    // wear took it twice.
    if (crew && maxDurability != 0)
        changeCrewHappiness(static_cast<float>(int64_t(amount) - leftover) / static_cast<float>(maxDurability) *
                                currentSettings().crewHappinessChangeDamage,
                            holder);
    if (durability < 1)
    {
        durability = 0;
        // Losing the last point brings the killed change in addition to the damage change above.
        if (crew)
            changeCrewHappiness(currentSettings().crewHappinessChangeKilled, holder);
        reportBroken(holder);
    }
    return leftover;
}

void Item::wearOnHit(Sentient* holder)
{
    if (!isWorking())
        return;
    // The holder's factor scales the chance of wear and never its size, which stays one point.
    // Bows keep their plain chance.
    float chance = damageChanceOnHit;
    if (holder && itemRequirement != ItemRequirement::WeaponBow)
        chance *= holder->getHitDurabilityMult();
    if (roll(chance))
        damageDurability(1, holder, true);
}

void Item::wearOnHardMiss(int32_t avoidanceKind, Sentient* holder)
{
    if (!isWorking())
        return;
    // Avoidance kinds other than these three cost the item nothing.
    const bool hard = avoidanceKind == AvoidanceKind::Block || avoidanceKind == AvoidanceKind::Parry ||
                      avoidanceKind == AvoidanceKind::Deflection;
    if (hard && roll(damageChanceOnHardMiss))
        damageDurability(1, holder, true);
}

void Item::wearWhenHit(Sentient* holder, bool special)
{
    if (!isWorking())
        return;
    if (roll(special ? damageChanceWhenSpecialHit : damageChanceWhenHit))
        damageDurability(1, holder, true);
}

bool Item::takesPartInAvoidance(int32_t avoidanceKind) const
{
    if (!isWorking())
        return false;
    if (itemRequirement == ItemRequirement::Shield)
        return avoidanceKind == AvoidanceKind::Block || avoidanceKind == AvoidanceKind::Deflection;
    if (isWeaponBasicType())
        return avoidanceKind == AvoidanceKind::Block || avoidanceKind == AvoidanceKind::Parry ||
               avoidanceKind == AvoidanceKind::Deflection;
    return false;
}

void Item::repairFully(Sentient* holder)
{
    // Returns before durability is touched, so neither kind can be mended this way.
    if (crystal || obsidian)
        return;
    const bool wasBroken = isBroken();
    const int32_t before = durability;
    durability = getEffectiveMaxDurability();
    const bool tied = durabilityTiedToStat != CharacterStat::None;
    // Restored durability alters the sums in two cases only: a broken item starts counting again,
    // or durability itself is the value the item adds to a stat. Otherwise the costly refresh is
    // skipped.
    if (holder && (wasBroken || (tied && durability != before)))
        holder->updateStats(false);
}

// ---------------------------------------------------------------------------------------------
// The holder's combat events

void Item::onHolderEvent(Event& event, Sentient* holder)
{
    // Reading moves a position through the payload, so it is set back to the start first. Each
    // branch must then read the fields in the order they were written.
    event.payload.rewind();
    const std::string& type = event.typeName;
    if (type == "SuccessfulHit")
    {
        // The fields go into locals one statement at a time because C++ does not fix the order in
        // which call arguments are evaluated; reading them inside the call could swap them.
        Entity* victim = dynamic_cast<Entity*>(event.readEntity());
        const int32_t damage = event.payload.readInt(32);
        const bool counts = event.payload.readBool();
        const bool excluded = event.payload.readBool();
        onSuccessfulHit(victim, damage, counts, excluded, holder);
    }
    else if (type == "WhenHit")
    {
        Entity* attacker = dynamic_cast<Entity*>(event.readEntity());
        onWhenHit(attacker, event.payload.readBool(), holder);
    }
    else if (type == "SuccessfulKill")
    {
        // The killer comes first, then the victim.
        event.readEntity();
        // The event names no skill, so null is passed, and the ego roll then lets any skill count.
        onSuccessfulKill(dynamic_cast<Entity*>(event.readEntity()), holder, nullptr);
    }
    else if (type == "WhenMissed")
    {
        // The attacker comes first, then the avoidance kind.
        event.readEntity();
        onWhenMissed(event.payload.readInt(32), holder);
    }
}

void Item::onSuccessfulHit(Entity* victim, int32_t /*damage*/, bool counts, bool excluded, Sentient* holder)
{
    // Hits on something that is not a Sentient give neither a triggered skill nor stolen life or
    // power.
    if (!holder || !isWorking() || !dynamic_cast<Sentient*>(victim) || !counts || excluded)
        return;
    if (onHitSkill && roll(onHitChance))
        Skill::use(victim, onHitSkill.get(), holder, Skill::TriggeredUse, true, nullptr);
    // Life goes through the random system's rounding and is skipped without one; the power below
    // is truncated and does not need it.
    if (lifeStealPerHit > 0.0f && g_randomSystem)
        holder->changeHealth(g_randomSystem->roundRandomly(lifeStealPerHit), holder, false);
    if (manaStealPerHit > 0.0f)
        holder->addToStat(CharacterStat::Power, truncateToInt(manaStealPerHit), holder->getStat(CharacterStat::MaxPower));
}

void Item::onWhenHit(Entity* attacker, bool ignored, Sentient* holder)
{
    if (!holder || !isWorking() || ignored)
        return;
    if (whenHitSkill && roll(whenHitChance))
        Skill::use(attacker, whenHitSkill.get(), holder, Skill::TriggeredUse, true, nullptr);
}

void Item::onSuccessfulKill(Entity* victim, Sentient* holder, const Skill* killingSkill)
{
    if (!holder || !isWorking())
        return;
    if (g_randomSystem)
    {
        if (lifeStealPerKill > 0.0f)
            holder->changeHealth(g_randomSystem->roundRandomly(lifeStealPerKill), holder, false);
        if (armorPlatingRepairPerKill > 0.0f)
            holder->repairArmorPlating(g_randomSystem->roundRandomly(armorPlatingRepairPerKill));
        if (manaStealPerKill > 0.0f)
            holder->addToStat(CharacterStat::Power, g_randomSystem->roundRandomly(manaStealPerKill),
                              holder->getStat(CharacterStat::MaxPower));
    }
    // The ego roll stands outside the random block and is made even when the item steals nothing
    // on a kill.
    if (rollEgoLevelUp(holder, holder, victim, killingSkill == nullptr, killingSkill))
        egoLevelUp(holder);
}

void Item::onWhenMissed(int32_t avoidanceKind, Sentient* holder)
{
    if (!holder || !isWorking() || avoidanceKind != AvoidanceKind::Block || manaStealPerBlock <= 0.0f)
        return;
    holder->addToStat(CharacterStat::Power, truncateToInt(manaStealPerBlock), holder->getStat(CharacterStat::MaxPower));
}

// ---------------------------------------------------------------------------------------------
// Crew

bool Item::isCrewOfHoldersRace(const Sentient* holder) const
{
    // The test of covenantEntry keeps a crew member without a race from matching a holder without
    // one, as two nulls would compare equal.
    return crew && holder && covenantEntry && holder->getRaceCovenant() == covenantEntry;
}

// Gains and losses take separate paths: a gain is capped, while a loss may make the crew member
// unhappy or make it leave. The result is the change after scaling and capping, so it can differ
// from the amount asked for.
float Item::changeCrewHappiness(float amount, Sentient* holder)
{
    const GameSettings& rules = currentSettings();
    // Happiness at or below the leaving level means the crew member has gone, and nothing here
    // brings it back. Without a holder nothing changes either.
    if (!crew || !holder || crewHappiness <= rules.crewLeavesLevel)
        return 0.0f;
    const float before = crewHappiness;
    const bool sameRace = isCrewOfHoldersRace(holder);
    if (amount >= 0.0f)
    {
        if (sameRace)
            amount *= rules.crewSameRaceHappyMult;
        // With a maximum of 100, a gain of 10 at 95 stops at 100 and returns 5.
        crewHappiness = std::min(crewHappiness + amount, rules.crewHappinessMax);
        return crewHappiness - before;
    }
    // Taken before the change so that the message and the stat refresh below come only when the
    // mood crosses into unhappy, not on each further loss.
    const bool wasUnhappy = isCrewUnhappy();
    if (sameRace)
        amount *= rules.crewSameRaceUnhappyMult;
    crewHappiness += amount;
    if (crewHappiness <= rules.crewLeavesLevel)
    {
        // Leaving drops happiness to the minimum. With a leaving level of 10 and a minimum of 0, a
        // loss of 8 at 15 reaches 7, is set to 0, and the method returns -15.
        crewHappiness = rules.crewHappinessMin;
        if (g_game)
            g_game->sendMessageTo(makeLocKey("CrewLeft", "%s", name.c_str()), MessageType::Personal, holder, 0);
        holder->onCrewEscaped(this);
        holder->updateStats(false);
    }
    else if (!wasUnhappy && isCrewUnhappy())
    {
        if (g_game)
            g_game->sendMessageTo(makeLocKey("CrewUnhappy", "%s", name.c_str()), MessageType::Personal, holder, 0);
        // An unhappy crew member no longer works, so its values have to leave the holder's sums
        // now.
        holder->updateStats(false);
    }
    return crewHappiness - before;
}

// The cheer is the paid setting times a multiplier that runs in a straight line from the starting
// mood towards either end. It is added directly, without the race factors of changeCrewHappiness.
void Item::payCrew(Sentient* holder)
{
    if (!crew)
        return;
    const GameSettings& rules = currentSettings();
    const float h = crewHappiness;
    float multiplier = rules.crewHappinessPayMultAtStart;
    if (h >= rules.crewHappinessStart)
    {
        // Say the start is 50, the maximum 100, and the multipliers 1 at the start and 2 at the
        // maximum. Happiness of 75 is halfway, f is 0.5, and the multiplier becomes 1.5. Equal
        // settings give a span of 0, and the test avoids dividing by it.
        const float span = rules.crewHappinessMax - rules.crewHappinessStart;
        const float f = span != 0.0f ? (h - rules.crewHappinessStart) / span : 0.0f;
        multiplier += f * (rules.crewHappinessPayMultAtMax - rules.crewHappinessPayMultAtStart);
    }
    else
    {
        // The same line downwards: with a minimum of 0 and a multiplier of 0.5 there, happiness of
        // 25 gives f 0.5 and a multiplier of 0.75.
        const float span = rules.crewHappinessStart - rules.crewHappinessMin;
        const float f = span != 0.0f ? (rules.crewHappinessStart - h) / span : 0.0f;
        multiplier += f * (rules.crewHappinessPayMultAtMin - rules.crewHappinessPayMultAtStart);
    }
    const bool wasUnhappy = isCrewUnhappy();
    crewHappiness = std::min(crewHappiness + rules.crewHappinessChangePaid * multiplier, rules.crewHappinessMax);
    // A crew member that is no longer unhappy may work again, so its values return to the holder's
    // sums.
    if (wasUnhappy && !isCrewUnhappy() && holder)
        holder->updateStats(false);
}

void Item::onRaceRelationChange(const DatabaseEntry* raceCovenant, float amount)
{
    if (!crew || !raceCovenant || covenantEntry != raceCovenant)
        return;
    const GameSettings& rules = currentSettings();
    // This factor depends on the sign of the amount. The same-race factor is applied afterwards in
    // changeCrewHappiness, so both count for a crew member of its holder's race.
    amount *= amount >= 0.0f ? rules.crewHappinessPositiveRaceRelationsMult : rules.crewHappinessNegativeRaceRelationsMult;
    changeCrewHappiness(amount, getHolder());
}

// ---------------------------------------------------------------------------------------------
// Sets and texts

bool Item::applySetBonuses(Sentient* holder)
{
    if (!holder || !itemSetEntry)
        return false;
    int32_t worn = 0;
    const Inventory& items = holder->getItems();
    for (int32_t place = 0; place < items.getGroupSize(InventoryGroupIndex::Equipment); ++place)
    {
        const ItemBase* equipped = items.getItem(InventoryGroupIndex::Equipment, place);
        // Pieces are matched by their set entry alone, so two copies of the same piece count as
        // two.
        if (equipped && equipped->itemSetEntry == itemSetEntry)
            ++worn;
    }
    struct Bonus
    {
        const StatusEffectBase* effect;
        int32_t needed;
    };
    const Bonus bonuses[] = {
        {partialBonusEffect.get(), partialBonusCount},
        {partialBonusEffect2.get(), partialBonusCount2},
        {fullBonusEffect.get(), setItemCount},
    };
    bool given = false;
    for (const Bonus& bonus : bonuses)
    {
        DatabaseEntry* effect = bonus.effect ? bonus.effect->getEntry() : nullptr;
        // With thresholds of 2, 4 and 5, four worn pieces give the first two bonuses. At least one
        // piece must be worn even where a threshold is 0.
        if (!effect || worn < 1 || worn < bonus.needed || !holder->canReceiveStatusEffect(effect, holder))
            continue;
        holder->addStatusEffect(effect, holder, 1, 0);
        given = true;
    }
    return given;
}

void Item::sendPickupText(const Entity* player) const
{
    if (pickupText.empty() || !g_game || !player)
        return;
    g_game->sendMessageTo(makeLocKey(stripLocMarkers(pickupText), "%s", name.c_str()), MessageType::Personal, player, 0);
}

// ---------------------------------------------------------------------------------------------
// Stat contributions

namespace
{
bool countsFor(const Item& item, const Sentient* holder)
{
    // An escape-pod item counts only while its holder sits in the pod, and any other item only
    // outside it. Without a holder this test is left out.
    return item.isWorking() && (!holder || item.escapePod == holder->isInEscapePod());
}
}

void Item::addStatContribution(int32_t stat, int32_t pass, const Sentient* holder, float& sum) const
{
    if (!isStat(stat) || !countsFor(*this, holder))
        return;
    // Read after the range test above, which keeps the stat inside the bonus table.
    const float own = static_cast<float>(statBonuses.get(stat));
    // The base pass adds the plain bonus and stops, so multipliers, tied durability and the
    // passive skill enter only in the derived pass.
    if (pass == StatPass::Base)
    {
        sum += own;
        return;
    }
    const bool tiedToPlating = durabilityTiedToStat == CharacterStat::ArmorPlating;
    switch (stat)
    {
    case CharacterStat::Defense:
        // The multiplier covers the bonus and the item's own value together: a bonus of 10,
        // defense 40 and defenseMult 0.2 add 60.
        sum += (own + static_cast<float>(defense)) * (1.0f + defenseMult);
        break;
    case CharacterStat::Block:
        // A shield's share of Block comes from the same figures as its Defense; other items add
        // their plain Block bonus.
        if (itemRequirement == ItemRequirement::Shield)
            sum += (static_cast<float>(statBonuses.get(CharacterStat::Defense)) + static_cast<float>(defense)) *
                   (1.0f + defenseMult);
        else
            sum += own;
        break;
    case CharacterStat::Armor:
        sum += (own + static_cast<float>(armor)) * (1.0f + armorMult);
        break;
    case CharacterStat::MaxPower:
        sum += own * (1.0f + maxPowerMult);
        break;
    case CharacterStat::MinDamage:
        sum += static_cast<float>(getMinDamage(AllDamageTypes));
        break;
    case CharacterStat::MaxDamage:
        sum += static_cast<float>(getMaxDamage(AllDamageTypes));
        break;
    case CharacterStat::PowerLoad:
    {
        // Only a positive load is reduced. A load of 10 with a factor of 0.75 gives 7.5, which
        // rounds to 8, as halves go away from zero.
        float load = static_cast<float>(powerLoad);
        // A place of the holder's race carries its load more easily.
        if (powerLoad > 0 && holder && holder->hasRaceSpecificEquipSlot(groupIndex, slotIndex))
            load = std::round(load * currentSettings().raceSpecificSlotPowerLoadMult);
        sum += load;
        break;
    }
    case CharacterStat::MaxPowerLoad:
        sum += own * (1.0f + maxPowerLoadMult);
        break;
    case CharacterStat::MaxShields:
        sum += own * (1.0f + maxShieldsMult);
        break;
    default:
        // For an item whose durability is tied to this stat, the current durability takes the
        // place of its bonus, so wear lowers the holder's stat directly. If the tie is to armor
        // plating, the effective maximum answers for MaxArmorPlating in the same way.
        if (stat == durabilityTiedToStat)
            sum += static_cast<float>(durability);
        else if (stat == CharacterStat::MaxArmorPlating && tiedToPlating)
            sum += static_cast<float>(getEffectiveMaxDurability());
        else
            sum += own;
        break;
    }
    if (passiveSkill)
        passiveSkill->addStatContribution(stat, pass, holder, sum);
}

float Item::getPercentContribution(int32_t stat, const Sentient* holder) const
{
    if (!isStat(stat) || !countsFor(*this, holder))
        return 0.0f;
    // Percent bonuses are kept as whole numbers and become fractions: 25 gives 0.25. Attack speed
    // uses the weapon's speed factor with its sign turned instead, so 0.1 gives -0.1.
    float percent = stat == CharacterStat::AttackSpeed ? -weaponSpeedMult
                                                       : static_cast<float>(statPercentBonuses.get(stat)) / 100.0f;
    if (passiveSkill)
        percent += passiveSkill->getPercentContribution(stat, holder);
    return percent;
}

void Item::addDamageContribution(DamageList& damage, int32_t pass) const
{
    // There is no holder parameter, so unlike the stat sums this asks only whether the item works,
    // not whether it matches the escape-pod state.
    if (pass != StatPass::Derived || !isWorking())
        return;
    for (int32_t type = 0; type < DamageType::Count; ++type)
        damage.add(type, getMinDamage(type), getMaxDamage(type));
}

float Item::getDynamicStatContribution(int32_t stat, bool first) const
{
    // The holder comes from the item's owner here, not from the caller as in the other sums.
    if (!isDynamicStat(stat) || !countsFor(*this, getHolder()))
        return 0.0f;
    const std::vector<float>& values = first ? dynamicStatBonuses : dynamicStatMultipliers;
    // The range test above is the only guard for this index, so both vectors must hold one value
    // for each dynamic stat.
    float value = values[static_cast<size_t>(stat)];
    if (passiveSkill)
        value += passiveSkill->getDynamicStatContribution(stat, first);
    return value;
}

float Item::getPowerGainOnHit(bool hit, bool critical, bool crushing, bool deepWounds) const
{
    if (!passiveSkill || !passiveSkill->definition || !isWorking())
        return 0.0f;
    return passiveSkill->definition->getPowerGainOnDealtHit(passiveSkill->getLevel(), hit, critical, crushing,
                                                             deepWounds);
}

float Item::getPowerGainWhenHit() const
{
    if (!passiveSkill || !passiveSkill->definition || !isWorking())
        return 0.0f;
    return passiveSkill->definition->getPowerGainWhenHit(passiveSkill->getLevel());
}

float Item::getPowerGainOnKill() const
{
    if (!passiveSkill || !passiveSkill->definition || !isWorking())
        return 0.0f;
    return passiveSkill->definition->getPowerGainOnKill(passiveSkill->getLevel());
}

// ---------------------------------------------------------------------------------------------
// Rebuilding

void Item::reapplyMagicModifiers()
{
    DatabaseEntry* definition = entry;
    if (!definition)
        return;
    // What the item is beyond its definition: its full modifier list and its instance numbers.
    const std::vector<MagicModifierRoll> modifiers = magicModifiers;
    const int32_t keptSeed = seed;
    const int32_t keptArmor = armor;
    const int32_t keptDefense = defense;
    const int32_t keptPowerLoad = powerLoad;
    const int32_t keptMinDamage = minDamage[DamageType::Physical];
    const int32_t keptMaxDamage = maxDamage[DamageType::Physical];
    const int32_t keptDurability = durability;
    const int32_t keptMaxDurability = maxDurability;
    const int32_t keptStack = stackCount;
    const bool keptIdentified = identified;
    const float keptHappiness = crewHappiness;
    const int32_t keptEgoLevel = egoLevel;
    const bool keptBroken = permanentlyBroken;
    DatabaseEntry* keptArchetype = archetypeEntry;

    resetToDefaults();
    // The seed goes back before the definition is set, while the other saved values wait until the
    // modifiers have been applied.
    seed = keptSeed;
    setEntry(nullptr);
    setEntry(definition);
    // The definition brought its own modifiers back; the rest follow in their order.
    for (size_t i = magicModifiers.size(); i < modifiers.size(); ++i)
        addMagicModifier(modifiers[i].entry, modifiers[i].value, true);
    applyMagicModifiers();

    // Restored after applyMagicModifiers, so what the modifiers just did to these numbers is
    // overwritten and not added a second time. Of the damage types only Physical is kept; the
    // others stay as rebuilt.
    armor = keptArmor;
    defense = keptDefense;
    powerLoad = keptPowerLoad;
    minDamage[DamageType::Physical] = keptMinDamage;
    maxDamage[DamageType::Physical] = keptMaxDamage;
    durability = keptDurability;
    maxDurability = keptMaxDurability;
    setStackCount(keptStack);
    identified = keptIdentified;
    crewHappiness = keptHappiness;
    egoLevel = keptEgoLevel;
    permanentlyBroken = keptBroken;
    setArchetype(keptArchetype);
    // Comes last because the skill level depends on the ego level, which was restored only a few
    // lines above; built earlier, the skills could get too low a level.
    rebuildSkills();
}
