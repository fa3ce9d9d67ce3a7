/*
 * Turns one database entry into a filled record, then answers questions that depend on it: which
 * monster types suit a level, how long attacks and skill waits last, how damage moves morale.
 * Plain keys go through tables that pair a key with a field, and keys needing a lookup or
 * conversion are read one by one after them. Queries rely on values derived during load, and until
 * then those keep defaults that switch the skill wait and the morale change off. The list of
 * monster types is filled separately through addMonsterType, and load leaves it untouched. The
 * function at the end works on database entries alone and needs no record.
 */
#include "definitions/MonsterArchetype.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/MonsterKeys.h"
#include "definitions/MonsterType.h"
#include "definitions/SettingsEnumerations.h"

#include <algorithm>

namespace
{
using A = MonsterArchetype;

// Each row ties a key to the field it fills, and there is one table per field type because the
// member pointer's type is part of the row. A new float field needs a row here as well as its
// declaration, or it keeps the default from the class. The key strings must match the data, so
// renaming a member is harmless but changing a string is not.
constexpr KeyRow<A, float> archetypeFloatKeys[] = {
    {"Alpha", &A::alpha},
    {"LightIntensity", &A::lightIntensity},
    {"MinRandomScale", &A::minRandomScale},
    {"MaxRandomScale", &A::maxRandomScale},
    {"MinRandomYawRotation", &A::minRandomYawRotation},
    {"MaxRandomYawRotation", &A::maxRandomYawRotation},
    {"Scale", &A::scale},
    {"Radius", &A::radius},
    {"SelectRadius", &A::selectRadius},
    {"BaseAggressionRange", &A::baseAggressionRange},
    {"BaseHidingAggressionRange", &A::baseHidingAggressionRange},
    {"IdleDistance", &A::idleDistance},
    {"EnemyStealthedAggressionMultiplier", &A::enemyStealthedAggressionMultiplier},
    {"EnemyStealthedAggressionChance", &A::enemyStealthedAggressionChance},
    {"InvisibleDistance", &A::invisibleDistance},
    {"MaxLookAtDistance", &A::maxLookAtDistance},
    {"AttackTime", &A::attackTime},
    {"AttackTimeSpread", &A::attackTimeSpread},
    {"SensesTime", &A::sensesTime},
    {"HearingTime", &A::hearingTime},
    {"KnowledgeTime", &A::knowledgeTime},
    {"HealingHateMult", &A::healingHateMult},
    {"MinSkillWaitFullHealth", &A::minSkillWaitFullHealth},
    {"MaxSkillWaitFullHealth", &A::maxSkillWaitFullHealth},
    {"MinSkillWaitLowHealth", &A::minSkillWaitLowHealth},
    {"MaxSkillWaitLowHealth", &A::maxSkillWaitLowHealth},
    {"LowHealthPercent", &A::lowHealthPercent},
    {"HideChance", &A::hideChance},
    {"GroupExtraHideChance", &A::groupExtraHideChance},
    {"DeathFadeTime", &A::deathFadeTime},
    {"RemoveFadeTime", &A::removeFadeTime},
    {"PainNoiseRange", &A::painNoiseRange},
    {"ChanceToAttackEnemyUseObjects", &A::chanceToAttackEnemyUseObjects},
    {"AccelerationMult", &A::accelerationMult},
    {"TurnSpeedMult", &A::turnSpeedMult},
    {"AutoRezTime", &A::autoRezTime},
    {"ArmorMult", &A::armorMult},
    {"DefenseMult", &A::defenseMult},
    {"AttackMult", &A::attackMult},
    {"HealthMult", &A::healthMult},
    {"ECMMult", &A::ecmMult},
    {"ECCMMult", &A::eccmMult},
    {"XpMult", &A::xpMult},
    {"HitDurabilityMult", &A::hitDurabilityMult},
    {"HealthToShieldsMult", &A::healthToShieldsMult},
    {"HealthToArmorPlatingMult", &A::healthToArmorPlatingMult},
    {"StartingMoneyMult", &A::startingMoneyMult},
    {"QuestItemDropChance", &A::questItemDropChance},
    {"GuardValueMult", &A::guardValueMult},
    {"DonationRewardChance", &A::donationRewardChance},
    {"DonationRewardChanceSuccessMult", &A::donationRewardChanceSuccessMult},
    {"UpgradeChanceMult", &A::upgradeChanceMult},
    {"InitChance", &A::initChance},
    {"SpawnChance", &A::spawnChance},
    {"MinDistanceFromSameType", &A::minDistanceFromSameType},
    {"SubracePlanetDestroyedChance", &A::subracePlanetDestroyedChance},
    {"FollowerRange", &A::followerRange},
    {"VictimRaiseDeadTime", &A::victimRaiseDeadTime},
    {"GargoyleChance", &A::gargoyleChance},
    {"GargoyleStatueChance", &A::gargoyleStatueChance},
    {"MoraleBase", &A::moraleBase},
    {"MoraleMin", &A::moraleMin},
    {"MoraleMax", &A::moraleMax},
    {"MoraleChangePerSec", &A::moraleChangePerSec},
    {"MoraleChangeOnHit", &A::moraleChangeOnHit},
    {"MoraleChangeWhenHurt", &A::moraleChangeWhenHurt},
    {"MoraleChangeWhenHurtNoEnemy", &A::moraleChangeWhenHurtNoEnemy},
    {"MoraleChangeOnSteal", &A::moraleChangeOnSteal},
    {"MoraleChangeOnNearbyLightningStrike", &A::moraleChangeOnNearbyLightningStrike},
    {"MoraleSourceRange", &A::moraleSourceRange},
    {"MoraleBonusLevel", &A::moraleBonusLevel},
    {"MoralePenaltyLevel", &A::moralePenaltyLevel},
};

// Whole-number fields. The loot chances here are integers, unlike the chances in the float table,
// so moving a row between the tables also means changing the field's type.
constexpr KeyRow<A, int32_t> archetypeIntKeys[] = {
    {"HeadSurface", &A::headSurface},
    {"BaseSpeed", &A::baseSpeed},
    {"MinSprintSpeed", &A::minSprintSpeed},
    {"MaxSprintSpeed", &A::maxSprintSpeed},
    {"NumRandomSkills", &A::numRandomSkills},
    {"StartingSkillPoints", &A::startingSkillPoints},
    {"ScoreForKill", &A::scoreForKill},
    {"ReputationChangeForKill", &A::reputationChangeForKill},
    {"LootExtraMoney", &A::lootExtraMoney},
    {"LootExtraItemsChance", &A::lootExtraItemsChance},
    {"LootExtraMagicChance", &A::lootExtraMagicChance},
    {"MinPersonalities", &A::minPersonalities},
    {"MaxPersonalities", &A::maxPersonalities},
    {"MaxFollowers", &A::maxFollowers},
};

// Npc in this table also controls how NpcType is read later in load. NoAttachments is absent
// because its field holds the opposite value and is set by hand.
constexpr KeyRow<A, bool> flagKeys[] = {
    {"Npc", &A::npc},
    {"RandomColor", &A::randomColor},
    {"RandomScale", &A::randomScale},
    {"RandomYawRotation", &A::randomYawRotation},
    {"Male", &A::male},
    {"UseFancyExplosion", &A::useFancyExplosion},
    {"StartActive", &A::startActive},
    {"CanTurn", &A::canTurn},
    {"CanMove", &A::canMove},
    {"CanFly", &A::canFly},
    {"SimpleDefenseOnly", &A::simpleDefenseOnly},
    {"AlwaysWander", &A::alwaysWander},
    {"HiddenWhenDead", &A::hiddenWhenDead},
    {"AttackObjectsInWay", &A::attackObjectsInWay},
    {"ChangeEnemyEveryHateChange", &A::changeEnemyEveryHateChange},
    {"NeverChangeEnemies", &A::neverChangeEnemies},
    {"UseSkillPoints", &A::useSkillPoints},
    {"RandomItems", &A::randomItems},
    {"NoLoot", &A::noLoot},
    {"AlwaysNormalRarity", &A::alwaysNormalRarity},
    {"CanRepairItems", &A::canRepairItems},
    {"ItemsCanChangeSkin", &A::itemsCanChangeSkin},
    {"DonationRewardOnSelf", &A::donationRewardOnSelf},
    {"GivesQuests", &A::givesQuests},
    {"CanBeRescued", &A::canBeRescued},
    {"CanReceiveDelivery", &A::canReceiveDelivery},
    {"CanGiveDelivery", &A::canGiveDelivery},
    {"CanBeEscorted", &A::canBeEscorted},
    {"CanBeRaised", &A::canBeRaised},
    {"CanBeSpawned", &A::canBeSpawned},
    {"CanGoRenegade", &A::canGoRenegade},
    {"CanBeEaten", &A::canBeEaten},
    {"CanKidnap", &A::canKidnap},
    {"CanBeScout", &A::canBeScout},
    {"CanBeAssassin", &A::canBeAssassin},
    {"CanBeGuard", &A::canBeGuard},
    {"CanBeBoss", &A::canBeBoss},
    {"CanGiveMonsterQuest", &A::canGiveMonsterQuest},
    {"CanHaveUprising", &A::canHaveUprising},
    {"CanBeQuestGoal", &A::canBeQuestGoal},
    {"CanBePurged", &A::canBePurged},
    {"HideFromMiniMap", &A::hideFromMiniMap},
    {"StoreInWorldMap", &A::storeInWorldMap},
    {"Trap", &A::trap},
    {"Inanimate", &A::inanimate},
    {"SecretMonster", &A::secretMonster},
    {"Starbase", &A::starbase},
    {"StarbaseMilitary", &A::starbaseMilitary},
    {"RequiredLevelObject", &A::requiredLevelObject},
    {"NameSeedFromLevel", &A::nameSeedFromLevel},
    {"ComesFromFighterBay", &A::comesFromFighterBay},
    {"CanBeBoarded", &A::canBeBoarded},
    {"UseLeaderFaction", &A::useLeaderFaction},
    {"CanBeAttacked", &A::canBeAttacked},
    {"CanPlayerAttack", &A::canPlayerAttack},
    {"CanBeSelected", &A::canBeSelected},
    {"CanBeHurt", &A::canBeHurt},
    {"CanBeCriticallyHit", &A::canBeCriticallyHit},
    {"CanGetDeepWounds", &A::canGetDeepWounds},
    {"CanBeStunned", &A::canBeStunned},
    {"CanLifeBeStolen", &A::canLifeBeStolen},
    {"NpcGhost", &A::npcGhost},
    {"NpcRenegade", &A::npcRenegade},
    {"NpcPrisoner", &A::npcPrisoner},
    {"NpcVorsCursed", &A::npcVorsCursed},
    {"NpcThief", &A::npcThief},
    {"NoRelationships", &A::noRelationships},
    {"ClearFollowerEnemies", &A::clearFollowerEnemies},
};

// These stay as plain text in the record. Names that load turns into pointers or enumeration
// values, such as QuestItem or LightType, are not listed here; QuestItemName is a separate text
// beside the QuestItem entry.
constexpr KeyRow<A, std::string> archetypeTextKeys[] = {
    {"ArchetypeName", &A::archetypeName},
    {"ModelName", &A::modelName},
    {"FactionName", &A::factionName},
    {"RandomNameFile", &A::randomNameFile},
    {"IntroText", &A::introText},
    {"TextFile", &A::textFile},
    {"CollisionMask", &A::collisionMask},
    {"DeathSkill", &A::deathSkill},
    {"QuestItemName", &A::questItemName},
    {"SubraceName", &A::subraceName},
    {"OnSightSound", &A::onSightSound},
    {"OnHateSound", &A::onHateSound},
    {"IdleSound", &A::idleSound},
    {"PainSound", &A::painSound},
    {"FollowerStatusEffect", &A::followerStatusEffect},
    {"VictimRaiseDeadStatusEffect", &A::victimRaiseDeadStatusEffect},
    {"SuccessfullKillStatusEffect", &A::successfullKillStatusEffect},
    {"MoraleBonusName", &A::moraleBonusName},
    {"MoralePenaltyName", &A::moralePenaltyName},
};

// Fields that hold several texts under one key word. Lists whose names must become entries,
// attachments or enumeration values are read separately in load.
constexpr KeyRow<A, std::vector<std::string>> textListKeys[] = {
    {"precache", &A::precache},
    {"randomHeadTexture", &A::randomHeadTexture},
    {"Skill", &A::skills},
    {"RequiredSkill", &A::requiredSkills},
    {"RandomSkill", &A::randomSkills},
    {"Enhancement", &A::enhancements},
    {"DonationRewardStatusEffect", &A::donationRewardStatusEffects},
    {"PersonalityName", &A::personalityNames},
};

// Colours go through a reader of their own in MonsterKeys rather than the general one used for the
// other tables.
constexpr KeyRow<A, Color> archetypeColorKeys[] = {
    {"LightColor", &A::lightColor},
    {"RandomColorMin", &A::randomColorMin},
    {"RandomColorMax", &A::randomColorMax},
};

// The index of the class of that name in the class registry (any case); 0 when there is none.
int32_t classIndexOf(const std::string& name)
{
    // The settings must already hold the classes when an archetype loads; without settings every
    // name gives 0.
    if (name.empty() || !g_gameSettings)
        return 0;
    // The lookup by name returns an object, not a position, so the loop below walks the registry
    // until it meets the same pointer. The result 0 is also the index of the first class, so a
    // caller cannot tell that class from an unknown name.
    const CharacterClass* found = g_gameSettings->findCharacterClass(name);
    if (!found)
        return 0;
    for (int32_t i = 0;; ++i)
    {
        const CharacterClass* candidate = g_gameSettings->getCharacterClass(i);
        // The loop has no count of its own: a null from the registry marks its end and is what
        // stops the search.
        if (!candidate)
            return 0;
        if (candidate == found)
            return i;
    }
}
}

