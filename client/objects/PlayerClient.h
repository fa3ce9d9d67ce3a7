// The client's mirror of the local player: the ship and character this client steers, and what the
// application spine, the slots and the interface read of it. Owned by the client system while a
// game runs (or as the front end's demonstration player); main thread only. It is an entity of its
// own, not the entity-table entry of the player's number (entityMirror, which the server's entity
// updates keep), and effects (the weather's) are started on it.
//
// It follows the server's player block of every ServerData (PlayerClientServerData.cpp), keeps
// its character in chars/<name>.chr (CharacterFile) and uploads it with Connect
// (PlayerClientConnect.cpp); it flies itself (PlayerClientMovement.cpp) and turns clicks into its
// target and action (PlayerClientTarget.cpp) and skill uses (PlayerClientSkills.cpp).
#pragma once

#include "client/objects/CharacterFile.h"
#include "client/objects/EntityClient.h"
#include "client/objects/InventoryClient.h"
#include "client/objects/QuestClient.h"
#include "client/objects/RenderedEntity.h"
#include "client/objects/SkillListClient.h"
#include "core/IntArray.h"
#include "core/SafePointer.h"
#include "core/Vector2.h"
#include "core/WorldPosition.h"
#include "definitions/Enumerations.h"
#include "model/KnownGateTable.h"
#include "model/PlayerFlags.h"
#include "world/PathFinder.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BitStream;
class EntityClient;
class PlayerCovenantClient;
class EntityBase;
class Hull;
class KnownGateTable;
class ItemBase;
class QuestBase;
class SafeClass;
class SkillBase;
class SkillListBase;

// What one place of the quick-use bar holds: kind 0 an item (first the inventory group, second the
// place), 1 a skill (the tree and the place), 2 nothing; the item or skill definition's database
// id (-1 none), and the slot's binding flag carried unchanged. An item binding whose place is -1
// while its id is set has run out.
struct UseSlotBinding
{
    int32_t kind = 2;
    int32_t first = -1;
    int32_t second = -1;
    int32_t contentId = -1;
    uint8_t flag = 0;
    bool operator==(const UseSlotBinding&) const = default;
};

class PlayerClient : public EntityClient
{
public:
    static constexpr int32_t QuestSlotCount = 10;

    // A player at the start position with nothing: empty stats, quests and skills, no target or
    // action.
    PlayerClient();
    // A held button lets go of the client system's capture first.
    ~PlayerClient() override;

    // The character was loaded from a file rather than made in the front end.
    virtual bool isLoadedCharacter() const { return loadedCharacter; }
    // The character's name: the chars/ files of its game are named after it.
    virtual const std::string& getName() const { return name; }

    // A stat by CharacterStat id (86 Level), the position, and whether a raid on or by it runs.
    int32_t getStat(int32_t stat) const override { return stats.get(stat); }
    // A fun statistic by CharacterFunStat id, the worth of one inventory group's items and of
    // all of them.
    virtual int32_t getFunStat(int32_t stat) const { return funStats.get(stat); }
    virtual int32_t getGroupWorth(int32_t group) const;
    virtual int32_t getTotalWorth() const;
    // The damage per second of its equipped weapons and skills; none until the player's queries
    // answer.
    virtual float getDamagePerSecond() const { return 0.0f; }
    virtual WorldPosition getPosition() const { return position; }
    virtual bool isInRaid() const { return false; }

    // What the item and skill slots ask of the player: the entity it interacts with (its target: a
    // vendor, a stash, an enemy ...) while that one lives (an object without health never dies);
    // with the flag the entity under the pointer stands in when there is no such target.
    virtual EntityBase* getInteractionEntity(bool withHovered) const; // PlayerClientTarget.cpp
    // Neutral until the mirror holds a character: the seconds left of an item timer, whether the
    // bag window of a container place is shown, whether an item beats what it wears (by price when
    // asked), the ready hints of slot widgets (kept only while ui_showUseHints is on), its hull and
    // its skills.
    virtual float getItemTimerLeft(int32_t timer) const;
    virtual void addUseHint(SafeClass* widget);
    virtual void removeUseHint(SafeClass* widget);
    virtual bool isBagMenuOpen(int32_t group, int32_t place) const;
    virtual bool isBetterThanEquipped(const ItemBase* item, bool byPrice) const;
    virtual const Hull* getHull() const { return hullDefinition; }
    virtual SkillListBase* getSkillList() const { return skillList.get(); }
    // Skill use: whether it has the power for the skill's level (and tells the player
    // "NotEnoughPower" when not), the use check's SkillUseResult (0 usable), the use on an entity or
    // at the pointer (the "useSkill" command), and the tree and place of its basic attack.
    virtual bool canUseSkill(const SkillBase* skill) const; // PlayerClientSkills.cpp
    virtual void reportNotEnoughPower();
    virtual int32_t getSkillUseResult(const SkillBase* /*skill*/) const { return 0; }
    virtual void useSkillOn(int32_t tree, int32_t place, EntityBase* target);
    virtual void useSkillAtCursor(int32_t tree, int32_t place);
    virtual void getBasicAttackSkill(int32_t& tree, int32_t& place) const;
    // The player's state flags (the bits skills require of their user).
    virtual uint32_t getStateFlags() const { return 0; }

