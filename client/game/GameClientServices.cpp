// The client game's smaller services: the current powerup, the NPCs' spoken voice (a database
// table from the chat text's key to a voice file), and the music, which follows the menus, the
// theme, the server's override and the level the view is in, cross-fading on every change.
// Main thread only.
#include "client/game/GameClient.h"

#include "client/objects/EntityClient.h"
#include "client/objects/ItemClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/ResourceSystem.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "core/WorldPosition3D.h"
#include "definitions/QuestDefinition.h"
#include "model/CovenantBase.h"
#include "model/QuestBase.h"
#include "graphics/movie/MovieServices.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"
#include "world/Level.h"
#include "world/World.h"

namespace
{
// Also serves as the null test for g_soundServices: code that got true here goes on to use the
// pointer without testing it again, chooseMusic included, which updateMusic calls only after this
// test.
bool servicesSoundOn()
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
    // npos is the largest size_t, so the smaller result is whichever mark was found first. "Hi
    // $$Greet~Bob$$" is cut to "Greet~Bob$$" above, the marks stand at 5 and 9, and "Greet"
    // remains. A token with neither mark keeps the rest of the text as its key.
    const size_t end = std::min(key.find('~'), key.find("$$"));
    if (end != std::string::npos)
        key.erase(end);
    return key;
}

void GameClient::speakText(const std::string& text)
{
    // The voice belongs to the targeted entity, or to the local player when there is no target.
    EntityBase* speaker = g_clientSystem ? g_clientSystem->getTargetEntity(true) : nullptr;
    if (!speaker && g_clientSystem)
        speaker = g_clientSystem->localPlayer;
    if (!speaker || !g_database)
        return;
    const std::string soundName = g_database->getEntryValue("DialogSoundSystem", voiceKeyOf(text));
    // Returning before stopVoice means that a text without a voice entry leaves the voice already
    // playing alone.
    if (soundName.empty())
        return;
    ResourceHandle voice;
    if (g_resourceSystem)
        g_resourceSystem->request(soundName, voice);
    // Must run before npcChatSoundOwner is overwritten below, because the old voice is stopped by
    // its old owner's number.
    stopVoice();
    if (servicesSoundOn() && voice.isSet())
        g_soundServices->playOwnedSound(voice, speaker->entityNumber, VoiceKey, false, WorldPosition3D());
    npcChatSoundOwner = speaker->entityNumber;
}

void GameClient::stopVoice()
{
    if (npcChatSoundOwner != -1 && servicesSoundOn())
        g_soundServices->stopOwnedSound(VoiceKey, npcChatSoundOwner);
    // -1 stands for no voice owner, so a second call in a row stops nothing.
    npcChatSoundOwner = -1;
}

void GameClient::setMusicOverride(int32_t entryId, float volume)
{
    // The database is searched only when the id changes, while the volume is taken on every call.
    // The same entry can therefore be sent again with another volume, and updateMusic fades the
    // playing track to it.
    if (entryId != musicOverrideId)
    {
        musicOverrideId = entryId;
        // An id outside the database (the server's word) is no entry: the level's music plays.
        const DatabaseEntry* entry = g_database ? g_database->getEntryById(entryId) : nullptr;
        musicOverrideName = entry ? entry->getString("Music") : std::string();
    }
    musicOverrideVolume = volume;
}

// Picks the first source that has a name: the shown menu's music, then the theme outside a game,
// or the override and after it the level's music inside one. The volume is 1 unless the override
// was picked. An empty result means silence.
std::string GameClient::chooseMusic(float& volume) const
{
    volume = 1.0f;
    std::string wanted;
    // With the music setting at zero no track is wanted at all, so updateMusic fades out the
    // current one instead of keeping it running unheard.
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
    // Tested last so that an active movie silences whichever source was picked above.
    if (g_movieServices && g_movieServices->isActive())
        wanted.clear();
    return wanted;
}

