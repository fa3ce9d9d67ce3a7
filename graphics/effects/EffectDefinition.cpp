/*
 * Reads particle effect files into EffectDefinitions and draws the random values they describe.
 * Both load and createDefault end in parse, which has readKey called for the keys of the text;
 * readKey handles the irregular keys itself and finds the rest in one table that ties a key to a
 * field and a way of reading it. Names of textures and models are only collected on the way and
 * resolved after the last key. RandomValue keeps a number or a range from the file, and draw picks
 * from it later.
 */
#include "graphics/effects/EffectDefinition.h"

#include "core/FileSystem.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "graphics/effects/EffectFileReader.h"

#include <cstring>
#include <variant>

namespace
{

// How a key's values are read into its field: the field's own kind from the line, a flag that
// the key alone sets, or a float in turns per second kept in degrees per second.
enum class Reading
{
    Value,
    // A flag's line needs no value, whereas a bool field read as Value takes its true or false
    // from the line.
    Flag,
    Turns
};
using Field = std::variant<float EffectDefinition::*, int32_t EffectDefinition::*, bool EffectDefinition::*, RandomValue EffectDefinition::*, RandomVector EffectDefinition::*,
                           Vector3 EffectDefinition::*>;
// The member pointer's type inside the variant selects how the values are read, so one table
// serves all six kinds of field. A new kind needs both an alternative in Field and an overload in
// ValueReader, or the visit will not compile.
struct KeyRow
{
    const char* key;
    Field field;
    Reading reading = Reading::Value;
};

// Searched from top to bottom, and only after the keys that readKey compares by hand, so a row
// repeating one of those names would not be reached. Turns has an effect on float fields only and
// Flag on bool fields only; other kinds ignore the reading.
const KeyRow keyRows[] = {
    {"spawnCount", &EffectDefinition::spawnCount},
    {"spawnChancePerSec", &EffectDefinition::spawnChancePerSec},
    {"linked", &EffectDefinition::linked, Reading::Flag},
    {"additive", &EffectDefinition::additive, Reading::Flag},
    {"fadeIn", &EffectDefinition::fadeIn, Reading::Flag},
    {"fadeOut", &EffectDefinition::fadeOut, Reading::Flag},
    {"fadeTime", &EffectDefinition::fadeTime},
    {"flicker", &EffectDefinition::flicker, Reading::Flag},
    {"dieTouch", &EffectDefinition::dieTouch, Reading::Flag},
    {"tagOriented", &EffectDefinition::tagOriented, Reading::Flag},
    {"bounce", &EffectDefinition::bounce, Reading::Flag},
    {"bounceHeight", &EffectDefinition::bounceHeight},
    {"bounceFactor", &EffectDefinition::bounceFactor},
    {"size", &EffectDefinition::size},
    {"sizeX", &EffectDefinition::sizeX},
    {"sizeY", &EffectDefinition::sizeY},
    {"maxAge", &EffectDefinition::maxAge},
    {"scaleRate", &EffectDefinition::scaleRate},
    {"velocity", &EffectDefinition::velocity},
    {"velocityChangeChance", &EffectDefinition::velocityChangeChance},
    {"velocityChange", &EffectDefinition::velocityChange},
    {"avelocity", &EffectDefinition::avelocity},
    {"speed", &EffectDefinition::speed},
    {"alpha", &EffectDefinition::alpha},
    {"offset", &EffectDefinition::offset},
    {"offsetJitter", &EffectDefinition::offsetJitter},
    {"accel", &EffectDefinition::accel},
    {"scale", &EffectDefinition::scale},
    {"color", &EffectDefinition::color},
    {"maxBounces", &EffectDefinition::maxBounces},
    {"spin", &EffectDefinition::spin, Reading::Turns},
    {"spinYaw", &EffectDefinition::spinYaw, Reading::Turns},
    {"spinPitch", &EffectDefinition::spinPitch, Reading::Turns},
    {"spinRoll", &EffectDefinition::spinRoll, Reading::Turns},
    {"spawnRateMultWeather", &EffectDefinition::spawnRateMultWeather},
    {"onlyInNonFreezingWeather", &EffectDefinition::onlyInNonFreezingWeather},
    {"onlyInFreezingWeather", &EffectDefinition::onlyInFreezingWeather},
    {"velocityAddWind", &EffectDefinition::velocityAddWind},
    {"colorFromItemType", &EffectDefinition::colorFromItemType},
    {"colorFromCovenant", &EffectDefinition::colorFromCovenant},
    {"hideWhenParentDead", &EffectDefinition::hideWhenParentDead},
    {"hideWhenParentHidden", &EffectDefinition::hideWhenParentHidden},
    {"onlyOnImportantItems", &EffectDefinition::onlyOnImportantItems},
    {"matchRotationToInitialVelocity", &EffectDefinition::matchRotationToInitialVelocity},
    {"randomInitialRotation", &EffectDefinition::randomInitialRotation},
    {"useWeaponLength", &EffectDefinition::useWeaponLength, Reading::Flag},
    {"useWeaponLengthForVelocity", &EffectDefinition::useWeaponLengthForVelocity, Reading::Flag},
    {"chanceToHidePerSec", &EffectDefinition::chanceToHidePerSec},
    {"chanceToUnhidePerSec", &EffectDefinition::chanceToUnhidePerSec},
    {"velocityFromEmitter", &EffectDefinition::velocityFromEmitter, Reading::Flag},
    {"changeVelocityOnUnhide", &EffectDefinition::changeVelocityOnUnhide, Reading::Flag},
    {"offsetFromEmitter", &EffectDefinition::offsetFromEmitter, Reading::Flag},
    {"changeOffsetOnUnhide", &EffectDefinition::changeOffsetOnUnhide, Reading::Flag},
    {"directionFromOffset", &EffectDefinition::directionFromOffset, Reading::Flag},
    {"randomInitialRotationFromEmitter", &EffectDefinition::randomInitialRotationFromEmitter, Reading::Flag},
};

// Reads the values of a table key into its field.
struct ValueReader
{
    EffectDefinition& definition;
    Tokenizer& tokens;
    Reading reading;

