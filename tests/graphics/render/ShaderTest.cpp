#include "graphics/render/ShaderSystem.h"

#include "core/TimerSystem.h"
#include "graphics/render/Shader.h"
#include "tests/graphics/render/RendererFixture.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<ShaderDefinition> parseOne(const std::string& text)
{
    fillShaderEnumerations();
    auto definitions = parseShaderText(text.data(), text.size(), 0);
    return definitions.empty() ? nullptr : std::move(definitions.front());
}
}

TEST(ShaderDefinitionTest, SortClasses)
{
    const struct
    {
        const char* word;
        SortType sort;
        const char* message;
    } cases[] = {{"Transparent", SortType::Transparent, ""},
                 {"advancedtransparent", SortType::AdvancedTransparent, ""},
                 {"Additive", SortType::Additive, ""},
                 {"Foo", SortType::Opaque, "Unknown SortType name Foo\n"}};
    for (const auto& c : cases)
    {
        CapturedLog log;
        const auto definition = parseOne(std::string("a {\n sort ") + c.word + "\n}\n");
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition->sort, c.sort) << c.word;
        EXPECT_EQ(log.text(), c.message);
        if (*c.message)
        {
            EXPECT_EQ(log.lines()[0].level, LogError);
        }
    }
    EXPECT_EQ(static_cast<int>(SortType::Transparent), 8);
    EXPECT_EQ(static_cast<int>(SortType::AdvancedTransparent), 9);
}

