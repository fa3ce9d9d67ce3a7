// The user-variable registry: every named setting of the program, found by name whatever its
// case and listed in case-insensitive name order. This base holds the variables and parses plain
// variable lines; UserVarSystem adds the configuration files, key-binding lines, user.cfg and the
// console commands. One object, owned by the application; main thread only.
#pragma once

#include "core/UserVar.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Tokenizer;

class UserVarSystemBase
{
public:
    UserVarSystemBase();
    virtual ~UserVarSystemBase();
    UserVarSystemBase(const UserVarSystemBase&) = delete;
    UserVarSystemBase& operator=(const UserVarSystemBase&) = delete;

    // Operations the implementation fills; the base's do nothing (parseConfigLine reads
    // variable lines only).
    virtual void loadConfigFiles() {}
    virtual void registerCommands() {}
    virtual void parseConfigLine(const std::string& firstWord, Tokenizer& tokenizer, bool flagWords);
    virtual void writeKeyBindings(std::string& out) { (void)out; }
    virtual void logError(const char* text) { (void)text; }
    virtual void logDeveloper(const char* text) { (void)text; }
    virtual std::string resolveConfigPath(const std::string& name, bool writable);
    virtual void saveUserConfig() {}

    // Set once the configuration files have been read; references work only from then on.
    bool isSetUp() const { return setUp; }
    void setSetUp(bool on) { setUp = on; }

    // The existing variable untouched; else, with create, a new one holding firstValue.
    // Registration by a system is this call with its default, so a file value wins.
    UserVar* findOrCreate(const std::string& name, const std::string& firstValue, bool create);
    UserVar* find(const std::string& name) const;

    // Values by name; the empty text, 0 or false for a missing variable.
    std::string getString(const std::string& name) const;
    int getInt(const std::string& name) const;
    float getFloat(const std::string& name) const;
    bool getBool(const std::string& name) const;
    // Create when missing (setInt with the empty text first), then set; saved variables save.
    void setString(const std::string& name, const std::string& text);
    void setInt(const std::string& name, int value);
    void resetToDefault(const std::string& name);

    // Tab completion: the first name after previous (or the first at all when previous is
    // empty) that begins with prefix, case-insensitively; the empty text when none is left.
    std::string completeName(const std::string& prefix, const std::string& previous) const;
    void collectByPrefix(const std::string& prefix, std::vector<std::string>& out) const;

    // Every variable in listing order.
    size_t count() const { return variables.size(); }
    void forEach(const std::function<void(const UserVar&)>& visit) const;

    // Reads the text of one configuration file (narrow, or UTF-16 after the bytes FF FE): the
    // first word of every line goes to parseConfigLine. flagWords is true for default.cfg only.
    void parseConfigText(const std::string& bytes, bool flagWords);

    // The next token of the current line, or false at its end. A read that finds a token without
    // moving on (a quote left open at a line end) also counts as the end, so that no reader of
    // the rest of a line can loop for ever.
    static bool nextWordOnLine(Tokenizer& tokenizer, std::string& out);

    // The passwords: secret whatever default.cfg says, so that a missing or damaged default.cfg
    // never shows them.
    static bool isAlwaysSecret(const std::string& name);
    // A variable that is secret, or a name that always is.
    bool isSecretName(const std::string& name) const;

protected:
    // The variable line after its first word: the value, then flag words; the variable is made
    // when missing and set without saving. A line ending with the word "Escaped" has its name
    // and value decoded. Returns the variable and the value it took.
    UserVar* parseVariableLine(const std::string& firstWord, Tokenizer& tokenizer, bool flagWords,
                               std::string& value);

private:
    struct NameLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    bool setUp = false;                                                 // configuration read
    std::map<std::string, std::unique_ptr<UserVar>, NameLess> variables; // by name, any case
};
