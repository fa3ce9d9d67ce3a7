// The quick-use slot: its copy of the bound slot, the binding in the player's record, use and
// repeat, dragging bindings between places, and drawing.
#include "ui/widgets/UIUseSlot.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIItemSlot.h"
#include "ui/widgets/UISkillSlot.h"

namespace
{
// The same numbers appear in UseSlotBinding::kind and in the kind of a slot's SlotContents, so the
// contents of a dropped slot can be taken over as a binding without translation.
constexpr int32_t itemKind = 0;
constexpr int32_t skillKind = 1;

void playUseSlotSound()
{
    if (g_gameClient)
        g_gameClient->playSettingSound("SoundNameUseSlot");
}
}

UIUseSlot::UIUseSlot()
{
    // Slots handle their clicks themselves: no mouse button runs their commands.
    clickButton = 6;
    canClick = true;
    showHotKey = true;
    if (g_gameSettings)
        loadFont(g_gameSettings->getFontName(2));
}

// The player's hints refer to the copy weakly: it just goes.
UIUseSlot::~UIUseSlot() = default;

std::unique_ptr<UIWidget> UIUseSlot::clone() const
{
    auto copy = std::make_unique<UIUseSlot>();
    copy->copyFrom(*this);
    // The copy is a full second slot for the same bar place: it has its own held slot, but both
    // read and write the same binding in the player's record.
    copy->index = index;
    copy->repeating = repeating;
    if (inner)
    {
        std::unique_ptr<UIWidget> held = inner->clone();
        // Ownership passes from the widget pointer to the slot pointer. The cast relies on the
        // clone of a slot being a slot as well.
        copy->inner.reset(static_cast<UISlotBase*>(held.release()));
    }
    return copy;
}

bool UIUseSlot::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (!equalsNoCase(key, "index"))
        return UIWidget::parseParm(key, tokenizer);
    index = tokenizer.getInt(false);
    return false;
}

// Builds the first copy the same way as a change of player does. The index must have been parsed
// by now, since it selects the binding that is read.
void UIUseSlot::finishSetup()
{
    onPlayerChanged(false);
}

// ---------------------------------------------------------------------------------------------
// The binding

void UIUseSlot::removeCopy()
{
    if (!inner)
        return;
    // The hint is found by the copy's address, so it has to go while the copy still exists.
    if (PlayerClient* player = localPlayerClient())
        player->removeUseHint(inner.get());
    // A drag that started here takes its contents from the copy, so it cannot outlive it.
    if (g_uiSystem && g_uiSystem->draggedWidget.get() == this)
        releaseDragged();
    inner.reset();
}

void UIUseSlot::setBinding(const UseSlotBinding& binding, bool notify)
{
    // The old copy goes before the kind is looked at, which is why an unknown kind ends with an
    // empty place. The player's record is not touched here: a caller that changes the binding
    // follows up with storeBinding().
    removeCopy();
    if (binding.kind == itemKind)
        inner = std::make_unique<UIItemSlot>();
    else if (binding.kind == skillKind)
        inner = std::make_unique<UISkillSlot>();
    else
        return;
    inner->setSlotContents(binding.first, binding.second);
    inner->bindContentId(binding.contentId);
    inner->fullDisplay = false;
    inner->inUseSlot = true;
    inner->bindingFlag = binding.flag != 0;
    // Items that ran out keep their icon.
    if (binding.kind == itemKind && binding.second == -1 && binding.contentId != -1 && g_database)
        if (const DatabaseEntry* entry = g_database->getEntryById(binding.contentId))
            inner->setTexture(entry->getString("TextureName"));
    inner->update(0.0f);
    inner->parentWidget = this;
    // Only a drop by the player asks for this. Rebuilding from the record in onPlayerChanged()
    // stays quiet.
    if (notify)
        inner->updateAvailability();
}

void UIUseSlot::storeBinding()
{
    PlayerClient* player = localPlayerClient();
    if (!player)
        return;
    // Without a copy this default-made binding is what gets stored, and that is how a place is
    // emptied in the record.
    UseSlotBinding binding;
    if (inner)
    {
        const SlotContents contents = inner->getSlotContents();
        binding = {contents.kind, contents.first, contents.second, inner->getContentId(),
                   static_cast<uint8_t>(inner->bindingFlag ? 1 : 0)};
    }
    player->setUseSlotBinding(index, binding);
}

void UIUseSlot::clear()
{
    // The copy must be gone first, because storeBinding() writes whatever the place holds at that
    // moment.
    removeCopy();
    storeBinding();
    playUseSlotSound();
}

bool UIUseSlot::isRanOut() const
{
    if (!inner)
        return false;
    // A second value of -1 marks an item binding with no item behind it. The content id is still
    // there, which is how setBinding() finds the icon to show.
    const SlotContents contents = inner->getSlotContents();
    return contents.kind == itemKind && contents.second == -1;
}

// Without a local player the present copy stays as it is.
void UIUseSlot::onPlayerChanged(bool)
{
    if (PlayerClient* player = localPlayerClient())
        setBinding(player->getUseSlotBinding(index), false);
}

// ---------------------------------------------------------------------------------------------
// Use and the frame

bool UIUseSlot::useBinding(int32_t argument)
{
    if (!inner)
        return false;
    // A use by mouse does not start a repeat unless the hot key is down too. The flag is set
    // before the use, so that a failed first use clears it again below.
    if (!repeating && isHotKeyDown() && inner->canUse())
        repeating = true;
    if (inner->useContents(argument))
        return true;
    repeating = false;
    return false;
}

void UIUseSlot::activate()
{
    // Argument 0 is a single, fresh use; update() passes 1 for the repeats.
    useBinding(0);
}

