/*
 * Switches the in-game level editor on and off and connects it to the rest of the client: user
 * variables, console commands, menus, widgets and input capture. Start-up runs once through
 * registerCommands, which makes the variables and commands, works out the start view, looks up the
 * menu and its lists and, when the menu exists, opens an empty area. After that, control arrives
 * through commands, whose table rows call back into the editor, and through the key and button
 * handlers placed in the client system. Those handlers and the global services pointer refer to
 * the editor by raw pointer, so the destructor withdraws them.
 */
#include "tools/LevelEditor.h"

#include "core/CommandSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UITextureList.h"
#include "world/AreaResource.h"
#include "world/Level.h"

#include <algorithm>
#include <iterator>

LevelEditor* g_levelEditor = nullptr;

namespace
{
// The further variables, in the order they are made (after EditorTexture and EditorTextureAlt).
struct VarRow
{
    // Index into the editor's vars array, so a row's place in the table decides only when its
    // variable is made, not where it is stored.
    LevelEditor::Var var;
    const char* name;
    const char* firstValue;
};
// A Var enumerator without a row here would leave its slot in vars as a default reference, because
// registerVariables fills only the slots these rows name.
constexpr VarRow varRows[] = {
    {LevelEditor::VarObject, "EditorObject", ""},
    {LevelEditor::VarAreaFileName, "EditorAreaFileName", ""},
    {LevelEditor::VarBlockName, "EditorBlockName", ""},
    {LevelEditor::VarBlockIndex, "EditorBlockIndex", ""},
    {LevelEditor::VarBlockWeight, "EditorBlockWeight", ""},
    {LevelEditor::VarBlockMaxUse, "EditorBlockMaxUse", ""},
    {LevelEditor::VarBlockOpenEdges, "EditorBlockOpenEdges", ""},
    {LevelEditor::VarBlockAlwaysHasMonsters, "EditorBlockAlwaysHasMonsters", ""},
    {LevelEditor::VarBlockAlwaysHasChest, "EditorBlockAlwaysHasChest", ""},
    {LevelEditor::VarBlockIsSpecialRoom, "EditorBlockIsSpecialRoom", ""},
    {LevelEditor::VarBlockHasHouse, "EditorBlockHasHouse", ""},
    {LevelEditor::VarTopConnection, "EditorTopConnection", ""},
    {LevelEditor::VarLeftConnection, "EditorLeftConnection", ""},
    {LevelEditor::VarRightConnection, "EditorRightConnection", ""},
    {LevelEditor::VarBottomConnection, "EditorBottomConnection", ""},
    {LevelEditor::VarConnectionName, "EditorConnectionName", ""},
    {LevelEditor::VarConnectionToDelete, "EditorConnectionToDelete", ""},
    {LevelEditor::VarHighlightInfo, "EditorHighlightInfo", ""},
    {LevelEditor::VarTileLocation, "EditorTileLocation", ""},
    {LevelEditor::VarFullLevel, "EditorFullLevel", "0"},
    {LevelEditor::VarRandomRotation, "EditorRandomRotation", "0"},
};

// Finds the variable by name or creates it with the first value; without a user variable system
// the reference wraps null.
UserVarRef makeVar(const char* name, const char* firstValue)
{
    return UserVarRef(g_userVarSystem ? g_userVarSystem->findOrCreate(name, firstValue, true) : nullptr);
}

// Does nothing when there is no UI system, so commands can call it without a check of their own.
void pushMenu(const char* name)
{
    if (g_uiSystem)
        g_uiSystem->pushMenuByName(name);
}

// One command of the editor: name, argument types and names, help, whether it is internal, and
// what it does with its arguments.
struct CommandRow
{
    const char* name;
    const char* types;
    const char* argumentNames;
    const char* help;
    bool internal;
    // A plain function pointer, so the table's lambdas capture nothing and receive the editor as a
    // parameter. Null marks the one command that registerEditorCommands handles itself.
    void (*run)(LevelEditor& editor, const CommandArguments& arguments);
};

// A missing argument reads as 0, so a command typed without its argument takes the same branch as
// one given 0.
int argumentInt(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? toInt(arguments[index]) : 0;
}

const CommandRow commandRows[] = {
    {"editor", "d", "run", "Go into editor mode", false,
     [](LevelEditor& e, const CommandArguments& a) {
         // "editor 1" switches on. "editor 0" switches off at once if the area is saved; otherwise
         // the editor stays on and the confirmation menu opens.
         if (argumentInt(a, 0) != 0)
             e.turnOn();
         else if (e.isSaved())
             e.turnOff();
         else
             pushMenu("EditorExitConfirm");
     }},
    {"editorExit", "", "", "Exits the editor with saving checks", false,
     [](LevelEditor& e, const CommandArguments&) { e.turnOff(); }},
    {"EditorNew", "b", "needsSaveCheck", "Creates a new area", true,
     [](LevelEditor& e, const CommandArguments& a) {
         // The argument asks for the save check: 0 makes the new area at once, while nonzero with
         // unsaved changes opens the confirmation menu and leaves the area as it is.
         if (argumentInt(a, 0) == 0 || e.isSaved())
             e.newArea();
         else
             pushMenu("EditorNewConfirm");
     }},
    {"EditorOpen", "b", "needsSaveCheck", "Opens an area", true,
     [](LevelEditor& e, const CommandArguments& a) {
         // Same rule as EditorNew, but both outcomes only open a menu; the loading itself is done
         // by EditorLoadArea.
         pushMenu(argumentInt(a, 0) == 0 || e.isSaved() ? "EditorPickArea" : "EditorOpenConfirm");
     }},
    {"EditorSave", "", "", "Saves the current area", true, [](LevelEditor& e, const CommandArguments&) { e.saveArea(); }},
    {"EditorSaveAs", "", "", "Saves the current area", true,
     [](LevelEditor&, const CommandArguments&) { pushMenu("EditorSaveAs"); }},
    {"EditorLoadArea", "", "", "Loads an area", true, [](LevelEditor& e, const CommandArguments&) { e.loadArea(); }},
    {"EditorNewBlock", "", "", "Creates a new block", true,
     [](LevelEditor& e, const CommandArguments&) { e.newBlock(); }},
    {"EditorDuplicateBlock", "", "", "Duplicates the current block", true,
     [](LevelEditor& e, const CommandArguments&) { e.duplicateBlock(); }},
    {"EditorRotateBlock", "", "", "Rotates the current block", true,
     [](LevelEditor& e, const CommandArguments&) { e.rotateBlock(); }},
    {"EditorSelectBlock", "", "", "Selects a current block", true,
     [](LevelEditor&, const CommandArguments&) { pushMenu("EditorPickBlock"); }},
    {"EditorChangeBlock", "", "", "Changes the current block", true,
     [](LevelEditor& e, const CommandArguments&) { e.changeBlock(); }},
    {"EditorDeleteBlock", "", "", "Deletes the current block", true,
     [](LevelEditor& e, const CommandArguments&) { e.deleteBlock(); }},
    {"EditorChangeTextureDir", "", "", "Change to a different texture directory", true,
     [](LevelEditor&, const CommandArguments&) { pushMenu("EditorTextures"); }},
    {"EditorChangeObjectDir", "", "", "Change to a different object directory", true,
     [](LevelEditor&, const CommandArguments&) { pushMenu("EditorPickObjectDir"); }},
    {"EditorNewConnection", "", "", "Creates a new connection", true,
     [](LevelEditor&, const CommandArguments&) { pushMenu("EditorNewConnection"); }},
    {"EditorPickConnectionToDelete", "", "", "Deletes a connection", true,
     [](LevelEditor&, const CommandArguments&) { pushMenu("EditorDeleteConnection"); }},
    {"EditorCreateNewConnection", "", "", "Creates a new connection", true,
     [](LevelEditor& e, const CommandArguments&) { e.createConnection(); }},
    {"EditorDeleteConnection", "", "", "Deletes a connection", true,
     [](LevelEditor& e, const CommandArguments&) { e.deleteConnection(); }},
    {"EditorTextureMode", "", "", "Goes into texture mode", true,
     [](LevelEditor& e, const CommandArguments&) { e.textureModeOn(); }},
    {"EditorObjectMode", "", "", "Goes into object mode", true,
     [](LevelEditor& e, const CommandArguments&) { e.objectModeOn(); }},
    {"EditorObjectsRotateCCW", "", "", "Rotates the objects CCW", true,
     [](LevelEditor& e, const CommandArguments&) { e.rotateObjects(-1); }},
    {"EditorObjectsRotateCW", "", "", "Rotates the objects CW", true,
     [](LevelEditor& e, const CommandArguments&) { e.rotateObjects(1); }},
    {"EditorPrevBlock", "", "", "Go to previous block", true,
     [](LevelEditor& e, const CommandArguments&) { e.stepBlock(-1); }},
    {"EditorNextBlock", "", "", "Go to next block", true,
     [](LevelEditor& e, const CommandArguments&) { e.stepBlock(1); }},
    {"EditorBrushSize", "d", "brushSize", "Change the texture brush size ", true, nullptr},
    {"EditorFill", "", "", "Fills in the entire level with the current texture", true,
     [](LevelEditor& e, const CommandArguments&) { e.fillEmptyTiles(); }},
};
}

