// Quests that start quests: the next quest of a chain, the follow-up lists of a quest's moments
// (each name with a chance, at most one or always one), a quest on every planet of a covenant,
// and the town talk about a quest.
//
// The data may name its own entry again along a chain (A's follow-up is B, B's is A). Every
// start made from here is remembered while it runs; an entry that is asked to start again
// inside its own start is refused with a log line, where the chain would otherwise never end.
#include "server/quests/Quest.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/PersistentWorld.h"

#include <algorithm>
#include <numeric>

const DatabaseEntry* Quest::findQuestEntry(const std::string& name)
{
    const DatabaseEntry* entry =
        g_database && !name.empty() ? g_database->findEntry(name, "", DatabaseEntryType::Quest) : nullptr;
    return entry && entry->getType() == DatabaseEntryType::Quest ? entry : nullptr;
}

namespace
{
// The entries whose start is running, innermost last.
std::vector<const DatabaseEntry*> startsRunning;

// Holds an entry in startsRunning for one start. refused: the entry was already starting.
class ChainStart
{
public:
    explicit ChainStart(const DatabaseEntry* entry) : entry(entry)
    {
        if (entry && std::find(startsRunning.begin(), startsRunning.end(), entry) != startsRunning.end())
        {
            refused = true;
            logPrint(LogWarning, "Quest %s starts itself again through its follow-up quests\n", entry->name().c_str());
            return;
        }
        startsRunning.push_back(entry);
    }
    ~ChainStart()
    {
        if (!refused)
            startsRunning.pop_back();
    }
    ChainStart(const ChainStart&) = delete;
    ChainStart& operator=(const ChainStart&) = delete;
    bool refused = false;

private:
    const DatabaseEntry* entry;
};

// A quest of the entry (a random one for none), with no giver at a level of the Game's choice,
// started by the parent when there is one.
Quest* startQuestOf(const DatabaseEntry* entry, Quest* parent)
{
    ChainStart start(entry);
    if (start.refused || !g_game)
        return nullptr;
    return g_game->createRandomQuest(entry, nullptr, -1, false, false, parent);
}

Quest* startQuestOnPlanet(const DatabaseEntry* entry, Entity* planet, bool hidden, bool& eventRan)
{
    ChainStart start(entry);
    if (start.refused || !g_game)
        return nullptr;
    return g_game->tryCreateQuest(entry, planet, nullptr, hidden, eventRan);
}
}

Quest* Quest::startNextQuest()
{
    if (!definition || definition->nextQuest.empty())
        return nullptr;
    const DatabaseEntry* entry = findQuestEntry(definition->nextQuest);
    // The next quest of a chain stands on its own: it inherits nothing.
    return entry ? startQuestOf(entry, nullptr) : nullptr;
}

bool Quest::tryStartChainedQuest(const DatabaseEntry* entry, float chance)
{
    if (!(chance > 0.0f))
        return false;
    const float draw = g_randomSystem ? g_randomSystem->nextFloat(0) : 1.0f;
    if (!(draw < chance))
        return false;
    if (!startQuestOf(entry, this))
        return false;
    if (g_persistentWorld)
        g_persistentWorld->onQuestEscalated(this);
    return true;
}

void Quest::startChainedQuests(const std::vector<std::string>& names, const std::vector<float>& chances, bool onlyOne,
                               bool alwaysOne)
{
    const size_t n = names.size();
    if (n != chances.size() || n == 0 || !definition)
        return;
    std::vector<int32_t> order(n);
    if (definition->randomizeOnXQuestsOrder && g_randomSystem)
        g_randomSystem->pickDistinct(static_cast<int32_t>(n), static_cast<int32_t>(n), order);
    else
        std::iota(order.begin(), order.end(), 0);
    if (order.size() != n)
        return;

    // The parent may be deleted by what its follow-ups do: its sound is read now.
    const std::string sound = definition->startQuestSound;
    bool soundPlayed = false;
    const auto started = [&]() {
        if (!soundPlayed && !sound.empty() && g_game)
            g_game->playSoundForAllPlayers(sound, 100.0f, 0.0f);
        soundPlayed = true;
    };
    for (const int32_t p : order)
    {
        const size_t i = static_cast<size_t>(p);
        if (!tryStartChainedQuest(findQuestEntry(names[i]), chances[i]))
            continue;
        started();
        if (onlyOne)
            return;
    }
    if (!onlyOne || !alwaysOne)
        return;
    for (auto p = order.rbegin(); p != order.rend(); ++p)
        if (tryStartChainedQuest(findQuestEntry(names[static_cast<size_t>(*p)]), 1.0f))
        {
            started();
            return;
        }
}

void Quest::startQuestOnAllEnemyPlanets(const std::string& name)
{
    const DatabaseEntry* entry = findQuestEntry(name);
    const Entity* second = getSecondaryEntity();
    const Covenant* covenant = second ? second->getCovenant() : nullptr;
    if (!entry || !covenant)
        return;
    std::vector<Actor*> planets;
    covenant->collectPlanets(planets);
    for (Actor* planet : planets)
    {
        bool eventRan = false;
        startQuestOnPlanet(entry, planet, false, eventRan);
    }
}

bool Quest::startQuestOnAllPlanets(const std::string& name)
{
    const DatabaseEntry* entry = findQuestEntry(name);
    const Entity* primary = getPrimaryEntity();
    const Covenant* covenant = primary ? primary->getCovenant() : nullptr;
    if (!entry || !covenant || !definition)
        return false;
    const float chance = definition->startQuestOnAllPlanetsChance;
    std::vector<Actor*> planets;
    covenant->collectPlanets(planets);
    bool result = false;
    for (Actor* planet : planets)
    {
        if (chance > 0.0f && !(g_randomSystem && g_randomSystem->nextFloat(0) < chance))
            continue;
        bool eventRan = false;
        if (Quest* made = startQuestOnPlanet(entry, planet, true, eventRan))
        {
            made->isHidden = false;
            result = true;
        }
        result = result || eventRan;
    }
    return result;
}

void Quest::startTownTalk(const std::string& key)
{
    if (key.empty() || !g_game)
        return;
    std::string levelName;
    formatLevelName(levelName, false, false, false);
    std::string monsterName;
    formatMonsterName(1, false, monsterName, true, true, 0);
    const Entity* primary = getPrimaryEntity();
    const auto* actor = dynamic_cast<const Actor*>(primary);
    const std::string primaryName = actor ? g_game->getDisplayName(actor, false, false) : std::string();
    const std::string parameters = makeLocParams("%s %s %s %s", getGeneratedName(0).c_str(), levelName.c_str(),
                                                 monsterName.c_str(), primaryName.c_str());
    g_game->queueNpcReactions(key, parameters, 0, nullptr, primary ? primary->getCovenant() : nullptr);
}
