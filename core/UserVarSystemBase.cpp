/*
 * Keeps the variables in one map ordered without regard to case, and turns configuration text into
 * changes to them. parseConfigText finds the first word of a line and hands it to the virtual
 * parseConfigLine, whose version here goes on to parseVariableLine; that reads the rest of the
 * line and creates or updates the variable through findOrCreate. The getters go through find and
 * add nothing, while setString and setInt create what is missing. The map owns the variables, so
 * the pointers handed out are borrowed.
 */
#include "core/UserVarSystemBase.h"

#include "core/ConfigValue.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"

#include <vector>

UserVarSystemBase::UserVarSystemBase() = default;
UserVarSystemBase::~UserVarSystemBase() = default;

// Spellings that differ only in case are equivalent keys, so "gridsize" finds "GridSize" and the
// first spelling stays as the key.
bool UserVarSystemBase::NameLess::operator()(const std::string& a, const std::string& b) const
{
    // compareNoCase orders its second argument relative to the first.
    return compareNoCase(b, a) < 0;
}

std::string UserVarSystemBase::resolveConfigPath(const std::string& name, bool writable)
{
    (void)name;
    (void)writable;
    return std::string();
}

UserVar* UserVarSystemBase::findOrCreate(const std::string& name, const std::string& firstValue, bool create)
{
    if (UserVar* existing = find(name))
        return existing;
    if (!create)
        return nullptr;
    auto created = std::make_unique<UserVar>(this, name);
    // The raw pointer is taken before the unique_ptr moves into the map. It stays valid as the map
    // grows, because the variable itself does not move and no method of this class erases an
    // entry.
    UserVar* variable = created.get();
    // Marked secret before the first value is set, so a password variable never holds a value
    // while unmarked.
    if (isAlwaysSecret(name))
        variable->setSecret(true);
    variables.emplace(name, std::move(created));
    variable->setString(firstValue, true);
    return variable;
}

UserVar* UserVarSystemBase::find(const std::string& name) const
{
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.get();
}

// Like the other getters, this inserts nothing: asking for a misspelt name leaves no entry behind.
std::string UserVarSystemBase::getString(const std::string& name) const
{
    const UserVar* variable = find(name);
    return variable ? variable->getString() : std::string();
}

int UserVarSystemBase::getInt(const std::string& name) const
{
    const UserVar* variable = find(name);
    return variable ? variable->getInt() : 0;
}

float UserVarSystemBase::getFloat(const std::string& name) const
{
    const UserVar* variable = find(name);
    return variable ? variable->getFloat() : 0.0f;
}

bool UserVarSystemBase::getBool(const std::string& name) const
{
    const UserVar* variable = find(name);
    return variable && variable->getBool();
}

void UserVarSystemBase::setString(const std::string& name, const std::string& text)
{
    // With create true the result is not null, so it is used unchecked. A new variable is first
    // set to the empty text without saving, then to the real value by the ordinary call.
    findOrCreate(name, std::string(), true)->setString(text);
}

void UserVarSystemBase::setInt(const std::string& name, int value)
{
    findOrCreate(name, std::string(), true)->setInt(value);
}

void UserVarSystemBase::resetToDefault(const std::string& name)
{
    // A missing name is ignored rather than created. The default goes through the same
    // one-argument call as any other change.
    if (UserVar* variable = find(name))
        variable->setString(variable->getDefault());
}

std::string UserVarSystemBase::completeName(const std::string& prefix, const std::string& previous) const
{
    // Entries up to and including previous are skipped, then the first match is returned. With
    // "GridOffset" and "GridSize" registered, prefix "gr" and previous "GridOffset" give
    // "GridSize"; passing that back gives the empty text. A previous that names no variable also
    // yields the empty text, since the skipping never ends.
    bool pastPrevious = previous.empty();
    for (const auto& [name, variable] : variables)
    {
        if (!pastPrevious)
        {
            pastPrevious = equalsNoCase(name, previous);
            continue;
        }
        if (name.size() >= prefix.size() && equalsNoCase(std::string_view(name).substr(0, prefix.size()), prefix))
            return variable->getName();
    }
    return std::string();
}

