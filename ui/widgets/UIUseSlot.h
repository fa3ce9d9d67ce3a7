// A UIUseSlot is one place of the quick-use bar: the player drops an item or a skill on it, and
// from then on its hot key (or a right click) uses that item or skill, again every frame while
// the key is held for weapons and most skills. It owns a compact copy of the dropped slot widget
// (a UIItemSlot or a UISkillSlot) and forwards drawing, tooltips and use to it. The binding of
// each place lives in the local player's record (PlayerClient::setUseSlotBinding), from which the
// copy is rebuilt whenever the player changes. Stackable items that run out keep their place,
// shown red, until another of their kind turns up (except on place 0, which never searches).
// Owned by its menu; main thread only.
#pragma once

#include "ui/widgets/UISlotBase.h"

#include <cstdint>
#include <memory>

struct UseSlotBinding;

class UIUseSlot : public UIWidget
{
public:
    UIUseSlot();
    ~UIUseSlot() override;
    // The bar place and its repeat flag with the widget's fields, and a copy of the held slot.
    std::unique_ptr<UIWidget> clone() const override;

    // ---- UIWidget operations ----
    void draw() override;
    void update(float seconds) override;
    void activate() override;
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    bool getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText) override;
    void onPlayerChanged(bool flag) override;
    void finishSetup() override;
    void dropHere() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;
    bool acceptDrop(UIWidget* target) override;
    // Only short key names fit on a slot.
    int32_t getMaxHotKeyLength() const override { return 2; }
    int32_t getSlotKind() const { return UISlotBase::SlotKind; }

    // Uses the bound item or skill; starts repeating when the hot key is held and the contents
    // allow it. False without contents or when the use failed (the repeat then ends).
    virtual bool useBinding(int32_t argument);

    // ---- The binding ----
    // A new copy of kind 0 (item) or 1 (skill); any other kind leaves the place empty. With
    // notify, a skill the player lacks is reported.
    void setBinding(const UseSlotBinding& binding, bool notify);
    // Writes the copy's binding (or the empty one) into the local player's record.
    void storeBinding();
    // The UI command "clearSlot": the place becomes empty.
    void clear();
    // An item binding whose items ran out.
    bool isRanOut() const;
    UISlotBase* getCopy() const { return inner.get(); }

    int32_t index = -1;     // the bar place
    bool repeating = false; // used again every frame while the hot key is held

private:
    void removeCopy();
    std::unique_ptr<UISlotBase> inner; // the copy, null while the place is empty
};
