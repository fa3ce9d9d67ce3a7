// The model editor driven by its commands inside the running game, on the bundled sample model
// (3 bones, 2 animations, 2 tags) and on small models made here beside it: one whose arm bone's
// name holds a blank, one with an empty tag file and one without any. Opening and closing, the
// view's limits, animation wrap and frame stepping, tag selection, edits typed into the
// variables, moves and turns computed from the pose, adding and deleting, and the tag file's
// exact bytes.
#include "client/objects/EntityClient.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "graphics/model/ModelResource.h"
#include "graphics/model/TagsResource.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TestPaths.h"
#include "tools/ModelEditor.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UITextureList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

const char* const SampleModel = "Models/Samples/armature.mdl";

std::string var(const char* name)
{
    return g_userVarSystem->getString(name);
}

// A skeleton file of bones {parent, name}.
std::string skeletonBytes(const std::vector<std::pair<int32_t, std::string>>& bones)
{
    std::string bytes(12 + 8 * bones.size(), '\0');
    const auto put = [&bytes](size_t at, int32_t value) { std::memcpy(&bytes[at], &value, 4); };
    put(4, 1);
    put(8, static_cast<int32_t>(bones.size()));
    for (size_t i = 0; i < bones.size(); ++i)
    {
        put(12 + 8 * i, bones[i].first);
        put(16 + 8 * i, static_cast<int32_t>(bytes.size()));
        bytes += bones[i].second;
        bytes += '\0';
    }
    return bytes;
}

class ModelEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Models beside the bundled ones, made of the sample's mesh and animations: the arm bone
        // named with a blank, an empty tag file, and no tag file at all.
        const fs::path assets = fs::path(app.baseDir()) / "Assets" / "Models";
        const fs::path sample = fs::path(testing_support::sourceDir()) / "Assets/Models/Samples/armature";
        for (const char* name : {"gunner", "bare", "untagged"})
        {
            const fs::path folder = assets / "Test" / name;
            fs::create_directories(folder);
            for (const char* file : {"mesh.mdm", "idle.mda", "swing.mda", "skin.skn"})
                fs::copy_file(sample / file, folder / file);
            write(folder / "skeleton.mds", skeletonBytes({{-1, "root"}, {0, "post"}, {1, "gun arm"}}));
            std::string model = "type 3d\ndir Models/Test/" + std::string(name) +
                                "\nskeleton skeleton.mds\nmesh mesh.mdm\nskin skin.skn\n";
            if (std::string(name) != "untagged")
                model += "tags tags.tag\n";
            model += "animations\n{\n\tidle idle fps 8\n\t{\n\t}\n\tswing swing fps 12\n\t{\n\t}\n}\n";
            write(assets / "Test" / (std::string(name) + ".mdl"), model);
        }
        write(assets / "Test/gunner/tags.tag",
              "muzzle \"gun arm\" 0 1.5 -2 1 0 0 0\ntag_top post 0 0 7 1 0 0 0\n");
        write(assets / "Test/bare/tags.tag", "\n");
        ASSERT_TRUE(app.start());
        ASSERT_NE(g_modelEditor, nullptr);
    }

    void TearDown() override
    {
        for (const std::string& line : app.problemLines())
            if (line.find("Couldn't") == std::string::npos)
                ADD_FAILURE() << line;
        app.quit();
    }

    static void write(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    bool run(const std::string& line, int times = 1)
    {
        bool known = true;
        for (int i = 0; i < times; ++i)
            known = app.executeCommand(line) && known;
        return known;
    }

    // Opens the editor on a model and lets a frame take it in.
    void open(const std::string& model)
    {
        run("modelEditor 1");
        g_userVarSystem->setString("ModelEditorModel", model);
        app.runFrames(1);
    }

    Vector3 tagOffset(int32_t tag) const
    {
        int32_t bone = -1;
        Vector3 offset;
        Quaternion rotation;
        g_modelEditor->getModel()->getAttachPoint(tag, 1.0f, bone, offset, rotation);
        return offset;
    }

    void tagPlace(int32_t tag, WorldPosition3D& where, Matrix3& orientation) const
    {
        g_modelEditor->getModelEntity()->getTagPosition(tag, where, orientation);
    }

    testing_support::AppHarness app;
};