// A track is only played once the loader is done with it: playing asks for the loaded stream,
// and asking for one still queued would hold the frame until the loader reached it.
void GameClient::updateMusic()
{
    if (!servicesSoundOn())
        return;
    float volume = 1.0f;
    const std::string wanted = chooseMusic(volume);
    if (!wanted.empty())
    {
        // Names that differ only in case count as the same track and do not restart it.
        if (compareNoCase(wanted, currentMusicName) != 0)
        {
            currentMusic.release();
            if (g_resourceSystem)
                g_resourceSystem->request(wanted, currentMusic);
            // Stored even when the request gave no handle, so that a missing track is asked for
            // once and not on every update.
            currentMusicName = wanted;
            musicStartPending = currentMusic.isSet();
            // The volume waits here until the track is loaded; later updates refresh it while the
            // start is still pending.
            pendingMusicVolume = volume;
        }
        else if (musicStartPending)
            pendingMusicVolume = volume;
        else
            g_soundServices->fadeMusicTo(musicFadeTime, volume);
        // Called in the same update as the request, so a track that is already loaded starts
        // without waiting for the next one.
        startSettledMusic();
        return;
    }
    // Drops a start still waiting for the loader; otherwise the track could begin after silence
    // was asked for.
    musicStartPending = false;
    if (!currentMusicName.empty())
    {
        g_soundServices->fadeOutMusic(musicFadeTime);
        // With the name forgotten, the same track counts as a change when it is wanted again and
        // is requested and started anew.
        currentMusicName.clear();
    }
}

void GameClient::startSettledMusic()
{
    bool failed = false;
    if (!musicStartPending || !g_resourceSystem || !g_resourceSystem->isSettled(currentMusic.index(), failed))
        return;
    // Cleared for a failed load too, so the outcome is handled once.
    musicStartPending = false;
    // A track that failed to load stays silent, as a missing one does.
    if (!failed)
        g_soundServices->playMusic(currentMusic, musicFadeTime, pendingMusicVolume);
}

void GameClient::useCurrentPowerup()
{
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player)
        return;
    // The cast gives null for an empty slot as well as for another kind of item, and then nothing
    // is used.
    if (auto* item = dynamic_cast<ItemClient*>(player->getInventoryItem(0, 0)))
        item->useItem(0, 0, false);
}

// ---------------------------------------------------------------------------------------------
// Quests by level (the maps and the gates' texts)

bool GameClient::isQuestOfferedInLevel(const QuestBase& quest, int32_t level) const
{
    // isValid comes first because the tests after it read through quest.definition.
    if (!quest.isValid() || quest.failed || quest.completed || quest.definition->stayHidden ||
        !quest.involvesLevel(level))
        return false;
    const CovenantBase* giver = quest.covenantIndex >= 0 && quest.covenantIndex < getCovenantCount()
                                    ? covenants[static_cast<size_t>(quest.covenantIndex)].get()
                                    : nullptr;
    const int32_t own = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    // A quest whose covenant index is out of range, or whose covenant slot is empty, has no giver
    // and is open to everyone. Otherwise the giver must know the player's covenant.
    return !giver || giver->knowsCovenant(own);
}

bool GameClient::hasQuestInLevel(int32_t level) const
{
    for (const std::unique_ptr<QuestBase>& quest : quests)
        if (quest && isQuestOfferedInLevel(*quest, level))
            return true;
    return false;
}

// Writes one line per offered quest: the indent, a token for the quest's state, then the title. A
// quest not held gets one token, a held quest seen from another level gets the other, and a held
// quest in the player's own level gets none.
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
    // Each listed quest adds at least a line break, so the text is empty only when no quest was
    // listed.
    return text.empty() ? indent + "$$NoQuestsAvailableInLevel$$" : text;
}

// ---------------------------------------------------------------------------------------------
// Lookups for the maps, the effects, the session and the menus

bool GameClient::isLoseScreenUp() const
{
    return levelStarted && gameLost && loseScreenShown && !endScreenHold;
}

