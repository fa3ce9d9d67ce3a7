// Small services of the Game that need the whole world: the win confirmation, the player side,
// money and reputation for every player, timings by level, and queries about players, gates,
// planets and monsters.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/covenants/FactionSystem.h"
#include "definitions/QuestDefinition.h"
#include "core/PeerText.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Gate.h"
#include "server/objects/WorldModifier.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// The fixed highest character level, to which a planet's scan level is lowered.
constexpr int32_t HighestCharacterLevel = 100;
// Where a recipient hears of a secret.
constexpr float SecretSoundRange = 100.0f;
const char* const SecretSound = "Sounds/secretFound.ogg";
// The status effect of an attacker whose forcing was heard.
const char* const SurprisePenalty = "StatusEffectSurprisePenalty";

// The text of a find without a definition of its own.
const char* secretText(bool secret, bool illusion)
{
    // The combined case must be tested first, because the illusion test alone would also catch a
    // find that is both. A plain secret and a find with neither flag set both fall through to the
    // general text.
    if (secret && illusion)
        return "$$FoundSecretIllusion$$";
    if (illusion)
        return "$$FoundIllusion$$";
    return "$$SecretFound$$";
}
}

// Records one player's consent to the pending win. Once isWinConfirmed is satisfied the win is
// carried out at once; until then the first consent starts the countdown. Without a pending win or
// a player the command does nothing.
void Game::confirmWinCommand(const CommandArguments& /*arguments*/, ServerClient* client, Player* player)
{
    if (!winAwaitingConfirmation || !player)
        return;
    player->winConfirmed = true;
    RandomTimer& timer = timers[GameTimer::WinConfirmation];
    // Asked only after this player's flag is set, so that the present consent already counts.
    if (isWinConfirmed())
    {
        // The timer and the waiting flag are cleared before winGame, so a confirmation that comes
        // in later ends at the first check and cannot win a second time.
        timer.active = false;
        winAwaitingConfirmation = false;
        winConfirmed = true;
        winGame(true);
        return;
    }
    // Later consents neither restart a running countdown nor repeat its announcement.
    if (timer.active)
        return;
    const float seconds = g_gameSettings ? g_gameSettings->winConfirmTime : 0.0f;
    // Minimum and maximum get the same value, so there is no range to draw a length from: the
    // countdown is exactly winConfirmTime, or zero without game settings.
    timer.active = true;
    timer.minTime = seconds;
    timer.maxTime = seconds;
    timer.duration = seconds;
    timer.remaining = seconds;
    // The confirming client's name is another peer's text: escaped into the parameters.
    const std::string name = client ? escapePeerText(client->name) : std::string();
    // The "%.0f" shows whole seconds only: a setting of 29.6 is announced as 30, while the timer
    // keeps the fraction.
    sendMessage(MessageType::System,
                makeLocKey("WinConfirmTimerStarted", "%s %.0f", name.c_str(), static_cast<double>(seconds)), 1, 0, -1,
                -1);
}

// An entity is on the player side by its covenant, by being a player, or as an actor owned by a
// player. Ownership is followed for one step only: an actor owned by a player's minion counts only
// if its covenant does.
bool Game::isPlayerSide(const Entity* entity) const
{
    if (!entity)
        return false;
    if (isPlayerCovenant(entity->getCovenant()) || dynamic_cast<const Player*>(entity))
        return true;
    return dynamic_cast<const Actor*>(entity) && dynamic_cast<const Player*>(entity->getOwner());
}

// A player is returned as their own owner, any other actor yields its direct owner if that is a
// player, and the rest yield null. A null entity needs no check of its own, since dynamic_cast of
// null gives null. The const_cast lets callers that hold a const entity receive a player they can
// change.
Player* Game::getOwningPlayer(const Entity* entity) const
{
    if (const Player* player = dynamic_cast<const Player*>(entity))
        return const_cast<Player*>(player);
    if (dynamic_cast<const Actor*>(entity))
        return dynamic_cast<Player*>(entity->getOwner());
    return nullptr;
}

