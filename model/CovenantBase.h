// CovenantBase is the state of one covenant (a race or faction of the strategy layer) that the
// server's covenants and the client's covenant mirrors share: its 16 stats, name and definition,
// lifestone position and the relation record it keeps with every other covenant (relation value,
// treaty, trade route and when they began). It answers diplomacy's questions: are two covenants at
// war, may they sign a pact, how high may their relation climb, how strong is the covenant, what
// does it earn. A game has at most 32 covenants, known by their index in the Game's list.
// Owned by the Game or the client's mirror list; main thread only.
//
// Relation records appear the first time an operation touches another covenant's index, reads
// included (knowsCovenant excepted): reading a treaty is how records come to exist, so those reads
// are not const. Indices outside 0..31 are no error: queries answer neutral values there and
// create nothing.
//
// The names, colour and definition look-up are defined in the header: the definitions library
// reads them and links below this one.
#pragma once

#include "core/ColorSystem.h"
#include "core/IntArray.h"
#include "core/TimeSpan.h"
#include "core/WorldPosition.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "model/InventoryBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DatabaseEntry;

// War and raid are the hostile treaties.
inline bool isWarTreaty(int32_t treaty)
{
    return treaty == CovenantTreaty::War || treaty == CovenantTreaty::Raid;
}

// The three pacts: non-aggression, mutual protection and alliance.
inline bool isPactTreaty(int32_t treaty)
{
    return treaty >= CovenantTreaty::NonAggressionPact && treaty <= CovenantTreaty::Alliance;
}

// What one covenant holds toward one other covenant.
struct CovenantRelation
{
    float relation = 50.0f;                   // attitude, kept in 0..100
    int32_t treaty = CovenantTreaty::Unknown; // Unknown until the two have met
    TimeSpan treatySince;                     // game time at which the treaty began
    int32_t tradeRoute = TradeRoute::None;    // size of the route between the two
    TimeSpan tradeRouteSince;                 // game time at which the route began
};

class CovenantBase
{
public:
    static constexpr int32_t MaxCovenants = 32;

    // 16 stats at 0 but MaxNPCs 4 and MaxLifeStone 100; no definition, index or records.
    CovenantBase();
    virtual ~CovenantBase();
    CovenantBase(const CovenantBase&) = delete;
    CovenantBase& operator=(const CovenantBase&) = delete;

    // ---- What the server's covenants and the client's mirrors override, in slot order ----
    virtual void setDefinitionIndex(int32_t index) { definitionIndex = index; }
    // The settings' covenant definition of that entry name (exact), -1 when there is none.
    virtual void setDefinitionByName(std::string_view definitionName);
    // A positive change never lowers the relation nor lifts it over getMaxRelation; a negative
    // one stops at 0. Nothing without the other or for its index outside 0..31.
    virtual void changeRelation(CovenantBase* other, float delta);
    virtual void onTreatyChanged(int32_t /*covenantIndex*/) {}
    virtual void onTradeRouteChanged(int32_t /*covenantIndex*/) {}
    virtual void setLifestoneHealth(int32_t health) { lifestoneHealth = health; }
    virtual int32_t getLifestoneHealth() const { return lifestoneHealth; }
    virtual void setLifestoneMaxHealth(int32_t health) { lifestoneMaxHealth = health; }
    virtual int32_t getLifestoneMaxHealth() const { return lifestoneMaxHealth; }
    virtual int32_t getInfluence() const { return 0; }
    // 0 without "UseTaxes"; else the taxes plus every trade route's income, less the guard costs
    // (it may be negative).
    virtual int32_t getTradeIncome() const;
    // What the route of that size with that covenant, begun at start, earns on top of taxes.
    virtual int32_t getTradeRouteIncome(int32_t /*taxes*/, int32_t /*covenantIndex*/, int32_t /*route*/,
                                        const TimeSpan* /*start*/) const
    {
        return 0;
    }
    virtual bool isPlayerCovenant() const { return false; }
    virtual int32_t getLevel() const { return level; }

    // ---- Relations, treaties and trade routes, by the other covenant's index ----
    // Appends fresh records up to the index; false for an index outside 0..31.
    bool ensureRelation(int32_t covenantIndex);
    float getRelation(int32_t covenantIndex);         // 0 outside 0..31
    void setRelation(int32_t covenantIndex, float value); // clamped to 0..100
    int32_t getTreaty(int32_t covenantIndex);         // Peace outside 0..31
    // A changed treaty starts at time zero and is announced to onTreatyChanged.
    void setTreaty(int32_t covenantIndex, int32_t treaty);
    // A changed treaty starts at start; announced unless silent.
    void setTreatyAt(int32_t covenantIndex, int32_t treaty, const TimeSpan& start, bool silent);
    TimeSpan getTreatyStart(int32_t covenantIndex);
    int32_t getTradeRoute(int32_t covenantIndex);     // None outside 0..31
    // A changed route starts at time zero (or at start) and is announced to onTradeRouteChanged.
    void setTradeRoute(int32_t covenantIndex, int32_t route);
    void setTradeRouteAt(int32_t covenantIndex, int32_t route, const TimeSpan& start);
    TimeSpan getTradeRouteStart(int32_t covenantIndex);
    // Contact: a record exists and either it is this covenant's own or its treaty is known.
    // Creates nothing.
    bool knowsCovenant(int32_t covenantIndex) const;
    // War and pacts: never with an invalid index, never for an eliminated covenant; war never
    // with itself.
    bool isAtWar(int32_t covenantIndex, bool includeCeasefire);
    bool isAtWarWithAnyone() const;
    bool hasPact(int32_t covenantIndex);           // NonAggressionPact, MutualProtectionPact, Alliance
    bool hasProtectionPact(int32_t covenantIndex); // MutualProtectionPact, Alliance
    bool hasAgreement(int32_t covenantIndex);      // a pact or a trade route
    // The highest relation a positive change may reach with the other covenant.
    float getMaxRelation(CovenantBase* other);
    // Whether the definition lets this covenant sign that pact (its threshold is at most 100);
    // true for any other treaty; false without a definition.
    bool allowsTreaty(int32_t treaty) const;