// The order matters: the tables are read first because later steps use fields they fill, namely
// npc and the two maximum skill waits. With a null source the name becomes empty, the entry null,
// and the other fields are left as they were.
void MonsterArchetype::load(DatabaseEntry* source)
{
    name = source ? source->name() : std::string();
    entry = source;
    if (!source)
        return;
    const DatabaseEntry& e = *source;

    KeyTable::readRows(e, *this, archetypeFloatKeys);
    KeyTable::readRows(e, *this, archetypeIntKeys);
    KeyTable::readRows(e, *this, flagKeys);
    KeyTable::readRows(e, *this, archetypeTextKeys);
    KeyTable::readRows(e, *this, textListKeys);
    MonsterKeys::readColorRows(e, *this, archetypeColorKeys);

    // Keys with their own rules.
    classIndex = e.findValue("Class") ? classIndexOf(e.getString("Class")) : 0;
    // Enumeration fields are stored as numbers, so the text is translated once here and users
    // compare integers.
    lightType = lightTypeTable.findValue(e.getString("LightType"));
    // Depends on npc having been read from the flag table above. For an archetype that is not an
    // NPC, the NpcType key is ignored even if the entry has one.
    npcType = npc ? npcTypeTable.findValue(e.getString("NpcType")) : 0;
    lootRarity = monsterRarityFromName(e.getString("LootRarity"));
    e.getIntList("HideSurface", hideSurface, true, false);
    // Stored inverted so that users test for permission: NoAttachments set to true gives
    // attachmentsAllowed false.
    attachmentsAllowed = !e.getBool("NoAttachments");

    MonsterKeys::readExistingEntries(e, "StartingItem", startingItems);
    // Unlike the starting items, this list can hold nulls for names that were not found, so code
    // walking it must test each pointer before use.
    e.getEntryList("Follower", followers);
    MonsterKeys::readAttachments(e, attachments);
    MonsterKeys::readNpcChats(e, npcChats);
    // Without settings there is nowhere to look a formation up, and the result is the same null as
    // for an unknown name.
    formation = g_gameSettings ? g_gameSettings->findFormation(e.getString("Formation")) : nullptr;
    guardItem = MonsterKeys::findEntryOrNull(e.getString("GuardItem"));
    idleCallGroup = MonsterKeys::findEntryOrNull(e.getString("IdleCallGroupName"));
    questItem = MonsterKeys::findEntryOrNull(e.getString("QuestItem"));
    music = MonsterKeys::findMusic(e.getString("Music"));

    // Scratch list used for both the source types and the hazard types; each batch is converted
    // before the next read.
    std::vector<std::string> names;
    e.getStringList("MoraleSourceType", names, true, false);
    // Cleared because the loop appends; loading again would otherwise double the list. One value
    // is pushed for every name, whatever the lookup returns, so an unrecognised name does not
    // shift later positions against the hazard types and changes.
    moraleSourceTypes.clear();
    for (const std::string& text : names)
        moraleSourceTypes.push_back(moraleSourceTypeTable.findValue(text));
    e.getStringList("MoraleSourceHazardType", names, true, false);
    moraleSourceHazardTypes.clear();
    for (const std::string& text : names)
        moraleSourceHazardTypes.push_back(damageTypeFromName(text));
    e.getFloatList("MoraleSourceChange", moraleSourceChanges, true, false);

    MonsterKeys::readDamageFamilies(e, baseResistance, damagePercent);
    // Keys are the word followed by the outcome's name, with no suffix: the first outcome,
    // DeadlyHit, is read from AttackSoundDeadlyHit and CombatEffectDeadlyHit.
    const std::vector<std::string>& soundKeys = KeyTable::composedKeys("AttackSound", attackSoundTypeNames, attackSoundTypeCount);
    const std::vector<std::string>& effectKeys =
        KeyTable::composedKeys("CombatEffect", attackSoundTypeNames, attackSoundTypeCount);
    // One index serves both key lists and both arrays, so the sound and the effect of an outcome
    // share a position. The name table must have at least attackSoundTypeCount names.
    for (int i = 0; i < attackSoundTypeCount; ++i)
    {
        attackSounds[i] = e.getString(soundKeys[static_cast<size_t>(i)]);
        combatEffects[i] = e.getString(effectKeys[static_cast<size_t>(i)]);
    }
    // Sized before the loop writes by index. Until this line has run the list is empty, and
    // moraleChangeForDamage treats every damage type as out of range.
    moraleChangeWhenDamaged.assign(damageTypeCount, 0.0f);
    for (int i = 0; i < damageTypeCount; ++i)
        moraleChangeWhenDamaged[i] =
            e.getFloat(std::string("MoraleChangeWhenDamaged") + damageTypeNames[i], 0.0f);

    // Derived from two rows of the float table, so it must come after them. Only the maximums
    // count: a minimum of 2 with both maximums at 0 leaves skill waits off.
    usesSkillWait = maxSkillWaitFullHealth > 0.0f || maxSkillWaitLowHealth > 0.0f;
}

