// Covenant is the server's covenant: a race or faction with its relations, planets and members,
// held in the Game's covenant list at its index. Computer covenants are ActorCovenants, a
// player's side is a PlayerCovenant. Owned by the Game; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "core/TimeSpan.h"
#include "definitions/InfluenceTally.h"
#include "definitions/TradeOffer.h"
#include "model/CovenantBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Actor;
class BitStream;
class DatabaseEntry;
class Entity;
class InventoryBase;
class Item;
class ItemBase;
class Player;
class Quest;
class Recruit;
class Sentient;

// The offer a covenant has made to another covenant, waiting for its answer; empty items: none.
struct PendingOffer
{
    std::vector<TradeOfferItem> items;
    int32_t kind = 0;            // the offer's kind (TradeOffer::offerKind)
    bool goodsOnly = false;      // nothing but money and items, or nothing at all
    int32_t value = 0;           // carried along with the offer; not saved
    float duration = 0.0f;       // seconds the other side has to answer
    bool timerRunning = false;   // the answer timer runs
    bool firstOffer = true;      // a fresh record
    float lastDuration = 0.0f;   // the time granted at the last sending
    float remaining = 0.0f;      // seconds left before the offer lapses
    int32_t repeatsLeft = 0;     // how often it is sent again after lapsing
    bool boundToEntity = false;  // made to one entity (a player's character)
    SafePointer entity;          // that entity
};

class Covenant : public CovenantBase
{
public:
    // House places 0-3 hold the guard items, places 4-7 the relics.
    static constexpr int32_t GuardPlaces = 4;
    static constexpr int32_t FirstRelicPlace = 4;
    static constexpr int32_t RelicPlaces = 4;

    Covenant();
    ~Covenant() override;

    // The covenant's own turn of the server frame: nothing once eliminated; else it counts its
    // fleet and, when due, its power; its lifestone regains health, warns the players once on the
    // way down past a half and a quarter, and shines as bright as it is whole; the absolute
    // influence follows the four sources; a dead guard breaks its item.
    virtual void update(float dt);
    // The upkeep of one tax period: the income (taxes and routes less the guards' upkeep) is
    // paid in; a loss is paid from the crystals while they last, else its most lucrative trade
    // route is cancelled and the income counted again, and only then do the crystals go below 0.
    // A player's side is told when it runs low and what it gave up.
    virtual void payUpkeep();
    // The covenant whose trade route with this one brings the most now; -1 when none.
    int32_t bestTradeRoute();
    // A quest about one of its members or planets was handed out.
    virtual void onQuestAdded(Quest* /*quest*/) {}
    // A player rescued the crew of one of its freighters (a computer covenant counts it).
    virtual void onFreighterRescued() {}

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
    virtual float getFactor(int32_t multiplier) const;
    // Seconds until it can afford its next ship at the planet; 0 when it can now.
    virtual float getShipTime(const Actor* /*planet*/) const { return 0.0f; }

