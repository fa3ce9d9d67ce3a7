// The peer program's game client for the multi-process join test: a client of its own that speaks
// the game protocol to a server over UDP on 127.0.0.1, as much of it as the test looks at. It joins
// ("Join", "ReadyToConnect", a Connect with a new character's upload, "ReadyToPlay"), repeating
// each step until it is answered, then sends ClientInput at 20 a second that moves its ship along
// x by half a unit per input from x 100 (its position is 100 + 0.5 x the input's sequence
// number), with a "testMark <n>" line, n from 0 to 4, in every tenth input until five were queued,
// each repeated until the server acknowledged it. Its first input is sent again, the same bits,
// until the server acknowledged it (a server that lost it could decode none of the others). It
// runs the command lines of ConnectResponse and ServerData once each, by their numbers, and counts
// the line "msg 2 \"AllHands\" 1 0 -1 -1".
//
// Exit code 0 when it played to the end of its time and ran that line exactly once; 1 (with the
// reason on standard error) when not; 2 for bad arguments or a socket that would not open. Main
// thread only.
#pragma once

int runJoinClient(int argc, char** argv);
