// The peer program's game client for the multi-process join test: a client of its own that speaks
// the game protocol to a server over UDP on 127.0.0.1, as much of it as the test looks at. It joins
// ("Join", "ReadyToConnect", a Connect with a new character's upload, "ReadyToPlay"), repeating
// each step until it is answered, then sends ClientInput at 20 a second that moves its ship along
// x by 10 units a second from x 100, with one "testMark" line in each of its first five messages
// that carry a new line. From the ServerData it receives it runs each command line once (by its
// number) and counts the "msg" lines; it reads the session block's client names as far as the
// block's own layout goes without a delta reference (the first block, coded against the baseline,
// which JoinResponse carried).
//
// Exit code 0 when it played for the whole time, saw the line "msg 2 \"AllHands\" 1 0 -1 -1"
// exactly once and found both names in a session block; 1 (with the reason on standard error)
// when not; 2 for bad arguments or a socket that would not open. Main thread only.
#pragma once

int runJoinClient(int argc, char** argv);
