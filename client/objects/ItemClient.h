// An ItemClient is the client's mirror of one item (the shared ItemBase with the client's own
// answers): its use and drop sounds, the client skills of its use skill and second skill, the
// install countdown of a component, and the actions the local player starts on it. The use and
// the item services check what the client can (power, money, range, reuse time) and refuse with a
// message line, else queue the command for the server with the item's group and place; the money
// rules are the shared ItemBase ones the server applies, so both sides refuse alike. Owned by the
// client inventory that holds it; main thread only.
#pragma once

#include "model/ItemBase.h"

#include <cstdint>
#include <memory>

class EntityBase;
class SkillClient;

class ItemClient : public ItemBase
{
public:
    ItemClient();
    ~ItemClient() override;

    bool isServerItem() const override { return false; }
    GameBase* getGame() const override;
    // Not while the player's item timer of the item's kind runs.
    bool hasRightClickAction() const override;
    // The world's food, drink or general supply factor.
    float getPriceFactor() const override;
    // The shared roll, then the client's key "ShowSkillHint" and the client skills of the
    // definition's use skill and second skill.
    void validate() override;
    // Counts the install down (ending it at 0) and keeps the player's install loop running.
    void update(float seconds) override;
    float getSkillCooldownFraction() const override;
    SkillBase* getUseSkill() const override;
    SkillBase* getSecondSkill() const override;
    void cancelInstall() override;
    float getSkillDamagePerSecond() const override;
    bool isBoardingSkill() const override;
    bool isBoarding() const override { return boarding; }
    void setBoarding(bool on) override { boarding = on; }
    // An installing equipped component stops installing; the skills go with the old definition.
    void resetToDefaults() override;

    // Plays the item's "DropSoundName" at the local player.
    void playDropSound() const;
    // Uses the item from its place ("useItem group place target zone x y"): an item equipped
    // from its bag goes at once; otherwise power, the reuse time (when repeating) and the
    // auto-target rules decide. False when nothing could be done (no player, no target).
    bool useItem(int32_t group, int32_t place, bool repeat);
    // The item slot's right-click use; the argument is the repeat flag.
    virtual bool useFromSlot(int32_t group, int32_t place, int32_t argument) { return useItem(group, place, argument != 0); }

    // The item services of the vendor modes: "repairItem", "payCrew", "tryToReducePowerLoad",
    // "tryToEnhanceItem", "tryToIncreaseDurability" and "tryToCustomOrder" with group and place,
    // unless the player's money does not cover the cost (equal money suffices).
    void repairItem(int32_t group, int32_t place) const;
    void payCrew(int32_t group, int32_t place) const;
    void reducePowerLoad(int32_t group, int32_t place) const;
    void enhanceItem(int32_t group, int32_t place) const;
    void increaseDurability(int32_t group, int32_t place) const;
    void customOrder(int32_t group, int32_t place) const;

    bool showSkillHint = false; // "ShowSkillHint"

private:
    // The entity the player's use aims at, by the item's auto-target flags; null for none.
    EntityBase* chooseTarget(bool repeat, bool& found) const;

    std::unique_ptr<SkillClient> useSkill;
    std::unique_ptr<SkillClient> secondSkill;
    bool boarding = false;
};
