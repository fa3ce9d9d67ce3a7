// The skill slot, the plus and minus buttons beside it and the crew member's skill: what they
// find, draw, say and send.
#include "ui/widgets/UISkillSlot.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/SkillListClient.h"
#include "core/Database.h"
#include "core/IntArray.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "model/EntityBase.h"
#include "model/RecruitBase.h"
#include "model/SkillBase.h"
#include "model/SkillListBase.h"
#include "model/SkillText.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIItemSlot.h"
#include "ui/widgets/UISkillSlotDecrease.h"
#include "ui/widgets/UISkillSlotIncrease.h"
#include "ui/widgets/UISkillSlotRecruit.h"

#include <cmath>
#include <utility>

namespace
{

// The font the skill widgets draw their numbers in: the settings' third font, else the first.
void loadSkillFont(UIWidget& widget)
{
    // Without the game settings the widget keeps the font it already has.
    if (g_gameSettings)
        widget.loadFont(g_gameSettings->getFontName(2));
}

// Answers 0 without a player, so a positive cost then reads as more than the player has.
int32_t playerStat(int32_t stat)
{
    const PlayerClient* player = localPlayerClient();
    return player ? player->getStat(stat) : 0;
}

// The character sheet: the player's own record holds it, the ship's table entry carries none.
const IntArray* playerStats()
{
    const EntityBase* character = localCharacter();
    return character ? character->getStats() : nullptr;
}

// The skill slot a plus or minus button works on: its parentWidget.
UISkillSlot* linkedSlot(const UIWidget& button)
{
    return button.parentWidget.getAs<UISkillSlot>();
}

// A skill without a definition has an empty name.
std::string skillName(const SkillBase& skill)
{
    return skill.definition ? skill.definition->getValues().name : std::string();
}

// The next level's cost in skill points, 0 for a BasicSkill.
int32_t nextLevelCost(const SkillBase& skill)
{
    // draw takes 0 as no price to show.
    if (!skill.definition || skill.definition->getValues().basicSkill)
        return 0;
    // The cost is looked up by the current level: the price of going from 3 to 4 is
    // getLevelCost(3).
    return skill.getLevelCost(skillSlotLevel(skill));
}
}

// The slot, its price and both buttons read the level through this function, so they agree on what
// counts as learned.
int32_t skillSlotLevel(const SkillBase& skill)
{
    return skill.getLevel(false);
}

// ---------------------------------------------------------------------------------------------
// UISkillSlot

UISkillSlot::UISkillSlot()
{
    canClick = true;
    showHotKey = true;
    loadSkillFont(*this);
    if (g_graphicsSystem)
        blackTexture = *g_graphicsSystem->getCommonTexture(CommonUIBlack);
    // The default outline; an "outlineShader" line in the menu file replaces it.
    assignShader("Textures/outline2.tga", outlineTexture, SlotTextureKind);
}

UISkillSlot::~UISkillSlot() = default;

bool UISkillSlot::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "skillIndex"))
    {
        // Two numbers in this order: "skillIndex 1 4" is place 4 of tree 1.
        tree = tokenizer.getInt(false);
        place = tokenizer.getInt(false);
    }
    else if (equalsNoCase(key, "canPickup"))
        canPickup = tokenizer.getInt(false) != 0;
    else if (equalsNoCase(key, "minPointsToShow"))
        minPointsToShow = tokenizer.getInt(false);
    else if (equalsNoCase(key, "maxPointsToShow"))
        maxPointsToShow = tokenizer.getInt(false);
    else if (equalsNoCase(key, "iconOnly"))
        iconOnly = tokenizer.getInt(false) != 0;
    else if (equalsNoCase(key, "hideNumbers"))
        hideNumbers = tokenizer.getInt(false) != 0;
    else if (equalsNoCase(key, "manaHint"))
        manaHint = tokenizer.getInt(false) != 0;
    else if (equalsNoCase(key, "outlineShader"))
        assignShader(tokenizer.readString(false), outlineTexture, SlotTextureKind);
    else if (equalsNoCase(key, "fullDisplay"))
        fullDisplay = tokenizer.getInt(false) != 0;
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

