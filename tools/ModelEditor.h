// The in-game model editor. One object for the life of the program (g_modelEditor); main thread only.
#pragma once

class ModelEditor
{
public:
    ModelEditor() = default;
    virtual ~ModelEditor() = default;

    virtual void registerCommands();
    // Called at program shutdown before deletion.
    virtual void shutdown();
};

extern ModelEditor* g_modelEditor;
