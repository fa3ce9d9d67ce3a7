// The services the rules offer players around play: super secrets found and their rewards,
// experience shared in a multiplayer game, and the rotation of the powerup slots.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/objects/Entity.h"
#include "server/objects/Secret.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <vector>

namespace
{
// Players hear a found secret's sound this far.
constexpr float StartSecretSoundRange = 100.0f;
const char* const StartSecretSound = "Sounds/secretFound.ogg";

// An empty sound name, or no server system, makes this do nothing, so callers need no test of
// their own.
void playFor(const Player& player, const std::string& sound)
{
    if (g_serverSystem && !sound.empty())
        g_serverSystem->playSoundAt(sound, player.entityNumber, player.position, StartSecretSoundRange, 1.0f, true);
}

// The score line a player's client floats over its ship.
void showScore(Game& game, Player& player, int32_t amount)
{
    // The stat is raised first; the message then carries only the amount gained, not the new
    // total.
    player.addToStat(CharacterStat::Score, amount, -1);
    // The code comes out as "^f006", so entity 12 gaining 500 is sent "dmg 12
    // ^f006+500$$ScorePrint$$".
    const std::string colour = formatString("%c%c%03d", '^', 'f', 6);
    game.sendToClientOf(&player, formatString("dmg %d %s+%d$$ScorePrint$$", player.entityNumber, colour.c_str(), amount));
}
}

// Rewards everyone when score is shared, and otherwise the finder alone. A finder that is not a
// player then leaves the recipient list empty and nothing happens, while with shared score the
// finder may be any entity.
void Game::superSecretFound(Entity* finder)
{
    if (!finder || !g_gameSettings)
        return;
    std::vector<Player*> recipients;
    if (g_gameSettings->shouldShareScore)
        collectPlayers(recipients);
    else if (auto* player = dynamic_cast<Player*>(finder))
        recipients.push_back(player);
    for (Player* recipient : recipients)
    {
        sendMessageTo("$$SuperSecretFound$$", MessageType::Personal, recipient, 1);
        playFor(*recipient, StartSecretSound);
        // A reward below 1 still gives the message and the sound; only the score line and the stat
        // change are left out.
        if (g_gameSettings->scoreForSuperSecret >= 1)
            showScore(*this, *recipient, g_gameSettings->scoreForSuperSecret);
    }
}

// Passes experience on to the other players. The amount is not divided: with three players and an
// amount of 50, each of the other two is awarded 50. The earner is skipped, so its own share has
// to be awarded elsewhere.
void Game::shareExperience(Entity* player, int32_t level, int32_t kind, float amount)
{
    if (!g_gameSettings || !g_gameSettings->shouldShareXP || !dynamic_cast<Player*>(player))
        return;
    for (Player* other : players)
        if (other && other != player)
            other->awardExperience(level, kind, amount);
}

// The three powerup places of group 0 rotate by two swapping moves.
void Game::shiftPowerupsDownCommand(const CommandArguments&, ServerClient*, Player* player)
{
    if (!player || !g_gameSettings || g_gameSettings->inventoryNumPowerups == 0)
        return;
    // With the places holding A, B, C, the first swap gives C, B, A and the second B, C, A.
    // Everything moves one place down and the first item goes to the end; the order of the two
    // moves matters.
    player->moveItem(0, 0, 0, 2);
    player->moveItem(0, 0, 0, 1);
    player->refreshPowerups();
}

void Game::shiftPowerupsUpCommand(const CommandArguments&, ServerClient*, Player* player)
{
    if (!player || !g_gameSettings || g_gameSettings->inventoryNumPowerups == 0)
        return;
    // From A, B, C the first swap gives C, B, A and the second C, A, B, which is the exact reverse
    // of the rotation down.
    player->moveItem(0, 0, 0, 2);
    player->moveItem(0, 1, 0, 2);
    player->refreshPowerups();
}

// ---------------------------------------------------------------------------------------------
// The beginning-quest chain, the secret levels and the unlocks

namespace
{
// A chain of data that names itself again would be walked for ever; no chain is longer.
constexpr int32_t MaxBeginningChain = 256;
}

