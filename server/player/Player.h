// Player is the server's player: the player's ship and character, a Sentient in the Game's entity
// table that also holds a slot of the Game's player list. So far it gives its listener type, its
// record kind, its ten quest slots with the linked copies of the Game's quests, its progress
// flags, the NPCs that introduced themselves to it, and the operations the players' commands and
// the Game's rules call, each as a player without a character's rules of its own would answer
// (nothing happens); the character, its commands and its rules arrive with the player's own Parts.
// Owned by the Game's table; main thread only.
#pragma once

#include "core/CommandRecord.h"
#include "core/SafePointer.h"
#include "core/WorldPosition.h"
#include "definitions/TradeOffer.h"
#include "server/creatures/Sentient.h"
#include "server/quests/Quest.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

class Actor;
class BitStream;
class DatabaseEntry;
class MonsterType;

class Player : public Sentient
{
public:
    static constexpr int32_t QuestSlotCount = 10;
    // The stances a player's pets take.
    static constexpr int32_t PetStanceCount = 3;

    Player() = default;
    // Its client, when one controls it, no longer refers to it.
    ~Player() override;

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
    // The sector ended: the player's statistics and unlocks of a won (fully, or as an ally) or
    // lost game; the player's records fill them in.
    virtual void onGameWon(bool /*fullWin*/) {}
    virtual void onGameLost() {}
    // Its fun statistics (CharacterFunStat), counted over its career.
    void addFunStat(int32_t stat, int32_t amount)
    {
        if (stat >= 0 && stat < static_cast<int32_t>(funStats.size()))
            funStats[static_cast<size_t>(stat)] += amount;
    }
    int32_t getFunStat(int32_t stat) const
    {
        return stat >= 0 && stat < static_cast<int32_t>(funStats.size()) ? funStats[static_cast<size_t>(stat)] : 0;
    }
    virtual bool giveQuest(int32_t questId);
    // The player hands the quest in at once (quests that solve themselves).
    virtual void turnInQuest(int32_t /*questId*/) {}
    // Every player hears of a quest solved.
    virtual void onQuestSolved(int32_t /*questId*/, Player* /*solver*/) {}
    // A quest of its slots asks for an item that monsters of the type drop; questItemFor gives
    // the item's definition (none: the monster's own quest item) and its drop chance. The quests'
    // rules say which quests do; none so far.
    virtual bool needsQuestItemFrom(const MonsterType* /*type*/) const { return false; }
    virtual void questItemFor(const MonsterType* /*type*/, DatabaseEntry*& definition, float& chance) const
    {
        definition = nullptr;
        chance = 0.0f;
    }

    // One bit of the player's progress flags (tutorial, solved quests, challenge modes); false
    // outside the set.
    static constexpr int32_t FlagCount = 256;
    static constexpr int32_t TutorialEndedFlag = 0;
    virtual bool hasFlag(int32_t flag) const
    {
        return flag >= 0 && flag < FlagCount && progressFlags.test(static_cast<size_t>(flag));
    }
    void setFlag(int32_t flag, bool on)
    {
        if (flag >= 0 && flag < FlagCount)
            progressFlags.set(static_cast<size_t>(flag), on);
    }
    // The entity the player controls besides its ship (an away party's leader); none.
    Entity* getLinkedEntity() const { return linkedEntity.getAs<Entity>(); }

    std::array<Quest, QuestSlotCount> questSlots; // linked copies of the Game's quests
    SafePointer linkedEntity;
    bool winConfirmed = false; // the player confirmed a won sector
    // ---- Equipment and items (the item commands).
    virtual void switchItemSet() {}
    virtual void repairStructure() {}
    virtual void moveItem(int32_t /*oldGroup*/, int32_t /*oldSlot*/, int32_t /*newGroup*/, int32_t /*newSlot*/) {}
    // Trade with the vendor the player deals with.
    virtual void sellItem(int32_t /*group*/, int32_t /*slot*/, int32_t /*newSlot*/) {}
    virtual void buyItem(int32_t /*slot*/, int32_t /*newGroup*/, int32_t /*newSlot*/) {}
    virtual void gambleItem(int32_t /*slot*/, int32_t /*newGroup*/, int32_t /*newSlot*/) {}
    // The vendors' services on the item at (group, slot), with their prices.
    virtual void repairItem(int32_t /*group*/, int32_t /*slot*/) {}
    virtual void payCrew(int32_t /*group*/, int32_t /*slot*/) {}
    virtual void reducePowerLoad(int32_t /*group*/, int32_t /*slot*/) {}
    virtual void enhanceItem(int32_t /*group*/, int32_t /*slot*/) {}
    virtual void increaseDurability(int32_t /*group*/, int32_t /*slot*/) {}
    virtual void customOrder(int32_t /*group*/, int32_t /*slot*/) {}
    virtual void splitItem(int32_t /*group*/, int32_t /*slot*/) {}
    // Making another entity use the player's items (none: no entity).
    virtual void forceUseItem(Entity* /*entity*/, int32_t /*group*/, int32_t /*slot*/) {}
    virtual void forceFood(Entity* /*entity*/) {}
    virtual void forcePotion(Entity* /*entity*/) {}
    virtual void throwItem(int32_t /*group*/, int32_t /*item*/, const WorldPosition& /*position*/) {}
    virtual void fillItem(int32_t /*group*/, int32_t /*item*/, Entity* /*target*/) {}
    // Combines what lies in the crafting group.
    virtual void craft() {}

