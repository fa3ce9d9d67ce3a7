/*
 * Parses recipe text into sounds, synthesises each one and packs the samples as file bytes. The
 * parser checks layer kinds, keys and values up front, so rendering can look values up with
 * defaults and report no errors. Rendering adds the layers into one interleaved buffer of doubles:
 * a source function supplies the raw signal, Shape its envelope and pan, and addLayer joins the
 * two frame by frame. Only after the last layer is the whole mix scaled to the peak. Encoding
 * renders first, then picks the wave or Vorbis writer by the path's extension.
 */
#include "tools/soundmaker/SoundRecipe.h"

#include "core/StringUtil.h"
#include "core/Tokenizer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace
{
constexpr double Pi = 3.14159265358979323846;

// The keys each layer takes, beside the ones every layer takes.
const std::set<std::string> commonKeys = {"start", "length", "amp", "attack", "decay", "release", "pan", "am", "amdepth"};
// One row per layer kind, matched by exact name in validateLayer.
struct LayerKeys
{
    const char* kind;
    std::set<std::string> keys;
};
// A new kind needs a row here and a branch in SoundRecipe::render: with the row alone it passes
// validation but adds nothing to the mix.
const LayerKeys layerKeys[] = {
    {"tone", {"wave", "freq", "to", "vibrato", "depth"}},
    {"noise", {"lowpass", "lowpassTo", "highpass"}},
    {"notes", {"wave", "step", "legato", "repeat", "transpose", "seq"}},
};
// oscillator compares against these same words and treats whatever it doesn't recognise as a sine,
// so a name added only here would sound like one.
const char* const waveNames[] = {"sine", "square", "saw", "triangle"};

// The whole text must be a number: "12x" fails because strtod stops at the x. Empty text leaves
// out untouched, but a failure on trailing characters has already overwritten it.
bool parseNumber(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

// A note name such as A4, C#3 or Eb2 as a frequency (A4 = 440 Hz); false for anything else.
bool noteFrequency(const std::string& name, double& frequency)
{
    static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return false;
    int semitone = semitones[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#' || name[at] == 'b')
    {
        // The accidental may step outside the octave's 0 to 11 range, which the sum below absorbs:
        // Cb4 becomes -1 and so lands on B3.
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    double octave = 0.0;
    // "A#" passes the length test but leaves an empty octave here, which parseNumber rejects. The
    // floor comparison turns away fractional octaves such as A4.5.
    if (!parseNumber(name.substr(at), octave) || octave != std::floor(octave))
        return false;
    // MIDI numbering, where C4 is 60 and each octave adds 12. A4 gives 12 * 5 + 9 = 69 and so
    // exactly 440 Hz; C#3 gives 49, twenty semitones lower, about 138.6 Hz.
    const double midi = 12.0 * (octave + 1.0) + semitone;
    frequency = 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
    return true;
}

// Cuts at commas and drops empty pieces, so "A3,,C4" yields two parts and empty text none. Spaces
// are kept as part of a piece.
std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    while (begin <= text.size())
    {
        const size_t comma = text.find(',', begin);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > begin)
            parts.push_back(text.substr(begin, end - begin));
        // After the last piece begin becomes size + 1, which is what ends the loop.
        begin = end + 1;
    }
    return parts;
}

// A layer's values as numbers, with the defaults of the keys it leaves out.
class LayerValues
{
public:
    explicit LayerValues(const SoundLayer& layer) : layer(layer) {}
    // The result of parseNumber can be ignored because validateLayer has already refused layers
    // whose numeric values don't parse.
    double number(const char* key, double fallback) const
    {
        const auto found = layer.values.find(key);
        double value = fallback;
        if (found != layer.values.end())
            parseNumber(found->second, value);
        return value;
    }
    std::string text(const char* key, const char* fallback) const
    {
        const auto found = layer.values.find(key);
        return found == layer.values.end() ? fallback : found->second;
    }

private:
    // A reference, not a copy: the layer has to outlive this object.
    const SoundLayer& layer;
};

// Small, repeatable noise.
class Noise
{
public:
    // A zero state would stay zero through the shifts and exclusive-ors below, giving a constant
    // instead of noise, so a zero seed is replaced.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    // A xorshift step; the sequence depends on the seed alone. The state runs from 1 to
    // 4294967295, and the divisor is half that maximum, so results lie just above -1 up to 1.
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }

private:
    uint32_t state;
};

// Phase is counted in whole cycles, not radians, and only its fraction matters. The triangle
// climbs from -1 at 0 through 0 at a quarter to 1 at a half, then falls back.
double oscillator(const std::string& wave, double phase)
{
    const double cycle = phase - std::floor(phase);
    if (wave == "square")
        return cycle < 0.5 ? 1.0 : -1.0;
    if (wave == "saw")
        return 2.0 * cycle - 1.0;
    if (wave == "triangle")
        return cycle < 0.5 ? 4.0 * cycle - 1.0 : 3.0 - 4.0 * cycle;
    return std::sin(2.0 * Pi * cycle);
}

// The envelope and placement every layer shares.
struct Shape
{
    // start is measured from the beginning of the sound; attack, decay and release are durations
    // within the layer. am is a frequency in Hz, amDepth a fraction.
    double start, length, amp, attack, decay, release, pan, am, amDepth;

    // The order matters: the default length is what remains after start (0.75 for a start of 0.25
    // in a one-second sound), and release is capped by length.
    explicit Shape(const LayerValues& v, double seconds)
    {
        start = v.number("start", 0.0);
        length = v.number("length", seconds - start);
        amp = v.number("amp", 1.0);
        attack = v.number("attack", 0.005);
        decay = v.number("decay", 0.0);
        // Without the cap the fade would already be under way at the layer's first sample: a
        // length of 0.005 with the default release of 0.01 would begin at half gain.
        release = std::min(v.number("release", 0.01), length);
        pan = std::clamp(v.number("pan", 0.0), -1.0, 1.0);
        am = v.number("am", 0.0);
        amDepth = v.number("amdepth", 0.5);
    }
    // t is seconds since the layer began. The parts multiply, so an attack and a release that
    // overlap both apply.
    double gain(double t) const
    {
        double g = amp;
        if (attack > 0.0 && t < attack)
            g *= t / attack;
        if (decay > 0.0)
            g *= std::exp(-t / decay);
        if (release > 0.0 && t > length - release)
            g *= std::max(0.0, (length - t) / release);
        // The factor swings between 1 - amDepth and 1, so tremolo only takes loudness away. At the
        // default depth of 0.5 it starts at 0.75 and dips to 0.5.
        if (am > 0.0)
            g *= 1.0 - amDepth * (0.5 + 0.5 * std::sin(2.0 * Pi * am * t));
        return g;
    }
};

// Adds one layer's samples over [start, start + length) into the mix.
template <class Source>
void addLayer(std::vector<double>& mix, const SoundRecipe& recipe, const Shape& shape, Source source)
{
    const int64_t frames = static_cast<int64_t>(mix.size()) / recipe.channels;
    // Both ends are clamped to the mix, so a layer that runs past the end of the sound is cut off
    // there instead of writing beyond the buffer.
    const int64_t first = std::max<int64_t>(0, std::llround(shape.start * recipe.rate));
    const int64_t last = std::min<int64_t>(frames, std::llround((shape.start + shape.length) * recipe.rate));
    // A balance control: the centre leaves both sides at full gain, and panning only lowers the
    // opposite one. A pan of 0.5 gives left 0.5 and right 1. Mono output ignores it.
    const double left = std::min(1.0, 1.0 - shape.pan);
    const double right = std::min(1.0, 1.0 + shape.pan);
    for (int64_t frame = first; frame < last; ++frame)
    {
        const double t = static_cast<double>(frame - first) / recipe.rate;
        // source must be called once per frame and in order, because the tone and noise sources
        // carry their phase and filter state from one call to the next.
        const double value = source(t) * shape.gain(t);
        if (recipe.channels == 1)
            mix[static_cast<size_t>(frame)] += value;
        else
        {
            mix[static_cast<size_t>(frame * 2)] += value * left;
            mix[static_cast<size_t>(frame * 2 + 1)] += value * right;
        }
    }
}

// Phase is accumulated sample by sample instead of being computed from t, so a sweep or vibrato
// changes the pitch without jumps in the waveform.
void addTone(std::vector<double>& mix, const SoundRecipe& recipe, const Shape& shape, const std::string& wave,
             double from, double to, double vibrato, double depth)
{
    double phase = 0.0;
    addLayer(mix, recipe, shape, [&](double t) {
        // The sweep is geometric, covering equal musical intervals in equal times: from 400 to 100
        // Hz it passes 200 Hz halfway. A zero start frequency or length skips the division and
        // holds the pitch.
        const double sweep = shape.length > 0.0 && from > 0.0 ? std::pow(to / from, t / shape.length) : 1.0;
        double frequency = from * sweep;
        // depth is a fraction of the current frequency: 0.02 at 440 Hz swings between 431.2 and
        // 448.8 Hz.
        if (vibrato > 0.0)
            frequency *= 1.0 + depth * std::sin(2.0 * Pi * vibrato * t);
        const double value = oscillator(wave, phase);
        // The advance is in cycles: 441 Hz at a rate of 22050 moves 0.02 per sample, or 50 samples
        // to a cycle.
        phase += frequency / recipe.rate;
        return value;
    });
}

// White noise passes through a one-pole low-pass whose cutoff may sweep, then through a fixed
// high-pass.
void addNoise(std::vector<double>& mix, const SoundRecipe& recipe, const Shape& shape, const LayerValues& values,
              uint32_t seed)
{
    const double nyquist = recipe.rate / 2.0;
    // With neither low-pass key given, the cutoff stays at half the sample rate and the filter
    // below is bypassed.
    const double lowFrom = values.number("lowpass", nyquist);
    const double lowTo = values.number("lowpassTo", lowFrom);
    const double high = values.number("highpass", 0.0);
    Noise noise(seed);
    double low = 0.0;
    double rumble = 0.0;
    const double highCoefficient = 1.0 - std::exp(-2.0 * Pi * high / recipe.rate);
    addLayer(mix, recipe, shape, [&](double t) {
        double value = noise.next();
        // Geometric like the tone's sweep: 8000 to 500 Hz passes 2000 Hz halfway.
        const double cutoff = shape.length > 0.0 && lowFrom > 0.0 ? lowFrom * std::pow(lowTo / lowFrom, t / shape.length)
                                                                  : lowFrom;
        if (cutoff < nyquist)
        {
            // Moves low part of the way towards the new sample; a lower cutoff means a smaller
            // step and a duller sound. A cutoff of 1000 Hz at a rate of 22050 moves it about a
            // quarter of the way.
            low += (1.0 - std::exp(-2.0 * Pi * cutoff / recipe.rate)) * (value - low);
            value = low;
        }
        if (high > 0.0)
        {
            // rumble follows the slow part of the signal, so subtracting it leaves what lies above
            // the high-pass cutoff.
            rumble += highCoefficient * (value - rumble);
            value -= rumble;
        }
        return value;
    });
}

// Low byte first, as RIFF requires; bits above the lowest 16 are dropped.
void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Writes exactly four characters without a terminator, so a chunk name must be padded to four, as
// in "fmt ".
void putText(std::vector<uint8_t>& out, const char* text)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(text[i]));
}