// A player covenant answers with its own gate. Players without one share the gate position of the
// world, placed in zone 0, which isAnyPlayerInTown treats as the town. A null player gets a
// default position.
WorldPosition Game::getPlayerGatePosition(const Player* player) const
{
    if (!player)
        return WorldPosition();
    if (const auto* covenant = dynamic_cast<const PlayerCovenant*>(player->getCovenant()))
        return covenant->getGatePosition();
    WorldPosition gate = g_worldServices ? g_worldServices->getPlayerGatePosition() : WorldPosition();
    gate.zone = 0;
    return gate;
}

void Game::awardMoney(int32_t amount)
{
    const GameSettings* s = g_gameSettings;
    if (!s)
        return;
    // The economy is credited with the whole amount, before any splitting, so the number of
    // players does not change its points.
    economicPoints += static_cast<float>(amount) * s->economicPointsMult;
    const int32_t count = countPlayers();
    // The cast to double avoids integer division, and each share is rounded up: 100 among 3
    // players is 33.33, so each gets 34 and 102 is paid out in all. With one player the amount
    // stays as it is.
    if (s->shouldSplitGold && count > 1)
        amount = static_cast<int32_t>(std::ceil(static_cast<double>(amount) / count));
    for (Player* player : players)
        if (player)
            player->addToStat(CharacterStat::Money, amount, s->maxMoney);
}

// Changes the reputation of each player separately and tells each of them what they really gained
// or lost, which can differ from the amount asked for because awardReputation and loseReputation
// decide it by player and source level.
void Game::changeReputationOfPlayers(int32_t amount, int32_t sourceLevel)
{
    if (amount == 0)
        return;
    for (Player* player : players)
    {
        if (!player)
            continue;
        // loseReputation takes the loss as a positive number and its result is negated, so gain
        // carries the direction: for an amount of -50 of which 40 is really lost, gain is -40.
        const int32_t gain =
            amount >= 1 ? player->awardReputation(amount, sourceLevel) : -player->loseReputation(-amount, sourceLevel);
        if (gain == 0)
            continue;
        // The sign is part of the text: a number with separators carries only its minus.
        const std::string number = formatIntWithSeparators(gain);
        // For entity number 17 and a gain of 25 the text is "dmg 17 +25$$rp$$"; a loss of 25 gives
        // "dmg 17 -25$$rp$$".
        sendToClientOf(player, formatString("dmg %d %s%s$$rp$$", player->entityNumber, gain > 0 ? "+" : "",
                                            number.c_str()));
    }
}

// Time grows by increase for each level the item is above the character and shrinks by decrease
// for each level below. With base 2, increase 0.5 and maximum 5, an item of level 14 takes a level
// 10 character 2 + 4 * 0.5 = 4, and one of level 20 would take 7 but is held at 5. Only the bound
// on the side in question is applied, and equal levels return base without a check against either
// bound.
float Game::timeForLevels(float minimum, float maximum, float base, float increase, float decrease, int32_t itemLevel,
                          int32_t level)
{
    // The difference is taken in 64 bits, so even extreme levels cannot overflow the subtraction.
    if (level < itemLevel)
        return std::min(maximum, base + static_cast<float>(int64_t(itemLevel) - level) * increase);
    if (level > itemLevel)
        return std::max(minimum, base - static_cast<float>(int64_t(level) - itemLevel) * decrease);
    return base;
}

// The item level goes in as it is; unlike in planetScanTime it is not lowered to the highest
// character level.
float Game::chestOpenTime(int32_t itemLevel, int32_t level) const
{
    const GameTunables& t = tunables;
    return timeForLevels(t.minChestOpenTime, t.maxChestOpenTime, t.baseChestOpenTime, t.chestOpenTimeIncreasePerLevel,
                         t.chestOpenTimeDecreasePerLevel, itemLevel, level);
}

