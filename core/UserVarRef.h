// A system's handle to a user variable: one pointer, copied freely. Every read first checks that
// the registry exists and has read its configuration, so a reference used too early logs an error
// and yields the empty value instead of reading a half-made registry. Main thread only.
#pragma once

#include <string>

class UserVar;

class UserVarRef
{
public:
    UserVarRef() = default;
    explicit UserVarRef(UserVar* variable) : variable(variable) {}

    // True when the reference holds a variable and the registry is set up; otherwise, when
    // report is set, logs "Trying to reference a userVar before it has been set up!".
    bool isReady(bool report = true) const;

    std::string getString() const;
    int getInt() const;
    float getFloat() const;
    bool getBool() const;
    std::string getName() const;
    // Sets the text, saving a saved variable; nothing when not ready.
    void setString(const std::string& text) const;

    UserVar* get() const { return variable; }

private:
    UserVar* variable = nullptr; // the variable, owned by the registry, or none
};
