// Player is the server's player: the player's ship and character, a Sentient in the Game's entity
// table that also holds a slot of the Game's player list. It keeps the character's records (its
// statistics counters and 83 flags, among them the challenge modes), its ten quest slots with
// linked copies of the Game's quests, its item reuse timers, its two personal gates and known-gate
// tables, and what its client reports each tick: the position, the action and its targets. Its tick
// plays its ship's animations, counts the time played, attacks automatically, advances its quests
// and equipment and awards the near-death bonuses. It reaches its client only through its own
// ServerClient's command queue.
//
// The operations the players' commands and the Game's rules call that belong to the player's
// further rules (items, travel, training, recruits, death, trade) answer as a player without those
// rules would (nothing happens) until their rules arrive.
//
// The body is split by topic: Player.cpp (life cycle, the Entity and Sentient answers),
// PlayerQuests.cpp (quest slots, accepting, solving, rescue, escort, recruits), PlayerUpdate.cpp (the tick, reported positions, actions and automatic attack),
// PlayerServices.cpp (flags, equipment choices, item effects and the small services),
// PlayerOperations.cpp (the client's reference, the tutorial), PlayerTrade.cpp and
// PlayerTravel.cpp.
//
// Owned by the Game's table; main thread only.
#pragma once

#include "core/CommandRecord.h"
#include "core/IntArray.h"
#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "core/TimeSpan.h"
#include "core/WorldPosition.h"
#include "definitions/TradeOffer.h"
#include "model/ConnectCharacterRecord.h"
#include "model/PlayerFlags.h"
#include "server/player/MusicIntensity.h"
#include "server/creatures/Sentient.h"
#include "server/quests/Quest.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Actor;
class BitStream;
class DatabaseEntry;
class Gate;
class KnownGateTable;
class Inventory;
class MonsterType;
class PlayerCovenant;
class Stash;
class Vendor;
struct InventoryPlace;

// The character block of a Connect upload, read and checked, not yet stored: a returning
// character's state (hasState) or a new character's choices.
struct PlayerConnectUpload
{
    // Stat values a returning character carries; the stat vector keeps the first 158.
    static constexpr int32_t UploadedStatCount = ConnectCharacterRecord::UploadedStatCount;
    static constexpr int32_t ChallengeCount = ConnectCharacterRecord::ChallengeCount;
    static constexpr int32_t MaxBonusAmount = 1000;
    static constexpr int32_t MaxLevel = 100;

    bool hasState = false;
    std::string name;
    int32_t maxHealth = 0;
    int32_t health = 0;
    int32_t skillTree1 = 0;
    int32_t skillTree2 = 0;
    int32_t classIndex = 0;
    int32_t hullIndex = -1;
    uint32_t characterId = 0;
    IntArray stats{UploadedStatCount};
    IntArray funStats{CharacterFunStat::Count};
    std::unique_ptr<Inventory> inventory;
    std::array<std::unique_ptr<Quest>, 10> quests;
    std::vector<bool> flags;
    bool gatesPresent = false;
    WorldPosition playerGate;
    WorldPosition raidGate;
    std::vector<bool> levelBits;
    int32_t worldSizeId = 0;
    uint32_t firstSeed = 0;
    uint32_t secondSeed = 0;
    bool sameWorld = false;
    std::unique_ptr<KnownGateTable> knownGates;       // built from the world, the flags read
    std::unique_ptr<KnownGateTable> knownGatesByName;
    std::vector<int32_t> recruits;                    // member places to invite into the party
    bool positionPresent = false;
    WorldPosition position;
    std::vector<std::pair<int32_t, int32_t>> bonuses; // a new character's (stat, amount) spent points
    std::array<bool, ChallengeCount> challenges{};

    PlayerConnectUpload();
    ~PlayerConnectUpload();
};

// The actions a client reports that mean something to the server (the others only choose which
// inventory group the loot window shows).
namespace PlayerAction
{
enum Value : int32_t
{
    Attack = 2,
    AutoAttack = 3,
    Loot = 10,
    InspectEquipment = 15,
    CovenantHouse = 17,
    UseEntity = 18,
    UseEntityAlternate = 19,
    ActivateEntity = 20,
    ActivateEntityAlternate = 21,
    VendorTrade = 22,
    VendorTradeAlternate = 25,
    VendorTradeThird = 27,
    CovenantStash = 31,
};
}

// One personal gate of the player: the pair of gate objects and where they were made.
struct PlayerGateSlot
{
    SafePointer first;
    SafePointer second;
    WorldPosition position;
};

class Player : public Sentient
{
public:
    static constexpr int32_t QuestSlotCount = 10;
    static constexpr int32_t FlagCount = PlayerFlag::Count;
    static constexpr int32_t TutorialEndedFlag = PlayerFlag::TutorialEnded;
    static constexpr int32_t TeleportStoneFlag = PlayerFlag::TeleportStone;
    // The stances a player's pets take.
    static constexpr int32_t PetStanceCount = 3;
    // The personal gates: the player gate and the raid gate.
    static constexpr int32_t GateSlotCount = 2;

