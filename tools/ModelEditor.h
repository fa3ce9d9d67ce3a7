// The in-game model editor. One object for the life of the program (g_modelEditor); main thread only.
#pragma once

#include "tools/EditorServices.h"

// Installs itself as the renderer's g_modelEditorServices while it exists.
class ModelEditor : public ModelEditorServices
{
public:
    ModelEditor();
    ~ModelEditor() override;

    virtual void registerCommands();
    // Called at program shutdown before deletion.
    virtual void shutdown();
};

extern ModelEditor* g_modelEditor;
