// The model editor's frame: the model names taken from their variables, the animations advanced
// and stepped, the frame and tag variables kept in step, and the drawing of the model with its own
// light, the selected tag and the attachment model hung on it.
#include "tools/ModelEditor.h"

#include "client/objects/EntityClient.h"
#include "core/ColorSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "graphics/effects/EffectSystem.h"
#include "graphics/model/ModelResource.h"
#include "graphics/render/GLApi.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/LightingSystem.h"
#include "net/ClientSystem.h"
#include "ui/widgets/UIDropDownBox.h"

#include <cmath>

namespace
{
// Runs the open editor's frame in two halves, update and render, which both return at once while
// it is closed. Update takes over changed model names first, then advances the entities, publishes
// the frame number and last applies typed tag edits, so each step sees the results of the one
// before. A model change resets the animation index, the frame count and the tag range. The
// commands step through the same index and count, and a current tag of -1 turns off the tag work
// in both halves.
constexpr int32_t AttachmentIdlePriority = 6;
constexpr int32_t NormalLight = 0;
// Far enough to reach the model from the light's place 100 units beside it.
constexpr float LightRadius = 300.0f;
constexpr float TagCubeSize = 0.5f;
}

// ---------------------------------------------------------------------------------------------
// Frame update

void ModelEditor::update(float seconds)
{
    // The variables are not polled while the editor is closed; a name changed meanwhile is picked
    // up by the first update after opening.
    if (!active)
        return;
    syncModels();
    for (EntityClient* entity : {modelEntity.get(), attachmentEntity.get()})
    {
        if (!entity)
            continue;
        // The editor's models show at their plain alpha, never fading in.
        entity->fadeAlpha = 0.0f;
        entity->fadingIn = false;
        entity->update(seconds);
    }
    // This follows the entity updates, so the variable shows the time they have just advanced to.
    showFrame();
    if (currentTag < 0)
        return;
    // Text typed into the two variables (a text input, the bone drop-down) edits the tag.
    if (tagNameVar.isReady(false) && tagNameVar.getString() != getTagName())
        renameTag(tagNameVar.getString());
    if (boneNameVar.isReady(false) && boneNameVar.getString() != getTagBoneName())
        setTagBone(boneNameVar.getString());
}

void ModelEditor::syncModels()
{
    if (modelVar.isReady(false) && modelVar.getString() != currentModelName)
    {
        // The name is stored before the request, so a name without a file is tried once and not
        // again every frame.
        currentModelName = modelVar.getString();
        requestModel(modelPath(currentModelName), modelHandle);
        // An empty name keeps the entity's last model in view; a name of no model shows none.
        if (modelEntity && modelHandle.isSet())
            modelEntity->EntityBase::setModelHandle(modelHandle);
        else if (modelEntity && !currentModelName.empty())
            modelEntity->releaseModelHandle();
        // This runs for a failed or empty name too, so the old model's frame count and tag indices
        // do not outlive its handle.
        onModelChanged();
    }
    if (attachmentVar.isReady(false) && attachmentVar.getString() != currentAttachmentName)
    {
        currentAttachmentName = attachmentVar.getString();
        requestModel(modelPath(currentAttachmentName), attachmentHandle);
        if (attachmentEntity && attachmentHandle.isSet())
            attachmentEntity->EntityBase::setModelHandle(attachmentHandle);
        else if (attachmentEntity && !currentAttachmentName.empty())
            attachmentEntity->releaseModelHandle();
        if (attachmentEntity)
            attachmentEntity->playAnimation("idle", AttachmentIdlePriority, EntityBase::PlayOnce, false);
    }
}

void ModelEditor::onModelChanged()
{
    animationIndex = 0;
    startCurrentAnimation();
    showFrame();
    // Reset before the model test, so that without a model the three indices stay at -1.
    currentTag = firstTag = lastTag = -1;
    if (boneDropDown)
        boneDropDown->refreshContents();
    // The model itself is tested and not the handle, since a set handle may still give no
    // ModelResource.
    if (getModel())
    {
        findTagRange();
        showTagInfo();
    }
}

void ModelEditor::startCurrentAnimation()
{
    // Zeroed before the early returns, so that without a playable animation prevFrame and
    // nextFrame do nothing.
    frameCount = 0;
    const ModelResource* model = getModel();
    // The range test also covers a model without animations, where prevAnim leaves the index at -1
    // and nextAnim at 0.
    if (!model || animationIndex < 0 || animationIndex >= model->animationCount)
        return;
    const ModelAnimation* entry = model->getAnimation(animationIndex);
    if (!entry)
        return;
    if (animationVar.isReady(false))
        animationVar.setString(entry->name);
    frameCount = entry->getFrameCount();
    if (modelEntity && frameCount > 0)
        modelEntity->startAnimationIndex(animationIndex, AnimationPriority, EntityBase::Loop, true, false);
}

// The cast drops the fraction, so a time of 7.9 shows as frame 7.
void ModelEditor::showFrame()
{
    if (modelEntity && frameVar.isReady(false))
        frameVar.setString(formatString("%d", static_cast<int>(modelEntity->animationTime)));
}