    // The position of the gate the player is bound to (zone -1 when none).
    virtual WorldPosition getBoundGatePosition() const; // PlayerClientMap.cpp
    // The jump gates the player activated (null until the mirror holds them), and whether the
    // gate of a level is among them at the world's difficulty.
    virtual const KnownGateTable* getKnownGates() const { return knownGates[0].get(); }
    bool hasActivatedGate(int32_t level) const;
    // Whether one of the player's quests lies in a level (with the filter, not one whose giver is
    // at war with the player); none until the mirror holds its quests.
    virtual bool hasQuestInLevel(int32_t level, bool skipWarGivers) const;

    // The player's way points; a record of zone -1 is free. A level holds at most limit of them
    // (the interface's way-point colours): findWayPointSlot gives the record a new one of the
    // level takes (the first free one, else a new one at the end), -1 at the limit.
    struct WayPoint
    {
        WorldPosition position{-1, 0.0f, 0.0f, true};
        std::string name;      // empty when placed from the map
        int32_t colorSlot = 0; // the level's way points before it when placed
        int32_t extra = -1;    // -1 from the map
    };
    int32_t findWayPointSlot(int32_t level, int32_t limit)
    {
        int32_t inLevel = 0;
        int32_t free = -1;
        for (size_t i = 0; i < wayPoints.size(); ++i)
        {
            if (wayPoints[i].position.zone == level)
                ++inLevel;
            else if (wayPoints[i].position.zone == -1 && free == -1)
                free = static_cast<int32_t>(i);
        }
        if (inLevel >= limit)
            return -1;
        if (free != -1)
            return free;
        wayPoints.emplace_back();
        return static_cast<int32_t>(wayPoints.size()) - 1;
    }
    void addWayPoint(int32_t slot, const WorldPosition& position, const std::string& wayPointName, int32_t extra)
    {
        if (slot < 0 || static_cast<size_t>(slot) >= wayPoints.size())
            return;
        // The icon is chosen before the record takes the place, so that it is the level's first free one.
        const int32_t icon = pickWaypointIcon(position.zone);
        wayPoints[static_cast<size_t>(slot)] = {position, wayPointName, icon, extra};
    }
    void removeWayPointAt(const WorldPosition& position)
    {
        for (WayPoint& wayPoint : wayPoints)
            if (WorldPosition::equals(wayPoint.position, position))
                wayPoint = WayPoint();
    }
    std::vector<WayPoint> wayPoints;

    // What the item tooltips ask, neutral until the mirror holds a character: the comparison of
    // an item with what the player wears (nothing written when nothing compares), the equipment
    // place an item is compared with (34 for none), and a help topic shown once.
    virtual void getItemComparisonText(const ItemBase* item, const EntityBase* player, bool repurchase, bool atVendor,
                                       bool flag, std::string& out) const;
    virtual int32_t findComparedEquipPlace(const ItemBase* item) const { return findComparisonPlace(item); }

    // ---- Help topics (the read bits are kept with the character) ----
    // While a game runs and no character is being chosen: the topic, or the first unread one of
    // its chain, is offered as a button; with force an unread topic's menu opens at once.
    // (Inline, so that the class keeps no key function: the client game, linked before this
    // library, takes the class's type information from its own uses.)
    virtual void showHelpTopic(const std::string& topic, bool force = false) { followHelpTopicChain(topic, force); }
    void followHelpTopicChain(const std::string& topic, bool force);
    // Marks a topic read (-1 does nothing) and offers the next of its chain.
    void setHelpTopicRead(int32_t index);
    void setAllHelpTopicsRead();
    // Every topic unread again, and the start topic shown at once.
    void resetHelpTopics();
    bool isHelpTopicRead(int32_t index) const;
    std::vector<bool> helpTopicsRead; // by topic index; missing bits are unread

    // The quick-use bar's bindings by place; the list grows to a place stored, a place never
    // stored is empty, and a store that changes nothing (or names no place: 0 up to MaxUseSlots) is
    // ignored.
    static constexpr int32_t MaxUseSlots = 100;
    void setUseSlotBinding(int32_t index, const UseSlotBinding& binding);
    UseSlotBinding getUseSlotBinding(int32_t index) const;

    // Set for the character shown before a game starts: its skill points are spent locally.
    bool preview = false;
    std::vector<UseSlotBinding> useSlotBindings; // by bar place

    // What the player owns (its entity holds its class and inventory): its own copy of a quest by
    // quest index, and whether its unlock lists hold the database entry of a name.
    virtual QuestBase* findQuest(int32_t questIndex) const
    {
        for (const auto& quest : quests)
            if (questIndex != -1 && quest->questId == questIndex && quest->definition)
                return quest.get();
        return nullptr;
    }
    virtual bool hasUnlock(const std::string& /*name*/) const { return false; }
    // Texts built from the character: its title line, its challenge-mode marks (full: one line
    // each), and the map text of a level.
    virtual std::string getTitleText() const;
    virtual std::string getOptionsText(bool full) const
    {
        std::string text;
        appendCharacterOptions(text, full);
        return text;
    }
    virtual std::string getLevelInfoText(int32_t level) const;
    // The covenant selected on the covenant screens changed (the bestiary learns of it).
    virtual void onCovenantSelected(int32_t covenantIndex);

