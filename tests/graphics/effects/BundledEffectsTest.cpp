// The bundled effects: every effect, beam, swipe and flare file that the database, the models'
// animation events and the effect files themselves name is there and loads without a report, with
// its sprites in the assets; the tags the events name are on their models; the weather's two
// effects are among them.
#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "graphics/effects/BeamDefinition.h"
#include "graphics/effects/EffectDefinition.h"
#include "graphics/effects/Flare.h"
#include "graphics/effects/SwipeDefinition.h"
#include "graphics/model/ModelAnimation.h"
#include "graphics/model/ModelResource.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace
{
// The trailing slash lets folder and file names be appended directly. Names below are kept
// relative to this folder, the form in which resources are requested.
const std::string assets = std::string(TE_SOURCE_DIR) + "/Assets/";

// The request events of the entity code and which of their parameters are tags: the effect file
// is always the first.
struct EventShape
{
    // Compared whole with an event's name; the names in the table differ, so an event meets at
    // most one row.
    const char* name;
    // Without the dot, to match what extensionOf returns.
    const char* extension;
    // Indices into the event's parameters, so {1, 2} means the second and third.
    std::vector<size_t> tags;
};
// An event whose name has no row here is passed over, so a new kind of effect event needs a row
// before its files and tags are checked.
const EventShape eventShapes[] = {
    {"startEffect", "eff", {1}},  {"stopEffect", "eff", {1}},  {"spawnEffect", "eff", {1}},
    {"startBeam", "bem", {1}},    {"stopBeam", "bem", {1}},    {"startSwipe", "swp", {1, 2}},
    {"stopSwipe", "swp", {1, 2}}, {"startAttachedSwipe", "swp", {1}}, {"stopAttachedSwipe", "swp", {1}},
};

// The extension is given with its dot and compared by case. Results use forward slashes on every
// platform, so they can be matched against names written in the data.
std::set<std::string> filesUnder(const std::string& folder, const std::string& extension)
{
    std::set<std::string> found;
    std::error_code error;
    // With the error code, a folder that can't be opened gives an empty set instead of an
    // exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets + folder, error))
        if (entry.path().extension() == extension)
            found.insert(std::filesystem::relative(entry.path(), assets).generic_string());
    return found;
}


// "Effects/rain.eff" gives "eff". A name without a dot comes back whole, as npos + 1 is 0.
std::string extensionOf(const std::string& name)
{
    return name.substr(name.rfind('.') + 1);
}

// A handle named Textures/Effects/beam.sdr is looked up as Textures/Effects/beam.tga; only the
// image's presence is tested.
bool textureOf(const ResourceHandle& shader)
{
    return g_fileSystem->fileExists(DirAssets, replaceExtension(shader.getName(), "tga"));
}
}