bool endsWithNoCase(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    // The size test must come first, or the subtraction would wrap for a path shorter than the
    // suffix.
    return text.size() >= tail.size() && equalsNoCase(text.substr(text.size() - tail.size()), tail);
}

// Stops at the first fault and leaves its reason in error. wave and seq are checked as words, all
// other keys as numbers; render relies on this having passed.
bool validateLayer(const SoundLayer& layer, const std::string& where, std::string& error)
{
    const LayerKeys* shape = nullptr;
    for (const LayerKeys& row : layerKeys)
        if (layer.kind == row.kind)
            shape = &row;
    if (!shape)
    {
        error = where + ": unknown layer " + layer.kind;
        return false;
    }
    for (const auto& [key, value] : layer.values)
    {
        if (!commonKeys.count(key) && !shape->keys.count(key))
        {
            error = where + ": unknown key " + key;
            return false;
        }
        double number = 0.0;
        if (key == "wave")
        {
            if (std::find(std::begin(waveNames), std::end(waveNames), value) == std::end(waveNames))
            {
                error = where + ": unknown wave " + value;
                return false;
            }
        }
        else if (key == "seq")
        {
            // number is only scratch space here. Rests are let through, and an empty seq passes as
            // a layer without notes.
            for (const std::string& note : splitList(value))
                if (note != "-" && !noteFrequency(note, number))
                {
                    error = where + ": not a note: " + note;
                    return false;
                }
        }
        else if (!parseNumber(value, number))
        {
            error = where + ": not a number: " + key + "=" + value;
            return false;
        }
    }
    return true;
}