// The preview level exists from construction until shutdown resets it, which is why the methods
// here that use it test it for null.
LevelEditor::LevelEditor() : previewLevel(std::make_unique<Level>())
{
    g_levelEditorServices = this;
}

LevelEditor::~LevelEditor()
{
    // Cleared only if it still points here, so an editor that installed itself later keeps its
    // place.
    if (g_levelEditorServices == this)
        g_levelEditorServices = nullptr;
    // Both handlers hold a raw pointer to this editor; left in the client, they would be called on
    // a destroyed object at the next key or button event.
    removeKeyCallback();
    removeMouseCapture();
}

// ---------------------------------------------------------------------------------------------
// Set-up and shutdown

void LevelEditor::registerVariables()
{
    textureVar = makeVar("EditorTexture", "");
    altTextureVar = makeVar("EditorTextureAlt", "");
    for (const VarRow& row : varRows)
        vars[row.var] = makeVar(row.name, row.firstValue);
}

// Registers each table row as a handler bound to this editor, then the two list functions that
// supply rows of block and connection names. The handlers and list functions capture this, so they
// must not run after the editor is destroyed.
void LevelEditor::registerEditorCommands()
{
    if (!g_commandSystem)
        return;
    for (const CommandRow& row : commandRows)
    {
        // The lambda copies the row's function pointer rather than referring to the loop variable,
        // so it depends only on the editor staying alive.
        CommandHandler handler;
        if (row.run)
            handler = [this, run = row.run](const CommandArguments& arguments) { run(*this, arguments); };
        else // EditorBrushSize
            handler = [this](const CommandArguments& arguments) { brushRadius = argumentInt(arguments, 0); };
        g_commandSystem->registerCommand(handler, row.types, row.name, row.argumentNames, row.help, row.internal);
    }
    // The area is fetched again on every call, so the list follows whichever area is being edited,
    // and it is empty without one. Each row carries the block's name and its index as text, so
    // blocks that share a name can still be told apart.
    g_commandSystem->registerListFunction("EditorGetBlocks", [this](std::vector<InfoRow>& list) {
        AreaResource* area = getArea();
        for (int32_t i = 0; area && i < area->getBlockCount(); ++i)
            if (const AreaBlock* block = area->getBlock(i))
                list.push_back({block->name, "", "", formatString("%d", i), true});
    });
    g_commandSystem->registerListFunction("getConnectionNames", [this](std::vector<InfoRow>& list) {
        if (AreaResource* area = getArea())
            for (const std::string& name : area->getConnectionNames())
                list.push_back({name, "", "", "", true});
    });
}

