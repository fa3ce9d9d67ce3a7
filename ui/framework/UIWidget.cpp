// The widget's life, place on the screen, input, commands, user variable and subject.
#include "ui/framework/UIWidget.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeySystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/sound/SoundSystem.h"
#include "model/CovenantBase.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"

namespace
{
Color paletteColor(int32_t index)
{
    return ColorSystem::getColor(index);
}
}

float widescreenFactor()
{
    if (!g_graphicsSystem || g_graphicsSystem->getScreenHeight() <= 0)
        return 1.0f;
    const float aspect = static_cast<float>(g_graphicsSystem->getScreenWidth()) /
                         static_cast<float>(g_graphicsSystem->getScreenHeight());
    return aspect / (4.0f / 3.0f);
}

UIWidget::UIWidget()
{
    if (g_colorSystem)
        color = paletteColor(0);
    hoverColor = color;
    // The Default font: the second name of the settings' font list (the first when it is alone).
    if (g_resourceSystem && g_gameSettings)
        g_resourceSystem->request(g_gameSettings->getFontName(FontType::Default), font);
}

UIWidget::~UIWidget() = default;

std::unique_ptr<UIWidget> cloneWidget(const UIWidget* widget)
{
    return widget ? widget->clone() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Place on the screen

Vector2 UIWidget::getScaledSize() const
{
    if (ignoreWidescreenCenter && g_uiSystem && g_uiSystem->isWidescreenCentered())
        return {size.x * widescreenFactor(), size.y};
    return size;
}

Vector2 UIWidget::getScreenPosition(bool noCentring) const
{
    Vector2 at = position;
    if (parentMenu)
        at = at + parentMenu->position;
    if (!noCentring && (ignoreWidescreenCenter || partiallyIgnoreWidescreenCenter) && g_uiSystem &&
        g_uiSystem->isWidescreenCentered())
        at.x = widescreenFactor() * (at.x - 320.0f) + 320.0f;
    return at + offset;
}

bool UIWidget::containsPoint(int32_t x, int32_t y) const
{
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    return at.x <= px && px <= at.x + extent.x && at.y <= py && py <= at.y + extent.y;
}

Vector2 UIWidget::getHighlightZonePosition() const
{
    return parentMenu ? highlightZonePosition + parentMenu->position : highlightZonePosition;
}

std::string UIWidget::getMenuName() const
{
    return parentMenu ? parentMenu->name : std::string();
}

void UIWidget::resortInMenu()
{
    if (!parentMenu)
        return;
    if (std::unique_ptr<UIWidget> self = parentMenu->takeWidget(this))
        parentMenu->addWidget(std::move(self));
}

// ---------------------------------------------------------------------------------------------
// Visibility and the frame

bool UIWidget::isShown(bool checkMenu) const
{
    if (checkMenu && parentMenu && !parentMenu->isShown())
        return false;
    if (!visible)
        return false;
    if (parentLinked)
        if (const UIWidget* parent = parentWidget.getAs<UIWidget>(); parent && !parent->isShown(false))
            return false;
    if (hideCondition != UICondition::None && evaluateCondition(hideCondition))
        return false;
    if (showCondition != UICondition::None)
        return evaluateCondition(showCondition);
    return true;
}

void UIWidget::update(float seconds)
{
    if (colorSource == UIColorSource::EntityClass)
    {
        if (const EntityBase* entity = resolveEntity())
            if (const CharacterClass* characterClass = entity->getCharacterClass())
            {
                const bool falling = entity == g_clientSystem->getLocalPlayerEntity() &&
                                     entity->getStat(CharacterStat::PowerRising) == 0;
                color = falling ? characterClass->getValues().decreasingPowerColor : characterClass->getValues().powerColor;
            }
    }
    else if (colorSource == UIColorSource::Covenant)
    {
        if (const CovenantBase* covenant = resolveCovenant(true))
            color = paletteColor(covenant->getColor());
    }

    if (parentLinked)
    {
        if (const UIWidget* parent = parentWidget.getAs<UIWidget>())
            position = parent->position + parentLinkedOffset;
    }
    else if (autoPositionTowardsLevelCenter && g_clientSystem && g_clientSystem->localPlayer && g_gameSettings)
    {
        const WorldPosition player = g_clientSystem->localPlayer->getPosition();
        WorldPosition target = player;
        target.x = g_gameSettings->levelCenterX;
        target.y = g_gameSettings->levelCenterY;
        Vector2 direction = WorldPosition::difference(player, target);
        direction.normalize();
        const WorldPosition point = WorldPosition::offsetCopy(player, direction * levelCenterDistance);
        const Vector2 half = getScaledSize() * 0.5f;
        position = g_clientSystem->worldToScreen(point) - half;
    }

    if (autoClickArmed && !autoClickVar.empty() && isShown(false) && g_userVarSystem &&
        g_userVarSystem->getBool(autoClickVar))
    {
        autoClickCountdown -= seconds;
        // One press per show: the next show arms the countdown again.
        if (autoClickCountdown <= 0.0f)
        {
            autoClickArmed = false;
            repeatClick(0, true);
            repeatClick(0, false);
        }
    }
}

void UIWidget::onShow(bool /*firstShow*/)
{
    if (!pendingValueWritten)
    {
        writeUserVar(pendingUserVarValue);
        pendingValueWritten = true;
    }
    if (!autoClickVar.empty())
    {
        autoClickCountdown = autoClickDelay;
        autoClickArmed = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Input

bool UIWidget::hasFocus() const
{
    return g_uiSystem && g_uiSystem->focusWidget.get() == this;
}

bool UIWidget::handleKeyEvent(int32_t key, bool down, bool repeat)
{
    if (ignoreRepeatedKeys && repeat)
        return false;
    if (!isShown(false))
        return false;
    if ((hotKey != -1 || altHotKey != -1) && down)
    {
        const bool matches =
            key == hotKey || key == altHotKey ||
            (g_virtualKeySystem && (g_virtualKeySystem->isBoundTo(hotKey, key, KeyDeviceKeyboard) ||
                                    g_virtualKeySystem->isBoundTo(altHotKey, key, KeyDeviceKeyboard)));
        if (matches)
        {
            runCommands();
            activate();
            return true;
        }
    }
    if (hasFocus())
        return handleKey(key, down);
    return false;
}

bool UIWidget::handleButton(int32_t button, bool down, int32_t x, int32_t y)
{
    if (!isShown(false))
        return false;
    if ((hotKey != -1 || altHotKey != -1) && down && g_virtualKeySystem &&
        (g_virtualKeySystem->isBoundTo(hotKey, button, KeyDeviceMouse) ||
         g_virtualKeySystem->isBoundTo(altHotKey, button, KeyDeviceMouse)))
    {
        runCommands();
        activate();
        return true;
    }
    if (!canClick)
        return false;
    if (!down)
    {
        if (button == clickButton && mouseCanRepeat && repeatActive)
        {
            stopRepeat();
            if (g_uiSystem && g_uiSystem->repeatWidget.get() == this)
                g_uiSystem->repeatWidget = nullptr;
        }
        return false;
    }
    if (!containsPoint(x, y))
        return false;
    if (button == clickButton)
    {
        if (!checkVerifyProcs())
        {
            runCommandList(failCommands);
            return true;
        }
        runCommands();
        activate();
        if (selectable)
            selected = !selected;
        if (clickSound.isSet() && g_soundSystem)
            g_soundSystem->playSound(0, clickSound, SoundSystem::localPlayerId(), false, WorldPosition3D(), 0.0f, 0.0f);
        if (mouseCanRepeat)
        {
            startRepeat();
            if (g_uiSystem)
                g_uiSystem->startRepeatClick(this, button);
        }
    }
    else if (button == 1)
    {
        runCommandList(rightClickCommands);
        click(button, down, x, y);
        return true;
    }
    if (button == 0 || button == 1)
    {
        click(button, down, x, y);
        return true;
    }
    return false;
}

bool UIWidget::handleJoystickButton(int32_t button, bool down, bool repeat)
{
    if (ignoreRepeatedKeys && repeat)
        return false;
    if (!isShown(false))
        return false;
    if ((hotKey != -1 || altHotKey != -1) && down && g_virtualKeySystem &&
        (g_virtualKeySystem->isBoundTo(hotKey, button, KeyDevicePad) ||
         g_virtualKeySystem->isBoundTo(altHotKey, button, KeyDevicePad)))
    {
        runCommands();
        activate();
        return true;
    }
    return false;
}

bool UIWidget::repeatClick(int32_t button, bool down)
{
    const Vector2 at = getScreenPosition(false) + getScaledSize() * 0.5f;
    return handleButton(button, down, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
}

void UIWidget::click(int32_t button, bool /*down*/, int32_t /*x*/, int32_t /*y*/)
{
    if (button != 0)
        return;
    if (setVarOnButtonPress && !text.empty())
        writeUserVar(stripLocMarkers(text));
}

void UIWidget::startRepeat()
{
    if (repeatActive)
        return;
    captureInput();
    repeatActive = true;
}

void UIWidget::stopRepeat()
{
    if (!repeatActive)
        return;
    repeatActive = false;
    releaseInput();
}

void UIWidget::captureInput()
{
    if (g_clientSystem)
        g_clientSystem->capturedWidget = this;
    captured = true;
}

void UIWidget::releaseInput()
{
    if (!captured)
        return;
    captured = false;
    if (g_clientSystem && g_clientSystem->capturedWidget.get() == this)
        g_clientSystem->capturedWidget = nullptr;
}

bool UIWidget::holdsInput() const
{
    return captured && (!g_clientSystem || g_clientSystem->capturedWidget.get() == this);
}

bool UIWidget::isHotKeyDown() const
{
    if (!g_clientSystem)
        return false;
    return (hotKey != -1 && g_clientSystem->isVirtualKeyIndexDown(hotKey)) ||
           (altHotKey != -1 && g_clientSystem->isVirtualKeyIndexDown(altHotKey));
}

// ---------------------------------------------------------------------------------------------
// Commands

void UIWidget::runCommands()
{
    runCommandList(commands);
}

void UIWidget::runCommandList(const std::vector<std::string>& list)
{
    if (parentMenu)
        parentMenu->runCommands(list);
    else if (g_uiSystem)
        g_uiSystem->runCommandList(list);
}

bool UIWidget::checkVerifyProcs() const
{
    for (const std::string& procedure : verifyProcs)
        if (!g_commandSystem || !g_commandSystem->verify(procedure))
            return false;
    return true;
}

void UIWidget::widgetCommand(const std::string& line)
{
    if (parentMenu)
        parentMenu->menuCommand(line);
    else if (g_uiSystem)
        g_uiSystem->executeLine(line);
}

// ---------------------------------------------------------------------------------------------
// User variable

void UIWidget::bindUserVar(const std::string& variableName, const std::string& value)
{
    userVar = UserVarRef(g_userVarSystem ? g_userVarSystem->findOrCreate(variableName, "", true) : nullptr);
    pendingUserVarValue = value;
    if (!value.empty())
        pendingValueWritten = false;
}

void UIWidget::writeUserVar(const std::string& value)
{
    if (!userVar.get() || !g_userVarSystem || !g_userVarSystem->isSetUp() || !userVar.isReady())
        return;
    userVar.setString(value);
}

std::string UIWidget::readUserVar() const
{
    return userVar.get() && userVar.isReady(false) ? userVar.getString() : std::string();
}

// ---------------------------------------------------------------------------------------------
// Highlight text, text sources, conditions

bool UIWidget::getHighlightText(int32_t x, int32_t y, std::string& out, std::string& secondText)
{
    if (!highlightRedirect.empty() && g_uiSystem)
    {
        UIWidget* redirect = g_uiSystem->findWidgetByPath(highlightRedirect);
        // A widget that redirects to itself falls through to its own text.
        if (redirect && redirect != this && redirect->getHighlightText(x, y, out, secondText))
            return true;
    }
    bool found = false;
    if (!highlightText.empty())
    {
        out = highlightText;
        found = true;
    }
    if (hasHighlightTextSource())
    {
        if (found)
            out += "\n";
        out += buildSourceText(highlightTextSource);
        found = true;
    }
    return found || blocksMouse;
}

void UIWidget::updateText()
{
    if (textSource.empty() || textSource.front().id == UITextSource::None)
        return;
    text = buildSourceText(textSource);
    unescapeNewlines(text);
}

std::string UIWidget::buildSourceText(const std::vector<TextSourceEntry>& list)
{
    // Most widgets have one source: its text is the widget's, without a copy.
    if (list.size() == 1)
        return textFromSource(list[0].id, list[0].intParam, list[0].strParam);
    std::string built;
    for (size_t i = 0; i < list.size(); ++i)
        built += textFromSource(list[i].id, list[i].intParam, list[i].strParam);
    return built;
}

void UIWidget::addText(int32_t id, const std::string& value)
{
    textSource.push_back({id, -1, value});
}

void UIWidget::addHighlightText(int32_t id, const std::string& value)
{
    highlightTextSource.push_back({id, -1, value});
}

int32_t UIWidget::getTextSourceId() const
{
    return textSource.empty() ? UITextSource::None : textSource.front().id;
}

std::string UIWidget::getFirstTextSourceText() const
{
    return textSource.empty() ? std::string() : textSource.front().strParam;
}

bool UIWidget::hasHighlightTextSource() const
{
    return !highlightTextSource.empty() && highlightTextSource.front().id != UITextSource::None;
}

std::string UIWidget::getIdentifierText() const
{
    // The area a player stands in needs the world's names, which the client does not mirror yet.
    return std::string();
}

// ---------------------------------------------------------------------------------------------
// The widget's subject

EntityBase* UIWidget::resolveEntity() const
{
    if (!g_clientSystem)
        return nullptr;
    switch (entityType)
    {
    case UIEntity::PlayerServer:
        return g_clientSystem->getLocalPlayerEntity();
    case UIEntity::PlayerClient:
        // The local player's mirror is an entity once the client mirrors entities.
        return g_clientSystem->getLocalPlayerEntity();
    case UIEntity::Selected:
    case UIEntity::SelectedRecruit:
        return g_clientSystem->getTargetEntity(true);
    case UIEntity::PartyMember:
        return g_clientSystem->getPartyMemberEntity(entityIndex);
    default:
        return nullptr;
    }
}

int32_t UIWidget::getCovenantIndex() const
{
    switch (entityType)
    {
    case UIEntity::PlayerCovenant:
    case UIEntity::PlayerCovenantServer:
        return g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    case UIEntity::EnemyCovenant:
        return entityIndex;
    case UIEntity::SortedCovenantByPower:
        return g_gameClient ? g_gameClient->getListedCovenant(entityIndex) : -1;
    default:
        return -1;
    }
}

CovenantBase* UIWidget::resolveCovenant(bool fallback) const
{
    GameClient* game = g_gameClient;
    switch (entityType)
    {
    case UIEntity::PlayerCovenant:
        return g_clientSystem ? g_clientSystem->getPlayerCovenant() : nullptr;
    case UIEntity::PlayerCovenantServer:
        return game && g_clientSystem ? game->getCovenantClient(g_clientSystem->getPlayerCovenantIndex()) : nullptr;
    case UIEntity::EnemyCovenant:
        return game ? game->getCovenantClient(entityIndex) : nullptr;
    case UIEntity::SortedCovenantByPower:
    {
        if (!game)
            return nullptr;
        CovenantBase* covenant = game->getCovenantClient(getCovenantIndex());
        if (!covenant)
            return nullptr;
        if (covenant == game->getLastCovenantClient() && !(g_gameSettings && g_gameSettings->playerCovenantAFullCovenant))
            return nullptr;
        const int32_t playerCovenant = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
        return covenant->knowsCovenant(playerCovenant) ? covenant : nullptr;
    }
    case UIEntity::SelectedCovenant:
        return game ? game->getCovenantClient(game->selectedCovenant) : nullptr;
    default:
        if (!fallback || !game)
            return nullptr;
        const EntityBase* entity = resolveEntity();
        return entity ? game->getCovenantClient(entity->getCovenantIndex()) : nullptr;
    }
}

int32_t UIWidget::getEntityLevel() const
{
    const EntityBase* entity = resolveEntity();
    if (const auto* mirror = dynamic_cast<const EntityClient*>(entity))
        return mirror->getLevel();
    return entity ? entity->getStat(CharacterStat::Level) : 0;
}

int32_t UIWidget::getLevelDifference() const
{
    if (!g_clientSystem || !g_clientSystem->localPlayer)
        return 0;
    return getEntityLevel() - g_clientSystem->localPlayer->getStat(CharacterStat::Level);
}

// ---------------------------------------------------------------------------------------------
// Textures, sounds and fonts

void UIWidget::setTexture(const std::string& textureNameValue)
{
    if (textureNameValue == textureName)
        return;
    if (textureNameValue.empty())
        texture.release();
    else
        assignShader(textureNameValue, texture, tiled || tiledToFit ? ShaderKindInterfaceRepeat : ShaderKindInterface);
    textureName = textureNameValue;
}

void UIWidget::setHoverTexture(const std::string& textureNameValue)
{
    if (textureNameValue == hoverTextureName)
        return;
    if (textureNameValue.empty())
        hoverTexture.release();
    else
        assignShader(textureNameValue, hoverTexture, ShaderKindInterface);
    hoverTextureName = textureNameValue;
}

void UIWidget::clearTexture()
{
    texture.release();
    textureName.clear();
}

void UIWidget::setText(const std::string& value)
{
    text = value;
    unescapeNewlines(text);
}

void UIWidget::setHighlightText(const std::string& value)
{
    highlightText = value;
    unescapeNewlines(highlightText);
}

void UIWidget::setClickSound(const std::string& soundName)
{
    if (g_resourceSystem)
        g_resourceSystem->request(soundName, clickSound);
}

void UIWidget::setHoverSound(const std::string& soundName)
{
    if (g_resourceSystem)
        g_resourceSystem->request(soundName, hoverSound);
}

void UIWidget::playHoverSound()
{
    if (hoverSound.isSet() && g_soundSystem && g_soundSystem->isStarted())
        g_soundSystem->startChannel(WorldPosition3D(), g_soundSystem->findFreeChannel(), hoverSound,
                                    SoundSystem::localPlayerId(), 0, false, 0.0f, 0.0f);
}

void UIWidget::loadFont(const std::string& fontName)
{
    if (fontName.empty() || !g_resourceSystem)
        return;
    g_resourceSystem->request(ensureExtension(FileSystem::prependDirectory("Fonts", fontName), "fnt"), font);
}