// Null without a player, without a skill list, or when the list has nothing at this tree and
// place.
SkillBase* UISkillSlot::findSkill() const
{
    const PlayerClient* player = localPlayerClient();
    const SkillListBase* skills = player ? player->getSkillList() : nullptr;
    return skills ? skills->findByTreeAndIndex(tree, place) : nullptr;
}

// 0 for a skill without a definition; draw and the plus button read 0 as no upper limit.
int32_t UISkillSlot::maxLevelOf(const SkillBase& found)
{
    return found.definition ? found.definition->getMaxSkillLevel() : 0;
}

Vector2 UISkillSlot::layoutPosition(const SkillBase& found) const
{
    // The layout spreads a tree's skills over (0, 1) both ways: scaled by the skill screen's size.
    const auto* client = dynamic_cast<const SkillClient*>(&found);
    // Without the client's layout data the slot stays where it is.
    if (!client)
        return position;
    const Vector2 screen = parentMenu ? parentMenu->getSize() : Vector2{};
    // The column and row give the slot's centre, so half its size comes off. With column 0.5, row
    // 0.25, a 640 x 480 menu and a 32 x 32 slot, the corner is (304, 104).
    return {client->column * screen.x - size.x / 2.0f, client->row * screen.y - size.y / 2.0f};
}

bool UISkillSlot::isShown(bool checkMenu) const
{
    // An empty slot counts as hidden. draw relies on this: past its isShown test it uses skill
    // without checking it for null.
    return UIWidget::isShown(checkMenu) && skill != nullptr;
}

void UISkillSlot::update(float seconds)
{
    UIWidget::update(seconds);
    // The skill is looked up again on each update, so a changed list, a new slot content or a lost
    // player shows at the next one and no old pointer is kept.
    skill = localPlayerClient() ? findSkill() : nullptr;
    if (!skill || !skill->definition)
    {
        setTexture("Textures/black.tga");
        return;
    }
    level = skillSlotLevel(*skill);
    // Compact is the look of a slot for using skills. A full slot takes it too while it is drawn
    // as the dragged widget, and must not be moved to its layout place then.
    const bool compact = !fullDisplay || drawingAsDragged;
    // A skill with hardCodedLocation stays where the slot was put; the others follow the layout,
    // so a resized menu moves them.
    if (!compact && !skill->definition->getValues().hardCodedLocation)
        position = layoutPosition(*skill);
    setTexture(skill->definition->getValues().textureName);
    PlayerClient* player = localPlayerClient();
    bool warn;
    // On the full display red means too little power, and only where the menu file asks for
    // manaHint. A compact slot turns red for an unlearned skill or a nonzero use result. player is
    // not null here, since skill is set only when there is a local player.
    if (!compact)
        warn = manaHint && playerStat(CharacterStat::Power) < skillPowerCost(*skill->definition, level, nullptr);
    else
        warn = level <= 0 || player->getSkillUseResult(skill) != 0;
    color = ColorSystem::getColor(warn ? SlotColor::LightRed : SlotColor::White);
    trackReady(*skill);
    // A slot holding a basic attack follows the player's current one, so it changes its content
    // when the player's basic attack does. A tree of -1 means there is none, and the slot keeps
    // what it has; equal contents are not set again.
    if (inUseSlot && !fullDisplay && skill->definition->getValues().basicAttack)
    {
        int32_t basicTree = -1;
        int32_t basicPlace = -1;
        player->getBasicAttackSkill(basicTree, basicPlace);
        if (basicTree != -1 && (basicTree != tree || basicPlace != place))
            setSlotContents(basicTree, basicPlace);
    }
}

// Gives the hint on the change from not ready to ready, not for as long as the skill is ready.
// With a cost of 20 and 30 power, the update that finds the cooldown at 0 adds one hint; the next
// needs the skill to become unready first. The caller has checked the definition.
void UISkillSlot::trackReady(const SkillBase& found)
{
    PlayerClient* player = localPlayerClient();
    if (!player || !found.definition->getValues().showSkillHint || level <= 0)
        return;
    if (!found.definition->meetsEntityStates(player->getStateFlags()))
    {
        // Forgetting the readiness here lets the hint come again when the player returns to a
        // state that allows the skill.
        wasReady = false;
        return;
    }
    const bool ready = found.getCooldownLeft() <= 0.0f &&
                       playerStat(CharacterStat::Power) >= skillPowerCost(*found.definition, level, nullptr);
    if (ready && !wasReady)
        player->addUseHint(this);
    wasReady = ready;
}