    // Class 0 with its starting attributes and full health, the inventory groups sized from the
    // settings, the basic regeneration effect, the records and slots empty; then reset.
    Player();
    // Reset; its covenant forgets it; its personal gates go; the quests it holds are abandoned.
    // Its client, when one controls it, no longer refers to it.
    ~Player() override;

    // The two event types of the "Player" listener type ("ThrowItem", "EscapePodRescue"), defined
    // at start-up; their handlers arrive with the rules that use them.
    static void defineEvents();

    // The player's state for a world it enters anew (and at construction and destruction):
    // targets, actions, gates, gate tables, trade, warps and chat partners cleared.
    void reset();

    // ---- What the Entity and the Sentient ask, answered for a player.
    ListenerType* getListenerType() const override { return findListenerType("Player"); }
    int32_t getKind() const override { return NetObjectKind::PlayerEntity; }
    bool canMove() const override { return true; }
    bool isInanimate() const override { return false; }
    bool canBePurged() const override { return false; }
    bool isSaved() const override { return false; }
    bool usesCharacterClass() const override { return true; }
    bool scalesDamageByAttackSpeed() const override { return true; }
    bool usesShipUpgrades() const override { return true; }
    float getMaxLightIntensity() const override { return 100.0f; }
    float getCurrentSpeed() const override { return speed; }
    float getKillUpgradeChance() const override;
    float getSizeScale() const override;
    float getXpShareFactor() const override;
    // 1.0; 1.05 in unlucky mode; 0.05 more in poverty mode.
    float getXpMultiplier() const override;
    // In ego mode a source below the player's level halves the multiplier.
    int32_t awardExperience(int32_t sourceLevel, int32_t kind, float amount) override;
    // The target of its attacks: the current target while alive (or without health), else, in
    // automatic attack, the automatic target while alive.
    Entity* getTarget() const override;
    bool isTargetingFriendlyNpc() const override;
    // Every player is an ally; the creature's rule for the rest.
    bool isAlly(const Entity* other) const override;
    bool isAtPeaceWith(const Entity* other) const override;
    // The action its client reports is its action state (Attack is the partly focused one).
    int32_t getActionState() const override { return actionCode; }
    Entity* getNpcPartner() const override { return actionTarget.getAs<Entity>(); }
    bool isNpcPartner(const Entity* other) const override { return other && actionTarget.get() == other; }
    // Where its last item or skill use aimed.
    void getHomePosition(WorldPosition& out) const override;
    // The inventory groups kept elsewhere: the loot window and its bags show what the action
    // aims at, the trade partner's goods or an open stash.
    InventoryGroup* getItemGroup(int32_t index) override;
    // Spending stamina restarts its regeneration delay.
    void changeStamina(int32_t amount) override;
    // Its records keep the largest blow of a projectile of its own and the best trap disarmed.
    void reportDamageDealt(int32_t total) override;
    void onTrapDisarmed(Trap* trap) override;
    void recordHealing(int32_t amount) override;
    // The item reuse timers, one per ItemTimer kind (None is always ready); starting one tells
    // the client "itemTimer %d %.1f".
    bool isItemTimerReady(int32_t timer) const override;
    void startItemTimer(int32_t timer, float seconds) override;
    float getItemTimerLeft(int32_t timer) const override;
    // A unique find is announced to every player ("FoundUniqueItem").
    void onItemFound(Item* item) override;
    // A type of message and its facing ("warpDir %.0f") for its client.
    void showMessage(const std::string& text, int32_t messageType) const override;
    void sendFacing() const override;
    void notifyCantEquipTwoHanded(bool first, bool second) override;
    // The hull's model and upgrades for its Captain rating.
    void updateShipModel() override;
    // Damage of its whole health, shields and plating to itself.
    void destroySelf() override;
    // The equipped items' own effects, then the item-effect table, then the stats.
    void onEquipmentChanged() override;

    // ---- The tick, reported positions and actions (PlayerUpdate.cpp).
    void update(float seconds) override;
    // A position its client reports; one within 0.01 in x and y of the current one changes
    // nothing.
    void setPosition(const WorldPosition& newPosition) override;
    // The action code and target number of its client's input: for action 31 the number is a
    // covenant index, for the others an entity number (above 3999: none).
    void setAction(int32_t code, uint32_t targetNumber);
    // The entity of that number (none above 3999) becomes the action target and the current target.
    void setActionTarget(uint32_t targetNumber);
    // One step of automatic attack on its target when in reach and the attack timer has run out.
    void autoAttack();
    // The enemy it attacks automatically; the player's attack rules choose one (none so far).
    virtual Entity* chooseAutoTarget();
    // The weapon its animations and the town's warning look at: the item the inventory gives for
    // the equipment group without a place.
    const ItemBase* getEquippedWeapon() const;