    // ---- Orders and hired agents; the player's own covenant pays and acts.
    virtual void orderNewItem() {}
    virtual void orderNewGoodsItem() {}
    virtual void orderNewCrew() {}
    virtual void orderBomb(int32_t /*targetCovenant*/) {}
    virtual void hireSpyPropaganda(int32_t /*targetCovenant*/) {}
    virtual void hireSpyEspionage(int32_t /*targetCovenant*/) {}
    virtual void hireSpySabotage(int32_t /*targetCovenant*/) {}
    virtual void hireSpyPositiveRumor(int32_t /*targetCovenant*/, int32_t /*secondCovenant*/) {}
    virtual void hireSpyNegativeRumor(int32_t /*targetCovenant*/, int32_t /*secondCovenant*/) {}

    // ---- The character.
    // A skill of a tree used on a target (none: no target) aiming at a position.
    virtual void useSkill(int32_t /*tree*/, int32_t /*skill*/, Entity* /*target*/, const WorldPosition& /*position*/) {}
    virtual void increaseAttribute(const std::string& /*name*/) {}
    virtual void decreaseAttribute(const std::string& /*name*/) {}
    virtual void increaseSkill(int32_t /*tree*/, int32_t /*skill*/) {}
    virtual void decreaseSkill(int32_t /*tree*/, int32_t /*skill*/) {}
    // The tutorial: skipping it ends it; restarting it ends it with its quests removed.
    virtual void skipTutorial(bool announce);
    virtual void restartTutorial();

    // ---- NPCs, companions and quests (the NPC and quest commands).
    // The entity the player talks or trades with.
    Entity* getNpcPartner() const override { return selectedEntity.getAs<Entity>(); }
    // The NPC introduced itself to the player; met false forgets that and the last chat line.
    bool hasMetNpc(const Entity* npc) const;
    void setMetNpc(bool met, Entity* npc);
    virtual void recruit(Actor* /*actor*/, bool /*joinParty*/) {}
    virtual void rescue(Actor* /*actor*/) {}
    virtual void escort(Actor* /*actor*/) {}
    virtual void inviteRecruit(int32_t /*maxPartySize*/, int32_t /*recruitNumber*/) {}
    virtual void resurrect() {}
    virtual void pickUpEntity(int32_t /*entityNumber*/) {}
    // A donation to the NPC, paid by the player.
    virtual void donateToNpc(Actor* /*npc*/) {}

