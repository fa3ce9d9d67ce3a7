// Covenant is the server's covenant: a race or faction with its relations, planets and members,
// held in the Game's covenant list at its index. Computer covenants are ActorCovenants, a
// player's side is a PlayerCovenant. Owned by the Game; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "definitions/InfluenceTally.h"
#include "model/CovenantBase.h"

#include <array>
#include <cstdint>
#include <vector>

class Actor;
class DatabaseEntry;
class Entity;
class Item;
class Player;
class Quest;
class Sentient;
struct TradeOfferItem;
class TradeOffer;

class Covenant : public CovenantBase
{
public:
    // The covenant's own turn of the server frame; nothing until its strategy arrives.
    virtual void update(float /*dt*/) {}
    // The covenant's taxes and income of one tax period.
    virtual void collectTaxesAndIncome() {}
    // A quest about one of its members or planets was handed out.
    virtual void onQuestAdded(Quest* /*quest*/) {}

    // ---- Planets: the planets of the Game's entity table that carry its index, in slot order.
    // One of its planets drawn at random (stream 0), not the excluded one; none without planets.
    virtual Actor* getRandomPlanet(const Actor* excluded) const;
    void collectPlanets(std::vector<Actor*>& out) const;
    int32_t countPlanets() const;
    Actor* getFirstPlanet() const;
    // Destroyed (onDestroyed with the cause) when it holds no planet; true when it was.
    bool destroyIfNoPlanets(int32_t cause);

    // ---- The covenant's factors, as the strategy rules will answer them: factors of 1, planets
    // worth nothing, ships always affordable.
    // Its CovenantMultiplier value.
    virtual float getFactor(int32_t /*multiplier*/) const { return 1.0f; }
    virtual float ratePlanet(const Actor* /*planet*/) const { return 0.0f; }
    // Seconds until it can afford its next ship at the planet; 0 when it can now.
    virtual float getShipTime(const Actor* /*planet*/) const { return 0.0f; }

    // ---- What its members tell it and ask of it; nothing, and no bonus, until the upkeep rules.
    // A member died: its lifestone pays for the loss.
    virtual void onMemberDied(Sentient* /*member*/) {}
    // A member took damage from the attacker (over time: from a lasting effect).
    virtual void onMemberAttacked(Entity* /*member*/, Entity* /*attacker*/, int32_t /*amount*/, bool /*overTime*/) {}
    // A member gained experience of an ExperienceKind from a source of the level.
    virtual void addInfluenceFromXp(int32_t /*level*/, int32_t /*kind*/, int32_t /*xp*/) {}
    // The experience a member gained goes to the covenant's shared adventure.
    virtual void recordAdventureXp(Sentient* /*member*/, int32_t /*xp*/) {}
    // Its flat bonus to a member's stat in a pass of the member's stat computation.
    virtual void addMemberStatBonus(int32_t /*stat*/, int32_t /*pass*/, double& /*value*/) const {}
    // The faction its members belong to; -1 none.
    virtual int32_t getFactionIndex() const { return -1; }

    // Members joining and leaving keep the shared member counter.
    void addMember() { ++memberCounter; }
    void removeMember() { --memberCounter; }
    // The covenant is destroyed, by the covenant of that definition entry (null for none); it stays
    // in the Game's list so that indices hold.
    void markDestroyed(const DatabaseEntry* destroyer);

