/*
 * Turns the text of a sound bank into fields and answers the random picks a start makes from them.
 * load and onMissing both hand back a bank, so callers tell a missing file by its failed flag.
 * read looks each word up in two key tables whose rows name the member to set, so another plain
 * number needs a row and a field but no new branch. The pick methods are const and leave the bank
 * as loaded.
 */
#include "graphics/sound/SoundBankResource.h"

#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"

namespace
{
using Bank = SoundBankResource;

// The float keys and the field each sets; a key without a number on its line sets 0.
struct FloatKey
{
    const char* name;
    float Bank::*field;
};
const FloatKey floatKeys[] = {
    {"MinDist", &Bank::minDist},
    {"MaxDist", &Bank::maxDist},
    {"Volume", &Bank::volume},
    {"VolumeVariation", &Bank::volumeVariation},
    {"Pitch", &Bank::pitch},
    {"PitchVariation", &Bank::pitchVariation},
};

struct IntKey
{
    const char* name;
    int32_t Bank::*field;
};
const IntKey intKeys[] = {
    {"MaxCount", &Bank::maxCount},
    {"MaxCountStartedAtOnce", &Bank::maxCountStartedAtOnce},
};

// Takes the first row whose name matches; null lets the caller go on to the next table.
template <class Row, size_t Count>
const Row* findKey(const Row (&rows)[Count], std::string_view word)
{
    for (const Row& row : rows)
        if (equalsNoCase(word, row.name))
            return &row;
    return nullptr;
}

// With value 1, variation 0.2 and a draw of 0.75 the result is 1 - 0.2 + 0.3 = 1.1.
float vary(float value, float variation)
{
    if (variation == 0.0f)
        return value;
    const float draw = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    return value - variation + draw * 2.0f * variation;
}
}

std::unique_ptr<Resource> SoundBankResource::load(const std::string&, const char* bytes, int32_t size, int32_t)
{
    auto bank = std::make_unique<SoundBankResource>();
    bank->keepsBuffer = false;
    // An empty file gives a bank with the default values and no sounds, not a failed one.
    if (bytes && size > 0)
        bank->read(std::string_view(bytes, static_cast<size_t>(size)));
    return bank;
}

std::unique_ptr<Resource> SoundBankResource::onMissing(const std::string&)
{
    auto bank = std::make_unique<SoundBankResource>();
    bank->keepsBuffer = false;
    bank->failed = true;
    return bank;
}

void SoundBankResource::read(std::string_view text)
{
    Tokenizer tokenizer(text);
    std::string word;
    while (tokenizer.nextToken(word, true))
    {
        if (equalsNoCase(word, "Sound"))
        {
            // The reference must not be kept past this pass: the next emplace_back may move the
            // elements.
            ResourceHandle& sound = sounds.emplace_back();
            if (g_resourceSystem)
                g_resourceSystem->request(tokenizer.readString(false), sound, 0);
            continue;
        }
        if (equalsNoCase(word, "PlayDuringPause"))
            playDuringPause = tokenizer.getBool();
        else if (const FloatKey* key = findKey(floatKeys, word))
        {
            float value = 0.0f;
            tokenizer.readFloat(false, value);
            this->*key->field = value;
        }
        else if (const IntKey* key = findKey(intKeys, word))
        {
            int value = 0;
            tokenizer.readInt(false, value);
            this->*key->field = value;
        }
    }
}

const ResourceHandle& SoundBankResource::pickSound() const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const ResourceHandle none;
    if (sounds.empty())
        return none;
    const size_t count = sounds.size();
    const float draw = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    // Three sounds and a draw of 0.7 give 2.1, so index 2.
    size_t pick = static_cast<size_t>(draw * static_cast<float>(count));
    if (pick >= count)
        pick = count - 1;
    return sounds[pick];
}

float SoundBankResource::pickVolume() const
{
    return vary(volume, volumeVariation);
}

float SoundBankResource::pickPitch() const
{
    return vary(pitch, pitchVariation);
}