void UserVarSystemBase::collectByPrefix(const std::string& prefix, std::vector<std::string>& out) const
{
    // Appends in name order without clearing out first; an empty prefix matches every variable.
    for (const auto& [name, variable] : variables)
        if (name.size() >= prefix.size() && equalsNoCase(std::string_view(name).substr(0, prefix.size()), prefix))
            out.push_back(variable->getName());
}

void UserVarSystemBase::forEach(const std::function<void(const UserVar&)>& visit) const
{
    for (const auto& entry : variables)
        visit(*entry.second);
}

bool UserVarSystemBase::nextWordOnLine(Tokenizer& tokenizer, std::string& out)
{
    const size_t before = tokenizer.offset();
    // The word may have been written even when the result is false, so a caller must not use it
    // then; parseVariableLine clears its value for that reason.
    return tokenizer.nextToken(out, false) && tokenizer.offset() != before;
}

bool UserVarSystemBase::isAlwaysSecret(const std::string& name)
{
    return equalsNoCase(name, "ServerPassword") || equalsNoCase(name, "ClientPassword");
}

bool UserVarSystemBase::isSecretName(const std::string& name) const
{
    const UserVar* variable = find(name);
    return (variable && variable->isSecret()) || isAlwaysSecret(name);
}

void UserVarSystemBase::parseConfigLine(const std::string& firstWord, Tokenizer& tokenizer, bool flagWords)
{
    std::string value;
    parseVariableLine(firstWord, tokenizer, flagWords, value);
}

UserVar* UserVarSystemBase::parseVariableLine(const std::string& firstWord, Tokenizer& tokenizer, bool flagWords,
                                              std::string& value)
{
    // A name alone on its line sets the variable to the empty text.
    if (!nextWordOnLine(tokenizer, value))
        value.clear();
    std::vector<std::string> words;
    bool escaped = false;
    // All the words are gathered before the variable is touched, because the escape word comes
    // after the name and value that it causes to be decoded. Reading to the line's end also leaves
    // the tokenizer ready for the next line.
    for (std::string word; nextWordOnLine(tokenizer, word);)
    {
        escaped = escaped || equalsNoCase(word, configEscapedWord);
        words.push_back(word);
    }
    if (escaped)
        value = decodeConfigToken(value);
    UserVar* variable = findOrCreate(escaped ? decodeConfigToken(firstWord) : firstWord, value, true);
    // findOrCreate leaves an existing variable alone, so this call is what lets a later line
    // replace an earlier value.
    variable->setString(value, true);

    // The flag words mean something only in default.cfg; elsewhere they are ignored so that a
    // user's own file can never make a variable saved or secret.
    if (!flagWords)
        return variable;
    // Flags are only switched on here: "GridSize 2 Save" marks the variable saved, and a later
    // line without the word does not undo it.
    for (const std::string& word : words)
    {
        if (equalsNoCase(word, "Save"))
            variable->setSaved(true);
        else if (equalsNoCase(word, "vidRestart"))
            variable->setVidRestart(true);
        else if (equalsNoCase(word, "Secret"))
            variable->setSecret(true);
    }
    return variable;
}

void UserVarSystemBase::parseConfigText(const std::string& bytes, bool flagWords)
{
    Tokenizer tokenizer = Tokenizer::overFile(bytes.data(), bytes.size());

    std::string word;
    // The read of a first word may cross line ends, so an override of parseConfigLine must consume
    // its whole line; otherwise the leftover words would be taken as names.
    for (size_t before = tokenizer.offset(); tokenizer.nextToken(word, true); before = tokenizer.offset())
    {
        // A token found without moving on would be found again for ever, so parsing stops here.
        if (tokenizer.offset() == before)
            break;
        // An empty quoted word at the start of a line names nothing; its line is passed over.
        if (word.empty())
        {
            std::string rest;
            // Without this, the 5 in a line such as "" 5 would be read next as a variable name.
            while (nextWordOnLine(tokenizer, rest))
            {
            }
            continue;
        }
        parseConfigLine(word, tokenizer, flagWords);
    }
}
