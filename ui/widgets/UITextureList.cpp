// The texture and model list: building the entries from a folder, the rows under the pointer,
// clicks into the variables, and the drawing of textures and model pictures.
#include "ui/widgets/UITextureList.h"

#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/VectorMath.h"
#include "core/input/InputSystem.h"
#include "graphics/model/AnimationResource.h"
#include "graphics/model/ModelAnimation.h"
#include "graphics/model/ModelResource.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIScrollBar.h"

#include <algorithm>

namespace
{
// Request parameters: interface images, and the textures of the list.
constexpr int32_t textureListInterfaceImageKind = 6;
constexpr int32_t listTextureKind = 1;
// The size a model reports without bounds of its own.
constexpr float defaultModelSize = 30.0f;

// Tests run from the binding to the system to the variable itself, so an unbound reference stops
// at the first one. Callers treat false as no variable: the folder text becomes empty and a click
// writes nothing.
bool textureListVariableReady(const UserVarRef& variable)
{
    return variable.get() && g_userVarSystem && g_userVarSystem->isSetUp() && variable.isReady(false);
}

// Converts a palette colour to the vector form the drawing calls take, keeping only r, g and b.
Vector3 textureListPaletteVector(int32_t index)
{
    const Color colour = ColorSystem::getColor(index);
    return {colour.r, colour.g, colour.b};
}
}

UITextureList::UITextureList()
{
    canClick = true;
    if (g_shaderSystem)
        assignShader("Textures/skillOutline.tga", outlineImage, textureListInterfaceImageKind);
}

// The handles let go of their resources themselves; the scroll bar belongs to the menu.
UITextureList::~UITextureList() = default;

// The name is read before anything is tested, so the tokenizer moves past it even when nothing can
// be bound. An empty name or an absent variable system gives a null reference, which the users of
// these variables test for.
UserVarRef UITextureList::bindVariable(Tokenizer& tokenizer)
{
    const std::string name = tokenizer.readString(false);
    return UserVarRef(g_userVarSystem && !name.empty() ? g_userVarSystem->findOrCreate(name, "", true) : nullptr);
}

bool UITextureList::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "elementSize"))
    {
        // Two numbers follow the key, width first.
        elementWidth = tokenizer.getFloat(false);
        elementHeight = tokenizer.getFloat(false);
    }
    else if (equalsNoCase(key, "textureUserVar"))
        textureVar = bindVariable(tokenizer);
    else if (equalsNoCase(key, "textureUserVarAlt"))
        textureVarAlt = bindVariable(tokenizer);
    else if (equalsNoCase(key, "highlightUserVar"))
        highlightVar = bindVariable(tokenizer);
    else if (equalsNoCase(key, "useModels"))
        useModels = tokenizer.getBool();
    else if (equalsNoCase(key, "autoScaleModelSize"))
        autoScaleModelSize = tokenizer.getFloat(false);
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

void UITextureList::finishSetup()
{
    // Without a menu there is no bar, and firstRow() then stays at 0, so the list shows its first
    // window of rows only.
    if (!parentMenu)
        return;
    scrollBar = UIScrollBar::addFor(*this, [&](UIScrollBar& bar) { bar.placeAtEdge(position, getScaledSize()); });
}

void UITextureList::setVisible(bool on)
{
    // The bar is a widget of its own, so the flag is handed on to keep the two shown or hidden
    // together.
    visible = on;
    if (auto* bar = scrollBar.getAs<UIWidget>())
        bar->setVisible(on);
}

// ---------------------------------------------------------------------------------------------
// The list

