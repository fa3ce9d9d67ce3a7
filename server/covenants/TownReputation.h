// The town's shared opinions: what all town NPCs think of one of them, or of someone who wronged
// a friend of theirs, and marriages between NPCs. Each works on the personal reputation records
// the NPCs keep (Actor::findReputationRecord) over the Game's town NPCs. Free functions; main
// thread only.
#pragma once

#include <cstdint>

class Actor;
class Entity;

// Every town NPC but the subject changes its record about the subject by the amount.
void changeTownReputationOf(Entity* subject, float amount);
// Every town NPC's existing record about the subject gets the ReputationRecord status (none is made).
void setTownRecordState(Entity* subject, int32_t state);
// Every town NPC q other than the subject and the victim (within range of the subject when the
// range is above 0) changes its reputation with the subject by amount x (q's reputation with
// the victim - "DefaultNpcReputation") x 0.01; nothing when either is missing or the amount is 0.
void spreadReputation(Entity* subject, Entity* victim, float amount, float range);
// Both NPCs' records about each other become married, with fresh values drawn for spouses when
// randomize is set, unless either is married already or may have no relationships. True when
// they married.
bool marryNpcs(Actor* first, Actor* second, bool randomize);
