/*
 * Keeps the console commands by name and runs text lines against them. Each of the three execute
 * methods tags a line with its origin and passes it to executeLine, which splits it, finds the
 * record, applies the origin's rules and the argument check, and then calls a handler or, for a
 * network command typed locally, forwards the rebuilt line to the server queue. Registration fills
 * the same table that lookup, help and completion read. List and verify functions live in two
 * separate tables outside this path.
 */
#include "core/CommandSystem.h"

#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

CommandSystem* g_commandSystem = nullptr;

namespace
{
bool isOptionalLetter(char letter)
{
    return letter == 'I' || letter == 'F' || letter == 'S' || letter == 'B';
}

// A "##name##" argument names a user variable; shorter ones ("##", "####") are plain text.
bool isVariableReference(const std::string& argument)
{
    return argument.size() > 4 && argument.compare(0, 2, "##") == 0 &&
           argument.compare(argument.size() - 2, 2, "##") == 0;
}

bool startsWithNoCase(std::string_view name, std::string_view prefix)
{
    return name.size() >= prefix.size() && equalsNoCase(name.substr(0, prefix.size()), prefix);
}
}

// Sorts a ahead of b when compareNoCase puts b first, so the order is the reverse of
// compareNoCase's. Names that differ only in case rank neither way, which makes them one key.
bool CommandSystem::NoCaseLess::operator()(std::string_view a, std::string_view b) const
{
    return compareNoCase(b, a) < 0;
}

namespace
{
// The one list of the lines a server sends its clients: a client command of one of these names
// may run from the server, whoever registers it.
constexpr std::string_view serverSentCommands[] = {
    "msg", "warp", "warpDir", "itemTimer", "itemReuseTime", "offerToPlayer", "dipRes", "offerExpired", "dmg",
    "kill", "death", "shake", "updateTrade", "unlock", "timer", "enemySearch", "hnd", "covenantStatement",
    "usedSkill", "usedItem", "installItem", "RelationCauses", "PlanetStatus", "wonGameText", "npcChat",
};
}

bool CommandSystem::isServerSentCommand(std::string_view name)
{
    for (std::string_view sent : serverSentCommands)
        if (equalsNoCase(sent, name))
            return true;
    return false;
}

// Creates the record without a handler, which the calling register method then fills in. The first
// registration of a name wins: a second one, in any letter case, gets null and its handler is
// dropped, leaving the existing record untouched.
CommandRecord* CommandSystem::addRecord(std::string_view argumentTypes, std::string_view name,
                                        std::string_view argumentNames, std::string_view help, bool internal,
                                        uint32_t flags)
{
    if (commands_.find(name) != commands_.end())
        return nullptr;
    CommandRecord& record = commands_.emplace(std::string(name), CommandRecord{}).first->second;
    record.name.assign(name);
    record.argumentTypes.assign(argumentTypes);
    record.argumentNames.assign(argumentNames);
    record.help.assign(help);
    record.internal = internal;
    // Names in serverSentCommands gain CommandFromServer whatever flags the caller passed; a
    // caller can also set the bit for other names.
    record.flags = flags | (isServerSentCommand(name) ? CommandFromServer : 0u);
    return &record;
}

void CommandSystem::registerCommand(CommandHandler handler, std::string_view argumentTypes, std::string_view name,
                                    std::string_view argumentNames, std::string_view help, bool internal,
                                    uint32_t flags)
{
    if (CommandRecord* record = addRecord(argumentTypes, name, argumentNames, help, internal, flags))
        record->handler = std::move(handler);
}

// Leaves handler empty. That is what makes executeLine forward the command when it is typed
// locally and refuse it when a server sends it.
void CommandSystem::registerNetworkCommand(PeerCommandHandler handler, std::string_view argumentTypes,
                                           std::string_view name, std::string_view argumentNames,
                                           std::string_view help, bool needsPlayer, bool internal, uint32_t flags)
{
    if (CommandRecord* record = addRecord(argumentTypes, name, argumentNames, help, internal, flags))
    {
        record->peerHandler = std::move(handler);
        record->needsPlayer = needsPlayer;
    }
}

void CommandSystem::registerCommands()
{
    registerCommand([this](const CommandArguments&) { printCommands(); }, "", "printcommands", "",
                    "Prints out info for all commands");
}

// Cuts a line into its name and arguments, keeping the arguments twice: typed as written, and
// arguments with variable references replaced when substitute is set. For setX ##Pw##, typed holds
// ##Pw## while arguments holds the variable's text, which also goes to secrets if secretTest_
// accepts Pw. The name is never substituted.
CommandSystem::SplitLine CommandSystem::split(std::string_view line, bool substitute) const
{
    SplitLine result;
    Tokenizer tokenizer(line);
    if (!tokenizer.nextToken(result.name, false))
        return result;
    std::string token;
    while (tokenizer.nextToken(token, false))
    {
        result.typed.push_back(token);
        if (substitute && isVariableReference(token))
        {
            const std::string variable = token.substr(2, token.size() - 4);
            token = variableText_ ? variableText_(variable) : std::string();
            if (secretTest_ && secretTest_(variable))
                result.secrets.push_back(token);
        }
        result.arguments.push_back(std::move(token));
    }
    return result;
}