void LevelEditor::registerCommands()
{
    registerVariables();
    registerEditorCommands();

    // The start view is half a block along each axis plus a fixed offset. With 20 by 20 tiles of
    // size 4, x is 20 * 4 * 0.5 + 5 = 45 and y is 40 + 60 = 100. Without settings only the offsets
    // 5 and 60 remain.
    const GameSettings* s = g_gameSettings;
    const float tileSize = s ? s->tileSize : 0.0f;
    homeView = WorldPosition3D{};
    homeView.zone = -1;
    homeView.x = static_cast<float>(s ? s->blockTileWidth : 0) * tileSize * 0.5f + 5.0f;
    homeView.y = static_cast<float>(s ? s->blockTileHeight : 0) * tileSize * 0.5f + 60.0f;
    homeView.z = 0.0f;
    homeView.wraps = true;
    view.wraps = false;
    camera.wraps = false;
    resetView();

    if (g_graphicsSystem)
        if (const ResourceHandle* empty = g_graphicsSystem->getCommonTexture(10))
            emptyTileTexture = *empty;
    assignShader("Textures/EditorOutline.tga", outlineTexture, 0);

    if (g_uiSystem)
    {
        // Any of these three may end up null: the menu or a widget can be missing, and the cast
        // also gives null for a widget of another type. The mode switches and refreshEditorMenu
        // check for that.
        editorMenu = g_uiSystem->findMenu("Editor");
        textureList = dynamic_cast<UITextureList*>(g_uiSystem->findWidgetByPath("Editor::TextureList"));
        objectList = dynamic_cast<UITextureList*>(g_uiSystem->findWidgetByPath("Editor::ObjectList"));
    }

    currentBlock = -1;
    clearBlockConnections();
    clearPreviewLayers();
    // Without the menu no area is made here, so code that fetches the area must cope with having
    // none.
    if (editorMenu)
    {
        objectModeOn();
        newArea();
    }
}