    // ---- Economy and strength ----
    // The weighted sum of House, AbsoluteInfluence, People, Items and LifeStone, rounded.
    int32_t getPower() const;
    int32_t getTaxes() const; // from the influence; never below 0
    // The income of this covenant's trade route with that one; 0 without a record or a route.
    int32_t getTradeRouteIncomeWith(int32_t covenantIndex) const;
    int32_t getGuardCosts() const { return stats.get(CovenantStat::GuardCosts); }
    void addMoney(int32_t amount) { stats.addClamped(CovenantStat::Money, amount, -1); }

    // ---- The definition and its texts: "", false, 0 or null without a definition ----
    const CovenantDefinition* getDefinition() const
    {
        return g_gameSettings ? g_gameSettings->getCovenantDefinition(definitionIndex) : nullptr;
    }
    const DatabaseEntry* getDefinitionEntry() const
    {
        const CovenantDefinition* definition = getDefinition();
        return definition ? definition->getEntry() : nullptr;
    }
    // The own name when it has one, else the definition's.
    std::string getName() const
    {
        const CovenantDefinition* definition = getDefinition();
        if (!definition)
            return std::string();
        return name.empty() ? definition->Name : name;
    }
    // The definition's "ShortName" when it has one, else the own name, else the definition's name.
    std::string getShortName() const
    {
        const CovenantDefinition* definition = getDefinition();
        if (definition && !definition->ShortName.empty())
            return definition->ShortName;
        return getName();
    }
    std::string getDefinitionName() const
    {
        const CovenantDefinition* definition = getDefinition();
        return definition ? definition->Name : std::string();
    }
    std::string getDefinitionShortName() const;
    std::string getDescription() const;
    std::string getMusic() const;
    // The ColorType index of the definition's "Color".
    int32_t getColor() const
    {
        const CovenantDefinition* definition = getDefinition();
        return definition ? definition->Color : 0;
    }
    // The mood band of the relation with that covenant (relation 0 outside 0..31).
    std::string getMoodName(int32_t covenantIndex);
    bool canGamble() const;
    bool canReducePowerLoad() const;
    bool canEnhanceItem() const;
    bool canIncreaseDurability() const;
    bool canCustomOrder() const;
    bool canOrderNewItem() const;
    bool canOrderNewGoodsItem() const;
    bool canOrderNewCrew() const;
    bool canOrderBomb() const;
    bool canHireSpy() const;
    bool canRetrain() const;
    bool hasUndeadInfection() const;
    float getRepairCostMult() const;
    bool isAncient() const;
    bool hasBehindBonuses() const;

    // The records held, by index; the list only grows.
    int32_t getRelationCount() const { return static_cast<int32_t>(relations.size()); }

    // ---- The record, in declaration order ----
    IntArray stats{CovenantStat::Count};            // by CovenantStat
    std::unique_ptr<InventoryBase> inventory;       // made by the derived class
    std::string name;                               // a name given to it; "" when none
    WorldPosition lifestonePosition;                // the home's lifestone; zone -1 until placed
    int32_t covenantIndex = -1;                     // place in the game's covenant list, 0..31
    int32_t definitionIndex = -1;                   // in the settings' covenant definitions
    bool eliminated = false;                        // destroyed; kept in the list so indices stay
    int32_t memberCounter = 0;                      // kept by the server covenant
    int32_t lifestoneHealth = 0;
    int32_t lifestoneMaxHealth = 0;
    int32_t raidTarget = -1;                        // the covenant it raids, -1 none
    int32_t level = 1;
    int32_t killCount = 0;                          // kills its members made; no record sends it
    const DatabaseEntry* destroyedBy = nullptr;     // definition entry of its destroyer

    // Every change of any covenant's treaty counts here, so that answers worked out from the
    // treaties can tell when they are out of date.
    static inline uint64_t treatyChangeCount = 0;

protected:
    // The record when it exists; never makes one (for the const questions of the server's side).
    const CovenantRelation* existingRelation(int32_t covenantIndex) const;

private:
    // The record at a valid index, made on the way; null outside 0..31.
    CovenantRelation* relationAt(int32_t covenantIndex);

    std::vector<CovenantRelation> relations; // by the other covenant's index; never shrinks
};