// Walks the chain from its first quest along NextQuest and starts the first one whose solved flag
// the player lacks. It creates at most one quest per call, so the chain advances only when this is
// called again after a quest is solved.
void Game::startBeginningQuest(Player* player)
{
    if (!player || initialQuestsPending || !g_database || !g_gameSettings)
        return;
    // A chain quest still open: the chain waits for it.
    for (const Quest* quest : quests)
    {
        const DatabaseEntry* entry = quest && quest->definition ? quest->definition->getEntry() : nullptr;
        // Only a quest with a solved bit counts as a chain quest here. Quests without one, and
        // those completed or failed, do not hold the chain back.
        if (entry && !quest->completed && !quest->failed && entry->findValue("QuestSolvedBit") &&
            quest->definition->questSolvedBit != -1)
            return;
    }
    // Only the front entry of the list is used; the later quests are reached through NextQuest.
    std::string name = tunables.beginningQuests.empty() ? std::string() : tunables.beginningQuests.front();
    for (int32_t step = 0; step < MaxBeginningChain && !name.empty(); ++step)
    {
        const DatabaseEntry* entry = g_database->findEntry(name, "", DatabaseEntryType::Quest);
        if (!entry || entry->getType() != DatabaseEntryType::Quest)
            return;
        // An entry without a solved bit gets -1 and is stepped over, as there is no flag that
        // could tell whether the player has done it.
        const int32_t bit = entry->findValue("QuestSolvedBit") ? entry->getInt("QuestSolvedBit") : -1;
        // Each difficulty has its own flag: bit 40 at difficulty level 2 is looked up as flag 42.
        // A quest solved at one difficulty can therefore still be open at another.
        const int32_t offset = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
        if (bit != -1 && !player->hasFlag(bit + offset))
        {
            const QuestDefinition* definition =
                g_gameSettings->findQuestDefinitionByType(questTypeFromName(entry->name()));
            if (definition)
                createRandomQuest(definition->getEntry(), nullptr, -1, false, false);
            // The walk ends at the first unsolved quest even when no definition was found for it,
            // so later quests are not started ahead of it.
            return;
        }
        name = entry->getString("NextQuest");
    }
}

// Hands out each secret level once, in index order. A negative cursor means that none has been
// given yet. With first 10 and count 3 the calls return 10, 11, 12 and then -1.
int32_t Game::nextSecretLevel()
{
    const WorldServices* world = g_worldServices;
    const int32_t first = world ? world->getSecretLevelIndex() : -1;
    if (first < 0)
        return -1;
    const int32_t end = first + world->getSecretLevelCount();
    const int32_t next = secretLevelCursor < 0 ? first : secretLevelCursor + 1;
    if (next < first || next >= end)
    {
        // Parking the cursor at the end keeps later calls out of range as well, so they go on
        // returning -1.
        secretLevelCursor = end;
        return -1;
    }
    secretLevelCursor = next;
    return next;
}

// Opens a pair of secret gates between the given place and the next secret level. The starting
// zone is checked before nextSecretLevel is called because that call advances the cursor: a level
// taken there stays used even if no gate can be made afterwards.
bool Game::giveOutSecretLevel(const WorldPosition& from)
{
    WorldServices* world = g_worldServices;
    if (!world || from.zone < 0 || from.zone >= world->getLevelCount())
        return false;
    const int32_t secret = nextSecretLevel();
    if (secret < 0)
        return false;
    const WorldPosition there = world->randomPositionInLevel(secret);
    if (there.zone < 0 || !createGatePair(from, Secret::SecretGateEntry, GateType::Secret, there,
                                          Secret::SecretGateEntry, GateType::Secret))
        return false;
    // Done only once the gates exist. The secret level is set one above the level it is entered
    // from, so a gate in a level 12 zone leads to monsters of level 13.
    world->setLevelMonsterLevel(secret, world->getLevelMonsterLevel(from.zone) + 1);
    return true;
}

// An index outside the list gives an empty string, so a caller can count upwards until it gets
// one.
std::string Game::getUnlock(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(unlocks.size()) ? unlocks[static_cast<size_t>(index)]
                                                                        : std::string();
}

