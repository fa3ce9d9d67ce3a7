// The model maker: its recipes, the files it builds as the game reads them, and the bundled models
// being what their recipes make.
#include "tools/modelmaker/ModelBuilder.h"

#include "graphics/model/AnimationResource.h"
#include "graphics/model/MeshResource.h"
#include "graphics/model/SkeletonResource.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using testing_support::readFile;

namespace
{
// The recipe most of the expected numbers below come from. Size 2 doubles every length, so the
// lamp bone at z 1 ends up at z 2, and the sphere's 0.25 becomes a radius of 0.5. Changing a value
// here means working out the matching expectations again.
const char* const lantern = R"(
kind post
{
    bone root - 0 0 0
    bone lamp root 0 0 1
    animation idle 4 8 swing 90
    alias sway idle 4 matchMoveSpeed
    event idle server 2 marker
    tag origin root 0 0 0
    key InWayAlphaType Never
}
model Models/lantern
{
    kind post
    size 2
    part box root Textures/Models/stone 0.5 0.5 1 0 0 0.5
    part sphere lamp Textures/Models/glowWhite 0.25 0 0 1
    tag light lamp 0 0 0.5
    collision 2 1 1 0
}
)";

// Parses the text and builds its first model, returning the files' bytes keyed by path. It uses
// EXPECT because ASSERT cannot be used in a function that returns a value; if parsing yields no
// model, at(0) throws and the test fails there.
std::map<std::string, std::string> build(const char* text)
{
    ModelRecipeBook book;
    std::string error;
    EXPECT_TRUE(parseModelRecipes(text, book, error)) << error;
    std::vector<ModelFile> files;
    EXPECT_TRUE(ModelBuilder(book).build(book.models.at(0), files, error)) << error;
    return {files.begin(), files.end()};
}
}

// The files of a model read back through the game's own readers: two bones, a box and a sphere
// on them, the swinging lamp's bounds frame by frame, the model file with its alias and events.
TEST(ModelRecipeTest, BuiltFilesReadBack)
{
    const std::map<std::string, std::string> files = build(lantern);
    // The six are the skeleton, mesh, one animation, tags, skin and the .mdl file; the alias sway
    // adds no animation file of its own.
    ASSERT_EQ(files.size(), 6u);
    const std::string& skeletonBytes = files.at("Models/lantern/skeleton.mds");
    const auto skeleton = SkeletonResource::load("s", skeletonBytes.data(), static_cast<int32_t>(skeletonBytes.size()));
    ASSERT_NE(skeleton, nullptr);
    // Bones are numbered in recipe order, root 0 and lamp 1, and the weight and pose checks below
    // rely on these numbers.
    EXPECT_EQ(skeleton->findBone("lamp"), 1);

    const std::string& meshBytes = files.at("Models/lantern/mesh.mdm");
    const auto mesh = MeshResource::load("m", meshBytes.data(), static_cast<int32_t>(meshBytes.size()));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getSurfaceCount(), 2);
    EXPECT_EQ(mesh->getSurface(0).vertexCount, 24) << "a box: four corners a face";
    EXPECT_EQ(mesh->getSurface(0).triangleCount, 12);
    EXPECT_EQ(mesh->getSurface(1).surfaceId, 1);
    EXPECT_EQ(mesh->getHighestBone(), 1);
    // The box's weights hang on the root, at the box's own places (it is 1 by 1 by 2 units).
    const MeshVertex& corner = mesh->getSurface(0).vertices[0];
    // A vertex holds only an index into the weight list shared by the whole mesh.
    EXPECT_EQ(mesh->getWeights()[static_cast<size_t>(corner.firstWeight)].bone, 0);
    // The box is 0.5 wide, doubled to 1 and centred on x 0, so a corner lies 0.5 to either side;
    // abs leaves open which corner comes first.
    EXPECT_EQ(std::abs(mesh->getWeights()[static_cast<size_t>(corner.firstWeight)].offset.x), 0.5f);

    const std::string& animationBytes = files.at("Models/lantern/idle.mda");
    const auto animation = AnimationResource::load("a", animationBytes.data(), static_cast<int32_t>(animationBytes.size()));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getFrameCount(), 4);
    EXPECT_EQ(animation->getBonesPerFrame(), 2);
    // The lamp (radius 0.5 around (0, 0, 2)) swings by 90 sin(pi t) about y, t = f / 3: at rest
    // in frame 0 the box and lamp reach from z 0 to 2.5.
    EXPECT_NEAR(animation->getBoundsPointB(0).z, 2.5f, 1e-4f);
    EXPECT_NEAR(animation->getBoundsPointA(0).x, -0.5f, 1e-4f);
    EXPECT_NEAR(animation->getPose(0, 1).position.z, 2.0f, 1e-6f) << "the lamp 1 unit x size 2 above the root";
    // A quaternion stores the sine of half the angle. Frame 1 has t = 1/3, so the swing is 90 x
    // sin(60°), about 77.9 degrees, and the sine of half of that is about 0.629.
    const float quarter = std::sin(3.14159265f / 4.0f * std::sin(3.14159265f / 3.0f));
    EXPECT_NEAR(std::abs(animation->getPose(1, 1).rotation.y), quarter, 1e-5f);

    // Tag offsets are scaled too and stay relative to their bone: 0.5 above the lamp becomes 1,
    // not a height measured from the root.
    EXPECT_EQ(files.at("Models/lantern/tags.tag"), "origin root 0 0 0 1 0 0 0\nlight lamp 0 0 1 1 0 0 0\n");
    EXPECT_EQ(files.at("Models/lantern/skin.skn"), "surface 0 Textures/Models/stone\nsurface 1 Textures/Models/glowWhite\n");
    const std::string& model = files.at("Models/lantern.mdl");
    EXPECT_NE(model.find("dir Models/lantern\nskeleton skeleton.mds\n"), std::string::npos);
    // The alias plays the frames of idle at its own rate of 4, where idle itself has 8.
    EXPECT_NE(model.find("\tsway idle fps 4 matchMoveSpeed\n"), std::string::npos);
    EXPECT_NE(model.find("\t\tserver\n\t\t{\n\t\t\t2 marker\n\t\t}\n"), std::string::npos);
    EXPECT_NE(model.find("collision\n{\n\t1 0\n}\n"), std::string::npos);
    EXPECT_NE(model.find("InWayAlphaType Never\n"), std::string::npos);
}

