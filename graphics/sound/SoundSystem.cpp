/*
 * Plays sounds, music and movie audio by tying records of a fixed table to the voices of a sound
 * driver. A start fills a free record, claims a voice in voiceOwners and marks the record active
 * last; stopChannel undoes this and is the way back for record and voice alike. Between the two,
 * update runs once per frame: it takes over changed settings, advances fades, moves positional
 * sounds and stops what has ended. Music alternates between two records so that one track can fade
 * out under the next. init must have succeeded first, since until then the public calls that would
 * reach the driver return without doing anything.
 */
#include "graphics/sound/SoundSystem.h"

#include "client/game/GameClient.h"
#include "client/objects/RenderedEntity.h"
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "definitions/Enumerations.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/sound/LevelSoundBankResource.h"
#include "graphics/sound/MusicResource.h"
#include "graphics/sound/SoundBankResource.h"
#include "graphics/sound/SoundDriver.h"
#include "graphics/sound/SoundResource.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"

#include <algorithm>
#include <string>

SoundSystem* g_soundSystem = nullptr;

namespace
{
// Serves both as the upper limit of s_maxChannels and as the count used when that is below 1.
constexpr int32_t MaxChannelRecords = 256;
constexpr int32_t FirstSoundChannel = 2; // records 0 and 1 are the music's
// Starts of one bank closer together than this count as started at once.
constexpr float StartedAtOnceSeconds = 0.1f;
// What seenText holds before a variable was first looked at.
const char* const NotSeenYet = "\x01";

struct VarRow
{
    const char* name;
    const char* defaultValue;
};
// In the order of SoundSystem::Var; s_speakerType defaults to the speaker-type table's "Stereo".
const VarRow varRows[] = {
    {"s_cpuUsage", "0"},
    {"s_soundsPlaying", "0"},
    {"s_initSound", "1"},
    {"s_moveOffListener", "0"},
    {"s_volumeMaster", "1.0"},
    {"s_volumeSfx", "1.0"},
    {"s_volumeMusic", "1.0"},
    {"s_volumeDialog", "1.0"},
    {"s_volumeBackground", "1.0"},
    {"s_volumePlayerMovement", "1.0"},
    {"s_soundDevice", "0"},
    {"s_maxChannels", "256"},
    {"s_speakerType", speakerTypeNames[SpeakerType::Stereo]},
};

struct ListRow
{
    const char* label;
    const char* value;
};
const ListRow soundDeviceRows[] = {{"DirectSound3D", "0"}, {"DirectSound", "1"}, {"MMSYSTEM", "2"}};

// Without a timer system this gives the same value at each call, so fades make no progress.
TimeSpan uptime()
{
    return g_timerSystem ? g_timerSystem->runningTime() : TimeSpan();
}

// Goes by kind alone, so an effect with the background key matches here and in isBackground. That
// does no harm, as channelVolume chooses the factor for itself.
bool isEffect(const SoundChannel& channel)
{
    return channel.kind == SoundKindMono || channel.kind == SoundKindStereo || channel.kind == SoundKindStream;
}

bool isMusic(const SoundChannel& channel)
{
    return channel.kind == SoundKindMusic;
}

bool isDialog(const SoundChannel& channel)
{
    return channel.kind == SoundKindDialog;
}

bool isBackground(const SoundChannel& channel)
{
    return channel.key == SoundKeyBackground;
}

// An offset from the listener in [0, 2) is pushed out to +2, one in (-2, 0) to -2.
void pushOffListener(float& coordinate, float offset)
{
    // With the sound 0.5 from the listener, 1.5 is added and it ends at 2; at -0.5, 1.5 is taken
    // off and it ends at -2. Offsets already 2 or more away on either side are left alone.
    if (offset >= 0.0f && offset < 2.0f)
        coordinate += 2.0f - offset;
    else if (offset > -2.0f && offset < 0.0f)
        coordinate -= 2.0f + offset;
}

// A free record as a start prepares it: what a sound without a bank plays with.
void resetRecord(SoundChannel& channel, bool loop)
{
    const int32_t index = channel.index;
    // Overwriting the whole record clears leftovers of its last sound, fades and voice included.
    // The index has to survive, because voiceOwners refers to records by it. The record must be
    // stopped beforehand, or its voice would stay claimed.
    channel = SoundChannel();
    channel.index = index;
    channel.looping = loop;
}
}

SoundSystem::SoundSystem()
{
    // No ordinary setting text equals this mark, so the first update sees the volume variables as
    // changed and takes their values over.
    seenText.fill(NotSeenYet);
    g_soundServices = this;
}

