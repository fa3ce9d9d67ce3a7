// The one text sink of the program, as every system calls it: logPrint formats a printf-style
// line and hands it to the debug system at one of four levels (0 normal, 1 developer-only,
// 2 warning, 3 error). Before the debug system exists (very early start-up, small tools) lines go
// to standard error. Safe to call from the main thread and the resource loader thread.
#pragma once

#include <string>
#include <vector>

enum LogLevel
{
    LogNormal = 0,
    LogDeveloper = 1,
    LogWarning = 2,
    LogError = 3
};

// Formats the line (no length limit) and prints it at the level. Lines end in "\n" by convention.
void logPrint(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The receiver of formatted lines; the debug system installs itself here while it lives.
using LogSink = void (*)(int level, const char* text);
void setLogSink(LogSink sink);

// While one lives, every printed line shows each of its texts as "****". A local command line
// into which "##name##" put the value of a secret variable holds one while it runs, so that no
// message of its handler (a usage error, "not found", a forwarded line) writes the password to
// the console or log.txt. Made and destroyed on one thread, in nested order; lines of any thread
// are masked meanwhile.
class LogSecretMask
{
public:
    explicit LogSecretMask(const std::vector<std::string>& texts);
    ~LogSecretMask();
    LogSecretMask(const LogSecretMask&) = delete;
    LogSecretMask& operator=(const LogSecretMask&) = delete;

private:
    size_t firstIndex; // where its texts start among those masked
};

// Replaces every text of the living masks in line by "****"; the sink calls it for each line.
void maskLoggedSecrets(std::string& line);