    // ---- What the Game's diplomacy, races and destruction tell a covenant and ask of it. Until
    // the strategy rules arrive a covenant takes note of nothing and answers neutrally; the few
    // that keep state here (relations, regard, destruction) do what any covenant must.
    // A protection treaty or alliance between a and b ended; oldTreaty is b's towards a.
    virtual void onTreatyBroken(int32_t /*a*/, int32_t /*b*/, int32_t /*oldTreaty*/, Entity* /*responsible*/) {}
    // The trade route between a and b (oldRoute on a's side) was cancelled.
    virtual void onThirdPartyTreaty(int32_t /*a*/, int32_t /*b*/, int32_t /*oldRoute*/) {}
    virtual void onTradeWithEnemy(const void* /*trade*/, int32_t /*traderA*/, int32_t /*traderB*/,
                                  int32_t /*amount*/)
    {
    }
    virtual void onRaided(int32_t /*raiderIndex*/) {}
    // The creature takes part in this covenant's raid; and some covenant but `except` raids this
    // one. Nobody raids until the raid rules arrive.
    virtual bool isRaidEnemy(const Sentient* /*creature*/) const { return false; }
    virtual bool isBeingRaided(int32_t /*except*/) const { return false; }
    virtual void onRaidOver(Covenant* /*raider*/) {}
    virtual void onWarDeclared(Covenant* /*attacker*/, bool /*isAttacker*/) {}
    // The relation with the other became Peace (oldTreaty was this side's before).
    virtual void onRaidEnded(Covenant* /*other*/, int32_t /*oldTreaty*/) {}
    // Its members and planets drop the other's members from their enemies.
    virtual void forgetHostilitiesWith(Covenant* /*other*/) {}
    virtual void onFirstContact(Covenant* /*other*/) {}
    // The relation towards a covenant changes by the amount (raised when positive, else lowered),
    // for a cause 0..9.
    virtual void changeRelationBy(int32_t covenantIndex, float amount, bool positive, Entity* responsible,
                                  int32_t cause);
    // Destroyed: it takes part in nothing any more. The arguments tell the strategy rules why.
    virtual void onDestroyed(int32_t /*cause*/, int32_t /*flag1*/, int32_t /*flag2*/) { eliminated = true; }
    // It destroyed that covenant (the player's side counts it).
    virtual void onCovenantDestroyed(Covenant* /*destroyed*/) {}
    virtual void onEntityKilled(Entity* /*victim*/, Entity* /*killer*/) {}
    // A death in the world: a computer covenant near a quest entity may change its relations.
    virtual void onQuestEntityKilled(Entity* /*victim*/, Entity* /*killer*/) {}

    // Set up as a computer covenant of that level and difficulty, at home at the position.
    virtual void setUpAsComputer(int32_t newLevel, int32_t newDifficulty, const WorldPosition& homePosition);
    // Every relation record back to a fresh one (50, Unknown, no route).
    void clearRelationRecords();
    void clearRelationRecord(int32_t covenantIndex);
    // The relation value a covenant of its definition starts with towards any other.
    virtual float getStartingRelation(int32_t /*covenantIndex*/) const { return 50.0f; }
    // What an item of an offer between giver and receiver is worth to this covenant, seen from a
    // side (0 the giver's, 1 the receiver's); nothing until the strategy rules weigh offers.
    virtual float rateOfferItem(int32_t /*side*/, const TradeOfferItem& /*item*/, const Covenant* /*giver*/,
                                const Covenant* /*receiver*/) const
    {
        return 0.0f;
    }
    // A covenant new to the sector: its starting relation towards it.
    virtual void initRelationWith(Covenant* other)
    {
        if (other)
            setRelation(other->covenantIndex, getStartingRelation(other->covenantIndex));
    }
    // Takes over another computer covenant's plans.
    virtual void copyPlansFrom(const Covenant* /*other*/) {}
    // Ships of a kind built at one of its planets.
    virtual void buildShips(Actor* /*planet*/, int32_t /*count*/, int32_t /*kind*/) {}
    virtual void updateLifestoneStats() {}
    // How much it regards another covenant as a threat or prize; raiseRegardAboveAll makes the
    // one covenant regarded 1.1 x the highest regard held for any surviving covenant + 1.
    float getRegard(int32_t covenantIndex) const;
    void setRegard(int32_t covenantIndex, float value);
    void raiseRegardAboveAll(int32_t covenantIndex);

    // Money by the settings' rule: its Money stat with "UseCrystalsAsGold", else its leader's.
    virtual Sentient* getLeader() const { return nullptr; }
    int32_t getMoney() const;
    // Adds (capped at cap when cap >= 0) or spends (floored at 0) by that rule.
    void gainMoney(int32_t amount, int32_t cap);
    void spendMoney(int32_t amount);