bool UISkillSlot::levelShown() const
{
    // -1 leaves that side open. With a minimum of 1 and a maximum of 3 the slot draws at levels 1
    // to 3 and not at 0 or 4.
    return (minPointsToShow == -1 || level >= minPointsToShow) && (maxPointsToShow == -1 || level <= maxPointsToShow);
}

void UISkillSlot::draw()
{
    if (!isShown(false) || !localPlayerClient() || !g_graphicsSystem || !levelShown())
        return;
    UIWidget::draw();
    if (iconOnly || !skill->definition)
        return;
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    const Vector2 end = at + extent;
    // The dark wipe over the icon shows the cooldown; a fraction of 0 draws nothing.
    const float fraction = skill->getCooldownFraction();
    if (fraction > 0.0f)
        g_graphicsSystem->drawClockWipe(blackTexture, at.x, at.y, extent.x, extent.y, slotPaletteColor(SlotColor::Black), 0.75f,
                                        fraction);
    // The level and the price belong to the full display and are left off a slot drawn as dragged.
    const bool full = fullDisplay && !drawingAsDragged;
    const SkillDefinition& definition = *skill->definition;
    if (level > 0)
    {
        if (outlineTexture.isSet())
            g_graphicsSystem->drawImage(outlineTexture, at.x, at.y, end.x, end.y, slotPaletteColor(SlotColor::LearnedSkill), 1.0f,
                                        false, false, false);
        const ResourceHandle& digits = *g_graphicsSystem->getCommonTexture(CommonDefaultFont);
        if (full && !hideNumbers && !definition.getValues().basicSkill && isFontLoaded(digits))
        {
            const std::string shown = formatString("%d", level);
            Vector2 measured;
            g_graphicsSystem->measureText(shown, measured, digits);
            // Right-aligned in the lower corner: with the slot's right edge at 132 and a text 8
            // wide it starts at 123 and ends one unit inside the edge.
            drawShadowedText(shown, digits, end.x - 1.0f - measured.x, end.y + 1.0f - measured.y);
        }
    }
    const int32_t maximum = maxLevelOf(*skill);
    // A maximum of 0 means no limit, so the price still shows; at the maximum there is no next
    // level to pay for.
    if (full && !hideNumbers && (maximum == 0 || level < maximum))
    {
        const int32_t cost = nextLevelCost(*skill);
        if (cost > 0)
        {
            const bool affordable = playerStat(CharacterStat::SkillPointsLeft) >= cost;
            drawText({end.x + 8.0f, at.y + extent.y * 0.35f}, formatString("%d", cost),
                     ColorSystem::getColor(affordable ? SlotColor::Green : SlotColor::Red), true, textBackgroundAlpha);
        }
    }
    // The flagged skill draws the line to its partner; the other slot needs no part in it.
    if (definition.getValues().linkedEnd)
        drawLink(*skill);
}

void UISkillSlot::drawLink(const SkillBase& found)
{
    const SkillBase* linked = found.linkedSkill;
    if (!linked)
        return;
    const Vector2 menuAt = parentMenu ? parentMenu->position : Vector2{};
    // Both ends come from the layout, so the partner's slot widget need not be found. It is taken
    // to have this slot's size and offset.
    Vector2 from = layoutPosition(found) + menuAt + offset;
    Vector2 to = layoutPosition(*linked) + menuAt + offset;
    // Makes the left skill the start, so that the margin of 3 lies before the left slot and the
    // added size reaches past the right one.
    if (to.x < from.x)
        std::swap(from, to);
    g_graphicsSystem->drawLine({from.x - 3.0f, from.y - 3.0f}, to + size, 1.0f, slotPaletteColor(SlotColor::White), -1);
}