// Splits "key=value"; false without the sign.
bool splitPair(const std::string& token, std::string& key, std::string& value)
{
    // Only the first sign splits, so a value may contain another. An empty key is refused, but an
    // empty value is left for the caller to judge.
    const size_t sign = token.find('=');
    if (sign == std::string::npos || sign == 0)
        return false;
    key = token.substr(0, sign);
    value = token.substr(sign + 1);
    return true;
}
}

// Appends to out without clearing it, so recipes completed before an error stay there when this
// returns false.
bool parseSoundRecipes(std::string_view text, std::vector<SoundRecipe>& out, std::string& error)
{
    Tokenizer tokenizer(text);
    std::string word;
    while (tokenizer.nextToken(word, true))
    {
        if (word != "sound")
        {
            error = "expected sound, found " + word;
            return false;
        }
        SoundRecipe recipe;
        recipe.path = tokenizer.readString(false);
        if (!endsWithNoCase(recipe.path, ".wav") && !endsWithNoCase(recipe.path, ".ogg"))
        {
            error = recipe.path + ": neither .wav nor .ogg";
            return false;
        }
        std::string token;
        std::string key;
        std::string value;
        while (tokenizer.nextToken(token, false))
        {
            double number = 0.0;
            // Recipe settings are all numeric, so they are converted at once, whereas layer values
            // stay text until rendering.
            if (!splitPair(token, key, value) || !parseNumber(value, number))
            {
                error = recipe.path + ": bad setting " + token;
                return false;
            }
            // The integer settings drop any fraction, and a setting given twice keeps its last
            // value.
            if (key == "rate")
                recipe.rate = static_cast<int32_t>(number);
            else if (key == "seconds")
                recipe.seconds = static_cast<float>(number);
            else if (key == "channels")
                recipe.channels = static_cast<int32_t>(number);
            else if (key == "peak")
                recipe.peak = static_cast<float>(number);
            else if (key == "quality")
                recipe.quality = static_cast<float>(number);
            else if (key == "seed")
                recipe.seed = static_cast<uint32_t>(number);
            else
            {
                error = recipe.path + ": unknown setting " + key;
                return false;
            }
        }
        // Checked once all settings are read, so the order on the line doesn't matter. Rendering
        // divides by rate and channels, and addLayer knows only the mono and stereo layouts.
        if (recipe.rate < 8000 || recipe.seconds <= 0.0f || (recipe.channels != 1 && recipe.channels != 2))
        {
            error = recipe.path + ": rate, seconds or channels out of range";
            return false;
        }
        if (!tokenizer.expectToken("{"))
        {
            error = recipe.path + ": expected {";
            return false;
        }
        for (;;)
        {
            std::string kind;
            if (!tokenizer.nextToken(kind, true))
            {
                error = recipe.path + ": missing }";
                return false;
            }
            if (kind == "}")
                break;
            SoundLayer layer;
            layer.kind = kind;
            while (tokenizer.nextToken(token, false))
            {
                if (!splitPair(token, key, value))
                {
                    error = recipe.path + ", " + kind + ": expected key=value, found " + token;
                    return false;
                }
                // A repeated key keeps its last value.
                layer.values[key] = value;
            }
            if (!validateLayer(layer, recipe.path + ", " + kind, error))
                return false;
            recipe.layers.push_back(std::move(layer));
        }
        // A recipe is added only after its closing brace, so out never gains a half-read one.
        out.push_back(std::move(recipe));
    }
    return true;
}

