// The peer program's headless game client for the multi-process session test: the game's own
// client session (ClientSystem with its GameClient, a new character and its covenant) joined to a
// server over UDP on 127.0.0.1, its frame driven as the program's main loop drives it, with no
// window, sound or menus.
//
// "netpeer session <server port> <own port> <name> <seconds> <goal x> <other name> <other goal x>":
// the client binds its own port (PortClient), joins the server at the server port under the name
// and plays for the seconds. With "address" for the server port it joins as a player types the
// host's address on the multiplayer screen: ServerIPAddress 127.0.0.1, checked by verifyIpAddress,
// then "joinServerByIP" (the host's game port), and once joined it starts its game. Once playing
// it flies to (goal x, 100) in zone 0 and asks for a data rate of 8000 bytes a second (the client
// sends "dataRate 8000" once, as after a change of n_clientRecvDataRate). When its session roster
// lists both players by name with a level, and the other one's destination at (other goal x, 100),
// and its ServerData have been read to their end (the player covenant's block gave its covenant
// index, the player block its entity number), it sends the line "testMark 1" once.
//
// A trade role may follow, and after it the share of datagrams to lose on purpose: with "give" the
// client, once the roster is seen, targets the other player's ship and asks for a trade through
// its own commands ("requestTradeClient"), offers the item at the first place of its first bag
// ("addItemToOffer") and agrees to the offer once its state number has settled
// ("finalizeTradeClient"); with "take" it accepts the request it is shown
// ("acceptTradeRequestClient") and agrees likewise.
// When the server has ended the trade it sends "testMark 2" and stops two seconds later. A file of
// definitions may come last: the server's own, loaded as its sub-database 5, so that the items it
// sends name entries the client knows.
//
// Exit code 0 when it still played at the end of its time, had seen that roster and, with a role,
// saw its trade end; 1 (with the reason on standard error) when not; 2 for bad arguments. Main
// thread only.
#pragma once

int runSessionClient(int argc, char** argv);