    // ---- Questions about it and its surroundings (CovenantQueries.cpp). Treaties are read from
    // this covenant's records; a covenant it has no record of counts as Unknown.
    // A planet's worth to it: a base from its level and the planet's level, times 1 + the score
    // of population, production, distance from `from`, the covenants that know it (countKnowers)
    // and its destructions (a negative score divides instead); 0 for anything but an inhabited
    // (or, with useMaxPopulation, habitable) planet.
    virtual float ratePlanet(const Entity* planet, bool useMaxPopulation, const Entity* from, bool countKnowers) const;
    bool ownsPlanetKnownTo(const Covenant* other) const;
    // It raids its raid target; some covenant but `except` raids it.
    bool isRaiding() const;
    virtual bool isBeingRaided(int32_t except) const;
    // Covenants other than `except` whose raid target it is, whatever the treaty.
    int32_t countRaiders(int32_t except) const;
    // Surviving covenants but `except` it is at War with (withRaids: or Raid).
    int32_t countEnemies(int32_t except, bool withRaids) const;
    // Its protection pacts (allies) with covenants that are not the other's allies.
    int32_t countPactsAgainst(const Covenant* other) const;
    int32_t countAlliesAgainst(const Covenant* other) const;
    // One of its pact or trade partners is at war with the other.
    bool hasPartnerAtWarWith(const Covenant* other) const;
    // A non-player covenant it is at war with or raids, drawn on stream 0; null for none.
    Covenant* pickRandomWarEnemy() const;
    // Love for its own, hate for a covenant at war, else neutral.
    int32_t getAttitudeToward(const Entity* entity) const;
    bool isOnAlert() const;
    // A member, guard, holding or the lifestone was hurt: the members turn on an attacker whose
    // covenant's treaty has held for over 10 seconds, the home goes on alert (unless noAlert),
    // and an attack on the lifestone is hated by every member, or destroys the covenant.
    virtual void onMemberAttacked(Entity* victim, Entity* attacker, int32_t damage, bool noAlert);
    void makeMembersEnemiesOf(Entity* attacker) const;
    void addHateToMembers(Entity* attacker, int32_t damage) const;
    // Relation changes drawn between the definition's bounds (stream 0).
    float drawPositiveRumorChange() const;
    float drawNegativeRumorChange() const;
    float drawEndedSharedWarChange() const;
    // changeRelationBy for a cause of its own; nothing for 0.
    void adjustRelation(Covenant* other, float amount);
    // After each production step of one of its planets it decides what to build there; a
    // covenant without the strategy rules builds nothing.
    virtual void thinkForPlanet(Actor* /*planet*/) {}
    // corruptionFactor from its power against the average of the full covenants and from its
    // planet count.
    virtual void updateCorruption();

    // ---- What its members tell it and ask of it.
    // A member died: its lifestone loses the member's maximum health, never below a quarter of
    // its own maximum. Guards cost it nothing.
    virtual void onMemberDied(Sentient* member);
    // ---- What a member actor's tick asks; a covenant without the strategy rules recalls no
    // ship, keeps nobody awake and places no revived member.
    virtual bool isSpareShip(const Actor* /*member*/) const { return false; }
    virtual void recycleShip(Actor* /*member*/) {}
    virtual bool isEliminatedPlanet(const Actor* /*member*/) const { return false; }
    virtual void destroyPlanet(Actor* /*member*/) {}
    virtual bool isSpareStarbase(const Actor* /*member*/) const { return false; }
    virtual void dismissStarbase(Actor* /*member*/) {}
    virtual bool isActorCommitted(const Actor* /*member*/) const { return false; }
    // Seconds a dead member lies before it comes back: -1 once eliminated, 0 for no actor or a
    // guard, "MinRezTime" x "HeroRezTimeMult" for the leader; the others wait the longer the
    // weaker the lifestone, from "MinRezTime" at full health to "MaxRezTime" at none.
    virtual float getMemberRespawnTime(const Sentient* member) const;
    // Where a revived member comes back (respawnPositionFor); false, where it lay, for an actor
    // that is neither a member nor the leader.
    virtual bool reviveMember(Actor* member, WorldPosition& out);
    // Its raiders come back beside its lifestone while the raid runs; a member of the living
    // player leader's party where it was heading; anyone else near home. A free spot of 5 rings
    // around that place, or the place itself.
    WorldPosition respawnPositionFor(Actor* actor) const;
    // A free spot of 4 rings around the home; the home itself when there is none.
    WorldPosition homeSpotFor(const Actor* actor) const;
    // 200 units along x from the lifestone, on the tile grid when collision is in use.
    WorldPosition getPositionNearLifestone() const;
    // A member gained experience of an ExperienceKind (0 combat, 1 secret, 2 quest, 3
    // exploration) from a source of the level: floor(the kind's "InfluenceMult...Xp" x the level's
    // difference multiplier against level 1 x 100 x xp), times its Influence factor, goes to the
    // adventure source (combat) or the world source, under "MaxInfluence".
    virtual void addInfluenceFromXp(int32_t level, int32_t kind, int32_t xp);
    // The experience a member gained goes to the covenant's shared adventure.
    virtual void recordAdventureXp(Sentient* /*member*/, int32_t /*xp*/) {}
    // Its flat bonus to a member's (or its leader's) stat in a pass of the stat computation: the
    // stat bonuses of the relics in House places 4-7.
    virtual void addMemberStatBonus(const Sentient* member, int32_t stat, int32_t pass, double& value) const;
    // Every member's stats and its leader's are computed again, but the one given's.
    void restatMembers(const Sentient* except);
    // The faction its members belong to; -1 none.
    virtual int32_t getFactionIndex() const { return factionIndex; }