// Both ends of a type's range are included: a type with adjusted level 5 and maximum level 10 fits
// levels 5 to 10. Whatever out held before is discarded, and the order of monsterTypes is kept.
void MonsterArchetype::typesForLevel(int32_t level, std::vector<MonsterType*>& out) const
{
    out.clear();
    for (MonsterType* type : monsterTypes)
    {
        // The null test comes first because the level calls need an object. Only the lower bound
        // is asked for with the true argument.
        if (!type || type->getLevel(true) > level || level > type->getMaxLevel())
            continue;
        // A type registered twice is kept at its first place only, so a duplicate takes up no
        // extra slot in the list randomTypeForLevel picks from. The search is linear over the
        // types accepted so far.
        if (std::find(out.begin(), out.end(), type) == out.end())
            out.push_back(type);
    }
}

MonsterType* MonsterArchetype::randomTypeForLevel(int32_t level) const
{
    std::vector<MonsterType*> fitting;
    typesForLevel(level, fitting);
    // Returning here means pickIndex is never asked to choose from zero candidates, and no random
    // number is used when nothing fits.
    if (fitting.empty())
        return nullptr;
    return fitting[MonsterKeys::pickIndex(static_cast<int32_t>(fitting.size()))];
}

// Scales attackTime by a factor between 1 - spread and 1 + spread. With attackTime 2 and spread
// 0.25 the factor's limits are 0.75 and 1.25, so a draw of 0 gives 1.5 and a draw of 0.5 gives 2.
// A spread of 0 returns attackTime unchanged but still uses up a draw.
float MonsterArchetype::randomAttackTime() const
{
    const float lo = 1.0f - attackTimeSpread;
    const float hi = 1.0f + attackTimeSpread;
    const float r = MonsterKeys::drawFloat();
    const float factor = lo + r * (hi - lo);
    return attackTime * factor;
}

