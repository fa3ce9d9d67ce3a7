// The status-effect icon row: which effects take a place, the blinking of those about to end, and
// the tooltip of the icon under the pointer.
#include "ui/widgets/UIStatusEffectIcons.h"

#include "client/objects/PlayerClient.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "model/EntityBase.h"
#include "model/StatusEffectBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"

#include <algorithm>
#include <vector>

namespace
{
// An entity with this flag shows no effects.
constexpr uint32_t hideStatusIconsFlag = 0x800;

// A missing effect counts as hidden, which lets the visitors of forEachSlot dereference
// record.effect without a check. An effect that has no entry is still shown.
bool hidesIcon(const StatusEffectBase* effect)
{
    const DatabaseEntry* entry = effect ? effect->getEntry() : nullptr;
    return !effect || (entry && entry->getBool("HideIcon"));
}
}

bool UIStatusEffectIcons::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "iconOffset"))
        iconOffset = tokenizer.readVector2();
    else if (equalsNoCase(key, "iconSize"))
        iconSize = tokenizer.readVector2();
    else if (equalsNoCase(key, "enhancementsOnly"))
        enhancementsOnly = tokenizer.getInt(false) != 0;
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

void UIStatusEffectIcons::finishSetup()
{
    // Squares of the widget's height, left to right, whatever the menu file gave.
    const float height = getScaledSize().y;
    // A scaled height of 16 gives 16 by 16 icons whose left edges are 18 apart.
    iconOffset = {height + 2.0f, 0.0f};
    iconSize = {height, height};
}

// Both draw and getHighlightText call this first, so that the row on screen and the tooltip are
// built from the entity's current effects and not from pointers kept since an earlier frame.
void UIStatusEffectIcons::refreshIcons()
{
    const EntityBase* entity = resolveEntity();
    if (!entity || (entity->flags & hideStatusIconsFlag) != 0)
    {
        for (StatusEffectData& record : records)
            record.clear();
        iconCount = 0;
        return;
    }
    std::vector<StatusEffectBase*> effects;
    entity->getStatusEffects(effects);
    const auto place = [](StatusEffectData& record, StatusEffectBase* effect) {
        record.effect = effect;
        // The icon is looked up only when another definition comes to the place.
        record.setEntry(effect ? effect->getEntry() : nullptr);
    };
    // The cap applies to the entity's list before any filtering or hiding: of 12 effects, the last
    // two are not looked at.
    const int32_t listed = std::min<int32_t>(static_cast<int32_t>(effects.size()), MaxIcons);
    if (enhancementsOnly)
    {
        // iconCount is also the write index, so enhancements are packed together: matches at 0 and
        // 3 of the list go to records 0 and 1.
        iconCount = 0;
        for (int32_t i = 0; i < listed; ++i)
        {
            const DatabaseEntry* entry = effects[static_cast<size_t>(i)]->getEntry();
            if (entry && entry->getType() == DatabaseEntryType::MonsterEnhancement)
                place(records[static_cast<size_t>(iconCount++)], effects[static_cast<size_t>(i)]);
        }
        return;
    }
    iconCount = listed;
    for (int32_t i = 0; i < MaxIcons; ++i)
    {
        if (i < iconCount)
            place(records[static_cast<size_t>(i)], effects[static_cast<size_t>(i)]);
        else
            records[static_cast<size_t>(i)].clear();
    }
}

// Walks the records below iconCount and hands each visible one to visit with its top left corner;
// visit returns true to end the walk. Drawing and hit testing share this walk, so a tooltip
// belongs to the icon drawn at that place.
template <typename Visit>
void UIStatusEffectIcons::forEachSlot(Visit visit)
{
    const Vector2 at = getScreenPosition(false);
    int32_t slot = -1;
    for (int32_t i = 0; i < iconCount; ++i)
    {
        StatusEffectData& record = records[static_cast<size_t>(i)];
        if (hidesIcon(record.effect))
            continue;
        // The slot advances only for visible records, so a hidden one leaves no gap. If record 1
        // is hidden, record 2 takes slot 1, one iconOffset from the start.
        ++slot;
        const Vector2 corner{at.x + static_cast<float>(slot) * iconOffset.x,
                             at.y + static_cast<float>(slot) * iconOffset.y};
        if (visit(record, corner))
            return;
    }
}

void UIStatusEffectIcons::draw()
{
    if (!isShown(false))
        return;
    refreshIcons();
    if (!g_graphicsSystem)
        return;
    const Vector3 tint{color.r, color.g, color.b};
    forEachSlot([&](StatusEffectData& record, const Vector2& corner) {
        const StatusEffectBase& effect = *record.effect;
        // An effect with a total time of 20 seconds shows steadily to its end, as does one that
        // lasts forever.
        const bool blinks = !effect.forever && effect.totalTime >= BlinkMinimumTime;
        // A 60 second effect with 4 seconds left is skipped in the off phase of the blink. Its
        // slot is already counted, so its neighbours do not move.
        if (blinks && effect.getTimeLeft() <= BlinkSeconds && !isBlinkOn(0.5f))
            return false;
        if (record.texture.index() < 0)
            return false;
        g_graphicsSystem->drawImage(record.texture, corner.x, corner.y, corner.x + iconSize.x, corner.y + iconSize.y,
                                    tint, 1.0f);
        return false;
    });
}

// Writes the text of the first icon that contains the point and returns true; over a gap or an
// empty row, out stays as it was.
bool UIStatusEffectIcons::getHighlightText(int32_t x, int32_t y, std::string& out, std::string& /*secondText*/)
{
    refreshIcons();
    bool found = false;
    forEachSlot([&](StatusEffectData& record, const Vector2& corner) {
        const auto whole = [](float v) { return static_cast<int32_t>(v); };
        // Both edges count as inside: a 16 unit icon at x 100 takes 100 to 116, and with an offset
        // of 18 the next begins at 118.
        if (x < whole(corner.x) || x > whole(corner.x + iconSize.x) || y < whole(corner.y) ||
            y > whole(corner.y + iconSize.y))
            return false;
        const StatusEffectBase& effect = *record.effect;
        const EntityBase* entity = resolveEntity();
        out = effect.name + "\n";
        effect.describe(out, nullptr, 1, 0, entity ? entity->getCharacterClass() : nullptr, nullptr);
        const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
        const DatabaseEntry* entry = effect.getEntry();
        // The line shows the hunger stat less MaxHunger, so 80 against 100 is passed as -20.
        // Without a settings entry the maximum counts as 0.
        if (entry && entry->getBool("ShowHunger") && player && g_gameSettings)
        {
            const DatabaseEntry* settings = g_gameSettings->getSettingsEntry();
            const int32_t maxHunger = settings ? settings->getInt("MaxHunger") : 0;
            out += makeLocKey("HungerPrint", "%d", player->getStat(CharacterStat::Hunger) - maxHunger);
        }
        found = true;
        return true;
    });
    return found;
}