// Brings a joining player in line with those already in the game, as far as the settings share
// score and gates. The first other player in the list serves as the model for the whole group.
void Game::syncJoiningPlayer(Player* player)
{
    if (!player || !g_gameSettings)
        return;
    const Player* model = nullptr;
    for (const Player* other : players)
        if (other && other != player)
        {
            model = other;
            break;
        }
    // Alone in the game, the player keeps its own score and gates.
    if (!model)
        return;
    if (g_gameSettings->shouldShareScore)
    {
        // These overwrite the joining player's values instead of adding to them, so it takes on
        // the shared totals.
        player->setStat(CharacterStat::Score, model->getStat(CharacterStat::Score));
        player->setStat(CharacterStat::SecretsFound, model->getStat(CharacterStat::SecretsFound));
    }
    if (!g_gameSettings->shouldShareGates || !g_worldServices)
        return;
    const int32_t levels = g_worldServices->getLevelCount();
    // Takes the union of both sets of gates: one that only the newcomer had opened is activated
    // too, not just those of the model.
    for (int32_t level = 0; level < levels; ++level)
        if (player->hasActivatedGate(level) || model->hasActivatedGate(level))
            activateGateForPlayers(level, player);
}

// ---------------------------------------------------------------------------------------------
// A new world around the players

void Game::readdPlayers(const AdventureParams& params)
{
    // The players and their covenants leave the table and the list first, so the reset keeps them.
    std::vector<Player*> kept;
    std::vector<Covenant*> keptCovenants; // each player's covenant, by the player's place in kept
    for (Player* player : players)
        if (player)
        {
            kept.push_back(player);
            // Pushed together with the player, null covenants included, so that both lists keep
            // the same indices for the loops below.
            keptCovenants.push_back(player->getCovenant());
        }
    std::vector<Covenant*> sides; // the distinct covenants, in the order they were met
    for (size_t i = 0; i < kept.size(); ++i)
    {
        removeEntity(kept[i]);
        // The old number means nothing once the covenant list is rebuilt; the last loop sets the
        // new one.
        kept[i]->covenantIndex = -1;
        Covenant* covenant = keptCovenants[i];
        // Players may share a covenant. It is taken out once and later added once, however many of
        // them belong to it.
        if (!covenant || std::find(sides.begin(), sides.end(), covenant) != sides.end())
            continue;
        // The slot is found through the covenant's old index, so this has to come before
        // addCovenant puts it into the new list.
        covenants[static_cast<size_t>(covenant->covenantIndex)] = nullptr;
        sides.push_back(covenant);
        if (auto* side = dynamic_cast<PlayerCovenant*>(covenant))
        {
            // Must happen before the reset, while the old world and its actors still exist.
            side->storeMemberActors();
            side->player.assign(nullptr);
        }
    }
    reset();
    AdventureParams fresh = params;
    fresh.adventureMode = false;
    fresh.loadedCharacter = false;
    startAdventure(fresh);
    // Covenants go back before the players, because each player copies its covenant's new index
    // below.
    for (Covenant* covenant : sides)
    {
        addCovenant(covenant);
        if (auto* side = dynamic_cast<PlayerCovenant*>(covenant))
            side->rebuildForNewWorld();
    }
    for (size_t i = 0; i < kept.size(); ++i)
    {
        Player* player = kept[i];
        // A player that finds no slot ends the whole operation, since the remaining steps need it
        // in the entity table.
        if (addEntity(player, 0, true) < 0)
        {
            if (g_platform)
                g_platform->fatalError("Failed to readd players!");
            return;
        }
        if (Covenant* covenant = keptCovenants[i])
        {
            player->covenantIndex = covenant->covenantIndex;
            if (auto* side = dynamic_cast<PlayerCovenant*>(covenant))
                side->player.assign(player);
        }
        // With its covenant back, so that the covenant is made ready for the world too.
        player->enterNewWorld();
        // The player keeps its own level and the levels around it built; joining raises the town
        // NPCs to its level.
        if (g_worldServices)
            g_worldServices->addWatcher(player->entityNumber, player->position.zone, true, true);
        playerJoined(player);
    }
}
