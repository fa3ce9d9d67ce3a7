// The model preview: its keys, the entities it owns, the variables it polls, its animation timers
// and the small 3-D scene it draws with its own lights.
#include "ui/widgets/UIModelWidget.h"

#include "client/objects/EntityClient.h"
#include "core/ColorSystem.h"
#include "core/FileSystem.h"
#include "core/Matrix3.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "graphics/effects/EffectSystem.h"
#include "graphics/model/ModelResource.h"
#include "graphics/model/Skin.h"
#include "graphics/render/GLApi.h"
#include "graphics/render/GraphicsServices.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/LightingSystem.h"

namespace
{
// Priorities and loop modes of the preview's animations.
constexpr int32_t idlePriority = 2;
constexpr int32_t attachmentIdlePriority = 6;
constexpr int32_t actionPriority = 9;
constexpr int32_t changePriority = 2;
constexpr int32_t playOnce = 0;
constexpr int32_t loop = 1;
// The kind of the widget's lights (Normal).
constexpr int32_t normalLight = 0;

// The poll functions ask this first, so a variable that is unbound or not ready leaves the model,
// skin, scale and attachments as they were.
bool variableReady(const UserVarRef& variable)
{
    return variable.get() && g_userVarSystem && g_userVarSystem->isSetUp() && variable.isReady(false);
}
}

// Constructor and destructor are defined here, where EntityClient is a complete type, as
// destroying the owned entities requires.
UIModelWidget::OwnedEntities::OwnedEntities() = default;
UIModelWidget::OwnedEntities::~OwnedEntities() = default;
// Copying gives an empty set on purpose: a copied widget shares no entities with its source and
// gets its own from finishSetup.
UIModelWidget::OwnedEntities::OwnedEntities(const OwnedEntities& /*other*/) {}

UIModelWidget::UIModelWidget()
{
    modelPosition.zone = -1;
    modelPosition.x = 1000.0f;
    modelPosition.y = 1000.0f;
    // The camera is aimed at the starting place here. A later "offset" key moves modelPosition but
    // not the camera, which is what shifts the model within the picture.
    cameraTarget = modelPosition;
    cameraEye = cameraTarget;
    if (g_graphicsSystem)
        cameraEye = WorldPosition3D::offsetCopy(cameraTarget, g_graphicsSystem->getCameraOffset());
    // -1 means no attachment point; draw leaves out an attachment whose index is -1.
    attachmentTagIndices.fill(-1);
    attachmentScales.fill(1.0f);
}

// The entities go with the widget; the handles let go of their resources themselves.
UIModelWidget::~UIModelWidget() = default;

// ---------------------------------------------------------------------------------------------
// Keys

UserVarRef UIModelWidget::bindVariable(Tokenizer& tokenizer)
{
    // Reads two words, the name and the value handed to findOrCreate, before testing anything, so
    // the tokenizer stays in step. An empty name gives an unbound reference.
    const std::string name = tokenizer.readString(false);
    const std::string value = tokenizer.readString(false);
    return UserVarRef(g_userVarSystem && !name.empty() ? g_userVarSystem->findOrCreate(name, value, true) : nullptr);
}

