// The model editor's state, user variables, commands, view and set-up. The frame update, drawing
// and animation stepping are in ModelEditorFrame.cpp, the tag edits in ModelEditorTags.cpp.
#include "tools/ModelEditor.h"

#include "client/objects/EntityClient.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "core/VectorMath.h"
#include "graphics/model/ModelResource.h"
#include "graphics/render/GraphicsSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIDropDownBox.h"
#include "ui/widgets/UITextureList.h"

#include <algorithm>

// Exposes the model editor to the console and the menu, and keeps its view, its attachment scale
// and its two model handles. Each command's wrapper reads g_modelEditor when it runs and passes
// the object on by reference, so the functions in the table need no null test. registerCommands
// has to come before the editor is opened, because it binds the variables, finds the widgets and
// makes the entities; shutdown drops the entities and handles again. A model name goes through
// modelPath and then requestModel, and an unset handle afterwards means there is no model to show.
ModelEditor* g_modelEditor = nullptr;

namespace
{
// The view turns about the model's up axis only; it starts slightly turned.
constexpr float InitialYaw = 6.0f;
// Degrees for each command, so 36 presses make a full turn.
constexpr float RotateStep = 10.0f;
constexpr float ShiftStep = 10.0f;

// One row of the command table. The lambdas in the table capture nothing, so they convert to plain
// function pointers and the table can stay a constant array.
struct EditorCommand
{
    const char* name;
    const char* help;
    void (*run)(ModelEditor& editor);
};

// Every command but "modelEditor" and "ModelEditorModelMode" takes no argument and is internal.
const EditorCommand editorCommands[] = {
    {"ModelEditorChangeDir", "Change to a different model directory",
     [](ModelEditor&) {
         // The menu is found by name at each run, so the command holds no pointer that a menu
         // reload could leave stale.
         if (g_uiSystem)
             g_uiSystem->pushMenu(g_uiSystem->findMenu("ModelEditorPickDir"));
     }},
    {"ModelEditorChangeAttachmentDir", "Change to a different attachment model directory",
     [](ModelEditor&) {
         if (g_uiSystem)
             g_uiSystem->pushMenu(g_uiSystem->findMenu("ModelEditorPickAttachmentDir"));
     }},
    {"ModelEditorZoomIn", "Zooms in on the model", [](ModelEditor& e) { e.zoomBy(-ModelEditor::ZoomStep); }},
    {"ModelEditorZoomOut", "Zooms out away from the model", [](ModelEditor& e) { e.zoomBy(ModelEditor::ZoomStep); }},
    {"ModelEditorShiftUp", "Shifts the model up", [](ModelEditor& e) { e.shiftBy(-ShiftStep); }},
    {"ModelEditorShiftDown", "Shifts the model down", [](ModelEditor& e) { e.shiftBy(ShiftStep); }},
    {"ModelEditorRotateLeft", "Rotates the model left", [](ModelEditor& e) { e.rotateBy(-RotateStep); }},
    {"ModelEditorRotateRight", "Rotates the model right", [](ModelEditor& e) { e.rotateBy(RotateStep); }},
    {"ModelEditorScaleUp", "Scales the attachment model up",
     [](ModelEditor& e) { e.scaleAttachmentBy(ModelEditor::ScaleStep); }},
    {"ModelEditorScaleDown", "Scaless the attachment model down",
     [](ModelEditor& e) { e.scaleAttachmentBy(-ModelEditor::ScaleStep); }},
    {"ModelEditorPrevAnim", "Goes to the previous anim", [](ModelEditor& e) { e.prevAnim(); }},
    {"ModelEditorNextAnim", "Goes to the next anim", [](ModelEditor& e) { e.nextAnim(); }},
    {"ModelEditorPlay", "Starts the animation", [](ModelEditor& e) { e.play(); }},
    {"ModelEditorPlayOnce", "Starts the animation and plays it once", [](ModelEditor& e) { e.playOnce(); }},
    {"ModelEditorStop", "Stops the animation", [](ModelEditor& e) { e.stop(); }},
    {"ModelEditorPrevFrame", "Goes to the previous frame", [](ModelEditor& e) { e.prevFrame(); }},
    {"ModelEditorNextFrame", "Goes to the next frame", [](ModelEditor& e) { e.nextFrame(); }},
    {"ModelEditorTagUp", "Moves the current tag up", [](ModelEditor& e) { e.moveTag({0.0f, 0.0f, 1.0f}); }},
    {"ModelEditorTagDown", "Moves the current tag down", [](ModelEditor& e) { e.moveTag({0.0f, 0.0f, -1.0f}); }},
    {"ModelEditorTagLeft", "Moves the current tag left", [](ModelEditor& e) { e.moveTag(e.cameraRight()); }},
    {"ModelEditorTagRight", "Moves the current tag right", [](ModelEditor& e) { e.moveTag(e.cameraRight() * -1.0f); }},
    {"ModelEditorTagForward", "Moves the current tag forward", [](ModelEditor& e) { e.moveTag(e.cameraForward()); }},
    {"ModelEditorTagBackwards", "Moves the current tag backwards",
     [](ModelEditor& e) { e.moveTag(e.cameraForward() * -1.0f); }},
    {"ModelEditorPitchUp", "Rotates the current tag", [](ModelEditor& e) { e.turnTag(0.0f, -5.0f, 0.0f); }},
    {"ModelEditorPitchDown", "Rotates the current tag", [](ModelEditor& e) { e.turnTag(0.0f, 5.0f, 0.0f); }},
    {"ModelEditorYawLeft", "Rotates the current tag", [](ModelEditor& e) { e.turnTag(5.0f, 0.0f, 0.0f); }},
    {"ModelEditorYawRight", "Rotates the current tag", [](ModelEditor& e) { e.turnTag(-5.0f, 0.0f, 0.0f); }},
    {"ModelEditorRollUp", "Rotates the current tag", [](ModelEditor& e) { e.turnTag(0.0f, 0.0f, 5.0f); }},
    {"ModelEditorRollDown", "Rotates the current tag", [](ModelEditor& e) { e.turnTag(0.0f, 0.0f, -5.0f); }},
    {"ModelEditorSaveTags", "Saves out all of the tags", [](ModelEditor& e) { e.saveTags(); }},
    {"ModelEditorPrevTag", "Go to the previous tag", [](ModelEditor& e) { e.prevTag(); }},
    {"ModelEditorNextTag", "Go to the next tag", [](ModelEditor& e) { e.nextTag(); }},
    {"ModelEditorAddTag", "Adds a new tag", [](ModelEditor& e) { e.addTag(); }},
    {"ModelEditorDeleteTag", "Deletes the current tag", [](ModelEditor& e) { e.deleteTag(); }},
};

// Without a user variable system the reference wraps null, which is why the variables are tested
// with isReady before they are read or written.
UserVarRef bindVariable(const char* name, const char* value)
{
    return UserVarRef(g_userVarSystem ? g_userVarSystem->findOrCreate(name, value, true) : nullptr);
}
}

