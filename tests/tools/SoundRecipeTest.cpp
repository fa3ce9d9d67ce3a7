#include "tools/soundmaker/SoundRecipe.h"

#include "graphics/sound/SoundServices.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>

using testing_support::readFile;

namespace
{
std::vector<SoundRecipe> bundledRecipes()
{
    std::vector<SoundRecipe> recipes;
    std::string error;
    EXPECT_TRUE(parseSoundRecipes(readFile(testing_support::sourceDir() + "/tools/soundmaker/sounds.recipe"), recipes,
                                  error))
        << error;
    return recipes;
}

bool bundled(const std::string& path)
{
    return std::filesystem::exists(testing_support::sourceDir() + "/Assets/" + path);
}
}

// The sounds and music in Assets/ are exactly what their recipes make.
TEST(SoundRecipeTest, BundledSoundsMatchTheirRecipes)
{
    const std::vector<SoundRecipe> recipes = bundledRecipes();
    EXPECT_GE(recipes.size(), 70u);
    for (const SoundRecipe& recipe : recipes)
    {
        const std::vector<uint8_t> bytes = recipe.encode();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), readFile(testing_support::sourceDir() + "/Assets/" + recipe.path))
            << recipe.path << " differs from its recipe: run scripts/make-sounds.sh";
    }
}

// Every sound file the bundled data names is there: the database's sounds and music files (a sound
// without an extension is a bank, Sounds/<name>.snd), the menus' sounds, and the members of every
// sound bank and level bank.
TEST(SoundRecipeTest, EverySoundTheDataNamesIsBundled)
{
    const std::string root = testing_support::sourceDir();
    const std::regex named("Sounds/[A-Za-z0-9_/]+(\\.[a-z]+)?|Music/[A-Za-z0-9_/]+\\.[a-z]+");
    std::set<std::string> names;
    for (const char* folder : {"/Assets/Database", "/Assets/UI", "/Assets/Sounds", "/Assets/Sounds/Levels"})
    {
        for (const auto& file : std::filesystem::directory_iterator(root + folder))
        {
            const std::string text = readFile(file.path().string());
            for (std::sregex_iterator at(text.begin(), text.end(), named), end; at != end; ++at)
                names.insert(at->str());
        }
    }
    EXPECT_GE(names.size(), 60u);
    for (const std::string& name : names)
    {
        const bool hasExtension = name.find('.') != std::string::npos;
        EXPECT_TRUE(bundled(hasExtension ? name : name + ".snd")) << name;
    }
}

// Every sound the program's own code names is bundled too: the sounds the server plays for the
// players (a money pick-up, a gate found, a resurrection) and those of the client's covenant
// mirrors (the alarm), each as the file its name stands for.
TEST(SoundRecipeTest, EverySoundTheCodeNamesIsBundled)
{
    const std::string root = testing_support::sourceDir();
    const std::regex named("\"(Sounds/[A-Za-z0-9_./-]*[A-Za-z0-9_])\"");
    std::set<std::string> names;
    for (const char* folder : {"app", "client", "definitions", "graphics", "model", "net", "server", "ui", "world"})
        for (const auto& file : std::filesystem::recursive_directory_iterator(root + "/" + folder))
        {
            const std::string extension = file.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            const std::string text = readFile(file.path().string());
            for (std::sregex_iterator at(text.begin(), text.end(), named), end; at != end; ++at)
                names.insert((*at)[1].str());
        }
    EXPECT_GE(names.size(), 30u);
    for (const std::string& name : names)
        EXPECT_TRUE(bundled(soundFileName(name))) << name;
}

// Each kind of mistake in a recipe file is reported with the recipe it is in.
TEST(SoundRecipeTest, RejectsMistakes)
{
    const struct
    {
        const char* text;
        const char* report;
    } rows[] = {
        {"sound a.mp3\n{\n}\n", "a.mp3: neither .wav nor .ogg"},
        {"sound a.wav speed=2\n{\n}\n", "a.wav: unknown setting speed"},
        {"sound a.wav rate=fast\n{\n}\n", "a.wav: bad setting rate=fast"},
        {"sound a.wav channels=3\n{\n}\n", "a.wav: rate, seconds or channels out of range"},
        {"sound a.wav\n{\n hum freq=3\n}\n", "a.wav, hum: unknown layer hum"},
        {"sound a.wav\n{\n tone color=red\n}\n", "a.wav, tone: unknown key color"},
        {"sound a.wav\n{\n tone freq=high\n}\n", "a.wav, tone: not a number: freq=high"},
        {"sound a.wav\n{\n tone wave=pulse\n}\n", "a.wav, tone: unknown wave pulse"},
        {"sound a.wav\n{\n notes seq=A4,H2\n}\n", "a.wav, notes: not a note: H2"},
        {"sound a.wav\n{\n tone 440\n}\n", "a.wav, tone: expected key=value, found 440"},
        {"sound a.wav\n{\n tone freq=440\n", "a.wav: missing }"},
        {"noise\n", "expected sound, found noise"},
    };
    for (const auto& row : rows)
    {
        std::vector<SoundRecipe> recipes;
        std::string error;
        EXPECT_FALSE(parseSoundRecipes(row.text, recipes, error)) << row.text;
        EXPECT_EQ(error, row.report);
    }
}

// Layers sound where they are placed, at their pitch, and the mix is scaled to its peak: a square
// wave of 128 Hz at 8,192 Hz changes sign every 32 samples, a rest of a note sequence is silent,
// and stereo pans apart.
TEST(SoundRecipeTest, RendersLayersWhereTheySit)
{
    std::vector<SoundRecipe> recipes;
    std::string error;
    ASSERT_TRUE(parseSoundRecipes("sound a.wav rate=8192 seconds=0.125 peak=0.5\n"
                                  "{\n tone wave=square freq=128 attack=0 release=0\n}\n"
                                  "sound b.wav rate=8000 seconds=0.3\n"
                                  "{\n notes wave=sine step=0.1 legato=1 attack=0 release=0 seq=A4,-,E5\n}\n"
                                  "sound c.ogg rate=8000 seconds=0.1 channels=2\n"
                                  "{\n tone freq=200 pan=-1\n}\n",
                                  recipes, error))
        << error;
    const std::vector<float> square = recipes[0].render();
    ASSERT_EQ(square.size(), 1024u);
    for (size_t i = 0; i < square.size(); ++i)
        ASSERT_EQ(square[i], (i / 32) % 2 == 0 ? 0.5f : -0.5f) << i;

    const std::vector<float> notes = recipes[1].render();
    ASSERT_EQ(notes.size(), 2400u);
    const auto loudest = [&](size_t from, size_t to) {
        float peak = 0.0f;
        for (size_t i = from; i < to; ++i)
            peak = std::max(peak, std::fabs(notes[i]));
        return peak;
    };
    EXPECT_GT(loudest(0, 800), 0.5f);
    EXPECT_EQ(loudest(800, 1600), 0.0f);
    EXPECT_GT(loudest(1600, 2400), 0.5f);

    const std::vector<float> panned = recipes[2].render();
    float right = 0.0f;
    for (size_t i = 1; i < panned.size(); i += 2)
        right = std::max(right, std::fabs(panned[i]));
    EXPECT_EQ(right, 0.0f);
    const std::vector<uint8_t> ogg = recipes[2].encode();
    ASSERT_GT(ogg.size(), 4u);
    EXPECT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS");
}
