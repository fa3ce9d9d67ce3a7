// A new world from the options the player chose: generation from the seed, the world modifiers,
// the gates and stashes, the bodies of every system, the computer covenants with their homes,
// starting relations and planets, and the clock. Every draw after the reseed follows from the
// world's first seed, so two servers given the same seed and options make the same world.
#include "server/game/Game.h"
#include "server/game/WorldSecretSeed.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Gate.h"
#include "server/objects/Stash.h"
#include "server/objects/WorldModifier.h"
#include "server/player/PersistentWorld.h"
#include "world/Level.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// The Game's own watcher of the first level: no entity ever has this number.
constexpr int32_t CreationFirstLevelWatcherId = Game::EntityTableSize;

// Indexed by the WorldSize option minus one, so an option of 3 gives "Standard".
const char* const worldSizeNames[] = {"Tiny", "Small", "Standard", "Large", "Huge"};

// Two and anything out of range fall to the normal pace, so a bad option still yields one valid
// modifier name.
const char* paceModifier(int32_t pace)
{
    switch (pace)
    {
    case 0: return "WorldModifierVerySlowPace";
    case 1: return "WorldModifierSlowPace";
    case 3: return "WorldModifierFastPace";
    case 4: return "WorldModifierVeryFastPace";
    default: return "WorldModifierNormalPace";
    }
}

const char* npcPaceModifier(int32_t pace)
{
    switch (pace)
    {
    case 0: return "WorldModifierSlowNpcPace";
    case 2: return "WorldModifierFastNpcPace";
    default: return "WorldModifierNormalNpcPace";
    }
}

// Indexed by the involvement value, 0 to 3. The draw in createWorld uses drawIndex(4), so this
// table and that count must change together.
const char* const leadershipModifiers[] = {
    "WorldModifierLeadershipInvolvementMinimal", "WorldModifierLeadershipInvolvementLight",
    "WorldModifierLeadershipInvolvementMedium", "WorldModifierLeadershipInvolvementHeavy"};

// All creation draws of this file that go through drawIndex come from stream 0. Adding, removing
// or reordering one shifts every later draw of that stream, and the same seed then gives a
// different world.
float creationDraw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

// floor(r n) of a stream-0 draw, n itself counting as n - 1.
int32_t drawIndex(int32_t n)
{
    // With n = 4 a draw of 0.7 gives 2.8, so index 2; a draw of exactly 1.0 would give 4 and is
    // held at 3. n must be at least 1, since n = 0 yields -1.
    const int32_t index = static_cast<int32_t>(creationDraw() * static_cast<float>(n));
    return std::min(index, n - 1);
}

int32_t userInt(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->getInt(name) : 0;
}

std::string userString(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->getString(name) : std::string();
}

// Appends the modifier of that entry name without putting it into effect; nothing for a name
// the database lacks.
void appendModifier(std::vector<WorldModifier*>& list, const std::string& name)
{
    DatabaseEntry* entry = g_database ? g_database->findEntry(name, "", DatabaseEntryType::WorldModifier) : nullptr;
    if (!entry || entry->getType() != DatabaseEntryType::WorldModifier)
        return;
    // The modifier is only stored here; activateWorldModifiers puts the whole list into effect
    // later.
    if (WorldModifier* modifier = WorldModifier::create(entry))
        list.push_back(modifier);
}

// A gate of the entry at the position; null (the gate gone) when the entry is missing or the
// table is full.
Gate* makeGate(Game& game, const std::string& entryName, const WorldPosition& position, int32_t type, bool add)
{
    // With add set, the game's entity table holds the gate on success. Without it the caller owns
    // the returned gate and must add or delete it.
    DatabaseEntry* entry = g_database ? g_database->findEntry(entryName, "", DatabaseEntryType::Object) : nullptr;
    if (!entry || entry->getType() != DatabaseEntryType::Object)
        return nullptr;
    auto* gate = new Gate();
    gate->setEntry(entry);
    gate->gateType = type;
    gate->setPosition(position);
    // The destination is set to the gate's own position, as it is wherever gates and stashes are
    // placed in this file.
    gate->setDestination(position);
    // A negative result means the gate was not taken in, so it still belongs to this function and
    // has to be deleted here.
    if (add && game.addEntity(gate, 0, true) < 0)
    {
        delete gate;
        return nullptr;
    }
    return gate;
}

