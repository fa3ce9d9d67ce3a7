// Batches: stage application, the state mirror's rules and the colour, alpha and texture
// coordinate generators, asserted on the recorded GL calls and the batch arrays.
#include "graphics/render/GraphicsSystem.h"

#include "core/TimerSystem.h"
#include "graphics/render/LightingSystem.h"
#include "graphics/render/Shader.h"
#include "tests/graphics/render/RendererFixture.h"

#include <gtest/gtest.h>

using testing_support::glCall;

namespace
{
class CountingLighting : public LightingSystem
{
public:
    Color lightAtRender(const Vector3&) const override
    {
        ++samples;
        return {0.5f, 0.5f, 0.5f};
    }
    mutable int samples = 0;
};

class ScriptedTimer : public TimerSystem
{
public:
    uint32_t getMilliseconds() override { return now; }
    uint32_t now = 0;
};

class BatchTest : public RendererFixture
{
protected:
    BatchTest()
    {
        startRenderer();
        CapturedLog quiet;
        loadAll();
        graphics->acquireGLContext();
        recorder.clear();
    }
    ~BatchTest() override
    {
        graphics->releaseGLContext();
        g_lightingSystem = nullptr;
        g_timerSystem = nullptr;
    }

    static std::unique_ptr<Shader> makeShader(size_t stages)
    {
        auto shader = std::make_unique<Shader>();
        for (size_t i = 0; i < stages; ++i)
            shader->stages.push_back(std::make_unique<ShaderStage>());
        return shader;
    }
    // One full-screen quad through the shader, flushed with the surface.
    void drawQuad(Shader& shader, RenderSurface* surface = nullptr)
    {
        graphics->beginBatch(&shader);
        graphics->addScreenQuad({0.0f, 0.0f}, {640.0f, 480.0f}, {0.25f, 0.5f, 0.75f}, 1.0f);
        graphics->flushBatch(surface, false);
    }
    size_t draws() const
    {
        size_t count = 0;
        for (const std::string& call : recorder.calls())
            count += call.rfind("DrawElements(", 0) == 0 ? 1 : 0;
        return count;
    }
    // A texture of the asset folder, loaded.
    ResourceHandle texture(const std::string& name, int bits)
    {
        std::string file(18, '\0');
        file[2] = 2;
        file[12] = 1;
        file[14] = 1;
        file[16] = static_cast<char>(bits);
        file += std::string(static_cast<size_t>(bits / 8), '\x40');
        writeAsset(name, file);
        ResourceHandle handle;
        g_resourceSystem->request(name, handle, 0);
        graphics->releaseGLContext();
        loadAll();
        graphics->acquireGLContext();
        return handle;
    }
};

const std::string colorWritesOff = glCall("ColorMask", GLboolean(0), GLboolean(0), GLboolean(0), GLboolean(0));
const std::string blendOver = glCall("BlendFunc", GLenum(GL_SRC_ALPHA), GLenum(GL_ONE_MINUS_SRC_ALPHA));
const std::string combine = glCall("TexEnvi", GLenum(GL_TEXTURE_ENV), GLenum(GL_TEXTURE_ENV_MODE), GLint(GL_COMBINE));
}

// The depth pre-pass draws only the first of three stages, with colour writes off.
TEST_F(BatchTest, DepthPrePassDrawsTheFirstStageOnly)
{
    std::unique_ptr<Shader> shader = makeShader(3);
    ParticleRenderSurface surface;
    surface.pass = 1;
    surface.alpha = 0.5f;
    drawQuad(*shader, &surface);
    EXPECT_EQ(draws(), 1u);
    EXPECT_EQ(recorder.count(colorWritesOff), 1u);
    surface.pass = 0;
    surface.alpha = 1.0f;
    recorder.clear();
    drawQuad(*shader, &surface);
    EXPECT_EQ(draws(), 3u);
    EXPECT_EQ(recorder.count(glCall("ColorMask", GLboolean(1), GLboolean(1), GLboolean(1), GLboolean(1))), 1u);
}

