// An actor becomes a monster of a type at a level: its class, attributes and stats, faction,
// behaviours, skills, enhancements, model, light, hiding, morale, starting items, money and
// immunities, in the order the rest of the rules rely on (the draws of random stream 0 are part
// of the protocol: every peer and every replay sees them in this order).
#include "server/creatures/Actor.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterAttributes.h"
#include "definitions/MonsterType.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/SkillList.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
float setUpDraw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

// A uniform pick of the list on stream 0; "" for an empty list.
const std::string& pickName(const std::vector<std::string>& names)
{
    static const std::string none;
    if (names.empty() || !g_randomSystem)
        return none;
    return names[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(names.size()), 0))];
}

// Every name of the entry's "Immunity" list that names a MonsterEnhancement entry.
void appendImmunities(const DatabaseEntry* entry, std::vector<const DatabaseEntry*>& out)
{
    if (!entry || !g_database)
        return;
    std::vector<std::string> names;
    entry->getStringList("Immunity", names, true, false);
    for (const std::string& name : names)
        if (const DatabaseEntry* found = g_database->findEntry(name, "", DatabaseEntryType::MonsterEnhancement);
            found && found->getType() == DatabaseEntryType::MonsterEnhancement)
            out.push_back(found);
}
}

void Actor::addEnhancementByName(const std::string& enhancement, Entity* inflicter, int32_t effectLevel)
{
    if (enhancement.empty() || !g_database)
        return;
    DatabaseEntry* entry = g_database->findEntry(enhancement, "", DatabaseEntryType::MonsterEnhancement);
    if (entry && entry->getType() == DatabaseEntryType::MonsterEnhancement)
        addStatusEffect(entry, inflicter, effectLevel, 0);
}