float Game::planetScanTime(int32_t itemLevel, int32_t level) const
{
    const GameTunables& t = tunables;
    // Lowering the planet's level keeps a top character from being penalised for levels nobody can
    // reach: a planet of level 120 counts as 100, so a level 100 character scans it in the base
    // time.
    return timeForLevels(t.minPlanetScanTime, t.maxPlanetScanTime, t.basePlanetScanTime,
                         t.planetScanTimeIncreasePerLevel, t.planetScanTimeDecreasePerLevel,
                         std::min(itemLevel, HighestCharacterLevel), level);
}

// The neutral factor 1 is returned whenever the world difficulty does not apply: for a null actor,
// for an NPC whose type is not 0, without settings and for a difficulty outside the table. An NPC
// of type 0 is scaled like any other actor.
float Game::getDifficultyHealthMult(const Actor* actor, int32_t worldDifficulty) const
{
    if (!actor || (actor->isNpc() && actor->getNpcType() != 0) || !g_gameSettings)
        return 1.0f;
    // Guards the array access below; a negative difficulty would otherwise turn into a huge index
    // through the cast.
    if (worldDifficulty < 0 || worldDifficulty >= WorldDifficultyLevel::Count)
        return 1.0f;
    return g_gameSettings->difficultyHealthMult[static_cast<size_t>(worldDifficulty)];
}

bool Game::isAnyPlayerInTown() const
{
    return isAnyPlayerInLevel(0);
}

// Compares the zone of each player's position with the level. Empty slots in the player list are
// skipped, and no players at all means false.
bool Game::isAnyPlayerInLevel(int32_t level) const
{
    return std::any_of(players.begin(), players.end(),
                       [level](const Player* player) { return player && player->position.zone == level; });
}

// Collects the entities in the radius into a list leased from entityLists and then looks for one
// of the gate kind. Any gate counts here, whatever its gateType, whereas findLevelGate accepts two
// types only.
bool Game::isNearGate(const WorldPosition& position, float radius)
{
    auto found = entityLists.lease();
    findEntitiesInRadius(position, radius, false, found.list());
    return std::any_of(found.list().begin(), found.list().end(),
                       [](const Entity* entity) { return entity->getKind() == NetObjectKind::Gate; });
}

bool Game::isNearPlanet(const WorldPosition& position, float radius)
{
    auto found = entityLists.lease();
    findEntitiesInRadius(position, radius, false, found.list());
    return std::any_of(found.list().begin(), found.list().end(),
                       [](const Entity* entity) { return entity->isPlanet(); });
}

// Checking the nearest player is enough: if that one is too far away, so are all the others that
// findNearestPlayer considered. A distance of exactly onScreenDistance already counts as off
// screen.
bool Game::isOnAnyPlayersScreen(const WorldPosition& position) const
{
    const Player* nearest = findNearestPlayer(position, false);
    if (!nearest || !g_gameSettings)
        return false;
    return WorldPosition::difference(position, nearest->position).length() < g_gameSettings->onScreenDistance;
}

// Returns the closest solid entity in the radius that can be attacked, or null if there is none.
Entity* Game::findNearestAttackable(const WorldPosition& position, float radius)
{
    auto found = entityLists.lease();
    findEntitiesInRadius(position, radius, false, found.list());
    Entity* nearest = nullptr;
    float best = 0.0f;
    for (Entity* entity : found.list())
    {
        if (!entity->solid || !entity->canBeAttacked())
            continue;
        const float distance = WorldPosition::difference(position, entity->position).length();
        // The null test lets the first candidate in, as best still holds 0 then and no distance
        // would be below it. The strict comparison keeps the earlier of two equally near ones:
        // with distances 7, 4 and 4 the second is returned.
        if (!nearest || distance < best)
        {
            nearest = entity;
            best = distance;
        }
    }
    return nearest;
}