    // Members joining and leaving keep the shared member counter.
    void addMember() { ++memberCounter; }
    void removeMember() { --memberCounter; }
    // The actor joins as a recruit in the first empty member place; the lifestone grows with it
    // and gains what it grew by. Returns that gain, -1 when every place is taken.
    int32_t addMember(Actor* actor);
    // The recruit of the place leaves; an empty place or one outside the list is ignored.
    void removeMember(int32_t place);
    int32_t countMembers() const;
    Recruit* findMemberOfActor(const Entity* actor) const;
    Actor* memberActorAt(int32_t place) const;
    // While its members number fewer than the settings' "MaxRecruits".
    bool canRecruit() const;
    // The covenant is destroyed, by the covenant of that definition entry (null for none); it stays
    // in the Game's list so that indices hold.
    void markDestroyed(const DatabaseEntry* destroyer);

    // ---- Offers it has made, one record per other covenant.
    // The offer replaces whatever it had pending with that covenant (withdrawn first) and waits
    // for its answer for the duration, sent again up to 4 times after lapsing.
    void storePendingOffer(int32_t covenantIndex, const TradeOffer& offer, float duration, Entity* entity);
    // The pending offer to the target is dropped; with force, or when it was made to another
    // entity than the given one, the target receives an empty offer, which withdraws it.
    void withdrawPendingOffer(Covenant* target, bool force, Entity* entity);
    // The record for a covenant index; null outside 0..31.
    PendingOffer* pendingOfferAt(int32_t covenantIndex);