void CommandSystem::logTypedLine(const SplitLine& line) const
{
    std::string typed = line.name;
    for (const std::string& argument : line.typed)
    {
        typed += ' ';
        typed += argument;
    }
    // The typed line may hold a password ("setUserVar ServerPassword ..."): never echo it.
    if (g_userVarSystem)
        typed = g_userVarSystem->maskSecrets(typed);
    logPrint(LogNormal, "%s\n", typed.c_str());
}

// Compares the arguments with the record's type letters; false means the handler must not run.
// With types iS, the single argument 5 passes, no argument fails on i, and three are too many.
// Values are tested only for i, f and s; those for other letters reach the handler as typed.
bool CommandSystem::checkArguments(const CommandRecord& record, const SplitLine& line) const
{
    if (record.flags & CommandNoArgumentCheck)
        return true;
    const std::string& types = record.argumentTypes;
    const CommandArguments& arguments = line.arguments;
    if (arguments.size() > types.size())
    {
        logPrint(LogNormal, "Incorrect format\n");
        printUsage(record.name, record);
        logTypedLine(line);
        return false;
    }
    for (size_t i = 0; i < types.size(); ++i)
    {
        const char letter = types[i];
        // Goes on after a missing optional argument, because a required letter may still follow
        // it: types Is with one argument must fail.
        if (i >= arguments.size())
        {
            if (!isOptionalLetter(letter))
                return false;
            continue;
        }
        if (letter == 'i' || letter == 'f')
        {
            if (!isNumber(arguments[i]))
            {
                logPrint(LogNormal, "Incorrect format\n");
                printUsage(record.name, record);
                logTypedLine(line);
                return false;
            }
        }
        else if (letter == 's' && arguments[i].empty())
        {
            logPrint(LogNormal, "Incorrect format\n");
            printUsage(record.name, record);
            return false;
        }
    }
    return true;
}

// False means the name is unknown to this origin; true means it was recognised, even when a later
// rule kept it from running or it was forwarded. The origin tests come before the argument check,
// so a line that its origin may not run prints no usage.
bool CommandSystem::executeLine(std::string_view line, CommandOrigin origin, ServerClient* client, Player* player,
                                bool allowInternal)
{
    // Network lines are data of another peer: they never read this machine's variables.
    const SplitLine parts = split(line, origin == CommandOrigin::Local);
    // Whatever the line leads to prints a substituted password as "****", wherever it is printed.
    const LogSecretMask masked(parts.secrets);
    const auto found = commands_.find(parts.name);
    if (found == commands_.end())
        return false;
    const CommandRecord& record = found->second;

    // What a peer may run at all; the rest looks unknown to it, never like a missing handler.
    if (origin == CommandOrigin::FromPeer && !record.peerHandler)
        return false;
    if (origin == CommandOrigin::FromServer && (!(record.flags & CommandFromServer) || !record.handler))
        return false;

    if (!checkArguments(record, parts))
        return true;
    if (record.internal && !allowInternal)
        return true;

    // Only local lines get in here, since a server line without a handler was turned away above.
    // The line is rebuilt from the substituted arguments because the server does not expand
    // variables in a peer's line, and quoted again so that blanks inside an argument do not split
    // it.
    if (origin != CommandOrigin::FromPeer && !record.handler)
    {
        // A game command typed on the client runs on the server, as the client's own action.
        const std::string forwarded = buildLine(record.name, parts.arguments);
        if (serverQueue_)
            serverQueue_(forwarded);
        else
            logPrint(LogDeveloper, "No server to send %s to\n", forwarded.c_str());
        return true;
    }

    if (origin == CommandOrigin::FromPeer)
    {
        if (record.needsPlayer && player == nullptr)
            return true;
        // Without a hostClientTest_ nobody counts as the host, so the command is refused.
        if ((record.flags & CommandHostOnly) && !(hostClientTest_ && hostClientTest_(client)))
            return true;
        // Handlers may register or run further commands; records are never removed, so this stays valid.
        record.peerHandler(parts.arguments, client, player);
        return true;
    }

    if (record.needsPlayer && player == nullptr)
        return true;
    record.handler(parts.arguments);
    return true;
}

bool CommandSystem::executeLocal(std::string_view line, bool allowInternal)
{
    return executeLine(line, CommandOrigin::Local, nullptr, nullptr, allowInternal);
}

// Internal commands are allowed here because that mark only concerns the console and key bindings;
// CommandFromServer is the gate for these lines.
bool CommandSystem::executeFromServer(std::string_view line)
{
    return executeLine(line, CommandOrigin::FromServer, nullptr, nullptr, true);
}

bool CommandSystem::executeFromPeer(std::string_view line, ServerClient* client, Player* player)
{
    return executeLine(line, CommandOrigin::FromPeer, client, player, true);
}

