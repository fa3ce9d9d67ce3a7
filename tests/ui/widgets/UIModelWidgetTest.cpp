// The model preview without a window: its keys (lights with the offsets before them, attachment
// indices outside the ten, a zoom without a number), the entities it makes, the variables it
// polls for the model's name, scale and angle, its animation timers, and hiding.
#include "tests/ui/framework/UIFixture.h"

#include "client/objects/EntityClient.h"
#include "ui/widgets/UIModelWidget.h"

using namespace ui_testing;

namespace
{
class UIModelWidgetTest : public UIFixture
{
protected:
    UIModelWidget* makeWidget(const std::string& keys)
    {
        UIMenu* menu = addMenu("name Preview\nModelWidget\n{\nposition 100 100 size 100 100\n" + keys + "\n}\n");
        ui->setMenuVisible("Preview", true);
        return dynamic_cast<UIModelWidget*>(menu->getWidget(0));
    }
};
}

TEST_F(UIModelWidgetTest, KeysBindVariablesPlaceLightsAndMoveTheModel)
{
    UIModelWidget* widget = makeWidget("modelUserVar mw_model Models/none.mdl\n"
                                       "attachmentUserVar 10 mw_outside x\n"
                                       "attachmentUserVar 3 mw_third Models/part.mdl\n"
                                       "attachmentTag 3 tag_top\nattachmentTag 11 ignored\nattachmentScale 3 0.5\n"
                                       "addLight 10 -10 Red 200\n"
                                       "offset 0 -20\n"
                                       "addLight 0 0 0.5 0.25 1 50\n"
                                       "zoom\n"
                                       "changeAnim wave 1\nchangeAnim spin 0\nentnum 7\n");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(userVars->getString("mw_model"), "Models/none.mdl");
    EXPECT_EQ(userVars->find("mw_outside"), nullptr) << "index 10 binds nothing";
    EXPECT_EQ(userVars->getString("mw_third"), "Models/part.mdl");
    EXPECT_EQ(widget->attachmentTags[3], "tag_top");
    EXPECT_FLOAT_EQ(widget->attachmentScales[3], 0.5f);
    EXPECT_FLOAT_EQ(widget->zoom, 0.0f) << "zoom without a number";
    ASSERT_EQ(widget->lights.size(), 2u);
    EXPECT_TRUE(widget->hasLights);
    // The first light came before the offset, the second after it.
    EXPECT_FLOAT_EQ(widget->lights[0].x, 1010.0f);
    EXPECT_FLOAT_EQ(widget->lights[0].y, 990.0f);
    EXPECT_FLOAT_EQ(widget->lights[0].red, 1.0f);
    EXPECT_FLOAT_EQ(widget->lights[0].green, 0.0f);
    EXPECT_FLOAT_EQ(widget->lights[0].radius, 200.0f);
    EXPECT_FLOAT_EQ(widget->lights[1].x, 1000.0f);
    EXPECT_FLOAT_EQ(widget->lights[1].y, 980.0f);
    EXPECT_FLOAT_EQ(widget->lights[1].green, 0.25f);
    EXPECT_FLOAT_EQ(widget->lights[1].blue, 1.0f);
    EXPECT_FLOAT_EQ(widget->lights[1].radius, 50.0f);
    // The model moved; the camera still looks where it looked.
    EXPECT_FLOAT_EQ(widget->modelPosition.y, 980.0f);
    EXPECT_FLOAT_EQ(widget->cameraTarget.y, 1000.0f);
    EXPECT_EQ(widget->changeNames, (std::vector<std::string>{"wave", "spin"}));
    EXPECT_EQ(widget->changeLoops, (std::vector<bool>{true, false}));

    // The entities: the preview with its number at the moved place, lit by the widget's lights.
    EntityClient* preview = widget->getPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->entityNumber, 7);
    EXPECT_FLOAT_EQ(preview->position.y, 980.0f);
    EXPECT_EQ(preview->position.zone, -1);
    EXPECT_FALSE(preview->fullBright);
    ASSERT_NE(widget->getAttachment(3), nullptr);
    EXPECT_FLOAT_EQ(widget->getAttachment(3)->scale, 0.5f);
    EXPECT_EQ(widget->attachmentTagIndices[3], -1);

    UIModelWidget* plain = makeWidget("");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->getPreview()->fullBright) << "no lights of its own: full white";
    EXPECT_EQ(plain->getPreview()->entityNumber, -1);
    EXPECT_FLOAT_EQ(plain->zoom, 1.0f);
    EXPECT_FLOAT_EQ(plain->yaw, 45.0f);
}