    // ---- Its house: guards stand at its home, relics on the pedestals beside the lifestone.
    // The four pedestals of "ObjectPedestal" around the home, at the Game's pedestal offsets; a
    // refused one stops the rest. Nothing without the entry.
    void createPedestals();
    // Where the guard of a House place stands: the home moved by (-2, +3), (+3, +3), (-2, -3) or
    // (+3, -3) tiles; the home for any other place.
    WorldPosition guardPosition(int32_t place) const;
    Actor* guardAt(int32_t place) const;
    // The guard monster of a guard item (one naming a monster type) at its place, as a rare
    // monster of its type's level; nothing once eliminated or for an item naming no type.
    void spawnGuard(const ItemBase* item, int32_t place);
    // The guard of the place is deleted; the House item is left to the caller.
    void removeGuard(int32_t place);
    // The guard fades out and is removed after 5 seconds.
    void fadeGuard(int32_t place);
    // Every guard item of places 0-3 is deleted and its guard removed.
    void removeAllGuards();
    // The guard of the place goes free: no covenant, no guard, and its item broken.
    void releaseGuard(int32_t place);
    // The first place 0-3 without a usable guard item, else the one whose item is cheapest.
    int32_t cheapestGuardPlace() const;
    // The place 0-3 whose usable guard item is dearest; -1 without one.
    int32_t mostValuableGuardPlace() const;
    // The first guard item in the leader's bags: its group and place; place -1 for none.
    std::pair<int32_t, int32_t> findBagGuardItem() const;
    // GuardCosts: the upkeep of every whole guard item in the leader's bags and in places 0-3.
    void updateGuardCosts();
    // A guard that is gone or dead breaks its item (true when one did); a living guard's health
    // becomes its item's stack, so that its price follows it.
    bool checkGuards();
    // A ground copy of the relic of House place 4-7 on its pedestal's "tag_relic"; hideRelic
    // takes it away.
    void showRelic(ItemBase* item, int32_t place);
    void hideRelic(int32_t place);
    // The first empty relic place, else the one holding the least worth.
    int32_t cheapestRelicPlace() const;
    // A relic goes into House place cheapestRelicPlace, replacing what was there, and is shown;
    // the lifestone's values and the factors follow. False when it has no House group.
    bool placeRelic(Item* relic);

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
    // The creature takes part in this covenant's raid. Nobody raids until the raid rules arrive.
    virtual bool isRaidEnemy(const Sentient* /*creature*/) const { return false; }
    // Its raiders may be sent into the raided home; a computer covenant's always may.
    virtual bool raidHasArrived() const { return true; }
    // Where a ship sent to guard goes: its planet with the fewest guards that no other ship
    // heads for; zone -1 for none (a covenant without fleets).
    virtual WorldPosition guardGoal(Actor* /*ship*/, const Actor* /*home*/) { return WorldPosition(); }
    virtual void onRaidOver(Covenant* /*raider*/) {}
    // A member of another covenant killed an enemy near its protected entity; the relation rules
    // of the diplomatic reactions answer it, nothing until then.
    virtual void onEnemyNearPlanet(Entity* /*enemy*/, Entity* /*protector*/, Entity* /*guarded*/) {}
    virtual void onWarDeclared(Covenant* /*attacker*/, bool /*isAttacker*/) {}
    // The relation with the other became Peace (oldTreaty was this side's before): hostilities end.
    virtual void onRaidEnded(Covenant* other, int32_t /*oldTreaty*/) { forgetHostilitiesWith(other); }
    // Its members, ships and planets drop the other's from their enemies.
    virtual void forgetHostilitiesWith(Covenant* other);
    virtual void onFirstContact(Covenant* /*other*/) {}
    // Money changed hands with the source's covenant: paid to it (amount > 0), taken back from it
    // (amount < 0) or given as a gift (isDonation). Only a computer covenant minds.
    virtual void onMoneyExchange(int32_t /*amount*/, bool /*isDonation*/, Entity* /*source*/) {}
    // The change of the base class; the persistent world's race memory then remembers it.
    void changeRelation(CovenantBase* other, float delta) override;
    // The relation towards a covenant changes by the amount (raised when positive, else lowered),
    // for a cause 0..9.
    virtual void changeRelationBy(int32_t covenantIndex, float amount, bool positive, Entity* responsible,
                                  int32_t cause);
    // Destroyed, once: announced (with its main enemy as eliminator) when asked, its power stats,
    // influence and money gone, at Peace without routes with everyone, its members killed and
    // guards removed (kill) or sent away, its offers withdrawn and its lifestone dark.
    virtual void onDestroyed(int32_t cause, int32_t kill, int32_t announce);
    // Its main enemy, the eliminator named when it is destroyed; none until the strategy rules.
    virtual Covenant* getMainEnemy() const { return nullptr; }
    // A quest or event makes the covenant of the index its foremost enemy.
    virtual void makeMainEnemy(int32_t covenantIndex) { raiseRegardAboveAll(covenantIndex); }
    // Another covenant tells it what a relation change of its own toward it was, with the amount;
    // only a player's side shows it.
    virtual void printRelationChange(Covenant* /*by*/, float /*amount*/, const std::string& /*text*/) {}
    // Two other covenants succeeded at an adventure together.
    virtual void onSharedAdventureSuccess(Covenant* /*first*/, Covenant* /*second*/) {}
    virtual void killMembers() {}
    virtual void removeMembers() {}
    // The relation below which it would rather be at war with the other: its definition's
    // "RelationForPeaceTreaty" at its difficulty.
    virtual float getWarThreshold(int32_t covenantIndex) const;
    // The definition's "RelationChangeCancelledTreaty" of a treaty kind.
    virtual float getDefinitionValue(int32_t treaty) const;
    // On alert for the next 10 seconds of game time.
    virtual void raiseAlert();
    // It destroyed that covenant (the player's side counts it).
    virtual void onCovenantDestroyed(Covenant* /*destroyed*/) {}
    // A guard of its own died: the lifestone's values and the guards' upkeep are computed again.
    virtual void onEntityKilled(Entity* victim, Entity* killer);
    // A death in the world: a computer covenant near a quest entity may change its relations.
    virtual void onQuestEntityKilled(Entity* /*victim*/, Entity* /*killer*/) {}

