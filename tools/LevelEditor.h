// The in-game level editor: edits one area file (its blocks, their tiles, objects, properties and
// edge connections) and shows either the current block alone or the whole level laid out from the
// area. Its menus bind their widgets to the editor's "Editor*" user variables and run its commands,
// almost all of which are internal (menus and key bindings run them, the console does not). While
// it is active the renderer draws its scene instead of the game world and it sees mouse buttons and
// keys before the player. One object for the life of the program (g_levelEditor), made with every
// other system; main thread only.
//
// The body is split by topic: LevelEditor.cpp (state, variables, commands, switching),
// LevelEditorBlocks.cpp (blocks and connections), LevelEditorPaint.cpp (mouse, brush, objects, the
// tile under the mouse), LevelEditorArea.cpp (area files, the full-level preview, view and drawing).
#pragma once

#include "core/ResourceHandle.h"
#include "core/UserVarRef.h"
#include "core/WorldPosition.h"
#include "core/WorldPosition3D.h"
#include "tools/EditorServices.h"

#include <cstdint>
#include <memory>
#include <string>

class AreaBlock;
class AreaResource;
class Level;
class UIMenu;
class UITextureList;

// Installs itself as the renderer's g_levelEditorServices while it exists.
class LevelEditor : public LevelEditorServices
{
public:
    // The block-property and view variables, in the order they are made.
    enum Var : int32_t
    {
        VarObject,
        VarAreaFileName,
        VarBlockName,
        VarBlockIndex,
        VarBlockWeight,
        VarBlockMaxUse,
        VarBlockOpenEdges,
        VarBlockAlwaysHasMonsters,
        VarBlockAlwaysHasChest,
        VarBlockIsSpecialRoom,
        VarBlockHasHouse,
        VarTopConnection,
        VarLeftConnection,
        VarRightConnection,
        VarBottomConnection,
        VarConnectionName,
        VarConnectionToDelete,
        VarHighlightInfo,
        VarTileLocation,
        VarFullLevel,
        VarRandomRotation,
        VarCount
    };

    // Key codes of the view keys.
    static constexpr int KeyHome = 199;
    static constexpr int KeyUp = 200;
    static constexpr int KeyLeft = 203;
    static constexpr int KeyRight = 205;
    static constexpr int KeyEnd = 207;
    static constexpr int KeyDown = 208;

    LevelEditor();
    ~LevelEditor() override;
    LevelEditor(const LevelEditor&) = delete;
    LevelEditor& operator=(const LevelEditor&) = delete;

    // ---- Life (LevelEditor.cpp) ----
    // Once at start-up, after the UI system has loaded its menus: variables, commands, list
    // functions, the view, the textures, the menu and widgets, and (with the menu) a new area.
    virtual void registerCommands();
    // Called at program shutdown before deletion.
    virtual void shutdown();
    void turnOn();
    void turnOff();
    void textureModeOn();
    void objectModeOn();
    void rotateObjects(int32_t step);

    // ---- The renderer's seam ----
    bool isActive() const override { return active; }
    void update() override;
    void rebuildGround() override;
    bool handleKey(int key, bool down) override;
    bool handleButton(int button, bool down, int x, int y) override;

    // ---- Blocks and connections (LevelEditorBlocks.cpp) ----
    AreaResource* getArea();
    AreaBlock* getCurrentBlock();
    void newBlock();
    void duplicateBlock();
    void rotateBlock();
    void changeBlock();
    void stepBlock(int32_t step);
    void deleteBlock();
    void writeBlockVariables();
    void showBlockConnections();
    void clearBlockConnections();
    std::string getEdgeName(int32_t edge);
    void setEdgeByName(int32_t edge, const std::string& name);
    void syncBlockProperties();
    void createConnection();
    void deleteConnection();

    // ---- Mouse work (LevelEditorPaint.cpp) ----
    // The tile under a virtual-screen point (-1 for the cursor's own coordinate); (-1, -1) off
    // the block or level.
    void getMouseTile(int x, int y, int32_t& tileX, int32_t& tileY);
    // A world point as a tile of the edited block or level, (-1, -1) outside.
    void worldToTile(float worldX, float worldY, int32_t& tileX, int32_t& tileY) const;
    void refreshBrushTextures();
    const ResourceHandle& refreshObject();
    // The brush (texture mode) or the object (object mode) of button 0 or 1 at a tile of the
    // edited block or level; false when nothing could be used (no area, block, texture or object).
    bool applyAt(int button, int32_t tileX, int32_t tileY);
    void updateMouseTile();
    void fillEmptyTiles();