    // ---- Travel and raids.
    // A jump through a known gate. Until the player's travel rules arrive the number names the
    // level whose gate it is (as the sector map sends it), and only the fare of a jump gate is
    // settled: the jump goes ahead when mayPassGate allows it.
    virtual void useGate(int32_t gateNumber);
    // Whether the player may go through the gate of the level: any gate but a jump gate, or a
    // jump gate it may use and whose fare it paid (refused with "$$CantAffordGate$$").
    bool mayPassGate(int32_t level);
    virtual void gateToCovenant(int32_t /*covenantIndex*/) {}
    // Binds it to its level's jump gate (the Game's fare rules).
    virtual void bindToJumpGate();
    // The gate of the level is known to the player from now on (told to it when announce is set);
    // the player's known-gate rules.
    virtual void activateGate(int32_t /*level*/, bool /*announce*/) {}
    // A new world is made around the player; the player's rules start it afresh there.
    virtual void resetForNewWorld() {}
    // The powerup places changed: the player's rules take up what now sits in them.
    virtual void refreshPowerups() {}
    // Whether its known-gate record of the level (at the world's difficulty) is activated.
    virtual bool hasActivatedGate(int32_t /*level*/) const { return false; }
    // Every level's gate is known to it; the player's known-gate rules.
    virtual bool hasActivatedAllGates() const { return false; }
    // The level's gate counts as known in both its known-gate tables (the level's and the
    // section's), quietly: a joining player knows the start level's gate. The player's
    // known-gate rules.
    virtual void setGateKnown(int32_t /*level*/) {}
    // Its personal and shared stashes beside the gate it is bound to, made when it joins and
    // removed when it leaves; the player's stash rules, which do nothing unless the settings
    // say UsePersonalStashes.
    virtual void createStashes() {}
    virtual void removeStashes() {}
    // Whether it has been to the level; the player's visited-level set.
    virtual bool hasVisitedLevel(int32_t /*level*/) const { return false; }
    // Its keys dropped, on the way down into a dungeon.
    virtual void clearKeys() {}
    // The raid command's arguments: the covenant index, then up to ten raiders' entity numbers.
    virtual void startRaid(const CommandArguments& /*arguments*/) {}

    // ---- Records. The player's own state that only its client receives; nothing of its own yet.
    virtual void writeServerData(BitStream& /*stream*/) const {}

    // ---- Items the rules hand over; the player's item rules fill them in.
    virtual bool hasItemOfDefinition(const DatabaseEntry* /*definition*/) const { return false; }
    // A new item of the definition at the level: into the backpack (inBackpack), or dropped at
    // the player's feet when there is no room (dropped); neither when none could be made.
    virtual void receiveItemOfDefinition(const DatabaseEntry* /*definition*/, int32_t /*quality*/, int32_t /*level*/,
                                         bool& inBackpack, bool& dropped)
    {
        inBackpack = false;
        dropped = false;
    }

    // ---- Deals with covenants and trades with players.
    // The offer a covenant put to the player; an answer from the client counts only for it.
    struct PendingOffer
    {
        bool pending = false;
        TradeOffer offer;
    };
    // Remembered when a covenant's offer goes to the player's client ("offerToPlayer").
    void rememberOfferFrom(int32_t covenantIndex, const TradeOffer& offer);
    // The pending offer of that covenant, taken out; false when it has none.
    bool takeOfferFrom(int32_t covenantIndex, TradeOffer& out);
    bool hasOfferFrom(int32_t covenantIndex) const;
    Player* getTradePartner() const { return tradePartner.getAs<Player>(); }
    // Its side of a trade ends (the partner is cleared when it is that one).
    void leaveTrade();
    // The trade negotiation: asking, withdrawing, opening and confirming.
    virtual void requestTrade();
    virtual void cancelTradeRequest();
    virtual void startTrade();
    virtual void finalizeTrade(int32_t revision);
    // The teleport stone: back to the town centre once per sector.
    virtual void useTeleportStone();

    std::array<PendingOffer, 32> offersFromCovenants; // by covenant index
    int32_t diplomacyPartner = -1;   // the covenant it negotiates with; -1 none
    SafePointer outgoingTradeRequest; // the player it asked to trade
    SafePointer incomingTradeRequest; // the player that asked it
    SafePointer tradePartner;
    int32_t tradeRevision = 0;       // raised by every change of the trade offer
    int32_t confirmedRevision = -1;  // the revision it confirmed last
    TradeOffer tradeOffer;           // side 0 its own goods, side 1 the partner's
    int32_t boundJumpGate = 0;       // the level of the jump gate it is bound to
    uint32_t characterId = 0;        // the character's persistent id, the key of its record
    static constexpr int32_t TeleportStoneFlag = 68;

    // ---- State.
    int32_t petStance = 0;          // how its pets behave, 0..2
    WorldPosition warpDestination;  // where its last warp took it
    bool warpUnconfirmed = false;   // the client has not yet placed it there
    SafePointer selectedEntity;     // the entity it has selected (a vendor, an NPC, a target)
    std::vector<SafePointer> metNpcs; // NPCs that introduced themselves to it
    std::string lastChatLine;       // the last NPC chat line sent to it
    std::array<int32_t, CharacterFunStat::Count> funStats{};
    std::bitset<FlagCount> progressFlags; // tutorial, solved quests, challenge modes
};
