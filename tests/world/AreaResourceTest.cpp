#include "world/AreaResource.h"

#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/Tokenizer.h"
#include "definitions/BackgroundElement.h"
#include "tests/core/CapturedLog.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using testing_support::WorldFixture;

namespace
{
class AreaResourceTest : public WorldFixture
{
protected:
    // An area read from text, outside the resource manager.
    static void readText(AreaResource& area, const std::string& text, const std::string& source = "Levels/test.ara")
    {
        Tokenizer tokenizer(text);
        area.read(tokenizer, source);
    }

    // An area whose connection names are given, with one block per connection set (top, left,
    // right, bottom) and weight.
    struct BlockShape
    {
        std::array<int32_t, 4> connections;
        float weight;
        int32_t maxUse;
    };
    static std::string shapesText(const std::vector<std::string>& names, const std::vector<BlockShape>& blocks)
    {
        std::string text = "0\n" + std::to_string(names.size()) + "\n";
        for (const std::string& name : names)
            text += name + "\n";
        text += "0\n";
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            const BlockShape& b = blocks[i];
            text += "block b" + std::to_string(i) + " " + std::to_string(b.weight) + " 15 " + std::to_string(b.maxUse) +
                    "\n{\n-1 -1\n-1 -1\n" + std::to_string(b.connections[0]) + " " + std::to_string(b.connections[1]) +
                    " " + std::to_string(b.connections[2]) + " " + std::to_string(b.connections[3]) + "\n}\n";
        }
        return text;
    }
};

// The file of the hall block: two textures, four connection names, one object.
const char* const hallFile = "2\n"
                             "Levels/dust.tga\n"
                             "Levels/rock.tga\n"
                             "\n"
                             "4\n"
                             "levelEdgeClosed\n"
                             "levelBottleneck\n"
                             "closed\n"
                             "door\n"
                             "\n"
                             "1\n"
                             "Models/beacon.mdl\n"
                             "\n"
                             "block hall 1.000000 15 0 0 0 0 0\n"
                             "{\n"
                             "0 0 \n"
                             "0 1 \n"
                             "\t3\n"
                             "3\t\t3\n"
                             "\t3\n"
                             "1 0 0 4\n"
                             "}\n"
                             "\n";
}

