// An EffectDefinition is one particle effect file (extension "eff", in the folder "Effects"): how
// particles are emitted (rate, bursts, chances, weather), where they start (offsets, spheres,
// circles, lines), how they move (velocity or direction and speed, acceleration, orbits, random
// changes, bounces), how they look (a texture or a model, size, scale, colour, alpha, fades, spin)
// and when they die. The resource manager owns it: built on the loader thread by load (or by
// createDefault for a missing file) and read by the running ParticleEffects on the main thread.
//
// The file is a list of keys (any case), each with its values on the rest of its line; see
// EffectFileReader.h for the loop and readKey for the keys. Random values are written as a number,
// "rand x" (0 to x), "crand x" (-x to x) or "randRange lo hi", and drawn anew at every use.
#pragma once

#include "core/Resource.h"
#include "core/ResourceHandle.h"
#include "core/Vector3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class Tokenizer;

// A parameter that is a constant or a uniform range, drawn from random stream 0 at each use.
struct RandomValue
{
    enum Kind : int32_t
    {
        Constant = 0,
        Uniform = 1
    };
    int32_t kind = Constant;
    float low = 0.0f;  // the constant, or the range's low end
    float high = 0.0f; // the range's high end

    static RandomValue constant(float value) { return {Constant, value, value}; }
    // One value from the rest of the line.
    static RandomValue parse(Tokenizer& tokens);
    float draw() const;
};
using RandomVector = std::array<RandomValue, 3>;
// The three values drawn in the order x, y, z.
Vector3 drawVector(const RandomVector& values);

// How a sprite particle is turned: toward the camera, flat on the ground, or as its tag.
enum class BillboardType : int32_t
{
    CameraFacing = 0,
    Decal = 1,
    TagDecal = 2
};

class EffectDefinition : public Resource
{
public:
    // The loader of "eff": a definition with the defaults, parsed from the file's bytes.
    static std::unique_ptr<Resource> load(const std::string& name, const char* bytes, int32_t size);
    // What stands in for a missing effect file: white sprites spraying upward.
    static std::unique_ptr<Resource> createDefault(const std::string& name);
    // The default effect's text.
    static const char* const defaultText;

    EffectDefinition() { keepsBuffer = false; }

    // Parses the file's keys into the fields, then requests the model or the texture's shader
    // and settles the sizes. The name is the resource's, for the messages.
    void parse(const std::string& name, const char* bytes, int32_t count);

    bool hasModel() const { return model.isSet(); }

    // The fields, in the file format's order; the keys that set them are in the .cpp's table.
    ResourceHandle shader;   // "texture" (without a model), a default shader of kind 4 or 5
    ResourceHandle model;    // "model": particles are client-side models
    bool linked = false;     // particles move with the emitter
    bool additive = false;   // additive blending; the colour fades with alpha
    bool fadeIn = false;
    bool fadeOut = false;
    float fadeTime = 0.0f;   // 0: half the particle's life
    bool flicker = false;    // alpha times a random draw each step
    bool dieTouch = false;   // dies falling through height 0
    bool bounce = false;
    float bounceHeight = 0.0f;
    float bounceFactor = 0.9f;
    int32_t maxBounces = 0;  // 0: any number
    float size = 1.0f;
    float sizeX = 0.0f;      // 0 becomes size
    float sizeY = 0.0f;
    float spawnInterval = 0.0f; // seconds between particles ("spawnRate" per second); 0: none
    float maxAge = 1.0f;
    float scaleRate = 0.0f;     // per second
    float alpha = 1.0f;
    float sphereRadius = 0.0f;
    float circleRadius = 0.0f;
    bool onSurface = true;      // on the sphere or circle rather than inside it
    Vector3 color{1.0f, 1.0f, 1.0f};
    int32_t spawnCount = 0;     // particles of a burst
    float spawnChancePerSec = 0.0f;
    RandomValue scale = RandomValue::constant(1.0f);
    RandomVector velocity{};
    RandomValue speed;
    bool hasDirection = false;
    RandomVector direction{};
    float velocityChangeChance = 0.0f; // per update step
    RandomVector velocityChange{};
    RandomVector avelocity{};          // degrees per second: orbits about the emitter
    RandomVector offset{};
    float offsetJitter = 0.0f;
    Vector3 accel;
    ResourceHandle bounceSound;
    bool tagOriented = false;
    float spin = 0.0f;                 // degrees per second ("spin" in turns per second)
    float spinYaw = 0.0f;
    float spinPitch = 0.0f;
    float spinRoll = 0.0f;
    std::string swipeName;             // a swipe file each particle trails
    bool spawnRateMultWeather = false;
    bool onlyInNonFreezingWeather = false;
    bool onlyInFreezingWeather = false;
    float velocityAddWind = 0.0f;
    bool colorFromItemType = false;
    bool colorFromCovenant = false;
    bool hideWhenParentDead = false;
    bool hideWhenParentHidden = true;
    bool onlyOnImportantItems = false;
    float chanceToHidePerSec = 0.0f;
    float chanceToUnhidePerSec = 0.0f;
    bool matchRotationToInitialVelocity = false;
    bool randomInitialRotation = false;
    bool hasLine = false;
    std::string lineTagName;           // particles start on the segment to this tag
    int32_t billboardType = 0;         // BillboardType
    bool useWeaponLength = false;
    bool useWeaponLengthForVelocity = false; // read and kept; spawning does not use it
    bool velocityFromEmitter = false;
    bool changeVelocityOnUnhide = false;
    bool offsetFromEmitter = false;
    bool changeOffsetOnUnhide = false;
    bool directionFromOffset = false;
    bool randomInitialRotationFromEmitter = false;

private:
    // One key with its values; false for a word that is no key.
    bool readKey(const std::string& key, Tokenizer& tokens, std::string& textureName, std::string& modelName);
};
