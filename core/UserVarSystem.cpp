/*
 * Fills the registry from the configuration files, writes user.cfg back, and serves the console
 * commands that change variables. Loading comes before registerCommands, which logs the messages
 * loading queued. Key-binding lines go to the installed store or, without one, to a kept list, and
 * a rewrite of user.cfg takes them from whichever is in use. Typed lines are masked by splitting
 * them into words and hiding what follows a secret variable's name.
 */
#include "core/UserVarSystem.h"

#include "core/CommandSystem.h"
#include "core/ConfigValue.h"
#include "core/FileSystem.h"
#include "core/KeyBindingStore.h"
#include "core/Log.h"
#include "core/PrivateFile.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"

UserVarSystem* g_userVarSystem = nullptr;

namespace
{
// The configuration files in reading order; a later file overrides an earlier one. Only
// default.cfg may carry the flag words.
struct ConfigFileRow
{
    const char* name;
    bool writable;
    bool flagWords;
    bool zoneLinesOnly = false; // only the zone list's variables are taken from it
};

// zones.cfg appears twice: first from the read-only folder, then from the writable one, so the
// user's copy wins. Both pass the zone filter. user.cfg comes last and overrides them all.
constexpr ConfigFileRow configFiles[] = {
    {"default.cfg", false, true},
    {"defaultWin.cfg", false, false},
    {"buildAlt.cfg", false, false},
    {"build.cfg", false, false},
    {"zones.cfg", false, false, true},
    {"zones.cfg", true, false, true},
    {"user.cfg", true, false},
};


// zones.cfg is written from a list the master server sends: a line of any other variable in it
// is dropped rather than set.
bool isZoneVariableName(std::string_view name)
{
    if (name == "zoneListVersion" || name == "zonesNum")
        return true;
    if (name.substr(0, 4) != "zone")
        return false;
    size_t end = 4;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
        ++end;
    const std::string_view rest = name.substr(end);
    // One or two digits must stand between "zone" and the suffix, and case matters: "zone7Name"
    // and "zone12ServerName" pass, while "zoneName" and "zone123Name" do not.
    return end > 4 && end - 4 <= 2 && (rest == "Name" || rest == "ServerName");
}

std::string keepZoneLines(const std::string& bytes)
{
    std::string kept;
    size_t start = 0;
    while (start < bytes.size())
    {
        // A last line without a line end runs to the end of the text. It still gets a "\n" when
        // kept, and start then passes the size, which ends the loop.
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string_view line(bytes.data() + start, end - start);
        const size_t wordStart = line.find_first_not_of(" \t\r");
        if (wordStart != std::string_view::npos)
        {
            // When the word reaches the end of the line, wordEnd is npos; the subtraction gives a
            // huge count, which substr cuts to the length left.
            const size_t wordEnd = line.find_first_of(" \t\r", wordStart);
            if (isZoneVariableName(line.substr(wordStart, wordEnd - wordStart)))
                kept.append(line).append("\n");
        }
        start = end + 1;
    }
    return kept;
}
}

UserVarSystem::UserVarSystem() = default;
UserVarSystem::~UserVarSystem() = default;

void UserVarSystem::loadConfigFiles()
{
    for (const ConfigFileRow& row : configFiles)
    {
        std::string bytes;
        const bool userFile = row.writable && equalsNoCase(row.name, "user.cfg");
        bool read = false;
        if (userFile && g_fileSystem)
        {
            bool fromBackup = false;
            read = g_fileSystem->readWholeFileOrBackup(row.name, bytes, fromBackup);
            if (fromBackup)
                pendingWarnings.push_back(formatString("%s was missing: read %s.bak instead\n", row.name, row.name));
        }
        else
        {
            read = readConfigFile(row.name, row.writable, bytes);
        }
        // Without default.cfg nothing is flagged for saving: the game still runs, but must say so.
        if (!read && row.flagWords)
            pendingErrors.push_back(formatString("Couldn't find configuration file %s!\n", row.name));
        if (!read)
            continue;
        if (row.zoneLinesOnly)
            bytes = keepZoneLines(bytes);
        // Set only around the parse of user.cfg, so that parseConfigLine records file values for
        // that file and no other.
        readingUserFile = userFile;
        parseConfigText(bytes, row.flagWords);
        readingUserFile = false;
    }
}

bool UserVarSystem::readConfigFile(const std::string& name, bool writable, std::string& out)
{
    if (!g_fileSystem)
        return false;
    return g_fileSystem->readWholeFile(name, writable ? DirUser : DirReadOnlyUser, out);
}

std::string UserVarSystem::resolveConfigPath(const std::string& name, bool writable)
{
    if (!g_fileSystem)
        return std::string();
    return g_fileSystem->fullPath(name, writable ? DirUser : DirReadOnlyUser);
}