std::vector<std::string> UITextureList::listNames(const std::string& folder, bool models)
{
    std::vector<std::string> names;
    if (models)
    {
        if (g_fileSystem)
            g_fileSystem->listFiles(folder, "mdl", names, DirAssets, false, false, false, false);
    }
    else
    {
        // The .tga sources are what the folder holds; their compressed caches are built beside
        // them at start-up and stand for the same texture.
        if (g_fileSystem)
            for (const char* extension : {"tga", "ctx", "rtx"})
            {
                // Each source or cache file is reduced to one .tga name: "brick.tga" and
                // "brick.ctx" both give "brick.tga", and the duplicates go at the end.
                std::vector<std::string> files;
                g_fileSystem->listFiles(folder, extension, files, DirAssets, false, false, false, false);
                for (const std::string& file : files)
                    names.push_back(stripExtension(file) + ".tga");
            }
        if (g_shaderSystem)
            g_shaderSystem->listShadersInFolder(folder, names);
    }
    // The sort has to come first, because std::unique removes only neighbouring duplicates.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void UITextureList::rebuild()
{
    entries.clear();
    // The text is kept exactly as read, since update() compares it with the variable; a trimmed
    // copy would differ on every update and rebuild the list each time.
    subfolder = textureListVariableReady(userVar) ? userVar.getString() : std::string();
    // No separator is inserted, so the variable's text must bring its own leading slash: "/walls/"
    // gives "Textures/walls" once the last slash is dropped, while "walls" would give
    // "Textureswalls". An empty text lists the top folder itself.
    folder = (useModels ? "Models" : "Textures") + subfolder;
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    for (const std::string& name : listNames(folder, useModels))
    {
        Entry entry;
        entry.fileName = name;
        const std::string path = folder + "/" + name;
        if (useModels)
        {
            if (g_resourceSystem)
                g_resourceSystem->request(path, entry.handle);
        }
        else if (g_shaderSystem)
            assignShader(path, entry.handle, listTextureKind);
        // The entry is added whether or not its handle was filled, so rows follow the sorted names
        // one for one.
        entries.push_back(std::move(entry));
    }
    if (auto* bar = scrollBar.getAs<UIScrollBar>())
        bar->setRange(static_cast<int32_t>(entries.size()), visibleRows());
}

void UITextureList::onShow(bool /*firstShow*/)
{
    // The list is built anew on each showing, even when the folder variable has not changed.
    rebuild();
}

int32_t UITextureList::visibleRows() const
{
    // Counts whole rows, each with its gap: a height of 200 with elements of 64 gives 200 / 68,
    // cut to 2. An element height of zero or less gives no rows.
    return elementHeight > 0.0f ? static_cast<int32_t>(getScaledSize().y / rowPitch()) : 0;
}

int32_t UITextureList::firstRow() const
{
    const auto* bar = scrollBar.getAs<UIScrollBar>();
    return bar ? bar->scrollPosition : 0;
}

int32_t UITextureList::lastRow() const
{
    if (entries.empty())
        return -1;
    // The smaller of the window's end and the list's end, inclusive: with 10 entries, first row 8
    // and 5 visible rows it is min(12, 9) = 9. With no visible rows it falls one below firstRow(),
    // so the loop in draw() does not run.
    return std::min(firstRow() + visibleRows() - 1, static_cast<int32_t>(entries.size()) - 1);
}

int32_t UITextureList::rowAt(float y) const
{
    const float top = getScreenPosition(false).y;
    // A y above the widget is refused before the division, because the cast cuts towards zero and
    // would turn a small negative offset into the first row.
    if (y < top || elementHeight <= 0.0f)
        return -1;
    // With the top at 100, a pitch of 68 and first row 5, a y of 250 gives 150 / 68, cut to 2, and
    // so row 7. The gap under an element counts as part of its row.
    const int32_t row = static_cast<int32_t>((y - top) / rowPitch()) + firstRow();
    return row > lastRow() ? -1 : row;
}

int32_t UITextureList::hoveredRow() const
{
    if (!g_inputSystem || !isShown(false))
        return -1;
    const int32_t x = g_inputSystem->getMouseX();
    const int32_t y = g_inputSystem->getMouseY();
    // containsPoint() adds the horizontal test that rowAt() leaves out.
    return containsPoint(x, y) ? rowAt(static_cast<float>(y)) : -1;
}

// ---------------------------------------------------------------------------------------------
// Frame and input

void UITextureList::update(float seconds)
{
    UIWidget::update(seconds);
    const std::string current = textureListVariableReady(userVar) ? userVar.getString() : std::string();
    // The rebuild comes before the hover lookup below, so the row found there indexes the new
    // entries.
    if (current != subfolder)
        rebuild();
    if (!highlightVar.get() || !g_userVarSystem || !g_userVarSystem->isSetUp())
        return;
    const int32_t row = hoveredRow();
    // While no row is under the pointer the variable keeps the last name written.
    if (row >= 0 && highlightVar.isReady(false))
        highlightVar.setString(entries[static_cast<size_t>(row)].handle.getName());
}

void UITextureList::click(int32_t button, bool down, int32_t /*x*/, int32_t y)
{
    // Only the press acts; the release of the same click is ignored.
    if (!isShown(false) || !down)
        return;
    const int32_t row = rowAt(static_cast<float>(y));
    if (row < 0)
        return;
    const std::string name = entries[static_cast<size_t>(row)].handle.getName();
    if (button == 0 && textureListVariableReady(textureVar))
        textureVar.setString(name);
    else if (button == 1 && textureListVariableReady(textureVarAlt))
        textureVarAlt.setString(name);
}

float UITextureList::modelPictureScale(const ResourceHandle& model) const
{
    if (autoScaleModelSize <= 0.0f || !g_resourceSystem || !model.isSet())
        return 1.0f;
    // The cast gives null for a missing resource as well as for one that is not a model, and both
    // end at scale 1.
    const auto* resource = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(model));
    const ModelAnimation* animation = resource ? resource->getAnimation(0) : nullptr;
    if (!animation)
        return 1.0f;
    const AnimationResource* frames = animation->getResource();
    const float size = frames ? frames->getBoundsRadius(0) : defaultModelSize;
    // Pictures are only ever shrunk: a limit of 20 draws a size of 30 at about 0.67 and leaves a
    // size of 10 at 1. The division is reached only when size exceeds a positive limit, so it
    // never divides by zero.
    return autoScaleModelSize < size ? autoScaleModelSize / size : 1.0f;
}

