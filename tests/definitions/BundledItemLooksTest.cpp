// The bundled items' looks: the weapons and the sensor hang a bundled model on a tag every captain
// ship has, shown on the ship; a special item keeps its base's look; the platings retexture the
// hull with bundled textures for either variant.
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Joins a name, given relative and without a leading slash, to the Assets folder of the source
// tree, so the checks read the bundled files themselves.
std::string asset(const std::string& name)
{
    return testing_support::sourceDir() + "/Assets/" + name;
}

TEST(BundledItemLooksTest, WornItemsShowOnTheShips)
{
    Database database;
    // The loads are asserted rather than expected because every lookup below needs the entries
    // they bring in.
    ASSERT_TRUE(database.loadSubDatabaseText("items.gdb", testing_support::readFile(asset("Database/items.gdb")), -1,
                                             DatabaseEntryType::Item, -1));
    ASSERT_TRUE(database.loadSubDatabaseText("itemLooks.gdb",
                                             testing_support::readFile(asset("Database/itemLooks.gdb")), -1,
                                             DatabaseEntryType::None, -1));
    // The tag files are read once as raw text. An item is worn on any captain ship, so its tag has
    // to turn up in all three texts.
    const std::string shipTags[] = {testing_support::readFile(asset("Models/Captains/vanguard/tags.tag")),
                                    testing_support::readFile(asset("Models/Captains/corsair/tags.tag")),
                                    testing_support::readFile(asset("Models/Captains/mystic/tags.tag"))};
    for (const char* name : {"ItemAutocannon", "ItemFlakTurret", "ItemPlasmaCannon", "ItemSensorArray",
                             "ItemStarforgeCannon", "ItemRedbeardsFlak"})
    {
        const DatabaseEntry* item = database.findEntry(name);
        // The checks after this one dereference the entry, so a missing item ends the test here.
        ASSERT_NE(item, nullptr) << name;
        const std::string model = item->getString("UseModelName");
        EXPECT_TRUE(model.ends_with(".mdl")) << name;
        EXPECT_TRUE(std::filesystem::exists(asset(model))) << name << ": " << model;
        EXPECT_TRUE(item->getBool("ShowOnBody")) << name;
        // The default of 0 makes an item without a Scale key fail here as well as one with a zero
        // or negative scale.
        EXPECT_GT(item->getFloat("Scale", 0.0f), 0.0f) << name;
        const std::string tag = item->getString("TagName");
        // The space added in the search ends the match where the tag's name ends: a name that
        // merely begins with the wanted tag, such as one with a digit appended, does not count as
        // found.
        for (const std::string& tags : shipTags)
            EXPECT_NE(tags.find(tag + " "), std::string::npos) << name << ": " << tag;
    }
    for (const char* name : {"ItemHullPlatingMk1", "ItemHullPlatingMk2"})
    {
        const DatabaseEntry* plating = database.findEntry(name);
        ASSERT_NE(plating, nullptr) << name;
        for (const char* key : {"SkinTextureNameMale", "SkinTextureNameFemale"})
        {
            // The keys hold the texture path without its extension, so .tga is appended before
            // looking for the file.
            const std::string texture = plating->getString(key);
            EXPECT_TRUE(std::filesystem::exists(asset(texture + ".tga"))) << name << " " << key << ": " << texture;
        }
    }
}
}
