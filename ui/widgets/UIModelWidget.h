// A UIModelWidget shows a live 3-D model inside a menu: a main model with an optional skin, up to
// ten attachment models hung on bones or tags of the main model, a scale and a turning angle,
// idle and random "action" and "change" animations, and optionally lights of its own and the
// models' particle effects. Everything it shows comes from user variables, polled every update,
// so a menu changes the preview by setting variables. The models are client entities the widget
// makes in finishSetup, owns and destroys; they exist only for the preview. Its drawing renders a
// small 3-D scene and returns the renderer to its 2-D state. Menu keyword "ModelWidget"; owned by
// its menu; main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/UserVarRef.h"
#include "core/WorldPosition3D.h"
#include "ui/framework/UIWidget.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EntityClient;

// One light of the widget's own: where it stands (x and y of the model's zone), its colour and
// radius.
struct ModelWidgetLight
{
    float x = 0.0f;
    float y = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float radius = 0.0f;
};

class UIModelWidget : public UIWidget
{
public:
    static constexpr int32_t AttachmentCount = 10;

    UIModelWidget();
    ~UIModelWidget() override;

    // ---- UIWidget operations ----
    void draw() override;
    void update(float seconds) override;
    void onShow(bool firstShow) override;
    // Idle restarted and the models made invisible, so the next show starts afresh.
    void onHide() override;
    // Makes the preview and attachment entities.
    void finishSetup() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;
    // Shown with effects: the effects keep running while the game is paused.
    bool isModelShown() const override;
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIModelWidget>(*this); }

    // The angle variable's yaw into the preview entity's rotation.
    void applyAngle();
    // The widget's lights into the lighting system (after saving the game's); false without any.
    bool placeLights();

    EntityClient* getPreview() const { return owned.preview.get(); }
    EntityClient* getAttachment(int32_t index) const { return owned.attachments[static_cast<size_t>(index)].get(); }

    // ---- Settings and state ----
    UserVarRef modelVar;                // text = model name
    std::string currentModelName;
    ResourceHandle modelHandle;         // the current model, held by the widget
    UserVarRef skinVar;                 // text = skin name
    std::string currentSkinName;
    ResourceHandle skinHandle;
    UserVarRef scaleVar;                // float = scale of the whole preview
    float currentScale = 1.0f;
    UserVarRef angleVar;                // float = turning angle in degrees
    float yaw = 45.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    WorldPosition3D modelPosition;      // where the preview and its attachments stand
    WorldPosition3D cameraTarget;       // fixed at construction: offset does not move it
    WorldPosition3D cameraEye;          // the target plus the renderer's camera offset
    float zoom = 1.0f;
    std::array<UserVarRef, AttachmentCount> attachmentVars;
    std::array<std::string, AttachmentCount> attachmentNames;    // last names taken
    std::array<std::string, AttachmentCount> attachmentTags;     // bone or tag of the main model
    std::array<int32_t, AttachmentCount> attachmentTagIndices{}; // -1: not resolved, not drawn
    std::array<float, AttachmentCount> attachmentScales{};
    std::array<ResourceHandle, AttachmentCount> attachmentHandles;
    bool clearBackground = false;       // colour, depth and stencil cleared before drawing
    bool clearDepth = false;            // depth alone (without clearBackground)
    bool drawEffects = false;
    bool hasLights = false;
    std::vector<ModelWidgetLight> lights;
    float actionMin = 0.0f;             // interval of the action animation; max 0 is off
    float actionMax = 0.0f;
    UserVarRef actionVar;               // text = the action animation's name
    bool actionRunning = false;
    float actionCountdown = 0.0f;
    float changeMin = 0.0f;             // interval of the change animation; max 0 is off
    float changeMax = 0.0f;
    bool changeRunning = false;
    float changeCountdown = 0.0f;
    std::vector<std::string> changeNames;
    std::vector<bool> changeLoops;
    // The preview entity's number. Not every block names one: without entnum the preview is no
    // entity of the world (-1).
    int32_t entityNumber = -1;

private:
    // A name-and-default pair: the variable, made with the default when missing.
    static UserVarRef bindVariable(Tokenizer& tokenizer);
    // A new preview entity at the model position.
    std::unique_ptr<EntityClient> makeEntity() const;
    // A model name's handle ("Models/" put in front when missing); none for the empty name.
    static void requestModel(const std::string& name, ResourceHandle& handle);
    // A file's handle when the file exists; none otherwise.
    static void requestFile(const std::string& path, ResourceHandle& handle);
    void updateModel();
    void updateSkin();
    void updateAttachments();
    void updateTimers(float seconds);
    float drawInterval(float minimum, float maximum) const;

    // The entities, owned; a copy of the widget holds none (its finishSetup makes its own).
    struct OwnedEntities
    {
        OwnedEntities();
        ~OwnedEntities();
        OwnedEntities(const OwnedEntities& /*other*/);
        OwnedEntities& operator=(const OwnedEntities& /*other*/) { return *this; }
        std::unique_ptr<EntityClient> preview;
        std::array<std::unique_ptr<EntityClient>, AttachmentCount> attachments;
    };
    OwnedEntities owned;
};
