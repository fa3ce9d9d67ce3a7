#include "tools/ModelEditor.h"

ModelEditor* g_modelEditor = nullptr;

void ModelEditor::registerCommands() {}
void ModelEditor::shutdown() {}