int stackCount(const UIMenu* menu)
{
    const std::vector<UIMenu*> stack = g_uiSystem->stackContents();
    return static_cast<int>(std::count(stack.begin(), stack.end(), menu));
}
}

// "modelEditor" opens and closes once each way; the other commands are the menu's and are not
// run from the console. The zoom keeps to its limits in steps of 0.05, the attachment's scale
// has none and shows two decimals, the model turns about its up axis, the mode shows one list.
TEST_F(ModelEditorTest, OpensOnceKeepsTheViewInItsLimitsAndSwitchesTheLists)
{
    ModelEditor& editor = *g_modelEditor;
    UIMenu* menu = g_uiSystem->findMenu("ModelEditor");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(editor.editorMenu, menu);
    ASSERT_NE(editor.modelList, nullptr);
    ASSERT_NE(editor.attachmentModelList, nullptr);
    ASSERT_NE(editor.boneDropDown, nullptr);
    EXPECT_FALSE(g_commandSystem->findCommand("modelEditor")->internal);
    EXPECT_TRUE(g_commandSystem->findCommand("ModelEditorZoomIn")->internal);
    EXPECT_EQ(g_commandSystem->findCommand("ModelEditorScaleDown")->help, "Scaless the attachment model down");

    app.execute("modelEditor 1");
    app.execute("modelEditor 1");
    EXPECT_TRUE(editor.isOpen());
    EXPECT_EQ(stackCount(menu), 1);
    app.execute("ModelEditorZoomIn");
    EXPECT_FLOAT_EQ(editor.zoom, 1.0f) << "typed into the console: ignored";

    run("ModelEditorZoomIn", 5);
    EXPECT_NEAR(editor.zoom, 0.75f, 1e-5f);
    run("ModelEditorZoomOut", 30);
    EXPECT_FLOAT_EQ(editor.zoom, ModelEditor::MaxZoom);
    run("ModelEditorZoomIn", 40);
    EXPECT_FLOAT_EQ(editor.zoom, ModelEditor::MinZoom);

    run("ModelEditorScaleUp", 3);
    EXPECT_EQ(var("ModelEditorAttachmentScale"), "1.15");
    EXPECT_NEAR(editor.getAttachmentEntity()->scale, 1.15f, 1e-5f);
    run("ModelEditorScaleDown", 24);
    EXPECT_EQ(var("ModelEditorAttachmentScale"), "-0.05") << "no lower limit";

    const float z = editor.cameraTarget.z;
    run("ModelEditorShiftUp");
    EXPECT_FLOAT_EQ(editor.cameraTarget.z, z - 10.0f);
    run("ModelEditorShiftDown");
    EXPECT_FLOAT_EQ(editor.cameraTarget.z, z);

    const Matrix3 before = editor.modelRotation;
    run("ModelEditorRotateLeft");
    const Matrix3 left = Matrix3::fromEulerDegrees(-4.0f, 0.0f, 0.0f);
    run("ModelEditorRotateRight");
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(editor.modelRotation.m[i], before.m[i], 1e-5f) << i;
    run("ModelEditorRotateLeft");
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(editor.getModelEntity()->getRotationMatrix().m[i], left.m[i], 1e-5f) << i;

    run("ModelEditorModelMode 0");
    EXPECT_FALSE(editor.modelList->visible);
    EXPECT_TRUE(editor.attachmentModelList->visible);
    run("ModelEditorModelMode 1");
    EXPECT_TRUE(editor.modelList->visible);
    EXPECT_FALSE(editor.attachmentModelList->visible);

    run("ModelEditorChangeDir");
    EXPECT_EQ(stackCount(g_uiSystem->findMenu("ModelEditorPickDir")), 1);
    g_uiSystem->popMenu(g_uiSystem->findMenu("ModelEditorPickDir"));

    // The menus come back new from a reload; the editor finds them again.
    run("reloadMenus");
    app.runFrames(1);
    EXPECT_EQ(editor.editorMenu, g_uiSystem->findMenu("ModelEditor"));
    EXPECT_EQ(editor.modelList, g_uiSystem->findWidgetByPath("ModelEditor::ModelList"));

    app.execute("modelEditor 0");
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(stackCount(editor.editorMenu), 0);
    app.execute("modelEditor 0");
    EXPECT_FALSE(editor.isOpen());
}

