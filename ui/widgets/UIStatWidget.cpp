// The stat widget: its place along its line by the stat, and hiding at one value.
#include "ui/widgets/UIStatWidget.h"

#include "client/objects/PlayerClient.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "net/ClientSystem.h"

#include <cmath>

// Turns a stat's value into a place on a line between two menu positions and decides whether the
// widget is drawn. Parsing fills the settings, and keys not matched here go on to UIStatValue. On
// each update computePosition works out a share of the line, and its result replaces position
// while statControlsPosition is set.
bool UIStatWidget::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "statControlsPosition"))
        statControlsPosition = tokenizer.getInt(false) != 0;
    else if (equalsNoCase(key, "startPosition"))
        startPosition = tokenizer.readVector2();
    else if (equalsNoCase(key, "endPosition"))
        endPosition = tokenizer.readVector2();
    else if (equalsNoCase(key, "statMultiplier"))
        statMultiplier = tokenizer.getFloat(false);
    else if (equalsNoCase(key, "statWraps"))
        statWraps = tokenizer.getInt(false) != 0;
    else if (equalsNoCase(key, "dontDrawValue"))
    {
        // A separate flag is needed because 0 is itself a value that can be hidden.
        hidesAtValue = true;
        hiddenValue = tokenizer.getInt(false);
    }
    else
        return UIStatValue::parseParm(key, tokenizer);
    return false;
}

void UIStatWidget::finishSetup()
{
    // Dividing by a multiplier of 0 would leave the widget at an infinite or undefined place: it
    // stays at its start position instead, and the menu's author hears of it once.
    if (statControlsPosition && statMultiplier == 0.0f)
        logPrint(LogWarning, "Stat widget %s of menu %s moves with its stat but has no statMultiplier\n",
                 internalName.c_str(), getMenuName().c_str());
}

Vector2 UIStatWidget::computePosition() const
{
    float share = 0.0f;
    if (kind == StatType::Normal && stat == CharacterStat::XpDebt)
    {
        const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
        const int32_t debt = player ? player->getStat(CharacterStat::XpDebt) : 0;
        const int32_t needed = player ? player->getStat(CharacterStat::XpNeeded) : 0;
        // Debt of 50 with 200 XP and 1000 needed gives 0.25. With no player both numbers are 0, so
        // the widget stays at its start.
        if (debt > 0 && needed != 0)
            share = static_cast<float>(debt + player->getStat(CharacterStat::Xp)) / static_cast<float>(needed);
    }
    else if (statMultiplier != 0.0f)
        share = static_cast<float>(getValue(0)) / statMultiplier;
    // A share of 1.25 wraps to 0.25 or is held at 1. Exactly 1 stays at the end either way, and
    // negative shares pass unchanged.
    if (share > 1.0f)
        share = statWraps ? share - std::trunc(share) : 1.0f;
    Vector2 at = startPosition + (endPosition - startPosition) * share;
    at.x -= getScaledSize().x / 2.0f;
    return at;
}

void UIStatWidget::update(float seconds)
{
    UIStatValue::update(seconds);
    if (statControlsPosition)
        position = computePosition();
}

void UIStatWidget::draw()
{
    if (hidesAtValue && getValue(0) == hiddenValue)
        return;
    // Calls UIWidget's draw by name, so no UIStatValue drawing runs.
    UIWidget::draw();
}