// ---------------------------------------------------------------------------------------------
// Animation commands

void ModelEditor::prevAnim()
{
    const ModelResource* model = getModel();
    if (!model)
        return;
    // Wraps to the last animation: with five of them, stepping back from 0 gives 4.
    if (--animationIndex < 0)
        animationIndex = model->animationCount - 1;
    startCurrentAnimation();
}

void ModelEditor::nextAnim()
{
    const ModelResource* model = getModel();
    if (!model)
        return;
    if (++animationIndex >= model->animationCount)
        animationIndex = 0;
    startCurrentAnimation();
}

// Clearing the pause resumes a looping animation where it stood. Only after playOnce is the
// animation started again, to replace Hold with Loop.
void ModelEditor::play()
{
    if (!modelEntity)
        return;
    modelEntity->animationPaused = false;
    if (playingOnce)
    {
        playingOnce = false;
        modelEntity->startAnimationIndex(animationIndex, AnimationPriority, EntityBase::Loop, true, false);
    }
}

// Sets the flag that tells play to go back to looping, then stops the current animation and starts
// the same index with Hold in place of Loop.
void ModelEditor::playOnce()
{
    playingOnce = true;
    if (!modelEntity)
        return;
    modelEntity->animationPaused = false;
    modelEntity->stopAnimation();
    modelEntity->startAnimationIndex(animationIndex, AnimationPriority, EntityBase::Hold, true, false);
}

// Only pauses, so the animation time is kept; the pose can be stepped by frames, and play goes on
// from there.
void ModelEditor::stop()
{
    if (modelEntity)
        modelEntity->animationPaused = true;
}

// Stepping works on a frozen animation too: that is how a pose is inspected. Without frames there
// is nothing to step to.
void ModelEditor::prevFrame()
{
    if (!modelEntity || frameCount <= 0)
        return;
    // The cast comes before the step, so stepping lands on whole frames: 7.9 goes to 6. Below 0 it
    // wraps to the last frame, so with 30 frames 0 goes to 29.
    int32_t frame = static_cast<int32_t>(modelEntity->animationTime) - 1;
    if (frame < 0)
        frame = frameCount - 1;
    modelEntity->animationTime = static_cast<float>(frame);
    showFrame();
}

void ModelEditor::nextFrame()
{
    if (!modelEntity || frameCount <= 0)
        return;
    int32_t frame = static_cast<int32_t>(modelEntity->animationTime) + 1;
    // Past the last frame it wraps to the start, so with 30 frames 29 goes to 0.
    if (frame >= frameCount)
        frame = 0;
    modelEntity->animationTime = static_cast<float>(frame);
    showFrame();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void ModelEditor::placeLight() const
{
    // While the client is paused the lights are left as they are.
    if (!g_lightingSystem || (g_clientSystem && g_clientSystem->isPaused()))
        return;
    LightingSystem& lighting = *g_lightingSystem;
    // The other lights are cleared first, so the editor's white light does not mix with those of
    // the world.
    lighting.clearLights();
    WorldPosition3D where;
    where.zone = -1;
    where.x = 900.0f;
    where.y = 1000.0f;
    const Color white = ColorSystem::getColor(static_cast<int32_t>(ColorType::White));
    // Normally there is room after the clearing; if the limit still leaves none, a light is
    // replaced.
    if (lighting.getLightCount() < lighting.getMaxLights())
        lighting.addLight(where, white, LightRadius, NormalLight, true);
    else
        lighting.setLight(lighting.findLightToReplace(where, NormalLight), where, white, LightRadius, NormalLight);
}

void ModelEditor::render()
{
    if (!active || !g_graphicsSystem || !g_graphicsSystem->getWindowHandle())
        return;
    GraphicsSystem& graphics = *g_graphicsSystem;
    graphics.setModelView(cameraEye, cameraTarget, zoom, true);
    g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    graphics.beginSurfaceFrame();
    // The light has to be in place before the model is drawn below.
    placeLight();
    if (modelEntity)
    {
        modelEntity->draw();
        if (currentTag >= 0)
        {
            WorldPosition3D where;
            Matrix3 orientation;
            // The tag's place is asked for at each draw, so the cube and the attachment follow the
            // animated pose.
            modelEntity->getTagPosition(currentTag, where, orientation);
            // find does not create the variable, so while it does not exist the cube stays hidden.
            const UserVar* showTags = g_userVarSystem ? g_userVarSystem->find("showTags") : nullptr;
            if (showTags && showTags->getInt() != 0)
                graphics.drawWireCube(where, TagCubeSize, {1.0f, 1.0f, 1.0f});
            // This is inside the tag test because the attachment takes its place and orientation
            // from the tag; without a current tag it is not drawn.
            if (attachmentHandle.isSet() && attachmentEntity && showAttachmentVar.isReady(false) &&
                showAttachmentVar.getInt() != 0)
                attachmentEntity->drawModel(where, orientation);
        }
    }
    // The effects add their surfaces before the list is drawn, or they would miss this frame.
    if (g_effectSystem)
        g_effectSystem->addSurfaces();
    graphics.drawSurfaceList(true);
}