    // ---- Flags and modes ----
    // A bit of the player's flags; false outside 0..82.
    bool isPlayerFlagSet(int32_t bit) const { return bit >= 0 && bit < PlayerFlag::Count && playerFlags.test(bit); }
    bool isHardcoreMode() const { return isPlayerFlagSet(PlayerFlag::Hardcore); }
    bool isSemiHardcore() const { return isPlayerFlagSet(PlayerFlag::SemiHardcore); }
    bool isLonerChallenge() const { return isPlayerFlagSet(PlayerFlag::Loner); }
    bool isCursedMode() const { return isPlayerFlagSet(PlayerFlag::Cursed); }
    bool hasTeleportStone() const { return isPlayerFlagSet(PlayerFlag::TeleportStone); }
    bool isEgoMode() const { return isPlayerFlagSet(PlayerFlag::Ego); }
    bool isUnluckyMode() const { return isPlayerFlagSet(PlayerFlag::Unlucky); }
    bool isPovertyMode() const { return isPlayerFlagSet(PlayerFlag::Poverty); }
    bool isHonorableDeath() const { return isPlayerFlagSet(PlayerFlag::HonourableDeath); }
    bool isFragileMode() const { return isPlayerFlagSet(PlayerFlag::Fragile); }
    bool isClumsyMode() const { return isPlayerFlagSet(PlayerFlag::Clumsy); }
    bool isLostMode() const { return isPlayerFlagSet(PlayerFlag::Lost); }
    bool isPrimaDonnaMode() const { return isPlayerFlagSet(PlayerFlag::PrimaDonna); }
    bool isOnlyHope() const { return isPlayerFlagSet(PlayerFlag::OnlyHope); }
    bool isHungerMode() const { return isPlayerFlagSet(PlayerFlag::Hunger); }
    bool isBareBonesMode() const { return isPlayerFlagSet(PlayerFlag::BareBones); }
    bool isNoLifeMode() const { return isPlayerFlagSet(PlayerFlag::NoLife); }
    // The challenge modes present, appended to out: one "$$...Mode$$" line each after
    // "$$CharacterOptions$$:" in the long form, their "Abbrev" tokens after "$$CharacterOptions$$ - "
    // in the short one; nothing without a mode.
    void appendCharacterOptions(std::string& out, bool longForm) const;
    // With the UI's stay-still toggle var set, the player's toggle; else while one of the keys
    // "VirtualStayStill1" and "VirtualStayStill2" is held and no text field or the console has
    // the keyboard.
    bool isStayingStill() const;
    // One of the stay-still keys held (or pressed this frame), counted only while no text field
    // or the console has the keyboard: a Shift that types a capital letter does not hold the ship.
    static bool isStayStillKeyDown(bool pressedThisFrame);
    // The action code reported to the server: 3 for an idle auto-attack, 31 while the paused
    // relations menu talks to a covenant, else the current action.
    int32_t getActionCode() const { return getReportedActionCode(); }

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

    // ---- The session's part (the client system drives these) ----
    // A new character of that name: its choices are the class and skill trees chosen in the
    // front end (the first class while none is chosen) and no challenge modes.
    void setUpNewCharacter(const std::string& characterName);

