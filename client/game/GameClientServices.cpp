// The client game's smaller services: the current powerup, the NPCs' spoken voice (a database
// table from the chat text's key to a voice file), and the music, which follows the menus, the
// theme, the server's override and the level the view is in, cross-fading on every change.
// Main thread only.
#include "client/game/GameClient.h"

#include "client/objects/ItemClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/WorldPosition3D.h"
#include "definitions/QuestDefinition.h"
#include "model/CovenantBase.h"
#include "model/QuestBase.h"
#include "graphics/movie/MovieServices.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"
#include "world/World.h"

namespace
{
bool soundOn()
{
    return g_soundServices && g_soundServices->isSoundOn();
}
}

// The key of a chat text: a translation token's key alone (its parameters and closing marks
// dropped), or the whole text when it holds no token.
std::string GameClient::voiceKeyOf(const std::string& text)
{
    std::string key = text;
    const size_t open = key.find("$$");
    if (open == std::string::npos)
        return key;
    key.erase(0, open + 2);
    const size_t end = std::min(key.find('~'), key.find("$$"));
    if (end != std::string::npos)
        key.erase(end);
    return key;
}

void GameClient::speakText(const std::string& text)
{
    EntityBase* speaker = g_clientSystem ? g_clientSystem->getTargetEntity(true) : nullptr;
    if (!speaker && g_clientSystem)
        speaker = g_clientSystem->localPlayer;
    if (!speaker || !g_database)
        return;
    const std::string soundName = g_database->getEntryValue("DialogSoundSystem", voiceKeyOf(text));
    if (soundName.empty())
        return;
    ResourceHandle voice;
    if (g_resourceSystem)
        g_resourceSystem->request(soundName, voice);
    stopVoice();
    if (soundOn() && voice.isSet())
        g_soundServices->playOwnedSound(voice, speaker->entityNumber, VoiceKey, false, WorldPosition3D());
    npcChatSoundOwner = speaker->entityNumber;
}

void GameClient::stopVoice()
{
    if (npcChatSoundOwner != -1 && soundOn())
        g_soundServices->stopOwnedSound(VoiceKey, npcChatSoundOwner);
    npcChatSoundOwner = -1;
}

void GameClient::setMusicOverride(int32_t entryId, float volume)
{
    if (entryId != musicOverrideId)
    {
        musicOverrideId = entryId;
        // An id outside the database (the server's word) is no entry: the level's music plays.
        const DatabaseEntry* entry = g_database ? g_database->getEntryById(entryId) : nullptr;
        musicOverrideName = entry ? entry->getString("Music") : std::string();
    }
    musicOverrideVolume = volume;
}

std::string GameClient::chooseMusic(float& volume) const
{
    volume = 1.0f;
    std::string wanted;
    if (g_soundServices->getMusicVolumeSetting() > 0.0f)
    {
        if (g_uiServices)
            wanted = g_uiServices->getShownMenuMusic();
        if (wanted.empty())
        {
            if (!g_clientSystem || !g_clientSystem->isInGame())
                wanted = themeMusicName;
            else if (!musicOverrideName.empty())
            {
                wanted = musicOverrideName;
                volume = musicOverrideVolume;
            }
            else if (g_world)
                wanted = g_world->getLevelMusicName(g_clientSystem->getViewPosition().zone);
        }
    }
    if (g_movieServices && g_movieServices->isActive())
        wanted.clear();
    return wanted;
}

void GameClient::updateMusic()
{
    if (!soundOn())
        return;
    float volume = 1.0f;
    const std::string wanted = chooseMusic(volume);
    if (!wanted.empty())
    {
        if (compareNoCase(wanted, currentMusicName) != 0)
        {
            currentMusic.release();
            if (g_resourceSystem)
                g_resourceSystem->request(wanted, currentMusic);
            currentMusicName = wanted;
            if (currentMusic.isSet())
                g_soundServices->playMusic(currentMusic, musicFadeTime, volume);
        }
        else
            g_soundServices->fadeMusicTo(musicFadeTime, volume);
        return;
    }
    if (!currentMusicName.empty())
    {
        g_soundServices->fadeOutMusic(musicFadeTime);
        currentMusicName.clear();
    }
}

void GameClient::useCurrentPowerup()
{
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player)
        return;
    if (auto* item = dynamic_cast<ItemClient*>(player->getInventoryItem(0, 0)))
        item->useItem(0, 0, false);
}

// ---------------------------------------------------------------------------------------------
// Quests by level (the maps and the gates' texts)

bool GameClient::isQuestOfferedInLevel(const QuestBase& quest, int32_t level) const
{
    if (!quest.isValid() || quest.failed || quest.completed || quest.definition->stayHidden ||
        !quest.involvesLevel(level))
        return false;
    const CovenantBase* giver = quest.covenantIndex >= 0 && quest.covenantIndex < getCovenantCount()
                                    ? covenants[static_cast<size_t>(quest.covenantIndex)].get()
                                    : nullptr;
    const int32_t own = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    return !giver || giver->knowsCovenant(own);
}

bool GameClient::hasQuestInLevel(int32_t level) const
{
    for (const std::unique_ptr<QuestBase>& quest : quests)
        if (quest && isQuestOfferedInLevel(*quest, level))
            return true;
    return false;
}

std::string GameClient::getQuestsInLevelText(int32_t level, const std::string& indent) const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player)
        return std::string();
    std::string text;
    for (const std::unique_ptr<QuestBase>& quest : quests)
    {
        if (!quest || !isQuestOfferedInLevel(*quest, level))
            continue;
        const bool held = player->findQuest(quest->questId) != nullptr;
        text += indent;
        if (!held)
            text += "$$QuestTitlePlayerInQuestLevelDontHave$$";
        else if (player->position.zone != level)
            text += "$$QuestTitlePlayerInQuestLevel$$";
        std::string title;
        quest->buildTitle(title, false, held ? player->position.zone : -1, false, false);
        text += title + "\n";
    }
    return text.empty() ? indent + "$$NoQuestsAvailableInLevel$$" : text;
}
