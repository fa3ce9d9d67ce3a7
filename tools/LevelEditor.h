// The in-game level (area and block) editor. One object for the life of the program (g_levelEditor); main thread only.
#pragma once

class LevelEditor
{
public:
    LevelEditor() = default;
    virtual ~LevelEditor() = default;

    virtual void registerCommands();
    // Called at program shutdown before deletion.
    virtual void shutdown();
};

extern LevelEditor* g_levelEditor;