bool UISkillSlot::getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText)
{
    PlayerClient* player = localPlayerClient();
    const EntityBase* entity = localCharacter();
    const IntArray* stats = playerStats();
    // skillDescription takes the character sheet by reference, so there is no tip without one, and
    // none for a slot that shows just its icon.
    if (!skill || !skill->definition || iconOnly || !player || !stats)
        return false;
    const SkillDefinition& definition = *skill->definition;
    text.clear();
    skillDescription(definition, *stats, entity ? entity->getCharacterClass() : nullptr, skill->getTreeStat(false),
                     false, -1, false, nullptr, text);
    text += "\n" + buildHotKeyText("$$use$$");
    // The lines between the two colour codes tell why the skill can't be used now. They are for
    // slots the player uses skills from, not for the full display.
    if (!fullDisplay || drawingAsDragged)
    {
        text += makeColorCode(1);
        const float left = skill->getCooldownLeft();
        // Rounded up, so 0.3 seconds left reads as one second and 1.2 as two; at 0 neither line is
        // added.
        const int32_t seconds = static_cast<int32_t>(std::ceil(left));
        if (seconds == 1)
            text += "\n$$CantUseForAnotherSecond$$";
        else if (seconds >= 2)
            text += "\n" + makeLocKey("CantUseForAnotherXSeconds", "%d", seconds);
        if (playerStat(CharacterStat::Power) < skillPowerCost(definition, level, nullptr))
        {
            const CharacterClass* characterClass = entity ? entity->getCharacterClass() : nullptr;
            // The class's own word for power, or the general one when the character has no class.
            text += "\n" + makeLocKey("NotEnoughPower", "%s",
                                      characterClass ? characterClass->getValues().powerName.c_str() : "$$Power$$");
        }
        const EntityBase* target = targetOrHovered();
        // This asks the client system for its target entity, while the tests below go by
        // targetOrHovered().
        if (definition.getValues().needsEnemy && !(g_clientSystem && g_clientSystem->getTargetEntity(false)))
            text += "\n$$NeedAnEnemy$$";
        if (definition.getValues().needsDeadBody && !(target && target->isDeadBody()))
            text += "\n$$NeedsDeadBody$$";
        if (definition.getValues().needsLockAbleObject && !(target && target->isAlive() && target->isLockable()))
            text += "\n$$NeedsLockableObject$$";
        // Without a target there is nothing to measure, so no range line is added.
        if (target && !definition.isInRange(entity, nullptr, target))
            text += "\n$$OutOfRange$$";
        text += makeColorCode(145);
    }
    std::string own;
    std::string ownSecond;
    // The base class writes into strings of its own, so it can't replace the description built
    // above; its text is added at the end.
    UIWidget::getHighlightText(x, y, own, ownSecond);
    text += own;
    secondText += ownSecond;
    return true;
}

void UISkillSlot::click(int32_t button, bool down, int32_t, int32_t)
{
    if (!down)
        return;
    // Button 1 uses the skill whatever the interface mode is. Button 0 depends on the state,
    // tested in order: spending a point comes before dropping a dragged skill, and dropping comes
    // before picking one up.
    if (button == 1)
    {
        useContents(0);
        return;
    }
    if (button != 0)
        return;
    if (g_uiSystem && g_uiSystem->uiMode == UIMode::IncreaseSkill)
    {
        queueServerLine(formatString("increaseSkill %d %d ", tree, place));
        return;
    }
    // A press with a skill slot already in hand lets go of it and does not pick up this one as
    // well.
    if (dynamic_cast<UISkillSlot*>(draggedSlot()))
    {
        releaseDragged();
        return;
    }
    if (skill && canPickup && g_uiSystem)
        g_uiSystem->draggedWidget = this;
}

bool UISkillSlot::useContents(int32_t)
{
    PlayerClient* player = localPlayerClient();
    // -1 marks a slot without contents.
    if (tree == -1 || place == -1 || !player)
        return false;
    SkillBase* found = findSkill();
    // The entity under the pointer comes first, then the player's interaction entity. With
    // neither, the skill is used at the cursor.
    EntityBase* target = g_clientSystem ? g_clientSystem->pickEntityAtPointer() : nullptr;
    if (!target)
        target = player->getInteractionEntity(false);
    if (!player->canUseSkill(found))
    {
        player->reportNotEnoughPower();
        return false;
    }
    if (target)
        player->useSkillOn(tree, place, target);
    else
        player->useSkillAtCursor(tree, place);
    const SkillDefinition* definition = found ? found->definition : nullptr;
    // Answers false when nothing was used, but also after using a skill flagged alwaysWorks or
    // self. A used skill with neither flag answers true.
    return !(definition && (definition->getValues().alwaysWorks || definition->getValues().self));
}

