// The shared stash file, chars/global.sav: the nine inventory groups every character of the user
// sees (the shared stash, 28, and its eight bags, 29 to 36), in a word-mode bit stream after a
// version. Read right after the character file when a game starts and written with the client's
// files, and only while "UseSharedStash" is on; a stash that was never read is never written.
// Main thread only.
#pragma once

#include <cstdint>

class BitStream;
class InventoryBase;
class PlayerClient;

namespace SharedStashFile
{
constexpr const char* Path = "chars/global.sav";
constexpr int32_t Version = 150;

// The file's bytes and their reader (false, the stream failed, for a damaged one: the groups
// read before the fault keep what they read).
void write(BitStream& stream, const InventoryBase& inventory);
bool read(BitStream& stream, InventoryBase& inventory);

// Writes the player's stash when the setting is on, the stash was read, the player has its
// entity and is no front-end player; false when nothing was written.
bool save(const PlayerClient& player);
// Reads the stash into the player's inventory when the setting is on (marking it read first, so
// that a missing file counts as an empty stash); a newer file stops the program.
bool load(PlayerClient& player);
}
