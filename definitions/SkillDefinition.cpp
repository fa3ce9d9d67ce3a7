/*
 * Fills a SkillDefinition from one database entry and answers bounds-checked lookups in its stat
 * and damage tables. initFromDatabase first copies the plain keys into values through the keyRows
 * table, then handles the keys that need a lookup, a default or a condition; several of those
 * later steps test fields that the table has just filled. Loading leans on shared state set up
 * beforehand: the global database, the game settings and the installed status effect maker. Links
 * to other skills are made in two passes, the per-level skill during the read and the skill list
 * afterwards in resolveSkillList.
 */
#include "definitions/SkillDefinition.h"

#include "core/Database.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "model/StatusEffectBase.h"

#include <string_view>

namespace
{
using V = SkillDefinitionValues;
using Enum = EnumField<V>;
using EnumList = EnumListField<V>;

// Every plain key of a skill, in the order the entry is read.
const MixedKeyRow<V> keyRows[] = {
    {"Name", &V::name},
    {"Desc", &V::desc},
    {"BaseName", &V::baseName},
    {"TextureName", &V::textureName},
    {"SoundName", &V::soundName},
    {"SoundOnlyOnSuccess", &V::soundOnlyOnSuccess},
    {"Power", &V::power},
    {"Stamina", &V::stamina},
    {"PowerAdded", &V::powerAdded},
    {"PowerAddedOnKill", &V::powerAddedOnKill},
    {"NeedsEnemy", &V::needsEnemy},
    {"NeedsDeadBody", &V::needsDeadBody},
    {"NeedsFriend", &V::needsFriend},
    {"NeedsLockAbleObject", &V::needsLockAbleObject},
    {"Animation", &V::animation},
    {"CastingAnimation", &V::castingAnimation},
    {"Attack", &V::attack},
    {"BasicAttack", &V::basicAttack},
    {"MagicAttack", &V::magicAttack},
    {"CanMiss", &V::canMiss},
    {"RequiredEnemyStatus", Enum{&V::requiredEnemyStatus, &statusTypeFromName}},
    {"EnemyEvent", Enum{&V::enemyEvent, &simpleEventFromName}},
    {"Projectile", &V::projectile},
    {"ProjectileExtra", &V::projectileExtra},
    {"ProjMinDamage", &V::projMinDamage},
    {"ProjMaxDamage", &V::projMaxDamage},
    {"ProjDamageInflation", &V::projDamageInflation},
    {"ProjRadiusMinDamage", &V::projRadiusMinDamage},
    {"ProjRadiusMaxDamage", &V::projRadiusMaxDamage},
    {"ProjRadiusDamageInflation", &V::projRadiusDamageInflation},
    {"ProjDamageType", Enum{&V::projDamageType, &damageTypeFromName}},
    {"ProjRadius", &V::projRadius},
    {"ProjNormalAttack", &V::projNormalAttack},
    {"ProjMagicAttack", &V::projMagicAttack},
    {"ProjPhysicalAttack", &V::projPhysicalAttack},
    {"ProjStatusEffect", &V::projStatusEffect},
    {"ProjStatusEffectChance", &V::projStatusEffectChance},
    {"ProjAdditionalDir", &V::projAdditionalDir},
    {"ProjExtras", &V::projExtras},
    {"ProjEarthquake", &V::projEarthquake},
    {"ProjectileOnKill", &V::projectileOnKill},
    {"TotalTime", &V::totalTime},
    {"Self", &V::self},
    {"Heal", &V::heal},
    {"HealPercent", &V::healPercent},
    {"ShareHealth", &V::shareHealth},
    {"Refresh", &V::refresh},
    {"Explosion", &V::explosion},
    {"Earthquake", &V::earthquake},
    {"SkillType", Enum{&V::skillType, &skillTypeFromName}},
    {"BasePriority", &V::basePriority},
    {"SaveForToughEnemies", &V::saveForToughEnemies},
    {"MaxUserRarity", Enum{&V::maxUserRarity, &monsterRarityFromName}},
    {"CombatOnly", &V::combatOnly},
    {"MinRange", &V::minRange},
    {"MaxRange", &V::maxRange},
    {"LineOfSightDegrees", &V::lineOfSightDegrees},
    {"MinMorale", &V::minMorale},
    {"MaxMorale", &V::maxMorale},
    {"MinHealthPercent", &V::minHealthPercent},
    {"MaxHealthPercent", &V::maxHealthPercent},
    {"StatusEffectChance", &V::statusEffectChance},
    {"DamagePerExtraRage", &V::damagePerExtraRage},
    {"MinDamage", &V::minDamage},
    {"MaxDamage", &V::maxDamage},
    {"DamageInflation", &V::damageInflation},
    {"DamageType", Enum{&V::damageType, &damageTypeFromName}},
    {"FullDamageRange", &V::fullDamageRange},
    {"MaxRangeDamageMult", &V::maxRangeDamageMult},
    {"ExtraEnemies", &V::extraEnemies},
    {"AllEnemies", &V::allEnemies},
    {"VictimMustMove", &V::victimMustMove},
    {"AllAllies", &V::allAllies},
    {"AllPets", &V::allPets},
    {"AllObjects", &V::allObjects},
    {"HateChange", &V::hateChange},
    {"SilentHateChange", &V::silentHateChange},
    {"ReduceAllHate", &V::reduceAllHate},
    {"RandomHateVictim", &V::randomHateVictim},
    {"UseAllRage", &V::useAllRage},
    {"Interrupt", &V::interrupt},
    {"AlwaysWorks", &V::alwaysWorks},
    {"DontLookAtTarget", &V::dontLookAtTarget},
    {"ReuseTime", &V::reuseTime},
    {"ReuseTimeBasedOnAttackTime", &V::reuseTimeBasedOnAttackTime},
    {"UseCheckTime", &V::useCheckTime},
    {"UseCheckChance", &V::useCheckChance},
    {"DispelEffectName", &V::dispelEffectName},
    {"DispelEffectStrength", &V::dispelEffectStrength},
    {"CureEffectName", &V::cureEffectName},
    {"CureEffectStrength", &V::cureEffectStrength},
    {"HitStrength", &V::hitStrength},
    {"UseHitStrengthForBasicSuccess", &V::useHitStrengthForBasicSuccess},
    {"AlertFaction", &V::alertFaction},
    {"AlertHateMult", &V::alertHateMult},
    {"MoraleChange", &V::moraleChange},
    {"MoraleFaction", &V::moraleFaction},
    {"MoraleEveryone", &V::moraleEveryone},
    {"MoraleSelf", &V::moraleSelf},
    {"Blink", &V::blink},
    {"BlinkMinDist", &V::blinkMinDist},
    {"BlinkMaxDist", &V::blinkMaxDist},
    {"Teleport", &V::teleport},
    {"TeleportDown", &V::teleportDown},
    {"TeleportDownMinLevels", &V::teleportDownMinLevels},
    {"TeleportDownMaxLevels", &V::teleportDownMaxLevels},
    {"TeleportRandom", &V::teleportRandom},
    {"TeleportRandomLevel", &V::teleportRandomLevel},
    {"TeleportAway", &V::teleportAway},
    {"HideSecondTeleportEffect", &V::hideSecondTeleportEffect},
    {"TargetEffect", &V::targetEffect},
    {"AreaEffect", &V::areaEffect},
    {"EffectTime", &V::effectTime},
    {"BaseCost", &V::baseCost},
    {"CostIncreasePerLevel", &V::costIncreasePerLevel},
    {"StopAttacking", &V::stopAttacking},
    {"MonstersToSpawn", &V::monstersToSpawn},
    {"MinMonstersToSpawn", &V::minMonstersToSpawn},
    {"MaxMonstersToSpawn", &V::maxMonstersToSpawn},
    {"MonsterAddAsFollower", &V::monsterAddAsFollower},
    {"MonsterTimeLimit", &V::monsterTimeLimit},
    {"MonsterLevel", &V::monsterLevel},
    {"MonsterLevelPerUserLevel", &V::monsterLevelPerUserLevel},
    {"MonsterMaxCount", &V::monsterMaxCount},
    {"MonsterSpawnAtMouse", &V::monsterSpawnAtMouse},
    {"MonsterResurrect", &V::monsterResurrect},
    {"MonsterSyncDirection", &V::monsterSyncDirection},
    {"MonsterSyncVelocity", &V::monsterSyncVelocity},
    {"MarkAsPet", &V::markAsPet},
    {"DontReplaceSpawns", &V::dontReplaceSpawns},
    {"MonsterCountPerItem", &V::monsterCountPerItem},
    {"SpawnObject", &V::spawnObject},
    {"SpawnObjectTime", &V::spawnObjectTime},
    {"SpawnObjectDistToEnemy", &V::spawnObjectDistToEnemy},
    {"SpawnFromBaseItemType", &V::spawnFromBaseItemType},
    {"SpawnObjectAdditional", &V::spawnObjectAdditional},
    {"DamageMultAll", &V::damageMultAll},
    {"ItemRequirement", EnumList{&V::itemRequirement, &itemRequirementFromName}},
    {"WeaponType", EnumList{&V::weaponType, &itemRequirementFromName}},
    {"RequiresShield", &V::requiresShield},
    {"MaxSkillLevel", &V::maxSkillLevel},
    {"StartingSkillLevel", &V::startingSkillLevel},
    {"Steal", &V::steal},
    {"StatChangePerAttributeChange", &V::statChangePerAttributeChange},
    {"Passive", &V::passive},
    {"ReverseProjectile", &V::reverseProjectile},
    {"ReverseProjectileDecoy", &V::reverseProjectileDecoy},
    {"Linked", &V::linked},
    {"LinkedEnd", &V::linkedEnd},
    {"HaltsPowerDrop", &V::haltsPowerDrop},
    {"ProjectileDamage", &V::projectileDamage},
    {"RadiusDamage", &V::radiusDamage},
    {"BasicSkill", &V::basicSkill},
    {"HardCodedLocation", &V::hardCodedLocation},
    {"CanAutoAttack", &V::canAutoAttack},
    {"WindDistance", &V::windDistance},
    {"WindPower", &V::windPower},
    {"ShutDoorDistance", &V::shutDoorDistance},
    {"LockDoorDistance", &V::lockDoorDistance},
    {"Unhide", &V::unhide},
    {"Hide", &V::hide},
    {"IdentifyAll", &V::identifyAll},
    {"RepairAll", &V::repairAll},
    {"Suicide", &V::suicide},
    {"ShowAttackTime", &V::showAttackTime},
    {"ShowSkillHint", &V::showSkillHint},
    {"NoAttackers", &V::noAttackers},
    {"NoiseRange", &V::noiseRange},
    {"ComparePointsMult", &V::comparePointsMult},
    {"TurnLeft", &V::turnLeft},
    {"TurnRight", &V::turnRight},
    {"StatusEffectOnSelf", &V::statusEffectOnSelf},
    {"ChangePowerupTries", &V::changePowerupTries},
    {"UpgradeItemType", Enum{&V::upgradeItemType, &itemTypeFromName}},
    {"ApplyStatsOnIncrease", &V::applyStatsOnIncrease},
    {"ApplyStatsOnUse", &V::applyStatsOnUse},
    {"WaitForAnim", &V::waitForAnim},
    {"LowPriority", &V::lowPriority},
    {"TryToDisappear", &V::tryToDisappear},
    {"PowerGainOnHit", &V::powerGainOnHit},
    {"PowerGainOnCriticalHit", &V::powerGainOnCriticalHit},
    {"PowerGainOnCrushingBlow", &V::powerGainOnCrushingBlow},
    {"PowerGainOnDeepWounds", &V::powerGainOnDeepWounds},
    {"PowerGainWhenHit", &V::powerGainWhenHit},
    {"PowerGainWhenBlock", &V::powerGainWhenBlock},
    {"PowerGainWhenParry", &V::powerGainWhenParry},
    {"PowerGainOnKill", &V::powerGainOnKill},
    {"DestroysBody", &V::destroysBody},
    {"TargetMustBeEdible", &V::targetMustBeEdible},
    {"SuccessChance", &V::successChance},
    {"EffectCancelEffect", &V::effectCancelEffect},
    {"Spell", &V::spell},
    {"StandStillToCast", &V::standStillToCast},
    {"UseMousePosition", &V::useMousePosition},
    {"CheckMousePosition", &V::checkMousePosition},
    {"ClearEnemies", &V::clearEnemies},
    {"MinCharLevel", &V::minCharLevel},
    {"TargetProjectileMaxSpeed", &V::targetProjectileMaxSpeed},
    {"TargetProjectileEnemiesOnly", &V::targetProjectileEnemiesOnly},
    {"RelationChange", &V::relationChange},
    {"PlanetOnly", &V::planetOnly},
    {"DestroysPlanet", &V::destroysPlanet},
    {"AutoUse", &V::autoUse},
    {"DetonatesLastProjectile", &V::detonatesLastProjectile},
    {"BoardEnemy", &V::boardEnemy},
    {"CompactText", &V::compactText},
};

// float x 1000 truncated toward zero, kept inside the 32-bit range: multipliers are stored in
// thousandths.
int32_t thousandths(float value)
{
    // Truncation treats both signs alike: 0.0625 becomes 62 and -0.0625 becomes -62, where
    // rounding down would give -63. Anything smaller than one thousandth, such as 0.0005, is
    // stored as 0.
    return truncateToInt(value * 1000.0f);
}

// Folds a list of state names into one mask, so that a later test of "any" or "all" is a single
// bit operation. States 3 and 5 give 8 | 32 = 40. A name listed twice sets the same bit again, and
// an empty list gives 0, which means no state is required.
uint32_t entityStateBits(const DatabaseEntry& source, std::string_view key)
{
    std::vector<std::string> names;
    source.getStringList(key, names, true, false);
    uint32_t bits = 0;
    // The cast and the modulo keep the shift count within 0 to 31, because shifting a 32-bit value
    // by a negative count or by 32 or more is undefined in C++. The price is that values 32 apart
    // share a bit: 33 would land on bit 1, together with state 1.
    for (const std::string& name : names)
        bits |= 1u << (static_cast<uint32_t>(entityStateFromName(name)) % 32u);
    return bits;
}

// Holds the one maker shared by all skill definitions. It is returned by reference so that
// setStatusEffectMaker can assign through it, and as a function-local static it is ready whenever
// it is first asked for, whatever the start-up order of other globals.
SkillDefinition::StatusEffectMaker& statusEffectMaker()
{
    static SkillDefinition::StatusEffectMaker maker = nullptr;
    return maker;
}

// Turns a name taken from a key into an entry pointer. An empty name, which is what an unused key
// amounts to, and a database that is not there both give null without a search, so callers need
// only one null test. The entry stays the property of the database.
DatabaseEntry* skillDefinitionFindEntryOrNull(const std::string& name, DatabaseEntryType typeHint)
{
    if (!g_database || name.empty())
        return nullptr;
    return g_database->findEntry(name, "", typeHint);
}
}

