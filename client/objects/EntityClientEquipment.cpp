// What an entity shows of what it carries: a definition put on one of its 35 equipment places may
// hang a model on a tag of the body ("UseModelName" at "TagName"), retexture the body's skin
// surface of that place ("SkinTextureNameMale" or "...Female") and mark the attachment with its
// rarity's glow. Items on the ground show their own model on place 0. A place changes only when
// its definition does. Main thread only.
#include "client/objects/EntityClient.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"

namespace
{
constexpr int32_t SetGlow = 5;
constexpr int32_t UniqueGlow = 6;
constexpr int32_t ArtifactGlow = 7;
constexpr int32_t LegendaryGlow = 8;

void clearAttachment(EntityClient::EquipmentAttachment& attachment)
{
    attachment.modelHandle.release();
    attachment.scale = 1.0f;
    attachment.tagName.clear();
}

// The model file's extension is "mdl", in any letter case.
bool isModelFile(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    return dot != std::string::npos && equalsNoCase(name.substr(dot + 1), "mdl");
}
}

void EntityClient::attachSkins(int32_t definitionId, int32_t place, bool alwaysShow)
{
    // A place from the data or the network outside 0..34 is ignored.
    if (place < 0 || place >= AttachmentPlaces)
        return;
    EquipmentAttachment& attachment = equipment[static_cast<size_t>(place)];
    if (attachment.definitionId == definitionId)
        return;
    attachment.definitionId = definitionId;
    const DatabaseEntry* definition = definitionId >= 0 && g_database ? g_database->getEntryById(definitionId) : nullptr;

    if (characterClass && itemsCanChangeSkin)
    {
        const int32_t surface = characterClass->getSurface(place);
        if (surface >= 0)
        {
            const std::string texture =
                definition ? definition->getString(isMale() ? "SkinTextureNameMale" : "SkinTextureNameFemale")
                           : std::string();
            if (!texture.empty())
                setSkinSurface(surface, texture);
            else
                restoreSkinSurface(surface);
        }
    }

    if (!definition)
    {
        clearAttachment(attachment);
        attachment.rarityGlow = 0;
        return;
    }
    if (definition->getBool("Unique"))
        attachment.rarityGlow = UniqueGlow;
    else if (!definition->getString("Set").empty())
        attachment.rarityGlow = SetGlow;
    else if (definition->getBool("Artifact"))
        attachment.rarityGlow = ArtifactGlow;
    else if (definition->getBool("Legendary"))
        attachment.rarityGlow = LegendaryGlow;
    else
        attachment.rarityGlow = 0;

    const std::string model = definition->getString("UseModelName");
    if (!model.empty() && (definition->getBool("ShowOnBody") || alwaysShow) && isModelFile(model))
    {
        attachment.modelHandle.release();
        if (g_resourceSystem)
            g_resourceSystem->request(model, attachment.modelHandle);
        attachment.scale = definition->getFloat("Scale", 1.0f);
        attachment.tagName = definition->getString("TagName");
    }
    else
        clearAttachment(attachment);
}

void EntityClient::setSkinSurface(int32_t surface, const std::string& textureName)
{
    if (surface < 0)
        return;
    hasSkinOverride = true;
    skinSurfaceTextures[surface] = textureName;
    builtSkinStale = true;
}

void EntityClient::restoreSkinSurface(int32_t surface)
{
    // Without an override the surface already shows the base skin's texture.
    if (!hasSkinOverride || surface < 0)
        return;
    skinSurfaceTextures.erase(surface);
    builtSkinStale = true;
}

void EntityClient::setSkinOverride(const std::map<int32_t, std::string>* skin)
{
    if (!skin)
    {
        hasSkinOverride = false;
        skinSurfaceTextures.clear();
        builtSkin.reset();
        return;
    }
    hasSkinOverride = true;
    skinSurfaceTextures = *skin;
    builtSkinStale = true;
}