SoundSystem::~SoundSystem()
{
    // Another system may have installed itself since; its pointer must stay.
    if (g_soundServices == this)
        g_soundServices = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown

void SoundSystem::registerLoaders()
{
    if (g_resourceSystem)
    {
        g_resourceSystem->registerExtension(SoundBankResource::load, SoundBankResource::onMissing, "snd", MemorySound,
                                            true, "", true);
        g_resourceSystem->registerExtension(SoundResource::load, SoundResource::onMissing, "wav", MemorySound, true, "",
                                            true);
        g_resourceSystem->registerExtension(LevelSoundBankResource::load, LevelSoundBankResource::onMissing, "lsb",
                                            MemorySound, true, "", true);
    }
    if (!g_commandSystem)
        return;
    g_commandSystem->registerListFunction("getSpeakerTypes", [](std::vector<InfoRow>& list) {
        for (int32_t type = 0; type < SpeakerType::Count; ++type)
            list.push_back(
                {.text = speakerTypeNames[type], .helpText = {}, .extraText = {}, .value = std::to_string(type)});
    });
    g_commandSystem->registerListFunction("getSoundDevices", [](std::vector<InfoRow>& list) {
        for (const ListRow& row : soundDeviceRows)
            list.push_back({.text = row.label, .helpText = {}, .extraText = {}, .value = row.value});
    });
}

void SoundSystem::registerMusicLoader()
{
    if (g_resourceSystem)
        g_resourceSystem->registerExtension(MusicResource::load, MusicResource::onMissing, "ogg", MemoryMusic, true, "",
                                            true);
}

// Returns true when s_initSound turns sound off, as running silent is a valid outcome, and false
// when the driver is null or can't start. In both cases initialised stays false.
bool SoundSystem::init(SoundDriver* soundDriver)
{
    // The variables are bound before anything else because the check that follows reads one of
    // them.
    for (size_t i = 0; i < vars.size(); ++i)
        vars[i] = UserVarRef(g_userVarSystem ? g_userVarSystem->findOrCreate(varRows[i].name, varRows[i].defaultValue,
                                                                             true)
                                             : nullptr);
    masterVolume = sfxVolume = musicVolume = dialogVolume = backgroundVolume = 1.0f;
    if (!vars[VarInitSound].isReady(false) || !vars[VarInitSound].getBool())
    {
        logPrint(LogWarning, "Skipped sound system initialization\n");
        return true;
    }
    driver = soundDriver;
    if (!driver || !driver->init())
    {
        driver = nullptr;
        return false;
    }
    driverVoiceCount = driver->getNumChannels();
    logPrint(LogNormal, "Sound system initialized\n");

    int32_t channelCount = vars[VarMaxChannels].getInt();
    // A setting of 32 gives 32 records, while 0 and 1000 both give 256.
    channelCount = channelCount < 1 ? MaxChannelRecords : std::min(channelCount, MaxChannelRecords);
    channels.assign(static_cast<size_t>(channelCount), SoundChannel());
    for (int32_t i = 0; i < channelCount; ++i)
        channels[static_cast<size_t>(i)].index = i;
    // One entry per driver voice: the index of the record using it, or -1 when free. Records and
    // voices are counted separately, so a free record doesn't promise a free voice.
    voiceOwners.assign(static_cast<size_t>(std::max(driverVoiceCount, 0)), -1);

    speakerType = SpeakerType::Stereo;
    // The speaker type counts as changed only when it changes from here.
    seenText[VarSpeakerType] = vars[VarSpeakerType].getString();
    driver->setSpeakerType(speakerType);
    // Set last and with release order, so a thread that reads the flag with acquire order and
    // finds it true also sees the driver and the tables set up above.
    initialised.store(true, std::memory_order_release);
    return true;
}

void SoundSystem::shutdown()
{
    if (!initialised)
        return;
    // The voices must let go of their buffers and streams before the resources that own these are
    // unloaded.
    stopAllChannels();
    // The sounds' buffers and streams go while the driver can still free them.
    if (g_resourceSystem)
    {
        g_resourceSystem->unloadExtension("wav");
        g_resourceSystem->unloadExtension("ogg");
    }
    // Cleared after the unloading, because a sound's destructor reaches the driver through this
    // system, and before the driver goes, so later calls turn back at the flag.
    initialised.store(false, std::memory_order_release);
    driver->shutdown();
    driver = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The frame

bool SoundSystem::takeChange(Var which)
{
    const UserVarRef& ref = vars[which];
    // A variable that isn't ready leaves seenText as it was, so its value is still reported as a
    // change once it can be read.
    if (!ref.isReady(false))
        return false;
    std::string now = ref.getString();
    // The texts are compared, not the numbers: going from "1" to "1.0" counts as a change.
    if (now == seenText[which])
        return false;
    // Reporting a change also uses it up. A second caller asking for the same variable would get
    // false, so each variable needs a single place that acts on it.
    seenText[which] = std::move(now);
    return true;
}

// Goes through applyFade, so a running fade also takes a step, and a fade-out that has reached 0
// stops its record here. Stopping doesn't resize the table, so the loop stays valid.
void SoundSystem::reapplyVolumes(bool (*matches)(const SoundChannel&))
{
    for (SoundChannel& channel : channels)
        if (channel.active && matches(channel))
            applyFade(channel);
}

void SoundSystem::update()
{
    if (!initialised)
        return;
    const bool focused = !g_systemInfo || g_systemInfo->isWindowActive();
    // focusMuted remembers what the driver was last told, so losing or regaining the window
    // reaches it once and not on each frame.
    if (focused && focusMuted)
    {
        driver->setMasterVolume(masterVolume);
        focusMuted = false;
    }
    else if (!focused && !focusMuted)
    {
        driver->setMasterVolume(0.0f);
        focusMuted = true;
    }

    if (takeChange(VarVolumeMaster))
    {
        masterVolume = vars[VarVolumeMaster].getFloat();
        driver->setMasterVolume(masterVolume);
    }
    // Each volume factor and the records it applies to, given their volume again on a change.
    struct VolumeRow
    {
        Var var;
        float SoundSystem::*factor;
        bool (*applies)(const SoundChannel&);
    };
    // The rows overlap: a change of s_volumeSfx also revisits effects with the background key,
    // which simply get their background volume again.
    static constexpr VolumeRow volumeRows[] = {
        {VarVolumeSfx, &SoundSystem::sfxVolume, isEffect},
        {VarVolumeMusic, &SoundSystem::musicVolume, isMusic},
        {VarVolumeDialog, &SoundSystem::dialogVolume, isDialog},
        {VarVolumeBackground, &SoundSystem::backgroundVolume, isBackground},
    };
    for (const VolumeRow& row : volumeRows)
    {
        if (takeChange(row.var))
        {
            this->*row.factor = vars[row.var].getFloat();
            reapplyVolumes(row.applies);
        }
    }

    const bool nowPaused = g_clientSystem && g_clientSystem->isPaused();
    // Paused loops are silenced through their volume and not stopped, so they keep their voice and
    // are heard again when the pause ends. This needs a pass over the records just when the state
    // flips.
    if (nowPaused != paused)
    {
        paused = nowPaused;
        reapplyVolumes(isEffect);
    }

    if (vars[VarCpuUsage].isReady(false) && vars[VarCpuUsage].getBool())
        logPrint(LogNormal, "Sound CPU percent = %.1f%%\n", static_cast<double>(driver->getCpuUsage()));
    if (vars[VarSoundsPlaying].isReady(false) && vars[VarSoundsPlaying].getBool())
        logPrint(LogNormal, "# sound playing = %d\n", driver->countPlayingChannels());

    for (SoundChannel& channel : channels)
        if (channel.active)
            updateChannel(channel);

    if (takeChange(VarSpeakerType))
    {
        speakerType = vars[VarSpeakerType].getInt();
        driver->setSpeakerType(speakerType);
    }

    // Refreshed after the records were placed, so placeChannel measures offsets during the loop
    // above from the view of the previous update.
    listener = viewPosition();
    driver->setListenerPosition(listener);

    // While the busy cursor shows, a load holds the frame up: the streams wait for the next one.
    if (!g_graphicsSystem || g_graphicsSystem->cursorIndex != CursorWait)
        driver->update();
}

// The background key is tested before the kind, so an ambience stream follows s_volumeBackground.
// A volume of 0.5 with a factor of 0.8 gives 0.4. The master volume is left out, because the
// driver gets it separately.
float SoundSystem::channelVolume(const SoundChannel& channel) const
{
    if (channel.looping && paused && !channel.playDuringPause)
        return 0.0f;
    float factor = sfxVolume;
    if (channel.key == SoundKeyBackground)
        factor = backgroundVolume;
    else if (channel.kind == SoundKindMusic)
        factor = musicVolume;
    else if (channel.kind == SoundKindDialog)
        factor = dialogVolume;
    return channel.volume * factor;
}

void SoundSystem::applyFade(SoundChannel& channel)
{
    if (channel.isFading())
    {
        const TimeSpan now = uptime();
        const float elapsed = channel.fadeStamp.difference(now).totalSeconds();
        channel.volume += channel.fadeRate * elapsed;
        // Moving the stamp on lets this run more than once in a frame: a second call adds just the
        // time since the first.
        channel.fadeStamp = now;
        // A step can overshoot, so the volume is set to the target exactly when the fade ends.
        if (channel.fadingIn && channel.volume >= channel.fadeTarget)
        {
            channel.volume = channel.fadeTarget;
            channel.fadingIn = false;
        }
        if (channel.fadingOutToStop && channel.volume <= 0.0f)
        {
            stopChannel(channel);
            // The voice has been given up, so the volume call below must not reach it.
            return;
        }
        if (channel.fadingTo && channel.volume <= channel.fadeTarget)
        {
            channel.volume = channel.fadeTarget;
            channel.fadingTo = false;
        }
    }
    driver->setVolume(channel.voice, channelVolume(channel));
}

void SoundSystem::updateChannel(SoundChannel& channel)
{
    if (channel.isFading())
    {
        applyFade(channel);
        if (!channel.active)
            return;
    }
    // Movie audio is pushed and closed by the movie player.
    if (channel.soundBuffer == 0 && channel.stream == 0)
        return;
    // Sounds that end by themselves are noticed here, and this is what returns their record and
    // voice for new starts.
    if (!driver->isPlaying(channel.voice))
    {
        stopChannel(channel);
        return;
    }
    if (driver->isPositional(channel.kind))
        placeChannel(channel);
    // A loop lasts as long as its owner does.
    if (channel.looping && channel.owner != -1 && !(g_clientSystem && g_clientSystem->getEntity(channel.owner, false)))
        stopChannel(channel);
}

// An owner that can be found gives its current place, so the sound follows it. Otherwise the
// record keeps the last position it had, which lets a one-shot sound finish where its owner
// vanished.
void SoundSystem::placeChannel(SoundChannel& channel)
{
    if (channel.owner >= 0 && g_clientSystem)
        if (const RenderedEntity* entity = g_clientSystem->getEntity(channel.owner, false))
            channel.position = entity->getModelPosition();
    // A position without a zone sounds at the listener and must not be pushed away from it.
    if (channel.position.zone != -1 && vars[VarMoveOffListener].isReady(false) && vars[VarMoveOffListener].getBool())
    {
        const Vector3 offset = WorldPosition3D::difference(listener, channel.position);
        if (offset.x == 0.0f && offset.y == 0.0f)
        {
            // Drawn once per record and kept, so the sound doesn't jump from side to side between
            // frames; 0 means not drawn yet.
            if (channel.sideOffset == 0.0f)
                channel.sideOffset = g_randomSystem && g_randomSystem->nextFloat(0) < 0.5f ? -2.0f : 2.0f;
            channel.position.x += channel.sideOffset;
        }
        else
        {
            pushOffListener(channel.position.x, offset.x);
            pushOffListener(channel.position.y, offset.y);
        }
    }
    driver->setSoundPosition(channel.voice, channel.position);
}

// ---------------------------------------------------------------------------------------------
// Starting and stopping

SoundChannel* SoundSystem::findFreeChannel()
{
    if (!initialised)
        return nullptr;
    // Nothing is reserved here. The record counts as taken once active is set, so a caller has to
    // start it before asking for another. With a table of two records or fewer the result is null.
    for (size_t i = static_cast<size_t>(FirstSoundChannel); i < channels.size(); ++i)
        if (!channels[i].active)
            return &channels[i];
    return nullptr;
}

// Claims the first free voice the driver allows for the kind, or gives -1. The caller must hand
// the voice back if the start then fails.
int32_t SoundSystem::takeVoice(int32_t kind, int32_t channelIndex)
{
    int first = 0;
    int count = 0;
    driver->getChannelRange(kind, first, count);
    // The driver's range is cut to the table: a first of 2 and a count of 30 with 16 voices leaves
    // 2 to 15.
    const int end = std::min(first + count, static_cast<int>(voiceOwners.size()));
    for (int voice = std::max(first, 0); voice < end; ++voice)
    {
        if (voiceOwners[static_cast<size_t>(voice)] == -1)
        {
            voiceOwners[static_cast<size_t>(voice)] = channelIndex;
            return voice;
        }
    }
    return -1;
}

// Runs in stages: read the resource, check the limits, fill the record, claim a voice, play. A
// return at any stage leaves active false and so the record free; just a claimed voice has to be
// undone by hand. A null channel is accepted, which lets playSound pass on the result of
// findFreeChannel unchecked.
void SoundSystem::startChannel(const WorldPosition3D& position, SoundChannel* channel, const ResourceHandle& sound,
                               int32_t owner, int32_t key, bool loop, float minDistance, float fadeIn)
{
    if (!initialised || !channel || channel->active || !sound.isSet() || !g_resourceSystem)
        return;
    SoundChannel& c = *channel;
    resetRecord(c, loop);

    // The bank's values and the member it picks, then what the member is.
    Resource* resource = g_resourceSystem->getResource(sound);
    // Kept apart from sound, because the limits go by the handle that was asked for, while the
    // record holds the member that plays.
    ResourceHandle picked = sound;
    if (const auto* bank = dynamic_cast<const SoundBankResource*>(resource))
    {
        if (bank->failed)
            return;
        c.minDistance = bank->minDist;
        c.maxDistance = bank->maxDist;
        c.volume = bank->pickVolume();
        c.pitch = bank->pickPitch();
        c.playDuringPause = bank->playDuringPause;
        c.maxCount = bank->maxCount;
        c.maxCountStartedAtOnce = bank->maxCountStartedAtOnce;
        picked = bank->pickSound();
        // With nothing picked, the null resource fails both casts below. The record then has
        // neither buffer nor stream and the start ends at the check for them.
        resource = picked.isSet() ? g_resourceSystem->getResource(picked) : nullptr;
    }
    if (const auto* music = dynamic_cast<const MusicResource*>(resource))
    {
        if (!music->failed)
        {
            c.stream = music->driverStream;
            c.kind = SoundKindStream;
        }
    }
    else if (const auto* wave = dynamic_cast<const SoundResource*>(resource))
    {
        if (!wave->failed)
        {
            c.soundBuffer = wave->driverBuffer;
            c.frequency = wave->sampleRate;
            c.kind = wave->stereo ? SoundKindStereo : SoundKindMono;
        }
    }

    // The limits count the records started with the same handle, a bank's own for a bank.
    const TimeSpan now = uptime();
    // Without a bank both limits are still 0 from resetRecord and the count is skipped.
    if (c.maxCount > 0 || c.maxCountStartedAtOnce > 0)
    {
        int32_t playing = 0;
        int32_t startedNow = 0;
        for (size_t i = static_cast<size_t>(FirstSoundChannel); i < channels.size(); ++i)
        {
            const SoundChannel& other = channels[i];
            if (!other.active || other.startHandle != sound.index())
                continue;
            ++playing;
            // A sound started at 5.00 seconds still counts at 5.08, as 5.10 is not before it, but
            // no longer at 5.20.
            if (!TimeSpan::isLess(other.startTime.addSeconds(StartedAtOnceSeconds), now))
                ++startedNow;
        }
        // The new record is not active yet and so not in the count: a maxCount of 3 lets three
        // play and refuses the fourth.
        if ((c.maxCount > 0 && playing >= c.maxCount) ||
            (c.maxCountStartedAtOnce > 0 && startedNow >= c.maxCountStartedAtOnce))
            return;
    }

    c.owner = owner;
    c.key = key;
    c.position = position;
    c.startHandle = sound.index();
    c.startTime = now;
    // A distance from the caller replaces the bank's or the default one; 0 or less keeps it.
    if (minDistance > 0.0f)
        c.minDistance = minDistance;
    if (fadeIn > 0.0f)
    {
        c.fadeTarget = c.volume;
        c.volume = 0.0f;
        // The rate is that of a fade from 0 to full volume. With a fadeIn of 2 seconds it is 0.5
        // per second, so a sound with a volume of 0.5 gets there after 1 second.
        c.fadeRate = 1.0f / fadeIn;
        c.fadeStamp = now;
        c.fadingIn = true;
    }
    // Without a player localPlayerId gives -1, the same as no owner, so that value is ruled out
    // first. The factor goes into the record's own volume here, so a later change of
    // s_volumePlayerMovement doesn't alter it through this code.
    if (loop && owner != -1 && owner == localPlayerId() && g_gameClient)
        for (const ResourceHandle& movement : g_gameClient->playerMovementSounds)
            if (movement.isSet() && movement.index() == sound.index())
                c.volume *= getPlayerMovementVolume();

    // The kind tells which of the two driver ids must be there. A failed or unknown resource
    // leaves the record as mono with buffer 0 and is dropped here.
    const bool wholeSound = c.kind == SoundKindMono || c.kind == SoundKindStereo;
    if ((wholeSound && c.soundBuffer == 0) || (!wholeSound && c.stream == 0))
        return;
    // Must come before the voice is claimed, since the kind decides the range of voices as well as
    // the volume factor.
    if (c.kind == SoundKindStream && key == SoundKeyDialog)
        c.kind = SoundKindDialog;
    // The stream id belongs to the resource, so records playing the same file share one stream.
    // The others are stopped before this one starts it.
    if (c.kind == SoundKindStream && !driver->supportsStreams())
        for (SoundChannel& other : channels)
            if (other.active && other.resource.index() == picked.index())
                stopChannel(other);

    // Sounds carry no priority: with no voice free the new one is dropped, nothing is cut off.
    const int32_t voice = takeVoice(c.kind, c.index);
    if (voice < 0)
        return;
    // Stored before placeChannel, which takes the voice from the record.
    c.voice = voice;
    c.driverId = wholeSound ? driver->playSoundStart(voice, c.soundBuffer) : driver->playStreamStart(voice, c.stream);
    if (c.driverId == -1)
    {
        // The claim is undone here by hand, because stopChannel ignores a record that isn't
        // active.
        voiceOwners[static_cast<size_t>(voice)] = -1;
        c.voice = -1;
        return;
    }
    // Held from here until stopChannel releases it; picked must not be used after this line.
    c.resource = std::move(picked);
    // Place, distances, pitch, volume and looping are set between the driver's start and end
    // calls, so the sound has them from its first moment.
    if (driver->isPositional(c.kind))
    {
        placeChannel(c);
        driver->setMinMaxDistance(voice, c.minDistance, c.maxDistance);
    }
    driver->setPitch(voice, c.frequency, c.pitch);
    driver->setVolume(voice, channelVolume(c));
    if (wholeSound)
    {
        driver->setSoundLooping(voice, loop);
        driver->playSoundEnd(voice, c.soundBuffer);
    }
    else
    {
        driver->setStreamLooping(voice, c.stream, loop);
        driver->playStreamEnd(voice, c.stream, 0);
    }
    c.active = true;
}

void SoundSystem::playSound(int32_t key, const ResourceHandle& sound, int32_t owner, bool loop,
                            const WorldPosition3D& position, float minDistance, float fadeIn)
{
    if (!initialised || !sound.isSet())
        return;
    // A key above 0 holds one sound per owner, so the old one goes first, which also frees its
    // record and voice for the new one. It stays stopped even if the new start is refused. Under
    // other keys, or without an owner, sounds may overlap.
    if (owner != -1 && key > 0)
        stopSoundOf(key, owner);
    startChannel(position, findFreeChannel(), sound, owner, key, loop, minDistance, fadeIn);
}

// Gives the first match in table order. The music records are searched too, and those have owner
// and key -1.
SoundChannel* SoundSystem::findChannelOf(int32_t key, int32_t owner)
{
    for (SoundChannel& channel : channels)
        if (channel.active && channel.owner == owner && channel.key == key)
            return &channel;
    return nullptr;
}

void SoundSystem::stopSoundOf(int32_t key, int32_t owner)
{
    if (SoundChannel* channel = findChannelOf(key, owner))
        stopChannel(*channel);
}

void SoundSystem::stopSound(const ResourceHandle& sound)
{
    if (!sound.isSet())
        return;
    // A bank is stopped by its own handle as well as a sound by its own.
    for (SoundChannel& channel : channels)
        if (channel.active && (channel.resource.index() == sound.index() || channel.startHandle == sound.index()))
            stopChannel(channel);
}

// Covers music and movie audio as well; records that aren't active are passed over by stopChannel.
void SoundSystem::stopAllChannels()
{
    for (SoundChannel& channel : channels)
        stopChannel(channel);
}

// Ends a record however it was started. A record with neither stream nor buffer is an external
// stream, as openExternalStream sets neither, and is closed as one.
void SoundSystem::stopChannel(SoundChannel& channel)
{
    if (!channel.active)
        return;
    if (channel.stream != 0)
        driver->closeStream(channel.voice, channel.stream);
    else if (channel.soundBuffer != 0)
        driver->stopSound(channel.voice);
    else
        driver->closeExternalStream(channel.voice);
    channel.active = false;
    channel.fadingIn = channel.fadingTo = channel.fadingOutToStop = false;
    // The voice is freed just when the table still names this record, so a voice that belongs to
    // another one isn't taken from it.
    if (channel.voice >= 0 && channel.voice < static_cast<int32_t>(voiceOwners.size()) &&
        voiceOwners[static_cast<size_t>(channel.voice)] == channel.index)
        voiceOwners[static_cast<size_t>(channel.voice)] = -1;
    // Released last, after the driver has stopped using the buffer or stream that the resource
    // owns.
    channel.resource.release();
}

void SoundSystem::fadeOutToStop(SoundChannel& channel, float seconds)
{
    if (!channel.active)
        return;
    if (seconds <= 0.0f)
    {
        stopChannel(channel);
        return;
    }
    channel.fadingIn = false;
    channel.fadingTo = false;
    channel.fadingOutToStop = true;
    // The rate is set from the present volume, so the fade lasts the given seconds wherever it
    // begins: 0.5 over 2 seconds gives -0.25 per second. applyFade stops the record when it
    // reaches 0.
    channel.fadeRate = -channel.volume / seconds;
    channel.fadeStamp = uptime();
}

// ---------------------------------------------------------------------------------------------
// Music

void SoundSystem::playMusic(const ResourceHandle& music, float fadeIn, float volume, float fadeOut)
{
    if (!initialised || !music.isSet() || !g_resourceSystem || channels.size() < static_cast<size_t>(FirstSoundChannel))
        return;
    // The track is checked before the playing one is touched, so a missing or failed file leaves
    // the old music running.
    const auto* track = dynamic_cast<const MusicResource*>(g_resourceSystem->getResource(music));
    if (!track || track->failed || track->driverStream == 0)
        return;
    fadeOutMusic(fadeOut);
    // Takes the record the current track is not using: 0 for the first track, then 1, then 0
    // again. The old track can so fade out on its own voice while the new one fades in.
    const int32_t record = currentMusicChannel == -1 ? 0 : 1 - currentMusicChannel;
    SoundChannel& c = channels[static_cast<size_t>(record)];
    // If a third track comes while the first is still fading out, the first is cut off here to
    // make room.
    stopChannel(c);
    resetRecord(c, true);
    int first = 0;
    int count = 0;
    driver->getChannelRange(SoundKindMusic, first, count);
    // Music voices go with the records, record 0 on the first voice of the range and record 1 on
    // the second, so takeVoice isn't needed. stopChannel above has already freed the voice.
    const int32_t voice = first + record;
    if (record >= count || voice >= static_cast<int32_t>(voiceOwners.size()))
        return;
    c.kind = SoundKindMusic;
    c.volume = volume;
    c.fadeTarget = volume;
    c.stream = track->driverStream;
    c.frequency = track->sampleRate;
    c.startHandle = music.index();
    c.startTime = uptime();
    if (fadeIn > 0.0f)
    {
        c.volume = 0.0f;
        c.fadeRate = 1.0f / fadeIn;
        c.fadeStamp = c.startTime;
        c.fadingIn = true;
    }
    c.driverId = driver->playStreamStart(voice, c.stream);
    if (c.driverId == -1)
        return;
    c.voice = voice;
    voiceOwners[static_cast<size_t>(voice)] = record;
    c.resource = music;
    driver->setPitch(voice, c.frequency, c.pitch);
    driver->setVolume(voice, channelVolume(c));
    driver->setStreamLooping(voice, c.stream, true);
    // Continues where fadeOutMusic last noted the track's position.
    driver->playStreamEnd(voice, c.stream, track->resumePosition);
    c.active = true;
    // Changed just after a successful start; a failed one leaves the index on the old track's
    // record.
    currentMusicChannel = record;
}

void SoundSystem::fadeOutMusic(float seconds)
{
    if (!initialised || currentMusicChannel < 0)
        return;
    SoundChannel& c = channels[static_cast<size_t>(currentMusicChannel)];
    if (!c.active)
        return;
    // The position is read while the voice is still open, because a fade of 0 seconds stops it at
    // once. After a longer fade the track later resumes from where the fade began, not from where
    // it fell silent.
    Resource* playing = g_resourceSystem ? g_resourceSystem->getResource(c.resource) : nullptr;
    if (auto* track = dynamic_cast<MusicResource*>(playing))
        track->resumePosition = driver->getStreamPosition(c.voice);
    fadeOutToStop(c, seconds);
}

void SoundSystem::fadeMusicTo(float seconds, float volume)
{
    if (!initialised || currentMusicChannel < 0)
        return;
    SoundChannel& c = channels[static_cast<size_t>(currentMusicChannel)];
    // Compared with the target and not the present volume, so asking for the same volume again
    // during a fade doesn't restart it.
    if (!c.active || volume == c.fadeTarget)
        return;
    c.fadeTarget = volume;
    // A fade-out under way is cancelled too, so the track plays on at the new volume instead of
    // stopping.
    c.fadingIn = c.fadingTo = c.fadingOutToStop = false;
    if (seconds <= 0.0f)
    {
        c.volume = volume;
        driver->setVolume(c.voice, channelVolume(c));
        return;
    }
    c.fadeStamp = uptime();
    if (volume > c.volume)
    {
        c.fadingIn = true;
        // As at a start, the seconds are for the full range from 0 to 1: going from 0.2 to 0.7
        // with 2 seconds takes 1 second.
        c.fadeRate = 1.0f / seconds;
    }
    else
    {
        c.fadingTo = true;
        c.fadeRate = -1.0f / seconds;
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

float SoundSystem::getPlayerMovementVolume() const
{
    // Until the variable is ready the factor is 0, which silences the movement loops started
    // meanwhile.
    return vars[VarVolumePlayerMovement].isReady(false) ? vars[VarVolumePlayerMovement].getFloat() : 0.0f;
}

WorldPosition3D SoundSystem::viewPosition()
{
    WorldPosition3D place;
    if (g_clientSystem)
    {
        // The view supplies zone, x and y; whatever else the position holds keeps its default.
        const WorldPosition view = g_clientSystem->getViewPosition();
        place.zone = view.zone;
        place.x = view.x;
        place.y = view.y;
    }
    return place;
}

void SoundSystem::playAtLocalPlayer(const std::string& soundName)
{
    if (soundName.empty() || !g_resourceSystem)
        return;
    // No loader knows a bank's name without its extension, and the wait for it would end the program.
    ResourceHandle sound;
    g_resourceSystem->request(soundFileName(soundName), sound);
    // Key 0 doesn't replace anything, so several of these sounds can overlap. The position stays
    // at its default and placeChannel fills in the player's own when the player is found.
    playSound(0, sound, localPlayerId(), false, WorldPosition3D(), 0.0f, 0.0f);
}

void SoundSystem::playServerSound(const ResourceHandle& sound, int32_t owner, const WorldPosition3D& position,
                                  float parameter)
{
    if (!initialised || !sound.isSet())
        return;
    // The event's parameter is passed as the minimum distance, so a value above 0 overrides the
    // bank's. With key 0, an owner's earlier sounds go on playing.
    if (SoundChannel* channel = findFreeChannel())
        startChannel(position, channel, sound, owner, 0, false, parameter, 0.0f);
}

// The -1 for a missing player is also the mark for no owner, so a sound started then simply plays
// without one.
int32_t SoundSystem::localPlayerId()
{
    const EntityBase* player = g_clientSystem ? g_clientSystem->getLocalPlayerEntity() : nullptr;
    return player ? player->entityNumber : -1;
}

// ---------------------------------------------------------------------------------------------
// External streams

SoundChannel* SoundSystem::externalChannel(int32_t index)
{
    // Checks the range but not whether the record is active, so callers that go on to the driver
    // test that themselves.
    if (!initialised || index < 0 || index >= static_cast<int32_t>(channels.size()))
        return nullptr;
    return &channels[static_cast<size_t>(index)];
}

bool SoundSystem::openExternalStream(int32_t index, int channelCount, int rate)
{
    SoundChannel* channel = externalChannel(index);
    if (!channel)
        return false;
    SoundChannel& c = *channel;
    // Whatever the record was playing must end before the reset, which would forget its voice.
    stopChannel(c);
    resetRecord(c, false);
    c.kind = SoundKindDialog;
    c.frequency = rate;
    // Movie audio draws on the same voices as dialog and can fail to open when they are all taken.
    const int32_t voice = takeVoice(c.kind, c.index);
    if (voice < 0)
        return false;
    c.voice = voice;
    c.driverId = driver->openExternalStream(voice, channelCount, rate);
    if (c.driverId == -1)
    {
        voiceOwners[static_cast<size_t>(voice)] = -1;
        c.voice = -1;
        return false;
    }
    driver->setPitch(voice, c.frequency, c.pitch);
    driver->setVolume(voice, channelVolume(c));
    driver->setSoundLooping(voice, false);
    // Dialog sounds in place: at the listener, not wherever the voice last sounded.
    if (driver->isPositional(c.kind))
        driver->setSoundPosition(voice, c.position);
    c.active = true;
    return true;
}

bool SoundSystem::canAddExternalStreamData(int32_t index)
{
    const SoundChannel* c = externalChannel(index);
    return c && c->active && driver->canAddExternalStreamData(c->voice);
}

int SoundSystem::addExternalStreamData(int32_t index, std::span<const int16_t> samples, int frames)
{
    const SoundChannel* c = externalChannel(index);
    // An index out of range or a closed stream gives 0 frames, the same answer as a driver that
    // can take none.
    return c && c->active ? driver->addExternalStreamData(c->voice, samples, frames) : 0;
}

float SoundSystem::getStreamTime(int32_t index)
{
    const SoundChannel* c = externalChannel(index);
    return c && c->active ? driver->getStreamTime(c->voice) : 0.0f;
}

void SoundSystem::closeExternalStream(int32_t index)
{
    // Goes through stopChannel so that the voice is handed back along with the driver's stream.
    // Closing twice does nothing the second time.
    if (SoundChannel* c = externalChannel(index))
        stopChannel(*c);
}