// Leads a monster of Unique rarity or above back to the ordinary type it is based on. Lower
// rarities are returned unchanged, and so is a rare type whose base name is not found, so the
// result is null only if the actor is null or has no type.
const MonsterType* Game::getBaseMonsterType(const Actor* actor) const
{
    const MonsterType* type = actor ? actor->monsterType : nullptr;
    if (!type || type->getRarity() < MonsterRarity::Unique || !g_gameSettings)
        return type;
    const MonsterType* base = g_gameSettings->findMonsterType(type->baseMonsterTypeName);
    return base ? base : type;
}

bool Game::isTargetOfAnyPlayer(const Entity* entity) const
{
    // Without this check a null entity would match each player who has no target at the moment.
    if (!entity)
        return false;
    return std::any_of(players.begin(), players.end(), [entity](const Player* player) {
        return player && player->actionTarget.get() == entity;
    });
}

// Activates the level's gate for the given player and, if gates are shared, for the others too.
// The player may be null, in which case only the sharing part acts.
void Game::activateGateForPlayers(int32_t level, Player* player)
{
    if (player)
    {
        player->activateGate(level, true);
        // Comes after activateGate, so that the gate just activated is already counted when the
        // quest is examined.
        checkActivateAllGatesQuests(player);
    }
    if (!g_gameSettings || !g_gameSettings->shouldShareGates)
        return;
    // The given player is left out because the block above has already dealt with them.
    for (Player* other : players)
        if (other && other != player)
        {
            other->activateGate(level, true);
            checkActivateAllGatesQuests(other);
        }
}

// Offers a kill to each open quest and completes those it finishes. One kill may count for several
// quests. Victims that belong to a covenant never count.
void Game::countQuestKill(Entity* victim)
{
    if (!victim || victim->getCovenant())
        return;
    // The list size is read again on each pass and each id is looked up afresh, because
    // completeQuest may change the quest list during the loop.
    for (int32_t id = 0; id < getQuestListSize(); ++id)
    {
        Quest* quest = getQuest(id);
        if (!quest || !quest->definition || !quest->isOpen() || !quest->acceptsKill(victim))
            continue;
        // Progress is synced for each quest that accepted the kill, also when the kill does not
        // finish it, and before completeQuest gets the chance to close the quest.
        syncPlayerQuestProgress(id);
        if (!quest->failed && quest->isComplete(true))
            completeQuest(id);
    }
}

// Picks a point one tile inside the edge of the level, on the side far from the town centre, and
// keeps the zone of that centre. Without settings the sizes are all 0, and so are both
// coordinates.
WorldPosition Game::getRandomBorderPosition() const
{
    const WorldPosition centre = g_worldServices ? g_worldServices->getTownCenterPosition() : WorldPosition();
    const GameSettings* s = g_gameSettings;
    const float width = s ? s->levelWidth : 0.0f;
    const float height = s ? s->levelHeight : 0.0f;
    const float tile = s ? s->tileSize : 0.0f;
    // On each axis the border opposite the centre's half is chosen: with width 100, tile 1 and a
    // centre at 30 this is 99, with a centre at 60 it is 1.
    const float borderX = centre.x < width / 2.0f ? width - tile : tile;
    const float borderY = centre.y < height / 2.0f ? height - tile : tile;
    WorldPosition out = centre;
    const float first = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    // The axis whose border lies farther from the centre is pinned to it, and the other is drawn
    // along the edge. For a 100 by 100 level, tile 1 and centre (30, 60) the distances are 69 and
    // 59, so x becomes 99 and y is 1 + first * 98. Without a random system first is 0, which gives
    // the corner at the low end of that edge.
    if (std::fabs(borderX - centre.x) < std::fabs(borderY - centre.y))
    {
        out.y = borderY;
        out.x = tile + first * (width - 2.0f * tile);
    }
    else
    {
        out.x = borderX;
        out.y = tile + first * (height - 2.0f * tile);
    }
    return out;
}