// Takes effect only for definitions read after the call, since makeStatusEffect asks for the maker
// each time it runs; effects made earlier are not touched. Passing null turns the making of
// effects off again.
void SkillDefinition::setStatusEffectMaker(StatusEffectMaker maker)
{
    statusEffectMaker() = maker;
}

// Both tables are created with StatCount because readStatKeys writes to them by stat number, from
// 0 to StatCount - 1, and does not size them itself.
SkillDefinition::SkillDefinition() : statChange(StatCount), statMult(StatCount)
{
}

// Defaulted here and not in the header because the unique_ptr members need the complete
// StatusEffectBase type to delete their objects, and the header only declares that class.
SkillDefinition::~SkillDefinition() = default;

// Reads the entry in a fixed order, plain keys first. A null entry returns at once and leaves the
// members as they were.
void SkillDefinition::initFromDatabase(DatabaseEntry* newEntry)
{
    if (!newEntry)
        return;
    const DatabaseEntry& source = *newEntry;

    // This has to stay ahead of the rest: the explosion flag, the spawn counts tested in
    // readMonsterKeys and statChangePerAttributeChange tested in readStatKeys are all filled here.
    // Moved further down, those tests would see the defaults and skip their keys.
    KeyTable::readRows(source, values, keyRows);

    // Only skills loaded before this one can be its per-level skill.
    perLevel = g_gameSettings ? g_gameSettings->findSkillDefinition(source.getString("PerLevel")) : nullptr;
    makeStatusEffect(source.getString("StatusEffect"), statusEffect, statusEffectPerLevel);

    // These three keys are kept out of keyRows because they count only together with the flag. An
    // entry that gives ExplosionDamage without Explosion leaves the damage at its default of 0.
    if (values.explosion)
    {
        values.explosionDamage = source.getInt("ExplosionDamage");
        values.explosionRange = source.getFloat("ExplosionRange", 0.0f);
        values.explosionDamageType = damageTypeFromName(source.getString("ExplosionDamageType"));
    }

    requiredEntityStatesAny = entityStateBits(source, "RequiredEntityState-One");
    requiredEntityStatesAll = entityStateBits(source, "RequiredEntityState-All");
    std::vector<std::string> names;
    source.getStringList("CureEffectDamageType", names, true, false);
    // Cleared first so that reading an entry again replaces the list and does not add to it. The
    // result has one value per name, in the order written, with repeats kept.
    cureEffectDamageTypes.clear();
    for (const std::string& name : names)
        cureEffectDamageTypes.push_back(damageTypeFromName(name));

    readMonsterKeys(source);

    // The key is built from the damage type's name while the slot is its number, so
    // damageTypeNames must stay in the order of the DamageType values. A key that is not there
    // gives 0.
    for (int32_t d = 0; d < DamageTypeCount; ++d)
        damageMult[static_cast<size_t>(d)] = source.getFloat(std::string("DamageMult") + damageTypeNames[d], 0.0f);

    statRequirement = characterStatFromName(source.getString("StatReq"));
    pointsRequired = source.getInt("PointsReq");
    readStatKeys(source);

    // Names that find no entry are dropped here, so the stored pointers are never null, but a
    // position in the list need not match the position in the key.
    source.getStringList("EnhanceStatusEffect", names, true, false);
    enhanceStatusEffects.clear();
    for (const std::string& name : names)
        if (const DatabaseEntry* found = skillDefinitionFindEntryOrNull(name, DatabaseEntryType::None))
            enhanceStatusEffects.push_back(found);
    addItemInList = skillDefinitionFindEntryOrNull(source.getString("AddItemInList"), DatabaseEntryType::None);

    source.getStringList("DelaySkillName", delaySkillNames, true, false);
    source.getFloatList("DelaySkillTime", delaySkillTimes, true, false);
    // The two lists are paired by index, so a difference in length leaves no way to tell which
    // time belongs to which name. Three names with two times clear both lists: the skill loses its
    // delayed skills, but loading goes on and users can index both lists with one counter.
    if (delaySkillNames.size() != delaySkillTimes.size())
    {
        logPrint(LogError, "DelaySkillName/DelaySkillTime don't match\n");
        delaySkillNames.clear();
        delaySkillTimes.clear();
    }
}