// Picks a random wait between a minimum and a maximum that themselves depend on health. Below the
// low-health limit the low-health pair applies as it stands; above it both limits slide towards
// the full-health pair.
float MonsterArchetype::skillWaitTime(float healthFraction) const
{
    // Leaves before the draw, so archetypes without skill waits do not advance the random stream.
    if (!usesSkillWait)
        return 0.0f;
    // Drawn once ahead of the branch, so both health cases consume the same amount of randomness.
    const float r = MonsterKeys::drawFloat();
    // The second condition also keeps the division below from having a zero or negative divisor.
    if (healthFraction < lowHealthPercent || lowHealthPercent >= 1.0f)
    {
        // A low-health limit of 1 or more leaves no range to interpolate over: the whole bar
        // counts as low health.
        const float span = maxSkillWaitLowHealth - minSkillWaitLowHealth;
        return minSkillWaitLowHealth + r * span;
    }
    // t runs from 0 at the limit to 1 at full health. With limit 0.25 and health 0.625, t is 0.375
    // / 0.75 = 0.5; minimums of 2 low and 4 full give lo 3, maximums of 4 and 8 give hi 6, and a
    // draw of 0.5 returns 4.5. At t = 0 the limits equal the low-health pair, so the wait does not
    // jump at the boundary. t is not clamped, so health above 1 carries on past the full-health
    // pair.
    const float t = (healthFraction - lowHealthPercent) / (1.0f - lowHealthPercent);
    const float lo = minSkillWaitLowHealth + t * (minSkillWaitFullHealth - minSkillWaitLowHealth);
    const float hi = maxSkillWaitLowHealth + t * (maxSkillWaitFullHealth - maxSkillWaitLowHealth);
    return lo + r * (hi - lo);
}