    void operator()(float EffectDefinition::*field) const
    {
        const float value = tokens.getFloat(false);
        // A spin of 0.5 turns per second is stored as 180 degrees per second.
        definition.*field = reading == Reading::Turns ? value * 360.0f : value;
    }
    void operator()(int32_t EffectDefinition::*field) const { definition.*field = tokens.getInt(false); }
    // For a flag the left side is already true, so getBool is not called and no word is taken from
    // the line.
    void operator()(bool EffectDefinition::*field) const { definition.*field = reading == Reading::Flag || tokens.getBool(); }
    void operator()(RandomValue EffectDefinition::*field) const { definition.*field = RandomValue::parse(tokens); }
    void operator()(RandomVector EffectDefinition::*field) const
    {
        // Each component takes as many words as its form needs, so "crand 15.0 crand 15.0 75.0"
        // fills three: -15 to 15, -15 to 15, and a constant 75.
        for (RandomValue& value : definition.*field)
            value = RandomValue::parse(tokens);
    }
    void operator()(Vector3 EffectDefinition::*field) const { definition.*field = readVector3(tokens); }
};

// "sphere" and "circle": the radius, then whether particles start on the surface (true unless a
// second value says otherwise).
void readShape(Tokenizer& tokens, float& radius, bool& onSurface)
{
    radius = tokens.getFloat(false);
    bool surface = true;
    // Handed over as true so that a line with the radius alone keeps that value.
    tokens.readBool(surface);
    onSurface = surface;
}
}

// ---------------------------------------------------------------------------------------------
// RandomValue

RandomValue RandomValue::parse(Tokenizer& tokens)
{
    // The first word decides the form: "rand 5" is 0 to 5, "crand 5" is -5 to 5, "randRange 2 6"
    // is 2 to 6, and anything else is taken as a plain number.
    const std::string word = tokens.readString(false);
    if (equalsNoCase(word, "rand"))
        return {Uniform, 0.0f, tokens.getFloat(false)};
    if (equalsNoCase(word, "crand"))
    {
        // Read once into a variable because both bounds need it; a second getFloat would take the
        // next word of the line.
        const float x = tokens.getFloat(false);
        return {Uniform, -x, x};
    }
    if (equalsNoCase(word, "randRange"))
    {
        const float low = tokens.getFloat(false);
        return {Uniform, low, tokens.getFloat(false)};
    }
    // A missing component becomes a constant 0, so a vector with only two values on its line gets
    // 0 for the third.
    return constant(word.empty() ? 0.0f : parseFloatText(word));
}

// A constant leaves the random stream untouched, while a range uses up one number of stream 0.
// Changing a value from one form to the other therefore shifts the later draws from that stream.
float RandomValue::draw() const
{
    if (kind == Constant)
        return low;
    if (kind != Uniform)
        return 0.0f;
    // Without a random system a range yields its low end. With one, a u of 0.25 on the range -15
    // to 15 gives -15 + 30 * 0.25 = -7.5.
    const float u = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    return low + (high - low) * u;
}

// Draws x, then y, then z in separate statements, so the same stream state gives the same vector.
Vector3 drawVector(const RandomVector& values)
{
    const float x = values[0].draw();
    const float y = values[1].draw();
    const float z = values[2].draw();
    return {x, y, z};
}

