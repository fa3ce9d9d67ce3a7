// Particle effect files: each key's reading, the unknown-key reports, the model over the texture,
// the texture's folder and the default effect of a missing file.
#include "graphics/effects/EffectDefinition.h"

#include "tests/core/CapturedLog.h"
#include "tests/graphics/effects/EffectFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Loads effect texts through the fixture's own path, writing a file and requesting it by name, so
// the tests see what a real load would give instead of calling the parser directly.
class EffectDefinitionTest : public EffectFixture
{
protected:
    const EffectDefinition* parse(const std::string& name, const std::string& text)
    {
        writeEffect(name, text);
        return definitionOf<EffectDefinition>(name);
    }
};

// A constant holds its number in both low and high, so both are compared. Exact equality suits the
// whole numbers used here.
bool isConstant(const RandomValue& value, float constant)
{
    return value.kind == RandomValue::Constant && value.low == constant && value.high == constant;
}
// The bounds are those after reading: "crand 15" is -15 to 15, "rand 3" is 0 to 3 and "RandRange 1
// 2" is 1 to 2.
bool isUniform(const RandomValue& value, float low, float high)
{
    return value.kind == RandomValue::Uniform && value.low == low && value.high == high;
}
}

TEST_F(EffectDefinitionTest, EachKeyReadsItsValues)
{
    using Check = std::function<void(const EffectDefinition&)>;
    // Each case pairs a file's text with the checks on its result. The first rows turn a rate into
    // an interval: 4 per second gives 1 / 4 = 0.25, the key's case is ignored, and a rate of 0 or
    // below gives an interval of 0, which stands for no steady spawning.
    const struct
    {
        const char* text;
        Check check;
    } cases[] = {
        {"spawnRate 4", [](const auto& d) { EXPECT_FLOAT_EQ(d.spawnInterval, 0.25f); }},
        {"SPAWNRATE 8", [](const auto& d) { EXPECT_FLOAT_EQ(d.spawnInterval, 0.125f); }},
        {"spawnRate 0", [](const auto& d) { EXPECT_EQ(d.spawnInterval, 0.0f); }},
        {"spawnRate -1", [](const auto& d) { EXPECT_EQ(d.spawnInterval, 0.0f); }},
        {"size 5",
         [](const auto& d) {
             EXPECT_EQ(d.sizeX, 5.0f);
             EXPECT_EQ(d.sizeY, 5.0f);
         }},
        {"size 5\nsizeX 2",
         [](const auto& d) {
             // The later key replaces only its own axis, so Y keeps the 5 from size. In the next
             // case a sizeX of 0 reads as 1.
             EXPECT_EQ(d.sizeX, 2.0f);
             EXPECT_EQ(d.sizeY, 5.0f);
         }},
        {"sizeX 0\nsizeY 3", [](const auto& d) { EXPECT_EQ(d.sizeX, 1.0f); }},
        {"sphere 4",
         [](const auto& d) {
             EXPECT_EQ(d.sphereRadius, 4.0f);
             // With the second number left out, the surface is the default; the next case turns it
             // off with an explicit 0.
             EXPECT_TRUE(d.onSurface);
         }},
        {"sphere 4 0", [](const auto& d) { EXPECT_FALSE(d.onSurface); }},
        {"circle 2 1",
         [](const auto& d) {
             EXPECT_EQ(d.circleRadius, 2.0f);
             EXPECT_TRUE(d.onSurface);
         }},
        {"spin 0.5", [](const auto& d) { EXPECT_FLOAT_EQ(d.spin, 180.0f); }},
        {"spin 0.25\nspinRoll 2", [](const auto& d) {
             // Spins are multiplied by 360 on reading: 0.25 becomes 90 and 2 becomes 720.
             EXPECT_FLOAT_EQ(d.spin, 90.0f);
             EXPECT_FLOAT_EQ(d.spinRoll, 720.0f);
         }},
        {"offset 5",
         [](const auto& d) {
             EXPECT_TRUE(isConstant(d.offset[0], 5.0f));
             // Components the line doesn't give are constant 0.
             EXPECT_TRUE(isConstant(d.offset[1], 0.0f));
             EXPECT_TRUE(isConstant(d.offset[2], 0.0f));
         }},
        {"velocity crand 15.0 crand 15.0 75.0",
         [](const auto& d) {
             // Each crand takes one number after it, so the words split as two random components
             // and a plain 75 for the third.
             EXPECT_TRUE(isUniform(d.velocity[0], -15.0f, 15.0f));
             EXPECT_TRUE(isUniform(d.velocity[1], -15.0f, 15.0f));
             EXPECT_TRUE(isConstant(d.velocity[2], 75.0f));
         }},
        {"scale RandRange 1 2\nspeed rand 3",
         [](const auto& d) {
             EXPECT_TRUE(isUniform(d.scale, 1.0f, 2.0f));
             EXPECT_TRUE(isUniform(d.speed, 0.0f, 3.0f));
         }},
        {"direction 0 0 1",
         [](const auto& d) {
             EXPECT_TRUE(d.hasDirection);
             EXPECT_TRUE(isConstant(d.direction[2], 1.0f));
         }},
        {"fade\ndecal",
         [](const auto& d) {
             // The single word fade sets both directions; decal and tagDecal choose billboard
             // types 1 and 2.
             EXPECT_TRUE(d.fadeIn && d.fadeOut);
             EXPECT_EQ(d.billboardType, 1);
         }},
        {"tagDecal\nlinked\ntagOriented",
         [](const auto& d) {
             EXPECT_EQ(d.billboardType, 2);
             EXPECT_TRUE(d.linked && d.tagOriented);
         }},
        {"hideWhenParentHidden 0\nonlyOnImportantItems 1",
         [](const auto& d) {
             // This flag is on by default, as the empty file shows, so only an explicit 0 turns it
             // off.
             EXPECT_FALSE(d.hideWhenParentHidden);
             EXPECT_TRUE(d.onlyOnImportantItems);
         }},
        {"line tag_top\nswipe trail.swp",
         [](const auto& d) {
             EXPECT_TRUE(d.hasLine);
             EXPECT_EQ(d.lineTagName, "tag_top");
             // The swipe's name stays as written, with no folder added; whoever loads it must put
             // Effects/ in front.
             EXPECT_EQ(d.swipeName, "trail.swp");
         }},
        {"color 1 0.5 0\naccel 0 0 -10\nbounceFactor",
         [](const auto& d) {
             EXPECT_EQ(d.color, (Vector3{1.0f, 0.5f, 0.0f}));
             EXPECT_EQ(d.accel, (Vector3{0.0f, 0.0f, -10.0f}));
             // A key with no number after it reads as 0, not as the default of 0.9 that a file
             // without the key gets.
             EXPECT_EQ(d.bounceFactor, 0.0f);
         }},
        {"spawnCount 5\nmaxBounces 2\nvelocityChangeChance 0.1",
         [](const auto& d) {
             EXPECT_EQ(d.spawnCount, 5);
             EXPECT_EQ(d.maxBounces, 2);
             EXPECT_FLOAT_EQ(d.velocityChangeChance, 0.1f);
         }},
        {"", [](const auto& d) {
             // An empty file leaves the defaults, which files that omit these keys rely on.
             EXPECT_EQ(d.maxAge, 1.0f);
             EXPECT_EQ(d.bounceFactor, 0.9f);
             EXPECT_TRUE(d.hideWhenParentHidden);
             EXPECT_TRUE(isConstant(d.scale, 1.0f));
         }},
    };
    // Gives every case a file name of its own, so none can be answered with the definition of an
    // earlier one.
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const EffectDefinition* definition = parse("case" + std::to_string(n++) + ".eff", c.text);
        // The checks take a reference, so a null definition must stop the test here.
        ASSERT_NE(definition, nullptr);
        c.check(*definition);
    }
}