bool UIModelWidget::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    // Reads one number and turns those outside 0 to AttachmentCount - 1 into -1, so the keys below
    // can test the index before using it on the arrays.
    const auto index = [&tokenizer]() {
        const int32_t value = tokenizer.getInt(false);
        return value >= 0 && value < AttachmentCount ? value : -1;
    };
    if (equalsNoCase(key, "zoom"))
        zoom = tokenizer.getFloat(false);
    else if (equalsNoCase(key, "modelUserVar"))
        modelVar = bindVariable(tokenizer);
    else if (equalsNoCase(key, "skinUserVar"))
        skinVar = bindVariable(tokenizer);
    else if (equalsNoCase(key, "scaleUserVar"))
        scaleVar = bindVariable(tokenizer);
    else if (equalsNoCase(key, "angleUserVar"))
        angleVar = bindVariable(tokenizer);
    else if (equalsNoCase(key, "attachmentUserVar"))
    {
        const int32_t i = index();
        if (i >= 0)
            attachmentVars[static_cast<size_t>(i)] = bindVariable(tokenizer);
        else
        {
            // Both words are read; an index outside the ten makes no variable.
            tokenizer.readString(false);
            tokenizer.readString(false);
        }
    }
    else if (equalsNoCase(key, "attachmentTag"))
    {
        const int32_t i = index();
        if (i >= 0)
            attachmentTags[static_cast<size_t>(i)] = tokenizer.readString(false);
    }
    else if (equalsNoCase(key, "attachmentScale"))
    {
        const int32_t i = index();
        // Read before the index is tested, so a bad index still uses up its number.
        const float value = tokenizer.getFloat(false);
        if (i >= 0)
            attachmentScales[static_cast<size_t>(i)] = value;
    }
    else if (equalsNoCase(key, "clearBackground"))
        clearBackground = tokenizer.getBool();
    else if (equalsNoCase(key, "clearDepth"))
        clearDepth = tokenizer.getBool();
    else if (equalsNoCase(key, "drawEffects"))
        drawEffects = tokenizer.getBool();
    else if (equalsNoCase(key, "addLight"))
    {
        ModelWidgetLight light;
        // The light's place is fixed relative to modelPosition at this moment. With the starting
        // 1000, 1000, the numbers 50 and -20 give 1050, 980. An "offset" key before this one moves
        // the light too; one after it does not.
        light.x = modelPosition.x + tokenizer.getFloat(false);
        light.y = modelPosition.y + tokenizer.getFloat(false);
        // A palette name, or three numbers.
        std::string colourText = tokenizer.readString(false);
        // When the first word is not a palette name it is taken as the first of three numbers, and
        // the next two words are joined to it: 0.5, 1 and 0 become "0.5 1 0".
        if (colorTypeFromName(colourText) == static_cast<int32_t>(ColorType::None)) // numbers follow
        {
            colourText += " " + tokenizer.readString(false);
            colourText += " " + tokenizer.readString(false);
        }
        Color colour;
        setColorFromText(colour, colourText);
        light.red = colour.r;
        light.green = colour.g;
        light.blue = colour.b;
        light.radius = tokenizer.getFloat(false);
        lights.push_back(light);
        // makeEntity reads this to turn full brightness off, so lights have to be parsed before
        // finishSetup makes the entities.
        hasLights = true;
    }
    else if (equalsNoCase(key, "offset"))
    {
        const float x = tokenizer.getFloat(false);
        const float y = tokenizer.getFloat(false);
        // Offsets add up: a second "offset" key starts from where the first one left the model.
        modelPosition = WorldPosition3D::offsetCopy(modelPosition, {x, y, 0.0f});
    }
    else if (equalsNoCase(key, "actionAnim"))
    {
        // A maximum of 0 or less keeps the action timer from starting in update.
        actionMin = tokenizer.getFloat(false);
        actionMax = tokenizer.getFloat(false);
        actionVar = bindVariable(tokenizer);
    }
    else if (equalsNoCase(key, "changeAnimTime"))
    {
        changeMin = tokenizer.getFloat(false);
        changeMax = tokenizer.getFloat(false);
    }
    else if (equalsNoCase(key, "changeAnim"))
    {
        // The names and loop flags are parallel lists that must grow together, because update uses
        // one index for both.
        changeNames.push_back(tokenizer.readString(false));
        changeLoops.push_back(tokenizer.getBool());
    }
    else if (equalsNoCase(key, "entnum"))
        entityNumber = tokenizer.getInt(false);
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Entities

std::unique_ptr<EntityClient> UIModelWidget::makeEntity() const
{
    // Makes an entity at the model's place; finishSetup uses it for the preview and for the
    // attachments.
    auto entity = std::make_unique<EntityClient>();
    WorldPosition place;
    place.zone = modelPosition.zone;
    place.x = modelPosition.x;
    place.y = modelPosition.y;
    entity->setPosition(place);
    // Without lights of its own the preview shows the models at full white.
    entity->fullBright = !hasLights;
    return entity;
}

void UIModelWidget::finishSetup()
{
    // Runs after the keys are read, since the entities take over entityNumber, the attachment
    // scales and the choice between own lights and full brightness.
    owned.preview = makeEntity();
    owned.preview->entityNumber = entityNumber;
    for (int32_t i = 0; i < AttachmentCount; ++i)
    {
        auto& attachment = owned.attachments[static_cast<size_t>(i)];
        attachment = makeEntity();
        attachment->scale = attachmentScales[static_cast<size_t>(i)];
        attachmentTagIndices[static_cast<size_t>(i)] = -1;
    }
    // Turns the new preview at once, without waiting for the first update.
    applyAngle();
}

