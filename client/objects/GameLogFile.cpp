/*
 * Turns game texts into finished diary lines and appends them to the player's log file. addLogLine
 * runs each text through prepareLine and queues what is left in pendingLogLines. writeGameLog
 * later derives the path from player, level and seed, hands the whole queue to append and empties
 * it only on success.
 */
#include "client/objects/GameLogFile.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/ColorSystem.h"
#include "core/FileSystem.h"
#include "core/LocalizationSystem.h"
#include "core/StringUtil.h"
#include "core/TimeSpan.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <algorithm>

std::string GameLogFile::fileName(const std::string& playerName, const std::string& firstLevelName, uint32_t firstSeed)
{
    std::string name = formatString("%s-%s-%u", playerName.c_str(), firstLevelName.c_str(), firstSeed);
    // The filter runs before the folder and the extension are added, so those keep their slashes
    // and dot. Player "A.B", level "C:D" and seed 7 give "chars/Logs/AB-CD-7.txt".
    std::erase_if(name, [](char c) { return std::string_view(".\\/?*<>:|\"").find(c) != std::string_view::npos; });
    return "chars/Logs/" + name + ".txt";
}

std::string GameLogFile::prepareLine(const std::string& text, const TimeSpan& clock)
{
    std::string line = g_localizationSystem ? g_localizationSystem->translateLine(text) : text;
    // Runs after the translation, so escaped newlines that come from the translated text are
    // converted too.
    unescapeNewlines(line);
    stripTextCodes(line);
    if (line.empty())
        return line;
    // Days are folded into the hours, so 2 days and 3 hours show as 51.
    const int64_t hours = static_cast<int64_t>(clock.days) * 24 + clock.hours;
    line = formatString("%02lld:%02d:%02d - ", static_cast<long long>(hours), clock.minutes,
                        static_cast<int32_t>(clock.seconds)) +
           line;
    if (line.back() != '\n')
        line += '\n';
    return line;
}

bool GameLogFile::append(const std::string& path, const std::vector<std::string>& lines)
{
    if (!g_fileSystem)
        return false;
    FileHandle* file = g_fileSystem->openFile(path, FileAppend, true, DirUser);
    if (!file)
        file = g_fileSystem->openFile(path, FileWrite, true, DirUser);
    if (!file)
        return false;
    bool written = true;
    // The write stands left of the &&, so later lines are still attempted after one has failed.
    for (const std::string& line : lines)
        written = g_fileSystem->writeBytes(line, file) && written;
    // Closing comes first in the expression, so the file is closed even when a write failed.
    return g_fileSystem->closeFile(file) && written;
}

// ---------------------------------------------------------------------------------------------
// The local player's log

void PlayerClient::addLogLine(const std::string& text)
{
    if (text.empty())
        return;
    std::string line = GameLogFile::prepareLine(text, g_gameClient ? g_gameClient->gameTime : TimeSpan());
    if (!line.empty())
        pendingLogLines.push_back(std::move(line));
}

bool PlayerClient::writeGameLog()
{
    if (!getEntityMirror() || fake)
        return false;
    // An empty queue counts as success and leaves the file untouched.
    if (pendingLogLines.empty())
        return true;
    const std::string level = g_worldServices ? g_worldServices->getLevelDisplayName(0) : std::string();
    const uint32_t seed = g_world ? g_world->getSeed() : static_cast<uint32_t>(worldIdentity[1]);
    if (!GameLogFile::append(GameLogFile::fileName(getName(), level, seed), pendingLogLines))
        return false;
    pendingLogLines.clear();
    return true;
}
