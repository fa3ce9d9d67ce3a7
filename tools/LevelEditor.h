// The in-game level (area and block) editor. One object for the life of the program (g_levelEditor); main thread only.
#pragma once

#include "tools/EditorServices.h"

// Installs itself as the renderer's g_levelEditorServices while it exists.
class LevelEditor : public LevelEditorServices
{
public:
    LevelEditor();
    ~LevelEditor() override;

    virtual void registerCommands();
    // Called at program shutdown before deletion.
    virtual void shutdown();
};

extern LevelEditor* g_levelEditor;