// Reads the keys about monsters in two groups. What to spawn is read only for a skill that spawns
// something; the monster status effect, the save flag and the despawn list are read for any skill,
// since they do not hang on the spawn counts.
void SkillDefinition::readMonsterKeys(const DatabaseEntry& source)
{
    monsterArchetypes.clear();
    // Either count above 0 opens this block, but MinMonstersToSpawn alone does not. When it is
    // skipped, the archetype list is empty, while the monster type and the rarity bounds keep
    // their earlier values, which are null and 0 on a new object.
    if (values.monstersToSpawn > 0 || values.maxMonstersToSpawn > 0)
    {
        std::vector<std::string> names;
        source.getStringList("MonsterArchetype", names, true, false);
        for (const std::string& name : names)
            if (const DatabaseEntry* found = skillDefinitionFindEntryOrNull(name, DatabaseEntryType::MonsterArchetype))
                monsterArchetypes.push_back(found);
        monsterType = skillDefinitionFindEntryOrNull(source.getString("MonsterType"), DatabaseEntryType::MonsterType);
        // The empty string is tested before the name is converted, so that a bound left out
        // becomes a chosen default, Normal for the lowest and Legend for the highest, and not
        // whatever the conversion makes of an empty name.
        const std::string minRarity = source.getString("MinMonsterRarity");
        minMonsterRarity = minRarity.empty() ? MonsterRarity::Normal : monsterRarityFromName(minRarity);
        const std::string maxRarity = source.getString("MaxMonsterRarity");
        maxMonsterRarity = maxRarity.empty() ? MonsterRarity::Legend : monsterRarityFromName(maxRarity);
    }

    makeStatusEffect(source.getString("MonsterStatusEffect"), monsterStatusEffect, monsterStatusEffectPerLevel);
    // The key is a negative, so the stored flag is turned round: 0 means the monsters are saved,
    // and any other number, such as 1 or -1, means they are not.
    monstersSaved = source.getInt("MonsterNoSave") == 0;

    std::vector<std::string> names;
    source.getStringList("DespawnMonsterType", names, true, false);
    // Misses are stored as null here, unlike in the archetype list above, so whoever walks this
    // list has to test each pointer before using it.
    despawnMonsterTypes.clear();
    for (const std::string& name : names)
        despawnMonsterTypes.push_back(skillDefinitionFindEntryOrNull(name, DatabaseEntryType::MonsterType));
}

