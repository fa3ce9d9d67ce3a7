// The keyboard and mouse codes of SDL's events as the game numbers them: keys by the game's own
// scan codes (the codes of keyNames.loc, Escape 1), mouse buttons 0 left, 1 right, 2 middle, 3 and
// 4 the side buttons. Pure look-ups; any thread.
#pragma once

// The game's code of an SDL scan code; 0 for a key the game does not know.
int hostGameKeyCode(int sdlScancode);
// The game's number of an SDL mouse button; -1 for a button beyond the fifth.
int hostGameMouseButton(int sdlButton);