    // ---- The character's files (chars/<name>.chr, its text export and the game log). The
    // character file (CharacterFile): loading gives false when there is no file of that name or it
    // is damaged (a newer version stops the program); continuing places the player where it stood,
    // and without full only the header (name, health, world, gates, stats, class, flags) is read.
    // Saving writes nothing for the front end's player or before the server gave it its entity.
    virtual bool loadCharacter(const std::string& characterName, PlayerCovenantClient* covenant, bool continuing,
                               bool full)
    {
        return CharacterFile::load(*this, characterName, covenant, continuing, full);
    }
    virtual bool saveCharacter(PlayerCovenantClient* covenant) { return CharacterFile::save(*this, covenant); }
    // The character's name from now on (the server's, or the file's).
    void setName(const std::string& newName) { name = newName; }
    // Back to a character that holds nothing: what a damaged file may have left is dropped.
    void clearCharacter();
    virtual bool exportCharacterText() { return true; }
    virtual bool saveGameLog() { return writeGameLog(); }
    // The sheet's writes the client makes itself (the abandon penalty, the fake player's profile).
    virtual void setStat(int32_t stat, int32_t value) { stats.set(stat, value); }
    virtual void addFunStat(int32_t stat, int32_t amount) { funStats.set(stat, funStats.get(stat) + amount); }
    // Its health and maximum: the entity-table mirror's while there is one, else the character's
    // own (the file's, or the server's through the mirror).
    int32_t getHealth() const override;
    int32_t getMaxHealth() const override;
    // The names of its challenge modes for the resume text, "" for none.
    virtual std::string getChallengeModesText() const
    {
        std::string text;
        appendCharacterOptions(text, false);
        return text;
    }
    // Rebuilds the skill list for the character's class (the fake player's class choice).
    virtual void rebuildSkillList() {}
    // The character-creation screens' player: no game runs, nothing of it is saved.
    bool fake = false;
    // The character block of Connect: a character that has played carries its state, a new one
    // its choices (class, skill trees, spent bonus points, challenge modes); the world's size id
    // and seeds tell the server whether it comes back into the same world (a saved character
    // going to another world sends its quest slots emptied).
    void writeConnectData(BitStream& stream, int32_t worldSizeId, uint32_t seed, uint32_t secondSeed);
    // The step after the upload: the current world becomes the character's; a saved character
    // that went to another world starts it without gates, message log or way points.
    void afterConnectWrite();
    // The player's own block of ServerData, read as the server writes it and applied with its
    // reactions (help topics, auto-shown quests, the trade delay, the statistics record, the save
    // when the escape pod launches or lands). False, the stream failed, for a damaged block: what
    // was read before the damage may have been taken.
    bool readPlayerData(BitStream& stream);
    // The entity number, and the entity-table mirror of it (none for a number outside the table).
    void setEntityNumber(int32_t number);
    EntityClient* getEntityMirror() const;
    // The party's n-th member (-1 out of range) and whether an entity number is in the party.
    int32_t getPartyMember(int32_t n) const { return getPartyMemberNumber(n); }
    bool isPartyMember(int32_t number) const;
    // The world the character last connected to becomes the current one; the first two gate
    // tables are built for it when they are not yet.
    void captureWorldIdentity();
    void resetForNewWorld();
    // The player is placed in a zone at its stored x and y.
    void placeInZone(int32_t zone) { position.zone = zone; }
    // The local player's share of the input routing: a key that went down (the thruster keys)
    // and a click at the end of the button chain, which becomes its action, target or move.
    void handleKey(int key, bool repeat) { handleThrusterKey(key, repeat); }
    void handleClick(int button, bool down, int x, int y) { handleButton(button, down, x, y); }
    // The target moves to the next or previous attackable monster (near the player only, within a
    // distance, on screen only); none is known until the entity table is mirrored.
    void selectNextEnemy(bool nearOnly, float maximumDistance, bool onScreenOnly);
    void selectPrevEnemy(bool nearOnly, float maximumDistance, bool onScreenOnly);
    // A learned skill whose definition has NeedsDeadBody.
    bool hasDeadBodySkill() const { return deadBodySkill; }
    // The entity number of the n-th party member, -1 for none.
    int32_t getPartyMemberNumber(int32_t n) const
    {
        return n >= 0 && n < static_cast<int32_t>(party.size()) ? party[static_cast<size_t>(n)] : -1;
    }

    // What ClientInput sends of the player besides its place, destination and facing (the
    // entity's own).
    float speed = 0.0f;           // forward speed of the thrusters
    bool movedThisFrame = false;  // the ship moved in its last movement step
    std::vector<int32_t> party; // entity numbers of the party members
    bool deadBodySkill = false;
    // The character's choices: CharacterClass index, the two skill trees, its id.
    int32_t characterClass = 0;
    int32_t skillTree1 = 0;
    int32_t skillTree2 = 0;
    uint32_t characterId = 0;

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
    bool requestingTrade = false;                    // sent "requestTrade", not cancelled
    // The relations screen: trading with a covenant is under way (a trade, quest or item page).
    bool tradingWithCovenant = false;

    // ---- The character the server and the character file fill ----
    IntArray stats{CharacterStat::Num};        // by CharacterStat
    IntArray funStats{CharacterFunStat::Count}; // by CharacterFunStat
    std::unique_ptr<InventoryClient> inventory = std::make_unique<InventoryClient>();
    std::array<std::unique_ptr<QuestBase>, QuestSlotCount> quests; // the slots' quest records
    // Known gates: the live level table and section table of this world, then the two tables the
    // character file read (handed to the live ones when the character comes back to its world).
    std::array<std::unique_ptr<KnownGateTable>, 4> knownGates;
    std::array<WorldPosition, 2> storedPositions; // the player gate and the raid gate
    std::vector<bool> discoveredLevels;           // by level index
    std::vector<int32_t> partyRecruitIndices;     // the party's places in the covenant's crew
    int32_t serverTargetEntity = -1;              // the target the server proposes
    int32_t boundLevel = -1;                      // level of the jump gate the player is bound to
    uint32_t entityFlags = 0; // EntityFlags
    uint32_t statusFlags = 0; // EntityState bits of its status effects
    std::string serverModelName;  // the model the server names for it
    int32_t serverAnimation = 0; // the animation the server last announced for its mirror
    int32_t serverAnimationPriority = 0;
    int32_t animationLoopMode = 0;
    int32_t lastClassSeen = -1;                   // the class the interface was last told of
    std::array<int32_t, 3> worldIdentity{};       // world size id, first seed, second seed
    bool uploadedToOtherWorld = false;            // the last upload went to another world
    // The bestiary: per monster definition (entry id) how many the player killed, and how many
    // times one killed the player.
    std::vector<std::pair<int32_t, int32_t>> bestiaryKills;
    std::vector<std::pair<int32_t, int32_t>> bestiaryKilledBy;

