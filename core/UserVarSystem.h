// The user-variable registry of the program: reads the configuration files into variables at
// start-up (before any system registers one), registers the user-variable console commands and
// rewrites user.cfg whenever a saved variable or a key binding changes. One object, made by the
// application's system creation and reached through g_userVarSystem; main thread only.
#pragma once

#include "core/UserVarSystemBase.h"

#include <string>
#include <vector>

class CommandSystem;
class KeyBindingStore;

class UserVarSystem : public UserVarSystemBase
{
public:
    UserVarSystem();
    ~UserVarSystem() override;

    // Reads the configuration files in their fixed order; a missing one is skipped silently,
    // except default.cfg, whose absence is logged. A missing user.cfg is read from user.cfg.bak
    // when a save was cut off between its renames, and that is logged too.
    void loadConfigFiles() override;
    // "printvars", "toggleUserVar", "setUserVar", "clearUserVar", "addFloatUserVar" on the
    // global command registry. The log exists by then, so what reading the files had to report
    // is logged here.
    void registerCommands() override;
    void parseConfigLine(const std::string& firstWord, Tokenizer& tokenizer, bool flagWords) override;
    void writeKeyBindings(std::string& out) override;
    void logError(const char* text) override;
    void logDeveloper(const char* text) override;
    // The full path of a configuration file: the writable user folder or the read-only one.
    std::string resolveConfigPath(const std::string& name, bool writable) override;
    // Rewrites user.cfg through the safe replace, readable by its owner only.
    void saveUserConfig() override;

    // The text user.cfg gets: saved variables, and the other variables user.cfg held, in name
    // order; an empty line; the bindings.
    std::string buildUserConfig();
    // The statistics lines logged at shutdown.
    void printStats();

    // A typed line as it may be shown or stored: the value after the name of a secret variable
    // becomes "****" (echoes, history, usage errors), also inside a quoted part of the line.
    // Other lines come back unchanged.
    std::string maskSecrets(const std::string& line) const;
    // True when the line sets or carries the value of a secret variable: the part maskSecrets
    // hides (which may already read "****").
    bool carriesSecret(const std::string& line) const;

    // The key-binding system, when it exists; "VirtualKey" lines go to it, so it is installed
    // before loadConfigFiles. Without one the lines are kept as read, so that rewriting user.cfg
    // never loses the user's bindings.
    void setKeyBindings(KeyBindingStore* store) { keyBindings = store; }
    // Shutdown deletes the key bindings before the registry: their lines are kept from here on,
    // so a rewrite of user.cfg after that still carries them.
    void releaseKeyBindings();

private:
    // A "VirtualKey" line kept while no key-binding system is installed.
    struct KeptBinding
    {
        std::string action;
        std::string keyText;
        int padButton = -1;
    };

    // The bytes of a configuration file; false when it does not open.
    bool readConfigFile(const std::string& name, bool writable, std::string& out);
    void keepBindingLine(Tokenizer& tokenizer);

    // The masked line; found tells whether there was a value to hide.
    std::string maskSecretsIn(const std::string& line, int depth, bool& found) const;

    KeyBindingStore* keyBindings = nullptr; // not owned; null until the key bindings exist
    std::vector<KeptBinding> keptBindings;  // "VirtualKey" lines read with no store installed
    bool readingUserFile = false;           // the lines being read are user.cfg's
    std::vector<std::string> pendingWarnings; // what reading the files reports once the log exists
    std::vector<std::string> pendingErrors;
};

// The global registry; null before system creation and after shutdown.
extern UserVarSystem* g_userVarSystem;