// The level is read afresh here, not taken from the last update. An empty slot or a skill without
// a definition gives no message.
void UISkillSlot::updateAvailability()
{
    if (skill && skill->definition && skillSlotLevel(*skill) <= 0)
        slotMessage(makeLocKey("DontHaveXSkill", "%s", skill->definition->getValues().name.c_str()));
}

// ---------------------------------------------------------------------------------------------
// The plus and minus buttons

SkillBase* UISkillSlotIncrease::usableSkill() const
{
    // Drawing, the tip and the click all go through this test, so a button that isn't drawn has no
    // tip and does nothing. With 1 point left and a cost of 2 it answers null, and so it does at
    // the maximum level; a maximum of 0 sets no limit.
    const UISkillSlot* slot = linkedSlot(*this);
    SkillBase* skill = slot ? slot->skill : nullptr;
    if (!skill || !skill->definition || !localPlayerClient())
        return nullptr;
    const int32_t level = skillSlotLevel(*skill);
    const int32_t maximum = UISkillSlot::maxLevelOf(*skill);
    if (maximum != 0 && level >= maximum)
        return nullptr;
    return playerStat(CharacterStat::SkillPointsLeft) >= skill->getLevelCost(level) ? skill : nullptr;
}

void UISkillSlotIncrease::draw()
{
    if (usableSkill())
        UIWidget::draw();
}

bool UISkillSlotIncrease::getHighlightText(int32_t, int32_t, std::string& text, std::string&)
{
    const SkillBase* skill = usableSkill();
    const IntArray* stats = playerStats();
    // usableSkill has already checked the definition used below, but the character sheet needs its
    // own test.
    if (!skill || !stats)
        return false;
    text = makeLocKey("LeftClickToIncreaseXByY", "%s %d", skillName(*skill).c_str(), 1) + "\n";
    skillNextPointCostText(skill->getTreeStat(false), *skill->definition, *stats, false, text);
    return true;
}

void UISkillSlotIncrease::click(int32_t button, bool down, int32_t, int32_t)
{
    const UISkillSlot* slot = linkedSlot(*this);
    // A non-null usableSkill() also proves that the linked slot and the local player exist, so
    // both are used below without a test of their own.
    if (button != 0 || !down || !usableSkill())
        return;
    const PlayerClient* player = localPlayerClient();
    // A preview character is raised by the GameClient here on the client, and no line goes to the
    // server.
    if (player->preview)
    {
        if (g_gameClient)
            g_gameClient->raisePreviewSkill(slot->tree, slot->place);
    }
    else
        queueServerLine(formatString("increaseSkill %d %d ", slot->tree, slot->place));
    if (g_gameClient)
        g_gameClient->playSettingSound("SoundNameSkillIncrease");
}

SkillBase* UISkillSlotDecrease::usableSkill() const
{
    const UISkillSlot* slot = linkedSlot(*this);
    SkillBase* skill = slot ? slot->skill : nullptr;
    // A basicSkill can't be lowered at all.
    if (!skill || !skill->definition || !localPlayerClient() || skill->definition->getValues().basicSkill)
        return nullptr;
    // Points can be taken back down to the starting level but not below it: with a starting level
    // of 1 the button works at level 2 and is gone at level 1.
    return skillSlotLevel(*skill) > skill->definition->getValues().startingSkillLevel ? skill : nullptr;
}

void UISkillSlotDecrease::draw()
{
    if (usableSkill())
        UIWidget::draw();
}

bool UISkillSlotDecrease::getHighlightText(int32_t, int32_t, std::string& text, std::string&)
{
    const SkillBase* skill = usableSkill();
    const IntArray* stats = playerStats();
    if (!skill || !stats)
        return false;
    text = makeLocKey("SkillDecreaseClick", "%s", skillName(*skill).c_str()) + "\n";
    skillDecreaseCostText(*skill->definition, *stats, skill->getTreeStat(false), text);
    return true;
}