bool CommandSystem::isDeferred(std::string_view line) const
{
    const SplitLine parts = split(line, false);
    const CommandRecord* record = findCommand(parts.name);
    return record != nullptr && (record->flags & CommandDeferred) != 0;
}

const CommandRecord* CommandSystem::findCommand(std::string_view name) const
{
    const auto found = commands_.find(name);
    return found == commands_.end() ? nullptr : &found->second;
}

// Walks type letters and argument names side by side. For cmd with types iS, names id text and
// help Gives, it prints: cmd int id string text (opt) - Gives. A letter without a type word here
// shows only its name.
void CommandSystem::printUsage(std::string_view name, const CommandRecord& record) const
{
    std::string usage(name);
    usage += ' ';
    Tokenizer names(record.argumentNames);
    for (const char letter : record.argumentTypes)
    {
        switch (letter)
        {
        case 'f':
        case 'F': usage += "float "; break;
        case 'i':
        case 'I': usage += "int "; break;
        case 's':
        case 'S': usage += "string "; break;
        default: break;
        }
        usage += names.readString(true);
        usage += ' ';
        if (isOptionalLetter(letter))
            usage += "(opt) ";
    }
    if (!record.help.empty())
    {
        usage += "- ";
        usage += record.help;
    }
    logPrint(LogNormal, "%s\n", usage.c_str());
}

void CommandSystem::printHelp(std::string_view name) const
{
    if (const CommandRecord* record = findCommand(name))
    {
        printUsage(record->name, *record);
        return;
    }
    const std::string typed(name);
    logPrint(LogNormal, "%s command not found\n", typed.c_str());
}

void CommandSystem::printCommands() const
{
    logPrint(LogDeveloper, "%d Commands\n", commandCount());
    logPrint(LogDeveloper, "-----------\n");
    for (const auto& [name, record] : commands_)
        if (!record.internal)
            printUsage(name, record);
}

// Steps through the matches: an empty previous gives the first one, and passing back the last
// result gives the next. If commands_ yields warpDir and then warp, prefix wa returns warpDir,
// then warp, then an empty string. A previous that names no listed command also gives the empty
// string, as the scan never gets past it.
std::string CommandSystem::completeCommand(std::string_view prefix, std::string_view previous) const
{
    bool passedPrevious = previous.empty();
    for (const auto& [name, record] : commands_)
    {
        if (record.internal)
            continue;
        if (!passedPrevious)
        {
            passedPrevious = equalsNoCase(name, previous);
            continue;
        }
        if (startsWithNoCase(name, prefix))
            return name;
    }
    return std::string();
}

// Prepares one argument so that Tokenizer can read it as one token: a "b" becomes "a \"b\"", while
// text with none of the special characters stays bare. An empty argument must be quoted, or it
// would vanish and shift those after it.
std::string CommandSystem::quoteArgument(std::string_view argument)
{
    bool needsQuotes = argument.empty();
    for (const char c : argument)
    {
        const auto u = static_cast<unsigned char>(c);
        // Blanks split, quotes open strings, a slash may start a comment, a line end ends the line.
        if (u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '"' || u == 0x93 || u == 0x94 || u == '/')
            needsQuotes = true;
    }
    if (!needsQuotes)
        return std::string(argument);
    std::string quoted = "\"";
    for (const char c : argument)
    {
        const auto u = static_cast<unsigned char>(c);
        if (u == '"' || u == 0x93 || u == 0x94)
            quoted += '\\';
        // One line is one command: a line end inside an argument would cut it.
        quoted += (u == '\r' || u == '\n') ? ' ' : c;
    }
    quoted += '"';
    return quoted;
}

std::string CommandSystem::buildLine(std::string_view name, const CommandArguments& arguments)
{
    std::string line(name);
    for (const std::string& argument : arguments)
    {
        line += ' ';
        line += quoteArgument(argument);
    }
    return line;
}

// emplace keeps an entry that is already there, so the first function registered under a name
// stays.
void CommandSystem::registerListFunction(std::string_view name, ListFunction function)
{
    listFunctions_.emplace(std::string(name), std::move(function));
}

// Clears first, so an unknown name leaves an empty list rather than the rows of an earlier call.
// An empty function is skipped because calling one throws.
void CommandSystem::fillList(std::vector<InfoRow>& list, std::string_view name) const
{
    list.clear();
    const auto found = listFunctions_.find(name);
    if (found != listFunctions_.end() && found->second)
        found->second(list);
}

void CommandSystem::registerVerifyFunction(std::string_view name, VerifyFunction function)
{
    verifyFunctions_.emplace(std::string(name), std::move(function));
}

const CommandSystem::VerifyFunction* CommandSystem::findVerifyFunction(std::string_view name) const
{
    const auto found = verifyFunctions_.find(name);
    return found == verifyFunctions_.end() ? nullptr : &found->second;
}

// An unknown name or an empty function counts as failed; findVerifyFunction can return a pointer
// to an empty one, hence both tests before the call.
bool CommandSystem::verify(std::string_view name) const
{
    const VerifyFunction* function = findVerifyFunction(name);
    return function != nullptr && *function && (*function)();
}