void UIModelWidget::applyAngle()
{
    // A bound variable that is not ready gives a yaw of 0, while without a bound variable the yaw
    // keeps its value.
    if (angleVar.get() && g_userVarSystem && g_userVarSystem->isSetUp())
        yaw = angleVar.isReady(false) ? angleVar.getFloat() : 0.0f;
    // The preview alone is turned; the attachments follow through the tag orientation that draw
    // asks of it.
    if (owned.preview)
        owned.preview->setRotationMatrix(Matrix3::fromEulerDegrees(yaw, pitch, roll));
}

// Only files that exist are asked for: the resource manager takes a model or skin it cannot
// find as a fatal error once it is waited for, and a name typed into a variable may name none.
void UIModelWidget::requestFile(const std::string& path, ResourceHandle& handle)
{
    // Let go first, so a name that is empty or names no file leaves the handle unset. Callers tell
    // success by isSet.
    handle.release();
    if (!path.empty() && g_resourceSystem && g_fileSystem && g_fileSystem->fileExists(DirAssets, path))
        g_resourceSystem->request(path, handle);
}

// A name that starts with "/" lies below Models, as a file picker over Models writes it.
void UIModelWidget::requestModel(const std::string& name, ResourceHandle& handle)
{
    // An empty name is passed on as it is: requestFile then just releases the old handle.
    // "/props/box" becomes "Models/props/box"; other names get the folder through
    // prependDirectory.
    if (name.empty())
        requestFile(name, handle);
    else if (name[0] == '/')
        requestFile("Models" + name, handle);
    else
        requestFile(FileSystem::prependDirectory("Models", name), handle);
}

// ---------------------------------------------------------------------------------------------
// Update

void UIModelWidget::updateModel()
{
    // Polled at each update, but the work below is done when the name has changed.
    if (!variableReady(modelVar) || modelVar.getString() == currentModelName)
        return;
    // Kept even if the file turns out not to exist, so a wrong name is looked up once and not at
    // each update.
    currentModelName = modelVar.getString();
    requestModel(currentModelName, modelHandle);
    if (owned.preview)
    {
        if (modelHandle.isSet())
        {
            // The qualified call runs EntityBase's version, even if EntityClient declares one of
            // its own.
            owned.preview->EntityBase::setModelHandle(modelHandle);
            owned.preview->modelName =
                g_resourceSystem ? g_resourceSystem->getName(modelHandle.index()) : std::string();
        }
        else
            owned.preview->releaseModelHandle();
    }
    // The attachment points are looked up again on the new model, and only here.
    attachmentTagIndices.fill(-1);
    const auto* resource =
        modelHandle.isSet() && g_resourceSystem ? dynamic_cast<ModelResource*>(g_resourceSystem->getResource(modelHandle))
                                                : nullptr;
    // Without a model the indices stay -1 and no attachment is drawn.
    if (!resource)
        return;
    // The tag names are read from the keys and do not change with the model, but the index of a
    // name belongs to one model.
    for (size_t i = 0; i < attachmentTags.size(); ++i)
        attachmentTagIndices[i] = resource->findBoneOrTag(attachmentTags[i]);
}

void UIModelWidget::updateSkin()
{
    if (!variableReady(skinVar) || skinVar.getString() == currentSkinName)
        return;
    currentSkinName = skinVar.getString();
    if (currentSkinName.empty())
    {
        skinHandle.release();
        return;
    }
    requestFile(currentSkinName, skinHandle);
    // The preview draws with the skin as its own; the model's default skin stays untouched.
    if (owned.preview && skinHandle.isSet() && dynamic_cast<Skin*>(g_resourceSystem->getResource(skinHandle)))
        owned.preview->skinHandle = skinHandle;
}

