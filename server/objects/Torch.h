// Torch is a placed light: a torch, brazier or lamp. It lights its surroundings through the
// entity's light (colour, falloff and offset, which the network state carries), flickers, may go
// out by chance, in rain or wind or when hit by cold, is lit again by fire, is switched by use, and
// may break, leaving a broken chest of its definition's choice behind. It is never relit by time or
// weather. Owned by the Game's entity table; main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/RandomTimer.h"
#include "server/objects/Entity.h"

#include <cstdint>
#include <string>

class Torch : public Entity
{
public:
    // The animations it plays and their priority.
    static constexpr const char* LitAnimation = "idle";
    static constexpr const char* UnlitAnimation = "off";
    static constexpr int32_t AnimationPriority = 14;
    // Days at the start of the year whose rain counts half.
    static constexpr int32_t DryDays = 90;

    // Lit, with one point of health, its timers registered with the entity.
    Torch();
    ~Torch() override = default;

    // ---- Entity slots.
    // The Entity's keys, then the torch's own, then the light is refreshed.
    void loadFromEntry(DatabaseEntry* definition) override;
    // The Entity's update, then its animation, flicker and weather.
    void update(float seconds) override;
    bool isBreakable() const override { return breakable; }
    // May start unlit by chance; no health from the level.
    void initForLevel(int32_t levelIndex) override;
    // A breakable torch takes damage as any object; at no health it breaks into its chest.
    void applyDamage(int32_t amount, Entity* source, bool overTime, bool reactive, bool critical, bool crushing,
                     bool stunning, bool deepWound, bool damageItems, bool bypassShields) override;
    // The hazards' reaction, then fire lights it and cold puts it out, when its definition says so.
    // The damage amount does not travel with this slot; onDamage takes it.
    void onDamageType(Entity* source, int32_t amount, int32_t damageType) override;
    // The same with the amount: a negative amount (healing) switches nothing.
    void onDamage(Entity* source, int32_t amount, int32_t damageType);
    bool canBeHurt() const override { return false; }
    // Switches it on or off.
    void activate(Entity* user) override;
    // Its lit flag (a bool); reading it refreshes the light.
    void writeSave(BitStream& stream) const override;
    void readSave(int32_t version, BitStream& stream) override;
    int32_t getKind() const override { return NetObjectKind::Torch; }

    // ---- Its own.
    bool isLit() const { return lit; }
    void setLit(bool on);
    // A wind blast of that power: puts it out when its MaxWind is above 0 and not above the power.
    void onWindBlast(float power);
    // The entity's light from the torch's colour and falloff, varied by a flicker (not while the
    // server is open to remote players, whose clients would see a different light).
    void refreshLight();
    const Color& getTorchColor() const { return torchColor; }

    // ---- Definition.
    Color torchColor;              // "LightColor"
    float falloff = 0.0f;          // "LightFalloff" while lit
    float flickerTime = 0.0f;      // "FlickerTime": seconds between flickers
    float flickerIntensity = 0.0f; // "FlickerIntensity": fraction a flicker varies the falloff
    float flickerMaxDistance = 0.0f; // "FlickerMaxDistance": farthest a flicker moves the light
    float flickerOutChance = 0.0f; // "FlickerOutChance"
    float maxWind = 0.0f;          // "MaxWind": wind that puts it out
    float maxRain = 0.0f;          // "MaxRain": rain that puts it out
    float weatherTime = 0.0f;      // "WeatherTime": seconds between weather checks
    bool effectedByFire = false;   // "EffectedByFire"
    bool effectedByIce = false;    // "EffectedByIce"
    float startOffChance = 0.0f;   // "StartOffChance"
    bool breakable = false;        // "Breakable"
    std::string breakLikeChest;    // "BreakLikeChest": the chest made and broken in its place

private:
    // The chest of BreakLikeChest in its place, broken by the breaker at once.
    void breakIntoChest(Entity* breaker);
    // Restarts a timer with exactly that many seconds.
    static void restart(RandomTimer& timer, float seconds);

    bool lit = true;
    RandomTimer flickerTimer;
    RandomTimer weatherTimer;
};
