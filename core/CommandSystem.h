// The console command registry. Every subsystem registers named commands; a text line made of a
// command name and blank-separated arguments then runs the command. The same registry carries the
// lines typed into the debug console, the lines of menus, key bindings and the application, and
// the game protocol: a client's game actions run on the server against the issuing player, and
// the server's events run on the clients. Beside commands it keeps the UI's named list functions
// and verify functions. One object for the life of the program (g_commandSystem); main thread.
//
// Every line is run with its origin. Only lines of local origin get "##name##" variable
// substitution; a line from a remote client runs only network commands (those with a peer
// handler); a line from the server runs only commands flagged CommandFromServer. Anything else is
// answered as an unknown command, so the caller reports it in its own words.
#pragma once

#include "core/CommandRecord.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One row that a named list function fills for a list, a drop-down box or a file picker: the text
// shown, its help text and a second column, the value that choosing the row writes (or runs), and
// whether the row can be chosen.
struct InfoRow
{
    std::string text;
    std::string helpText;
    std::string extraText;
    std::string value;
    bool enabled = true; // true unless the function clears it

    bool operator==(const InfoRow& other) const = default;
};

enum class CommandOrigin
{
    Local,      // debug console, key bindings, menus, widgets, the application's own lines
    FromServer, // a server's line run on a client
    FromPeer,   // a remote client's line run on the server
};

class CommandSystem
{
public:
    using ListFunction = std::function<void(std::vector<InfoRow>& list)>;
    using VerifyFunction = std::function<bool()>;
    // The hooks that the owners of the other sides set once they exist.
    using ServerQueue = std::function<void(const std::string& line)>;
    using VariableText = std::function<std::string(const std::string& name)>;
    using SecretTest = std::function<bool(const std::string& name)>;
    using HostClientTest = std::function<bool(const ServerClient* client)>;

    // Registration; a name already registered in any case keeps its first registration.
    void registerCommand(CommandHandler handler, std::string_view argumentTypes, std::string_view name,
                         std::string_view argumentNames, std::string_view help, bool internal = false,
                         uint32_t flags = 0);
    void registerNetworkCommand(PeerCommandHandler handler, std::string_view argumentTypes, std::string_view name,
                                std::string_view argumentNames, std::string_view help, bool needsPlayer,
                                bool internal = false, uint32_t flags = 0);
    // This registry's own command, "printcommands".
    void registerCommands();

    // Execution. True when the command is known to this origin (whether or not it ran), false
    // when the caller should report an unknown command.
    bool executeLine(std::string_view line, CommandOrigin origin, ServerClient* client, Player* player,
                     bool allowInternal);
    bool executeLocal(std::string_view line, bool allowInternal);
    bool executeFromServer(std::string_view line);
    bool executeFromPeer(std::string_view line, ServerClient* client, Player* player);
    // Whether the name is one of the lines a server sends its clients (those commands are
    // flagged CommandFromServer as they register).
    static bool isServerSentCommand(std::string_view name);
    // The line's command exists and is run only after the whole server message has been read.
    bool isDeferred(std::string_view line) const;

    // Look-up, help and completion.
    const CommandRecord* findCommand(std::string_view name) const;
    int commandCount() const { return static_cast<int>(commands_.size()); }
    void printUsage(std::string_view name, const CommandRecord& record) const;
    void printHelp(std::string_view name) const; // usage line, or "<name> command not found"
    void printCommands() const;
    // The first non-internal name starting with prefix (any case); with previous set, the first
    // such name after the command named previous. "" when there is none.
    std::string completeCommand(std::string_view prefix, std::string_view previous) const;

    // Line building for the network: arguments that would not survive a new split are quoted,
    // with their quote characters escaped.
    static std::string quoteArgument(std::string_view argument);
    static std::string buildLine(std::string_view name, const CommandArguments& arguments);

    // UI name tables.
    void registerListFunction(std::string_view name, ListFunction function);
    // Empties the list, then lets the function of that name fill it (none leaves it empty).
    void fillList(std::vector<InfoRow>& list, std::string_view name) const;
    void registerVerifyFunction(std::string_view name, VerifyFunction function);
    const VerifyFunction* findVerifyFunction(std::string_view name) const;
    bool verify(std::string_view name) const; // false for a name that is not registered
    int listFunctionCount() const { return static_cast<int>(listFunctions_.size()); }
    int verifyFunctionCount() const { return static_cast<int>(verifyFunctions_.size()); }

    // Hooks.
    void setServerQueue(ServerQueue queue) { serverQueue_ = std::move(queue); }
    void setVariableText(VariableText lookup) { variableText_ = std::move(lookup); }
    // Whether a variable's value is secret: a line that had one substituted is masked in the log.
    void setSecretTest(SecretTest test) { secretTest_ = std::move(test); }
    void setHostClientTest(HostClientTest test) { hostClientTest_ = std::move(test); }

private:
    struct NoCaseLess
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    struct SplitLine
    {
        std::string name;
        CommandArguments arguments; // after substitution
        CommandArguments typed;     // as they stood in the line
        std::vector<std::string> secrets; // values of secret variables substituted into it
    };

    // The new record with what every command carries, or null when the name is taken: the first
    // registration of a name wins.
    CommandRecord* addRecord(std::string_view argumentTypes, std::string_view name, std::string_view argumentNames,
                             std::string_view help, bool internal, uint32_t flags);
    SplitLine split(std::string_view line, bool substitute) const;
    bool checkArguments(const CommandRecord& record, const SplitLine& line) const;
    void logTypedLine(const SplitLine& line) const;

    std::map<std::string, CommandRecord, NoCaseLess> commands_;        // by name, any case
    std::map<std::string, ListFunction, NoCaseLess> listFunctions_;    // UI list fillers by name
    std::map<std::string, VerifyFunction, NoCaseLess> verifyFunctions_; // UI entry checks by name
    ServerQueue serverQueue_;       // the client system's outgoing command queue
    VariableText variableText_;     // the user-variable registry's text value of a name
    SecretTest secretTest_;         // whether a variable of that name is secret
    HostClientTest hostClientTest_; // whether a server client is the host's own
};

extern CommandSystem* g_commandSystem;
