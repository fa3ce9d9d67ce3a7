// An actor's identity beyond its type: its generated name with the rarity colour, raising it to a
// level with the share of health it had, its skills in places (required, random, and those an NPC
// buys with its skill points), and its chat lines.
#include "server/creatures/Actor.h"

#include "core/NameGenerator.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/Personality.h"
#include "definitions/SkillDefinition.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The colour that follows a decorated Unique or Legend name.
constexpr int32_t NameEndColor = 145;

// These two rarities are the ones whose decorated names are wrapped in colour codes; others are
// shown plain.
bool isRareName(int32_t rarity)
{
    return rarity == MonsterRarity::Unique || rarity == MonsterRarity::Legend;
}
}

// ---------------------------------------------------------------------------------------------
// Names

std::string Actor::getDisplayName(bool decorated)
{
    // The result is built in order: colour code, name, end colour. The name itself falls back from
    // the generated one to the type's display name and then to the actor's plain name.
    std::string result;
    const int32_t typeRarity = monsterType ? monsterType->getRarity() : MonsterRarity::Normal;
    // One flag decides both the opening and the closing code, so a name cannot get one without the
    // other. The settings belong to the test because the colour table is read from them.
    const bool rare = decorated && isRareName(typeRarity) && g_gameSettings;
    if (rare)
        result = g_gameSettings->monsterColor[static_cast<size_t>(typeRarity)].code;
    // The name is made on the first request and kept in generatedName, so asking for a name can
    // change the actor. An empty result is not remembered as done; the next call tries again.
    if (generatedName.empty() && archetype && !archetype->randomNameFile.empty() && g_nameGenerator)
        generatedName = g_nameGenerator->generateName(archetype->randomNameFile, static_cast<uint32_t>(nameSeed));
    result += !generatedName.empty() ? generatedName : monsterType ? monsterType->displayName : name;
    // This appends ^c145. The padding would keep the number three digits wide for a smaller colour
    // too.
    if (rare)
        result += formatString("%c%c%03d", '^', 'c', NameEndColor);
    return result;
}

// The same seed keeps the cached name. A new one clears it, so that getDisplayName generates a
// name from the new seed.
void Actor::setNameSeed(int32_t seed)
{
    if (nameSeed == seed)
        return;
    nameSeed = seed;
    generatedName.clear();
}

// ---------------------------------------------------------------------------------------------
// Levels

void Actor::raiseLevelTo(int32_t target)
{
    // Health and maximum are read before the first level is gained, because the share kept at the
    // end is measured against the old maximum.
    const int32_t oldHealth = health;
    const int32_t oldMax = getMaxHealth();
    if (getStat(CharacterStat::Level) >= target)
        return;
    // If even the first level is refused, the method ends without touching the health or
    // refreshing the stats.
    if (!levelUp(true))
        return;
    // A refusal part way ends the climb below the target, but the steps after the loop still run
    // for the levels gained.
    while (getStat(CharacterStat::Level) < target)
        if (!levelUp(true))
            break;
    level = getStat(CharacterStat::Level);
    updateStats(false);
    // With 33 of 100 health and a new maximum of 150 the share is 49.5, rounded up to 50. Rounding
    // up keeps a small share from becoming 0. An old maximum of 0 has no share, so the division is
    // skipped.
    if (oldMax > 0)
        health = static_cast<int32_t>(
            std::ceil(static_cast<double>(getMaxHealth()) * static_cast<double>(oldHealth) / static_cast<double>(oldMax)));
}

// Every level gained hands out the skill points again. spendSkillPoints starts from zero each
// time, so after several levels the last distribution is the one that stands.
bool Actor::levelUp(bool quiet)
{
    const bool raised = Sentient::levelUp(quiet);
    if (raised)
        spendSkillPoints();
    return raised;
}

// ---------------------------------------------------------------------------------------------
// Skills