// The world modifiers work on the chance one after the other, in list order, and the NPC is asked
// last with what they have left. Without an NPC their result stands.
float Game::getActivityChance(const DatabaseEntry* activity, const Actor* npc, float chance) const
{
    for (const WorldModifier* modifier : worldModifiers)
        if (modifier)
            modifier->modifyActivityChance(activity, chance);
    return npc ? npc->modifyActivityChance(activity, chance) : chance;
}

void Game::onPlayerResurrected(Entity* entity)
{
    if (!entity)
        return;
    // This part runs for any entity, not only for players: each NewNpc quest that accepts the
    // resurrected one gives it the status effect of its definition at the quest's level.
    for (int32_t id = 0; id < getQuestListSize(); ++id)
        if (const Quest* quest = getQuest(id); quest && quest->definition && quest->questType == QuestType::NewNpc &&
                                               quest->acceptsResurrected(entity))
            entity->addStatusEffect(quest->definition->statusEffect, nullptr, quest->level, 0);
    const Player* player = dynamic_cast<const Player*>(entity);
    if (!player || !g_gameSettings)
        return;
    const GameSettings& s = *g_gameSettings;
    const int32_t level = player->getStat(CharacterStat::Level);
    // The price counts the levels above the first: with a base of 100 and 20 per level, a level 5
    // player costs 100 + 4 * 20 = 180, and a level 1 player just the base. It is taken from the
    // economic points of the game, not from the player's money.
    float cost = s.cloneCostBase;
    if (level > 1)
        cost += static_cast<float>(level - 1) * s.cloneCostPerLevel;
    economicPoints -= cost;
    fearPoints += s.fearChangePlayerResurrected;
}

// The four lists are read from separate keys and may differ in length. The shortest one sets the
// count, so that an index below it is valid in all of them: lengths 5, 5, 4 and 5 give 4.
int32_t Game::getItemEffectCount() const
{
    return static_cast<int32_t>(std::min({tunables.itemEffectSlots.size(), tunables.itemEffectModifiers.size(),
                                          tunables.itemEffectStatusEffects.size(),
                                          tunables.itemEffectBatches.size()}));
}

// Joins the entries of the four lists at one index. If it returns false, out is untouched. Even on
// success modifier and statusEffect may be null, since loading keeps a null for a name it cannot
// resolve.
bool Game::getItemEffect(int32_t index, ItemEffect& out) const
{
    if (index < 0 || index >= getItemEffectCount())
        return false;
    const auto i = static_cast<size_t>(index);
    out.slot = tunables.itemEffectSlots[i];
    out.modifier = tunables.itemEffectModifiers[i];
    out.statusEffect = tunables.itemEffectStatusEffects[i];
    out.batch = tunables.itemEffectBatches[i];
    return true;
}

void Game::announceSpecialLevel(int32_t level)
{
    if (!g_worldServices || !g_gameSettings || level < 0 || level >= g_worldServices->getLevelCount())
        return;
    const int32_t across = g_gameSettings->blocksAcross;
    // The cells are numbered through a square of blocksAcross by blocksAcross. The first special
    // room ends the search, so a level with several of them is still announced once per call.
    for (int32_t cell = 0; cell < across * across; ++cell)
        if (g_worldServices->isSpecialRoomCell(level, cell))
        {
            queueNpcReactions("SpecialLevel",
                              makeLocParams("%s", g_worldServices->getLevelDisplayName(level).c_str()), 0, nullptr,
                              nullptr);
            return;
        }
}