// The sample's animations wrap both ways; a stopped animation stands still and steps frame by
// frame; the tags follow the three bones; the bone list names them.
TEST_F(ModelEditorTest, StepsAnimationsAndSelectsTags)
{
    ModelEditor& editor = *g_modelEditor;
    open(SampleModel);
    ModelResource* model = editor.getModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getBoneCount(), 3);
    EXPECT_EQ(var("modelEditorAnim"), "idle");
    EXPECT_EQ(editor.frameCount, 8);

    run("ModelEditorPrevAnim");
    EXPECT_EQ(var("modelEditorAnim"), "swing") << "before the first: the last";
    run("ModelEditorNextAnim");
    EXPECT_EQ(var("modelEditorAnim"), "idle") << "after the last: the first";
    EXPECT_EQ(editor.getModelEntity()->animationPriority, ModelEditor::AnimationPriority);

    // Stopped at frame 0 (a restart begins there), three steps show frame 3 and stay there.
    run("ModelEditorStop");
    run("ModelEditorNextAnim");
    run("ModelEditorPrevAnim");
    run("ModelEditorNextFrame", 3);
    EXPECT_EQ(var("modelEditorFrame"), "3");
    app.runFrames(5);
    EXPECT_EQ(var("modelEditorFrame"), "3") << "the pose does not move on its own";
    run("ModelEditorPrevFrame", 4);
    EXPECT_EQ(var("modelEditorFrame"), "7") << "before frame 0: the last frame";
    run("ModelEditorNextFrame");
    EXPECT_EQ(var("modelEditorFrame"), "0");

    // Played once, the animation holds its last frame; playing loops it again.
    run("ModelEditorPlayOnce");
    EXPECT_EQ(editor.getModelEntity()->loopMode, EntityBase::Hold);
    EXPECT_FALSE(editor.getModelEntity()->animationPaused);
    run("ModelEditorPlay");
    EXPECT_EQ(editor.getModelEntity()->loopMode, EntityBase::Loop);
    EXPECT_FALSE(editor.playingOnce);

    EXPECT_EQ(editor.firstTag, 3);
    EXPECT_EQ(editor.lastTag, 4);
    EXPECT_EQ(editor.currentTag, 3);
    EXPECT_EQ(var("ModelEditorTagName"), "muzzle");
    EXPECT_EQ(var("ModelEditorBoneName"), "arm");
    run("ModelEditorNextTag");
    EXPECT_EQ(editor.currentTag, 4);
    EXPECT_EQ(var("ModelEditorTagName"), "tag_top");
    EXPECT_EQ(var("ModelEditorBoneName"), "post");
    run("ModelEditorNextTag");
    EXPECT_EQ(editor.currentTag, 3) << "after the last: the first";
    run("ModelEditorPrevTag");
    EXPECT_EQ(editor.currentTag, 4) << "before the first: the last";

    std::vector<InfoRow> bones;
    g_commandSystem->fillList(bones, "ModelEditorGetBoneNames");
    ASSERT_EQ(bones.size(), 3u);
    EXPECT_EQ(bones[0].text, "root");
    EXPECT_EQ(bones[2].value, "arm");

    // A new tag comes after the last, on bone 0 (in memory only: nothing is saved here).
    run("ModelEditorAddTag");
    EXPECT_EQ(editor.currentTag, 5);
    EXPECT_EQ(editor.lastTag, 5);
    EXPECT_EQ(var("ModelEditorTagName"), "NewTag");
    EXPECT_EQ(var("ModelEditorBoneName"), "root");

    // The same name again changes nothing; a name of no model shows no tags and stops nothing.
    g_userVarSystem->setString("ModelEditorModel", SampleModel);
    app.runFrames(1);
    EXPECT_EQ(editor.currentTag, 5);
    g_userVarSystem->setString("ModelEditorModel", "Samples/none.mdl");
    app.runFrames(1);
    EXPECT_EQ(editor.getModel(), nullptr);
    EXPECT_EQ(editor.currentTag, -1);
    EXPECT_EQ(editor.frameCount, 0);
    run("ModelEditorPrevFrame");
    run("ModelEditorNextTag");
    g_commandSystem->fillList(bones, "ModelEditorGetBoneNames");
    EXPECT_TRUE(bones.empty());
    // A path out of the asset folders names no model.
    g_userVarSystem->setString("ModelEditorModel", "../Models/Samples/armature.mdl");
    app.runFrames(1);
    EXPECT_EQ(editor.getModel(), nullptr);
}

