// Probes that answer whether a creature could receive a status effect of a definition: one
// effect made from each definition asked about, kept while the Game lives (a skill asks for every
// target it rates, every time it rates). The Game forgets them when it is reset, so that a
// database loaded afterwards is never answered from the old one. Server main thread only.
#pragma once

class DatabaseEntry;
class StatusEffect;

// The probe of the definition, made at level 1 without an inflicter on first use.
const StatusEffect& statusEffectProbe(const DatabaseEntry& definition);
void forgetStatusEffectProbes();