void UIModelWidget::updateAttachments()
{
    for (size_t i = 0; i < attachmentVars.size(); ++i)
    {
        const UserVarRef& variable = attachmentVars[i];
        if (!variableReady(variable) || variable.getString() == attachmentNames[i])
            continue;
        // Stored before the request, so a name that finds no file is not asked for again until the
        // variable changes.
        attachmentNames[i] = variable.getString();
        EntityClient* attachment = owned.attachments[i].get();
        requestModel(attachmentNames[i], attachmentHandles[i]);
        if (!attachment)
            continue;
        if (attachmentHandles[i].isSet())
        {
            attachment->EntityBase::setModelHandle(attachmentHandles[i]);
            attachment->modelName =
                g_resourceSystem ? g_resourceSystem->getName(attachmentHandles[i].index()) : std::string();
            // A new model starts its idle animation right away; the remaining animation calls in
            // this widget go to the preview.
            attachment->playAnimation("idle", attachmentIdlePriority, playOnce, false);
        }
        else
            attachment->releaseModelHandle();
    }
}

void UIModelWidget::updateTimers(float seconds)
{
    // A countdown stops at 0 and stays there until update draws a new interval.
    if (actionRunning)
        actionCountdown = std::max(0.0f, actionCountdown - seconds);
    if (changeRunning)
        changeCountdown = std::max(0.0f, changeCountdown - seconds);
}

float UIModelWidget::drawInterval(float minimum, float maximum) const
{
    // Scales the random number into the range: 5 and 15 with 0.5 give 10. Without a random system
    // the result is the minimum.
    const float r = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    return minimum + r * (maximum - minimum);
}

