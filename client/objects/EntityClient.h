// The client's mirror of one entity of the game: what the interface reads of a monster, a vendor
// or an NPC it points at (its definition's flags, its archetype, rarity, level, power, the action
// it times, its quests and their dialogue) on top of the state every entity shares. Owned by the
// client game's entity table; main thread only.
//
// Entity messages do not fill the mirror yet: its fields keep the values of an entity that
// offers nothing until they do.
#pragma once

#include "client/objects/RenderedEntity.h"
#include "core/Vector3.h"
#include "definitions/Enumerations.h"
#include "model/EntityBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class MonsterArchetype;

class EntityClient : public EntityBase, public RenderedEntity
{
public:
    const EntityBase* getSharedEntity() const override { return this; }
    // The NpcType of its archetype; None without one.
    int32_t getNpcType() const override;

    // The entity's level (its covenant's for a covenant's entity).
    virtual int32_t getLevel() const { return level; }
    // The mouse-over text: the name when asked for (a player's shown as typed), then the title
    // when asked for. The near flag and the last flag change nothing yet.
    virtual std::string getTooltipText(bool nearFlag, bool withName, bool withTitle, bool lastFlag) const;

    // What the maps ask of the entity, neutral until entity messages fill the mirror: the colour it
    // is drawn in (false when it has none), whether one of its states keeps it on the map, and
    // whether it carries an item that hides it.
    virtual bool getMapColor(Vector3& /*color*/) const { return false; }
    virtual bool isAlwaysOnMap() const { return false; }
    virtual bool carriesHidingItem() const { return false; }
    // What a click on the entity would do for the local player (an InteractionCode; the flags say
    // whether the click is the pointer's and whether it is forced) and whether the local player
    // sees it. Neutral until the entity queries answer: nothing to do, and seen.
    virtual int32_t getInteractionType(bool /*pointer*/, bool /*forced*/) const { return 0; }
    virtual bool isVisibleToPlayer() const { return true; }
    // The box the entity is picked by on screen (its width, length and height in world units),
    // from its model's current animation; false while it has no loaded model with one, so that it
    // cannot be picked (as no mirrored entity can until the client draws its models).
    virtual bool getPickBounds(float& /*width*/, float& /*length*/, float& /*height*/) const { return false; }
    // Whether the entity is friendly to the local player; not until the entity queries answer.
    virtual bool isFriendly() const { return false; }
    // The name of the entity's history text (a text resource) shown by showHistory; "" none.
    virtual std::string getHistoryText() const { return {}; }

    // The database flags of the entity's definition (its entry): "Vendor", "GuardVendor", "Gambler".
    bool isVendor() const { return getBool("Vendor"); }
    bool isGuardVendor() const { return getBool("GuardVendor"); }
    bool isGambler() const { return getBool("Gambler"); }

    // Tests over the entity's quest list, against the client game's quest table: a quest that
    // is open and that the local player does not hold; a valid quest completed without failing;
    // the quest index.
    bool offersNewQuest() const;
    bool hasSolvedQuest() const;
    bool hasQuest(int32_t questIndex) const;
    // The texts of the entity's current quest dialogue; "" when none.
    const std::string& getQuestQuestion() const { return questQuestion; }
    std::string getQuestAnswer(int32_t n) const;

    const MonsterArchetype* archetype = nullptr;    // a monster's archetype, null for none
    int32_t monsterRarity = MonsterRarity::Normal;
    int32_t timedAction = TimedAction::None;        // what the entity is busy with
    int32_t level = 0;
    int32_t power = 0;
    int32_t maxPower = 0;
    std::string title;                              // the title line of its mouse-over text
    std::vector<int32_t> questIndices;              // the quests it offers or holds
    std::string questQuestion;
    std::array<std::string, 4> questAnswers;
};