// ---------------------------------------------------------------------------------------------
// Loading

const char* const EffectDefinition::defaultText = "spawnRate 10.0\n"
                                                  "texture Textures/white.tga\n"
                                                  "size 10.0\n"
                                                  "maxAge 1.0\n"
                                                  "velocity crand 15.0 crand 15.0 75.0\n";

std::unique_ptr<Resource> EffectDefinition::load(const std::string& name, const char* bytes, int32_t size)
{
    return loadEffectFile<EffectDefinition>(name, bytes, size);
}

// The built-in text goes through the same parser as a file, so its keys must stay ones that
// readKey knows. Its rate of 10 becomes a spawnInterval of 0.1 seconds.
std::unique_ptr<Resource> EffectDefinition::createDefault(const std::string& name)
{
    return load(name, defaultText, static_cast<int32_t>(std::strlen(defaultText)));
}

void EffectDefinition::parse(const std::string& name, const char* bytes, int32_t count)
{
    // Both names wait here until the whole text is read, because a model may follow a texture and
    // additive, which the texture's shader depends on, may follow both.
    std::string textureName;
    std::string modelName;
    readEffectKeys(name, bytes, count, "Unknown effects parm %s in %s\n",
                   [&](const std::string& key, Tokenizer& tokens) {
                       return readKey(key, tokens, textureName, modelName);
                   });
    // A model wins over a texture; its folder is put in front unless the name has it.
    if (!modelName.empty())
    {
        // Without a resource system the model is left unrequested, and the texture is still not
        // used in its place.
        if (g_resourceSystem)
            g_resourceSystem->request(ensureExtension(FileSystem::prependDirectory("Models", modelName), "mdl"), model);
    }
    else
        assignEffectTexture(textureName, additive, shader);
    // Zero counts as not given, so each axis falls back to size on its own: size 10 with sizeX 4
    // gives 4 by 10.
    if (sizeX == 0.0f)
        sizeX = size;
    if (sizeY == 0.0f)
        sizeY = size;
}

// Returns false for a key it does not know. When a file repeats a key, the later line overwrites
// the earlier one; sphere and circle also share onSurface, and decal and tagDecal share
// billboardType, so the later of each pair decides that field.
bool EffectDefinition::readKey(const std::string& key, Tokenizer& tokens, std::string& textureName,
                               std::string& modelName)
{
    if (equalsNoCase(key, "spawnRate"))
    {
        // The file gives particles per second but the field holds seconds between them: 10 becomes
        // 0.1, 4 becomes 0.25. A rate of zero or below gives 0 instead of being divided by.
        const float rate = tokens.getFloat(false);
        spawnInterval = rate > 0.0f ? 1.0f / rate : 0.0f;
    }
    else if (equalsNoCase(key, "texture"))
        textureName = tokens.readString(false);
    else if (equalsNoCase(key, "model"))
        modelName = tokens.readString(false);
    else if (equalsNoCase(key, "fade"))
        fadeIn = fadeOut = true;
    else if (equalsNoCase(key, "sphere"))
        readShape(tokens, sphereRadius, onSurface);
    else if (equalsNoCase(key, "circle"))
        readShape(tokens, circleRadius, onSurface);
    else if (equalsNoCase(key, "direction"))
    {
        // Read like a vector from the table, but kept out of it because hasDirection must be set
        // as well.
        for (RandomValue& value : direction)
            value = RandomValue::parse(tokens);
        hasDirection = true;
    }
    else if (equalsNoCase(key, "bounceSound"))
    {
        const std::string sound = tokens.readString(false);
        // The name has been taken from the line by now, with or without a resource system. An
        // empty one is skipped, as it would otherwise request the bare folder.
        if (g_resourceSystem && !sound.empty())
            g_resourceSystem->request(FileSystem::prependDirectory("Sounds", sound), bounceSound, 0);
    }
    else if (equalsNoCase(key, "swipe"))
        swipeName = tokens.readString(false);
    else if (equalsNoCase(key, "line"))
    {
        // Set even when no tag name follows, so the key alone switches the line on.
        hasLine = true;
        lineTagName = tokens.readString(false);
    }
    else if (equalsNoCase(key, "decal"))
        billboardType = static_cast<int32_t>(BillboardType::Decal);
    else if (equalsNoCase(key, "tagDecal"))
        billboardType = static_cast<int32_t>(BillboardType::TagDecal);
    else
    {
        for (const KeyRow& row : keyRows)
            if (equalsNoCase(key, row.key))
            {
                // The visit calls the ValueReader overload that matches the row's field type and
                // writes straight into this definition.
                std::visit(ValueReader{*this, tokens, row.reading}, row.field);
                return true;
            }
        return false;
    }
    return true;
}
