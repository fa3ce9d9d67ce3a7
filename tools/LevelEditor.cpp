#include "tools/LevelEditor.h"

LevelEditor* g_levelEditor = nullptr;

LevelEditor::LevelEditor()
{
    g_levelEditorServices = this;
}

LevelEditor::~LevelEditor()
{
    if (g_levelEditorServices == this)
        g_levelEditorServices = nullptr;
}

void LevelEditor::registerCommands() {}
void LevelEditor::shutdown() {}