    // ---- Flags and challenge modes (PlayerServices.cpp). Bits outside 0..82 are never set.
    virtual bool hasFlag(int32_t flag) const
    {
        return flag >= 0 && flag < FlagCount && playerFlags.test(static_cast<size_t>(flag));
    }
    void setFlag(int32_t flag, bool on)
    {
        if (flag >= 0 && flag < FlagCount)
            playerFlags.set(static_cast<size_t>(flag), on);
    }
    bool isHardcoreMode() const override { return hasFlag(PlayerFlag::Hardcore); }
    bool isCursedMode() const override { return hasFlag(PlayerFlag::Cursed); }
    bool isUnluckyMode() const override { return hasFlag(PlayerFlag::Unlucky); }
    bool isPovertyMode() const override { return hasFlag(PlayerFlag::Poverty); }
    bool isFragileMode() const override { return hasFlag(PlayerFlag::Fragile); }
    bool isClumsyMode() const override { return hasFlag(PlayerFlag::Clumsy); }
    bool isPrimaDonnaMode() const override { return hasFlag(PlayerFlag::PrimaDonna); }
    bool isBareBonesMode() const override { return hasFlag(PlayerFlag::BareBones); }
    bool isNoLifeMode() const override { return hasFlag(PlayerFlag::NoLife); }
    bool isInEscapePod() const override { return hasFlag(PlayerFlag::InEscapePod); }
    bool isLonerChallenge() const { return hasFlag(PlayerFlag::Loner); }
    bool isSemiHardcore() const { return hasFlag(PlayerFlag::SemiHardcore); }

    // ---- Equipment choices and the inventory's upkeep (PlayerServices.cpp).
    // The first empty equipment place that may take the item, else the place whose item of the
    // same family compares worse; Hold (34) for none.
    int32_t findEquipSlot(const ItemBase* item) const override;
    // The first empty equipment place of a slot type the hull and the class allow; -1 for none.
    int32_t findFreeEquipPlace(int32_t slotType) const;
    // Whether the item is armour the entity should wear: the heaviest armour it may use and the
    // kind just below it.
    static bool isSuitableArmor(const EntityBase* entity, const ItemBase* item);
    // The six base attributes from the character class.
    void setClassBaseAttributes();
    // The item-effect table's status effects for the equipped items, batch by batch.
    void applyItemEffects();
    // Bag items linked to a monster type whose archetype is set, and key items of the main group,
    // go (a new world).
    void removeLinkedBagItems();
    void removeKeyItems();
    // The powerup places 0..2 of the main group close up.
    void packPowerups();
    // A new character's bag items go to the free equipment places 30..33 that take them, bags to
    // the main group, the rest where the inventory puts them.
    void arrangeBagItems();
    // Whether an item of groups 0..5 has the definition.
    virtual bool hasItemOfDefinition(const DatabaseEntry* definition) const;
    // Projectiles lying within 16 of it that it touched: the quests hear of it, they go.
    void touchPickupProjectiles();

    // ---- Quest slots (PlayerQuests.cpp). A slot is empty while its record has level -1 or no
    // definition; slots are scanned from 0 to 9 and the first match wins.
    // The slot holding the copy of that quest id; -1 when none does.
    int32_t findQuestSlot(int32_t questId) const;
    bool hasFreeQuestSlot() const;
    // The first empty slot; -1 when all ten are held.
    int32_t firstFreeQuestSlot() const;
    // Held slots, failed and completed quests included.
    int32_t countHeldQuests() const;
    bool hasQuestOfDefinition(const DatabaseEntry* entry) const;
    // The copy of that id is held, not failed and completed.
    bool isQuestSlotCompleted(int32_t questId) const;
    // Takes the Game's quest of that id into the first free slot under the quest's accept rules
    // and costs; the slot's record that now follows the master, or null when it was not taken.
    Quest* acceptQuest(int32_t questId);
    // acceptQuest for the callers that only ask whether it worked.
    virtual bool giveQuest(int32_t questId) { return acceptQuest(questId) != nullptr; }
    // The quest in the slot; null for a slot outside 0..9.
    Quest* getQuestSlot(int32_t slot) const
    {
        return slot >= 0 && slot < QuestSlotCount ? questSlots[static_cast<size_t>(slot)].get() : nullptr;
    }
    // The master quest of the copy's id refreshes every player's copy of it.
    void syncQuestCopies(const Quest& copy);
    // An open quest of its slots involves the level and comes from the covenant.
    bool hasQuestAtLevelFromCovenant(const Covenant* covenant, int32_t level) const;
    // A quest of its slots seeks knowledge of that technology.
    bool hasTechnologyKnowledgeQuest(const DatabaseEntry* technology) const;
    // Hands a completed quest in: a quest id, or a negative id for the quest of the covenant or
    // the NPC the player deals with. An explicit id is taken only for a quest the player holds
    // or one that covenant or NPC would take.
    virtual void turnInQuest(int32_t questId);
    // Every player hears of a quest solved: its copy is cleared and QuestsSolved counts it.
    virtual void onQuestSolved(int32_t questId, Player* solver);
    // A quest of its slots asks for an item that monsters of the type drop (MonsterQuestItem,
    // DeadlyPoison, Petrify, NewNpc and Illness quests still counting); questItemFor gives the
    // first such quest's DefaultItem and DefaultItemChance (null and 0 for none).
    virtual bool needsQuestItemFrom(const MonsterType* type) const;
    virtual void questItemFor(const MonsterType* type, DatabaseEntry*& definition, float& chance) const;

