#include "tools/LevelEditor.h"

LevelEditor* g_levelEditor = nullptr;

void LevelEditor::registerCommands() {}
void LevelEditor::shutdown() {}
