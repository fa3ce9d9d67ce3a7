// The character file chars/<name>.chr: everything the local player's character carries from one
// game to the next, one word-form stream that starts with its version. Older versions are read
// field by field; a newer one stops the program. The header (identity, health, world, gates, stats,
// class, flags) is all the front end's character list reads. Stateless; main thread only.
#pragma once

#include <cstdint>
#include <string>

class BitStream;
class PlayerClient;
class PlayerCovenantClient;

class CharacterFile
{
public:
    // The version written; the versions at which fields joined the file.
    static constexpr int32_t Version = 150;
    static constexpr int32_t WaypointsSince = 114;
    static constexpr int32_t UseSlotFlagSince = 116;
    static constexpr int32_t WaypointNameSince = 119;
    static constexpr int32_t StatementsSince = 122;
    static constexpr int32_t WaypointIconSince = 123;
    static constexpr int32_t RaceFiltersSince = 129;
    static constexpr int32_t StatementLocksSince = 135;
    static constexpr int32_t WaypointQuestSince = 139;
    static constexpr int32_t SecondSeedSince = 148;
    // Beyond these a stored count is damaged.
    static constexpr int32_t MaxBestiaryEntries = 65536;
    static constexpr int32_t MaxWaypoints = 4096;
    static constexpr int32_t RaceCount = 32;

    // "chars/<name>.chr" with the name cleaned by the file system's rule; "" when nothing of the
    // name is left.
    static std::string fileName(const std::string& characterName);
    // The player's character into its file (the covenant's block when it has one). False when
    // nothing was written or the file system could not save it (logged).
    static bool save(PlayerClient& player, PlayerCovenantClient* covenant);
    // The file of that name into the player. False, the player unchanged, without a file; false,
    // logged and the character emptied, for a damaged one.
    static bool load(PlayerClient& player, const std::string& characterName, PlayerCovenantClient* covenant,
                     bool continuing, bool full);
    // The stream forms under them: the whole file, and its reading after the version.
    static void write(BitStream& stream, PlayerClient& player, PlayerCovenantClient* covenant);
    static bool read(BitStream& stream, int32_t version, PlayerClient& player, PlayerCovenantClient* covenant,
                     bool continuing, bool full);
};
