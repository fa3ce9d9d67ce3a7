// A covenant's station is an Actor built in stages: each stage shows its own model of the monster
// type's "BuildingModelName" list for "StageBuildTime" seconds; the last stage done, the station
// takes its final model, is announced and starts giving its planet its bonuses.
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <cmath>

// Runs a station's building stages and reports how far they have got. constructionStage is the
// shared state: zero or more is an index into the type's building models, and a negative value
// means nothing is being built. startConstruction() sets it to 0, repeated updateConstruction()
// calls move it on, and the last step sets it to -1 and lets chooseModel() pick the lasting look.
// appliesBonuses() and getConstructionFraction() read the same field.
bool Actor::isStarbase() const
{
    return archetype && archetype->starbase;
}

bool Actor::canBeBoarded() const
{
    return archetype && archetype->canBeBoarded;
}

// An actor with no type or no building models counts as finished, whatever its stage.
// getConstructionFraction() relies on this check before it dereferences monsterType.
bool Actor::appliesBonuses() const
{
    return constructionStage < 0 || !monsterType || monsterType->buildingModelNames.empty();
}

void Actor::startConstruction()
{
    // Actors that fail this test keep their model and stage, so front() is never called on an
    // empty list.
    if (!isStarbase() || !monsterType || monsterType->buildingModelNames.empty())
        return;
    setModel(monsterType->buildingModelNames.front());
    constructionTime = 0.0f;
    constructionStage = 0;
}

void Actor::updateConstruction(float dt)
{
    if (constructionStage < 0 || !monsterType)
        return;
    constructionTime += dt;
    if (constructionTime < monsterType->stageBuildTime)
        return;
    // Both shares are taken before updateStats() below can change the maximums. A maximum of zero
    // counts as full, which avoids dividing by zero.
    const float healthFraction = maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 1.0f;
    const int32_t maxPlating = getStat(CharacterStat::MaxArmorPlating);
    const float platingFraction =
        maxPlating > 0 ? static_cast<float>(getStat(CharacterStat::ArmorPlating)) / static_cast<float>(maxPlating) : 1.0f;
    ++constructionStage;
    // Time beyond the stage's end is dropped, so one call advances at most one stage, however
    // large dt is.
    constructionTime = 0.0f;
    const auto& stages = monsterType->buildingModelNames;
    if (static_cast<size_t>(constructionStage) < stages.size())
        setModel(stages[static_cast<size_t>(constructionStage)]);
    else
    {
        constructionStage = -1;
        chooseModel();
        Covenant* covenant = getCovenant();
        const Entity* planet = getLeader();
        if (isStarbase() && covenant && planet && g_game)
        {
            const std::string levelName = g_worldServices ? g_worldServices->getLevelDisplayName(position.zone) : "";
            const std::string typeName = monsterType->getEntry() ? monsterType->getEntry()->getString("Name") : "";
            g_game->announceCovenantNews(covenant, nullptr, nullptr,
                                         makeLocKey("XInYBuiltZStation", "%s %s %s",
                                                    g_game->getDisplayName(planet, false, true).c_str(),
                                                    levelName.c_str(), typeName.c_str()),
                                         0);
        }
        // A quest to stop this station ran out of time.
        if (g_game)
            g_game->notifyQuestsOfStarbaseLoss(this);
    }
    // The new stage's maximum keeps the share of health and plating it had.
    updateStats(false);
    // Adding 0.5 before floor rounds to the nearest whole number: 50 of 200 health is 0.25, and a
    // new maximum of 250 gives 62.5, stored as 63.
    health = static_cast<int32_t>(std::floor(static_cast<float>(maxHealth) * healthFraction + 0.5f));
    setStat(CharacterStat::ArmorPlating,
            static_cast<int32_t>(std::floor(static_cast<float>(getStat(CharacterStat::MaxArmorPlating)) * platingFraction + 0.5f)));
}

float Actor::getConstructionFraction() const
{
    if (appliesBonuses())
        return 1.0f;
    // With three models the stages report 0.25, 0.5 and 0.75; the extra one in the divisor keeps
    // 1.0 for a finished station.
    return static_cast<float>(constructionStage + 1) / static_cast<float>(monsterType->buildingModelNames.size() + 1);
}

void Actor::chooseModel()
{
    // A random name comes first, then the type's own model, then the archetype's. If none is
    // available, the current model stays.
    if (monsterType && !monsterType->randomModelNames.empty() && g_randomSystem)
    {
        const auto& names = monsterType->randomModelNames;
        setModel(names[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(names.size()), 0))]);
    }
    else if (monsterType && !monsterType->modelName.empty())
        setModel(monsterType->modelName);
    else if (archetype && !archetype->modelName.empty())
        setModel(archetype->modelName);
}