void UserVarSystem::parseConfigLine(const std::string& firstWord, Tokenizer& tokenizer, bool flagWords)
{
    if (!equalsNoCase(firstWord, "VirtualKey"))
    {
        std::string value;
        UserVar* variable = parseVariableLine(firstWord, tokenizer, flagWords, value);
        // Remembers the text user.cfg held, which buildUserConfig writes back if the variable is
        // not a saved one.
        if (readingUserFile && variable)
            variable->keepFileValue(value);
        return;
    }
    if (keyBindings)
        keyBindings->parseLine(tokenizer);
    else
        keepBindingLine(tokenizer);
    // Whatever the reader left of the line is not a variable name.
    skipRestOfConfigLine(tokenizer);
}

void UserVarSystem::keepBindingLine(Tokenizer& tokenizer)
{
    std::string action;
    if (!nextWordOnLine(tokenizer, action) || action.empty())
        return;
    // The braces evaluate left to right, so the key text is read after the action and before the
    // pad button. A line without a pad button keeps -1.
    KeptBinding line{action, tokenizer.readString(false), -1};
    int padButton = -1;
    if (tokenizer.readInt(false, padButton))
        line.padButton = padButton;
    // Decoding has to come before the search below, since the kept actions are compared in their
    // decoded form.
    if (skipRestOfConfigLine(tokenizer))
    {
        line.action = decodeConfigToken(line.action);
        line.keyText = decodeConfigToken(line.keyText);
    }
    for (KeptBinding& kept : keptBindings)
    {
        // A repeated action, in any case, replaces the key and button in place, so the list holds
        // one entry per action and keeps the first spelling and position.
        if (equalsNoCase(kept.action, line.action))
        {
            kept.keyText = line.keyText;
            kept.padButton = line.padButton;
            return;
        }
    }
    keptBindings.push_back(line);
}

// Moves the bindings out of the store as text and into the kept list. The lines must be written
// while the pointer is still set, and the pointer cleared before the parse, or they would go
// straight back into the store.
void UserVarSystem::releaseKeyBindings()
{
    if (!keyBindings)
        return;
    std::string lines;
    keyBindings->writeBindings(lines);
    keyBindings = nullptr;
    keptBindings.clear();
    // Read back as from a file: with no store installed the lines land in the kept list.
    parseConfigText(lines, false);
}

void UserVarSystem::writeKeyBindings(std::string& out)
{
    if (keyBindings)
    {
        keyBindings->writeBindings(out);
        return;
    }
    for (const KeptBinding& kept : keptBindings)
        out += configBindingLine(kept.action, kept.keyText, kept.padButton);
}

void UserVarSystem::logError(const char* text)
{
    logPrint(LogError, "%s", text);
}

void UserVarSystem::logDeveloper(const char* text)
{
    logPrint(LogDeveloper, "%s", text);
}

std::string UserVarSystem::buildUserConfig()
{
    std::string out;
    forEach([&out](const UserVar& variable) {
        if (variable.isSaved())
            out += configVariableLine(variable.getName(), variable.getString());
        else if (variable.hasKeptFileValue())
            out += configVariableLine(variable.getName(), variable.keptFileValue());
    });
    out += '\n';
    writeKeyBindings(out);
    return out;
}

void UserVarSystem::saveUserConfig()
{
    // The passwords among the saved variables make this file private to its owner.
    savePrivateFile("user.cfg", buildUserConfig());
}

void UserVarSystem::printStats()
{
    logDeveloper("\nUserVar System Stats\n");
    logDeveloper("-----------------\n");
    logDeveloper("-----------------\n");
}

namespace
{
// The variable a command names, made with firstValue when it does not exist yet.
UserVar* commandVariable(const CommandArguments& arguments, const char* firstValue)
{
    // Without a registry or a name there is nothing to look up, and the callers treat null as
    // nothing to do.
    if (!g_userVarSystem || arguments.empty())
        return nullptr;
    return g_userVarSystem->findOrCreate(arguments[0], firstValue, true);
}

void printVarsCommand(const CommandArguments&)
{
    if (!g_userVarSystem)
        return;
    logPrint(LogDeveloper, "%d Vars\n", static_cast<int>(g_userVarSystem->count()));
    logPrint(LogDeveloper, "-----------\n");
    // Goes through displayValue, so a secret variable is listed as "****".
    g_userVarSystem->forEach([](const UserVar& variable) {
        logPrint(LogDeveloper, "%s - %s\n", variable.getName().c_str(), variable.displayValue().c_str());
    });
}

void toggleUserVarCommand(const CommandArguments& arguments)
{
    // A variable that did not exist starts as "0" and so ends as "1". Any nonzero integer turns to
    // "0", so 5 becomes "0"; text that reads as 0 turns to "1".
    if (UserVar* variable = commandVariable(arguments, "0"))
        variable->setString(variable->getInt() == 0 ? "1" : "0");
}

void setUserVarCommand(const CommandArguments& arguments)
{
    // Tested before the lookup, so that a command lacking its value does not create a variable.
    if (arguments.size() < 2)
        return;
    if (UserVar* variable = commandVariable(arguments, ""))
        variable->setString(arguments[1]);
}

void clearUserVarCommand(const CommandArguments& arguments)
{
    if (UserVar* variable = commandVariable(arguments, ""))
        variable->setString(std::string());
}

void addFloatUserVarCommand(const CommandArguments& arguments)
{
    if (!g_userVarSystem || arguments.size() < 2)
        return;
    // Uses find rather than commandVariable: an unknown name is ignored, not created. Adding "0.5"
    // to a variable holding "1" stores "1.500000".
    if (UserVar* variable = g_userVarSystem->find(arguments[0]))
        variable->setFloat(variable->getFloat() + UserVar::parseFloat(arguments[1]));
}

struct CommandRow
{
    CommandHandler handler;
    const char* types;
    const char* name;
    const char* argumentNames;
    const char* help;
};
}