// Where one gate of a pair goes: the first free spot of rings 0 to 4 around the (wrapped) point
// on a built level, else the point itself.
WorldPosition placeGateSpot(Game& game, const WorldPosition& wanted, const Entity* gate)
{
    if (!game.isLevelBuilt(wanted.zone))
        return wanted;
    WorldPosition start = wanted;
    if (g_gameSettings && g_gameSettings->useCollision)
        start.wrapToZone();
    WorldPosition free;
    // Smaller rings are tried first, so the gate lands as near to the wanted point as a free spot
    // allows. If all five rings fail, the start point is used even though it is not free.
    for (int32_t ring = 0; ring <= 4; ++ring)
        if (game.findFreeSpotOnRing(start, ring, free, gate, false, false, 0))
            return free;
    return start;
}
}

// Runs once per game: it does nothing when a world exists already or a needed service is absent.
// The order of the steps matters twice over, because later steps look up what earlier ones made
// and because they share the random streams.
void Game::createWorld(int32_t monsterStartingLevel, int32_t covenantStartingLevel, int32_t covenantDifficulty,
                       int32_t worldDifficulty, int32_t covenantCount, const std::string& worldName)
{
    if (worldCreated || !g_world || !g_gameSettings || !g_randomSystem)
        return;
    const GameSettings& settings = *g_gameSettings;

    // The inner max keeps the upper bound at 1 or more, since std::clamp needs its low bound not
    // to exceed its high one.
    monsterStartingLevel = std::clamp(monsterStartingLevel, 1, std::max(settings.maxLevel, 1));
    const int32_t difficultyIndex = std::clamp(worldDifficulty, 0, WorldDifficultyLevel::Count - 1);
    // How far the monsters start above the usual level of this difficulty. If the table says 10, a
    // starting level of 25 gives 15, and a starting level of 5 gives 0, not -5.
    const int32_t levelOffset =
        std::max(0, monsterStartingLevel - settings.difficultyMonsterLevelStart[static_cast<size_t>(difficultyIndex)]);

    g_world->setSeed(0);
    std::string sizeName;
    if (adventureMode)
        sizeName = "OneSystem";
    else
    {
        int32_t size = userInt("WorldSize");
        // The draw covers sizes 1 to 4, so "Huge" comes only from an explicit option of 5. It is
        // made before the reseed below and so depends on the state stream 0 has at this moment.
        if (size < 1 || size > 5)
            size = 1 + drawIndex(4);
        sizeName = worldSizeNames[size - 1];
    }
    g_world->clearWorldSize();
    g_world->generate(worldName, worldDifficulty, levelOffset, sizeName, 0);

    // The generation left the world without secret levels; the save keeps only the first two
    // seeds, so the third follows from them.
    g_world->setSecretSeed(secretSeedOfWorld(*g_randomSystem, g_world->getSeed(), g_world->getSecondSeed()));
    // Needs the secret seed set just above. It comes before the level records are resized and the
    // gates are made, because both have to cover the secret levels too.
    g_world->createSecretLevels();

    // Everything below follows from the seed.
    for (int32_t stream : {0, 3, 4})
        g_randomSystem->setState(stream, g_world->getSeed());

    g_world->addWatcher(CreationFirstLevelWatcherId, 0, false, false);
    resizeLevelRecords();

    if (!adventureMode)
    {
        WorldModifier::pickForWorld(worldModifiers, monsterStartingLevel);
        WorldModifier::pickForLevels(worldModifiers, monsterStartingLevel);
        appendModifier(worldModifiers, paceModifier(userInt("WorldPace")));
        appendModifier(worldModifiers, npcPaceModifier(userInt("WorldNpcPace")));
        if (userInt("WorldDangerousMonsters") != 0)
            appendModifier(worldModifiers, "WorldModifierDangerousMonsters");
        int32_t involvement = leadershipInvolvementFromName(userString("TolvInvolvement"));
        // Only the random choice consumes a draw, so a world with an explicit involvement has
        // different later draws than one where it was drawn.
        if (involvement == LeadershipInvolvement::Random)
            involvement = drawIndex(4);
        // Any value outside the table, such as one from a name that was not recognised, adds no
        // leadership modifier.
        if (involvement >= 0 && involvement < 4)
            appendModifier(worldModifiers, leadershipModifiers[involvement]);
        if (g_userVarSystem)
        {
            std::vector<std::string> names;
            g_userVarSystem->collectByPrefix("WorldModifier_", names);
            // The rest of the variable's name after the prefix is the entry name:
            // "WorldModifier_WorldModifierFastPace" with a non-zero value adds
            // WorldModifierFastPace.
            for (const std::string& name : names)
                if (g_userVarSystem->getInt(name) != 0)
                    appendModifier(worldModifiers, name.substr(std::string_view("WorldModifier_").size()));
        }
        // Waits until the drawn and the chosen modifiers are all in the list, and comes before
        // gates, bodies and covenants are made, so that these are created with the modifiers in
        // effect.
        activateWorldModifiers();
    }

    int32_t settlement = userInt("WorldTime");
    if (settlement < 1 || settlement > 3)
        settlement = 1 + drawIndex(3);
    // At settlement 1 each covenant keeps just its home planet; the higher stages work out a
    // larger share.
    int32_t planetsPerCovenant = 1;
    if (settlement > 1)
    {
        const int32_t ordinary = g_world->getLevelCount() - g_world->getSecretLevelCount();
        // Estimates the planets of the ordinary levels and splits them. With 20 levels, 2 to 4
        // planets each and 4 covenants, 20 * 3 = 60 planets give 15 apiece; a settled factor of
        // 0.5 makes 7.5, rounded up to 8. Without the BaseSystem entry each level counts as one
        // planet.
        float planets = static_cast<float>(ordinary);
        if (const DatabaseEntry* base = g_database ? g_database->findEntry("BaseSystem") : nullptr)
            planets *= 0.5f * static_cast<float>(base->getInt("MinPlanets") + base->getInt("MaxPlanets"));
        if (covenantCount >= 1)
            planets /= static_cast<float>(covenantCount);
        planets *= settlement == 2 ? settings.partiallySettledSectorPercent : settings.settledSectorPercent;
        planetsPerCovenant = static_cast<int32_t>(std::ceil(planets));
    }

    if (!adventureMode)
        createGates(false);
    // Must come before the covenants, which search the existing entities for free planets to
    // settle.
    createSystemBodies();
    if (!adventureMode)
        createStashes();
    createComputerCovenants(covenantStartingLevel, covenantDifficulty, g_world->getDifficulty(), covenantCount,
                            planetsPerCovenant);
    // Follows the covenants, as the bonuses name covenants to keep alive, destroy, ally with or
    // fight.
    chooseWinBonuses();

    // This field holds the covenant difficulty; the world's own difficulty stays with g_world.
    difficulty = covenantDifficulty;
    initialQuestsPending = true;
    worldQuestsPending = true;

    hours = static_cast<double>(static_cast<float>(creationDraw() * 24.0f));
    // A draw of 0.5 gives day 180. The cap matters only for a draw that reaches 1.0, which would
    // otherwise give day 360, one past the last.
    day = std::min(static_cast<int32_t>(creationDraw() * 360.0f), 359);
    // Set last, and from then on the test at the top turns further calls into no-ops.
    worldCreated = true;
}

