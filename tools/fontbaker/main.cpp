// The font baker: renders the game's bitmap fonts from TrueType faces with FreeType into the font
// files (Fonts/<name>.fnt) and their page textures (Textures/Fonts/<name>.tga) below an asset
// folder. Run at bake time only (scripts/bake-fonts.sh); the game itself never needs FreeType.
//     bakefonts <font list> <face folder> <asset folder>
// Each line of the font list: <name> <face file> <pixel size>.
//
// A font covers Latin-1: charIndexes[b] = b for each byte with a glyph, -1 for the rest. Record 0
// holds only the line height (a newline's height), record 32 the space. Glyphs are white with
// their coverage in alpha on a 32-bit page whose sides are powers of two; each glyph's cell
// is its advance less the one unit the text layout adds, by the line height.
#include "core/FileSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "graphics/render/TgaWriter.h"
#include "platform/win/WinFileSystem.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int codeCount = 256;
constexpr int cellGap = 1; // empty pixels between cells on the page

struct Cell
{
    bool hasGlyph = false;
    int width = 0;                 // advance - 1
    std::vector<uint8_t> coverage; // width x lineHeight, top row first
    int x = 0;                     // place on the page
    int y = 0;
};

struct FontRequest
{
    std::string name;
    std::string face;
    int size = 0;
};

// Bytes without a printable character: the C0 and C1 controls and DEL.
bool isControl(int code)
{
    return code < 32 || (code >= 127 && code < 160);
}

bool bakeFont(FT_Library library, const FontRequest& request, const std::string& faceFolder)
{
    FT_Face face = nullptr;
    const std::string facePath = faceFolder + "/" + request.face;
    if (FT_New_Face(library, facePath.c_str(), 0, &face) != 0)
    {
        std::fprintf(stderr, "Can't open %s\n", facePath.c_str());
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(request.size));
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(face->size->metrics.descender >> 6);
    const int lineHeight = ascender - descender;

    std::array<Cell, codeCount> cells;
    for (int code = 32; code < codeCount; ++code)
    {
        if (isControl(code) || FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0)
            continue;
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            continue;
        const FT_GlyphSlot glyph = face->glyph;
        Cell& cell = cells[static_cast<size_t>(code)];
        cell.hasGlyph = true;
        cell.width = std::max(1, static_cast<int>(glyph->advance.x >> 6) - 1);
        cell.coverage.assign(static_cast<size_t>(cell.width * lineHeight), 0);
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
            {
                const int x = glyph->bitmap_left + static_cast<int>(column);
                const int y = ascender - glyph->bitmap_top + static_cast<int>(row);
                if (x < 0 || x >= cell.width || y < 0 || y >= lineHeight)
                    continue;
                uint8_t& pixel = cell.coverage[static_cast<size_t>(y * cell.width + x)];
                pixel = std::max(pixel, bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column]);
            }
    }
    FT_Done_Face(face);

    // Rows of cells on the smallest page that holds them all; both sides are powers of two and the
    // width is the larger one.
    auto placeCells = [&](int pageWidth, int pageHeight) {
        int x = cellGap;
        int y = cellGap;
        for (Cell& cell : cells)
        {
            if (!cell.hasGlyph)
                continue;
            if (x + cell.width + cellGap > pageWidth)
            {
                x = cellGap;
                y += lineHeight + cellGap;
            }
            cell.x = x;
            cell.y = y;
            x += cell.width + cellGap;
            if (y + lineHeight + cellGap > pageHeight)
                return false;
        }
        return true;
    };
    int pageWidth = 64;
    int pageHeight = 64;
    while (!placeCells(pageWidth, pageHeight))
    {
        if (pageHeight < pageWidth)
            pageHeight *= 2;
        else
            pageWidth *= 2;
    }

    std::vector<uint8_t> page(static_cast<size_t>(pageWidth * pageHeight * 4), 0);
    for (size_t i = 0; i < page.size(); i += 4)
        page[i] = page[i + 1] = page[i + 2] = 255;
    for (const Cell& cell : cells)
        for (int y = 0; y < (cell.hasGlyph ? lineHeight : 0); ++y)
            for (int x = 0; x < cell.width; ++x)
            {
                // The page is stored bottom row first.
                const int pageRow = pageHeight - 1 - (cell.y + y);
                page[static_cast<size_t>((pageRow * pageWidth + cell.x + x) * 4 + 3)] =
                    cell.coverage[static_cast<size_t>(y * cell.width + x)];
            }

    std::string text = formatString("// %s, baked from %s at %d pixels\nsize %d\ncharIndexes\n{\n",
                                    request.name.c_str(), request.face.c_str(), request.size, request.size);
    for (int code = 0; code < codeCount; ++code)
        appendFormat(text, "%d%s", cells[static_cast<size_t>(code)].hasGlyph ? code : -1,
                     code % 16 == 15 ? "\n" : " ");
    text += "}\ncharData\n{\n";
    const float across = static_cast<float>(pageWidth);
    const float down = static_cast<float>(pageHeight);
    for (int code = 0; code < codeCount; ++code)
    {
        const Cell& cell = cells[static_cast<size_t>(code)];
        if (code == 0)
            appendFormat(text, "0 0 0 0 0 %d\n", lineHeight);
        else if (!cell.hasGlyph)
            text += "0 0 0 0 0 0\n";
        else
            appendFormat(text, "%.6f %.6f %.6f %.6f %d %d\n", cell.x / across, cell.y / down,
                         (cell.x + cell.width) / across, (cell.y + lineHeight) / down, cell.width, lineHeight);
    }
    text += "}\n";

    const bool written = g_fileSystem->writeTextFile(DirBase, "Fonts/" + request.name + ".fnt", text) &&
                         writeTga(pageHeight, 4, page.data(), pageWidth, "Textures/Fonts/" + request.name + ".tga", DirBase);
    std::printf("%s: %d pixels, line height %d, page %d x %d\n", request.name.c_str(), request.size, lineHeight,
                pageWidth, pageHeight);
    return written;
}

bool readFontList(const std::string& path, std::vector<FontRequest>& requests)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    Tokenizer tokenizer(text);
    std::string name;
    while (tokenizer.nextToken(name, true))
    {
        FontRequest request;
        request.name = name;
        request.face = tokenizer.readString(false);
        request.size = tokenizer.getInt(false);
        if (request.face.empty() || request.size <= 0)
        {
            std::fprintf(stderr, "%s: a font needs a face file and a size (%s)\n", path.c_str(), name.c_str());
            return false;
        }
        requests.push_back(request);
    }
    return true;
}
}

int main(int argumentCount, char** arguments)
{
    if (argumentCount != 4)
    {
        std::fprintf(stderr, "usage: bakefonts <font list> <face folder> <asset folder>\n");
        return 2;
    }
    std::vector<FontRequest> requests;
    if (!readFontList(arguments[1], requests))
    {
        std::fprintf(stderr, "Can't read %s\n", arguments[1]);
        return 1;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        std::fprintf(stderr, "FreeType did not start\n");
        return 1;
    }
    WinFileSystem::Folders folders;
    folders.base = arguments[3];
    folders.localData = arguments[3];
    folders.sharedData = arguments[3];
    FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
    int failures = 0;
    for (const FontRequest& request : requests)
        failures += bakeFont(library, request, arguments[2]) ? 0 : 1;
    FileSystem::uninstall();
    FT_Done_FreeType(library);
    return failures == 0 ? 0 : 1;
}
