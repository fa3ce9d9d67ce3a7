// The client's mirror of the local player: what the application spine and the interface read of
// it. Owned by the client system while a game runs; main thread only.
//
// The mirror does not follow the server's messages yet: every answer below is the one of a
// player that has nothing (no stats, items, quests, pets or trade), and the fields keep their
// neutral values until the player's messages fill them.
#pragma once

#include "core/WorldPosition.h"
#include "model/PlayerFlags.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

class CharacterClass;
class InventoryBase;
class QuestBase;
class SkillBase;

class PlayerClient
{
public:
    static constexpr int32_t QuestSlotCount = 10;

    PlayerClient() { questSlots.fill(-1); }
    virtual ~PlayerClient() = default;

    // The character was loaded from a file rather than made in the front end.
    virtual bool isLoadedCharacter() const { return loadedCharacter; }
    // The character's name: the chars/ files of its game are named after it.
    virtual const std::string& getName() const { return name; }

    // A stat by CharacterStat id (86 Level), the position, and whether a raid on or by it runs.
    virtual int32_t getStat(int32_t /*stat*/) const { return 0; }
    virtual WorldPosition getPosition() const { return {}; }
    virtual bool isInRaid() const { return false; }

    // What the player owns: its inventory (group 1 the equipment, 2 to 5 the bags, 25 the
    // bookshelf), its class, its skill at a place of a tree, its own copy of a quest by quest
    // index, and whether its unlock lists hold the database entry of a name.
    virtual InventoryBase* getInventory() const { return nullptr; }
    virtual const CharacterClass* getCharacterClass() const { return nullptr; }
    virtual SkillBase* findSkill(int32_t /*tree*/, int32_t /*place*/) const { return nullptr; }
    virtual QuestBase* findQuest(int32_t /*questIndex*/) const { return nullptr; }
    virtual bool hasUnlock(const std::string& /*name*/) const { return false; }
    // Texts built from the character: its title line, its challenge-mode marks (full: one line
    // each), and the map text of a level.
    virtual std::string getTitleText() const { return std::string(); }
    virtual std::string getOptionsText(bool /*full*/) const { return std::string(); }
    virtual std::string getLevelInfoText(int32_t /*level*/) const { return std::string(); }
    // The covenant selected on the covenant screens changed (the bestiary learns of it).
    virtual void onCovenantSelected(int32_t /*covenantIndex*/) {}

    // ---- Flags and modes ----
    // A bit of the player's flags; false outside 0..82.
    bool isPlayerFlagSet(int32_t bit) const { return bit >= 0 && bit < PlayerFlag::Count && playerFlags.test(bit); }
    bool isHardcoreMode() const { return isPlayerFlagSet(PlayerFlag::Hardcore); }
    bool isSemiHardcore() const { return isPlayerFlagSet(PlayerFlag::SemiHardcore); }
    bool isLonerChallenge() const { return isPlayerFlagSet(PlayerFlag::Loner); }
    bool isCursedMode() const { return isPlayerFlagSet(PlayerFlag::Cursed); }
    bool hasTeleportStone() const { return isPlayerFlagSet(PlayerFlag::TeleportStone); }
    // With the UI's stay-still toggle var set, the player's toggle; else while one of the keys
    // "VirtualStayStill1" and "VirtualStayStill2" is held.
    bool isStayingStill() const;
    // The player's current action code (14 while the gate map is on).
    int32_t getActionCode() const { return actionCode; }

    // ---- Quests ----
    // The quest index in a slot; -1 outside 0..9 or when the slot is empty.
    int32_t getQuestIndexInSlot(int32_t slot) const;
    // The slot holds a quest of the player's that has a level and a definition.
    bool hasQuestInSlot(int32_t slot) const;
    // The player does not hold quest q as completed, the game's quest q exists and its
    // definition's solved bit (QuestSolvedBitExact, else QuestSolvedBit plus the world's section)
    // is among the player's flags.
    bool canSkipQuest(int32_t questIndex) const;
    // The valid open quest of the slots with MaxTime above 0 and without Leadership that has the
    // least time left; with ConsiderUnacceptedTimedQuests also the game's Important quests of that
    // kind. Null when none.
    const QuestBase* findShortestTimeQuest() const;

    // ---- Pets and trade ----
    // The entities of the pet list that exist in the game's entity table and are pets.
    int32_t countPets() const;
    bool isTradeFinalized() const { return ownFinalizeMark == tradeStateNumber; }
    bool isTradeFinalizedByPartner() const { return partnerFinalizeMark == tradeStateNumber; }

    // ---- Mirrored state the interface reads ----
    std::bitset<PlayerFlag::Count> playerFlags;      // the player's flags
    std::array<int32_t, QuestSlotCount> questSlots{}; // quest index per slot, -1 empty
    int32_t activeItemSet = 0;                       // 0 or 1
    int32_t petMode = 0;                             // 0 defensive, 1 aggressive, 2 inactive
    std::vector<int32_t> pets;                       // entity numbers of its pets
    bool stayStillToggle = false;                    // the stay-still toggle's state
    int32_t actionCode = 0;                          // the current action
    int32_t requestingPlayer = -1;                   // entity number of who asked to trade
    int32_t tradePartner = -1;                       // entity number of the trade partner
    int32_t tradeStateNumber = 0;                    // grows with every change of the offers
    int32_t ownFinalizeMark = -1;                    // trade state number it finalized at
    int32_t partnerFinalizeMark = -1;                // ... and the partner's
    float tradeWaitTimer = 0.0f;                     // seconds before a trade may change
    bool requestingTrade = false;                    // sent "requestTrade", not cancelled

protected:
    bool loadedCharacter = false; // came from a character file
    std::string name;             // the character's name, "" until it has one
};
