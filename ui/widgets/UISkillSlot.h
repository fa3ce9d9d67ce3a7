// A UISkillSlot shows one skill of the local player's skill trees (tree 0 to 2, place 0 to 19):
// its icon at the skill's place in the tree's layout, its level, the cost of the next level, the
// line to the skill it links to and its cooldown. In the IncreaseSkill UI mode a click raises the
// skill; otherwise a click picks it up to drag into a quick-use slot and a right click uses it.
// The skill is found again every frame from the player's skill list. Owned by its menu; main
// thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "ui/widgets/UISlotBase.h"

#include <cstdint>
#include <string>

class SkillBase;

class UISkillSlot : public UISlotBase
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UISkillSlot>(*this); }
    UISkillSlot();
    ~UISkillSlot() override;

    // ---- UIWidget operations ----
    void draw() override;
    void update(float seconds) override;
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    bool getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText) override;
    void clearPending(int32_t /*value*/) override { skill = nullptr; }
    bool isShown(bool checkMenu) const override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // ---- UISlotBase operations ----
    SlotContents getSlotContents() const override { return {1, tree, place}; }
    void setSlotContents(int32_t newTree, int32_t newPlace) override
    {
        tree = newTree;
        place = newPlace;
    }
    void clearSlotContents() override { setSlotContents(-1, -1); }
    int32_t getContentId() const override { return -1; }
    void bindContentId(int32_t /*id*/) override {}
    bool validateContents(bool /*search*/) override { return true; }
    void updateAvailability() override;
    bool useContents(int32_t argument) override;
    bool canUse() const override { return true; }
    bool isStackable() const override { return false; }

    // The player's skill at (tree, place), null without a player or a skill there.
    SkillBase* findSkill() const;
    // The highest level (0: none), and the skill points the next level costs.
    static int32_t maxLevelOf(const SkillBase& found);
    // Where the skill sits on the skill screen (its layout place in the menu, centred on it).
    Vector2 layoutPosition(const SkillBase& found) const;

    int32_t tree = -1;
    int32_t place = -1;
    SkillBase* skill = nullptr; // found again every frame
    int32_t level = -1;         // the skill's level at the last update
    bool canPickup = true;
    int32_t minPointsToShow = -1; // -1: no bound
    int32_t maxPointsToShow = -1;
    bool iconOnly = false;
    bool hideNumbers = false;
    bool manaHint = false;
    ResourceHandle blackTexture;
    ResourceHandle outlineTexture;

private:
    void trackReady(const SkillBase& found);
    bool levelShown() const;
    void drawLink(const SkillBase& found);
};

// The level of a skill for the local player's mirror: its own rules (a fixed level, 1 for a
// BasicSkill, the tree place's stat).
int32_t skillSlotLevel(const SkillBase& skill);
