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
using Def = EffectDefinition;

// How a key's values are read into its field: the field's own kind from the line, a flag that
// the key alone sets, or a float in turns per second kept in degrees per second.
enum class Reading
{
    Value,
    Flag,
    Turns
};
using Field = std::variant<float Def::*, int32_t Def::*, bool Def::*, RandomValue Def::*, RandomVector Def::*,
                           Vector3 Def::*>;
struct KeyRow
{
    const char* key;
    Field field;
    Reading reading = Reading::Value;
};

const KeyRow keyRows[] = {
    {"spawnCount", &Def::spawnCount},
    {"spawnChancePerSec", &Def::spawnChancePerSec},
    {"linked", &Def::linked, Reading::Flag},
    {"additive", &Def::additive, Reading::Flag},
    {"fadeIn", &Def::fadeIn, Reading::Flag},
    {"fadeOut", &Def::fadeOut, Reading::Flag},
    {"fadeTime", &Def::fadeTime},
    {"flicker", &Def::flicker, Reading::Flag},
    {"dieTouch", &Def::dieTouch, Reading::Flag},
    {"tagOriented", &Def::tagOriented, Reading::Flag},
    {"bounce", &Def::bounce, Reading::Flag},
    {"bounceHeight", &Def::bounceHeight},
    {"bounceFactor", &Def::bounceFactor},
    {"size", &Def::size},
    {"sizeX", &Def::sizeX},
    {"sizeY", &Def::sizeY},
    {"maxAge", &Def::maxAge},
    {"scaleRate", &Def::scaleRate},
    {"velocity", &Def::velocity},
    {"velocityChangeChance", &Def::velocityChangeChance},
    {"velocityChange", &Def::velocityChange},
    {"avelocity", &Def::avelocity},
    {"speed", &Def::speed},
    {"alpha", &Def::alpha},
    {"offset", &Def::offset},
    {"offsetJitter", &Def::offsetJitter},
    {"accel", &Def::accel},
    {"scale", &Def::scale},
    {"color", &Def::color},
    {"maxBounces", &Def::maxBounces},
    {"spin", &Def::spin, Reading::Turns},
    {"spinYaw", &Def::spinYaw, Reading::Turns},
    {"spinPitch", &Def::spinPitch, Reading::Turns},
    {"spinRoll", &Def::spinRoll, Reading::Turns},
    {"spawnRateMultWeather", &Def::spawnRateMultWeather},
    {"onlyInNonFreezingWeather", &Def::onlyInNonFreezingWeather},
    {"onlyInFreezingWeather", &Def::onlyInFreezingWeather},
    {"velocityAddWind", &Def::velocityAddWind},
    {"colorFromItemType", &Def::colorFromItemType},
    {"colorFromCovenant", &Def::colorFromCovenant},
    {"hideWhenParentDead", &Def::hideWhenParentDead},
    {"hideWhenParentHidden", &Def::hideWhenParentHidden},
    {"onlyOnImportantItems", &Def::onlyOnImportantItems},
    {"matchRotationToInitialVelocity", &Def::matchRotationToInitialVelocity},
    {"randomInitialRotation", &Def::randomInitialRotation},
    {"useWeaponLength", &Def::useWeaponLength, Reading::Flag},
    {"useWeaponLengthForVelocity", &Def::useWeaponLengthForVelocity, Reading::Flag},
    {"chanceToHidePerSec", &Def::chanceToHidePerSec},
    {"chanceToUnhidePerSec", &Def::chanceToUnhidePerSec},
    {"velocityFromEmitter", &Def::velocityFromEmitter, Reading::Flag},
    {"changeVelocityOnUnhide", &Def::changeVelocityOnUnhide, Reading::Flag},
    {"offsetFromEmitter", &Def::offsetFromEmitter, Reading::Flag},
    {"changeOffsetOnUnhide", &Def::changeOffsetOnUnhide, Reading::Flag},
    {"directionFromOffset", &Def::directionFromOffset, Reading::Flag},
    {"randomInitialRotationFromEmitter", &Def::randomInitialRotationFromEmitter, Reading::Flag},
};

