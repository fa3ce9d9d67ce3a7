// A UISlotBase is a widget that shows one thing the player can drag, drop and use: an item of an
// inventory place (UIItemSlot) or a skill of a skill tree (UISkillSlot); a quick-use slot holds
// one of them. The slot picks its contents up into the UI system's single dragged widget and
// answers the drop protocol the UI system runs (acceptDrop, then the menus, then dropHere); it
// never changes the game itself but queues command lines for the server. Owned by its menu; main
// thread only.
#pragma once

#include "core/Vector3.h"
#include "ui/framework/UIWidget.h"

#include <cstdint>
#include <string>

class EntityBase;
class InventoryBase;
class PlayerClient;

// What a slot refers to (getSlotContents).
struct SlotContents
{
    int32_t kind = 0;   // 0 an item, 1 a skill
    int32_t first = 0;  // the inventory group, or the skill tree
    int32_t second = -1; // the place in the group or the tree
};

class UISlotBase : public UIWidget
{
public:
    // The slot operations, in the order every slot answers them.
    virtual SlotContents getSlotContents() const = 0;
    virtual void setSlotContents(int32_t first, int32_t second) = 0;
    virtual void clearSlotContents() = 0;
    // The database entry id of the bound contents, -1 for none.
    virtual int32_t getContentId() const = 0;
    virtual void bindContentId(int32_t id) = 0;
    // Whether the slot still shows its bound contents; with search it may move to where they went.
    virtual bool validateContents(bool search) = 0;
    // Uses the contents on an entity; true when a command was sent.
    virtual bool applyHeld(EntityBase* /*entity*/) { return false; }
    virtual void updateAvailability() {}
    // The right-click use; the answer tells a repeating caller whether to keep using.
    virtual bool useContents(int32_t argument) = 0;
    virtual bool canUse() const = 0;
    virtual bool isStackable() const = 0;

    // The dragged slot let go over the world: its contents are used on the entity under the
    // pointer, then the drag ends.
    void dropHere() override;
    // Only short key names fit on a slot.
    int32_t getMaxHotKeyLength() const override { return 2; }
    // The request parameter of the slots' own textures.
    static constexpr int32_t SlotTextureKind = 6;
    // Every slot widget is of the slot kind.
    static constexpr int32_t SlotKind = 2;
    int32_t getSlotKind() const { return SlotKind; }

    bool fullDisplay = true; // overlays and numbers; off for the compact copy in a quick-use slot
    bool inUseSlot = false;  // owned by a quick-use slot
    bool wasReady = true;    // the contents' ready state of the last frame
    bool bindingFlag = false; // kept with a quick-use binding, not read here

protected:
    UISlotBase()
    {
        // Slots handle their clicks themselves: no mouse button runs their commands.
        clickButton = 6;
    }
};

// The UI system's dragged widget as a slot, null when none is dragged or it is no slot.
UISlotBase* draggedSlot();
// Ends the drag (the dragged reference is cleared).
void releaseDragged();
// A font whose glyphs are not loaded yet draws nothing this frame rather than wait for them.
bool isFontLoaded(const ResourceHandle& font);
// The local player's mirror and its entity; null without a game.
PlayerClient* localPlayerClient();
EntityBase* localPlayerEntity();
// The local player's character, its PlayerClient: the inventory, the class and the sheet that the
// item places show and the equip rules ask. The ship's entry in the entity table carries none of
// them. Null without a local player entity.
PlayerClient* localCharacter();
InventoryBase* localPlayerInventory();
// The entity the player targets, else the one under the pointer; null for none.
EntityBase* targetOrHovered();
// A flag of an entity's definition ("Vendor", "Stash" ...); false without an entity.
bool entityFlag(const EntityBase* entity, const char* key);
// A HUD message line for the player, and a command line for the server.
void slotMessage(const std::string& text);
void queueServerLine(const std::string& line);
// The palette colours (ColorType) the slots draw in.
namespace SlotColor
{
enum Value : int32_t
{
    White = 0,
    Red = 1,
    Green = 2,
    Black = 10,
    LearnedSkill = 61,
    LightRed = 148,
};
}
// A palette colour as the renderer's tint.
Vector3 slotPaletteColor(int32_t index);
// White text with a one-unit shadow, then once more plain over it.
void drawShadowedText(const std::string& value, const ResourceHandle& font, float x, float y);