// Text typed into the tag's variables renames and re-parents it at the next frame (a partial bone
// name leaves it on its bone). Moves and turns act in the world from the current pose, so each
// undoes the other.
TEST_F(ModelEditorTest, EditsMovesAndTurnsTheCurrentTag)
{
    ModelEditor& editor = *g_modelEditor;
    open("/Test/bare.mdl");
    ASSERT_NE(editor.getModel(), nullptr);
    EXPECT_EQ(editor.currentTag, -1) << "an empty tag file";
    EXPECT_EQ(var("ModelEditorTagName"), "");
    EXPECT_EQ(var("ModelEditorBoneName"), "");
    run("ModelEditorAddTag");
    EXPECT_EQ(editor.firstTag, 3);
    EXPECT_EQ(editor.currentTag, 3);
    EXPECT_EQ(var("ModelEditorTagName"), "NewTag");
    EXPECT_EQ(var("ModelEditorBoneName"), "root");

    g_userVarSystem->setString("ModelEditorTagName", "barrel tip");
    g_userVarSystem->setString("ModelEditorBoneName", "gun");
    app.runFrames(1);
    EXPECT_EQ(editor.getTagName(), "barrel tip");
    EXPECT_EQ(editor.getTagBoneName(), "root") << "no bone is named gun";
    g_userVarSystem->setString("ModelEditorBoneName", "GUN ARM");
    app.runFrames(1);
    EXPECT_EQ(editor.getTagBoneName(), "gun arm");

    // In a pose of the swing, stopped.
    run("ModelEditorNextAnim");
    run("ModelEditorStop");
    run("ModelEditorNextFrame", 4);
    WorldPosition3D start, moved;
    Matrix3 startTurn, turned;
    tagPlace(3, start, startTurn);
    const Vector3 offset = tagOffset(3);
    run("ModelEditorTagUp");
    tagPlace(3, moved, turned);
    const Vector3 step = WorldPosition3D::difference(start, moved);
    EXPECT_NEAR(step.x, 0.0f, 1e-4f);
    EXPECT_NEAR(step.y, 0.0f, 1e-4f);
    EXPECT_NEAR(step.z, 1.0f, 1e-4f);
    run("ModelEditorTagDown");
    const Vector3 back = tagOffset(3);
    EXPECT_NEAR(back.x, offset.x, 1e-4f);
    EXPECT_NEAR(back.y, offset.y, 1e-4f);
    EXPECT_NEAR(back.z, offset.z, 1e-4f);
    run("ModelEditorTagForward");
    tagPlace(3, moved, turned);
    const Vector3 forward = WorldPosition3D::difference(start, moved);
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f) << "forward stays level";
    EXPECT_NEAR(forward.length(), 1.0f, 1e-4f);
    run("ModelEditorTagBackwards");

    // One turn is the command's turn applied to the world orientation; six and six cancel.
    run("ModelEditorYawLeft");
    tagPlace(3, moved, turned);
    const Matrix3 expected = multiplyMatrix3(Matrix3::fromEulerDegrees(5.0f, 0.0f, 0.0f), startTurn);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(turned.m[i], expected.m[i], 1e-4f) << i;
    run("ModelEditorYawLeft", 5);
    run("ModelEditorYawRight", 6);
    run("ModelEditorPitchUp", 3);
    run("ModelEditorPitchDown", 3);
    run("ModelEditorRollUp");
    run("ModelEditorRollDown");
    tagPlace(3, moved, turned);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(turned.m[i], startTurn.m[i], 1e-4f) << i;
    EXPECT_NEAR(WorldPosition3D::difference(start, moved).length(), 0.0f, 1e-4f) << "turning leaves it in place";

    // Deleting the only tag leaves none selected.
    run("ModelEditorDeleteTag");
    EXPECT_EQ(editor.firstTag, -1);
    EXPECT_EQ(editor.lastTag, -1);
    EXPECT_EQ(editor.currentTag, -1);
    EXPECT_EQ(var("ModelEditorTagName"), "");
    EXPECT_EQ(var("ModelEditorBoneName"), "");

    // A model without a tag file cannot take a tag.
    g_userVarSystem->setString("ModelEditorModel", "Test/untagged.mdl");
    app.runFrames(1);
    ASSERT_NE(editor.getModel(), nullptr);
    run("ModelEditorAddTag");
    EXPECT_EQ(editor.currentTag, -1);
    const std::vector<std::string> problems = app.problemLines();
    EXPECT_NE(std::find_if(problems.begin(), problems.end(),
                           [](const std::string& line) { return line.find("Couldn't add tag") != std::string::npos; }),
              problems.end());
}

