// What the key bindings ask of the input system: forgetting that a key is held (so the press that
// made a binding does not act at once) and the display name of a game-pad button. The input
// system implements it and installs it on the key bindings, which do not own it; without one the
// bindings ask nothing. Main thread only.
#pragma once

#include <string>

class KeyBindingInput
{
public:
    virtual ~KeyBindingInput() = default;

    virtual void clearKeyPressed(int key) = 0;
    virtual std::string padButtonName(int button) = 0;
};
