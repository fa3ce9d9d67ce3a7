// A secret's conditions, the passage it opens and the record of the find.
#include "server/objects/Secret.h"

#include "core/DatabaseEntry.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "server/game/Game.h"
#include "server/objects/Torch.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// A quest whose definition names a solved bit (exact, or per difficulty) tracks a solved secret.
bool tracksSolvedBit(const Quest& quest)
{
    // The entry is asked whether it names each key, since the field alone cannot show that. A
    // missing QuestSolvedBitExact counts as -1, and the per-difficulty key then decides.
    const DatabaseEntry* entry = quest.getDefinitionEntry();
    if (!quest.definition || !entry)
        return false;
    const int32_t exact = entry->findValue("QuestSolvedBitExact") ? quest.definition->questSolvedBitExact : -1;
    if (exact != -1)
        return true;
    return entry->findValue("QuestSolvedBit") && quest.definition->questSolvedBit != -1;
}

// Red must be strictly greater than both others: (200, 100, 50) passes, (200, 200, 0) does not.
bool isRedDominant(const Color& colour)
{
    return colour.r > colour.g && colour.r > colour.b;
}
}

void Secret::loadFromEntry(DatabaseEntry* definition)
{
    if (!definition)
        return;
    Entity::loadFromEntry(definition);
    const int32_t index = definition->getInt("SecretIndex");
    secretIndex = index == 1 ? 1 : 0;
}

void Secret::initForLevel(int32_t /*levelIndex*/)
{
    if (secretIndex != 1)
        return;
    // Both fields start at -1, which canOpen() refuses, so a secret of index 0 stays shut.
    statId = CharacterStat::SpecificSecrets;
    bitIndex = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
}

void Secret::activate(Entity* user)
{
    Player* player = dynamic_cast<Player*>(user);
    if (!player || !canOpen(*player))
        return;
    // The find is recorded only after the passage exists, so a failed opening leaves the bit clear
    // and the player can try again.
    if (openSecretLevel())
        recordFind(*player);
}

bool Secret::canOpen(const Player& player) const
{
    if (statId == -1 || bitIndex == -1 || secretIndex != 1)
        return false;
    // Bits 0 to 30 keep the shift clear of the sign bit. With bitIndex 2 the mask is 4: a stat of
    // 5 refuses, a stat of 3 passes.
    if (bitIndex < 0 || bitIndex >= 31 || (player.getStat(statId) & (1 << bitIndex)) != 0)
        return false;
    return checkConditions();
}

bool Secret::checkConditions() const
{
    if (!g_game || !g_gameSettings)
        return false;
    const double hours = g_game->hours;
    // Night runs across midnight, hence the "or". With sunriseStart 5 and sunsetEnd 20, hours 23
    // and 3 pass and 12 fails; the two bounds themselves count as day.
    if (!(hours < g_gameSettings->sunriseStart || hours > g_gameSettings->sunsetEnd))
        return false;
    for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
        if (const Quest* quest = g_game->getQuest(id); quest && tracksSolvedBit(*quest))
            return false;
    std::vector<Entity*> near;
    g_game->findEntitiesInRadius(position, TorchRange, false, near);
    bool litTorch = false;
    for (const Entity* entity : near)
    {
        const Torch* torch = dynamic_cast<const Torch*>(entity);
        if (!torch || !torch->isLit())
            continue;
        // One lit torch of another colour spoils the whole set, while unlit ones were skipped
        // above whatever their colour.
        if (!isRedDominant(torch->getTorchColor()))
            return false;
        litTorch = true;
    }
    return litTorch;
}

bool Secret::openSecretLevel()
{
    if (!g_worldServices || !g_game)
        return false;
    const int32_t level = g_worldServices->getSecretLevelIndex();
    if (level < 0 || level >= g_worldServices->getLevelCount())
        return false;
    const WorldPosition there = g_worldServices->randomPositionInLevel(level);
    // A negative zone means no usable place, so this returns before a gate is made.
    if (there.zone < 0)
        return false;
    if (!g_game->createGatePair(there, SecretGateEntry, GateType::Secret, position, SecretGateEntry, GateType::Secret))
        return false;
    const int32_t difficulty = g_worldServices->worldDifficultyLevel();
    // Difficulty 0 gives 25 and difficulty 2 gives 75; a negative difficulty is raised to 1.
    int32_t monsterLevel = std::max(MonsterLevelPerDifficulty * (difficulty + 1), 1);
    if (g_gameSettings && difficulty >= 0 && difficulty < WorldDifficultyLevel::Count)
    {
        const int32_t end = g_gameSettings->difficultyMonsterLevelEnd[static_cast<size_t>(difficulty)];
        // The setting can only lower the level: an end of 60 turns 75 into 60, and an end of 0 is
        // ignored.
        if (end > 0 && end < monsterLevel)
            monsterLevel = end;
    }
    g_worldServices->setLevelMonsterLevel(level, monsterLevel);
    return true;
}

void Secret::recordFind(Player& player) const
{
    if (statId == -1 || bitIndex < 0 || bitIndex >= 31)
        return;
    // The OR keeps the finds of other difficulties: 1 with bit 2 added becomes 5.
    player.setStat(statId, player.getStat(statId) | (1 << bitIndex));
}