// Acts only when a monster of Unique or Legend rarity appears and otherType is not itself one of
// these. A null otherType counts as not unique.
void Game::onUniqueMonsterSpawned(Actor* monster, const MonsterType* otherType)
{
    const auto isUnique = [](const MonsterType* type) {
        return type && (type->getRarity() == MonsterRarity::Unique || type->getRarity() == MonsterRarity::Legend);
    };
    if (!monster || !isUnique(monster->monsterType) || isUnique(otherType))
        return;
    // A unique that a quest already deals with must not appear a second time, so the newcomer is
    // removed through a posted Delete event. Otherwise it becomes the subject of a new quest.
    if (isUniqueMonsterInQuest(monster->monsterType))
        monster->postEvent(EntityEvent::Delete, 0.0f);
    else
        createUniqueMonsterSpottedQuest(monster);
}

// Rewards the finding of a secret. With shared score or shared experience all collected players
// receive the full reward, otherwise the finder alone. If nothing is shared and the finder is not
// a player, only the legend points change.
void Game::secretFound(Entity* finder, int32_t level, bool secret, bool illusion, bool silent,
                       const DatabaseEntry* entry)
{
    if (!finder)
        return;
    std::vector<Player*> recipients;
    if (g_gameSettings && (g_gameSettings->shouldShareScore || g_gameSettings->shouldShareXP))
        collectPlayers(recipients);
    else if (auto* player = dynamic_cast<Player*>(finder))
        recipients.push_back(player);
    // Stands before the silent check, so a silent find still adds legend points but brings no
    // message, sound, statistics or experience.
    if (g_gameSettings)
        legendPoints += g_gameSettings->legendChangeSecretFound;
    if (silent)
        return;

    const bool inWorld = g_worldServices && level >= 0 && level < g_worldServices->getLevelCount();
    // The level is checked first because it is used for a lookup in the world; outside the valid
    // range the experience is reckoned as for a monster of level 1.
    const int32_t monsterLevel = inWorld ? g_worldServices->getLevelMonsterLevel(level) : 1;
    const int32_t score = g_gameSettings ? g_gameSettings->scoreForSecret : 0;
    for (Player* recipient : recipients)
    {
        if (entry)
        {
            sendMessageTo(entry->getString("FoundMessage"), MessageType::Personal, recipient, 0);
            recipient->playSound(entry->getString("FoundSound"), SecretSoundRange, 0.0f);
        }
        else
        {
            sendMessageTo(secretText(secret, illusion), MessageType::Personal, recipient, 0);
            recipient->playSound(SecretSound, SecretSoundRange, 0.0f);
        }
        recipient->addToStat(CharacterStat::SecretsFound, 1, -1);
        recipient->awardExperience(monsterLevel, 1, 1.0f);
        if (score >= 1)
        {
            recipient->addToStat(CharacterStat::Score, score, -1);
            // The format yields "^f006", so that for entity number 17 and a score of 50 the client
            // is sent "dmg 17 ^f006+50$$ScorePrint$$".
            const std::string colour = formatString("%c%c%03d", '^', 'f', 6);
            sendToClientOf(recipient,
                           formatString("dmg %d %s+%d$$ScorePrint$$", recipient->entityNumber, colour.c_str(), score));
        }
    }
}

// Puts the penalty on the victim, with object as its source, before the sound is broadcast. A null
// victim skips the penalty, but the noise is still heard.
void Game::makeNoise(Entity* victim, Entity* object, float range)
{
    if (victim)
        victim->addStatusEffectByName(SurprisePenalty, object, 1, 0);
    broadcastHeardSound(object, victim, range);
}

void Game::notifyQuestsOfSteppedOn(Entity* projectile, Entity* stepper)
{
    // By index: a quest may change the list while it hears.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->onProjectileSteppedOn(projectile, stepper);
}

// Returns the first World or JumpGate gate in the order collectLevelEntities delivers, or null. A
// number that no longer leads to an entity is passed over, as the cast of null gives null.
Gate* Game::findLevelGate(int32_t level) const
{
    std::vector<int32_t> numbers;
    collectLevelEntities(level, numbers);
    for (int32_t number : numbers)
        if (auto* gate = dynamic_cast<Gate*>(getEntity(number)))
            if (gate->gateType == GateType::World || gate->gateType == GateType::JumpGate)
                return gate;
    return nullptr;
}