    // ---- Records.
    // The sector ended: the player's statistics and unlocks of a won (fully, or as an ally) or
    // lost game; the player's records fill them in.
    virtual void onGameWon(bool fullWin);
    virtual void onGameLost();
    // Its statistics counters (CharacterFunStat): an increment that would overflow stores -1.
    void addFunStat(int32_t stat, int32_t amount);
    int32_t getFunStat(int32_t stat) const { return funStats.get(stat); }
    // Keeps the larger of the counter and the value.
    void keepLargestFunStat(int32_t stat, int32_t value);
    // The entity the player controls besides its ship (an away party's leader); none.
    Entity* getLinkedEntity() const { return linkedEntity.getAs<Entity>(); }
    // Its covenant is the one of its covenant index (so that a covenant the Game deletes is never
    // reached through the player); setting it binds the covenant to the player as well.
    void setCovenant(PlayerCovenant* side);
    PlayerCovenant* getPlayerCovenant() const;
    // The covenant action 31 picked; none when its index names none.
    Covenant* getActionCovenant() const;

    // ---- NPCs it chats with.
    void setChatNpc(bool chatting, Entity* npc);
    bool isChattingWith(const Entity* npc) const;

    // ---- Equipment and items (the item commands).
    virtual void switchItemSet();
    virtual void repairStructure();
    virtual void moveItem(int32_t oldGroup, int32_t oldSlot, int32_t newGroup, int32_t newSlot);
    // Trade with the vendor the player deals with.
    virtual void sellItem(int32_t group, int32_t slot, int32_t newSlot);
    virtual void buyItem(int32_t slot, int32_t newGroup, int32_t newSlot);
    virtual void gambleItem(int32_t slot, int32_t newGroup, int32_t newSlot);
    // The vendors' services on the item at (group, slot), with their prices.
    virtual void repairItem(int32_t group, int32_t slot);
    virtual void payCrew(int32_t group, int32_t slot);
    virtual void reducePowerLoad(int32_t group, int32_t slot);
    virtual void enhanceItem(int32_t group, int32_t slot);
    virtual void increaseDurability(int32_t group, int32_t slot);
    virtual void customOrder(int32_t group, int32_t slot);
    virtual void splitItem(int32_t group, int32_t slot);
    // Making another entity use the player's items (none: no entity).
    virtual void forceUseItem(Entity* entity, int32_t group, int32_t slot);
    virtual void forceFood(Entity* entity);
    virtual void forcePotion(Entity* entity);
    virtual void throwItem(int32_t group, int32_t item, const WorldPosition& position);
    virtual void fillItem(int32_t group, int32_t item, Entity* target);
    // Combines what lies in the crafting group.
    virtual void craft();

    // ---- Orders and hired agents; the player's own covenant pays and acts.
    virtual void orderNewItem();
    virtual void orderNewGoodsItem();
    virtual void orderNewCrew();
    virtual void orderBomb(int32_t targetCovenant);
    virtual void hireSpyPropaganda(int32_t targetCovenant);
    virtual void hireSpyEspionage(int32_t targetCovenant);
    virtual void hireSpySabotage(int32_t targetCovenant);
    virtual void hireSpyPositiveRumor(int32_t targetCovenant, int32_t secondCovenant);
    virtual void hireSpyNegativeRumor(int32_t targetCovenant, int32_t secondCovenant);

    // ---- The character.
    // A skill of a tree used on a target (none: no target) aiming at a position.
    virtual void useSkill(int32_t tree, int32_t skill, Entity* target, const WorldPosition& position);
    // Training (PlayerTraining.cpp): an attribute by its name (Strength .. Captain) raised for a
    // point or bought back from a retraining vendor; a skill of a tree place raised, or lowered
    // for three times its training money (the client's command).
    virtual void increaseAttribute(const std::string& name);
    virtual void decreaseAttribute(const std::string& name);
    virtual void increaseSkill(int32_t tree, int32_t skill);
    virtual void decreaseSkill(int32_t tree, int32_t skill);
    // Lowered by one level, paid for only when chargeMoney; lookup follows the skill's own place.
    void decreaseSkill(int32_t tree, int32_t skill, bool chargeMoney, bool lookup);
    // The tutorial: skipping it ends it; restarting it ends it with its quests removed.
    virtual void skipTutorial(bool announce);
    virtual void restartTutorial();

    // ---- NPCs, companions and quests (the NPC and quest commands).
    // The actor joins the player's covenant, and its party with joinParty (PlayerQuests.cpp).
    virtual void recruit(Actor* actor, bool joinParty);
    // The first RescueNpc (else Kidnapping) quest about the NPC frees it.
    virtual void rescue(Actor* actor);
    // Escorts the NPC of a held Escort quest, else takes the NPC's Escort quest first.
    virtual void escort(Actor* actor);
    // The party (PlayerParty.cpp): the covenant member of that place follows the player unless the
    // party has reached a non-negative limit ("$$AlreadyHaveMaxPartySize$$"); disbanding sends
    // every follower home to the base.
    virtual void inviteRecruit(int32_t maxPartySize, int32_t recruitNumber);
    void disbandParty();
    virtual void resurrect();
    // The ground item of that number taken, when next to it and not someone else's.
    virtual void pickUpEntity(int32_t entityNumber);
    // A donation to the NPC, paid by the player.
    virtual void donateToNpc(Actor* npc);

