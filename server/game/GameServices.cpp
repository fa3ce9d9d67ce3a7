// The Game's services to the objects of the world: secrets found, the noise of a forced chest or
// door, the time a chest takes to open, whose side an entity is on, and the quests' notice of a
// projectile stepped on.
#include "server/game/Game.h"

#include "core/DatabaseEntry.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "net/ServerSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// Where a recipient hears of a secret.
constexpr float SecretSoundRange = 100.0f;
const char* const SecretSound = "Sounds/secretFound.ogg";
// The status effect of an attacker whose forcing was heard.
const char* const SurprisePenalty = "StatusEffectSurprisePenalty";

// The text of a find without a definition of its own.
const char* secretText(bool secret, bool illusion)
{
    if (secret && illusion)
        return "$$FoundSecretIllusion$$";
    if (illusion)
        return "$$FoundIllusion$$";
    return "$$SecretFound$$";
}
}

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
    if (g_gameSettings)
        legendPoints += g_gameSettings->legendChangeSecretFound;
    if (silent)
        return;

    const bool inWorld = g_worldServices && level >= 0 && level < g_worldServices->getLevelCount();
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
            const std::string colour = formatString("%c%c%03d", '^', 'f', 6);
            sendToClientOf(recipient,
                           formatString("dmg %d %s+%d$$ScorePrint$$", recipient->entityNumber, colour.c_str(), score));
        }
    }
}

void Game::makeNoise(Entity* victim, Entity* object, float range)
{
    if (victim)
        victim->addStatusEffectByName(SurprisePenalty, object, 1, false);
    broadcastHeardSound(object, victim, range);
}

float Game::chestOpenTime(int32_t itemLevel, int32_t level) const
{
    const float base = tunables.baseChestOpenTime;
    if (level < itemLevel)
    {
        const float value = base + static_cast<float>(int64_t(itemLevel) - level) * tunables.chestOpenTimeIncreasePerLevel;
        return std::min(tunables.maxChestOpenTime, value);
    }
    if (level > itemLevel)
    {
        const float value = base - static_cast<float>(int64_t(level) - itemLevel) * tunables.chestOpenTimeDecreasePerLevel;
        return std::max(tunables.minChestOpenTime, value);
    }
    return base;
}

bool Game::isPlayerSide(const Entity* entity) const
{
    if (!entity)
        return false;
    if (isPlayerCovenant(entity->getCovenant()) || dynamic_cast<const Player*>(entity))
        return true;
    return dynamic_cast<const Actor*>(entity) && dynamic_cast<const Player*>(entity->getOwner());
}

void Game::notifyQuestsOfSteppedOn(Entity* projectile, Entity* stepper)
{
    // By index: a quest may change the list while it hears.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->onProjectileSteppedOn(projectile, stepper);
}