// Reads the values of a table key into its field.
struct ValueReader
{
    Def& definition;
    Tokenizer& tokens;
    Reading reading;

    void operator()(float Def::*field) const
    {
        const float value = tokens.getFloat(false);
        definition.*field = reading == Reading::Turns ? value * 360.0f : value;
    }
    void operator()(int32_t Def::*field) const { definition.*field = tokens.getInt(false); }
    void operator()(bool Def::*field) const { definition.*field = reading == Reading::Flag || tokens.getBool(); }
    void operator()(RandomValue Def::*field) const { definition.*field = RandomValue::parse(tokens); }
    void operator()(RandomVector Def::*field) const
    {
        for (RandomValue& value : definition.*field)
            value = RandomValue::parse(tokens);
    }
    void operator()(Vector3 Def::*field) const { definition.*field = readVector3(tokens); }
};

// "sphere" and "circle": the radius, then whether particles start on the surface (true unless a
// second value says otherwise).
void readShape(Tokenizer& tokens, float& radius, bool& onSurface)
{
    radius = tokens.getFloat(false);
    bool surface = true;
    tokens.readBool(surface);
    onSurface = surface;
}
}

// ---------------------------------------------------------------------------------------------
// RandomValue

RandomValue RandomValue::parse(Tokenizer& tokens)
{
    const std::string word = tokens.readString(false);
    if (equalsNoCase(word, "rand"))
        return {Uniform, 0.0f, tokens.getFloat(false)};
    if (equalsNoCase(word, "crand"))
    {
        const float x = tokens.getFloat(false);
        return {Uniform, -x, x};
    }
    if (equalsNoCase(word, "randRange"))
    {
        const float low = tokens.getFloat(false);
        return {Uniform, low, tokens.getFloat(false)};
    }
    return constant(word.empty() ? 0.0f : parseFloatText(word));
}

float RandomValue::draw() const
{
    if (kind == Constant)
        return low;
    if (kind != Uniform)
        return 0.0f;
    const float u = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    return low + (high - low) * u;
}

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

std::unique_ptr<Resource> EffectDefinition::createDefault(const std::string& name)
{
    return load(name, defaultText, static_cast<int32_t>(std::strlen(defaultText)));
}

void EffectDefinition::parse(const std::string& name, const char* bytes, int32_t count)
{
    std::string textureName;
    std::string modelName;
    readEffectKeys(name, bytes, count, "Unknown effects parm %s in %s\n",
                   [&](const std::string& key, Tokenizer& tokens) {
                       return readKey(key, tokens, textureName, modelName);
                   });
    // A model wins over a texture; its folder is put in front unless the name has it.
    if (!modelName.empty())
    {
        if (g_resourceSystem)
            g_resourceSystem->request(ensureExtension(FileSystem::prependDirectory("Models", modelName), "mdl"), model);
    }
    else
        assignEffectTexture(textureName, additive, shader);
    if (sizeX == 0.0f)
        sizeX = size;
    if (sizeY == 0.0f)
        sizeY = size;
}

bool EffectDefinition::readKey(const std::string& key, Tokenizer& tokens, std::string& textureName,
                               std::string& modelName)
{
    if (equalsNoCase(key, "spawnRate"))
    {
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
        for (RandomValue& value : direction)
            value = RandomValue::parse(tokens);
        hasDirection = true;
    }
    else if (equalsNoCase(key, "bounceSound"))
    {
        const std::string sound = tokens.readString(false);
        if (g_resourceSystem && !sound.empty())
            g_resourceSystem->request(FileSystem::prependDirectory("Sounds", sound), bounceSound, 0);
    }
    else if (equalsNoCase(key, "swipe"))
        swipeName = tokens.readString(false);
    else if (equalsNoCase(key, "line"))
    {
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
                std::visit(ValueReader{*this, tokens, row.reading}, row.field);
                return true;
            }
        return false;
    }
    return true;
}