    // ---- Travel and raids.
    // A jump through a known gate: the number names the level whose gate it is (as the sector map
    // sends it), and only a gate the player activated is a way there; a jump gate asks its fare
    // (mayPassGate).
    virtual void useGate(int32_t gateNumber);
    // Whether the player may go through the gate of the level: any gate but a jump gate, or a
    // jump gate it may use and whose fare it paid (refused with "$$CantAffordGate$$").
    bool mayPassGate(int32_t level);
    virtual void gateToCovenant(int32_t covenantIndex);
    // Binds it to its level's jump gate (the Game's fare rules).
    virtual void bindToJumpGate();
    // The gate of the level is known to the player from now on (told to it when announce is set);
    // the player's known-gate rules.
    virtual void activateGate(int32_t level, bool announce);
    // A new world is made around the player: it is reset; the rest of the player's rules for a
    // new world arrive with them.
    virtual void resetForNewWorld();
    // The powerup places changed: the player's rules take up what now sits in them.
    virtual void refreshPowerups() {}
    // Whether its known-gate record of the level (at the world's difficulty) is activated.
    virtual bool hasActivatedGate(int32_t level) const;
    // Every level's gate is known to it; the player's known-gate rules.
    virtual bool hasActivatedAllGates() const;
    // The level's gate counts as known in both its known-gate tables (the level's and the
    // section's), quietly: a joining player knows the start level's gate. The player's
    // known-gate rules.
    virtual void setGateKnown(int32_t level);
    // Its personal and shared stashes beside the gate it is bound to, made when it joins and
    // removed when it leaves; the player's stash rules, which do nothing unless the settings
    // say UsePersonalStashes.
    // (PlayerStashes.cpp)
    virtual void createStashes();
    virtual void removeStashes();
    // Both stashes move beside the jump gate of the bound level; any other gate leaves them.
    void placeStashes();
    // Whether it has been to the level; the player's visited-level set.
    virtual bool hasVisitedLevel(int32_t level) const;
    // Its keys dropped, on the way down into a dungeon.
    virtual void clearKeys() {}
    // The raid command's arguments: the covenant index, then at most ten member places of its
    // covenant (PlayerCovenantRaids.cpp).
    virtual void startRaid(const CommandArguments& arguments);
    // What a new position brings: the level's first visit, money and pickups nearby; the
    // player's travel and pickup rules.
    virtual void discoverLevel(int32_t level);
    virtual void pickupNearbyMoney();
    // Stamina, hunger and the power overload of each tick; the player's endurance rules.
    virtual void updateStamina(float seconds);
    virtual void updateHunger(float seconds);
    virtual void updateOverloadPenalty();
    // A score bonus of that name shown over the player; its score rules.
    virtual void awardBonus(const std::string& prefix, const std::string& name, int32_t score);

    // ---- Joining (PlayerConnect.cpp).
    // The character block of Connect, read and checked: false, with a log line and the stream
    // failed, for a short or damaged block, a class or hull index that names none, a Level
    // outside 1..100, Money above MaxMoney, or a spent bonus on a stat outside 0..157 or beyond
    // +-1000. Both gate tables are built from the world.
    static bool readConnectBlock(BitStream& stream, PlayerConnectUpload& upload);
    // Stores the upload: a returning character's state, or a new character's choices, its
    // starting lives, skill points and equipment; then the common tail (shown dead at health
    // below 1, the escape pod's model, the equipment's effects).
    void applyConnectData(PlayerConnectUpload& upload);
    // A new character's money and items from its class entry (none without a class).
    void giveStartingEquipment();
    // The first starter weapon of the class's table whose requirement it meets.
    void giveStarterWeapon();
    // A new item of the definition, prepared (cursed in cursed mode, random modifiers of rarity
    // 0, identified, fully repaired) and handed over in the group (a bag always to Main). False
    // without a definition.
    bool giveStartItem(DatabaseEntry* definition, Sentient* receiver, int32_t group);

    // ---- The player's own state that only its client receives (PlayerServerData.cpp). The
    // same writer gives the baseline of its kind. A priority-1 animation is sent once.
    void writeServerData(BitStream& stream);