void UIModelWidget::update(float seconds)
{
    // The timers come first, so an interval drawn further down is not shortened by the same frame.
    // The model comes before the animations, so these play on the new one.
    updateTimers(seconds);
    updateModel();
    updateSkin();
    if (variableReady(scaleVar) && scaleVar.getFloat() != currentScale)
    {
        currentScale = scaleVar.getFloat();
        if (owned.preview)
            owned.preview->scale = currentScale;
        // The attachment's own scale is multiplied by the shared one, not replaced: 0.5 with a
        // variable of 2 gives 1.
        for (size_t i = 0; i < owned.attachments.size(); ++i)
            if (owned.attachments[i])
                owned.attachments[i]->scale = attachmentScales[i] * currentScale;
    }
    updateAttachments();
    // Called at each update, as the angle is not compared with its last value.
    applyAngle();

    if (owned.preview)
    {
        // The preview shows at its plain alpha, never fading in.
        owned.preview->fadeAlpha = 0.0f;
        owned.preview->fadingIn = false;
        owned.preview->update(seconds);
    }
    for (const auto& attachment : owned.attachments)
        if (attachment)
            attachment->update(seconds);

    // The first pass only draws an interval, so no action plays at the start. Later, when the
    // countdown reaches 0, a new interval is drawn and the animation named by the variable plays.
    if (actionMax > 0.0f && !actionRunning)
    {
        actionRunning = true;
        actionCountdown = drawInterval(actionMin, actionMax);
    }
    else if (owned.preview && actionRunning && actionCountdown <= 0.0f)
    {
        actionCountdown = drawInterval(actionMin, actionMax);
        const std::string name = variableReady(actionVar) ? actionVar.getString() : std::string();
        owned.preview->playAnimation(name, actionPriority, playOnce, false);
    }

    // Works like the action timer, but picks its animation at random from the parsed names. With
    // no names the interval is still drawn anew and nothing plays.
    if (changeMax > 0.0f && !changeRunning)
    {
        changeRunning = true;
        changeCountdown = drawInterval(changeMin, changeMax);
    }
    else if (owned.preview && changeRunning && changeCountdown <= 0.0f)
    {
        changeCountdown = drawInterval(changeMin, changeMax);
        if (!changeNames.empty())
        {
            const auto count = static_cast<int32_t>(changeNames.size());
            const float r = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
            // With three names, 0.5 gives 1.5, cut to 1, the second name. A random number of
            // exactly 1 would give 3, one past the end, which the next test brings back to 2.
            int32_t pick = static_cast<int32_t>(r * static_cast<float>(count));
            if (pick >= count)
                pick = count - 1;
            owned.preview->playAnimation(changeNames[static_cast<size_t>(pick)], changePriority,
                                         changeLoops[static_cast<size_t>(pick)] ? loop : playOnce, true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Showing and hiding

void UIModelWidget::onShow(bool firstShow)
{
    UIWidget::onShow(firstShow);
    // Undoes the zero alpha that onHide leaves on the entities.
    if (owned.preview)
        owned.preview->alpha = 1.0f;
    for (const auto& attachment : owned.attachments)
        if (attachment)
            attachment->alpha = 1.0f;
}

void UIModelWidget::onHide()
{
    if (!owned.preview)
        return;
    EntityClient& entity = *owned.preview;
    // The preview is put back to a looping idle while hidden, so it does not come back in the
    // middle of an action. A model without an idle animation, or with one that has no frames,
    // skips this.
    const int32_t idle = entity.pickAnimationIndex("idle");
    ModelAnimationFacts facts;
    if (idle >= 0 && entity.getAnimationRecord(idle, facts) && facts.frameCount > 0)
        entity.startAnimationIndex(idle, idlePriority, loop, true, false);
    entity.alpha = 0.0f;
    // Follows the new animation and the zero alpha, and passes 0 seconds so no animation time goes
    // by.
    entity.update(0.0f);
    for (const auto& attachment : owned.attachments)
        if (attachment)
            attachment->alpha = 0.0f;
}

bool UIModelWidget::isModelShown() const
{
    return drawEffects && isShown(true);
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool UIModelWidget::placeLights()
{
    // True means the scene's lights were saved and replaced, and the caller must restore them;
    // false means nothing was touched.
    if (!hasLights || !g_lightingSystem)
        return false;
    LightingSystem& lighting = *g_lightingSystem;
    // Saving has to come before clearing, or the lights to be restored would be lost.
    lighting.saveLights();
    lighting.clearLights();
    const Color black = ColorSystem::getColor(static_cast<int32_t>(ColorType::Black));
    for (const ModelWidgetLight& light : lights)
    {
        WorldPosition3D where;
        where.zone = -1;
        where.x = light.x;
        where.y = light.y;
        const Color colour{light.red, light.green, light.blue};
        // Once the light table is full, a further light takes over the place that
        // findLightToReplace chooses. While there is room, lights that are black or have no radius
        // are left out so they use no place.
        if (lighting.getLightCount() >= lighting.getMaxLights())
            lighting.setLight(lighting.findLightToReplace(where, normalLight), where, colour, light.radius,
                              normalLight);
        else if (light.radius > 0.0f && !colorsEqual(colour, black))
            lighting.addLight(where, colour, light.radius, normalLight, true);
    }
    return true;
}

void UIModelWidget::draw()
{
    if (!isShown(false) || !g_graphicsSystem || !g_graphicsSystem->getWindowHandle())
        return;
    GraphicsSystem& graphics = *g_graphicsSystem;
    graphics.setModelView(cameraEye, cameraTarget, zoom, true);
    // Clearing the background clears depth as well, so clearDepth matters only when
    // clearBackground is off. With neither, the model is drawn against the depth already in the
    // buffer.
    if (clearBackground)
        g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    else if (clearDepth)
        g_gl.Clear(GL_DEPTH_BUFFER_BIT);
    graphics.beginSurfaceFrame();
    // The lights are set before the entities are drawn and stay until the surface list has been
    // drawn.
    const bool lit = placeLights();
    if (owned.preview)
    {
        owned.preview->draw();
        for (size_t i = 0; i < owned.attachments.size(); ++i)
        {
            const int32_t tag = attachmentTagIndices[i];
            // Left out when the model has no such tag, or before a model has been found.
            if (tag == -1 || !owned.attachments[i])
                continue;
            WorldPosition3D where;
            Matrix3 orientation;
            // The tag is asked for at each draw, so the attachment follows the preview's current
            // pose.
            owned.preview->getTagPosition(tag, where, orientation);
            owned.attachments[i]->drawModel(where, orientation);
        }
    }
    // Effects have to join the surface list before it is drawn below.
    if (drawEffects && g_effectSystem)
        g_effectSystem->addSurfaces();
    graphics.drawSurfaceList(true);
    // Goes back to flat drawing, so widgets drawn after this one do not inherit the model's camera
    // and state.
    graphics.setOrtho2D();
    graphics.resetStateFor2D();
    // lit is true only if the lighting system exists, so the pointer needs no second test. Without
    // this step the preview's lights would stay in the scene.
    if (lit)
        g_lightingSystem->restoreLights();
}