std::vector<float> SoundRecipe::render() const
{
    const size_t frames = static_cast<size_t>(std::llround(static_cast<double>(seconds) * rate));
    std::vector<double> mix(frames * static_cast<size_t>(channels), 0.0);
    // Advanced for every layer, whatever its kind, so two noise layers differ while repeated
    // renders match. Inserting or moving a layer therefore changes the noise of those after it.
    // The unsigned arithmetic wraps by design of the type.
    uint32_t layerSeed = seed;
    for (const SoundLayer& layer : layers)
    {
        const LayerValues values(layer);
        layerSeed = layerSeed * 747796405u + 2891336453u;
        if (layer.kind == "noise")
            addNoise(mix, *this, Shape(values, seconds), values, layerSeed);
        else if (layer.kind == "tone")
        {
            const double from = values.number("freq", 440.0);
            addTone(mix, *this, Shape(values, seconds), values.text("wave", "sine"), from, values.number("to", from),
                    values.number("vibrato", 0.0), values.number("depth", 0.0));
        }
        else if (layer.kind == "notes")
        {
            const double step = values.number("step", 0.25);
            const double legato = values.number("legato", 0.9);
            // The count is truncated and never falls below one pass: 2.9 plays twice, 0 once.
            const int repeat = std::max(1, static_cast<int>(values.number("repeat", 1.0)));
            const double transpose = std::pow(2.0, values.number("transpose", 0.0) / 12.0);
            const std::vector<std::string> notes = splitList(values.text("seq", ""));
            Shape shape(values, seconds);
            const double start = shape.start;
            // Notes take their length from the step, not from the layer's length key. A step of
            // 0.25 with legato 0.9 sounds for 0.225 seconds and leaves a short gap; legato above 1
            // overlaps the next note.
            shape.length = step * legato;
            // Shape capped release against the layer's length, so it has to be capped again for
            // the shorter note.
            shape.release = std::min(shape.release, shape.length);
            for (int pass = 0; pass < repeat; ++pass)
            {
                for (size_t i = 0; i < notes.size(); ++i)
                {
                    double frequency = 0.0;
                    // A rest is not a note name and fails here. It still takes up its step,
                    // because the start time below is computed from the index.
                    if (!noteFrequency(notes[i], frequency))
                        continue;
                    // With four entries and a step of 0.25, the third entry of the second pass
                    // starts (1 * 4 + 2) * 0.25 = 1.5 seconds after the layer does.
                    shape.start = start + (static_cast<double>(pass) * static_cast<double>(notes.size()) +
                                           static_cast<double>(i)) * step;
                    frequency *= transpose;
                    // Equal end frequencies mean no sweep. Each note is a separate tone with its
                    // own envelope and a phase starting at zero.
                    addTone(mix, *this, shape, values.text("wave", "sine"), frequency, frequency,
                            values.number("vibrato", 0.0), values.number("depth", 0.0));
                }
            }
        }
    }
    double loudest = 0.0;
    for (double sample : mix)
        loudest = std::max(loudest, std::fabs(sample));
    // One factor for both channels keeps the stereo balance; a loudest sample of 1.6 with a peak
    // of 0.8 halves everything. amp thus sets layers against each other, not the final loudness. A
    // silent mix avoids the division and stays silent.
    const double scale = loudest > 0.0 ? peak / loudest : 0.0;
    std::vector<float> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<float>(mix[i] * scale);
    return out;
}