// ---------------------------------------------------------------------------------------------
// Gates and stashes

Entity* Game::getMainGate() const
{
    return mainGate.getAs<Entity>();
}

void Game::createGates(bool loading)
{
    if (!g_world || !g_gameSettings)
        return;
    const int32_t levelCount = g_world->getLevelCount();
    for (int32_t index = 0; index < levelCount; ++index)
    {
        const Level* level = g_world->getLevel(index);
        if (!level)
            continue;
        if (level->hasGate)
            makeGate(*this, "ObjectGate", level->gatePosition, GateType::World, true);
        if (!g_gameSettings->spawnConnectingGates)
            continue;
        // Both levels of a connection list it, so it is built only from the lower-numbered side.
        // For levels 2 and 5, level 2 makes the pair and level 5 skips its link back.
        for (int32_t link = 0; link < level->getLinkCount(); ++link)
            if (level->getLink(link)->target >= index)
                createConnectingGates(index, link);
    }

    const TownLayout& town = g_world->getTownLayout();
    for (const WorldPosition& position : town.townGatePositions)
        makeGate(*this, "ObjectTownGate", position, GateType::Town, true);
    // Cleared first so that a layout without a player gate, or a gate that could not be made,
    // leaves no earlier gate behind.
    mainGate = nullptr;
    if (town.playerGatePosition.x > 0.0f || town.playerGatePosition.y > 0.0f)
        mainGate = makeGate(*this, "ObjectGateMain", town.playerGatePosition, GateType::World, true);

    // The secret gates below stand at drawn places and are made only for a new world.
    if (loading)
        return;
    // Secret levels follow the ordinary ones, so the index of the first secret level is also the
    // number of ordinary levels.
    const int32_t ordinary = g_world->getFirstSecretLevel();
    for (int32_t secret = g_world->getFirstSecretLevel(); secret < g_world->getSecretLevelsEnd(); ++secret)
    {
        // Without an ordinary level there is no host to draw, and drawIndex(0) would return -1.
        if (ordinary <= 0)
            break;
        // Each secret level gets one entrance on a drawn ordinary level and a return gate at its
        // own centre. Several secret levels may share a host.
        const int32_t host = drawIndex(ordinary);
        const WorldPosition entrance = g_world->randomPositionInLevel(host);
        WorldPosition centre;
        centre.zone = secret;
        centre.x = g_gameSettings->levelCenterX;
        centre.y = g_gameSettings->levelCenterY;
        createGatePair(entrance, "ObjectSecretGate", GateType::Secret, centre, "ObjectSecretGateReturn",
                       GateType::Secret);
    }
}