// Scale and angle follow their variables; a model name that names no model leaves the handle
// unset and every attachment unresolved, and the empty name clears the preview's model.
TEST_F(UIModelWidgetTest, VariablesDriveModelScaleAndAngle)
{
    UIModelWidget* widget = makeWidget("modelUserVar mw_model \"\" scaleUserVar mw_scale 2 angleUserVar mw_angle 30\n"
                                       "attachmentScale 1 0.5\n");
    ASSERT_NE(widget, nullptr);
    widget->update(0.0f);
    EXPECT_FLOAT_EQ(widget->currentScale, 2.0f);
    EXPECT_FLOAT_EQ(widget->getPreview()->scale, 2.0f);
    EXPECT_FLOAT_EQ(widget->getAttachment(1)->scale, 1.0f);
    EXPECT_FLOAT_EQ(widget->getAttachment(0)->scale, 2.0f);
    EXPECT_FLOAT_EQ(widget->yaw, 30.0f);
    const Matrix3 turned = widget->getPreview()->getRotationMatrix();
    const Matrix3 expected = Matrix3::fromEulerDegrees(30.0f, 0.0f, 0.0f);
    EXPECT_EQ(turned.m, expected.m);

    setVar("mw_model", "Models/absent.mdl");
    widget->update(0.0f);
    EXPECT_EQ(widget->currentModelName, "Models/absent.mdl");
    for (int32_t index : widget->attachmentTagIndices)
        EXPECT_EQ(index, -1);
    setVar("mw_model", "");
    widget->update(0.0f);
    EXPECT_FALSE(widget->modelHandle.isSet());
    EXPECT_FALSE(widget->getPreview()->model.isSet());
}

// The timers start at the first update without playing, then count down; a change timer
// without candidates runs and plays nothing. An interval of 0 to 0 never starts.
TEST_F(UIModelWidgetTest, AnimationTimersDrawTheirIntervals)
{
    UIModelWidget* widget = makeWidget("actionAnim 2 5 mw_action attack\nchangeAnimTime 1 1\n");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(userVars->getString("mw_action"), "attack");
    EXPECT_FALSE(widget->actionRunning);
    widget->update(0.1f);
    EXPECT_TRUE(widget->actionRunning);
    EXPECT_GE(widget->actionCountdown, 2.0f);
    EXPECT_LE(widget->actionCountdown, 5.0f);
    EXPECT_TRUE(widget->changeRunning);
    EXPECT_FLOAT_EQ(widget->changeCountdown, 1.0f);
    const float first = widget->actionCountdown;
    widget->update(0.5f);
    EXPECT_FLOAT_EQ(widget->actionCountdown, first - 0.5f);
    widget->update(1.0f); // the change timer ran out: a new interval, nothing to play
    EXPECT_FLOAT_EQ(widget->changeCountdown, 1.0f);
    widget->update(10.0f);
    EXPECT_GE(widget->actionCountdown, 2.0f) << "ran out, drew a new interval";

    UIModelWidget* still = makeWidget("actionAnim 0 0 mw_still idle\n");
    still->update(1.0f);
    EXPECT_FALSE(still->actionRunning);
    EXPECT_FALSE(still->changeRunning);
}

// Hiding the menu makes the models invisible; showing it again makes them visible.
TEST_F(UIModelWidgetTest, HideAndShowSetTheModelsAlpha)
{
    UIModelWidget* widget = makeWidget("drawEffects 1");
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isModelShown());
    EXPECT_TRUE(ui->isAnyModelWidgetShown());
    ui->setMenuVisible("Preview", false);
    EXPECT_FLOAT_EQ(widget->getPreview()->alpha, 0.0f);
    EXPECT_FLOAT_EQ(widget->getAttachment(9)->alpha, 0.0f);
    EXPECT_FALSE(widget->isModelShown());
    ui->setMenuVisible("Preview", true);
    EXPECT_FLOAT_EQ(widget->getPreview()->alpha, 1.0f);
    EXPECT_FLOAT_EQ(widget->getAttachment(9)->alpha, 1.0f);

    // A copy (a menu template's) holds the settings and no entities until its own set-up.
    const std::unique_ptr<UIWidget> copy = widget->clone();
    const auto* copied = dynamic_cast<const UIModelWidget*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->drawEffects);
    EXPECT_EQ(copied->getPreview(), nullptr);
}