Skill* Actor::learnSkillInNextPlace(const std::string& skillName)
{
    const SkillDefinition* definition = g_gameSettings ? g_gameSettings->findSkillDefinition(skillName) : nullptr;
    if (!definition)
        return nullptr;
    // The places are counted before the skill is added, so a new skill does not count itself. With
    // places 1 to 3 taken it goes to place 4.
    int32_t places = 0;
    for (const std::unique_ptr<SkillBase>& skill : getSkills().getSkills())
        places += skill->tree == 0 && skill->place > 0 ? 1 : 0;
    // A skill the actor already has is reused, so learning it twice does not add a second copy.
    auto* skill = static_cast<Skill*>(getSkills().findByDefinition(definition));
    if (!skill)
        skill = getSkills().addSkill(definition);
    // Tree 0 with a place above 0 is what spendSkillPoints looks for. A skill with other values
    // gets no points.
    skill->tree = 0;
    skill->place = places + 1;
    skill->fixedLevel = -1;
    skill->setOwner(this);
    return skill;
}

// The order matters: required skills take the first places, random ones follow, and points are
// spent last, when all the skills that share them are known.
void Actor::learnRandomSkills()
{
    if (!archetype)
        return;
    const auto learn = [this](const std::string& skillName) {
        if (isNpc())
            learnSkillInNextPlace(skillName);
        else
            addSkillByName(skillName, -1);
    };
    for (const std::string& skillName : archetype->requiredSkills)
        learn(skillName);
    if (archetype->numRandomSkills > 0 && g_randomSystem)
    {
        std::vector<int32_t> drawn;
        // The draw yields positions in randomSkills rather than names, so each is looked up
        // afterwards.
        g_randomSystem->pickDistinct(static_cast<int32_t>(archetype->randomSkills.size()), archetype->numRandomSkills,
                                     drawn);
        for (const int32_t position : drawn)
            learn(archetype->randomSkills[static_cast<size_t>(position)]);
    }
    if (archetype->useSkillPoints)
        spendSkillPoints();
}

// With 2 starting points, 1 per level and a raise of 1 every 5 levels, level 10 has 18: the
// starting 2, then 3 for levels 2 to 4, 10 for levels 5 to 9 and 3 for level 10.
int32_t Actor::countSkillPoints() const
{
    const GameSettings* s = g_gameSettings;
    if (!archetype || !s)
        return 0;
    // The sum is 64 bits wide and capped at the end. A raise interval below 1 means a flat amount
    // per level, which also avoids dividing by zero.
    int64_t points = archetype->startingSkillPoints;
    for (int32_t i = 2; i <= getStat(CharacterStat::Level); ++i)
        points += s->levelsBetweenSkillPointRaises >= 1
                      ? s->baseSkillPointsPerLevel + (i / s->levelsBetweenSkillPointRaises) * s->skillPointRaise
                      : s->baseSkillPointsPerLevel;
    return static_cast<int32_t>(std::min<int64_t>(points, std::numeric_limits<int32_t>::max()));
}

// Points are spent from scratch: the total for the current level is counted, the placed skills go
// back to 0, and single raises are bought until the best ranked one cannot be paid.
void Actor::spendSkillPoints()
{
    if (!archetype || !archetype->useSkillPoints)
        return;
    int32_t points = countSkillPoints();
    std::vector<Skill*> placed;
    for (const std::unique_ptr<SkillBase>& base : getSkills().getSkills())
        if (base->definition && base->tree == 0 && base->place > 0)
        {
            placed.push_back(static_cast<Skill*>(base.get()));
            // The total covers all levels so far, so raises left standing here would come on top
            // of it.
            setStat(base->getTreeStat(true), 0);
        }
    while (points > 0)
    {
        Skill* chosen = nullptr;
        int32_t chosenCost = 0;
        int64_t chosenRank = 0;
        bool chosenCapped = false;
        for (Skill* skill : placed)
        {
            const SkillDefinitionValues& values = skill->definition->getValues();
            // A maximum of 0 means no limit. A basic skill has room for a single raise, whatever
            // its maximum says.
            const int32_t most = values.basicSkill ? 1 : values.maxSkillLevel;
            const int32_t at = getStat(skill->getTreeStat(true));
            if (most != 0 && at >= most)
                continue;
            // Each raise makes the next one dearer: with a base cost of 1 and an increase of 1 the
            // raises cost 1, 2 and 3. A skill that has a stat requirement costs nothing.
            const int32_t cost = skill->definition->getStatRequirement() == CharacterStat::None
                                     ? at * values.costIncreasePerLevel + values.baseCost
                                     : 0;
            // The multiplier shifts only the order of choice; the price paid stays the cost. Cost
            // 3 at 0.5 is 1.5 and rounds to rank 2.
            const auto rank = static_cast<int64_t>(std::floor(values.comparePointsMult * static_cast<float>(cost) + 0.5f));
            // The strict comparison gives ties to the skill listed first. Two skills costing 1,
            // then 2, share 4 points as two raises for the first and one for the second.
            if (!chosen || rank < chosenRank)
            {
                chosen = skill;
                chosenCost = cost;
                chosenRank = rank;
                chosenCapped = most != 0;
            }
        }
        // A free raise without a maximum would never end the spending.
        if (!chosen || points < chosenCost || (chosenCost == 0 && !chosenCapped))
            return;
        // The price is known to be covered here, so the points do not go below zero. A best ranked
        // skill that is too dear has already ended the spending, even if another would be
        // affordable.
        const int32_t stat = chosen->getTreeStat(true);
        setStat(stat, getStat(stat) + 1);
        points -= chosenCost;
    }
}