    // ---- Items the rules hand over; the player's item rules fill them in.
    // A new item of the definition at the level: into the backpack (inBackpack), or dropped at
    // the player's feet when there is no room (dropped); neither when none could be made.
    virtual void receiveItemOfDefinition(const DatabaseEntry* definition, int32_t quality, int32_t level,
                                         bool& inBackpack, bool& dropped);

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
    // The trade ends for it; with tellPartner the partner ends its side too (without telling back).
    void endTrade(bool tellPartner);
    // Its own goods become the working offer's side 0 (the items as they lie now); the working
    // offer's sides are swapped and the partner's view follows (updateTradeOffer with side 1).
    void editTradeOffer(TradeOffer& working);
    // Its view of the partner's goods becomes the working offer's side; its client is told
    // ("updateTrade" with kind and amount of each) and its state number moves on.
    void updateTradeOffer(const TradeOffer& working, int32_t side);
    // An offered item that left its place, or another in its place, moves both sides' state
    // numbers on, so that no earlier confirmation covers the change; true when it did.
    bool checkTradeItems();
    // The trade negotiation: asking, withdrawing, opening and confirming.
    virtual void requestTrade();
    virtual void cancelTradeRequest();
    virtual void startTrade();
    virtual void finalizeTrade(int32_t revision);
    // The teleport stone: back to the town centre once per sector.
    virtual void useTeleportStone();

    // ---- The player's own state, in the order of its record.
    IntArray funStats{CharacterFunStat::Count}; // its statistics counters
    int32_t watcherLevel = -1;            // the level it watches the world from
    int32_t actionCode = 0;               // the action its client reports
    SafePointer currentTarget;            // what it faces as its target; told when that changes
    SafePointer actionTarget;             // what the action aims at (the NPC it deals with)
    SafePointer actionTargetSentient;     // actionTarget when it is a Sentient
    SafePointer actionTargetActor;        // ... an Actor
    SafePointer actionTargetStash;        // ... a Stash
    int32_t actionCovenantIndex = -1;     // the covenant action 31 looks at; -1 none
    SafePointer autoTarget;               // the enemy it attacks automatically
    std::array<PlayerGateSlot, GateSlotCount> gates; // the player gate and the raid gate
    std::array<std::unique_ptr<Quest>, QuestSlotCount> questSlots; // owned linked copies
    std::array<RandomTimer, ItemTimer::Count> itemTimers; // reuse delays, counted with its timers
    WorldPosition usePosition;            // where its last item or skill use aimed
    std::unique_ptr<KnownGateTable> knownGates;       // gates activated in this world, by level
    std::unique_ptr<KnownGateTable> knownGatesByName; // the same by section, from world to world
    std::bitset<FlagCount> playerFlags;   // tutorial, solved quests, challenge modes
    WorldPosition warpDestination;        // where its pending warp takes it
    bool warpPending = false;             // reported positions wait for the warp's confirmation
    int32_t lowestRecentHealth = 0;       // the lowest health since the last near-death bonus
    bool moving = false;                  // the ship moves (walk rather than idle)
    bool winConfirmed = false;            // the player confirmed a won sector
    RandomTimer staminaDelay;             // stamina regenerates once it runs out
    std::string lastNpcChat;              // the last NPC chat line sent to it
    std::vector<SafePointer> chatNpcs;    // NPCs whose chat it has open
    SafePointer tradeRequestTo;           // the player it asked to trade
    SafePointer tradeRequestFrom;         // the player that asked it
    SafePointer tradePartner;
    int32_t tradeSequence = 0;            // the state of its side of the trade; raised by every change
    int32_t tradeState = -1;              // the state number it confirmed last
    TradeOffer tradeOffer;                // side 0 its own goods, side 1 the partner's
    std::vector<SafePointer> tradeItems;  // the items its side-0 item entries name, in offer order
    int32_t npcFightInt = 0;              // the NPC fight rule's state
    bool npcFightFlag = false;
    uint32_t characterId = 0;             // the character's persistent id, the key of its record
    int32_t petStance = 1;                // how its pets behave, 0..2
    int32_t boundLevel = -1;              // the level whose jump gate it is bound to
    SafePointer playerStash;              // the stashes opened for it
    SafePointer sharedStash;
    float speed = 0.0f;                   // the ship's speed as its client reports it
    bool preferBetterItem = false;        // findEquipSlot keeps the better of two candidates
    bool atFriendlyPlanet = false;        // it carries the friendly planet's effect
    std::array<PendingOffer, 32> offersFromCovenants; // by covenant index
    int32_t diplomacyPartner = -1;        // the covenant it negotiates with; -1 none
    SafePointer linkedEntity;
    std::vector<bool> levelBits;          // one per world level, the client's record of each