void UISkillSlotDecrease::click(int32_t button, bool down, int32_t, int32_t)
{
    const UISkillSlot* slot = linkedSlot(*this);
    // As for the plus button, a usable skill proves that slot is not null.
    if (button != 0 || !down || !usableSkill())
        return;
    queueServerLine(formatString("decreaseSkill %d %d ", slot->tree, slot->place));
    if (g_gameClient)
        g_gameClient->playSettingSound("SoundNameSkillIncrease");
}

// ---------------------------------------------------------------------------------------------
// UISkillSlotRecruit

UISkillSlotRecruit::UISkillSlotRecruit()
{
    loadSkillFont(*this);
    assignShader("Textures/outline.tga", outlineTexture, UISlotBase::SlotTextureKind);
}

bool UISkillSlotRecruit::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    // One number here, the index in the recruit's own skill list, where UISkillSlot reads a tree
    // and a place under the same key.
    if (!equalsNoCase(key, "skillIndex"))
        return UIWidget::parseParm(key, tokenizer);
    skillIndex = tokenizer.getInt(false);
    return false;
}

void UISkillSlotRecruit::update(float seconds)
{
    UIWidget::update(seconds);
    // Cleared first, so that without a recruit, or with an index outside its skills, nothing of
    // the former recruit stays.
    skillDefinition = nullptr;
    level = -1;
    const RecruitBase* recruit = g_gameClient ? g_gameClient->getTargetRecruit() : nullptr;
    // A skill id of -1 is an empty place in the recruit's list.
    if (recruit && skillIndex >= 0 && skillIndex < recruit->getSkillCount() && recruit->getSkill(skillIndex) != -1)
    {
        // The recruit holds a database id. The entry's name leads to the definition, and if the
        // database, the entry or the settings are missing there is none.
        const DatabaseEntry* entry = g_database ? g_database->getEntryById(recruit->getSkill(skillIndex)) : nullptr;
        skillDefinition = entry && g_gameSettings ? g_gameSettings->findSkillDefinition(entry->name()) : nullptr;
        // The levels lie in the recruit's stats from 13 on, in the order of its skills: skillIndex
        // 2 reads stat 15.
        level = recruit->stats.get(13 + skillIndex);
    }
    setTexture(skillDefinition ? skillDefinition->getValues().textureName : std::string("Textures/black.tga"));
}

void UISkillSlotRecruit::draw()
{
    // No definition means nothing is drawn, not even the black texture update has set.
    if (!skillDefinition || !g_graphicsSystem)
        return;
    UIWidget::draw();
    const Vector2 at = getScreenPosition(false);
    const Vector2 end = at + getScaledSize();
    if (level > 0 && outlineTexture.isSet())
        g_graphicsSystem->drawImage(outlineTexture, at.x, at.y, end.x, end.y, slotPaletteColor(SlotColor::LearnedSkill), 1.0f,
                                    false, false, false);
    // Without its font the icon and outline still show, just without the number.
    if (!isFontLoaded(font))
        return;
    const std::string shown = formatString("%d", level);
    Vector2 measured;
    g_graphicsSystem->measureText(shown, measured, font);
    // Centred along the lower edge: between 100 and 132 a text 8 wide starts at (232 - 8) / 2 =
    // 112.
    g_graphicsSystem->drawText(shown, font, (at.x + end.x - measured.x) / 2.0f, end.y - measured.y,
                               slotPaletteColor(SlotColor::White), useTextBackdrop, 1.0f, textBackgroundAlpha);
}

bool UISkillSlotRecruit::getHighlightText(int32_t, int32_t, std::string& text, std::string&)
{
    const RecruitBase* recruit = g_gameClient ? g_gameClient->getTargetRecruit() : nullptr;
    if (!recruit || !skillDefinition)
        return false;
    text.clear();
    // Uses the recruit's stats in place of the player's, and names the same stat the level was
    // read from. No character class is passed.
    skillDescription(*skillDefinition, recruit->stats, nullptr, 13 + skillIndex, true, -1, false, nullptr, text);
    return true;
}