    // Every relation record back to a fresh one (50, Unknown, no route).
    void clearRelationRecords();
    void clearRelationRecord(int32_t covenantIndex);
    // The relation value a covenant of its definition starts with towards any other.
    virtual float getStartingRelation(int32_t /*covenantIndex*/) const { return 50.0f; }
    // ---- Offer valuation (OfferValuation.cpp): what the items of an offer are worth to this
    // covenant in relation points, positive for a gain. `side` is this covenant's side of the
    // offer (an item of that side is given by it); a view picks how treaties, peace, routes and
    // shared adventures are measured: 0 and 2 against its relation thresholds from either side,
    // 1 by the relation change that carrying the item out draws.
    // gain: the sum of the items worth 0 or more; cost: the sum of the others' absolute values.
    void rateOffer(const TradeOffer& offer, const Covenant* other, int32_t side, int32_t view, float& gain,
                   float& cost) const;
    virtual float rateOfferItem(int32_t side, const TradeOfferItem& item, const Covenant* other, int32_t view) const;
    // What it pays to balance a value it receives, plus 1 (1: nothing to pay); 0 for a value
    // worth nothing to it, -1 when it cannot afford it.
    int32_t findBalancingPayment(const TradeOffer& offer, const Covenant* other, float value) const;
    float rateTreaty(int32_t treaty, const Covenant* other, int32_t view) const;
    float ratePeace(const Covenant* other, int32_t view) const;
    float rateTradeRoute(int32_t size, const Covenant* other, int32_t view) const;
    bool canAffordTradeRoute(const Covenant* partner, int32_t size) const;
    float rateSharedAdventure(const Covenant* other, int32_t view) const;
    float ratePromise(int32_t side, const TradeOfferItem& item, const Covenant* other, int32_t view) const;
    // Influence, crystals and gold, negative when giving.
    float rateInfluence(int64_t amount, bool giving) const;
    float rateCrystals(int64_t amount, bool giving) const;
    float rateGold(int64_t amount, bool giving) const;
    // The worth of adding an amount to holdings of base (at least minBase): every further chunk of
    // step x the holdings so far is worth mult x step, the last one its share; at most cap. A chunk
    // is at least 1, so that holdings too small for a step still come to an end.
    static float diminishingValue(int64_t minBase, int64_t base, int64_t amount, float mult, float cap, float step);
    float diminishingValue(int64_t minBase, int64_t base, int64_t amount, float mult, float cap) const;
    // (max(ceil("ComparisionStartGoldMult" x its start money), "MinComparisionGold"),
    // "MinComparisionGold").
    std::pair<int32_t, int32_t> goldComparisonBase() const;
    // An item's worth to it: in a covenant without the strategy rules the vendor's price for it.
    virtual float rateItem(const ItemBase* item, bool asTradeGood) const;
    float rateTechnology(const DatabaseEntry* entry) const;
    // What a relation above "AgreementBonusMinRelation" adds to a promise's price.
    float agreementBonus(const Covenant* other) const;
    // The money it shows less what side 0 of the offer already gives.
    int32_t moneyAvailable(const TradeOffer& offer) const;
    // The least amount of the payer's crystals, influence or gold that is worth the value to this
    // covenant, beyond what the offer's side already holds of that kind; -1 when all of it is not.
    int32_t crystalsNeededFor(const TradeOffer& offer, const Covenant* payer, bool giving, float value, int32_t side) const;
    int32_t influenceNeededFor(const TradeOffer& offer, const Covenant* payer, bool giving, float value, int32_t side) const;
    int32_t goldNeededFor(const TradeOffer& offer, const Sentient* payerSentient, const Covenant* payer, float value,
                          int32_t side) const;
    // Its relation toward an index as valuation reads it: 50 without a record, 0 outside 0..31.
    float relationToward(int32_t covenantIndex) const;
    // Its treaty with an index; Peace without a record.
    int32_t treatyToward(int32_t covenantIndex) const;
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
    // The lifestone's values from the members (and the leader): regeneration from the largest
    // maximum health, armour, defence and resistances from the best of them, the maximum from
    // their summed maximum health; the relics' factors are multiplied anew.
    virtual void updateLifestoneStats();
    // Its health over its maximum; 0 without lifestone or a maximum above 0.
    float getLifestoneFraction() const;
    // What its own lifestone entity has of a stat: its defence, armour and resistances; 0 for any
    // other stat or entity.
    int32_t getLifestoneStat(const Entity* entity, int32_t stat) const;
    // Its ships and stations not on a civilian mission (ShipMission 5-9).
    int32_t countFleet() const;
    // Its holdings: the planets, ships and stations of the entity table that carry its index.
    void collectHoldings(std::vector<Actor*>& out) const;
    // Its power counted again at its turn while a recount is due: People from its members' levels
    // and its holdings' worth, Items from their gear, its crystals and its planets' food and
    // minerals, LifeStone from the stone's health and maximum, House from its guards, relics and
    // planets.
    virtual bool isRecountDue() const { return true; }
    virtual void recount();
    virtual void recountPeople();
    virtual void recountItems();
    // The LifeStone count of a covenant without a lifestone; left as it is.
    virtual void recountLifeStoneFallback() {}
    // What a member of the level, experience and experience needed counts for in People.
    static double memberPeople(int32_t level, int32_t xp, int32_t xpNeeded);
    // What the gear in a creature's equipment places is worth (else in the stored inventory's).
    static int64_t equipmentWorth(const Sentient* body, const InventoryBase* stored);
    // Colour and radius of its light follow the fraction; dark at 0.
    void setLifestoneLight(float fraction);
    // The health questions answer the lifestone entity while there is one, else the record's.
    void setLifestoneHealth(int32_t health) override;
    int32_t getLifestoneHealth() const override;
    void setLifestoneMaxHealth(int32_t health) override;
    int32_t getLifestoneMaxHealth() const override;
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
    // With a sentient its own Money changes instead: raised up to "MaxMoney", or lowered not below
    // the floor; without one the covenant's money by the rule.
    void addMoney(Sentient* sentient, int32_t amount);
    void spendMoney(Sentient* sentient, int32_t amount, int32_t floor);
    // The crystals its players are shown.
    int32_t getMoneyShown() const { return getMoney(); }
    // What an amount of gold is measured against: its money (less what it pays out), with its
    // gear when it has members or a leader, never below the definition's comparison base.
    int64_t goldComparisonWealth(int64_t payingOut = 0) const;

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
    // It forgets what it has researched; how many technologies were lost. Only a computer
    // covenant researches.
    virtual int32_t clearResearchedTechs() { return 0; }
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
    // A member went to adventure in a level; nothing for a covenant that does not explore.
    virtual void onRecruitAdventureLevel(int32_t /*level*/, Sentient* /*member*/) {}
    // The status effects of its traits on one of its actors; a covenant without traits gives none.
    virtual void applyTraitEffects(Actor* /*actor*/) const {}
    // Whether a member may move from one level to another; always.
    virtual bool allowsRecruitMove(int32_t /*from*/, int32_t /*to*/) const { return true; }
    // The covenant asked it for its current raid; nobody asks one without the raid rules.
    virtual bool isRaidPartner(int32_t /*covenantIndex*/) const { return false; }
    // Others may raid it.
    virtual bool canBeRaided() const { return true; }
    // Its side of a raid: the creature defends its home while it is raided; how many raiders
    // stand and how many are down.
    virtual bool isHomeDefender(const Sentient* /*creature*/) const { return false; }
    virtual void countRaidForces(int32_t& standing, int32_t& down) const { standing = down = 0; }
    // The other covenant's answer to an offer it made was judged (a CovenantResponse); an offer
    // it had made lapsed unanswered. A player's side tells its player.
    virtual void notifyOfferResult(Covenant* /*other*/, int32_t /*response*/) {}
    virtual void onOfferExpired(Covenant* /*other*/) {}
    // It offers to buy an item from the bags of the player of a player's side.
    virtual void offerToBuyFromPlayer(Covenant* /*playerCovenant*/, Player* /*player*/) {}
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

