#include "tools/ModelEditor.h"

ModelEditor* g_modelEditor = nullptr;

ModelEditor::ModelEditor()
{
    g_modelEditorServices = this;
}

ModelEditor::~ModelEditor()
{
    if (g_modelEditorServices == this)
        g_modelEditorServices = nullptr;
}

void ModelEditor::registerCommands() {}
void ModelEditor::shutdown() {}
