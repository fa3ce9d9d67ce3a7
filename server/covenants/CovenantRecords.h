// The record a covenant travels in: its network state, which every client mirrors, coded against
// the covenant baseline. Used by the Game's world state and its baselines; main thread only. (The
// world save's block of a computer covenant is ActorCovenant's own.)
#pragma once

class BitStream;
class Covenant;

// Definition, name, home, elimination, influence, power stats, level, lifestone, the relation
// records toward the Game's covenants, quest offer, traits, money shown, raids, its quests,
// holdings, research and the kind's own element. In message mode the lists are list elements
// with their count, else a 32-bit count and the entries.
void writeCovenantNetworkState(Covenant& covenant, BitStream& stream);
