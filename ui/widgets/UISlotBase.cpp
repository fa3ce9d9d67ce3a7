// What the slot widgets share: the drop protocol's base answer, the drag reference, the local
// player and the entity it targets, HUD messages and command lines for the server, and the
// drawing of palette colours and shadowed numbers.
#include "ui/widgets/UISlotBase.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/ResourceSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"

PlayerClient* localPlayerClient()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

EntityBase* localPlayerEntity()
{
    return g_clientSystem ? g_clientSystem->getLocalPlayerEntity() : nullptr;
}

// The entity is only tested; what is returned is the client object. A player client whose entity
// does not exist yet therefore counts as no character, and localPlayerInventory gives null as
// well.
PlayerClient* localCharacter()
{
    return localPlayerEntity() ? localPlayerClient() : nullptr;
}

InventoryBase* localPlayerInventory()
{
    PlayerClient* character = localCharacter();
    return character ? character->getInventory() : nullptr;
}

EntityBase* targetOrHovered()
{
    return g_clientSystem ? g_clientSystem->getTargetEntity(true) : nullptr;
}

bool entityFlag(const EntityBase* entity, const char* key)
{
    return entity && entity->getBool(key);
}

// Without a game client the message is dropped, not kept for later.
void slotMessage(const std::string& text)
{
    if (g_gameClient)
        g_gameClient->addMessageLine(text, false);
}

UISlotBase* draggedSlot()
{
    return g_uiSystem ? g_uiSystem->draggedWidget.getAs<UISlotBase>() : nullptr;
}

void releaseDragged()
{
    if (g_uiSystem)
        g_uiSystem->draggedWidget = nullptr;
}

bool isFontLoaded(const ResourceHandle& font)
{
    // The handle is tested first, so an unset one is never asked for its index.
    return font.isSet() && g_resourceSystem && g_resourceSystem->isLoaded(font.index());
}

void UISlotBase::dropHere()
{
    // The entity may be null, when nothing is under the pointer or there is no client system, so
    // every applyHeld override must accept null. Its answer is ignored: the drag ends whether or
    // not a command was sent.
    applyHeld(g_clientSystem ? g_clientSystem->pickEntityAtPointer() : nullptr);
    releaseDragged();
}

void queueServerLine(const std::string& line)
{
    if (g_clientSystem)
        g_clientSystem->queueServerCommand(line);
}

Vector3 slotPaletteColor(int32_t index)
{
    const Color colour = ColorSystem::getColor(index);
    return {colour.r, colour.g, colour.b};
}

void drawShadowedText(const std::string& value, const ResourceHandle& font, float x, float y)
{
    const Vector3 white = slotPaletteColor(SlotColor::White);
    // Both passes use the same position, and the shadow pass must come first so that the plain
    // text lies on top. The graphics system is used without a test here, so callers need to have
    // one.
    g_graphicsSystem->drawText(value, font, x, y, white, true, 1.0f, 0.0f);
    g_graphicsSystem->drawText(value, font, x, y, white, false, 1.0f, 0.0f);
}
