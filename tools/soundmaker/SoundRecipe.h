// A SoundRecipe describes one of the game's sounds in text: its file, rate, length and channels,
// and layers mixed over each other: tones (sine, square, saw or triangle, swept, with vibrato and
// tremolo), filtered noise, and note sequences, each under its own envelope. The sound maker
// renders every recipe of a recipe file into 16-bit PCM (wav) or Ogg Vorbis (ogg, by the path's
// extension). Build-time tool code; one thread.
//
// Recipe file: blocks of
//     sound <path> [rate=22050] [seconds=1] [channels=1] [peak=0.8] [quality=0] [seed=1]
//     {
//         <layer> <key=value ...>      one layer per line
//     }
// Layers and their keys (times in seconds, frequencies in Hz):
//     every layer  start length amp attack decay release pan am amdepth
//     tone         wave (sine, square, saw, triangle) freq to vibrato depth
//     noise        lowpass lowpassTo highpass
//     notes        wave step legato repeat transpose seq ("A3 C#4 - E4": names, '-' a rest)
// The envelope rises over attack, falls as exp(-t / decay) (no fall for 0) and fades out over
// release at the layer's end; am and amdepth wobble the loudness. The mix is scaled so that its
// loudest sample is peak.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct SoundLayer
{
    std::string kind;                          // tone, noise, notes
    std::map<std::string, std::string> values; // key=value as written
};

struct SoundRecipe
{
    std::string path; // relative to the asset folder; .wav or .ogg
    int32_t rate = 22050;
    float seconds = 1.0f;
    int32_t channels = 1;
    float peak = 0.8f;
    float quality = 0.0f; // Vorbis quality (-0.1 to 1) for ogg
    uint32_t seed = 1;    // of the noise
    std::vector<SoundLayer> layers;

    // The mix, interleaved, in [-1, 1].
    std::vector<float> render() const;
    // The file's bytes: a RIFF wave of 16-bit samples, or an Ogg Vorbis stream.
    std::vector<uint8_t> encode() const;
};

// Every recipe of a file's text. False, with the reason (naming the recipe and the layer) in error,
// for an unknown layer or key, a value that is not a number where one is needed, a note name that
// is not one, or a path that is neither .wav nor .ogg.
bool parseSoundRecipes(std::string_view text, std::vector<SoundRecipe>& out, std::string& error);

// 16-bit PCM wave file of interleaved samples in [-1, 1].
std::vector<uint8_t> writeWave(const std::vector<float>& samples, int32_t channels, int32_t rate);
// Ogg Vorbis stream of interleaved samples in [-1, 1] at a quality of -0.1 to 1; the stream's
// serial number makes the bytes repeatable.
std::vector<uint8_t> encodeVorbis(const std::vector<float>& samples, int32_t channels, int32_t rate, float quality,
                                  int32_t serial);