// The writer's text is byte-exact, and what it writes reads back to the same area.
TEST_F(AreaResourceTest, TheHallBlockReadsAndSavesByteExact)
{
    AreaResource area;
    readText(area, hallFile);
    ASSERT_EQ(area.getBlockCount(), 1);
    const AreaBlock& hall = *area.getBlock(0);
    EXPECT_EQ(hall.name, "hall");
    EXPECT_FLOAT_EQ(hall.weight, 1.0f);
    EXPECT_EQ(hall.openEdges, 15);
    EXPECT_EQ(hall.tiles, (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(hall.connections, (std::array<int32_t, 4>{3, 3, 3, 3}));
    EXPECT_EQ(hall.placements[1].objectIndex, 0);
    EXPECT_EQ(hall.placements[1].facing, 4);
    EXPECT_EQ(area.doorConnection, 3);
    EXPECT_EQ(area.getTextureName(1), "Levels/rock.tga");
    EXPECT_EQ(area.getObjectName(0), "Models/beacon.mdl");
    EXPECT_EQ(area.getObjectName(1), "");

    EXPECT_EQ(area.writeText(), hallFile);
}

// Older headers stop after the weight; tokens between blocks are skipped; a placement outside the
// grid is ignored; flags are written back in their order (isSpecialRoom before hasHouse).
TEST_F(AreaResourceTest, ShortHeadersAndStrayTokensStillRead)
{
    AreaResource area;
    readText(area, "1 a.tga 0 0\n"
                   "stray words before the blocks\n"
                   "block short 2.5\n"
                   "{\n0 0\n0 0\n0 0 0 0\n7 1 0 4\n}\n"
                   "block flagged 3 6 2 1 0 1 0\n{\n-1 0 0 -1 0 0 0 0\n}\n");
    ASSERT_EQ(area.getBlockCount(), 2);
    const AreaBlock& first = *area.getBlock(0);
    EXPECT_FLOAT_EQ(first.weight, 2.5f);
    EXPECT_EQ(first.openEdges, 15);
    EXPECT_EQ(first.maxUse, 0);
    EXPECT_FALSE(first.alwaysHasMonsters || first.alwaysHasChest || first.isSpecialRoom || first.hasHouse);
    EXPECT_EQ(first.tiles, (std::vector<int32_t>{0, 0, 0, 0}));
    for (const AreaObjectPlacement& placement : first.placements)
        EXPECT_EQ(placement.objectIndex, -1) << "column 7 lies outside a block two tiles wide";

    const AreaBlock& second = *area.getBlock(1);
    EXPECT_EQ(second.openEdges, 6);
    EXPECT_EQ(second.maxUse, 2);
    EXPECT_TRUE(second.alwaysHasMonsters);
    EXPECT_FALSE(second.alwaysHasChest);
    EXPECT_TRUE(second.isSpecialRoom);
    EXPECT_FALSE(second.hasHouse);
    EXPECT_NE(area.writeText().find("block flagged 3.000000 6 2 1 0 1 0\n"), std::string::npos);
}

// Indices outside their lists and impossible counts are mended, each with an error line naming
// the file.
TEST_F(AreaResourceTest, BadIndicesAndCountsAreMendedWithAnErrorLine)
{
    CapturedLog log;
    AreaResource area;
    readText(area, "2 a.tga b.tga\n2 closed door\n1 m.mdl\n"
                   "block bad 1 15 0\n{\n7 1\n-5 0\n9 1 0 -2\n0 0 3 4\n1 1 0 2\n}\n");
    const AreaBlock& bad = *area.getBlock(0);
    EXPECT_EQ(bad.tiles, (std::vector<int32_t>{-1, 1, -1, 0}));
    EXPECT_EQ(bad.connections, (std::array<int32_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(bad.placements[0].objectIndex, -1);
    EXPECT_EQ(bad.placements[3].objectIndex, 0);
    EXPECT_TRUE(log.contains("Levels/test.ara: block bad has 2 texture indices outside its 2 textures\n"));
    EXPECT_TRUE(log.contains("Levels/test.ara: block bad has connection 9 outside its 2 connection names\n"));
    EXPECT_TRUE(log.contains("Levels/test.ara: block bad has connection -2 outside its 2 connection names\n"));
    EXPECT_TRUE(log.contains("Levels/test.ara: block bad has object 3 outside its 1 objects\n"));

    log.clear();
    AreaResource counts;
    readText(counts, "-4 2000000000 x y", "Levels/counts.ara");
    EXPECT_TRUE(counts.getTextures().empty());
    EXPECT_EQ(counts.getConnectionNames(), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(counts.getObjects().empty());
    EXPECT_TRUE(log.contains("Levels/counts.ara: negative texture count -4\n"));
    EXPECT_TRUE(log.contains("Levels/counts.ara: connection name count 2000000000 runs past the end of the file\n"));

    // Blocks beyond the limit (a damaged file of 200,000 would take minutes and gigabytes to lay
    // out) are left out: the first ones stay, and the line is given once.
    log.clear();
    std::string many = "0\n0\n0\n";
    for (int32_t i = 0; i < AreaResource::maxBlocks + 5; ++i)
        many += "block b" + std::to_string(i) + "\n{\n-1 -1\n-1 -1\n0 0 0 0\n}\n";
    AreaResource crowded;
    readText(crowded, many, "Levels/crowded.ara");
    EXPECT_EQ(crowded.getBlockCount(), AreaResource::maxBlocks);
    EXPECT_EQ(crowded.getBlock(AreaResource::maxBlocks - 1)->name, "b" + std::to_string(AreaResource::maxBlocks - 1));
    EXPECT_EQ(log.text(), "Levels/crowded.ara: more than 1024 blocks; the rest are left out\n");
    for (const CapturedLog::Line& line : log.lines())
        EXPECT_EQ(line.level, LogError);
}

// An area of three zero counts has nothing, and choosing from it draws no random number.
TEST_F(AreaResourceTest, AnEmptyAreaChoosesNothingWithoutADraw)
{
    AreaResource area;
    readText(area, "0\n0\n0\n");
    EXPECT_EQ(area.getBlockCount(), 0);
    EXPECT_TRUE(area.getTextures().empty());
    random.setState(2, 77u);
    std::vector<int32_t> counts;
    EXPECT_EQ(area.chooseBlock({-1, -1, -1, -1}, counts), -1);
    EXPECT_EQ(random.getState(2), 77u);
}

// Saving drops textures and objects nobody uses and renumbers the rest; names that are not one
// plain word are quoted and read back.
TEST_F(AreaResourceTest, SavingCompactsAndQuotesNamesThatAreNotOneWord)
{
    AreaResource area;
    readText(area, "5 t0 t1 t2 \"my rock.tga\" t4\n1 \"wide open\"\n3 m0 m1 m2\n"
                   "block \"big hall\" 1 15 0\n{\n3 3\n3 3\n0 0 0 0\n0 1 2 6\n}\n");
    const std::string text = area.writeText();
    EXPECT_EQ(text, "1\n\"my rock.tga\"\n\n1\n\"wide open\"\n\n1\nm2\n\n"
                    "block \"big hall\" 1.000000 15 0 0 0 0 0\n{\n0 0 \n0 0 \n\t0\n0\t\t0\n\t0\n0 1 0 6\n}\n\n");

    AreaResource again;
    readText(again, text);
    EXPECT_EQ(again.getTextureName(0), "my rock.tga");
    EXPECT_EQ(again.getConnectionNames(), (std::vector<std::string>{"wide open"}));
    EXPECT_EQ(again.getBlock(0)->name, "big hall");
    EXPECT_EQ(again.writeText(), text);
}

// Save goes through the safe replace below "Levels/" only, into the expansion when the file came
// from there; any other path is refused with the beep's warning.
TEST_F(AreaResourceTest, SaveWritesAreaFilesOnlyAndReportsFailure)
{
    AreaResource area;
    readText(area, hallFile);
    ASSERT_TRUE(area.save("Levels/hall.ara"));
    EXPECT_EQ(root.read("Game/Assets/Levels/hall.ara"), hallFile);
    ASSERT_TRUE(area.save("Levels/hall.ara"));
    EXPECT_EQ(testing_support::leftoversBeside(root.path() + "/Game/Assets/Levels/hall.ara"),
              std::vector<std::string>{});

    auto& files = static_cast<testing_support::TestFileSystem&>(*g_fileSystem);
    files.expansion = true;
    root.write("Game/Expansions/Exp1/Assets/Levels/hall.ara", "old");
    ASSERT_TRUE(area.save("Levels/hall.ara"));
    EXPECT_EQ(root.read("Game/Expansions/Exp1/Assets/Levels/hall.ara"), hallFile);

    for (const char* refused : {"Database/hall.ara", "Levels/../hall.ara", "/tmp/hall.ara", "Levels/"})
    {
        CapturedLog log;
        EXPECT_FALSE(area.save(refused)) << refused;
        ASSERT_EQ(log.lines().size(), 1u) << refused;
        EXPECT_EQ(log.lines()[0].level, LogWarning);
        EXPECT_EQ(log.lines()[0].text, std::string(refused) + " not saved correctly\n");
    }
}

// The connection rule, case by case.
TEST_F(AreaResourceTest, ConnectionsFitTheRequiredValues)
{
    AreaResource area;
    readText(area, "0 10 levelEdgeClosed levelEdgeOpen levelBottleneck closed door wall bottomOpen leftOpen cornerOnly "
                   "own 0");
    auto index = [&](const std::string& name) {
        const auto& names = area.getConnectionNames();
        return static_cast<int32_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    struct Case
    {
        const char* required; // a name, or "-1" ... "-4"
        const char* side;
        bool fits;
    };
    const Case cases[] = {
        {"-1", "levelEdgeOpen", false}, {"-1", "door", true},          {"-1", "levelEdgeClosed", false},
        {"-1", "own", true},            {"-3", "levelEdgeClosed", true}, {"-3", "closed", true},
        {"-3", "door", false},          {"-2", "levelEdgeOpen", true},  {"-2", "door", false},
        {"-4", "levelBottleneck", true}, {"-4", "closed", false},        {"door", "own", true},
        {"door", "levelBottleneck", false}, {"wall", "closed", true},   {"cornerOnly", "bottomOpen", true},
        {"cornerOnly", "leftOpen", true}, {"cornerOnly", "cornerOnly", false}, {"cornerOnly", "door", false},
        {"bottomOpen", "cornerOnly", true}, {"bottomOpen", "wall", true}, {"bottomOpen", "leftOpen", false},
        {"leftOpen", "door", true},     {"leftOpen", "bottomOpen", false}, {"own", "own", true},
        {"own", "door", true},          {"own", "closed", false},
    };
    for (const Case& c : cases)
    {
        const std::string required = c.required;
        const int32_t value = required[0] == '-' ? std::stoi(required) : index(required);
        EXPECT_EQ(area.connectionFits(index(c.side), value), c.fits) << c.required << " / " << c.side;
    }
}

// Choosing honours fit, use limits and weights; the draw is one float of stream 2 per choice.
TEST_F(AreaResourceTest, ChoosingDrawsByWeightAmongFittingBlocksWithinTheirLimits)
{
    AreaResource area;
    // Connection 0 is closed, 1 is door; block 0 cannot face a closed edge below.
    readText(area, shapesText({"closed", "door"},
                            {{{1, 1, 1, 1}, 5.0f, 0}, {{1, 1, 1, 0}, 1.0f, 0}, {{0, 0, 0, 0}, 3.0f, 2}}));

    std::vector<int32_t> counts;
    random.setState(2, 4242u);
    RandomSystem replay(1u);
    replay.setState(2, 4242u);
    for (int i = 0; i < 20; ++i)
    {
        // Blocks 1 (weight 1) and 2 (weight 3, at most twice) fit a closed edge below.
        const bool twoLeft = counts.size() < 3 || counts[2] < 2;
        const float target = replay.nextFloat(2) * (twoLeft ? 4.0f : 1.0f);
        const int32_t expected = twoLeft && target > 1.0f ? 2 : 1;
        EXPECT_EQ(area.chooseBlock({-1, -1, -1, -3}, counts), expected) << i;
    }
    EXPECT_EQ(counts[2], 2);

    AreaResource weightless;
    readText(weightless, shapesText({"closed"}, {{{0, 0, 0, 0}, 0.0f, 0}, {{0, 0, 0, 0}, 0.0f, 0}}));
    std::vector<int32_t> none;
    EXPECT_EQ(weightless.chooseBlock({-1, -1, -1, -1}, none), 0);
    EXPECT_EQ(none, (std::vector<int32_t>{1, 0}));
}

// Removing a connection name renumbers every block's sides; the special indices follow the names
// in any letter case, a later duplicate winning.
TEST_F(AreaResourceTest, ConnectionNamesAreEditedWithTheBlocksFollowing)
{
    AreaResource area;
    readText(area, shapesText({"own", "door", "wall"}, {{{2, 1, 0, 2}, 1.0f, 0}}));
    EXPECT_EQ(area.doorConnection, 1);
    area.removeConnectionName("door");
    EXPECT_EQ(area.getBlock(0)->connections, (std::array<int32_t, 4>{1, 0, 0, 1}));
    EXPECT_EQ(area.doorConnection, -1);
    EXPECT_EQ(area.wallConnection, 1);

    area.addConnectionName("own");
    area.addConnectionName("DOOR");
    area.addConnectionName("Door");
    EXPECT_EQ(area.getConnectionNames(), (std::vector<std::string>{"own", "wall", "DOOR", "Door"}));
    EXPECT_EQ(area.doorConnection, 3);

    area.addBlock()->name = "second";
    area.addBlock()->name = "third";
    area.removeBlock(1);
    EXPECT_EQ(area.getBlock(1)->name, "third");
    EXPECT_EQ(area.getBlock(2), nullptr);
}

TEST_F(AreaResourceTest, OpenEdgesHaveAFourCharacterText)
{
    AreaBlock block(2, 2);
    EXPECT_EQ(block.formatOpenEdges(), "1111");
    block.parseOpenEdges("1010");
    EXPECT_EQ(block.openEdges, 5);
    EXPECT_EQ(block.formatOpenEdges(), "1010");
    for (const char* ignored : {"101", "10101", ""})
    {
        block.parseOpenEdges(ignored);
        EXPECT_EQ(block.openEdges, 5) << ignored;
    }
    block.parseOpenEdges("x1y1");
    EXPECT_EQ(block.openEdges, 10);
}

namespace
{
// Stands in for the renderer: points the handle at the ".sdr" entry of the name.
void requestShader(const std::string& name, int32_t& handle, int32_t parameter)
{
    ResourceHandle shader;
    shader.adopt(handle);
    g_resourceSystem->request(name.empty() ? name : replaceExtension(name, "sdr"), shader, parameter);
    handle = shader.detach();
}
}

// The first acquire requests every shader and model and applies the ground detail; the last
// release gives them all back. Tiles address the block from its bottom row.
TEST_F(AreaResourceTest, AcquireHoldsShadersAndModelsUntilTheLastRelease)
{
    BackgroundElement::setShaderAssigner(requestShader);
    AreaResource area;
    readText(area, "2 dust.tga rock.tga 0 1 beacon.mdl\nblock b 1 15 0\n{\n0 1\n1 1\n0 0 0 0\n1 1 0 2\n}\n");
    EXPECT_FALSE(area.getTileShader(0, 0, 0).isSet()) << "nothing is held before acquire";

    area.acquire();
    area.acquire();
    const int32_t dust = area.getTextures()[0].shader.index();
    const int32_t rock = area.getTextures()[1].shader.index();
    const int32_t beacon = area.getObjects()[0].resource.index();
    EXPECT_EQ(g_resourceSystem->getName(dust), "dust.sdr");
    EXPECT_EQ(g_resourceSystem->getName(beacon), "beacon.mdl");
    EXPECT_EQ(g_resourceSystem->referenceCount(dust), 2) << "shader and draw shader";
    // (0, 0) is the first tile of the last stored row.
    EXPECT_EQ(area.getTileShader(0, 0, 0).index(), rock);
    EXPECT_EQ(area.getTileShader(0, 0, 1).index(), dust);
    EXPECT_FALSE(area.getTileShader(-1, 0, 0).isSet());
    ResourceHandle model;
    int32_t facing = 0;
    EXPECT_EQ(area.getObjectAt(0, 1, 0, model, facing), 0);
    EXPECT_EQ(model.index(), beacon);
    EXPECT_EQ(facing, 2);
    EXPECT_EQ(area.getObjectAt(0, 0, 0, model, facing), -1);
    EXPECT_FALSE(model.isSet());

    area.release();
    EXPECT_TRUE(area.isAcquired());
    area.release();
    EXPECT_FALSE(area.isAcquired());
    EXPECT_FALSE(area.getTextures()[0].shader.isSet());
    EXPECT_FALSE(area.getObjects()[0].resource.isSet());
    EXPECT_EQ(g_resourceSystem->referenceCount(dust), 0);
    EXPECT_EQ(g_resourceSystem->referenceCount(beacon), 0);
    BackgroundElement::setShaderAssigner(nullptr);
}

// Ground-detail pairs apply in order under the entry of the file's base name and the detail
// level; without the variable the level is Low, with the variable system's error line.
TEST_F(AreaResourceTest, GroundDetailReplacesDrawShadersPairByPair)
{
    BackgroundElement::setShaderAssigner(requestShader);
    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText(
        "detail.gdb",
        "GroundDetailNebulaHigh\n{\n\tReplace a.tga\n\tWith b.tga\n\tReplace B.TGA\n\tWith c.tga\n"
        "\tReplace nothing.tga\n\tWith a.tga\n\tReplace c.tga\n}\n"
        "GroundDetailNebulaLow\n{\n\tReplace c.tga\n\tWith a.tga\n}\n",
        -1, DatabaseEntryType::None, -1));
    Database* previousDatabase = g_database;
    g_database = &database;
    writeAsset("Levels/Nebula.ara", "3 a.tga b.tga c.tga 0 0");
    ResourceHandle handle;
    AreaResource* area = loadArea("Levels/Nebula.ara", handle);
    ASSERT_NE(area, nullptr);

    area->acquire();
    const int32_t c = area->getTextures()[2].shader.index();
    for (const AreaTexture& texture : area->getTextures())
        EXPECT_EQ(texture.drawShader.index(), c) << texture.name;
    area->release();

    g_userVarSystem = nullptr;
    CapturedLog log;
    area->acquire();
    EXPECT_TRUE(log.contains("Trying to reference a userVar before it has been set up!\n"));
    EXPECT_EQ(area->getTextures()[2].drawShader.index(), area->getTextures()[0].shader.index());
    EXPECT_EQ(area->getTextures()[1].drawShader.index(), area->getTextures()[1].shader.index());
    area->release();

    g_userVarSystem = &vars;
    g_database = previousDatabase;
    BackgroundElement::setShaderAssigner(nullptr);
}

// The loader reads area files on the loader thread's side; a missing one stands in as an empty
// area after the manager's error line, so a level of it is laid out empty instead of ending the
// program.
TEST_F(AreaResourceTest, TheLoaderReadsAreaFilesAndStandsInForMissingOnes)
{
    writeAsset("Levels/hall.ara", hallFile);
    ResourceHandle hall;
    AreaResource* loaded = loadArea("Levels/hall.ara", hall);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getBlockCount(), 1);
    EXPECT_EQ(loaded->data, nullptr) << "the text is parsed, not kept";

    writeAsset("Levels/empty.ara", "");
    ResourceHandle empty;
    AreaResource* nothing = loadArea("Levels/empty.ara", empty);
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->getBlockCount(), 0);

    CapturedLog log;
    ResourceHandle missing;
    AreaResource* standIn = loadArea("Levels/none.ara", missing);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->getBlockCount(), 0);
    EXPECT_TRUE(log.contains("Couldn't find Levels/none.ara\n"));
}