void UITextureList::draw()
{
    if (!isShown(false) || !g_graphicsSystem)
        return;
    const int32_t hovered = hoveredRow();
    const Vector2 at = getScreenPosition(false);
    float x = at.x;
    // Divides the distance from x = 320 by the widescreen factor, leaving 320 itself in place:
    // with a factor of 1.25, 100 becomes 144. Only the model picture uses this x; file names and
    // textures are drawn from at.x.
    if (useModels && g_uiSystem && g_uiSystem->isWidescreenCentered())
        x = (x - 320.0f) / widescreenFactor() + 320.0f;
    const Vector3 white = textureListPaletteVector(0);
    float y = at.y;
    // y advances with the row from the widget's top, so the first visible row is drawn there
    // whatever the scroll position.
    for (int32_t row = firstRow(), last = lastRow(); row <= last; ++row, y += rowPitch())
    {
        const Entry& entry = entries[static_cast<size_t>(row)];
        if (useModels)
        {
            g_graphicsSystem->drawModelPicture(x, y, elementWidth, elementHeight, entry.handle,
                                               directionToAngle(modelFacing), modelPictureScale(entry.handle));
            // A hovered model is marked by palette colour 2 on its file name, as the outline below
            // is drawn for textures only.
            g_graphicsSystem->drawText(entry.fileName, font, at.x, y, textureListPaletteVector(row == hovered ? 2 : 0), false,
                                       1.0f, 0.0f);
            continue;
        }
        // An entry without a shader leaves its row blank, and the rows below keep their places.
        if (entry.handle.isSet())
        {
            // Each row has its own shader, so each quad gets a batch of its own, flushed before
            // the outline is drawn over it.
            g_graphicsSystem->beginBatch(getShader(entry.handle));
            g_graphicsSystem->addScreenQuad({at.x, y}, {at.x + elementWidth, y + elementHeight}, white, 1.0f);
            g_graphicsSystem->flushBatch(nullptr, false);
        }
        if (row == hovered)
            g_graphicsSystem->drawImage(outlineImage, at.x, y, at.x + elementWidth, y + elementHeight, white, 1.0f,
                                        false, false, false);
    }
}