    // Technology: the items it could hand over and whether it wants one.
    virtual const DatabaseEntry* pickRandomTechItem() const { return nullptr; }
    // A random technology of its definition's research list among those it favours (priority
    // above 1), or of the whole list when it favours none; null without a list or an entry.
    const DatabaseEntry* pickFavoredTechnology() const;
    virtual bool wantsTechItem(const DatabaseEntry* /*technology*/) const { return false; }
    // It has explored the planet (a record of its own at the planet's position); it knows none
    // until its exploration rules arrive.
    virtual bool knowsPlanet(const Entity* /*planet*/) const { return false; }
    virtual bool takeTechItem(const DatabaseEntry* /*technology*/) { return false; }
    // A computer covenant takes a chest's contents.
    virtual void collectChest(Entity* /*chest*/) {}
    // The candidate leads a war it wants to share with this covenant.
    virtual bool isSharedWarLeader(const Covenant* /*candidate*/) const { return false; }

    // ---- Deals and covert operations: what the Game's offers and operations ask of a covenant.
    // Until its diplomacy rules arrive a covenant answers no offer, holds no stash and notes nothing.
    // An offer from another covenant (a player's, with its player) to be answered.
    virtual void receiveOffer(Covenant* /*from*/, const TradeOffer& /*offer*/, Player* /*player*/) {}
    // The answer to an offer it made.
    virtual void onOfferAnswered(Covenant* /*to*/, const TradeOffer& /*offer*/, bool /*accepted*/, int32_t /*flag*/,
                                 Player* /*player*/)
    {
    }
    // A deal was carried out; side is its side of the offer.
    virtual void onTradeDone(const TradeOffer& /*offer*/, int32_t /*side*/, Covenant* /*other*/, Player* /*player*/) {}
    // A player asks it to suggest a deal.
    virtual void proposeTrade(Covenant* /*to*/) {}
    // Sends an offer of its own to another covenant (a player's, with its player), which
    // receives it; an offer without items is not sent.
    virtual void sendOffer(Covenant* to, const TradeOffer& offer, Player* player);
    // Its stash: the item at a position (low and high 16 bits), taking it out, putting one in.
    virtual Item* getStashItem(int32_t /*position*/) const { return nullptr; }
    virtual Item* removeStashItem(int32_t /*position*/, Player* /*player*/) { return nullptr; }
    virtual void storeItem(Item* item, Player* /*player*/);
    virtual void startAdventuringWith(Covenant* /*other*/) {}
    virtual void stopAdventuringWith(Covenant* /*other*/) {}
    virtual void recordAgreement(Covenant* /*with*/, Covenant* /*about*/, int32_t /*treaty*/, bool /*kept*/,
                                 bool /*flag*/)
    {
    }
    virtual void onRaidRequest(Covenant* /*partner*/, Covenant* /*target*/) {}
    // It learns of a planet it may expand to.
    virtual void chooseExpansionTarget(Entity* /*planet*/) {}
    // It caught another covenant at a covert operation against it.
    virtual void onRumor(Covenant* /*culprit*/, bool /*positive*/) {}
    virtual void onPropaganda(Covenant* /*culprit*/) {}
    virtual void onEspionage(Covenant* /*culprit*/) {}
    virtual void onSabotage(Covenant* /*culprit*/) {}
    // The technology a spy may steal from it; none.
    virtual const DatabaseEntry* createItemFromDefinition() const { return nullptr; }
    // Its planet nearest the position among its planets on the position's level; none there.
    Actor* findNearestPlanetOnLevel(const WorldPosition& position) const;

    // The sum of the four influence sources, held to the 32-bit range.
    int32_t getInfluence() const override;
    // A route earns the settings' trade-route value of its size for the time it has run, on the
    // smaller of the two partners' taxes; nothing with an index that names no covenant.
    int32_t getTradeRouteIncome(int32_t taxes, int32_t covenantIndex, int32_t route,
                                const TimeSpan* start) const override;

    // The covenant's influence by source.
    InfluenceTally influence;
    // The covenant's life stone, whose defence, armour and resistances come from the covenant's
    // own life-stone values; none until the covenant places one.
    SafePointer lifeStone;
    int32_t lifeStoneDefense = 0;
    int32_t lifeStoneArmor = 0;
    std::array<int32_t, 6> lifeStoneResistances{}; // physical, fire, cold, poison, lightning, magic
    int32_t difficulty = 0;                // CovenantDifficultyLevel it was set up with
    bool extra = false;                    // a spare slot a breakaway race may take
    std::array<float, MaxCovenants> regard{}; // by covenant index
};