void UserVarSystem::registerCommands()
{
    // Logged before the command system is tested, so the messages appear even without one.
    // Clearing both lists keeps a second call from repeating them.
    for (const std::string& line : pendingWarnings)
        logPrint(LogWarning, "%s", line.c_str());
    for (const std::string& line : pendingErrors)
        logPrint(LogError, "%s", line.c_str());
    pendingWarnings.clear();
    pendingErrors.clear();
    if (!g_commandSystem)
        return;
    const CommandRow rows[] = {
        {printVarsCommand, "", "printvars", "", "Prints out all of the user vars"},
        {toggleUserVarCommand, "s", "toggleUserVar", "varName", "Toggles the user var specified"},
        {setUserVarCommand, "ss", "setUserVar", "varName varValue", "Sets the user var specified to the specified value"},
        {clearUserVarCommand, "s", "clearUserVar", "varName", "Clears the user var specified"},
        {addFloatUserVarCommand, "sf", "addFloatUserVar", "varName floatValue", "Addes to the specified var"},
    };
    for (const CommandRow& row : rows)
        g_commandSystem->registerCommand(row.handler, row.types, row.name, row.argumentNames, row.help, false, 0);

    // "##name##" in a local command line stands for the named variable's text.
    g_commandSystem->setVariableText([](const std::string& name) {
        // The global is looked up at each call instead of capturing this, so the callback gives
        // empty text once the registry is gone.
        return g_userVarSystem ? g_userVarSystem->getString(name) : std::string();
    });
    g_commandSystem->setSecretTest(
        [](const std::string& name) { return g_userVarSystem && g_userVarSystem->isSecretName(name); });
}

std::string UserVarSystem::maskSecrets(const std::string& line) const
{
    bool found = false;
    return maskSecretsIn(line, 0, found);
}

// Runs the same scan as maskSecrets and keeps only its verdict, so the two cannot disagree about a
// line.
bool UserVarSystem::carriesSecret(const std::string& line) const
{
    bool found = false;
    maskSecretsIn(line, 0, found);
    return found;
}

// Rebuilds the line word by word in shown until a secret name with a value turns up. If
// ServerPassword is secret, "setUserVar ServerPassword x" gives "setUserVar ServerPassword ****",
// and a final line end is put back. The caller starts found as false; it is set only when
// something was hidden.
std::string UserVarSystem::maskSecretsIn(const std::string& line, int depth, bool& found) const
{
    // Everything after the first word that names a secret variable is its value. A word holding
    // blanks came from quotes and may be a whole line of its own ("setUserVar ServerPassword x"
    // typed in quotes), so it is looked into the same way.
    const char* end = !line.empty() && line.back() == '\n' ? "\n" : "";
    Tokenizer tokenizer(line);
    std::string shown;
    std::string word;
    while (UserVarSystemBase::nextWordOnLine(tokenizer, word))
    {
        if (!shown.empty())
            shown += ' ';
        if (isSecretName(word))
        {
            std::string rest;
            // A secret name with nothing after it has no value to hide, so the line comes back as
            // typed and found stays as it was.
            if (!UserVarSystemBase::nextWordOnLine(tokenizer, rest))
                return line;
            found = true;
            return shown + word + " ****" + end;
        }
        // The typed line is depth 0, so quoted parts are opened at most two levels down, which
        // bounds the recursion.
        if (depth < 2 && word.find_first_of(" \t") != std::string::npos)
        {
            const std::string inner = maskSecretsIn(word, depth + 1, found);
            // The masked part gets its quotes back, since the tokenizer removed them, and the scan
            // stops here. Otherwise the word is added below as an ordinary one.
            if (found)
                return shown + "\"" + inner + "\"" + end;
        }
        shown += word;
    }
    // Returns the original rather than shown, which has lost the quotes and the exact spacing.
    return line;
}
