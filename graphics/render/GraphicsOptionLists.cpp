// The drop-down lists of the options menus: each appends rows of a label and a value, the value
// being what the bound user variable takes when the row is chosen.
#include "graphics/render/GraphicsSystem.h"

#include "core/CommandSystem.h"
#include "core/StringUtil.h"

#include <algorithm>

namespace
{
// Rows are added behind whatever the caller's list already holds, since nothing here clears it.
// Fixed choices come from static tables of literals copied in by appendRows, while display modes,
// frequencies and sample counts are built from the system's own mode lists. The mode and frequency
// lists depend on each other: the number offered by the first is read back through r_mode by the
// second, to decide whose frequencies to show.
struct OptionRow
{
    const char* label;
    const char* value;
};

void append(std::vector<InfoRow>& list, std::string label, std::string value)
{
    InfoRow row;
    row.text = std::move(label);
    row.value = std::move(value);
    list.push_back(std::move(row));
}

// Count is deduced from the table, so a row can be added to a table without keeping a length in
// step.
template <size_t Count>
void appendRows(std::vector<InfoRow>& list, const OptionRow (&rows)[Count])
{
    for (const OptionRow& row : rows)
        append(list, row.label, row.value);
}
}

void GraphicsSystem::listShadowTypes(std::vector<InfoRow>& list) const
{
    // Rows stand in menu order, not in order of value: 3 is listed before 2. Moving a row changes
    // only the menu, while changing a value changes what the setting means.
    static const OptionRow rows[] = {{"$$ShadowsNone$$", "0"},
                                     {"$$ShadowsSimple$$", "1"},
                                     {"$$ShadowsComplexLowRes$$", "3"},
                                     {"$$ShadowsComplex$$", "2"},
                                     {"$$ShadowsAdvanced$$", "4"}};
    appendRows(list, rows);
}

void GraphicsSystem::listFilteringQualityTypes(std::vector<InfoRow>& list) const
{
    static const OptionRow rows[] = {
        {"$$FilteringNone$$", "0"}, {"$$FilteringBilinear$$", "1"}, {"$$FilteringTrilinear$$", "2"}};
    appendRows(list, rows);
}

void GraphicsSystem::listTextureQualityTypes(std::vector<InfoRow>& list) const
{
    // Here the larger value means lower quality, the reverse of the filtering and ground detail
    // lists.
    static const OptionRow rows[] = {{"High", "0"}, {"Medium", "1"}, {"Low", "2"}};
    appendRows(list, rows);
}

void GraphicsSystem::listScreenshotTypes(std::vector<InfoRow>& list) const
{
    static const OptionRow rows[] = {
        {"png", "1"}, {"tga", "2"}, {"$$JpgLow$$", "3"}, {"$$JpgMedium$$", "0"}, {"$$JpgHigh$$", "4"}};
    appendRows(list, rows);
}

void GraphicsSystem::listGroundDetailTypes(std::vector<InfoRow>& list) const
{
    static const OptionRow rows[] = {
        {"$$GroundDetailLow$$", "0"}, {"$$GroundDetailNormal$$", "1"}, {"$$GroundDetailHigh$$", "2"}};
    appendRows(list, rows);
}

// "0" keeps r_width and r_height; every other value is the r_mode number of the first listed mode
// of a size, so each size appears once.
void GraphicsSystem::listAvailableDisplayModes(std::vector<InfoRow>& list) const
{
    append(list, formatString("%dx%d", var(RenderVar::Width).getInt(), var(RenderVar::Height).getInt()), "0");
    std::vector<const DisplayMode*> listed;
    for (size_t i = 0; i < displayModes.size(); ++i)
    {
        const DisplayMode& mode = displayModes[i];
        // Skipped modes still count in the numbering, because i runs over the whole of
        // displayModes.
        if (mode.bits < 24 || mode.width < 800 || mode.height < 600)
            continue;
        const bool sameSizeListed = std::any_of(listed.begin(), listed.end(), [&](const DisplayMode* other) {
            return other->width == mode.width && other->height == mode.height;
        });
        if (sameSizeListed)
            continue;
        listed.push_back(&mode);
        // The number is i + 1 because 0 is taken by the first row. With modes 640x480, 800x600 and
        // 800x600 again, all at 32 bits, one row is added: 800x600 with value 2.
        append(list, formatString("%dx%d", mode.width, mode.height), formatString("%d", static_cast<int>(i + 1)));
    }
}

void GraphicsSystem::listAvailableScreenFrequencies(std::vector<InfoRow>& list) const
{
    int sizeWidth = var(RenderVar::Width).getInt();
    int sizeHeight = var(RenderVar::Height).getInt();
    const int mode = var(RenderVar::Mode).getInt();
    // Undoes the i + 1 numbering of the display mode list. Zero or a number past the end leaves
    // the size at r_width and r_height.
    if (mode >= 1 && mode <= static_cast<int>(displayModes.size()))
    {
        sizeWidth = displayModes[static_cast<size_t>(mode - 1)].width;
        sizeHeight = displayModes[static_cast<size_t>(mode - 1)].height;
    }
    append(list, "$$FreqDefault$$", "0");
    std::vector<int32_t> listed;
    for (const DisplayMode& displayMode : displayModes)
    {
        if (displayMode.bits < 24 || displayMode.width != sizeWidth || displayMode.height != sizeHeight ||
            displayMode.frequency <= 0)
            continue;
        // The same frequency can occur at several colour depths; it is listed once.
        if (std::find(listed.begin(), listed.end(), displayMode.frequency) != listed.end())
            continue;
        listed.push_back(displayMode.frequency);
        append(list, formatString("%d $$FreqHz$$", displayMode.frequency), formatString("%d", displayMode.frequency));
    }
}

// The value is the sample count itself, not a position in antiAliasingModes.
void GraphicsSystem::listAntiAliasingModes(std::vector<InfoRow>& list) const
{
    append(list, "$$AntiAliasingNone$$", "0");
    for (const AntiAliasingMode& mode : antiAliasingModes)
        append(list, formatString("%d $$AntiAliasingSamples$$", mode.samples), formatString("%d", mode.samples));
}