// Makes both gates or neither: each failure path undoes what was done before it, so no gate is
// left without its partner.
bool Game::createGatePair(const WorldPosition& positionA, const std::string& entryA, int32_t typeA,
                          const WorldPosition& positionB, const std::string& entryB, int32_t typeB)
{
    // Made without adding, so that both gates exist before either enters the entity table.
    Gate* a = makeGate(*this, entryA, positionA, typeA, false);
    Gate* b = makeGate(*this, entryB, positionB, typeB, false);
    if (!a || !b)
    {
        delete a;
        delete b;
        return false;
    }
    // Both spots are found before either gate is added, so the search for the second does not see
    // the first.
    const WorldPosition spotA = placeGateSpot(*this, positionA, a);
    const WorldPosition spotB = placeGateSpot(*this, positionB, b);
    a->setPosition(spotA);
    a->setDestination(spotA);
    a->setLinkedGate(b);
    if (addEntity(a, 0, true) < 0)
    {
        delete a;
        delete b;
        return false;
    }
    b->setPosition(spotB);
    b->setDestination(spotB);
    b->setLinkedGate(a);
    if (addEntity(b, 0, true) < 0)
    {
        // The two gates need different removal: b never entered the table and is simply deleted,
        // while a is already an entity and has to go through deleteEntity.
        delete b;
        deleteEntity(a, false);
        return false;
    }
    return true;
}