// Damage 250 against a maximum health of 100 makes 2 whole multiples, so a change of -0.5 per
// multiple returns -1; damage 99 returns 0. The division truncates towards zero, so negative
// damage counts the same way with the opposite sign.
float MonsterArchetype::moraleChangeForDamage(int32_t damageType, int32_t damage, int32_t maxHealth) const
{
    // Rules out division by zero and a damage type outside the list. The bound is the list's real
    // size, not damageTypeCount, so the check also holds while the list is empty.
    if (maxHealth == 0 || damageType < 0 || damageType >= static_cast<int32_t>(moraleChangeWhenDamaged.size()))
        return 0.0f;
    // Whole multiples only: a hit below the maximum health changes nothing.
    const int64_t multiples = static_cast<int64_t>(damage) / maxHealth;
    return static_cast<float>(multiples) * moraleChangeWhenDamaged[damageType];
}

std::string MonsterArchetype::randomDonationStatusEffect() const
{
    // An empty list is handled before the pick, so no draw is spent and the caller gets empty
    // text.
    if (donationRewardStatusEffects.empty())
        return std::string();
    const int32_t count = static_cast<int32_t>(donationRewardStatusEffects.size());
    return donationRewardStatusEffects[MonsterKeys::pickIndex(count)];
}

// Follows names through the database without touching any built MonsterType or MonsterArchetype
// object, so it needs only the database itself. The entry returned belongs to the database.
DatabaseEntry* monsterArchetypeEntry(DatabaseEntryId monsterTypeId)
{
    if (!g_database)
        return nullptr;
    DatabaseEntry* typeEntry = g_database->getEntryById(monsterTypeId);
    if (!typeEntry)
        return nullptr;
    // When a base type is named, the archetype is read from the base's entry and the type's own
    // Archetype key is not consulted. Just one step is taken: a BaseMonsterType in the base's
    // entry is not followed further.
    const std::string baseType = typeEntry->getString("BaseMonsterType");
    if (!baseType.empty())
    {
        typeEntry = g_database->findEntry(baseType, "", DatabaseEntryType::MonsterType);
        // A base name that finds no entry ends the search; there is no falling back to the type's
        // own Archetype.
        if (!typeEntry)
            return nullptr;
    }
    // The entry type is part of the lookup, so an entry of another kind with the same name is not
    // what is asked for.
    return g_database->findEntry(typeEntry->getString("Archetype"), "", DatabaseEntryType::MonsterArchetype);
}