    // ---- What the clients are told of it (CovenantRecords).
    // The quest it offers; none until the quest rules give covenants quests.
    virtual int32_t getQuestOfferId() const { return 0; }
    // Its traits, each as its index in the settings' trait list (-1 none).
    virtual int32_t getTraitCount() const { return 0; }
    virtual int32_t getTrait(int32_t /*place*/) const { return -1; }
    // The technology it researches at a place of its list; none.
    virtual const DatabaseEntry* getResearchTech(int32_t /*place*/) const { return nullptr; }
    // Actors of its colour in the entity table that are ships or stations, not planets.
    int32_t countOtherHoldings() const;
    // The kind's own element of its network record: an empty one (a list element with count 0
    // in message mode, else a 32-bit 0).
    virtual void writeKindState(BitStream& stream) const;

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
    SafePointer lifestone;
    int32_t lifestoneRegen = 0;   // health the lifestone regains per minute
    int32_t lifestoneDefense = 0;
    int32_t lifestoneArmor = 0;
    std::array<int32_t, 6> lifestoneResistances{}; // physical, fire, cold, poison, lightning, magic
    int32_t difficulty = 0;                // CovenantDifficultyLevel it was set up with
    bool extra = false;                    // a spare slot a breakaway race may take
    std::array<float, MaxCovenants> regard{}; // by covenant index
    float lastWarnedFraction = 1.0f;       // lifestone fraction at the last warning, or risen since
    std::array<float, CovenantMultiplier::Count> relicFactors; // by CovenantMultiplier; 1 without relics
    // Recruits by place; an empty place is null and is filled before the list grows.
    std::vector<std::unique_ptr<Recruit>> members;
    std::array<SafePointer, GuardPlaces> guards;        // the guard monsters of House places 0-3
    std::array<SafePointer, RelicPlaces> pedestals;     // the pedestals beside the lifestone
    std::array<SafePointer, RelicPlaces> relicDisplays; // ground copies of the relics of places 4-7
    std::array<PendingOffer, MaxCovenants> pendingOffers; // by the other covenant's index
    TimeSpan alertUntil;        // game time until which it is on alert
    int32_t factionIndex = -1;  // its faction in the faction system
    int32_t adventurePartner = -1; // the covenant it adventures with
    int32_t fleetSize = 0;      // countFleet at its last update
    float corruptionFactor = 1.0f; // damps its planets' minerals, technology and money

    // A round of offers (the player covenant's automatic ones) values many contacts: while it is
    // open the valuations share one count per covenant of those that know it, kept while no
    // treaty changes, rather than each counting over every covenant again.
    static void beginContactRound();
    static void endContactRound();

private:
    // The treaty of its record for the index; Unknown without one (none is made).
    int32_t treatyWith(int32_t covenantIndex) const;
    // Covenants it holds the pact with that are not the other's allies.
    int32_t countPartnersAgainst(const Covenant* other, int32_t pact) const;
    void forEachMemberAndGuard(const std::function<void(Actor&)>& visit) const;
};
