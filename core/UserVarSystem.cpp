#include "core/UserVarSystem.h"

#include "core/CommandSystem.h"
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
};

constexpr ConfigFileRow configFiles[] = {
    {"default.cfg", false, true},
    {"defaultWin.cfg", false, false},
    {"buildAlt.cfg", false, false},
    {"build.cfg", false, false},
    {"zones.cfg", false, false},
    {"zones.cfg", true, false},
    {"user.cfg", true, false},
};

// A value must read back as the same single token: blanks, quote characters and comment
// starters would otherwise split or cut it, so such values are quoted with their quotes escaped.
bool needsQuotes(const std::string& value)
{
    for (const unsigned char c : value)
        if (c == ' ' || c == '\t' || c == '"' || c == 0x93 || c == 0x94)
            return true;
    return value.find("//") != std::string::npos || value.find("/*") != std::string::npos;
}

std::string quoted(const std::string& value)
{
    std::string out = "\"";
    for (const unsigned char c : value)
    {
        if (c == '"' || c == 0x93 || c == 0x94)
            out += '\\';
        out += static_cast<char>(c);
    }
    out += '"';
    return out;
}
}

UserVarSystem::UserVarSystem() = default;
UserVarSystem::~UserVarSystem() = default;

void UserVarSystem::loadConfigFiles()
{
    for (const ConfigFileRow& row : configFiles)
    {
        std::string bytes;
        if (readConfigFile(row.name, row.writable, bytes))
            parseConfigText(bytes, row.flagWords);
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
        UserVarSystemBase::parseConfigLine(firstWord, tokenizer, flagWords);
        return;
    }
    if (keyBindings)
        keyBindings->parseLine(tokenizer);
    else
        keepBindingLine(tokenizer);
    // Whatever the reader left of the line is not a variable name.
    std::string rest;
    while (nextWordOnLine(tokenizer, rest))
    {
    }
}

void UserVarSystem::keepBindingLine(Tokenizer& tokenizer)
{
    std::string action;
    if (!nextWordOnLine(tokenizer, action) || action.empty())
        return;
    KeptBinding line{action, tokenizer.readString(false), -1};
    int padButton = -1;
    if (tokenizer.readInt(false, padButton))
        line.padButton = padButton;
    for (KeptBinding& kept : keptBindings)
    {
        if (equalsNoCase(kept.action, action))
        {
            kept.keyText = line.keyText;
            kept.padButton = line.padButton;
            return;
        }
    }
    keptBindings.push_back(line);
}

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
        appendFormat(out, "VirtualKey %s \"%s\" %d\n", kept.action.c_str(), kept.keyText.c_str(), kept.padButton);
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
        if (!variable.isSaved())
            return;
        const std::string& value = variable.getString();
        out += variable.getName();
        out += ' ';
        out += needsQuotes(value) ? quoted(value) : value;
        out += '\n';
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
    g_userVarSystem->forEach([](const UserVar& variable) {
        logPrint(LogDeveloper, "%s - %s\n", variable.getName().c_str(), variable.displayValue().c_str());
    });
}

void toggleUserVarCommand(const CommandArguments& arguments)
{
    if (UserVar* variable = commandVariable(arguments, "0"))
        variable->setString(variable->getInt() == 0 ? "1" : "0");
}

void setUserVarCommand(const CommandArguments& arguments)
{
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
        return g_userVarSystem ? g_userVarSystem->getString(name) : std::string();
    });
}

std::string UserVarSystem::maskSecrets(const std::string& line) const
{
    // Everything after the first word that names a secret variable is its value.
    Tokenizer tokenizer(line);
    std::string shown;
    std::string word;
    while (UserVarSystemBase::nextWordOnLine(tokenizer, word))
    {
        shown += shown.empty() ? word : " " + word;
        const UserVar* variable = find(word);
        if (variable && variable->isSecret())
        {
            std::string rest;
            if (!UserVarSystemBase::nextWordOnLine(tokenizer, rest))
                return line;
            shown += " ****";
            if (!line.empty() && line.back() == '\n')
                shown += "\n";
            return shown;
        }
    }
    return line;
}