TEST(ModelRecipeTest, BadRecipesAreRefused)
{
    // In order: no frames, an unknown motion, a parent bone never declared, an event of an
    // undeclared animation, an unknown kind, a part on a missing bone, three cells for a 2 by 2
    // collision grid, a model without parts, and an unknown block word.
    const char* const bad[] = {
        "kind a\n{\n bone root - 0 0 0\n animation idle 0 8 still\n}\n",
        "kind a\n{\n bone root - 0 0 0\n animation idle 1 8 dance\n}\n",
        "kind a\n{\n bone arm root 0 0 0\n}\n",
        "kind a\n{\n bone root - 0 0 0\n event run server 1 x\n}\n",
        "kind a\n{\n bone root - 0 0 0\n}\nmodel m\n{\n kind b\n part box root s 1 1 1 0 0 0\n}\n",
        "kind a\n{\n bone root - 0 0 0\n}\nmodel m\n{\n kind a\n part box leg s 1 1 1 0 0 0\n}\n",
        "kind a\n{\n bone root - 0 0 0\n}\nmodel m\n{\n kind a\n part box root s 1 1 1 0 0 0\n collision 2 2 1 1 1\n}\n",
        "kind a\n{\n bone root - 0 0 0\n}\nmodel m\n{\n kind a\n}\n",
        "shape box\n",
    };
    for (const char* text : bad)
    {
        ModelRecipeBook book;
        std::string error;
        EXPECT_FALSE(parseModelRecipes(text, book, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    ModelRecipeBook book;
    std::string error;
    // The parser lets the extra sphere size through, since the number of sizes a shape takes is
    // checked only when the model is built.
    ASSERT_TRUE(parseModelRecipes("kind a\n{\n bone root - 0 0 0\n}\nmodel m\n{\n kind a\n part sphere root s 1 1 0 0 0\n}\n",
                                  book, error));
    std::vector<ModelFile> files;
    EXPECT_FALSE(ModelBuilder(book).build(book.models[0], files, error)) << "a sphere takes one size";
}

// The models in Assets/ are exactly what their recipes make.
TEST(ModelRecipeTest, BundledModelsMatchTheirRecipes)
{
    const std::string root = testing_support::sourceDir();
    ModelRecipeBook book;
    std::string error;
    ASSERT_TRUE(parseModelRecipes(readFile(root + "/tools/modelmaker/models.recipe"), book, error)) << error;
    const ModelBuilder builder(book);
    size_t count = 0;
    for (const ModelRecipe& model : book.models)
    {
        std::vector<ModelFile> files;
        ASSERT_TRUE(builder.build(model, files, error)) << error;
        for (const auto& [name, bytes] : files)
        {
            EXPECT_EQ(readFile(root + "/Assets/" + name), bytes) << name;
            ++count;
        }
    }
    // A floor rather than an exact count: new models need no change here, while a recipe file that
    // yields few or no models cannot pass through an empty loop.
    EXPECT_GT(count, 500u);
}
