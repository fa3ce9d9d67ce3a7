// A small bitmap font of our own for the platform layer's boxes, which draw before (or without)
// the game's renderer and its fonts: printable ASCII, five columns by seven rows a character.
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <string_view>

struct SDL_Renderer;

constexpr int hostGlyphWidth = 5;
constexpr int hostGlyphHeight = 7;

// The lit pixels of row 0 (top) to 6 of a character, bit 4 the leftmost column. Characters outside
// printable ASCII (bytes of UTF-8 sequences included) show as '?'.
uint8_t hostGlyphRow(char c, int row);

// Draws text with its top left at x, y, each font pixel a square of scale screen pixels and one
// blank column between characters, in the renderer's current colour. A UTF-8 sequence is one '?'.
void hostDrawText(SDL_Renderer* renderer, int x, int y, int scale, std::string_view text);
// How many characters hostDrawText shows for text.
int hostTextColumns(std::string_view text);
