// The skill slot and its plus and minus buttons over a small class of three trees: raising in the
// IncreaseSkill mode, the buttons' draw and click with and without skill points, the preview
// character, the drag between skill slots, the drawn level, cost and outline, and the tree layout.
#include "tests/ui/widgets/SlotFixture.h"

#include "client/objects/SkillListClient.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "definitions/CharacterClass.h"
#include "definitions/SkillDefinition.h"
#include "tests/definitions/LoadedDefinitions.h"
#include "ui/widgets/UISkillSlot.h"
#include "ui/widgets/UISkillSlotDecrease.h"
#include "ui/widgets/UISkillSlotIncrease.h"

using namespace ui_testing;

namespace
{
// Tree 0 holds one skill, tree 1 eight (Base costs 1, 1, 3 for the first three, then 4 ...), tree 2
// a basic skill; every tree skill costs BaseCost + level points.
std::string classText()
{
    std::string text =
        "SkillDefaults\n{\n\tType Skill\n\tBaseOnly 1\n\tSkillType DirectDamage\n\tDamageType Physical\n"
        "\tProjDamageType Physical\n\tRequiredEnemyStatus Normal\n\tEnemyEvent None\n\tMaxUserRarity Boss\n"
        "\tStatReq None\n\tUpgradeItemType Other\n\tMaxSkillLevel 3\n\tCostIncreasePerLevel 1\n}\n"
        "Lone\n{\n\tBase SkillDefaults\n\tBaseCost 1\n\tTextureName \"Skills/lone\"\n}\n"
        "Basic\n{\n\tBase SkillDefaults\n\tBasicSkill 1\n\tBaseCost 1\n}\n";
    const int costs[8] = {1, 1, 3, 4, 4, 5, 6, 2};
    std::string tree1 = "TreeB\n{\n\tType SkillTree\n";
    for (int i = 0; i < 8; ++i)
    {
        text += formatString("S%d\n{\n\tBase SkillDefaults\n\tName \"Skill%d\"\n\tBaseCost %d\n"
                             "\tStartingSkillLevel 0\n\tTextureName \"Skills/s%d\"\n}\n",
                             i, i, costs[i], i);
        tree1 += formatString("\tSkill S%d\n", i);
    }
    text += tree1 + "}\n";
    text += "TreeA\n{\n\tType SkillTree\n\tSkill Lone\n}\nTreeC\n{\n\tType SkillTree\n\tSkill Basic\n}\n";
    text += "Pilot\n{\n\tType Class\n\tSkillTree TreeA\n\tSkillTree TreeB\n\tSkillTree TreeC\n"
            "\tPlayerChosenSkillTrees 0\n}\n";
    return text;
}

class UISkillSlotTest : public SlotFixture
{
public:
    UISkillSlotTest() : definitions(classText())
    {
        definitions.buildCharacterRegistries();
        g_colorSystem = &colors;
        characterClass = definitions.settings.findCharacterClass("Pilot");
        EXPECT_NE(characterClass, nullptr);
        // The skills are the player's own, and so is the sheet of their levels (the ship's table
        // entry carries no sheet).
        skills.rebuild(&player, characterClass);
        player.skills = &skills;
    }
    ~UISkillSlotTest() override { g_colorSystem = nullptr; }

    // A shown skill menu: the slot of tree 1 place 7 with its two buttons.
    UIMenu* skillMenu()
    {
        UIMenu* menu = slotMenu("Skills", "size 640 480\n"
                                          "SkillSlot { name slot internalName slot skillIndex 1 7 size 32 32 }\n"
                                          "SkillSlotIncrease { parentWidget Skills::slot position 300 20 size 16 16 "
                                          "texture Textures/Interface/plus.tga }\n"
                                          "SkillSlotDecrease { parentWidget Skills::slot position 300 40 size 16 16 "
                                          "texture Textures/Interface/minus.tga }\n");
        for (size_t i = 0; i < menu->widgetCount(); ++i)
        {
            UIWidget* widget = menu->getWidget(i);
            if (auto* found = dynamic_cast<UISkillSlot*>(widget))
                slot = found;
            else if (auto* plus = dynamic_cast<UISkillSlotIncrease*>(widget))
                increase = plus;
            else if (auto* minus = dynamic_cast<UISkillSlotDecrease*>(widget))
                decrease = minus;
        }
        EXPECT_TRUE(slot && increase && decrease);
        return menu;
    }
    void setLevel(int32_t tree, int32_t place, int32_t level)
    {
        player.PlayerClient::stats.set(CharacterStat::Skill1 + 20 * tree + place, level);
        player.stats[CharacterStat::Skill1 + 20 * tree + place] = level;
    }
    void frame() { ui->update(0.05f); }