TEST(BundledEffectsTest, EveryEffectFileNamedLoadsWhole)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    CapturedLog log;

    // Named by the database.
    std::set<std::string> named;
    // Group 1 drops the quotes. Excluding quotes inside the path keeps a match from running into
    // the next string.
    const std::regex effectPath("\"(Effects/[^\"]+\\.(eff|bem|swp|flr))\"");
    for (const std::string& file : filesUnder("Database", ".gdb"))
    {
        std::string text;
        ASSERT_TRUE(readDiskFile(assets + file, text));
        for (std::sregex_iterator it(text.begin(), text.end(), effectPath), end; it != end; ++it)
            named.insert((*it)[1].str());
    }
    // A few known names prove that the scan found something; an empty set would leave the loops
    // below with little to check.
    EXPECT_TRUE(named.count("Effects/Combat/normalHit.eff"));
    EXPECT_TRUE(named.count("Effects/hitNormal.eff"));
    EXPECT_TRUE(named.count("Effects/starFlare.flr"));
    // Added by hand, so they are checked even if no scan finds them.
    named.insert("Effects/rain.eff");
    named.insert("Effects/snow.eff");

    // Named by the models' client events, whose tags must be on the model.
    for (const std::string& file : filesUnder("Models", ".mdl"))
    {
        ResourceHandle handle;
        g_resourceSystem->request(file, handle);
        // The cast gives null for a missing resource as well as for one of another type; both end
        // the test before the model is used.
        const auto* model = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(handle));
        ASSERT_NE(model, nullptr) << file;
        for (int32_t a = 0; a < model->animationCount; ++a)
            for (const auto& event : model->getAnimation(a)->clientEvents)
                for (const EventShape& shape : eventShapes)
                {
                    if (event->name != shape.name)
                        continue;
                    ASSERT_FALSE(event->parameters.empty()) << file << " " << event->name;
                    // Events name the file without its folder: repairBeam.bem becomes
                    // Effects/repairBeam.bem, the form the database uses.
                    named.insert("Effects/" + event->parameters[0]);
                    EXPECT_EQ(extensionOf(event->parameters[0]), shape.extension) << file;
                    // A negative index means the model lacks the tag. at() throws when the event
                    // has too few parameters, which fails the test instead of reading past the
                    // end.
                    for (size_t tag : shape.tags)
                        EXPECT_GE(model->findBoneOrTag(event->parameters.at(tag)), 0)
                            << file << " " << event->name << " " << event->parameters.at(tag);
                }
    }
    EXPECT_TRUE(named.count("Effects/repairBeam.bem"));
    EXPECT_TRUE(named.count("Effects/weaponSwipe.swp"));
    EXPECT_TRUE(named.count("Effects/debris.eff"));

    // Every named file is there and loads; and every file there is one of them or named by one.
    std::set<std::string> pending = named;
    // Names already taken from pending. Skipping them ends the loop even when a swipe is named by
    // several effects.
    std::set<std::string> checked;
    while (!pending.empty())
    {
        const std::string name = *pending.begin();
        pending.erase(pending.begin());
        if (!checked.insert(name).second)
            continue;
        SCOPED_TRACE(name);
        EXPECT_TRUE(g_fileSystem->fileExists(DirAssets, name));
        ResourceHandle handle;
        g_resourceSystem->request(name, handle);
        const Resource* resource = g_resourceSystem->getResource(handle);
        const std::string extension = extensionOf(name);
        if (extension == "eff")
        {
            const auto* effect = dynamic_cast<const EffectDefinition*>(resource);
            ASSERT_NE(effect, nullptr);
            if (effect->hasModel())
                EXPECT_NE(dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(effect->model)), nullptr);
            else
                EXPECT_TRUE(textureOf(effect->shader)) << effect->shader.getName();
            // An effect must emit somehow: an interval of 0 means no steady spawning, so it then
            // needs a count.
            EXPECT_TRUE(effect->spawnInterval > 0.0f || effect->spawnCount > 0);
            // Queued for the same checks, since a swipe may be named only by an effect.
            if (!effect->swipeName.empty())
                pending.insert("Effects/" + effect->swipeName);
        }
        else if (extension == "bem")
        {
            const auto* beam = dynamic_cast<const BeamDefinition*>(resource);
            ASSERT_NE(beam, nullptr);
            EXPECT_TRUE(textureOf(beam->shader));
        }
        else if (extension == "swp")
        {
            const auto* swipe = dynamic_cast<const SwipeDefinition*>(resource);
            ASSERT_NE(swipe, nullptr);
            EXPECT_TRUE(textureOf(swipe->shader));
        }
        else
        {
            const auto* flare = dynamic_cast<const Flare*>(resource);
            ASSERT_NE(flare, nullptr);
            // Without this an empty flare would pass, as the loop below would have nothing to
            // test.
            EXPECT_FALSE(flare->elements.empty());
            for (const FlareElement& element : flare->elements)
                EXPECT_TRUE(textureOf(element.shader)) << element.shader.getName();
        }
    }
    // The reverse check uses checked, not named, so swipes reached through an effect count too.
    for (const char* extension : {".eff", ".bem", ".swp", ".flr"})
        for (const std::string& file : filesUnder("Effects", extension))
            EXPECT_TRUE(checked.count(file)) << file << " is named by nothing";
    EXPECT_EQ(log.complaints(), "");
}
