// The in-game model editor: a full-screen view of one model with an optional attachment model hung
// on one of its tags. A developer browses the model folders, turns, shifts and zooms the view,
// steps through the model's animations frame by frame, and selects, adds, renames, re-parents,
// moves, turns and deletes the model's tags, then writes them back to the model's tag file.
//
// The menu "ModelEditor" drives it through console commands (all but "modelEditor" internal: they
// run from the menu's buttons and key bindings) and through user variables the frame update polls:
// the model names, the attachment switch, and the current tag's name and parent bone. Tags are
// addressed by attach-point index: the model's bones come first, so its first tag is its bone
// count. Tag edits change the loaded tags resource at once; nothing reaches the disk until
// "ModelEditorSaveTags".
//
// One object for the life of the program (g_modelEditor), made by system creation, set up by
// registerCommands during start-up, updated by the client's frame and drawn by the renderer's
// frame through the ModelEditorServices seam. Main thread only.
#pragma once

#include "core/Matrix3.h"
#include "core/Quaternion.h"
#include "core/ResourceHandle.h"
#include "core/UserVarRef.h"
#include "core/Vector3.h"
#include "core/WorldPosition3D.h"
#include "tools/EditorServices.h"

#include <cstdint>
#include <memory>
#include <string>

class EntityClient;
class ModelResource;
class UIDropDownBox;
class UIMenu;
class UITextureList;

// Installs itself as the renderer's g_modelEditorServices while it exists.
class ModelEditor : public ModelEditorServices
{
public:
    // The zoom commands' step and limits.
    static constexpr float ZoomStep = 0.05f;
    static constexpr float MinZoom = 0.1f;
    static constexpr float MaxZoom = 2.0f;
    // The scale commands' step of the attachment model.
    static constexpr float ScaleStep = 0.05f;
    // The editor's animations outrank every animation the entity could start itself.
    static constexpr int32_t AnimationPriority = 15;

    ModelEditor();
    ~ModelEditor() override;

    // Binds the user variables, registers the commands and the bone-name list function, places
    // the camera, finds the menu's widgets and makes the two entities.
    virtual void registerCommands();
    // Called at program shutdown before deletion: the entities, handles and names go.
    virtual void shutdown();
    // Finds the menu and its widgets again (at set-up and after every menu load).
    void bindWidgets() override;

    // ---- ModelEditorServices ----
    bool isOpen() const override { return active; }
    void update(float seconds) override;
    void render() override;

    // ---- Opening and the view ----
    // run != 0 pushes the menu and opens the editor; 0 pops it and closes; either only when it
    // changes the state.
    void run(int32_t on);
    void zoomBy(float step);
    void shiftBy(float z);
    void rotateBy(float degrees);
    void scaleAttachmentBy(float step);
    // mode != 0 shows the model list and hides the attachment list; 0 the reverse.
    void setModelMode(int32_t mode);

    // ---- Models and animation ----
    void syncModels();
    void onModelChanged();
    void startCurrentAnimation();
    void showFrame();
    void prevAnim();
    void nextAnim();
    void play();
    void playOnce();
    void stop();
    void prevFrame();
    void nextFrame();

    // ---- Tags ----
    void showTagInfo();
    void findTagRange();
    void prevTag();
    void nextTag();
    void addTag();
    void deleteTag();
    // Moves the current tag by a world vector, from its place in the current pose.
    // The current tag's model, the model entity's scale and the tag's bone, offset and turn;
    // false without a model, an entity or a tag on a bone.
    struct TagAttachment
    {
        ModelResource* model = nullptr;
        float scale = 1.0f;
        int32_t bone = -1;
        Vector3 offset;
        Quaternion rotation;
    };
    bool currentTagAttachment(TagAttachment& out);
    void moveTag(const Vector3& by);
    // Turns the current tag by Euler angles in degrees applied in the world.
    void turnTag(float yaw, float pitch, float roll);
    // The camera's right (second row) or its level forward (first row, z dropped, unit length).
    Vector3 cameraRight() const;
    Vector3 cameraForward() const;
    // Writes the model's tag file; false (with a warning) when it could not.
    bool saveTags();
    void renameTag(const std::string& name);
    // Re-parents the current tag on the bone of that name (any case); a name of no bone leaves
    // the tag on its bone.
    void setTagBone(const std::string& boneName);
    std::string getTagName() const;
    std::string getTagBoneName() const;

    // The loaded model, or null while the name names none.
    ModelResource* getModel() const;
    ModelResource* getAttachmentModel() const;
    EntityClient* getModelEntity() const { return modelEntity.get(); }
    EntityClient* getAttachmentEntity() const { return attachmentEntity.get(); }

    // ---- State ----
    bool active = false;
    UIMenu* editorMenu = nullptr;
    UITextureList* modelList = nullptr;
    UITextureList* attachmentModelList = nullptr;
    UIDropDownBox* boneDropDown = nullptr;
    WorldPosition3D cameraTarget;
    WorldPosition3D cameraEye;
    Matrix3 modelRotation;
    UserVarRef modelVar;
    std::string currentModelName;
    ResourceHandle modelHandle;
    UserVarRef attachmentVar;
    std::string currentAttachmentName;
    ResourceHandle attachmentHandle;
    UserVarRef showAttachmentVar;
    float attachmentScale = 1.0f;
    UserVarRef attachmentScaleVar;
    float zoom = 1.0f;
    int32_t animationIndex = 0;
    UserVarRef animationVar;
    int32_t frameCount = 0;
    bool playingOnce = false;
    UserVarRef frameVar;
    int32_t currentTag = -1;
    int32_t firstTag = -1;
    int32_t lastTag = -1;
    UserVarRef tagNameVar;
    UserVarRef boneNameVar;

private:
    // A model's resource name below "Models" (a leading "/" as a file picker over Models writes
    // it); "" for the empty name or a path that leaves the asset folders.
    static std::string modelPath(const std::string& name);
    // The handle of a model file that exists; released otherwise.
    static void requestModel(const std::string& path, ResourceHandle& handle);
    // The parent bone's index of the current tag, -1 without one.
    int32_t currentTagBone() const;
    void placeLight() const;

    std::unique_ptr<EntityClient> modelEntity;
    std::unique_ptr<EntityClient> attachmentEntity;
};

extern ModelEditor* g_modelEditor;