    // ---- The local player's own object: reset, mirror, steering, target, skills ----
    // The action codes its own rules name: the interaction codes, plus 3 (auto-attack while idle)
    // and 31 (talking to a covenant in the relations menu), both only reported.
    enum Action : int32_t
    {
        ActionNone = 0,
        ActionAttack = 2,
        ActionAutoAttack = 3,
        ActionWalkTo = 4,
        ActionStash = 10,
        ActionCovenantGate = 14,
        ActionNpcEquipment = 15,
        ActionLifeStoneUse = 18,
        ActionLifeStone = 19,
        ActionVendor = 22,
        ActionPickUp = 23,
        ActionQuestGiver = 24,
        ActionSolveQuest = 25,
        ActionTalkingToCovenant = 31,
    };
    // A user variable's flag; false before the registry exists.
    static bool userFlag(const char* name);
    // Back to the start position facing -45 degrees, standing still with no order, target,
    // action, trade or party; the quest slots, first gate table and way points emptied.
    void reset();
    // The table entry at the player's number, null when none (getEntityMirror).
    // Ignores a move within 0.01; else tells the World where its watcher is.
    void setPosition(const WorldPosition& newPosition) override;
    float getRoll() const override { return roll; }
    float getMoveSpeed() const override;
    // The character sheet and the inventory are the player's own (skill checks read them).
    const IntArray* getStats() const override { return &stats; }
    InventoryBase* getInventory() const override { return inventory.get(); }
    ItemBase* getInventoryItem(int32_t group, int32_t place) const override
    {
        return inventory ? inventory->getItem(group, place) : nullptr;
    }
    // The skill at a tree and place (null outside 0..2, 0..19 or when empty), the class's tree,
    // and the seconds left of an item timer (0 for kind 0 and idle timers).
    SkillBase* getSkill(int32_t tree, int32_t place) const;
    const CharacterClass* getCharacterClass() const override;
    // Whether the player may stand at a position: no solid cell within its radius and no solid
    // entity whose solid type is in the mask overlapping it (PlayerClientMovement.cpp).
    virtual bool canMoveTo(const WorldPosition& point, uint32_t solidMask) const;
    // The table's solid entities (not the player) whose solid type is in the mask, within the
    // half extents around the player (the path finder's obstacles).
    void collectEntitiesAlong(std::vector<EntityBase*>& out, const Vector2& halfExtents,
                              uint32_t solidMask) const override;
    // One frame of steering (path or thrusters); true when the ship moved.
    bool move(float seconds);
    bool setMoveDestination(const WorldPosition& point);
    void followEntity(EntityClient* entity);
    void stopMoving();
    void teleport(const WorldPosition& point);
    // A free spot at or next to the position (with the compass step to it), and a path search
    // from a position to pathGoal (asked again once for the finder's proposed goal).
    bool findFreeSpotNear(WorldPosition& spot, int32_t& stepCode) const;
    void findPath(const WorldPosition& from);
    // The thruster keys; true when the key was one of them.
    bool handleThrusterKey(int key, bool repeat);
    // The target, the current action and the click chain's end (PlayerClientTarget.cpp).
    virtual void setTarget(EntityBase* entity, bool cancelAction);
    EntityClient* getTarget() const { return target.getAs<EntityClient>(); }
    EntityClient* getHoverEntity() const { return hoverEntity.getAs<EntityClient>(); }
    int32_t getTargetNumber() const;
    bool chooseNpcMenu(int32_t code, bool force);
    int32_t getReportedActionCode() const;
    int32_t getInputTargetEntity() const;
    EntityClient* getAttackTarget(bool allowServerTarget) const;
    bool hasAttackableTarget() const;
    bool handleButton(int button, bool pressed, int x, int y);
    void releaseButton(int button);
    static bool onCapturedButton(int button, bool down, int x, int y);
    // Skill use (PlayerClientSkills.cpp): the checked use that sends "useSkill", the click and
    // use-slot path (true when a use started), the waiting CanAutoAttack skill sent once its target
    // is in reach (the update calls it), and use slot 0 following the left-click action.
    void useSkill(int32_t tree, int32_t place, EntityClient* chosen);
    bool useSkillOn(int32_t tree, int32_t place, EntityClient* entity, int32_t button, bool flag);
    void updatePendingSkill();
    void refreshUseSlots();
    void getLeftClickSkill(int32_t& tree, int32_t& place) const;
    bool hasPowerFor(int32_t tree, int32_t place) const;
    void showNotEnoughPower();
    // The target becomes the entity, and the action its interaction code (forced).
    void interactWith(EntityClient* entity, bool flag);
    // At rest within "NextToDistance" of the target ("NextToDistanceForItems" for an item; the gap
    // less both radii), and the target in sight.
    bool isNextToTarget() const;