    LoadedDefinitions definitions;
    CharacterClass* characterClass = nullptr;
    SkillListClient skills;
    UISkillSlot* slot = nullptr;
    UISkillSlotIncrease* increase = nullptr;
    UISkillSlotDecrease* decrease = nullptr;
};

TEST_F(UISkillSlotTest, TheIncreaseModeRaisesTheClickedSkill)
{
    skillMenu();
    frame();
    ui->uiMode = UIMode::IncreaseSkill;
    slot->click(0, true, 0, 0);
    // The line ends with a blank.
    EXPECT_EQ(queued(), std::vector<std::string>{"increaseSkill 1 7 "});
    EXPECT_EQ(ui->draggedWidget.get(), nullptr);
}

TEST_F(UISkillSlotTest, ThePlusButtonNeedsTheNextLevelsPoints)
{
    skillMenu();
    setLevel(1, 7, 1);
    frame();
    ASSERT_NE(slot->skill, nullptr);
    // Level 1 of a BaseCost 2 skill: 2 + 1 points for the next.
    player.stats[CharacterStat::SkillPointsLeft] = 2;
    EXPECT_EQ(increase->usableSkill(), nullptr);
    graphics->clearRecord();
    increase->draw();
    EXPECT_TRUE(graphics->images.empty());
    increase->click(0, true, 0, 0);
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(sounds.played.empty());

    player.stats[CharacterStat::SkillPointsLeft] = 3;
    increase->draw();
    EXPECT_EQ(graphics->images.size(), 1u);
    increase->click(0, true, 0, 0);
    EXPECT_EQ(queued(), std::vector<std::string>{"increaseSkill 1 7 "});
    EXPECT_EQ(sounds.played.size(), 1u);

    // At the maximum the button is gone, whatever the points.
    setLevel(1, 7, 3);
    player.stats[CharacterStat::SkillPointsLeft] = 100;
    EXPECT_EQ(increase->usableSkill(), nullptr);
}

TEST_F(UISkillSlotTest, ThePreviewCharacterRaisesItsOwnSkill)
{
    skillMenu();
    frame();
    player.preview = true;
    player.stats[CharacterStat::SkillPointsLeft] = 10;
    increase->click(0, true, 0, 0);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(game.previewRaises, (std::vector<std::pair<int32_t, int32_t>>{{1, 7}}));
    EXPECT_EQ(sounds.played.size(), 1u);
}

TEST_F(UISkillSlotTest, TheMinusButtonLowersDownToTheStartingLevel)
{
    skillMenu();
    frame();
    decrease->click(0, true, 0, 0);
    EXPECT_TRUE(queued().empty());
    setLevel(1, 7, 2);
    decrease->click(0, true, 0, 0);
    EXPECT_EQ(queued(), std::vector<std::string>{"decreaseSkill 1 7 "});
    // A basic skill is never lowered.
    slot->setSlotContents(2, 0);
    frame();
    ASSERT_NE(slot->skill, nullptr);
    EXPECT_EQ(decrease->usableSkill(), nullptr);
}

TEST_F(UISkillSlotTest, SkillsAreDraggedBetweenSlotsAndUsedWithTheRightButton)
{
    skillMenu();
    frame();
    slot->click(0, true, 0, 0);
    EXPECT_EQ(ui->draggedWidget.get(), slot);
    // Dropping a skill slot on a skill slot only ends the drag.
    slot->click(0, true, 0, 0);
    EXPECT_EQ(ui->draggedWidget.get(), nullptr);
    EXPECT_TRUE(queued().empty());

    slot->click(1, true, 0, 0);
    EXPECT_EQ(player.used, (std::vector<std::pair<int32_t, int32_t>>{{1, 7}}));
    // Without the skill there is nothing to pick up.
    slot->setSlotContents(0, 5);
    frame();
    slot->click(0, true, 0, 0);
    EXPECT_EQ(ui->draggedWidget.get(), nullptr);
}

// A skill at level 0 shows its next cost but no outline and no level; with minPointsToShow 1 it is
// not drawn at all.
TEST_F(UISkillSlotTest, DrawingShowsLevelCostAndOutline)
{
    skillMenu();
    frame();
    player.stats[CharacterStat::SkillPointsLeft] = 0;
    graphics->clearRecord();
    slot->draw();
    const int32_t outline = slot->outlineTexture.index();
    const auto drewOutline = [&] {
        for (const auto& image : graphics->images)
            if (image.shader == outline)
                return true;
        return false;
    };
    EXPECT_FALSE(drewOutline());
    EXPECT_FALSE(graphics->images.empty()) << "the icon";

    setLevel(1, 7, 2);
    frame();
    graphics->clearRecord();
    slot->draw();
    EXPECT_TRUE(drewOutline());

    setLevel(1, 7, 0);
    slot->minPointsToShow = 1;
    frame();
    graphics->clearRecord();
    slot->draw();
    EXPECT_TRUE(graphics->images.empty());
}

// Rows by BaseCost: the two cost-1 skills of tree 1 at 1/3 and 2/3 of the first row; cost 2, 3,
// 4, 5 and 6 make rows two to six.
TEST_F(UISkillSlotTest, TheTreeLayoutSpreadsRowsByCost)
{
    const auto at = [&](int32_t place) {
        const auto* skill = dynamic_cast<const SkillClient*>(skills.findByTreeAndIndex(1, place));
        EXPECT_NE(skill, nullptr);
        return skill ? std::pair<float, float>{skill->column, skill->row} : std::pair<float, float>{};
    };
    EXPECT_EQ(at(0), (std::pair<float, float>{1.0f / 3.0f, 1.0f / 7.0f}));
    EXPECT_EQ(at(1), (std::pair<float, float>{2.0f / 3.0f, 1.0f / 7.0f}));
    EXPECT_EQ(at(7), (std::pair<float, float>{1.0f / 2.0f, 2.0f / 7.0f}));
    EXPECT_EQ(at(2), (std::pair<float, float>{1.0f / 2.0f, 3.0f / 7.0f}));
    EXPECT_EQ(at(3), (std::pair<float, float>{1.0f / 3.0f, 4.0f / 7.0f}));
    EXPECT_EQ(at(4), (std::pair<float, float>{2.0f / 3.0f, 4.0f / 7.0f}));
    // Placed on the 640 x 480 skill screen, centred on its layout point.
    skillMenu();
    frame();
    EXPECT_EQ(slot->position, (Vector2{0.5f * 640.0f - 16.0f, 2.0f / 7.0f * 480.0f - 16.0f}));
}
}