// An unknown key is reported, and so is each word after it, which is read as a key in turn.
TEST_F(EffectDefinitionTest, UnknownKeysAndTheirValuesAreReported)
{
    CapturedLog log;
    // wobble is unknown, then its 3 is tried as a key and reported too. Reading is back in step at
    // maxAge, and the words of the trailing comment are not taken as keys.
    const EffectDefinition* definition = parse("odd.eff", "size 2\nwobble 3\nmaxAge 2 // a comment\n");
    ASSERT_NE(definition, nullptr);
    std::vector<std::string> unknown;
    // Other lines in the log are ignored, while the order and number of the unknown-key reports
    // are still compared.
    for (const CapturedLog::Line& line : log.lines())
        if (line.text.starts_with("Unknown"))
        {
            unknown.push_back(line.text);
            EXPECT_EQ(line.level, 3);
        }
    EXPECT_EQ(unknown, (std::vector<std::string>{"Unknown effects parm wobble in Effects/odd.eff\n",
                                                 "Unknown effects parm 3 in Effects/odd.eff\n"}));
    EXPECT_EQ(definition->maxAge, 2.0f);
}

TEST_F(EffectDefinitionTest, AModelWinsAndNamesKeepASingleFolder)
{
    // The texture comes first and is still dropped, leaving the shader unset. The model's name
    // gains both its folder and its extension.
    const EffectDefinition* model = parse("model.eff", "texture spark.tga\nmodel Objects/debrisA\n");
    EXPECT_EQ(model->model.getName(), "Models/Objects/debrisA.mdl");
    EXPECT_FALSE(model->shader.isSet());

    const EffectDefinition* plain = parse("plain.eff", "texture Effects/spark.tga\n");
    EXPECT_EQ(plain->shader.getName(), "Textures/Effects/spark.sdr");
    // A path that already starts with Textures/ must end up the same as the one above, not under
    // Textures/Textures/.
    const EffectDefinition* named = parse("named.eff", "texture Textures/Effects/spark.tga\n");
    EXPECT_EQ(named->shader.getName(), "Textures/Effects/spark.sdr");
}

// A missing file stands in as white sprites spraying upward, its texture not given a second folder.
TEST_F(EffectDefinitionTest, AMissingFileIsTheDefaultEffect)
{
    CapturedLog log;
    const EffectDefinition* fallback = definitionOf<EffectDefinition>("nowhere.eff");
    ASSERT_NE(fallback, nullptr);
    // The load is reported but still yields a usable definition, so callers get an effect in place
    // of null.
    EXPECT_TRUE(log.contains("Couldn't find Effects/nowhere.eff\n"));
    // The same interval that "spawnRate 10" would give, 1 / 10.
    EXPECT_FLOAT_EQ(fallback->spawnInterval, 0.1f);
    EXPECT_EQ(fallback->sizeX, 10.0f);
    EXPECT_EQ(fallback->shader.getName(), "Textures/white.sdr");
    EXPECT_TRUE(isUniform(fallback->velocity[0], -15.0f, 15.0f));
    EXPECT_TRUE(isConstant(fallback->velocity[2], 75.0f));
}