// Values stand on the key's line; a word reads as 0 and a missing value as 0.
TEST(ShaderDefinitionTest, ValuesOnTheKeysLine)
{
    ColorSystem colors;
    g_colorSystem = &colors;
    const struct
    {
        const char* line;
        bool testDepth;
    } depthCases[] = {{"testDepth true", false}, {"testDepth 1", true}, {"testDepth", false}, {"", true}};
    for (const auto& c : depthCases)
    {
        const auto definition = parseOne(std::string("a {\n") + c.line + "\n writeDepth 0\n}");
        EXPECT_EQ(definition->testDepth, c.testDepth) << c.line;
        EXPECT_FALSE(definition->writeDepth) << c.line;
    }
    const auto range = parseOne("a { depthRange 0.5\n}");
    EXPECT_FLOAT_EQ(range->depthNear, 0.5f);
    EXPECT_FLOAT_EQ(range->depthFar, 0.0f);

    const auto full = parseOne(
        "Textures/Ships/hull\n{\n cull Front\n depthFunc Greater\n stencilFunc Equal 3\n stencilOp Keep Replace Incr\n"
        " unknownKey 1 2 3\n deformVerts Wave 2 0.1 0.2 0.3 0.4\n blendGroup shipHulls\n dontBlend\n BlocksSight\n"
        " {\n  texture Textures/Ships/hull.tga\n  blendFunc SrcAlpha OneMinusSrcAlpha\n  clampU Repeat\n"
        "  colorGen Constant \"1 0.5 0\"\n  alphaGen Specular 0.7\n  uvMod Scroll 0.1 -0.2\n  alphaTest GEqual 0.5\n }\n}\n"
        "next { }");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->name, "Textures/Ships/hull");
    EXPECT_TRUE(full->cullEnabled);
    EXPECT_EQ(full->cullFace, GLenum(GL_FRONT));
    EXPECT_EQ(full->depthFunc, GLenum(GL_GREATER));
    EXPECT_TRUE(full->stencilEnabled);
    EXPECT_EQ(full->stencilFunc, GLenum(GL_EQUAL));
    EXPECT_EQ(full->stencilRef, 3);
    EXPECT_EQ(full->stencilDepthFail, GLenum(GL_REPLACE));
    EXPECT_EQ(full->stencilPass, GLenum(GL_INCR));
    ASSERT_EQ(full->deformVerts.size(), 1u);
    EXPECT_EQ(full->deformVerts[0].type, DeformVertsType::Wave);
    EXPECT_FLOAT_EQ(full->deformVerts[0].spread, 2.0f);
    EXPECT_FLOAT_EQ(full->deformVerts[0].wave.phase, 0.4f);
    EXPECT_TRUE(full->needsNormals);
    EXPECT_EQ(full->blendGroup, "shipHulls");
    EXPECT_FALSE(full->blendable);
    EXPECT_TRUE(full->blocksSight);
    ASSERT_EQ(full->stages.size(), 1u);
    const ShaderStageDefinition& stage = *full->stages[0];
    EXPECT_EQ(stage.texture, "Textures/Ships/hull.tga");
    EXPECT_TRUE(stage.blendEnabled);
    EXPECT_EQ(stage.blendDst, GLenum(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(stage.clampU, GLenum(GL_REPEAT));
    EXPECT_EQ(stage.clampV, GLenum(GL_CLAMP));
    EXPECT_FLOAT_EQ(stage.color.g, 0.5f);
    EXPECT_EQ(stage.alphaGen, AlphaGen::Specular);
    EXPECT_FLOAT_EQ(stage.specularFactor, 0.7f);
    EXPECT_TRUE(stage.needsNormals);
    ASSERT_EQ(stage.uvMods.size(), 1u);
    EXPECT_FLOAT_EQ(stage.uvMods[0].scrollV, -0.2f);
    EXPECT_TRUE(stage.alphaTestEnabled);
    EXPECT_EQ(stage.alphaFunc, GLenum(GL_GEQUAL));
    EXPECT_EQ(stage.colorMode, 1); // a specular alpha is computed per vertex
    g_colorSystem = nullptr;
}

// A stage repeating the colour generator of the stage before is marked as such; the blend group
// defaults to the name with ".sdr" only when there are stages.
TEST(ShaderDefinitionTest, RepeatedColourGeneratorsAndBlendGroups)
{
    const auto twice = parseOne("a { { colorGen Vertex } { colorGen Vertex } }");
    EXPECT_EQ(twice->stages[1]->colorGen, ColorGen::SameAsPreviousStage);
    EXPECT_EQ(twice->blendGroup, "a.sdr");
    EXPECT_EQ(twice->blendGroupHash, 'a' + '.' + 's' + 'd' + 'r');
    const auto mixed = parseOne("b { { colorGen Vertex } { colorGen Constant red } { colorGen Vertex } }");
    EXPECT_EQ(mixed->stages[1]->colorGen, ColorGen::Constant);
    EXPECT_EQ(mixed->stages[2]->colorGen, ColorGen::Vertex);
    const auto empty = parseOne("c { sort Opaque }");
    EXPECT_TRUE(empty->blendGroup.empty());
    // A body left open ends with the text.
    const auto open = parseOne("d { { texture x.tga");
    ASSERT_EQ(open->stages.size(), 1u);
    EXPECT_EQ(open->stages[0]->texture, "x.tga");
}

TEST(ShaderDefinitionTest, VertexColourModes)
{
    const struct
    {
        ColorGen colorGen;
        AlphaGen alphaGen;
        bool forced;
        int mode;
    } cases[] = {{ColorGen::Identity, AlphaGen::Identity, false, 2}, {ColorGen::Vertex, AlphaGen::Identity, false, 0},
                 {ColorGen::Constant, AlphaGen::Constant, false, 3},  {ColorGen::Vertex, AlphaGen::Wave, false, 1},
                 {ColorGen::Identity, AlphaGen::CodeGenerated, false, 1}, {ColorGen::Identity, AlphaGen::Identity, true, 3},
                 {ColorGen::Sphere, AlphaGen::Identity, false, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(computeVertexColorMode(c.colorGen, c.alphaGen, c.forced), c.mode)
            << static_cast<int>(c.colorGen) << " " << static_cast<int>(c.alphaGen);
}

// Shaders that no definition names are made around the texture of the name, looking as the
// requester's kind asks; a second request of the name shares the first shader.
TEST_F(RendererFixture, DefaultShadersAroundTextures)
{
    ResourceHandle rock;
    assignShader("Textures/Rock.tga", rock, ShaderKindVertexColored);
    EXPECT_EQ(rock.getName(), "Textures/Rock.sdr");
    loadAll();
    Shader* shader = getShader(rock);
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->stages.size(), 1u);
    EXPECT_FALSE(shader->cullEnabled);
    EXPECT_EQ(shader->stages[0]->texture.getName(), "Textures/Rock.ctx");
    EXPECT_EQ(shader->stages[0]->colorGen, ColorGen::Vertex);
    EXPECT_EQ(shader->stages[0]->clampU, GLenum(GL_REPEAT));
    EXPECT_EQ(shader->blendGroup, "Textures/Rock.ctx");
    EXPECT_EQ(shader->getReloadGroup(), 0);

    ResourceHandle same;
    assignShader("Textures/Rock.tga", same, ShaderKindInterfaceTga);
    EXPECT_EQ(same.index(), rock.index());

    ResourceHandle cursor;
    assignShader("Textures/Cursors/normalCursor.tga", cursor, ShaderKindInterfaceTga);
    loadAll();
    Shader* cursorShader = getShader(cursor);
    ASSERT_TRUE(cursorShader);
    EXPECT_EQ(cursorShader->stages[0]->texture.getName(), "Textures/Cursors/normalCursor.tga");
    EXPECT_FALSE(cursorShader->testDepth);
    EXPECT_EQ(cursorShader->sort, SortType::Transparent);
    EXPECT_EQ(cursorShader->stages[0]->clampU, GLenum(GL_CLAMP_TO_EDGE));

    assignShader("", rock, ShaderKindPlain);
    EXPECT_FALSE(rock.isSet());
}

// Defined shaders come from the files in load order (the first of a name wins) and take their
// stage textures with the cache extension; listing by folder gives bare ".tga" names.
TEST_F(RendererFixture, DefinedShadersAndTheirFolders)
{
    writeAsset("Shaders/a.sdr", "Textures/UI/Button { sort Transparent { texture Textures/UI/button.tga } }\n"
                                "Textures/UI/Button { sort Additive }\n");
    writeAsset("Shaders/b.sdr", "Textures/Other/Thing { }\n");
    g_shaderSystem->reloadDefinitions();
    EXPECT_EQ(g_shaderSystem->definitionCount(), 3u);
    std::vector<std::string> names;
    g_shaderSystem->listShadersInFolder("textures/ui", names);
    EXPECT_EQ(names, (std::vector<std::string>{"Button.tga", "Button.tga"}));

    ResourceHandle button;
    assignShader("Textures/UI/button.tga", button, ShaderKindInterface);
    ResourceHandle rock;
    assignShader("Textures/Rock.tga", rock, ShaderKindPlain);
    loadAll();
    Shader* shader = getShader(button);
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->sort, SortType::Transparent);
    EXPECT_EQ(shader->shaderNumber, 0);
    EXPECT_EQ(shader->stages[0]->texture.getName(), "Textures/UI/button.ctx");
    // Shaders made around textures are numbered after the definitions.
    EXPECT_EQ(getShader(rock)->shaderNumber, 3);
}

// An animated stage picks frame floor(rate x t) wrapped into the frame count.
TEST_F(RendererFixture, AnimatedStageFrames)
{
    writeAsset("Shaders/anim.sdr", "flicker { useShaderTime 1\n { anim 2 a.tga b.tga c.tga\n } }");
    g_shaderSystem->reloadDefinitions();
    ResourceHandle handle;
    assignShader("flicker", handle, ShaderKindPlain);
    loadAll();
    const Shader* shader = getShader(handle);
    ASSERT_TRUE(shader);
    const ShaderStage& stage = *shader->stages[0];
    ASSERT_EQ(stage.animFrames.size(), 3u);
    EXPECT_EQ(stage.getTextureAt(true, 1.6f).getName(), "a.ctx"); // floor 3.2 = 3, wrapped to 0
    EXPECT_EQ(stage.getTextureAt(true, 0.9f).getName(), "b.ctx");
    EXPECT_EQ(stage.getTextureAt(true, 59.9f).getName(), "c.ctx"); // floor 119.8 = 119, wrapped to 2
}

// A blended tile's name lists its component handles; its stages take the components' textures,
// and a component with a constant colour makes the first stage save its light.
TEST_F(RendererFixture, BlendedTileShaders)
{
    writeAsset("Shaders/tiles.sdr", "grass { { texture grass.tga colorGen Vertex } }\n"
                                    "sand { { texture sand.tga } { colorGen Constant \"1 1 0.5\" } }\n"
                                    "tinted { { texture tinted.tga\n colorGen Constant \"0.5 0.5 1\" } }\n");
    g_shaderSystem->reloadDefinitions();
    std::vector<ResourceHandle> fillers(60);
    for (size_t i = 0; i < fillers.size(); ++i)
        g_resourceSystem->request("filler" + std::to_string(i) + ".txt", fillers[i]);
    std::vector<ResourceHandle> components(3);
    assignShader("grass", components[0], ShaderKindPlain);
    assignShader("tinted", components[1], ShaderKindPlain);
    assignShader("sand", components[2], ShaderKindPlain);
    ResourceHandle tile;
    requestBlendedTileShader({fillers[12], fillers[57], fillers[3]}, tile);
    EXPECT_EQ(tile.getName(), "BT 12 57 3.sdr");
    // Released before the loader gets to them, they are never made.
    tile.release();
    fillers.clear();

    ResourceHandle blended;
    requestBlendedTileShader(components, blended);
    EXPECT_EQ(ShaderSystem::findPendingComponent(blended.getName(), ShaderKindBlendedTile), components[0].index());
    EXPECT_EQ(ShaderSystem::findPendingComponent(blended.getName(), ShaderKindPlain), -1);
    loadAll();
    EXPECT_EQ(ShaderSystem::findPendingComponent(blended.getName(), ShaderKindBlendedTile), -1);
    const Shader* shader = getShader(blended);
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->stages.size(), 3u);
    EXPECT_TRUE(shader->isComposite);
    EXPECT_EQ(shader->getReloadGroup(), 1);
    EXPECT_FALSE(shader->cullEnabled);
    EXPECT_EQ(shader->stages[0]->texture.getName(), "grass.ctx");
    EXPECT_EQ(shader->stages[0]->colorGen, ColorGen::Vertex);
    EXPECT_TRUE(shader->stages[0]->saveLight);
    EXPECT_EQ(shader->stages[0]->colorMode, 0);
    EXPECT_EQ(shader->stages[1]->colorGen, ColorGen::SavedAndConstant);
    EXPECT_FLOAT_EQ(shader->stages[1]->color.b, 1.0f);
    EXPECT_EQ(shader->stages[1]->alphaGen, AlphaGen::StageGenerated);
    EXPECT_EQ(shader->stages[1]->blendSrc, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(shader->stages[1]->colorMode, 1);
    EXPECT_EQ(shader->stages[2]->texture.getName(), "sand.ctx");
    EXPECT_EQ(shader->stages[2]->colorGen, ColorGen::Saved);
    EXPECT_EQ(shader->stages[2]->colorMode, 1);
}

// What the level's ground blending asks of a shader comes from the loaded shader: dontBlend keeps
// a ground out of blends, a named blend group joins grounds, any other shader is a group of its own;
// a shader not loaded yet gets the neutral answers.
TEST_F(RendererFixture, TheGroundsBlendingAnswersComeFromTheLoadedShader)
{
    writeAsset("Shaders/ground.sdr", "deep { dontBlend { texture deep.tga } }\n"
                                     "rockA { blendGroup rock { texture rockA.tga } }\n"
                                     "rockB { blendGroup rock { texture rockB.tga } }\n"
                                     "dust { { texture dust.tga } }\n");
    g_shaderSystem->reloadDefinitions();
    const char* const names[] = {"deep", "rockA", "rockB", "dust", "sand.tga"};
    std::vector<ResourceHandle> shaders(std::size(names));
    for (size_t i = 0; i < shaders.size(); ++i)
        assignShader(names[i], shaders[i], ShaderKindVertexColored);
    EXPECT_TRUE(graphics->shaderBlends(shaders[0].index())) << "not loaded yet";
    EXPECT_EQ(graphics->getBlendGroup(shaders[1].index(), "rockA"), "rockA") << "not loaded yet";
    loadAll();

    EXPECT_FALSE(graphics->shaderBlends(shaders[0].index()));
    for (size_t i = 1; i < shaders.size(); ++i)
        EXPECT_TRUE(graphics->shaderBlends(shaders[i].index())) << names[i];
    auto group = [&](size_t i) { return graphics->getBlendGroup(shaders[i].index(), names[i]); };
    EXPECT_EQ(group(1), "rock");
    EXPECT_EQ(group(2), "rock");
    EXPECT_EQ(group(3), "dust.sdr");
    EXPECT_NE(group(4), group(3));
    EXPECT_EQ(graphics->getBlendGroup(-1, "none"), "none");
    EXPECT_TRUE(graphics->shaderBlends(-1));
}

// A blended tile draws in the place and with the depth of its own ground (the first component):
// a background ground that keeps no depth stays so when blended, and a plain ground blended with
// it stays opaque and keeps its depth.
TEST_F(RendererFixture, ABlendedTileDrawsAsItsOwnGround)
{
    writeAsset("Shaders/ground.sdr", "space { sort OpaqueBackground\n writeDepth 0\n depthRange 0.2 0.9\n"
                                     " { texture space.tga } }\n"
                                     "rock { { texture rock.tga } }\n");
    g_shaderSystem->reloadDefinitions();
    std::vector<ResourceHandle> grounds(2);
    assignShader("space", grounds[0], ShaderKindVertexColored);
    assignShader("rock", grounds[1], ShaderKindVertexColored);
    ResourceHandle spaceOwn;
    requestBlendedTileShader({grounds[0], grounds[1]}, spaceOwn);
    ResourceHandle rockOwn;
    requestBlendedTileShader({grounds[1], grounds[0]}, rockOwn);
    loadAll();
    const Shader* space = getShader(spaceOwn);
    const Shader* rock = getShader(rockOwn);
    ASSERT_TRUE(space && rock);
    EXPECT_EQ(space->sort, SortType::OpaqueBackground);
    EXPECT_FALSE(space->writeDepth);
    EXPECT_FLOAT_EQ(space->depthNear, 0.2f);
    EXPECT_FLOAT_EQ(space->depthFar, 0.9f);
    EXPECT_EQ(rock->sort, SortType::Opaque);
    EXPECT_TRUE(rock->writeDepth);
    EXPECT_TRUE(rock->testDepth);
    EXPECT_FLOAT_EQ(rock->depthFar, 1.0f);
}
