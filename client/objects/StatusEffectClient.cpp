/*
 * Fills a status effect from its database entry: the shared definition first, then the client's
 * shader names and flags. Both groups are read through small tables that pair a key with the
 * member it sets, so a further key needs one more row. A null entry ends the call early and leaves
 * the looks and flags as they were.
 */
#include "client/objects/StatusEffectClient.h"

#include "core/DatabaseEntry.h"
#include "graphics/render/RendererServices.h"

#include <tuple>

void StatusEffectClient::init(DatabaseEntry* entry, int32_t source)
{
    sourceValue = source;
    if (entry != getEntry())
        setDefinition(entry, source);
    if (!entry)
        return;
    // Alpha blended, as the shader files' default for a look laid over a model.
    constexpr int32_t LookShaderKind = 5;
    const std::tuple<const char*, std::string*, ResourceHandle*> looks[] = {
        {"VictimShader", &victimShader, &victimShaderHandle},
        {"VictimShaderPlanet", &planetVictimShader, &planetVictimShaderHandle},
    };
    for (const auto& [key, shader, handle] : looks)
        if (std::string name = entry->getString(key); !name.empty())
        {
            *shader = std::move(name);
            // With no renderer the name is still stored, but its handle is not assigned here.
            if (g_rendererServices)
                g_rendererServices->assignShaderByName(*shader, *handle, LookShaderKind);
        }
    const std::pair<const char*, bool StatusEffectClient::*> flags[] = {
        {"VictimShaderOnChild", &StatusEffectClient::shaderOnChild},
        {"VictimShaderOnEquipment", &StatusEffectClient::shaderOnEquipment},
        {"FreezeAnim", &StatusEffectClient::freezeAnimation},
        {"PlayLostEffectSound", &StatusEffectClient::playLostSound},
        {"AlwaysPlayLostEffectSound", &StatusEffectClient::alwaysPlayLostSound},
        {"ShowHunger", &StatusEffectClient::showHunger},
        {"HideIcon", &StatusEffectClient::hideIcon},
    };
    // Unlike the shader names, which an empty key leaves alone, the flags are overwritten at every
    // call with an entry.
    for (const auto& [key, flag] : flags)
        this->*flag = entry->getBool(key);
}
