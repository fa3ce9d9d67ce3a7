// What the pointer shows: the cursor kind for what lies under it, the busy hold, the dragged
// widget and the software cursor, and the tooltip and comparison texts of the help panel.
#include "ui/framework/UISystem.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "graphics/render/GraphicsSystem.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UIWidget.h"
#include "ui/widgets/MapServices.h"
#include "ui/widgets/UIHelp.h"

namespace
{
// The planar distance within which an entity's tooltip is built as near.
constexpr float tooltipNearDistance = 150.0f;

// The entity under the pointer whose cursor and tooltip count: not a secret, and seen.
EntityClient* pointedEntity(EntityBase* entity)
{
    auto* client = dynamic_cast<EntityClient*>(entity);
    if (!client || client->getBool("Secret") || !client->isVisibleToPlayer())
        return nullptr;
    return client;
}

// The world map shows its own tooltips unless one of the help menus is over it.
bool worldMapOwnsPointer()
{
    if (!g_worldMapServices || !g_worldMapServices->isShown() || !g_uiSystem)
        return false;
    return !g_uiSystem->isMenuShown("HelpWorldMap") && !g_uiSystem->isMenuShown("HelpSystem");
}
}

int32_t UISystem::cursorKindOfInteraction(int32_t code)
{
    switch (code)
    {
    case 2:
        return CursorKind::Attack;
    case 5:
    case 7:
    case 8:
    case 9:
    case 22:
        return CursorKind::Talk;
    case 10:
    case 11:
    case 23:
        return CursorKind::Loot;
    default:
        break;
    }
    if (code >= 24 && code <= 30)
        return CursorKind::Talk;
    if ((code >= 12 && code <= 15) || (code >= 18 && code <= 21))
        return CursorKind::Use;
    return CursorKind::Normal;
}

int32_t UISystem::getCursorKind()
{
    EntityBase* entity = nullptr;
    if (auto* help = helpBottomWidget.getAs<UIHelp>())
        entity = help->pointedEntity.getAs<EntityBase>();
    if (!entity && g_clientSystem)
        entity = g_clientSystem->pickEntityAtPointer();
    const EntityClient* pointed = pointedEntity(entity);
    const int32_t code = pointed ? pointed->getInteractionType(true, false) : 0;

    if (draggedWidget.get())
        return CursorKind::Dragging;
    if (g_worldMapServices && g_worldMapServices->isShown())
        return g_worldMapServices->isDragging() ? CursorKind::Grabbed : CursorKind::Normal;
    if (const GameClient* game = g_gameClient)
    {
        if (game->isItemMode(ItemMode::Repair))
            return CursorKind::Repair;
        if (game->isItemMode(ItemMode::Gambling))
            return CursorKind::Gambling;
        if (game->isItemMode(ItemMode::PayCrew))
            return CursorKind::PayCrew;
        if (game->isItemMode(ItemMode::ReducePowerLoad) || game->isItemMode(ItemMode::Enhance) ||
            game->isItemMode(ItemMode::IncreaseDurability) || game->isItemMode(ItemMode::CustomOrder))
            return CursorKind::Repair;
        if (game->throwItemMode)
            return CursorKind::Throw;
        if (game->fillItemMode)
            return CursorKind::Fill;
    }
    if (widgetUnderMouse(false) || isFullScreenMenuShown())
        return CursorKind::Normal;
    return cursorKindOfInteraction(code);
}

void UISystem::applyCursorKind(int32_t kind)
{
    GraphicsSystem* graphics = g_graphicsSystem;
    if (!graphics)
        return;
    if (kind == CursorKind::Busy)
        graphics->busyFrames = 0;
    else if (graphics->cursorIndex == CursorKind::Busy && ++graphics->busyFrames <= settings.minBusyFrames)
        return;
    graphics->cursorIndex = kind;
    graphics->setCursor(kind);
}

void UISystem::updateCursor()
{
    if (ready)
        applyCursorKind(getCursorKind());
}