void Game::createConnectingGates(int32_t levelIndex, int32_t linkIndex)
{
    const Level* level = g_world ? g_world->getLevel(levelIndex) : nullptr;
    const LevelLink* link = level ? level->getLink(linkIndex) : nullptr;
    const Level* other = link ? g_world->getLevel(link->target) : nullptr;
    if (!link || !other)
        return;
    const LevelLink* back = other->getLink(link->reciprocalIndex);
    // When the other level has no matching link back, its ordinary gate position serves as the far
    // end and its gate is named as one that is not a down link.
    WorldPosition far = back ? back->position : other->gatePosition;
    const std::string ownEntry = g_world->getGateObjectName(link->kind, linkIndex, levelIndex, link->isDownLink);
    const std::string otherEntry =
        g_world->getGateObjectName(link->kind, link->reciprocalIndex, link->target, back && back->isDownLink);
    createGatePair(link->position, ownEntry, link->kind, far, otherEntry, link->kind);
}

void Game::createStashes()
{
    if (!g_world || !g_database)
        return;
    const TownLayout& town = g_world->getTownLayout();
    // The rows hold references into the town layout, so they are valid only while that layout is.
    const struct
    {
        const WorldPosition& position;
        const char* entryName;
        bool shared;
    } stashes[] = {{town.playerStashPosition, "ObjectPlayerStash", false},
                   {town.sharedStashPosition, "ObjectSharedStash", true}};
    for (const auto& row : stashes)
    {
        // A position at exactly zero on both axes means the town has no such stash.
        if (row.position.x == 0.0f && row.position.y == 0.0f)
            continue;
        DatabaseEntry* entry = g_database->findEntry(row.entryName, "", DatabaseEntryType::Object);
        if (!entry || entry->getType() != DatabaseEntryType::Object)
            continue;
        auto* stash = new Stash();
        stash->setEntry(entry);
        stash->sharedStash = row.shared;
        stash->playerStash = !row.shared;
        stash->facing = -90.0f;
        stash->setPosition(row.position);
        stash->setDestination(row.position);
        if (addEntity(stash, 0, true) < 0)
            delete stash;
    }
}

// ---------------------------------------------------------------------------------------------
// Computer covenants