// The tag file is written whole, one line per tag; names with blanks are quoted; it reads back as
// written, and a second save writes the same bytes.
TEST_F(ModelEditorTest, SavesTagFilesThatReadBackTheSame)
{
    ModelEditor& editor = *g_modelEditor;
    open("Models/Test/gunner.mdl");
    ASSERT_NE(editor.getModel(), nullptr);
    EXPECT_EQ(var("ModelEditorBoneName"), "gun arm");
    run("ModelEditorNextTag");
    g_userVarSystem->setString("ModelEditorTagName", "top mount");
    app.runFrames(1);
    run("ModelEditorSaveTags");

    const std::string path = app.baseDir() + "/Assets/Models/Test/gunner/tags.tag";
    const std::string saved = testing_support::readFile(path);
    EXPECT_EQ(saved, "muzzle \"gun arm\" 0.000000 1.500000 -2.000000 1.000000 0.000000 0.000000 0.000000\n"
                     "\"top mount\" post 0.000000 0.000000 7.000000 1.000000 0.000000 0.000000 0.000000\n");
    run("ModelEditorSaveTags");
    EXPECT_EQ(testing_support::readFile(path), saved);

    // Read again: the same tags at the same places, turned the same.
    const std::unique_ptr<TagsResource> reread =
        TagsResource::load(path, saved.data(), static_cast<int32_t>(saved.size()));
    ASSERT_EQ(reread->count(), 2);
    EXPECT_EQ(reread->getTagName(1), "top mount");
    int32_t bone = -1;
    Vector3 offset;
    Quaternion rotation;
    reread->getTag(editor.getModel()->getSkeleton(), 0, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 2);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.y, 1.5f);
    EXPECT_EQ(offset.z, -2.0f);
    EXPECT_EQ(rotation.w, 1.0f);
    EXPECT_EQ(rotation.x, 0.0f);
    reread->getTag(editor.getModel()->getSkeleton(), 1, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 1);
    EXPECT_EQ(offset.z, 7.0f);
}