void UISystem::drawCursor()
{
    GraphicsSystem* graphics = g_graphicsSystem;
    const float x = static_cast<float>(mouseX());
    const float y = static_cast<float>(mouseY());
    if (auto* dragged = draggedWidget.getAs<UIWidget>())
    {
        // Drawn where the pointer is, with nothing of its menu's place: every part of the widget
        // that moves it goes aside for the draw and comes back after.
        const Vector2 keptPosition = dragged->position;
        const Vector2 keptOffset = dragged->offset;
        UIMenu* keptMenu = dragged->parentMenu;
        const bool keptIgnore = dragged->partiallyIgnoreWidescreenCenter;
        const Vector2 extent = dragged->getScaledSize();
        dragged->position = {x - extent.x / 2.0f, y - extent.y / 2.0f};
        dragged->parentMenu = nullptr;
        dragged->drawingAsDragged = true;
        dragged->partiallyIgnoreWidescreenCenter = false;
        dragged->offset = {};
        dragged->draw();
        dragged->position = keptPosition;
        dragged->parentMenu = keptMenu;
        dragged->drawingAsDragged = false;
        dragged->partiallyIgnoreWidescreenCenter = keptIgnore;
        dragged->offset = keptOffset;
        applyCursorKind(CursorKind::Dragging);
        return;
    }
    if (!ready || !graphics)
        return;
    const int32_t kind = getCursorKind();
    applyCursorKind(kind);
    // The system draws the kinds it has a cursor for; the others are drawn here, the busy hold
    // notwithstanding, as the kind of this frame.
    if (isHardwareCursorOn() && graphics->hasCursor(kind))
        return;
    const ResourceHandle texture = graphics->getCursorTexture(kind);
    if (!texture.isSet())
        return;
    const float offset = kind == CursorKind::Talk ? -16.0f : 0.0f;
    const Color white = ColorSystem::getColor(0);
    graphics->drawImage(texture, x + offset, y + offset, x + offset + 32.0f, y + offset + 32.0f,
                        {white.r, white.g, white.b}, 1.0f, false, false, false);
}

void UISystem::getHighlightText(std::string& text, std::string& secondText, Vector2& position, Vector2& size,
                                float& backgroundAlpha, float& maxWidth)
{
    text.clear();
    secondText.clear();
    if (worldMapOwnsPointer())
    {
        g_worldMapServices->getHighlightText(text, secondText, position, size, backgroundAlpha, maxWidth);
        return;
    }
    if (askMenusAtPointer([&](UIMenu& menu, int32_t x, int32_t y) {
            return menu.getHighlightText(x, y, text, secondText, position, size, backgroundAlpha, maxWidth);
        }))
        return;
    if (widgetUnderMouse(true))
        return;
    EntityClient* entity = pointedEntity(g_clientSystem ? g_clientSystem->pickEntityAtPointer() : nullptr);
    if (entity)
    {
        const EntityBase* player = g_clientSystem->getLocalPlayerEntity();
        const bool nearby = player && EntityBase::distanceTo(player, entity, false) < tooltipNearDistance;
        text = entity->getTooltipText(nearby, true, true, false);
        if (entity->getBool("Stash"))
        {
            position = g_clientSystem->worldToScreen(entity->position) - Vector2{0.0f, 64.0f};
            size = {32.0f, 32.0f};
        }
        else
        {
            position = {};
            size = {};
        }
        return;
    }
    if (g_miniMapServices && g_miniMapServices->getHighlightText(text, position, size))
        backgroundAlpha = 1.0f;
}

void UISystem::getCompareText(std::string& text, std::string& secondText)
{
    text.clear();
    secondText.clear();
    if (worldMapOwnsPointer())
        return;
    askMenusAtPointer([&](UIMenu& menu, int32_t x, int32_t y) { return menu.getCompareText(x, y, text, secondText); });
}

bool UISystem::askMenusAtPointer(const std::function<bool(UIMenu&, int32_t, int32_t)>& ask)
{
    // An order of its own: the help panel asks from inside the drawing of the menus.
    std::vector<UIMenu*> order;
    orderMenus(false, order);
    for (UIMenu* menu : order)
        if (ask(*menu, mouseX(), mouseY()))
            return true;
    return false;
}

EntityBase* UISystem::getEntityUnderPointer()
{
    const UIWidget* widget = widgetUnderMouse(false);
    return widget ? widget->resolveEntity() : nullptr;
}