// Only the state that needs no other system is set here; the camera offset, widgets and entities
// wait for registerCommands.
ModelEditor::ModelEditor()
{
    g_modelEditorServices = this;
    cameraTarget.zone = -1;
    cameraTarget.x = 1000.0f;
    cameraTarget.y = 1000.0f;
    // Eye and target coincide until registerCommands moves the eye away by the graphics system's
    // camera offset.
    cameraEye = cameraTarget;
    modelRotation = Matrix3::fromEulerDegrees(InitialYaw, 0.0f, 0.0f);
}

ModelEditor::~ModelEditor()
{
    // The pointer is cleared only while it still names this object, so a later editor that
    // installed itself is not unhooked.
    if (g_modelEditorServices == this)
        g_modelEditorServices = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void ModelEditor::registerCommands()
{
    modelVar = bindVariable("ModelEditorModel", "");
    attachmentVar = bindVariable("ModelEditorAttachmentModel", "");
    attachmentScaleVar = bindVariable("ModelEditorAttachmentScale", "1.0");
    animationVar = bindVariable("modelEditorAnim", "");
    frameVar = bindVariable("modelEditorFrame", "");
    tagNameVar = bindVariable("ModelEditorTagName", "");
    boneNameVar = bindVariable("ModelEditorBoneName", "");
    showAttachmentVar = bindVariable("ModelEditorShowAttachment", "");

    // Without a command system only the registrations are skipped; the camera, widgets and
    // entities below are still set up.
    if (g_commandSystem)
    {
        // The registry outlives the editor at shutdown: a line run after it is gone does nothing.
        g_commandSystem->registerCommand(
            [](const CommandArguments& arguments) {
                // atoi turns text that is no number into 0, so such an argument closes the editor
                // just as 0 does. A call without an argument does nothing.
                if (g_modelEditor && !arguments.empty())
                    g_modelEditor->run(std::atoi(arguments[0].c_str()));
            },
            "d", "modelEditor", "run", "Go into editor mode");
        // The wrapper captures the function pointer by value and tests the global at each run, so
        // it depends on neither the loop variable nor the life of the editor.
        for (const EditorCommand& command : editorCommands)
            g_commandSystem->registerCommand(
                [run = command.run](const CommandArguments&) {
                    if (g_modelEditor)
                        run(*g_modelEditor);
                },
                "", command.name, "", command.help, true);
        g_commandSystem->registerCommand(
            [](const CommandArguments& arguments) {
                if (g_modelEditor && !arguments.empty())
                    g_modelEditor->setModelMode(std::atoi(arguments[0].c_str()));
            },
            "i", "ModelEditorModelMode", "mode", "Goes into specified model mode", true);
        g_commandSystem->registerListFunction("ModelEditorGetBoneNames", [](std::vector<InfoRow>& list) {
            const ModelResource* model = g_modelEditor ? g_modelEditor->getModel() : nullptr;
            // With no model the count is -1, so the loop does not run and the list gets no rows.
            const int32_t bones = model ? model->getBoneCount() : -1;
            for (int32_t i = 0; i < bones; ++i)
            {
                InfoRow row;
                row.text = model->getBoneName(i);
                // The value is the bone's name and not its index, because setTagBone looks the
                // parent bone up by name.
                row.value = row.text;
                list.push_back(std::move(row));
            }
        });
    }

    // This is the fallback when there is no graphics system to supply an offset.
    cameraEye = cameraTarget;
    if (g_graphicsSystem)
        cameraEye = WorldPosition3D::offsetCopy(cameraTarget, g_graphicsSystem->getCameraOffset());
    bindWidgets();

    // The entities stand at the camera target's zone, x and y. Its z is not carried over, so
    // shiftBy can move the view's target without moving the model.
    WorldPosition place;
    place.zone = cameraTarget.zone;
    place.x = cameraTarget.x;
    place.y = cameraTarget.y;
    modelEntity = std::make_unique<EntityClient>();
    attachmentEntity = std::make_unique<EntityClient>();
    // Both entities start with the same place and turn. For the attachment this is only a start,
    // since render draws it with the selected tag's position and orientation.
    for (EntityClient* entity : {modelEntity.get(), attachmentEntity.get()})
    {
        entity->setPosition(place);
        entity->setRotationMatrix(modelRotation);
    }
    attachmentEntity->scale = attachmentScale;
}

// The pointers are cleared first, so that without a UI system they end up null and not pointing at
// widgets of an earlier menu load. A widget of another type also gives null through dynamic_cast,
// and the users of these pointers test for that.
void ModelEditor::bindWidgets()
{
    editorMenu = nullptr;
    modelList = nullptr;
    attachmentModelList = nullptr;
    boneDropDown = nullptr;
    if (!g_uiSystem)
        return;
    editorMenu = g_uiSystem->findMenu("ModelEditor");
    modelList = dynamic_cast<UITextureList*>(g_uiSystem->findWidgetByPath("ModelEditor::ModelList"));
    attachmentModelList = dynamic_cast<UITextureList*>(g_uiSystem->findWidgetByPath("ModelEditor::AttachmentModelList"));
    boneDropDown = dynamic_cast<UIDropDownBox*>(g_uiSystem->findWidgetByPath("ModelEditor::BoneNameDropDownBox"));
}

// Clearing active makes update and render return at once, so neither touches the entities after
// they are gone. The menu is not popped here, unlike in run(0).
void ModelEditor::shutdown()
{
    modelEntity.reset();
    attachmentEntity.reset();
    attachmentHandle.release();
    modelHandle.release();
    currentModelName.clear();
    currentAttachmentName.clear();
    active = false;
}

// ---------------------------------------------------------------------------------------------
// Opening and the view

void ModelEditor::run(int32_t on)
{
    // Testing active as well keeps pushes and pops paired: a second run(1) does not push the menu
    // again, and run(0) on a closed editor pops nothing.
    if (on != 0 && !active)
    {
        if (g_uiSystem && editorMenu)
            g_uiSystem->pushMenu(editorMenu);
        // The editor counts as open even when no menu was found, so update and render still work.
        active = true;
    }
    else if (on == 0 && active)
    {
        if (g_uiSystem && editorMenu)
            g_uiSystem->popMenu(editorMenu);
        active = false;
    }
}

void ModelEditor::zoomBy(float step)
{
    zoom = std::clamp(zoom + step, MinZoom, MaxZoom);
}

// Moves the point looked at and not the model, so the signs are reversed: shifting the model up
// passes -10, and the lower target makes the model appear higher.
void ModelEditor::shiftBy(float z)
{
    cameraTarget.z += z;
}

// The matrix is the only record of the turn, so the yaw and pitch are read back from its first
// row, the yaw is changed and the matrix is built anew. From the starting yaw of 6, one step right
// gives 16. The first row is only a direction and holds no roll, so roll is set to 0.
void ModelEditor::rotateBy(float degrees)
{
    const EulerAngles angles = directionToAngles(modelRotation.row(0));
    modelRotation = Matrix3::fromEulerDegrees(angles.yaw + degrees, angles.pitch, 0.0f);
    if (modelEntity)
        modelEntity->setRotationMatrix(modelRotation);
}

// The member keeps the exact float, and the variable gets only its text for display. One step up
// from 1.0 sets the entity to 1.05 and the variable to "1.05"; two decimals are enough for steps
// of 0.05.
void ModelEditor::scaleAttachmentBy(float step)
{
    attachmentScale += step;
    if (attachmentEntity)
        attachmentEntity->scale = attachmentScale;
    if (attachmentScaleVar.isReady(false))
        attachmentScaleVar.setString(formatString("%.2f", static_cast<double>(attachmentScale)));
}

void ModelEditor::setModelMode(int32_t mode)
{
    if (modelList)
        modelList->setVisible(mode != 0);
    if (attachmentModelList)
        attachmentModelList->setVisible(mode == 0);
}

// ---------------------------------------------------------------------------------------------
// Models

std::string ModelEditor::modelPath(const std::string& name)
{
    // An empty result means no model, and requestModel then only releases the handle.
    if (name.empty())
        return {};
    // A name with a leading separator is joined directly, so "/a/b" becomes "Models/a/b"; other
    // names get the directory through prependDirectory.
    const std::string path = name[0] == '/' || name[0] == '\\' ? "Models" + name : FileSystem::prependDirectory("Models", name);
    return FileSystem::isSafeRelativePath(path) ? path : std::string();
}

// Only files that exist are asked for: the resource manager takes a model it cannot find as a
// fatal error once it is waited for, and a name typed into a variable may name none.
void ModelEditor::requestModel(const std::string& path, ResourceHandle& handle)
{
    // The old handle is released before the checks, so a failed request leaves it unset.
    // syncModels relies on that to tell a missing model from a found one.
    handle.release();
    if (!path.empty() && g_resourceSystem && g_fileSystem && g_fileSystem->fileExists(DirAssets, path))
        g_resourceSystem->request(path, handle);
}

// The model is looked up at each call and not cached, so the result follows modelHandle when
// syncModels changes it. A resource of another type gives null, so callers have to test the result
// even when the handle is set.
ModelResource* ModelEditor::getModel() const
{
    return modelHandle.isSet() && g_resourceSystem ? dynamic_cast<ModelResource*>(g_resourceSystem->getResource(modelHandle))
                                                   : nullptr;
}

ModelResource* ModelEditor::getAttachmentModel() const
{
    return attachmentHandle.isSet() && g_resourceSystem
               ? dynamic_cast<ModelResource*>(g_resourceSystem->getResource(attachmentHandle))
               : nullptr;
}