void UIUseSlot::update(float seconds)
{
    UIWidget::update(seconds);
    if (inner)
    {
        // Place 0 never looks for another item of the bound kind.
        if (!inner->validateContents(inner->isStackable() && index != 0))
        {
            // The contents are no longer valid. A stackable item is stored again from the cleared
            // copy, so the place stays bound and shows as ran out; for anything else an empty
            // binding goes into the record.
            inner->clearSlotContents();
            if (inner->isStackable())
                storeBinding();
            else if (PlayerClient* player = localPlayerClient())
                player->setUseSlotBinding(index, UseSlotBinding{});
        }
        else
            inner->update(seconds);
    }
    // This runs after the check above, so a repeat acts on contents validated in the same frame.
    // The key is tested first: releasing it ends the repeat without one more use.
    if (repeating && (!isHotKeyDown() || !useBinding(1)))
        repeating = false;
}

// ---------------------------------------------------------------------------------------------
// Clicks and drops

void UIUseSlot::click(int32_t button, bool down, int32_t, int32_t)
{
    if (!down)
        return;
    if (button == 1)
    {
        useBinding(0);
        return;
    }
    if (button != 0 || !g_uiSystem)
        return;
    // The dragged widget is either an ordinary slot or another place of the bar. In the second
    // case the contents come from that place's copy, and the place is remembered so that it can be
    // emptied afterwards.
    UISlotBase* source = draggedSlot();
    UIUseSlot* sourcePlace = nullptr;
    if (!source)
    {
        sourcePlace = g_uiSystem->draggedWidget.getAs<UIUseSlot>();
        source = sourcePlace ? sourcePlace->getCopy() : nullptr;
    }
    if (!source)
    {
        // Nothing held: the binding here is picked up to be dragged to another place.
        if (inner)
            g_uiSystem->draggedWidget = this;
        return;
    }
    // The binding was picked up here and put back: only the drag ends, and nothing is stored.
    if (sourcePlace == this)
    {
        releaseDragged();
        return;
    }
    // The contents are read before anything is released or removed, since the source may be the
    // copy owned by the other place. The new binding starts with its flag at 0.
    const SlotContents contents = source->getSlotContents();
    setBinding({contents.kind, contents.first, contents.second, source->getContentId(), 0}, true);
    releaseDragged();
    storeBinding();
    // Between two places the binding moves: what this place held before is replaced, not swapped
    // back, and the other place becomes empty in the record too.
    if (sourcePlace)
    {
        sourcePlace->removeCopy();
        sourcePlace->storeBinding();
    }
    playUseSlotSound();
}

void UIUseSlot::dropHere()
{
    if (!inner)
        return;
    // The held contents are applied to the entity under the pointer, or to none without a client
    // system. The binding stays, only the drag ends.
    inner->applyHeld(g_clientSystem ? g_clientSystem->pickEntityAtPointer() : nullptr);
    releaseDragged();
}

bool UIUseSlot::acceptDrop(UIWidget* target)
{
    // The copy decides whether the target takes it. On a refusal the drag goes on.
    if (!inner || !inner->acceptDrop(target))
        return false;
    releaseDragged();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Drawing and the tooltip

void UIUseSlot::draw()
{
    if (!isShown(true) || !g_graphicsSystem)
        return;
    const Vector2 at = getScreenPosition(false);
    const Vector2 end = at + getScaledSize();
    if (!inner)
    {
        g_graphicsSystem->drawImage(*g_graphicsSystem->getCommonTexture(CommonUIBlack), at.x, at.y, end.x, end.y,
                                    slotPaletteColor(SlotColor::White), 1.0f);
        drawHotKey();
        return;
    }
    // The copy is drawn in this slot's place, with its hot key, for this one draw.
    const Vector2 keptPosition = inner->position;
    const Vector2 keptSize = inner->size;
    UIMenu* keptMenu = inner->parentMenu;
    const int32_t keptHotKey = inner->hotKey;
    const bool keptShowHotKey = inner->showHotKey;
    const float keptAlpha = inner->alpha;
    inner->position = at;
    inner->size = getScaledSize();
    // The position set above is already a screen position, so it must not be taken relative to a
    // menu.
    inner->parentMenu = nullptr;
    inner->hotKey = hotKey;
    inner->showHotKey = showHotKey;
    inner->alpha = alpha;
    inner->draw();
    // The copy's own fields come back at once, so that nothing outside this draw sees the borrowed
    // ones.
    inner->position = keptPosition;
    inner->size = keptSize;
    inner->parentMenu = keptMenu;
    inner->hotKey = keptHotKey;
    inner->showHotKey = keptShowHotKey;
    inner->alpha = keptAlpha;
    // Drawn after the copy, so that the half-transparent red lies over its icon.
    if (isRanOut())
        g_graphicsSystem->drawImage(*g_graphicsSystem->getCommonTexture(CommonWhite), at.x, at.y, end.x, end.y,
                                    slotPaletteColor(SlotColor::Red), 0.5f);
}

bool UIUseSlot::getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText)
{
    if (!inner)
    {
        UIWidget::getHighlightText(x, y, text, secondText);
        // A tooltip given to the widget itself wins; the prompt only fills in for a missing one.
        if (text.empty())
            text = "$$PutSkillsOrItemsHere$$";
        return true;
    }
    if (isRanOut())
        text += "^c001$$RanOutOfThisItem$$^c145";
    // The copy's text is collected apart, so that the ran-out line stays in front of it whatever
    // the copy does with the string it gets.
    std::string own;
    inner->getHighlightText(x, y, own, secondText);
    text += own;
    text += "\n\n$$ToRemoveFromSlotPressDelete$$";
    return true;
}
