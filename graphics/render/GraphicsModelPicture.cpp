// Model pictures inside the menus: one model drawn in 3-D in the middle of the 2-D pass.
#include "graphics/render/GraphicsSystem.h"

#include "core/Matrix3.h"
#include "graphics/render/GLApi.h"

void GraphicsSystem::drawModelPicture(float x, float y, float width, float height, const ResourceHandle& model,
                                      float facing, float scale)
{
    if (!model.isSet() || !getWindowHandle())
        return;
    // A viewport of the screen's size whose centre is the rectangle's: the model stands at the
    // rectangle's centre at the scale of the game's own view.
    const auto screenWidth = static_cast<float>(getScreenWidth());
    const auto screenHeight = static_cast<float>(getScreenHeight());
    const float pixelsX = screenWidth / 640.0f;
    const float pixelsY = screenHeight / 480.0f;
    const float centreX = (x + width / 2.0f) * pixelsX;
    const float centreY = screenHeight - (y + height / 2.0f) * pixelsY;
    const float savedX = viewportX;
    const float savedY = viewportY;
    const float savedWidth = viewportWidth;
    const float savedHeight = viewportHeight;
    setViewport(centreX - screenWidth / 2.0f, centreY - screenHeight / 2.0f, screenWidth, screenHeight, false);

    WorldPosition3D target;
    target.zone = -1;
    const WorldPosition3D eye = WorldPosition3D::offsetCopy(target, defaultOffset);
    setModelView(eye, target, 1.0f, true);
    g_gl.Clear(GL_DEPTH_BUFFER_BIT);
    beginSurfaceFrame();
    ModelDrawRequest request;
    request.model = &model;
    request.position = target;
    request.rotation = Matrix3::fromEulerDegrees(facing, 0.0f, 0.0f);
    request.scale = scale;
    request.fullBright = true;
    addModel(request, true);
    drawSurfaceList(true);

    setViewport(savedX, savedY, savedWidth, savedHeight, false);
    setOrtho2D();
    resetStateFor2D();
}
