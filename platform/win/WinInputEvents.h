// The game window's mouse and keyboard events as the input layer's command lines: until the
// platform's input system reads the devices itself, the window procedure hands every event of the
// game window here. Motion moves the input system's virtual pointer (the 640 x 480 screen as the
// renderer maps it); buttons, the wheel and keys become "buttonPress", "mouseScrollUp",
// "mouseScrollDown" and "keyPress" lines that the client routes. Main thread.
#pragma once

#include <cstdint>

union SDL_Event;

// Acts on an input event of the window windowId; other events are left alone.
void routeWindowInput(const SDL_Event& event, uint32_t windowId);