void LevelEditor::shutdown()
{
    // Switching off comes first, while the UI and client systems can still be told: it pops the
    // menu and takes the key handler out before the area, the level and the handles are let go.
    turnOff();
    releaseArea();
    previewLevel.reset();
    textureName.clear();
    altTextureName.clear();
    objectName.clear();
    for (ResourceHandle* handle :
         {&areaHandle, &emptyTileTexture, &outlineTexture, &textureHandle, &altTextureHandle, &objectHandle})
        handle->release();
}

// ---------------------------------------------------------------------------------------------
// Switching and modes

void LevelEditor::turnOn()
{
    // A repeated call must not push the menu a second time, since turnOff pops it by name only
    // once.
    if (active)
        return;
    pushMenu("Editor");
    active = true;
    installKeyCallback();
}

void LevelEditor::turnOff()
{
    // Makes the call harmless when the editor is already off, as when shutdown follows an earlier
    // exit. Unsaved changes are not looked at here; a caller that cares asks isSaved first.
    if (!active)
        return;
    if (g_uiSystem)
        g_uiSystem->popMenuByName("Editor");
    active = false;
    removeKeyCallback();
}

void LevelEditor::textureModeOn()
{
    // Both lists are needed, because the mode is shown by swapping their visibility; if either is
    // missing the mode stays unchanged.
    if (!textureList || !objectList)
        return;
    textureList->setVisible(true);
    objectList->setVisible(false);
    textureMode = true;
}

void LevelEditor::objectModeOn()
{
    if (!textureList || !objectList)
        return;
    textureList->setVisible(false);
    objectList->setVisible(true);
    textureMode = false;
}

void LevelEditor::rotateObjects(int32_t step)
{
    // Wraps into 0..7 for negative steps too, as % keeps the sign in C++: from 0 a step of -1
    // gives -1, then -1 + 8 = 7. From 7 a step of 1 gives 8, which wraps to 0.
    objectRotation = ((objectRotation + step) % 8 + 8) % 8;
    // The list's models turn along with the setting, so the list shows the direction in which an
    // object will be placed.
    if (objectList)
        objectList->modelFacing = objectRotation;
}

void LevelEditor::refreshEditorMenu()
{
    if (editorMenu)
        editorMenu->refreshContents();
}

void LevelEditor::clearPreviewLayers()
{
    // The level sets collision and sight bits only while it builds a block cell's layers, so with
    // no cell built they are clear already: a stroke's every step does not wipe the whole grid.
    const LevelMap* map = previewLevel ? previewLevel->getMap() : nullptr;
    // With no map there is nothing to tell whether cells were built, so the level is asked to
    // clear its flags in that case as well.
    if (!map || std::find(map->collisionBuilt.begin(), map->collisionBuilt.end(), true) != map->collisionBuilt.end())
        if (previewLevel)
            previewLevel->clearTileFlags();
}

namespace
{
// The handlers the editor installs in the client, recognised again by their type and target.
struct EditorKeyHandler
{
    // Kept as a named type with a readable pointer, because removal has to recognise the handler;
    // a lambda's type could not be named there.
    LevelEditor* editor;
    bool operator()(int key, bool down, bool) const { return editor->handleKey(key, down); }
};
struct EditorButtonHandler
{
    LevelEditor* editor;
    bool operator()(int button, bool down, int x, int y) const { return editor->handleButton(button, down, x, y); }
};
}

void LevelEditor::installKeyCallback()
{
    // Takes the key capture only when it is free, so a handler that someone else installed stays
    // in place and the editor then gets no keys through this route.
    if (g_clientSystem && !g_clientSystem->keyCapture)
        g_clientSystem->keyCapture = EditorKeyHandler{this};
}

void LevelEditor::removeKeyCallback()
{
    if (!g_clientSystem)
        return;
    // target gives null when the slot is empty or holds another type of callable. Together with
    // the pointer comparison, this removes only the handler of this very editor.
    const auto* handler = g_clientSystem->keyCapture.target<EditorKeyHandler>();
    if (handler && handler->editor == this)
        g_clientSystem->keyCapture = nullptr;
}

void LevelEditor::installMouseCapture()
{
    // Unlike the key capture, this replaces whatever handler is there.
    if (g_clientSystem)
        g_clientSystem->buttonCapture = EditorButtonHandler{this};
}

void LevelEditor::removeMouseCapture()
{
    if (!g_clientSystem)
        return;
    // The same ownership test as for keys: a capture that has since been taken over by other code
    // is left alone.
    const auto* handler = g_clientSystem->buttonCapture.target<EditorButtonHandler>();
    if (handler && handler->editor == this)
        g_clientSystem->buttonCapture = nullptr;
}

// Called through the services interface when the ground detail changes; it resets the tile blends
// of the preview level only, and does nothing after shutdown has released that level.
void LevelEditor::rebuildGround()
{
    if (previewLevel)
        previewLevel->resetTileBlends();
}