bool Game::hasAnyPlayerVisitedLevel(int32_t level) const
{
    // This local list hides the member of the same name inside the function.
    std::vector<Player*> players;
    collectPlayers(players);
    return std::any_of(players.begin(), players.end(),
                       [level](const Player* player) { return player->hasVisitedLevel(level); });
}

// Returns true only if a war was really ended. An unknown faction (index -1) or two factions
// already at peace give false and change nothing.
bool Game::endFactionWar(const Entity* a, const Entity* b)
{
    if (!a || !b || !g_factionSystem)
        return false;
    const int32_t first = g_factionSystem->findFactionIndex(a->getFactionName());
    const int32_t second = g_factionSystem->findFactionIndex(b->getFactionName());
    // War is asked for in both directions, so it is enough that one of the two sides holds the
    // other to be at war.
    if (first == -1 || second == -1 ||
        !(g_factionSystem->isAtWar(first, second) || g_factionSystem->isAtWar(second, first)))
        return false;
    g_factionSystem->makePeace(first, second);
    return true;
}

// Credits a picked-up item to a single quest, even if several would accept it, and returns whether
// there was such a quest.
bool Game::collectQuestItem(Player* player, ItemBase* item)
{
    std::vector<Quest*> accepting;
    for (int32_t id = 0; id < getQuestListSize(); ++id)
        if (Quest* quest = getQuest(id); quest && quest->isValid() && quest->definition && quest->acceptsItem(item))
            accepting.push_back(quest);
    if (accepting.empty())
        return false;
    // The sort decides which quest gets the item, as only the front one is used.
    sortQuestsForPlayer(accepting, player);
    Quest* quest = accepting.front();
    // Progress never rises above the required count: at 5 of 5 it stays 5, yet the item still
    // counts as taken and the function returns true.
    if (quest->progress < quest->requiredCount)
        ++quest->progress;
    if (quest->isComplete(true))
        quest->completed = true;
    // Completing may close and remove the quest: what the pick-up needs is taken first.
    const QuestDefinition* definition = quest->definition;
    const int32_t level = quest->level;
    const int32_t id = quest->questId;
    syncPlayerQuestProgress(id);
    if (!quest->failed && quest->completed)
        completeQuest(id);
    if (player && definition->applyStatusEffectOnPickup)
        player->addStatusEffect(definition->statusEffect, nullptr, level, 0);
    return true;
}

// Finds the lowest quest id that is ready to be handed in at this NPC. A MonsterQuest is tied to
// one particular entity and compares the pointer; the other types ask isQuestTarget, which is also
// given the NPC type.
Quest* Game::findSolvableQuest(const Entity* npc, int32_t npcType) const
{
    for (int32_t id = 0; id < getQuestListSize(); ++id)
    {
        Quest* quest = getQuest(id);
        if (!quest || !quest->isValid() || !quest->definition || quest->failed || !quest->isComplete(true))
            continue;
        const bool takesIt = quest->questType == QuestType::MonsterQuest
                                 ? quest->getPrimaryEntity() == npc
                                 : quest->isQuestTarget(npcType, npc, nullptr);
        if (takesIt)
            return quest;
    }
    return nullptr;
}

// Like findSolvableQuest, but chooses by the covenant that gave the quest instead of by the NPC
// that receives it; the lowest id wins again.
Quest* Game::findCompletedQuestOfCovenant(const Covenant* covenant) const
{
    for (int32_t id = 0; id < getQuestListSize(); ++id)
    {
        Quest* quest = getQuest(id);
        if (quest && quest->isValid() && quest->definition && !quest->failed && quest->isComplete(true) &&
            quest->isFromCovenant(covenant))
            return quest;
    }
    return nullptr;
}