std::vector<uint8_t> SoundRecipe::encode() const
{
    const std::vector<float> samples = render();
    if (endsWithNoCase(path, ".wav"))
        return writeWave(samples, channels, rate);
    // Hashing the path gives a sound the same serial on every run, so the stream's bytes don't
    // vary by a random number. The mask below keeps it non-negative.
    uint32_t serial = 0;
    for (char c : path)
        serial = serial * 31u + static_cast<uint8_t>(c);
    return encodeVorbis(samples, channels, rate, quality, static_cast<int32_t>(serial & 0x7FFFFFFF));
}

std::vector<uint8_t> writeWave(const std::vector<float>& samples, int32_t channels, int32_t rate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putText(out, "RIFF");
    // The RIFF size leaves out its own field and the tag before it: the 44 header bytes less 8,
    // plus the data.
    put32(out, 36 + dataBytes);
    putText(out, "WAVE");
    putText(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<uint32_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 and 2 for mono at 22050.
    put32(out, static_cast<uint32_t>(rate * channels * 2));
    put16(out, static_cast<uint32_t>(channels * 2));
    put16(out, 16);
    putText(out, "data");
    put32(out, dataBytes);
    for (float sample : samples)
    {
        // Clamping comes before scaling so that an out-of-range sample saturates instead of
        // wrapping to the opposite sign. -1 maps to -32767.
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(value))));
    }
    return out;
}

std::vector<uint8_t> encodeVorbis(const std::vector<float>& samples, int32_t channels, int32_t rate, float quality,
                                  int32_t serial)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // A refused combination of rate, channels and quality gives an empty result; only info exists
    // yet and needs clearing.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    // Copies the page at once, since its pointers refer to the stream's own memory, which later
    // calls may reuse.
    auto writePage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the three headers out even though they don't fill a page, because Vorbis
    // audio must begin on a fresh one.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    constexpr size_t Block = 1024;
    size_t done = 0;
    bool ended = false;
    while (!ended)
    {
        const size_t count = std::min(Block, frames - done);
        // Writing zero frames tells the encoder the input is over. It then marks its last packet
        // as the end of the stream, which is what eventually ends this loop; empty input comes
        // straight here.
        if (count == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            // The encoder wants one array per channel, so the interleaved samples are separated
            // here.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int32_t c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        // One chunk of input may complete no block or several, so blocks, packets and pages are
        // each drained before more is fed in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    writePage(page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
    }
    // Torn down in reverse order of setup; info goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
