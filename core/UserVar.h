// One user variable: a named setting held as text, with its integer and float forms cached at
// every change so that frame code never parses. Owned by the user-variable registry and alive
// until the registry is deleted at shutdown; systems reach it through a UserVarRef.
// Changed on the main thread only. The integer form may also be read on the resource loader
// thread (the log reads developer, logfile and d_maxConsoleLines for every line it prints), so it
// is held atomically; the text and the float form are main thread only.
#pragma once

#include <atomic>
#include <string>

class UserVarSystemBase;

class UserVar
{
public:
    UserVar(UserVarSystemBase* owner, const std::string& name);

    // Changes the value; a saved variable rewrites user.cfg unless doNotSave is set.
    void setString(const std::string& text, bool doNotSave = false);
    void setInt(int value);
    void setFloat(float value);

    const std::string& getString() const { return value; }
    int getInt() const { return intValue.load(std::memory_order_relaxed); }
    float getFloat() const { return floatValue; }
    bool getBool() const { return getInt() != 0; }
    const std::string& getName() const { return name; }

    // Set by every change of the value; stays set until a user of the variable clears it, so that
    // a system can pick up a change once at its own time.
    bool isChanged() const { return changedFlag; }
    void clearChanged() { changedFlag = false; }

    bool hasDefault() const { return defaultTaken; }
    const std::string& getDefault() const { return defaultValue; }
    bool isSet() const { return assigned; }

    // Flags only the words of default.cfg can set.
    bool isSaved() const { return saved; }
    bool needsVidRestart() const { return vidRestart; }
    bool isSecret() const { return secret; }
    void setSaved(bool on) { saved = on; }
    void setVidRestart(bool on) { vidRestart = on; }
    void setSecret(bool on) { secret = on; }

    // The value as listings and echoes may show it: "****" for a secret variable.
    std::string displayValue() const;

    // The value its user.cfg line held, for a variable read from that file: written back even
    // when the variable is not saved, so that rewriting the file never drops a line it read.
    void keepFileValue(const std::string& text);
    bool hasKeptFileValue() const { return keptFromFile; }
    const std::string& keptFileValue() const { return keptValue; }

    // Text to number by the C library's atoi/atof rules, independent of the process locale.
    static int parseInt(const std::string& text);
    static float parseFloat(const std::string& text);

private:
    // Common tail of every change: mark set, save when flagged, take the first value as default.
    void changed(bool doNotSave);

    std::string value;           // the current text
    float floatValue = 0.0f;     // the text read as a float, or the float last set
    std::atomic<int> intValue{0}; // the text read as an integer, or the integer last set
    bool defaultTaken = false;   // set with the first value the variable takes
    std::string defaultValue;    // the first value the variable took
    bool assigned = false;       // a value has been assigned
    bool changedFlag = false;    // changed since a user last cleared the flag
    bool saved = false;          // written to user.cfg
    bool vidRestart = false;     // a change needs a video restart (read by the menus)
    bool secret = false;         // a password: never shown in listings, echoes or the history
    bool keptFromFile = false;   // read from user.cfg
    std::string keptValue;       // ... with this value
    std::string name;            // the name as first written
    UserVarSystemBase* owner;    // the registry that rewrites user.cfg on a saved change
};