// Fills the tables indexed by stat. The composed key lists run parallel to the stat name arrays,
// so position s in a key list is also the stat number used as the slot; the order of the names
// must therefore match the enumeration.
void SkillDefinition::readStatKeys(const DatabaseEntry& source)
{
    const std::vector<std::string>& changeKeys = KeyTable::composedKeys("StatChange", characterStatNames, StatCount);
    const std::vector<std::string>& multKeys = KeyTable::composedKeys("StatMult", characterStatNames, StatCount);
    for (int32_t s = 0; s < StatCount; ++s)
    {
        const std::string& changeKey = changeKeys[static_cast<size_t>(s)];
        // The key is looked up first so that only stats named in the entry are written. A stat
        // without a key keeps what its slot held, whereas an explicit 0 is stored as 0.
        if (source.findValue(changeKey))
            statChange.set(s, source.getInt(changeKey));
        // Multipliers go into an integer table, hence the conversion: a StatMult of 0.25 is stored
        // as 250. Readers of this table have to divide by 1000 to get the factor back.
        const std::string& multKey = multKeys[static_cast<size_t>(s)];
        if (source.findValue(multKey))
            statMult.set(s, thousandths(source.getFloat(multKey, 0.0f)));
    }
    const char* const* names = dynamicCharacterStatNames;
    const std::vector<std::string>& dynamicChangeKeys = KeyTable::composedKeys("DynamicStatChange", names, DynamicStatCount);
    const std::vector<std::string>& dynamicMultKeys = KeyTable::composedKeys("DynamicStatMult", names, DynamicStatCount);
    const std::vector<std::string>& defendingChangeKeys =
        KeyTable::composedKeys("DefendingDynamicStatChange", names, DynamicStatCount);
    const std::vector<std::string>& defendingMultKeys =
        KeyTable::composedKeys("DefendingDynamicStatMult", names, DynamicStatCount);
    // The dynamic tables are plain floats, so their multipliers are kept as written and not in
    // thousandths. Here each slot is written on every read, with 0 for a missing key.
    for (int32_t d = 0; d < DynamicStatCount; ++d)
    {
        const size_t i = static_cast<size_t>(d);
        dynamicStatChange[i] = source.getFloat(dynamicChangeKeys[i], 0.0f);
        dynamicStatMult[i] = source.getFloat(dynamicMultKeys[i], 0.0f);
        defendingDynamicStatChange[i] = source.getFloat(defendingChangeKeys[i], 0.0f);
        defendingDynamicStatMult[i] = source.getFloat(defendingMultKeys[i], 0.0f);
    }
    // The stat and the attribute mean nothing without an amount, so they are looked up only when
    // the amount is not 0. Otherwise both stay at CharacterStat::None on a new object.
    if (values.statChangePerAttributeChange != 0.0f)
    {
        statChangePerAttributeStat = characterStatFromName(source.getString("StatChangePerAttributeStat"));
        statChangePerAttributeAttribute = characterStatFromName(source.getString("StatChangePerAttributeAttribute"));
    }
}