ResourceHandle GameClient::getMapShaderAt(int32_t zone, int32_t column, int32_t row)
{
    if (!g_gameSettings)
        return {};
    // The shaded entities are listed again once the world state moved the game clock on. A
    // mirror's active flag is its solid flag (the record's one bool).
    const double stamp = gameTime.totalSeconds();
    // A negative stamp means the list was never built. Within one game time the list is reused, so
    // asking for many tiles walks the entity table once.
    if (mapShaderStamp < 0.0 || mapShaderStamp != stamp)
    {
        mapShaderEntities.clear();
        for (int32_t number = 0; number < mirroredEntityCount && number < static_cast<int32_t>(entities.size());
             ++number)
        {
            const EntityClient* entity = entities[static_cast<size_t>(number)].get();
            if (entity && entity->mapShader.isSet() &&
                ((entity->solid && entity->useMapShaderWhenSolid) || entity->alwaysUseMapShader))
                mapShaderEntities.push_back(number);
        }
        mapShaderStamp = stamp;
    }
    // The grid size shifts the tile's origin to the point that is measured: with a tile size of 2
    // and a grid size of 1, column 3 gives 3 * 2 + 1 = 7.
    const float corner = g_gameSettings->getGridSize();
    WorldPosition point;
    point.zone = zone;
    point.x = static_cast<float>(column) * g_gameSettings->tileSize + corner;
    point.y = static_cast<float>(row) * g_gameSettings->tileSize + corner;
    for (const int32_t number : mapShaderEntities)
    {
        // The list holds numbers, not pointers, so an entity removed since it was built is simply
        // skipped here. The lowest number closer than 4 units wins; a distance of exactly 4 is too
        // far.
        const EntityClient* entity = getEntityClient(number);
        if (!entity || positionDistance(entity->position, point) >= 4.0f)
            continue;
        if (entity->useDefaultMapShader)
            return g_world ? g_world->getLevelMapShader(zone) : ResourceHandle();
        return entity->mapShader;
    }
    return {};
}

// Both the entity's number and the tag must match, and the lowest-numbered match is returned. A
// tag of -1 finds nothing, so untagged entities are not matched with each other.
EntityClient* GameClient::findOwnedEntity(const EntityBase* entity, int32_t ownerTag) const
{
    if (!entity || ownerTag == -1)
        return nullptr;
    for (int32_t number = 0; number < mirroredEntityCount && number < static_cast<int32_t>(entities.size()); ++number)
    {
        EntityClient* owned = entities[static_cast<size_t>(number)].get();
        if (owned && owned->attachedTo == entity->entityNumber && owned->ownerTag == ownerTag)
            return owned;
    }
    return nullptr;
}

RenderedEntity* GameClient::findAttachedEntity(const RenderedEntity* entity, int32_t tag)
{
    // An entity that is not an EntityClient becomes null in the cast, which findOwnedEntity
    // answers with null.
    return findOwnedEntity(dynamic_cast<const EntityClient*>(entity), tag);
}

// A class that needs an unlock is left out when no profile is loaded.
const DatabaseEntry* GameClient::pickRandomPlayerClass() const
{
    if (!g_database)
        return nullptr;
    std::vector<const DatabaseEntry*> candidates;
    for (const DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::Class); entry;
         entry = g_database->findNextEntryOfType(entry))
    {
        if (entry->baseOnly() || entry->getInt("PlayerClass") == 0)
            continue;
        if (entry->getInt("Unlocks") == 0 || (profile && profile->hasUnlock(entry->name())))
            candidates.push_back(entry);
    }
    // The empty case has to leave here, since count - 1 below would wrap around for a count of 0.
    if (candidates.empty() || !g_randomSystem)
        return nullptr;
    const size_t count = candidates.size();
    // With 5 candidates a draw of 0.5 picks index 2; the cap keeps a draw that reaches 5 on index
    // 4.
    const size_t pick = std::min(count - 1, static_cast<size_t>(g_randomSystem->nextFloat(0) * static_cast<float>(count)));
    return candidates[pick];
}

bool GameClient::isCovenantDefinitionAlive(const DatabaseEntry* definitionEntry) const
{
    if (!definitionEntry)
        return false;
    // Entries are compared by address, and one surviving covenant is enough when several share a
    // definition.
    for (const std::unique_ptr<CovenantBase>& covenant : covenants)
        if (covenant && !covenant->eliminated && covenant->getDefinitionEntry() == definitionEntry)
            return true;
    return false;
}

void GameClient::reloadCollision()
{
    // The models are reloaded before the tile flags are cleared, so that flags cleared here are
    // not filled again from the old models in between.
    if (g_resourceSystem)
        g_resourceSystem->reloadExtension("mdl", false, -1);
    if (!g_world)
        return;
    for (int32_t level = 0; level < g_world->getLevelCount(); ++level)
        if (Level* found = g_world->getLevel(level))
            found->clearTileFlags();
}

std::string leadershipInvolvementName(int32_t value)
{
    return leadershipInvolvementTable.valueName(value);
}