// ---------------------------------------------------------------------------------------------
// Chats

const NpcChat* Actor::getChatLine(int32_t index) const
{
    // An index below 0 or past the end gives null, so callers need no range check of their own.
    return index >= 0 && static_cast<size_t>(index) < chatLines.size() ? chatLines[static_cast<size_t>(index)] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Personalities, disguises and factions

void Actor::choosePersonalities()
{
    if (!g_gameSettings || !monsterType)
        return;
    const GameSettings& settings = *g_gameSettings;
    // The list is a copy, because the archetype's names are appended and the type's own list must
    // stay as it is.
    std::vector<std::string> names = monsterType->personalityNames;
    if (archetype)
        names.insert(names.end(), archetype->personalityNames.begin(), archetype->personalityNames.end());
    for (const std::string& name : names)
        if (const Personality* personality = settings.findPersonality(name))
            addPersonality(personality);

    // The named personalities above do not count towards these limits, which apply to the random
    // ones alone.
    const int32_t most = monsterType->getMaxPersonalities();
    const int32_t least = monsterType->getMinPersonalities();
    if (most < 1 || !g_randomSystem)
        return;
    // With 1 to 3 allowed, a draw of 0.5 gives 1 + floor(1.5) = 2. A draw of exactly 1.0 would
    // give 4, which the minimum below brings back to 3.
    const int32_t drawn = least + static_cast<int32_t>(std::floor(g_randomSystem->nextFloat(0) *
                                                                  static_cast<float>(most - least + 1)));
    const int32_t count = std::min(drawn, most);
    // Each pick is given the personalities held so far. A pick that finds none still uses up its
    // turn, so fewer than count may be added.
    for (int32_t i = 0; i < count; ++i)
        if (const Personality* personality = settings.pickPersonality(personalities))
            addPersonality(personality);
}

// The actor's own look is overwritten and its equipment deleted; nothing is kept here to restore
// them from.
void Actor::takeAppearanceOf(const Actor* source)
{
    if (!source)
        return;
    setNameIndex(source->nameSeed);
    appearanceSeed = source->appearanceSeed;
    setModelHandle(source->model);
    modelName = source->modelName;
    deleteAttachments();
    for (int32_t place = 0; place < getItems().getGroupSize(InventoryGroupIndex::Equipment); ++place)
        getItems().deleteItemAt(InventoryGroupIndex::Equipment, place);
    onAddedToGame(0);
}

// The actor returns to its type's faction only while it still belongs to the named one, so a
// change to some third faction in the meantime is left alone.
void Actor::revertFaction(const std::string& factionName)
{
    if (!g_factionSystem || !monsterType)
        return;
    const Faction* under = g_factionSystem->getOrAddFaction(factionName);
    if (!under || getFactionIndex() != under->index)
        return;
    const std::string& own = monsterType->getFactionName();
    if (const Faction* home = g_factionSystem->getOrAddFaction(own))
        factionIndex = home->index;
}