// Makes the effect at level 1 and, when that effect reports a per-level entry, a second effect
// from it. Ownership of both passes to the unique_ptr members handed in. The per-level effect is
// not asked for a per-level entry of its own, so the chain ends after one step.
void SkillDefinition::makeStatusEffect(const std::string& name, std::unique_ptr<StatusEffectBase>& effect,
                                       std::unique_ptr<StatusEffectBase>& perLevelEffect)
{
    // Both slots are emptied before the early return, so a skill without a name for the effect, or
    // a program without a maker, ends with two null pointers and no leftovers from an earlier
    // read.
    effect.reset();
    perLevelEffect.reset();
    const StatusEffectMaker maker = statusEffectMaker();
    if (name.empty() || !maker)
        return;
    // A name that finds no entry still makes the effect; it then has no definition.
    effect = maker();
    // The definition has to be set before the per-level entry is asked for, because the maker
    // returns an empty effect that knows of no entry yet.
    effect->setDefinition(skillDefinitionFindEntryOrNull(name, DatabaseEntryType::None), 1);
    if (DatabaseEntry* perLevelEntry = effect->getPerLevelEntry())
    {
        perLevelEffect = maker();
        perLevelEffect->setDefinition(perLevelEntry, 1);
    }
}

// Rebuilds the list from scratch, so a second call does not double it. Found skills keep the order
// of the key, and a name written twice appears twice. The pointers are borrowed from the settings
// registry and must not outlive it.
void SkillDefinition::resolveSkillList()
{
    skillList.clear();
    // The list is cleared before this test, so without an entry or settings it ends up empty, not
    // stale.
    if (!entry || !g_gameSettings)
        return;
    std::vector<std::string> names;
    entry->getStringList("Skill", names, true, false);
    for (const std::string& name : names)
        if (const SkillDefinition* found = g_gameSettings->findSkillDefinition(name))
            skillList.push_back(found);
}