    // ---- The fight: combat hooks, score bonuses, death, escape pod, resurrection, levels,
    // attack rules and world entry (PlayerCombat.cpp, PlayerBonuses.cpp, PlayerDeath.cpp,
    // PlayerEscapePod.cpp, PlayerResurrection.cpp, PlayerLevels.cpp, PlayerAttackRules.cpp).
    // What a hook raises the combat music by, read from the music entry of the other entity.
    enum class MusicRise : int32_t
    {
        Missed,
        Pain,
        Miss,
        Hit,
        Kill,
        EnemySkillUse,
        Killed
    };
    // The bindings of the "Player" listener type: "SuccessfulKill", "Resurrect",
    // "EscapePodRescue", "ThrowItem" and "CreateGate".
    static void registerHandlers();
    // Records, bonuses, the screen shake, pain, music and the equipment's reactions to a hit
    // taken, a hit dealt and a miss either way.
    void onDamaged(int32_t amount, Entity* attacker, bool overTime, bool reactive, bool critical, bool crushing,
                   bool stunning, bool deepWound) override;
    void onDealtDamage(int32_t amount, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                       bool noMusic) override;
    void onMissed(Entity* attacker, int32_t attackValue) override;
    void onAttackMissed(Entity* target, int32_t attackValue) override;
    // "SuccessfulKill": the kill records, the sprees, "kill %d" to its client, the music.
    void onSuccessfulKillEvent(Event& event);
    // The combat music of the other entity's entry rises; the music intensity rules fill it in.
    virtual void raiseMusicIntensity(const Entity* other, MusicRise rise);
    // The database id a "kill" or "death" line names for the entity: its covenant's definition
    // entry (-1 without one) for a covenant member, else its own entry; false for no line.
    static bool killLineId(const Entity* entity, int32_t& out);

    // Sprees: the kill counts of a window of time, per tracker.
    enum SpreeTracker : int32_t
    {
        KillingSpree = 0,
        SpecificKillingSpree = 1,
        ObjectKillingSpree = 2,
        Massacre = 3,
        SpreeTrackerCount = 4
    };
    struct SpreeEntry
    {
        const DatabaseEntry* key = nullptr;
        TimeSpan time;
    };
    void checkKillSprees(const Entity* killed);
    // Records the kill; true when the window now holds count kills (the list then empties).
    bool updateSpree(const DatabaseEntry* key, const TimeSpan& now, float window, int32_t count, bool specific,
                     int32_t tracker);
    // The sector ended won (own victory, or an ally's) or lost: statistics, quests, unlocks and
    // the end-of-sector score multipliers.
    void onSectorEnd(bool ownVictory);
    void onSectorLost();
    void onTriggerFired(const std::string& unlockName) override;
    void recordItemStatistics(const Item* item) override;

    // Death: the escape pod when one works, else the death with its records and penalties.
    void die(Entity* killer) override;
    // A soul stone worth part of the debt left where the player died, sent only to it.
    void dropSoulStone(int32_t debt);
    // Escape pod: a working pod is a usable "EscapePod" item; an installing one counts only
    // outside the equipment when installing is not asked about.
    static bool isWorkingEscapePod(const ItemBase* item, bool checkInstalling);
    void enterEscapePod(bool forced);
    void onEscapePodRescued(Event& event);
    void leaveEscapePod();
    void onCrewEscaped(Item* crew) override;

    // Resurrection: the "resurrect" command (after the respawn delay during raids), the
    // resurrection with its challenge rules and lives, and the revive of the ship.
    void requestResurrection();
    void resurrect(bool atResurrectionPoint);
    void onResurrectEvent(Event& event);
    void revive(bool atResurrectionPoint);

    // Levels: points, a reward, the sound and the message; false at the cap.
    // The skill points reaching the level brings.
    static int32_t levelUpSkillPoints(int32_t level);
    bool levelUp(bool quiet) override;
    void reputationLevelUp() override;
    // Where a level's reward went.
    enum class GrantResult : int32_t
    {
        None,
        Inventory,
        Ground
    };

    // Attack rules, automatic targets, kill records and world entry.
    bool canAttack(const EntityBase* target) const override;
    void onAttackedBy(Entity* attacker) override;
    void retargetOnAttack(Entity* attacker);
    static Entity* findNearestOpponent(const Sentient& sentient);
    static int32_t killValue(const Entity* victim, const Player& player, bool againstOwnLevel);
    void storeKillRecord(const Entity* victim, int32_t counter);
    // The experience worth of the record kept at the counter (and the one after it).
    int32_t recordedKillValue(int32_t counter, bool againstOwnLevel) const;
    void announceBonusSkill(int32_t stat);
    void resetStatusEffects();
    void enterNewWorld();
    Vendor* getActionVendor() const;

    std::array<std::vector<SpreeEntry>, SpreeTrackerCount> spreeTrackers; // oldest first
    bool killedAllMonsters = false;       // no monster was left when the last sector ended

