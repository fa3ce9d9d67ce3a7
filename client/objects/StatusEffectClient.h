// A StatusEffectClient is a status effect shown on a client entity: the shared definition values
// of StatusEffectBase at the level the server sends, plus the client's looks (victim shaders,
// frozen animation, hunger display, icon hiding, the effect-lost sound). An entity's list of them
// follows each entity update (EntityClient::refreshStatusEffect). Owned by its entity; main thread
// only.
#pragma once

#include "core/ResourceHandle.h"
#include "model/StatusEffectBase.h"

#include <cstdint>
#include <string>

class DatabaseEntry;

class StatusEffectClient : public StatusEffectBase
{
public:
    // Keeps the source value (the level the server gives the effect, at which its values are
    // read), takes the entry when it is another one, then the client's keys.
    virtual void init(DatabaseEntry* entry, int32_t source);
    // The third number the server sends with the effect.
    virtual float getValue() const { return value; }

    int32_t sourceValue = 0;
    float value = 0.0f;
    // The shaders drawn on the bearer ("VictimShader", on a planet "VictimShaderPlanet"); an
    // empty key keeps the name held.
    std::string victimShader;
    std::string planetVictimShader;
    bool shaderOnChild = false;      // "VictimShaderOnChild"
    bool shaderOnEquipment = false;  // "VictimShaderOnEquipment"
    bool freezeAnimation = false;    // "FreezeAnim"
    bool playLostSound = false;      // "PlayLostEffectSound"
    bool alwaysPlayLostSound = false; // "AlwaysPlayLostEffectSound"
    bool showHunger = false;         // "ShowHunger"
    bool hideIcon = false;           // "HideIcon"
    // The two looks as shaders (alpha blended), unset while their name is empty or no renderer
    // runs; drawing lays them over the bearer's model.
    ResourceHandle victimShaderHandle;
    ResourceHandle planetVictimShaderHandle;
};