namespace
{
// Shared bounds check of the four dynamic stat getters. With 35 stats, index 34 reads the last
// slot, while 35 and -1 give 0 and do not touch the array.
float dynamicAt(const std::array<float, SkillDefinition::DynamicStatCount>& list, int32_t stat)
{
    return stat >= 0 && stat < SkillDefinition::DynamicStatCount ? list[static_cast<size_t>(stat)] : 0.0f;
}
}

// A result of 0 can mean a missing key, a written 0 or an index out of range; the caller cannot
// tell these apart.
float SkillDefinition::getBaseDynamicStatChange(int32_t stat) const
{
    return dynamicAt(dynamicStatChange, stat);
}

// Gives the multiplier as the plain float from the entry, so it must not be divided by 1000 as the
// values of getStatMultTable are.
float SkillDefinition::getBaseDynamicStatMult(int32_t stat) const
{
    return dynamicAt(dynamicStatMult, stat);
}

float SkillDefinition::getBaseDefendingDynamicStatChange(int32_t stat) const
{
    return dynamicAt(defendingDynamicStatChange, stat);
}

float SkillDefinition::getBaseDefendingDynamicStatMult(int32_t stat) const
{
    return dynamicAt(defendingDynamicStatMult, stat);
}

// Does its own range check because this table has DamageTypeCount slots and not DynamicStatCount.
// Code that multiplies by the result must allow for 0, which is also what a damage type without a
// key returns.
float SkillDefinition::getBaseDamageMult(int32_t damageType) const
{
    return damageType >= 0 && damageType < DamageTypeCount ? damageMult[static_cast<size_t>(damageType)] : 0.0f;
}
