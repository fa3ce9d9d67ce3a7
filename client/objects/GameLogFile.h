// The game log: a plain-text diary per character and world in chars/Logs, named
// "<player>-<first level>-<first seed>.txt" with the characters a file name may not hold taken
// out. The local player keeps the finished lines not yet written (translated, stripped of colour
// codes and time-stamped from the game clock); the client's save appends them and empties the
// list. A log that cannot be opened keeps its lines for the next save. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PlayerClient;
class TimeSpan;

namespace GameLogFile
{
// "chars/Logs/<player>-<level>-<seed>.txt" with the unsafe characters of the name taken out.
std::string fileName(const std::string& playerName, const std::string& firstLevelName, uint32_t firstSeed);
// One finished line: the text translated, stripped of in-text codes, behind the time stamp
// "hh:mm:ss - " of the clock (hours counted from its start) and ending in a newline; empty when
// nothing is left of the text.
std::string prepareLine(const std::string& text, const TimeSpan& clock);
// Appends the lines to the file (created when missing); false, nothing written, when it cannot
// be opened.
bool append(const std::string& path, const std::vector<std::string>& lines);
}