    // ---- Items, services, gates and endurance: the item and travel commands' rules
    // (PlayerItems.cpp, PlayerItemTimers.cpp, PlayerItemServices.cpp, PlayerGrants.cpp,
    // PlayerItemActions.cpp, PlayerOrders.cpp, PlayerStamina.cpp, PlayerTravel.cpp).
    // A visible living enemy this close makes every repair unsafe.
    static constexpr float RepairSafeRange = 250.0f;
    // The range of the sounds of the player's own item handling.
    static constexpr float ItemSoundRange = 100.0f;
    // Where a granted item went; the name is the display name even when the item merged away.
    struct GrantedItem
    {
        Item* item = nullptr;  // the item placed or dropped; none when merged away or lost
        bool received = false; // in the bags (placed or merged)
        bool dropped = false;  // on the ground at the player's feet
        std::string name;      // the display name of what was granted; empty when nothing was
    };
    // A type-4 line with the text for its own client (nothing without a client).
    void tellRefusal(const std::string& text) const;
    // Money (stat 98) lowered by the amount, never below 0.
    void spendMoney(int32_t amount) { stats.subtractClamped(CharacterStat::Money, amount, 0); }
    // Alive for the item rules: no health at all, or health of at least 1.
    bool isAliveForItems() const { return getMaxHealth() <= 0 || getHealth() >= 1; }
    // The vendor it deals with, when it may not attack it; none otherwise.
    Vendor* getServingVendor() const;
    // Counted as used and used; the three first Main places close up afterwards.
    bool useItem(int32_t group, int32_t slot, Entity* target, const WorldPosition& position) override;
    // An item given to the player: used at once (UseOnPickup), stacked, or put into its bags and
    // moved to the preferred place; refused with "$$AlreadyHaveAllWeNeed$$" (food) or
    // "$$NoRoomInInventory$$". True when taken (the caller no longer owns the item).
    bool takeItem(Item* item, int32_t preferredGroup, int32_t preferredSlot);
    // The vendor services on everything: free ones charge nothing and need no vendor.
    void identifyAll() override { identifyAllItems(false); }
    void repairAll() override { repairAllItems(false); }
    void identifyAllItems(bool free);
    void repairAllItems(bool free);
    void repairStructure(bool free, bool quiet);
    // Hooks of its inventory: House guards and relics, installing equipment, reuse times; lost
    // items reach the quests.
    void onItemAdded(int32_t group, int32_t place, ItemBase* item, bool argument) override;
    void onItemRemoved(int32_t group, int32_t place, ItemBase* item) override;
    // The item at (group, place) used on a living creature it may not attack; a gift to the
    // creature's covenant when something of value went.
    void giveItem(Entity* target, int32_t group, int32_t place);
    // The best item of the entry (or one derived from it) in bags 2 to 5 given to the target.
    void giveItemOfEntry(Entity* target, const std::string& entryName);
    // The bag item of the entry, or one derived from it, with the highest value; (0, -1) none.
    InventoryPlace findBestItemOfEntry(const DatabaseEntry* entry) const;
    // A reward item: of the definition when one is given (else of any), identified, into the
    // bags or dropped at its feet. Never hands back a deleted item.
    GrantedItem giveRandomItem(DatabaseEntry* definition, int32_t grade, int32_t itemLevel);
    // Skills above their starting level that hang on a prerequisite come down, the points and
    // their money back.
    void checkSkillPoints();
    // The personal gates: the player gate (raid false) or the raid gate pair.
    bool createGatePair(const WorldPosition& position, bool raid, bool fallback);
    void removeGatePair(bool raid);
    // The position a known gate of that index leads to.
    WorldPosition getKnownGatePosition(int32_t gateIndex) const;
    // Whether the entity is sent to its client whatever the view says.
    bool isAlwaysRelevant(const Entity* entity) const;
    // Endurance: a stamina change restarts the regeneration pause; see updateStamina.
    void restartStaminaDelay();
    // The vendor services on one item and the spies, by kind.
    void hireSpy(int32_t kind, int32_t targetCovenant, int32_t secondCovenant);
    // The tutorial's end: skipped by the player, or finished by its last quest.
    void endTutorial(bool skipped);
    // A thrown item's damage range at a monster level, each end rounded half up.
    static void thrownDamage(const DatabaseEntry& entry, int32_t monsterLevel, int32_t& minDamage, int32_t& maxDamage);
    // The throw's impact, from the "ThrowItem" event's payload.
    void onThrowItem(BitStream& stream);
    // A chip moved onto an item: true when the move was a socketing (done or warned about).
    bool trySocketChip(int32_t chipGroup, int32_t chipPlace, int32_t targetGroup, int32_t targetPlace);
    // The Sentient's warp, then "warp %d %.1f %.1f" to its client, whose reported positions wait
    // for "WarpConfirm".
    void warp(const WorldPosition& target, int32_t flag) override;
    // The item and gate events of the "Player" listener type.
    void onThrowItemEvent(Event& event);
    void onCreateGateEvent(Event& event);

    // ---- Combat music (PlayerMusic.cpp).
    // An enemy's skill used on it raises that enemy's music.
    void onSkillUsedOn(Entity* user, Skill* skill) override;
    void onEnemySkillUsed(const Entity* enemy);
    MusicIntensity musicIntensity; // the fight's intensity per combat music

private:
    // Its client, when one controls it, forgets it.
    void forgetClient();
    // The action target and the current target, told of the change, with the typed copies.
    void applyActionTarget(Entity* target);
    // The pause between its attacks: the creature's spare timer, which the player uses for it.
    RandomTimer& attackTimer() { return reserveTimer; }
    // A near-death or close-call bonus: the dip below minHealth, then the rise above maxHealth.
    void checkHealthBonus(int32_t score, int32_t minHealth, int32_t maxHealth, const char* bonusName);
    // The ship's animations of the tick; false once it is dead.
    bool updateAnimations();
    void updateFriendlyPlanet();
};
