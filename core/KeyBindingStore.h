// What the configuration reader needs of the key bindings: the rest of a "VirtualKey" line goes
// in, and user.cfg's binding lines come out. The key-binding system implements it and installs
// itself on the user-variable registry; the registry does not own it. Main thread only.
#pragma once

#include <string>

class Tokenizer;

class KeyBindingStore
{
public:
    virtual ~KeyBindingStore() = default;

    // Reads the rest of a "VirtualKey" line (the word itself already read).
    virtual void parseLine(Tokenizer& tokenizer) = 0;
    // Appends one "VirtualKey" line per binding.
    virtual void writeBindings(std::string& out) = 0;
};
