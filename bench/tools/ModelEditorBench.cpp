// The model editor's frame through the whole game's real window (see GameInProcess.h): its update
// and drawing with the sample model and an attachment on the model's tag, against the frame of a
// model preview widget showing the same model with the same attachment on the same tag, at the same
// zoom, with one light of its own (the simplest code that draws the same picture). Each side waits
// for the GL driver at its end, so that the rasterising counts too; the two are timed in turn in
// one loop ("ratio").
#include "bench/core/PairedTiming.h"
#include "bench/ui/GameInProcess.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "graphics/model/ModelResource.h"
#include "graphics/render/GLApi.h"
#include "graphics/render/GraphicsSystem.h"
#include "tools/ModelEditor.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIModelWidget.h"

#include <benchmark/benchmark.h>

namespace
{
const char* const PreviewMenu = "name EditorBaseline\nModelWidget\n{\nposition 0 0 size 640 480\n"
                                "modelUserVar bench_model Models/Samples/armature.mdl\n"
                                "attachmentUserVar 0 bench_part Models/Parts/antenna.mdl\n"
                                "attachmentTag 0 muzzle\nzoom 0.25\naddLight -100 0 White 300\n"
                                "clearBackground 1\n}\n";

void BM_ModelEditorFrameAgainstModelWidget(benchmark::State& state)
{
    bench::GameInProcess game;
    g_uiSystem->closeAllMenus();
    g_uiSystem->loadMenuText("UI/EditorBaseline.mnu", PreviewMenu, false);
    g_uiSystem->setMenuVisible("EditorBaseline", true);
    UIMenu* menu = g_uiSystem->findMenu("EditorBaseline");
    auto* widget = menu ? dynamic_cast<UIModelWidget*>(menu->getWidget(0)) : nullptr;
    ModelEditor* editor = g_modelEditor;
    if (!widget || !editor)
    {
        state.SkipWithError("the preview or the editor was not made");
        return;
    }
    g_commandSystem->executeLocal("modelEditor 1", true);
    g_uiSystem->setMenuVisible("EditorBaseline", true);
    editor->zoom = 0.25f;
    g_userVarSystem->setString("ModelEditorModel", "Models/Samples/armature.mdl");
    g_userVarSystem->setString("ModelEditorAttachmentModel", "Models/Parts/antenna.mdl");
    g_userVarSystem->setString("ModelEditorShowAttachment", "1");
    editor->update(0.016f);
    widget->update(0.016f);
    bench::GameInProcess::settle();
    // The same picture on both sides: the model posed, the attachment on the same tag.
    if (!editor->getModel() || editor->currentTag != editor->getModel()->getBoneCount() ||
        !widget->modelHandle.isSet() || widget->attachmentTagIndices[0] != editor->currentTag)
    {
        state.SkipWithError("the two do not show the same model and tag");
        return;
    }

    GraphicsSystem& graphics = *g_graphicsSystem;
    graphics.acquireGLContext();
    bench::runPaired(
        state,
        [editor] {
            editor->update(0.016f);
            editor->render();
            g_gl.Finish();
        },
        [widget] {
            widget->update(0.016f);
            widget->draw();
            g_gl.Finish();
        });
    graphics.releaseGLContext();
}
BENCHMARK(BM_ModelEditorFrameAgainstModelWidget)->Iterations(300)->UseRealTime();
}