    // ---- Area files, the full level, the view and drawing (LevelEditorArea.cpp) ----
    void newArea();
    void loadArea();
    void saveArea();
    void releaseArea();
    // "Levels/" and the file name variable's text, made safe: false, with a log line, for a name
    // that is absolute, climbs with "..", holds a backslash or does not end in ".ara".
    bool getAreaPath(std::string& path);
    static bool makeAreaPath(const std::string& name, std::string& path);
    void buildFullLevel();
    void generateFullLevelBlocks();
    void resetView();
    void updateCamera();
    void drawGridOverlay(bool collision);

    // ---- Read by tests and the menus' variables ----
    bool isSaved() const { return saved; }
    bool isTextureMode() const { return textureMode; }
    bool isPainting() const { return painting; }
    int32_t getCurrentBlockIndex() const { return currentBlock; }
    int32_t getObjectRotation() const { return objectRotation; }
    int32_t getBrushRadius() const { return brushRadius; }
    const WorldPosition3D& getView() const { return view; }
    Level* getPreviewLevel() const { return previewLevel.get(); }
    const UserVarRef& var(Var which) const { return vars[which]; }
    bool isFullLevel() const;

protected:
    // The ground point under a virtual-screen point, picked from the view (the client's picking).
    virtual WorldPosition pickGround(float x, float y) const;
    // Whether Ctrl, or mouse button 0 or 1, is held (the input system).
    virtual bool isCtrlHeld() const;
    virtual bool isMouseButtonHeld(int button) const;
    // The cursor on the virtual screen.
    virtual void getCursor(int& x, int& y) const;

private:
    void registerVariables();
    void registerEditorCommands();
    void refreshEditorMenu();
    void clearPreviewLayers();
    void installKeyCallback();
    void removeKeyCallback();
    void installMouseCapture();
    void removeMouseCapture();
    void pick(int button);
    void pressAt(int button, int x, int y);
    void rotateObjectsOf(AreaBlock& block, const AreaBlock& old);
    void drawFrame();

protected:
    // State, open to the editor's tests through a subclass.
    bool active = false;                 // the editor is switched on
    std::unique_ptr<Level> previewLevel; // shows the current block or the whole level; its grids serve the overlays
    bool fullLevelBuilt = false;         // the full-level preview was built once
    ResourceHandle areaHandle;           // the area opened from a file
    std::unique_ptr<AreaResource> ownArea; // an area made by EditorNew
    bool areaFromFile = false;           // the edited area is areaHandle's, else ownArea
    int32_t currentBlock = -1;           // in the area's block list, -1 for none
    WorldPosition3D homeView;            // the start view
    WorldPosition3D view;                // the point the camera looks at
    WorldPosition3D camera;              // the eye: view plus the graphics system's camera offset
    ResourceHandle emptyTileTexture;     // drawn for tiles without a texture
    ResourceHandle outlineTexture;       // drawn over the tile under the mouse
    ResourceHandle textureHandle;        // the brush of button 0
    std::string textureName;             // the EditorTexture text it was loaded from
    UserVarRef textureVar;               // EditorTexture
    ResourceHandle altTextureHandle;     // the brush of button 1
    std::string altTextureName;          // the EditorTextureAlt text it was loaded from
    UserVarRef altTextureVar;            // EditorTextureAlt
    ResourceHandle objectHandle;         // the model placed in object mode
    std::string objectName;              // the EditorObject text it was requested from
    UserVarRef vars[VarCount];           // the further variables, by Var
    UITextureList* textureList = nullptr; // "Editor::TextureList", owned by its menu
    UITextureList* objectList = nullptr;  // "Editor::ObjectList", owned by its menu
    bool painting = false;               // a stroke holds the client's mouse capture
    UIMenu* editorMenu = nullptr;        // "Editor", owned by the UI system
    bool textureMode = false;            // true: the mouse paints textures; false: places objects
    int32_t objectRotation = 4;          // compass direction of placed objects
    bool saved = true;                   // the area has no unsaved changes
    int32_t brushRadius = 0;             // half the side of the square brush, in tiles
};

extern LevelEditor* g_levelEditor;