void Game::createComputerCovenants(int32_t covenantStartingLevel, int32_t covenantDifficulty, int32_t worldDifficulty,
                                   int32_t covenantCount, int32_t planetsPerCovenant)
{
    if (!g_gameSettings || !g_world)
        return;
    const GameSettings& settings = *g_gameSettings;
    const auto& definitions = settings.covenantDefinitions();

    // In the fixed case candidates and quotas run in parallel. In the other case quotas stays
    // empty and the planet counts come from planetsPerCovenant.
    std::vector<int32_t> candidates;
    std::vector<int32_t> quotas;
    std::vector<std::string> fixedNames;
    std::vector<int32_t> fixedPlanets;
    g_world->getFixedCovenants(fixedNames, fixedPlanets);
    const bool fixed = !fixedNames.empty();
    if (fixed)
    {
        for (size_t i = 0; i < fixedNames.size(); ++i)
        {
            const int32_t index = definitions.findIndexExact(fixedNames[i]);
            // An unknown name is dropped together with its planet count, which keeps the two lists
            // in step.
            if (index < 0)
                continue;
            candidates.push_back(index);
            quotas.push_back(i < fixedPlanets.size() ? fixedPlanets[i] : 0);
        }
        covenantCount = static_cast<int32_t>(candidates.size());
    }
    else
    {
        const int32_t low = settings.minAiCovenants;
        const int32_t high = settings.maxAiCovenants;
        // A count within the limits is kept. Otherwise, with limits 2 and 6, the draw gives 3 to
        // 6, so the lower limit itself is never drawn. The max keeps the argument of drawIndex at
        // 1 or more.
        if (covenantCount < low || covenantCount > high)
            covenantCount = low + 1 + drawIndex(std::max(high - low, 1));
        std::vector<int32_t> allowed;
        for (int32_t index = 0; index < definitions.size(); ++index)
        {
            const CovenantDefinition* definition = definitions.get(index);
            // Without a persistent world no definition qualifies, and no covenant is created from
            // this list.
            if (definition && definition->MinDifficultyLevel <= worldDifficulty && g_persistentWorld &&
                g_persistentWorld->allowsCovenantStart(*definition))
                allowed.push_back(index);
        }
        std::vector<int32_t> picks;
        g_randomSystem->pickDistinct(static_cast<int32_t>(allowed.size()), covenantCount, picks);
        // The picks are positions in allowed, not definition indices, and have to be translated.
        for (int32_t pick : picks)
            candidates.push_back(allowed[static_cast<size_t>(pick)]);
        // Ends the whole function, so a count of zero also skips the starting relations and the
        // spare covenants.
        if (covenantCount == 0)
            return;
    }
    // Fewer definitions may qualify than were asked for; the loops below index candidates up to
    // this count.
    covenantCount = std::min(covenantCount, static_cast<int32_t>(candidates.size()));

    // Covenants may be present already. The new ones are found again as firstCovenant + j, which
    // relies on nothing else being inserted between them.
    const size_t firstCovenant = covenants.size();
    for (int32_t j = 0; j < covenantCount; ++j)
    {
        auto* covenant = new ActorCovenant();
        addCovenant(covenant);
        covenant->setDefinitionIndex(candidates[static_cast<size_t>(j)]);
        WorldPosition home;
        bool placed = false;
        // The first covenant gets the best free planet as seen from the centre of level 0, if the
        // galaxy has a width. The others, and the first when no planet is free, get a drawn start.
        if (j == 0 && g_world->getGalaxyWidth() > 0.0f)
        {
            WorldPosition first;
            first.zone = 0;
            first.x = settings.levelCenterX;
            first.y = settings.levelCenterY;
            if (const Actor* planet = findBestFreePlanet(first, covenant))
            {
                home = planet->position;
                placed = true;
            }
        }
        if (!placed)
            drawCovenantStartPosition(home, true, covenant);
        // The lowest monster level acts as a floor: with 12 there and a starting level of 5, the
        // covenant starts at 12.
        covenant->setUp(std::max(g_world->getLowestMonsterLevel(), covenantStartingLevel), covenantDifficulty, home,
                        false, false);
        covenant->updateLifestoneStats();
    }

    // A separate loop, because the relations need every new covenant to exist.
    for (size_t i = firstCovenant; i < covenants.size(); ++i)
        if (auto* computer = dynamic_cast<ActorCovenant*>(covenants[i]))
            computer->initRelationsWithAll();

    std::vector<std::string> names1;
    std::vector<std::string> names2;
    std::vector<float> values;
    std::vector<std::string> treaties;
    g_world->getStartingRelations(names1, names2, values, treaties);
    for (size_t row = 0; row < names1.size() && row < names2.size(); ++row)
    {
        Covenant* a = findCovenantByName(names1[row]);
        Covenant* b = findCovenantByName(names2[row]);
        if (!a || !b || a == b)
            continue;
        // A missing value counts as 50, and a value of 130 becomes 100. It is written to both
        // sides, so the relation starts out symmetrical.
        const float value = std::clamp(row < values.size() ? values[row] : 50.0f, 0.0f, 100.0f);
        a->setRelation(b->covenantIndex, value);
        b->setRelation(a->covenantIndex, value);
        const int32_t treaty =
            row < treaties.size() ? covenantTreatyFromName(treaties[row]) : static_cast<int32_t>(CovenantTreaty::Peace);
        setCovenantRelation(a->covenantIndex, b->covenantIndex, treaty, false, nullptr);
    }

    // Starting planets: each covenant in turn takes the free planet it rates best.
    const int32_t created = covenantCount;
    // A quota counts the home planet, so 0 or 1 means nothing more to hand out.
    std::vector<int32_t> quota(static_cast<size_t>(created), 0);
    for (int32_t j = 0; j < created; ++j)
    {
        if (fixed && !fixedPlanets.empty())
            quota[static_cast<size_t>(j)] = quotas[static_cast<size_t>(j)];
        else if (planetsPerCovenant >= 2)
            quota[static_cast<size_t>(j)] = planetsPerCovenant;
    }
    const int32_t highest = quota.empty() ? 0 : *std::max_element(quota.begin(), quota.end());
    if (highest >= 2)
    {
        std::vector<Actor*> planets;
        for (const EntitySlot& slot : entities)
            if (auto* planet = dynamic_cast<Actor*>(slot.entity); planet && planet->isPlanet())
                planets.push_back(planet);
        // Rated once, before any planet is handed out, with columns in the order of planets.
        // Whether a planet is still free is read from the planet itself in each round.
        std::vector<std::vector<float>> ratings(static_cast<size_t>(created));
        for (int32_t j = 0; j < created; ++j)
        {
            Covenant* covenant = covenants[firstCovenant + static_cast<size_t>(j)];
            for (Actor* planet : planets)
                ratings[static_cast<size_t>(j)].push_back(covenant->ratePlanet(planet, true, covenant->getFirstPlanet(), false));
        }
        // Each round gives a covenant at most one planet, so the first covenant cannot take all
        // the good ones before the others choose. With a quota of 4 for everyone there are three
        // rounds, the home being the fourth planet.
        for (int32_t pass = 1; pass <= highest - 1; ++pass)
            for (int32_t j = 0; j < created; ++j)
            {
                if (quota[static_cast<size_t>(j)] < pass)
                    continue;
                Covenant* covenant = covenants[firstCovenant + static_cast<size_t>(j)];
                int32_t best = -1;
                for (size_t p = 0; p < planets.size(); ++p)
                    if (planets[p]->covenantIndex == -1 &&
                        (best < 0 || ratings[static_cast<size_t>(j)][p] > ratings[static_cast<size_t>(j)][static_cast<size_t>(best)]))
                        best = static_cast<int32_t>(p);
                // A covenant takes nothing rather than a planet it rates at zero or below.
                if (best < 0 || ratings[static_cast<size_t>(j)][static_cast<size_t>(best)] <= 0.0f)
                    continue;
                Actor* planet = planets[static_cast<size_t>(best)];
                colonizePlanet(planet, covenant, false);
                covenant->buildShips(planet, 2, 3);
            }
    }

    // Spares are added after relations and planets are settled, so they take part in neither, and
    // the loop below passes over them too.
    for (int32_t extra = 0; extra < settings.extraCovenants; ++extra)
    {
        auto* spare = new ActorCovenant();
        addCovenant(spare);
        spare->setDefinitionIndex(0);
        spare->extra = true;
        spare->eliminated = true;
    }

    for (Covenant* covenant : covenants)
    {
        if (!covenant || covenant->extra || covenant->isPlayerCovenant() || !g_persistentWorld)
            continue;
        const float ratio = g_persistentWorld->getStrengthRatio(covenants, *covenant);
        // The ratio only ever strengthens a covenant; at 1 or below its stats stay as they are.
        if (ratio <= 1.0f)
            continue;
        // Both stats are read before they change, and the minerals below are worked out from the
        // old money. At a ratio of 1.5, technology 101 gains floor(50.5) = 50 and money 2000 gains
        // 1000.
        const int32_t money = covenant->stats.get(CovenantStat::Money);
        const int32_t technology = covenant->stats.get(CovenantStat::Technology);
        covenant->stats.set(CovenantStat::Technology,
                            technology + static_cast<int32_t>(std::floor((ratio - 1.0f) * static_cast<float>(technology))));
        covenant->stats.set(CovenantStat::Money,
                            money + static_cast<int32_t>(std::floor((ratio - 1.0f) * static_cast<float>(money))));
        // Turns the added money into minerals by the ship cost factors: with a mineral factor of 2
        // and a credits factor of 4, an extra 1000 money brings 2 * 1000 / 4 = 500. The test for
        // zero protects the division.
        if (Actor* planet = covenant->getFirstPlanet(); planet && settings.raceShipCreditsCostMult != 0.0f)
            planet->setStat(CharacterStat::Minerals,
                            planet->getStat(CharacterStat::Minerals) +
                                static_cast<int32_t>(std::floor(settings.raceShipMineralCostMult * (ratio - 1.0f) *
                                                                static_cast<float>(money) /
                                                                settings.raceShipCreditsCostMult)));
    }
}