    // Steering state.
    WorldPosition pathGoal;           // the point the path finder aims at
    WorldPosition moveDestination;    // the end of the move order
    bool isMoving = false;            // a move order runs
    bool needsPath = false;           // ... and still wants a path search
    bool reachedWaypoint = true;      // standing on the last waypoint
    WorldPosition nextWaypoint;       // end of the path step being walked
    int32_t lastStepCode = 0;         // compass step being walked
    bool hasWaypoint = false;         // nextWaypoint is being walked to
    SafePointer followTarget;         // the entity the order follows
    bool isFollowing = false;
    Vector2 destinationDirection;     // toward moveDestination when the order was given
    PathBuffer path{};                // [0] steps, [1] next step, then compass steps
    bool thrusterOn = false;
    // Target and action.
    SafePointer target;               // the selected entity
    SafePointer hoverEntity;          // the entity under the pointer this frame
    SafePointer entityMirror;         // the table entry of the player's number
    std::array<bool, 3> leftButtonHeld{};  // held, repeat on the target, keep the target
    std::array<bool, 2> rightButtonHeld{}; // held, repeat
    bool talkingToCovenant = false;   // the relations menu has a covenant open
    std::array<int32_t, 2> pendingSkill{-1, -1}; // waits for its target to come in range
    // What the player owns besides the character sheet.
    std::unique_ptr<SkillListClient> skillList = std::make_unique<SkillListClient>();
    ResourceHandle selectedTargetShader;  // "SelectedTarget"
    std::array<ResourceHandle, 24> soundHandles; // the "SoundName..." sounds of the player
    uint32_t characterSeed = 0;       // drawn from random stream 0, kept with the character
    int32_t finalizedTradeOther = -1; // reset with the trade state
    // The game log (GameLogFile.cpp): a finished line joins the lines not yet written; writing
    // appends them to the character's log of this world (not for the front end's player, nor
    // before the player has its entity) and empties the list.
    void addLogLine(const std::string& text);
    bool writeGameLog();
    // The character sheet as one log line (GameLogCharacterSheet.cpp); nothing for a player that
    // is not the local one, has no entity yet or no class.
    void logCharacterSheet();
    std::vector<std::string> pendingLogLines;

protected:
    // The two steering models of move; the thrusters answer whether the ship slowed down.
    void movePath(float step, float moveSpeed);
    bool moveThrusters(float step, float baseSpeed);
    // The next compass step of the path as a waypoint; false when the path is used up.
    bool takeNextPathStep(WorldPosition& waypoint);
    // The action switch's pieces: a living, attackable monster within 200, an effect on the
    // target that damage ends, and the menus and effects of an action that starts.
    bool isEnemyTooClose() const;
    // The table's solid mirrors filed under every grid cell that their disc, widened by the
    // player's radius, touches; rebuilt when the mirrors' layout stamp moved, so that canMoveTo
    // asks the few mirrors of one cell rather than 4,000 numbers.
    bool isBlockedByMirror(const WorldPosition& spot, uint32_t solidMask) const;
    void rebuildMirrorCells() const;
    // One filing of a mirror: its cell, number, solid-type bit and the disc it blocks, kept here so
    // that a query reads no mirror that does not reach the spot.
    struct MirrorCellEntry
    {
        int64_t key;
        int32_t number;
        uint32_t solidBit;
        WorldPosition destination;
        float radius;
        bool operator<(const MirrorCellEntry& other) const { return key < other.key || (key == other.key && number < other.number); }
    };
    mutable std::vector<MirrorCellEntry> mirrorCells; // sorted by cell key
    // What a query reads of each filing, in the same order: the disc's centre, the square of the
    // distance within which it may block the player (a little generous: the mirror decides), the
    // mirror's number and solid-type bit. Half the size of a filing, so that a crowded level's
    // cells stay in the cache.
    struct MirrorDisc
    {
        float x;
        float y;
        float reachSquared;
        int32_t number;
        uint32_t solidBit;
    };
    mutable std::vector<MirrorDisc> mirrorDiscs;
    // Per zone with filed mirrors: zone, columns, rows and where its cells begin in
    // mirrorCellStarts, which holds each cell's first filing (and one past the zone's last).
    mutable std::vector<std::array<int32_t, 4>> mirrorZoneGrids;
    mutable std::vector<int32_t> mirrorCellStarts;
    mutable std::vector<int32_t> largeMirrors;                    // too large to file by cells
    mutable uint64_t mirrorCellsStamp = ~uint64_t(0);
    mutable const void* mirrorCellsTable = nullptr;               // the client game they were built from
    mutable float mirrorCellsRadius = -1.0f;                      // the player radius they were built for
    bool targetHasDamageBreakingEffect() const;
    void openActionMenus(int32_t code);
    friend class CharacterFile;
    bool loadedCharacter = false; // came from a character file
    std::string name;             // the character's name, "" until it has one

public:
    // Per-frame state and server events (PlayerClientFrame.cpp)
    // The item timers by ItemTimer (0 None is never started): running, full time and time left.
    struct ItemTimerState
    {
        bool active = false;
        float duration = 0.0f;
        float remaining = 0.0f;
    };
    static constexpr int32_t ItemTimerCount = 8;
    std::array<ItemTimerState, ItemTimerCount> itemTimers{};
    // "itemTimer": starts the timer of an index 1..7; any other index is ignored.
    void startItemTimer(int32_t index, float seconds);
    // "warp": the player stands at the position at once, without gliding there.
    void warpTo(const WorldPosition& where);
    // The bestiary's kill and death counts by monster definition; counted once the bestiary does.
    virtual void countBestiary(int32_t databaseIndex, bool death);
    // The local player's step (each simulation step of a running game) and the copy of its
    // entity mirror into it (each drawn frame).
    void update(float seconds) override;
    void syncFromMirror();
    // The level's name shown once when the player enters it.
    void announceLevel();
    // Whether the minimap shows the entity for this player.
    bool isOnRadar(const EntityClient* entity) const;
    // The component installation's loop, and its end.
    void startInstallSound();
    void updateInstallSound();
    // A "GameSystem" sound played on the player's own channel under a key (0 none), looping when
    // asked; the key's sound stopped.
    virtual void playOwnSound(const std::string& settingKey, int32_t key, bool loop) const;
    virtual void stopOwnSound(int32_t key) const;
    static constexpr int32_t ActivitySoundKey = 23;
    static constexpr int32_t InstallSoundKey = 24;
    static constexpr int32_t LowHealthSoundKey = 25;
    int32_t activitySound = 0;      // the TimedAction whose loop plays, 0 none
    int32_t lastTickSecond = -1;    // the last whole second the timed-quest tick sounded at
    bool lowHealthSoundOn = false;
    float shieldsDownTimer = 0.0f;  // seconds before the shields-down sound may play again
    float armorDownTimer = 0.0f;
    bool installSoundOn = false;
    std::string announcedLevelName;
    float tradeConfirmDelay = 0.0f;

