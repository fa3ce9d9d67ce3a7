// The UI fixture with the resource loader running and fonts and text files to read: a
// fixed-width font "Fixed" (every printable character 7 wide and 14 high, so 8 units of advance)
// and a way to write text files into the assets. Each test gets its own.
#pragma once

#include "core/Database.h"
#include "core/MemorySystem.h"
#include "graphics/render/FontResource.h"
#include "platform/win/WinPlatformSystem.h"
#include "tests/ui/framework/UIFixture.h"

#include <string>

namespace ui_testing
{
class TextFixture : public UIFixture
{
public:
    TextFixture()
    {
        installHostPlatform(PlatformDialogs::Suppress);
        writeAsset("Fonts/Fixed.fnt", fixedFont());
        resources->registerExtension(
            [](const std::string& name, const char* bytes, int32_t size, int32_t) {
                return FontResource::loadFont(name, bytes, size);
            },
            &FontResource::createFallbackFont, "fnt", MemoryGraphics, true, "", true);
        resources->init();
        // The font is read now, and its page looked for, so that the loader thread logs nothing
        // into a test's captured log later.
        resources->request("Fonts/Fixed.fnt", fixedFontHandle, 0);
        resources->getResource(fixedFontHandle);
        resources->waitForQueue();
    }
    ~TextFixture() override
    {
        // The widgets let go of their resources before the loader stops, and the loader before
        // the platform goes.
        ui.reset();
        g_uiSystem = nullptr;
        fixedFontHandle.release();
        resources.reset();
        g_resourceSystem = nullptr;
        g_database = nullptr;
        uninstallHostPlatform();
    }

    void writeAsset(const std::string& name, const std::string& bytes) { root.write("Game/Assets/" + name, bytes); }
    // The "UISystem" entry with its space between text lines.
    void setLineSpace(float space)
    {
        const std::string text = "UISystem\n{\n\tType Info\n\tSpaceBetweenTextLines " + std::to_string(space) + "\n}\n";
        ASSERT_TRUE(database.loadSubDatabaseText("ui.gdb", text, -1, DatabaseEntryType::None, -1));
        g_database = &database;
        ui->loadSettings();
    }

    static std::string fixedFont()
    {
        std::string text = "size 14\ncharIndexes\n{\n";
        for (int i = 0; i < 256; ++i)
            text += std::to_string(i >= 32 && i < 127 ? i : -1) + (i % 16 == 15 ? "\n" : " ");
        text += "}\ncharData\n{\n";
        for (int i = 0; i < 256; ++i)
            text += "0 0 0.1 0.1 7 14\n";
        return text + "}\n";
    }

    Database database;
    ResourceHandle fixedFontHandle;
};
}