// A translucent colour pass blends whatever its stage says; a 32-bit texture's own alpha is then
// left out, unless the stage blends or generates alpha itself.
TEST_F(BatchTest, TranslucentColourPass)
{
    const ResourceHandle rgba = texture("Textures/rgba.tga", 32);
    const ResourceHandle rgb = texture("Textures/rgb.tga", 24);
    const struct
    {
        const char* label;
        const ResourceHandle* texture;
        bool stageBlends;
        bool ignoresTextureAlpha;
    } cases[] = {
        {"32 bits", &rgba, false, true},
        {"24 bits", &rgb, false, false},
        {"stage blends", &rgba, true, false},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<Shader> shader = makeShader(1);
        ShaderStage& stage = *shader->stages[0];
        stage.texture = *c.texture;
        stage.blendEnabled = c.stageBlends;
        stage.blendSrc = GL_ONE;
        stage.blendDst = GL_ONE;
        ParticleRenderSurface surface;
        surface.pass = 2;
        surface.alpha = 0.5f;
        graphics->stateCache().setTexEnvModulate(true, true, true);
        graphics->stateCache().setBlend(false, 0, 0, true);
        graphics->stateCache().setDepthWrite(true, true);
        recorder.clear();
        drawQuad(*shader, &surface);
        EXPECT_EQ(recorder.count(blendOver), 1u) << c.label;
        EXPECT_EQ(recorder.count(combine), c.ignoresTextureAlpha ? 1u : 0u) << c.label;
        EXPECT_EQ(recorder.count(glCall("DepthMask", GLboolean(0))), 1u) << c.label;
        // The surface's alpha reaches the constant colour.
        EXPECT_EQ(recorder.count(glCall("Color4f", 1.0f, 1.0f, 1.0f, 0.5f)), 1u) << c.label;
    }
}

// State goes to GL only when it changes, except wrap and filters, which every stage sends.
TEST_F(BatchTest, StateIsSentOnChange)
{
    std::unique_ptr<Shader> near = makeShader(1);
    std::unique_ptr<Shader> far = makeShader(1);
    far->depthFar = 0.5f;
    drawQuad(*near);
    recorder.clear();
    drawQuad(*near);
    for (const std::string& call : recorder.calls())
    {
        const std::string name = call.substr(0, call.find('('));
        EXPECT_TRUE(name == "VertexPointer" || name == "LockArraysEXT" || name == "UnlockArraysEXT" ||
                    name == "TexCoordPointer" || name == "Color3f" || name == "TexParameteri" || name == "GetError" ||
                    name == "DrawElements")
            << call;
    }
    EXPECT_EQ(recorder.count(glCall("TexParameteri", GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_WRAP_S), GLint(GL_CLAMP))),
              1u);
    recorder.clear();
    drawQuad(*far);
    drawQuad(*near);
    drawQuad(*near);
    EXPECT_EQ(recorder.calls().size() > 0, true);
    std::vector<std::string> ranges;
    for (const std::string& call : recorder.calls())
        if (call.rfind("DepthRange(", 0) == 0)
            ranges.push_back(call);
    EXPECT_EQ(ranges, (std::vector<std::string>{glCall("DepthRange", 0.0, 0.5), glCall("DepthRange", 0.0, 1.0)}));
}

// The stencil shadow pass: no culling, no depth or colour writes, stencil (always, 4) replacing,
// alpha test above 0.1. While overdraw is measured the shader's stencil is left alone.
TEST_F(BatchTest, StencilShadowPassAndOverdraw)
{
    std::unique_ptr<Shader> shader = makeShader(1);
    ParticleRenderSurface surface;
    surface.pass = 3;
    graphics->stateCache().setCulling(true, GL_BACK, true);
    recorder.clear();
    drawQuad(*shader, &surface);
    for (const std::string& expected :
         {glCall("Disable", GLenum(GL_CULL_FACE)), glCall("DepthMask", GLboolean(0)), colorWritesOff,
          glCall("Enable", GLenum(GL_STENCIL_TEST)), glCall("StencilFunc", GLenum(GL_ALWAYS), 4, ~0u),
          glCall("StencilOp", GLenum(GL_KEEP), GLenum(GL_KEEP), GLenum(GL_REPLACE)),
          glCall("AlphaFunc", GLenum(GL_GREATER), 0.1f)})
        EXPECT_EQ(recorder.count(expected), 1u) << expected;

    std::unique_ptr<Shader> stenciled = makeShader(1);
    stenciled->stencilEnabled = true;
    stenciled->stencilFunc = GL_EQUAL;
    stenciled->stencilRef = 2;
    set("r_measureOverdraw", "1");
    graphics->applySettingChanges();
    recorder.clear();
    drawQuad(*stenciled);
    EXPECT_EQ(recorder.count(glCall("StencilFunc", GLenum(GL_EQUAL), 2, ~0u)), 0u);
    set("r_measureOverdraw", "0");
    graphics->applySettingChanges();
    drawQuad(*stenciled);
    EXPECT_EQ(recorder.count(glCall("StencilFunc", GLenum(GL_EQUAL), 2, ~0u)), 1u);
}