    // ---- Bestiary, trade between players, target cycling, use hints, item comparison and item
    // sets (PlayerClientBestiary.cpp, PlayerClientTrade.cpp, PlayerClientTargeting.cpp,
    // PlayerClientItemSets.cpp) ----
    // The server's kill and death reports and the covenants met; the counts the interface reads
    // by entry name, and the records by entry id (-1 none).
    void countKill(int32_t monsterTypeId);
    void countDeath(int32_t monsterTypeId);
    virtual void offerCovenantToBestiary(int32_t covenantIndex);
    int32_t getKillCount(const std::string& creature) const;
    int32_t getKilledByCount(const std::string& creature) const;
    bool isInBestiary(const std::string& creature) const;
    int32_t findKillRecord(int32_t id) const;
    int32_t findKilledByRecord(int32_t id) const;
    // The entry a monster type is counted under (its archetype, the archetype's "BestiaryEntry",
    // "ArchetypeHuman" for an NPC killer), else the type itself.
    static int32_t resolveBestiaryEntry(int32_t monsterTypeId, bool death);
    // The server's trade state (each from the player data) and the player's trade commands.
    void setTradeRequester(int32_t number);
    void setTradePartner(int32_t number);
    void setTradeRevision(int32_t revision);
    void finalizeTrade();
    void changeMindAboutTrade();
    void requestTrade();
    void cancelTradeRequest();
    bool hasFinalizedTrade() const { return isTradeFinalized(); }
    // Target cycling through recruits, enemies and allies, and the nearest enemy and projectile.
    bool selectPrevRecruit();
    bool selectNextRecruit();
    bool selectFirstRecruit(bool partyOnly);
    void selectNextAlly();
    EntityClient* findNearestEnemy() const;
    EntityClient* findNearestProjectile() const;
    // The hints beside the ship: a use slot that became ready shows its icon, fades in and out.
    struct UseHint
    {
        SafePointer widget; // none: the record is free
        float alpha = 0.0f;
        bool fadingIn = false;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
    };
    std::vector<UseHint> useHints;
    void buildUseHints();
    void updateUseHints(float seconds);
    void drawUseHints() const;
    void clearUseHints();
    // Item comparison: the equipment place an item is compared with (34 none), the guard and relic
    // slots' text, the subject stepped through the recruits, and the item-set switch.
    int32_t findComparisonPlace(const ItemBase* item) const;
    void getGuardRelicComparisonText(const ItemBase* item, bool f1, bool f2, bool f3, std::string& out) const;
    void stepComparisonSubject(int32_t step);
    void switchItemSet();
    // The help topics a newly seen entity brings.
    void offerEntityHelpTopics(const EntityClient* entity);
    mutable int32_t comparisonSubject = -1;
    int32_t guardCompareSlot = 0;
    int32_t relicCompareSlot = 0;
    mutable int32_t comparedItemType = 0;
    // The class the server gives the player: offered as a help topic, then the entity takes the
    // class's model and entry. Ignored outside the classes or when unchanged.
    void setClass(int32_t index) override;
    // The player itself, unless the target is a friend or an NPC that cannot be attacked.
    PlayerClient* getSelfTarget();
    // The asked player accepts the outstanding trade request ("startTrade").
    void acceptTradeRequest();

protected:
    void countInBestiary(int32_t id, std::vector<std::pair<int32_t, int32_t>>& own,
                         const std::vector<std::pair<int32_t, int32_t>>& other);
    void announceBestiaryName(const std::string& creature);
    bool selectRecruitFrom(int32_t step);

public:
    // The crew places of the party members that are recruits of the player's covenant, in party
    // order, as the character file keeps them. Outside a game the party is not mirrored and the
    // kept places stay.
    void rebuildPartyRecruitIndices();

protected:
    void selectEnemy(bool upward, bool nearOnly, float maximumDistance, bool onScreenOnly);

public:
    // ---- Quest slots, titles, worth, help marks, way points and bags (PlayerClientQuests.cpp, PlayerClientWaypoints.cpp) ----
    // A slot 0..9 whose quest has a quest index and a definition; its key (the game's quest
    // number), -1 for another slot.
    bool isQuestSlotActive(int32_t slot) const;
    int32_t getQuestSlotKey(int32_t slot) const;
    int32_t countActiveQuests() const;
    bool hasQuestToTurnIn() const;
    bool hasUnreadQuest() const;
    // The player's solved bit of a quest of the game's table.
    bool isQuestFlagDone(int32_t key) const { return canSkipQuest(key); }
    // A covenant of the game at War or Raid with the player's; an ally present in a level.
    bool isAtWarWith(int32_t covenantIndex) const;
    bool hasAllyInLevel(int32_t level) const;
    // An active Delivery (Colonize) quest aims at the entity's definition in its level.
    bool hasDeliveryQuestFor(const EntityClient* entity) const;
    bool hasColonizeQuestFor(const EntityClient* entity) const;
    bool isGateActivated(int32_t level) const { return hasActivatedGate(level); }
    int32_t getKnownGateCount() const;
    // The known gates as list rows: the label marks a level with quests, the value is the gate's entry.
    void fillGateQuestList(std::vector<std::pair<std::string, std::string>>& rows) const;
    std::string getRankName() const;
    std::string getNameAndTitle() const;
    // Offered or read: the topic is not offered again.
    void markHelpTopic(int32_t index);
    // Way points: the level's first icon no way point there uses (-1 all used); the record a new
    // way point of the level takes (-1 when the level holds as many as there are icon colours).
    int32_t pickWaypointIcon(int32_t level) const;
    int32_t findWaypointSlot(int32_t level);
    void addWaypoint(const WorldPosition& where, const std::string& waypointName, int32_t questKey);
    void removeWaypoint(int32_t index);
    void removeFinishedQuestWaypoints();
    WorldPosition getWaypointPosition(int32_t index) const;
    std::string getWaypointName(int32_t index) const;
    int32_t getWaypointIcon(int32_t index) const;
    // The number of way-point icon colours of the interface (the way points a level may hold).
    static int32_t waypointIconCount();
    // Equipment rules (PlayerClient.cpp), item use from the slots (PlayerClientSkills.cpp) and the
    // per-frame pointer (PlayerClientFrame.cpp)
    bool meetsItemRequirement(int32_t requirement) const override;
    bool canEquipAt(int32_t group, int32_t place, const ItemBase* item) const override;
    bool hasFreeSlot(int32_t group) const override;
    bool canAttack(const EntityBase* other) const override;
    bool isTargetingFriendlyNpc() const override;
    // The item a use slot binds, when it still lies at its place (null for other kinds).
    ItemBase* getUseSlotItem(const UseSlotBinding& binding) const;
    // With the auto-fill option: flagged slots 1..9 whose equipped item is gone or lost its
    // right-click action are emptied, then each equipped item with one is bound to a free slot.
    void autoFillUseSlots();
    // The pointer's entity each step, and the held buttons' repeat or drag.
    void updateHover();
    void updateHeldButtons();
    // The party member shown by the widget under the pointer (a party window's portrait), -1 none.
    int32_t getPartyMemberUnderPointer() const;
    // A StopAttacking skill with a level still waits for the server's answer.
    bool hasPendingStopAttackingSkill() const;
    ResourceHandle levelUpSound; // precached with the player
    ResourceHandle levelUpModel;
    // The main weapon place holds a bow (the walk and idle animations' variant).
    bool hasBowEquipped() const;
    // The idle loop kept under whatever plays above it: stealthy, with a bow, or plain.
    void keepIdleAnimation();
    // The ship's own light for this frame, ahead of it along its facing.
    void addShipLight() const;
    // The mark under the target ("SelectedTarget"), in the target's outline colour, while the
    // settings show it and the target is shown (not hidden, its model not hidden, alpha above 0).
    void drawSelectionIcon() const;

    // ---- Quest slot texts and the dressed mirror (PlayerClientQuests.cpp, PlayerClientEquipment.cpp) ----
    // The title and the description of an occupied slot's quest ("" for another slot); fetching
    // the description marks the quest read.
    std::string getQuestSlotTitle(int32_t slot) const;
    std::string getQuestSlotDescription(int32_t slot);
    // Puts each equipment place's item (or nothing) on the player's entity mirror, so that the
    // ship is drawn with what it wears.
    void dressEntityMirror();
};
