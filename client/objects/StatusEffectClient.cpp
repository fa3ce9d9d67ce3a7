#include "client/objects/StatusEffectClient.h"

#include "core/DatabaseEntry.h"

void StatusEffectClient::init(DatabaseEntry* entry, int32_t source)
{
    sourceValue = source;
    if (entry != getEntry())
        setDefinition(entry, source);
    if (!entry)
        return;
    for (auto [key, shader] : {std::pair{"VictimShader", &victimShader}, std::pair{"VictimShaderPlanet", &planetVictimShader}})
        if (std::string name = entry->getString(key); !name.empty())
            *shader = std::move(name);
    const std::pair<const char*, bool StatusEffectClient::*> flags[] = {
        {"VictimShaderOnChild", &StatusEffectClient::shaderOnChild},
        {"VictimShaderOnEquipment", &StatusEffectClient::shaderOnEquipment},
        {"FreezeAnim", &StatusEffectClient::freezeAnimation},
        {"PlayLostEffectSound", &StatusEffectClient::playLostSound},
        {"AlwaysPlayLostEffectSound", &StatusEffectClient::alwaysPlayLostSound},
        {"ShowHunger", &StatusEffectClient::showHunger},
        {"HideIcon", &StatusEffectClient::hideIcon},
    };
    for (const auto& [key, flag] : flags)
        this->*flag = entry->getBool(key);
}