void Actor::initFromDefinition(const MonsterType* type, int32_t newLevel, bool restoring)
{
    // 1-4. The type, its archetype, the class, the level and the type's entry.
    monsterType = type;
    if (!type)
        return;
    archetype = type->getArchetype();
    const MonsterArchetype* a = archetype;
    const GameSettings* settings = g_gameSettings;
    name = type->displayName;
    male = a && a->male;
    if (a)
    {
        // The monster keeps the model it has over its class's until its own is chosen.
        const std::string ownModel = modelName;
        setCharacterClass(a->classIndex, true);
        setModel(ownModel);
        // The list takes the class's trees now: left to the first tick, the rebuild for the new
        // class would drop the skills the type and archetype teach below.
        getSkills().rebuild(this, getCharacterClass());
    }
    setStat(CharacterStat::Level, newLevel);
    level = newLevel;
    if (getEntry() != type->getEntry())
        setEntry(type->getEntry());
    if (!a)
    {
        updateStats(true);
        return;
    }

    // 5-10. Attributes, damage and armour, speed, sprint and waking distance.
    monsterAttributes = settings ? settings->getMonsterAttributes(a->classIndex) : nullptr;
    if (monsterAttributes)
        for (int32_t i = 0; i < MonsterAttributes::attributeCount; ++i)
            setStat(CharacterStat::BaseStrength + i, monsterAttributes->getAttribute(i, newLevel));
    setStat(CharacterStat::MinDamage, calcMinDamage());
    setStat(CharacterStat::MaxDamage, calcMaxDamage());
    setStat(CharacterStat::Armor, calcArmor());
    const int32_t difficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    const float speedMult = settings && difficulty >= 0 && difficulty < WorldDifficultyLevel::Count
                                ? settings->difficultyMoveSpeedMult[static_cast<size_t>(difficulty)]
                                : 1.0f;
    baseMovement = static_cast<int32_t>(std::floor(speedMult * static_cast<float>(a->baseSpeed) + 0.5f));
    sprintSpeed = a->minSprintSpeed +
                  static_cast<int32_t>(std::floor(setUpDraw() * static_cast<float>(a->maxSprintSpeed - a->minSprintSpeed + 1)));
    sprintSpeed = std::min(sprintSpeed, std::max(a->maxSprintSpeed, a->minSprintSpeed));
    activationDistance = a->idleDistance;

    // 11-14. Faction, NPC, alpha and base resistances.
    const std::string& faction = type->factionName.empty() ? a->factionName : type->factionName;
    if (g_factionSystem && !faction.empty())
        factionIndex = g_factionSystem->getOrAddFaction(faction)->index;
    npc = a->npc;
    alpha = a->invisibleDistance > 0.0f ? 0.0f : a->alpha;
    for (size_t t = 0; t < baseResistances.size(); ++t)
        baseResistances[t] = a->baseResistance[t] + type->baseResistance[t];

    // 15-22. Enhancements, behaviours, skills and the death skill. An enhancement laid on the
    // actor first takes its health away; the stats computed at the end give it back.
    const int32_t statLevel = getStat(CharacterStat::Level);
    const auto enhance = [this, statLevel](const std::string& enhancement) {
        maxHealth = 0;
        health = std::min(health, 0);
        addEnhancementByName(enhancement, this, statLevel);
    };
    for (const std::string& enhancement : a->enhancements)
        enhance(enhancement);
    if (g_game)
        g_game->applyBehaviorStack(a, *this);
    for (const std::string& skill : a->skills)
        addSkillByName(skill, -1);
    if (!restoring)
        learnRandomSkills();
    for (const std::string& enhancement : type->enhancements)
        enhance(enhancement);
    if (!restoring)
        if (const std::string& random = pickName(type->randomEnhancements); !random.empty())
            enhance(random);
    for (const std::string& skill : type->skills)
        addSkillByName(skill, -1);
    const std::string& deathSkillName = type->deathSkill.empty() ? a->deathSkill : type->deathSkill;
    deathSkill = deathSkillName.empty() ? nullptr : addSkillByName(deathSkillName, -1);

    // 23-28. Model, radius, name seed, light and hidden surfaces.
    if (!keepModel)
    {
        if (!type->randomModelNames.empty())
            setModel(pickName(type->randomModelNames));
        else if (!type->modelName.empty())
            setModel(type->modelName);
        else if (!a->modelName.empty())
            setModel(a->modelName);
    }
    radius = a->radius;
    if (g_randomSystem)
        nameSeed = static_cast<int32_t>(g_randomSystem->nextState(0));
    if (a->randomColor)
    {
        const auto channel = [](float lo, float hi) { return lo + setUpDraw() * (hi - lo); };
        baseLightColor.r = channel(a->randomColorMin.r, a->randomColorMax.r);
        baseLightColor.g = channel(a->randomColorMin.g, a->randomColorMax.g);
        baseLightColor.b = channel(a->randomColorMin.b, a->randomColorMax.b);
        baseLightIntensity = 0.0f;
    }
    else if (type->lightIntensity > 0.0f)
    {
        baseLightIntensity = type->lightIntensity;
        baseLightColor = type->lightColor;
    }
    else if (a->lightIntensity > 0.0f)
    {
        baseLightIntensity = a->lightIntensity;
        baseLightColor = a->lightColor;
    }
    lightType = a->lightType;
    for (const std::vector<int32_t>* surfaces : {&type->hideSurface, &a->hideSurface})
        for (const int32_t surface : *surfaces)
            if (surface >= 0 && static_cast<size_t>(surface) < hiddenSurfaces.size())
                hiddenSurfaces.set(static_cast<size_t>(surface));

    // 29. Hiding: a monster set up right after one that hid hides more readily.
    const bool previousHid = g_game && g_game->takeMonsterHidFlag();
    if (!restoring && a->hideChance > 0.0f)
    {
        const float chance = a->hideChance + (previousHid ? a->groupExtraHideChance : 0.0f);
        if (chance > 0.0f && chance > setUpDraw())
        {
            flags |= EntityFlags::Hidden;
            playIdleAnimation(0);
            if (g_game)
                g_game->setMonsterHidFlag();
        }
    }

    // 30-34. Morale, activity, hazards, hurt and collision.
    moraleBase = type->moraleBase > 0.0f ? type->moraleBase : a->moraleBase;
    morale = moraleBase;
    if (a->startActive)
        active = true;
    if (a->entry)
    {
        std::vector<std::string> hazardNames;
        a->entry->getStringList("Hazard", hazardNames, true, false);
        if (!hazardNames.empty())
            loadHazards(hazardNames);
    }
    if (!a->canBeHurt)
        flags |= EntityFlags::TakeNoDamage;
    setCollisionMask(a->collisionMask);

    // 35-37. The first skill place, the stats, starting items. A type whose archetype names no
    // class keeps one point of health rather than stats of nothing.
    setStat(CharacterStat::Skill1, std::max(newLevel, 1));
    if (getCharacterClass())
        updateStats(true);
    else
        maxHealth = std::max(maxHealth, 1);
    if (!restoring)
    {
        for (DatabaseEntry* item : a->startingItems)
            giveItem(item, a->randomItems, 0, false);
        if (!a->randomItems && !a->startingItems.empty())
            updateStats(false);
    }

    // 38-39. Chats, personalities and the gargoyle's chance.
    chatLines.assign(a->npcChats.begin(), a->npcChats.end());
    chatLines.insert(chatLines.end(), type->npcChats.begin(), type->npcChats.end());
    if (!restoring)
    {
        choosePersonalities();
        if (!npc && !(flags & EntityFlags::Hidden) && g_game)
        {
            const float chance =
                g_game->getModifiedValue(position.zone, a->gargoyleChance, ModifiedChanceType::Gargoyles);
            if (chance > 0.0f && chance > setUpDraw())
                becomeGargoyle();
        }
    }

    // 40-43. Senses, money, immunities and the planet's type.
    const float activityDuration = activityTimer.active ? activityTimer.duration : 0.0f;
    if (a->sensesTime < activityDuration)
    {
        activityTimer.active = true;
        activityTimer.duration = a->sensesTime;
        activityTimer.remaining = a->sensesTime;
    }
    if (a->startingMoneyMult > 0.0f && settings)
    {
        const double money = std::ceil(static_cast<double>(settings->rollMoneyForLevel(getStat(CharacterStat::Level))) *
                                       a->startingMoneyMult);
        setStat(CharacterStat::Money,
                static_cast<int32_t>(std::clamp(getStat(CharacterStat::Money) + money, -2.0e9, 2.0e9)));
    }
    immunities.clear();
    appendImmunities(type->getEntry(), immunities);
    appendImmunities(a->entry, immunities);
    planetType = type->planetType;
}
