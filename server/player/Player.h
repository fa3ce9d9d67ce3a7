// Player is the server's player: the player's ship and character, a Sentient in the Game's entity
// table that also holds a slot of the Game's player list. So far it gives its listener type, its
// record kind, its ten quest slots with the linked copies of the Game's quests, and the few
// answers the Game's rules ask of a player, each as a player without a character would give it;
// the character, its commands and its rules arrive with the player's own Parts. Owned by the
// Game's table; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "server/quests/Quest.h"
#include "server/creatures/Sentient.h"

#include <array>
#include <cstdint>

class Player : public Sentient
{
public:
    static constexpr int32_t QuestSlotCount = 10;

    ListenerType* getListenerType() const override { return findListenerType("Player"); }
    int32_t getKind() const override { return NetObjectKind::PlayerEntity; }

    // ---- Quest slots. An empty slot holds no valid quest.
    // The slot holding the copy of that quest id; -1 when none does.
    int32_t findQuestSlot(int32_t questId) const;
    bool hasFreeQuestSlot() const;
    // The copy of that id is held and completed.
    bool isQuestSlotCompleted(int32_t questId) const;
    // A linked copy of the Game's quest of that id goes into the first free slot; a full set of
    // slots answers "$$FullQuestSlots$$". False when nothing was taken.
    virtual bool giveQuest(int32_t questId);
    // The player hands the quest in at once (quests that solve themselves).
    virtual void turnInQuest(int32_t /*questId*/) {}
    // Every player hears of a quest solved.
    virtual void onQuestSolved(int32_t /*questId*/, Player* /*solver*/) {}

    // One bit of the player's progress flags (tutorial, solved quests, challenge modes).
    virtual bool hasFlag(int32_t /*flag*/) const { return false; }
    // The entity the player controls besides its ship (an away party's leader); none.
    Entity* getLinkedEntity() const { return linkedEntity.getAs<Entity>(); }

    std::array<Quest, QuestSlotCount> questSlots; // linked copies of the Game's quests
    SafePointer linkedEntity;
    bool winConfirmed = false; // the player confirmed a won sector
};
