// A UITextureList is a scrolling picker over the textures of one folder under "Textures", or the
// models of one folder under "Models": one entry per row, drawn as the texture itself or as a
// small live picture of the model with its file name. A left click writes the entry's resource
// name into one user variable, a right click into another, and the row under the pointer into a
// third. The folder below "Textures" or "Models" is the text of the widget's own user variable,
// re-read every update. The level editor's texture and object lists are such widgets. Menu
// keyword "TextureList"; owned by its menu (which also owns its scroll bar); main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/SafePointer.h"
#include "core/UserVarRef.h"
#include "ui/framework/UIWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class UITextureList : public UIWidget
{
public:
    // Rows lie this far apart beyond the element height.
    static constexpr float RowGap = 4.0f;
    // The facing of the model pictures: compass direction 4.
    static constexpr int32_t ModelFacing = 4;

    struct Entry
    {
        ResourceHandle handle; // the texture's shader or the model, held while listed
        std::string fileName;  // without the folder
    };

    UITextureList();
    ~UITextureList() override;

    // ---- UIWidget operations ----
    void draw() override;
    // Rebuilds when the folder variable changed; writes the hovered entry's name.
    void update(float seconds) override;
    void setVisible(bool on) override;
    // Button 0 writes the texture variable, button 1 the alternative one.
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    // Rebuilds the list (in place of the base widget's show).
    void onShow(bool firstShow) override;
    void finishSetup() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UITextureList>(*this); }

    // ---- The list ----
    // The entries anew from the folder named by the variable.
    void rebuild();
    // The names the folder lists, sorted by bytes: its models, or its textures (.tga files, with
    // a compressed cache of the same name counted once) and the shaders defined in it.
    static std::vector<std::string> listNames(const std::string& folder, bool models);
    float rowPitch() const { return elementHeight + RowGap; }
    int32_t visibleRows() const;
    int32_t firstRow() const;
    // The last row drawn, -1 without entries.
    int32_t lastRow() const;
    // The row under a screen y, -1 for none (only y is tested).
    int32_t rowAt(float y) const;
    // The row under the pointer while it lies inside the shown widget, else -1.
    int32_t hoveredRow() const;
    // The scale a model picture is drawn at.
    float modelPictureScale(const ResourceHandle& model) const;

    // ---- State ----
    std::string folder;           // "Textures" or "Models" and the sub-folder, no trailing "/"
    std::string subfolder;        // the variable's text the list was last built from
    std::vector<Entry> entries;
    float elementWidth = 0.0f;    // size of one row's picture
    float elementHeight = 0.0f;
    UserVarRef textureVar;        // receives the entry clicked with button 0
    UserVarRef textureVarAlt;     // ... with button 1
    UserVarRef highlightVar;      // receives the entry under the pointer
    SafePointer scrollBar;        // a UIScrollBar, owned by the menu
    bool useModels = false;
    ResourceHandle outlineImage;  // drawn over the hovered texture
    float autoScaleModelSize = 0.0f; // largest drawn model size; 0 or below is no scaling
    int32_t modelFacing = ModelFacing; // compass direction of the model pictures (the level editor turns it)

private:
    // A name key's variable, made with the empty text when missing.
    static UserVarRef bindVariable(Tokenizer& tokenizer);
};
