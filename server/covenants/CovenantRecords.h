// The records a covenant travels in: its network state, which every client mirrors, coded against
// the covenant baseline. Free functions over the covenant's shared state, used by the Game's world
// state and its baselines; main thread only.
#pragma once

class BitStream;
class CovenantBase;

// Definition, name, index, level, standing, life stone, raid target, stats and the relation
// records it holds (relation, treaty, trade route).
void writeCovenantNetworkState(CovenantBase& covenant, BitStream& stream);

// The covenant's record in the world save: its definition by name, own name, level, standing,
// life stone, raid target, stats and every relation record with the times its treaty and trade
// route began.
void writeCovenantSave(CovenantBase& covenant, BitStream& stream);
// False, with the stream failed and the covenant unchanged, for a record that cannot be read
// whole or holds a count beyond its limits.
bool readCovenantSave(CovenantBase& covenant, BitStream& stream);
