/*
 * Reads a level's sound bank from text and plays it: a background sound that is started and faded
 * out on request, and random sounds placed around the viewer. Reading requests each sound through
 * the resource system, and playing skips those whose handle is not set yet. The random sounds
 * advance only through update, which takes the seconds since its last call and keeps two timers
 * per sound.
 */
#include "graphics/sound/LevelSoundBankResource.h"

#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/Vector2.h"
#include "graphics/sound/SoundSystem.h"

namespace
{
constexpr float BaseSoundFadeSeconds = 5.0f;

// Without a random system each draw is 0, so any chance above 0 succeeds and the sound lands at
// minDistance.
float draw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

// Counts a running timer down; it stops at 0.
void countDown(bool& running, float& left, float seconds)
{
    if (!running)
        return;
    // Time past the end is dropped, not carried over: 0.1 left less 0.25 becomes 0.
    left -= seconds;
    if (left <= 0.0f)
    {
        left = 0.0f;
        running = false;
    }
}
}

std::unique_ptr<Resource> LevelSoundBankResource::load(const std::string&, const char* bytes, int32_t size, int32_t)
{
    auto bank = std::make_unique<LevelSoundBankResource>();
    bank->keepsBuffer = false;
    if (bytes && size > 0)
        bank->read(std::string_view(bytes, static_cast<size_t>(size)));
    // Empty input still gives a bank, one without sounds.
    return bank;
}

std::unique_ptr<Resource> LevelSoundBankResource::onMissing(const std::string&)
{
    return nullptr;
}

void LevelSoundBankResource::read(std::string_view text)
{
    Tokenizer tokenizer(text);
    std::string word;
    // A word that is neither keyword is skipped by itself, and reading goes on with the next
    // token.
    while (tokenizer.nextToken(word, true))
    {
        if (equalsNoCase(word, "randomSound"))
        {
            RandomSound& random = randomSounds.emplace_back();
            const std::string file = tokenizer.readString(false);
            if (g_resourceSystem)
                g_resourceSystem->request(file, random.sound, 0);
            // The order of this list is the order of the numbers in the text.
            for (float* value : {&random.delay, &random.interval, &random.chance, &random.minDistance,
                                 &random.maxDistance})
                tokenizer.readFloat(false, *value);
        }
        else if (equalsNoCase(word, "baseSound"))
        {
            baseSoundName = tokenizer.readString(false);
            if (g_resourceSystem)
                g_resourceSystem->request(baseSoundName, baseSound, 0);
        }
    }
}

void LevelSoundBankResource::update(float seconds)
{
    for (RandomSound& random : randomSounds)
    {
        // Both timers run side by side, so the longer one decides: with a delay of 12 and an
        // interval of 10, the next roll comes about 12 seconds after a successful one but 10 after
        // a failed one.
        countDown(random.delayRunning, random.delayLeft, seconds);
        countDown(random.intervalRunning, random.intervalLeft, seconds);
        if (random.delayRunning || random.intervalRunning)
            continue;
        // Restarted before the roll, so that a failed roll waits a whole interval instead of being
        // repeated at the next update.
        random.intervalRunning = true;
        random.intervalLeft = random.interval;
        if (random.chance <= 0.0f || draw() >= random.chance)
            continue;
        // A draw of 0.5 between 10 and 30 gives 10 + 0.5 * 20 = 20.
        const float distance = random.minDistance + draw() * (random.maxDistance - random.minDistance);
        Vector2 direction;
        direction.x = 2.0f * draw() - 1.0f;
        direction.y = 2.0f * draw() - 1.0f;
        // Normalizing leaves only the heading, so distance alone decides how far away the sound
        // is; the height stays the viewer's.
        direction.normalize();
        WorldPosition3D position = SoundSystem::viewPosition();
        position.x += direction.x * distance;
        position.y += direction.y * distance;
        // The offset can carry the position over the zone's edge, so the wrap has to come after
        // it.
        position.wrapToZone();
        if (g_soundSystem && g_soundSystem->isStarted() && random.sound.isSet())
            g_soundSystem->startChannel(position, g_soundSystem->findFreeChannel(), random.sound, -1, 0, false, 0.0f,
                                        0.0f);
        random.delayRunning = true;
        random.delayLeft = random.delay;
    }
}

void LevelSoundBankResource::startBaseSound()
{
    if (!g_soundSystem || !g_soundSystem->isStarted() || !baseSound.isSet())
        return;
    g_soundSystem->startChannel(WorldPosition3D(), g_soundSystem->findFreeChannel(), baseSound,
                                SoundSystem::localPlayerId(), SoundKeyBackground, true, 0.0f, BaseSoundFadeSeconds);
}

void LevelSoundBankResource::stopBaseSound()
{
    if (!g_soundSystem)
        return;
    // Finds the channel by the same key and player that startBaseSound passed, so no channel
    // number has to be kept; when none is found, nothing happens.
    if (SoundChannel* channel = g_soundSystem->findChannelOf(SoundKeyBackground, SoundSystem::localPlayerId()))
        g_soundSystem->fadeOutToStop(*channel, BaseSoundFadeSeconds);
}