// Without the better lighting a positioned batch samples the light once; world geometry (origin
// zero) samples it at every vertex.
TEST_F(BatchTest, VertexLightingSamples)
{
    CountingLighting lighting;
    g_lightingSystem = &lighting;
    std::unique_ptr<Shader> shader = makeShader(1);
    shader->stages[0]->colorGen = ColorGen::Vertex;
    shader->stages[0]->colorMode = 0;
    graphics->beginBatch(shader.get());
    graphics->addScreenQuad({0.0f, 0.0f}, {10.0f, 10.0f}, {1, 1, 1}, 1.0f);
    graphics->getBatch().origin = {5.0f, 5.0f, 0.0f};
    graphics->flushBatch(nullptr, false);
    EXPECT_EQ(lighting.samples, 1);
    lighting.samples = 0;
    graphics->beginBatch(shader.get());
    graphics->addScreenQuad({0.0f, 0.0f}, {10.0f, 10.0f}, {1, 1, 1}, 1.0f);
    graphics->flushBatch(nullptr, false);
    EXPECT_EQ(lighting.samples, 4);
    // Half grey in every vertex colour, alpha left at 0 for mode 0.
    EXPECT_EQ(graphics->getBatch().colors, std::vector<uint32_t>(4, 0x00808080u));
    // Full bright needs no light at all.
    lighting.samples = 0;
    graphics->beginBatch(shader.get());
    graphics->addScreenQuad({0.0f, 0.0f}, {10.0f, 10.0f}, {1, 1, 1}, 1.0f);
    graphics->flushBatch(nullptr, true);
    EXPECT_EQ(lighting.samples, 0);
    EXPECT_EQ(graphics->getBatch().colors, std::vector<uint32_t>(4, 0x00FFFFFFu));
}

// Colour and alpha generators on a quad whose builder colour is (0.25, 0.5, 0.75) at alpha 1.
TEST_F(BatchTest, ColourAndAlphaGenerators)
{
    ScriptedTimer timer;
    g_timerSystem = &timer;
    timer.tick();
    timer.now = 15000; // 15 s: a wave of frequency 1 stands at its crest
    timer.tick();
    const uint32_t builder = 0xFFBF8040u; // 0.25, 0.5, 0.75 (64, 128, 191) at 255
    const struct
    {
        const char* label;
        ColorGen colorGen;
        AlphaGen alphaGen;
        Color color;
        float alphaConstant;
        std::string constantCall;             // the colour sent without an array, or ""
        std::vector<uint32_t> expectedColors; // the array, when one is used
    } cases[] = {
        {"code colours", ColorGen::CodeGenerated, AlphaGen::CodeGenerated, {}, 0.0f, "", std::vector<uint32_t>(4, builder)},
        {"constant", ColorGen::Constant, AlphaGen::Identity, {0.2f, 0.4f, 0.6f}, 0.0f, glCall("Color3f", 0.2f, 0.4f, 0.6f), {}},
        {"wave at its crest", ColorGen::Wave, AlphaGen::Identity, {}, 0.0f, glCall("Color3f", 1.0f, 1.0f, 1.0f), {}},
        {"constant alpha over code colours", ColorGen::CodeGenerated, AlphaGen::Constant, {}, 0.5f, "",
         std::vector<uint32_t>(4, 0x80BF8040u)},
        {"constant colour and alpha", ColorGen::Constant, AlphaGen::Constant, {1.0f, 0.0f, 0.0f}, 0.25f,
         glCall("Color4f", 1.0f, 0.0f, 0.0f, 0.25f), {}},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<Shader> shader = makeShader(1);
        ShaderStage& stage = *shader->stages[0];
        stage.colorGen = c.colorGen;
        stage.alphaGen = c.alphaGen;
        stage.color = c.color;
        stage.colorWave = {0.5f, 0.5f, 1.0f, 0.0f};
        stage.alphaConstant = c.alphaConstant;
        stage.colorMode = computeVertexColorMode(c.colorGen, c.alphaGen, false);
        recorder.clear();
        drawQuad(*shader);
        if (!c.constantCall.empty())
        {
            EXPECT_EQ(recorder.count(c.constantCall), 1u) << c.label;
        }
        if (!c.expectedColors.empty())
        {
            EXPECT_EQ(graphics->getBatch().colors, c.expectedColors) << c.label;
        }
    }
}

// Scrolling follows the shader clock: a speed of 1 at 30 seconds adds 0.5; the clock holds while
// the client is paused and wraps at 60.
TEST_F(BatchTest, TextureCoordinateModifiers)
{
    std::unique_ptr<Shader> shader = makeShader(1);
    UVModEntry scroll;
    scroll.type = UVMod::Scroll;
    scroll.scrollU = 1.0f;
    UVModEntry flip;
    flip.type = UVMod::Flip;
    flip.flipV = true;
    shader->stages[0]->uvMods = {scroll, flip};
    graphics->advanceTime(30.0f);
    drawQuad(*shader);
    const RenderBatch& batch = graphics->getBatch();
    ASSERT_EQ(batch.modifiedTexCoords.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(batch.modifiedTexCoords[k].u, batch.texCoords[k].u + 0.5f) << k;
        EXPECT_FLOAT_EQ(batch.modifiedTexCoords[k].v, 1.0f - batch.texCoords[k].v) << k;
    }
    graphics->advanceTime(40.0f);
    EXPECT_FLOAT_EQ(graphics->getBatch().shaderClock, 10.0f);
}
