// ActorCovenant is a computer-run covenant: it plans relations, treaties, trade and war on its
// own. The Game makes one for a new world or a galaxy event and sets it up (home, lifestone,
// pedestals, colony, ships, money, items, relics, timers, faction), or reads it back from the
// world save. Owned by the Game's covenant list; main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "core/TimeSpan.h"
#include "core/WorldPosition.h"
#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/quests/Quest.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class BitStream;
class Chest;
class CovenantDefinition;
class Item;
class Recruit;
class CovenantTrait;
class Hull;

// How a computer covenant sees another covenant, by that covenant's index.
struct CovenantOpinion
{
    float fear = 0.0f;
    float tradeFactor = 0.0f;
    float demandFactor = 0.0f;
    float grievance = 0.0f;
    float naturalHate = 0.0f;
    int32_t sharedAdventureXp = 0; // experience of the adventures shared with it
};

// A place the covenant plans to explore.
struct ExplorationTarget
{
    WorldPosition position;
    int32_t kind = 0;
    float weight = 0.0f;
    TimeSpan noted;
};

// What a covenant ship was launched for (Actor::shipMission); 0 for every other actor. Missions
// 5-9 are civilian; the rest count toward the fleet.
namespace ShipMission
{
enum Value : int32_t
{
    None,
    Scout,
    Colonize,
    Guard,
    AttackPlanet,
    FoodFreighter,
    MineralsFreighter,
    GoodsFreighter,
    CruiseLiner,
    Diplomat,
    BeaconFleet,
    Transfer
};
} // namespace ShipMission

// A diplomacy text it sent lately, kept so that it does not repeat itself.
struct StatementRecord
{
    std::string key;
    std::string first;
    std::string second;
    float remaining = 0.0f; // seconds
};

// A promise about a third covenant made in an accepted offer, kept until its expiry.
struct SideTreaty
{
    int32_t first = -1;  // the covenant that promised
    int32_t second = -1; // the covenant it is about
    int32_t kind = 0;    // a CovenantTreaty value
    TimeSpan expiry;     // game time
    bool active = false;
    bool flag = false;
};

class ActorCovenant : public Covenant
{
public:
    // The causes its relations are explained by, which the players may ask for (RelationCause).
    static constexpr int32_t RelationCauseCount = 10;
    // The covenant block of the world save is written at this version.
    static constexpr int32_t SaveVersion = 150;
    // Save versions at which fields joined the block.
    static constexpr int32_t LevelVersion = 105;
    static constexpr int32_t FreeShipCreditsVersion = 110;
    static constexpr int32_t LateLevelVersion = 118; // before it, the level follows the visited zones
    static constexpr int32_t RelationCausesVersion = 120;
    static constexpr int32_t StatementsVersion = 124;
    static constexpr int32_t AllyBeaconVersion = 136;
    static constexpr int32_t EliminatorVersion = 141;
    // Limits a save block is checked against.
    static constexpr int32_t MaxSavedZones = 1 << 16;
    static constexpr int32_t MaxSavedTargets = 1 << 16;
    static constexpr int32_t MaxSavedOfferItems = 1 << 10;

    // A covenant with eight inactive timers, neutral opinions and MaxRecruits + 1 member places.
    ActorCovenant();
    ~ActorCovenant() override;

    // ---- Set-up (ActorCovenantSetUp.cpp)
    // A new covenant of a new world or a galaxy event, after its definition index is set: level
    // max(1, level) + "StartingLevelBoost", home, difficulty, lifestone, pedestals, zone records,
    // traits, guard powers; unless skipColony its home planet, starting ships, money, research,
    // items and relics; then its timers and faction. Without a home zone it is eliminated at once.
    void setUp(int32_t newLevel, int32_t newDifficulty, const WorldPosition& home, bool skipColony,
               bool recordEmergence);
    // The eight timers' bounds from the definition (started by the rules that use them) and the
    // faction named by "FactionName".
    void setUpTimersAndFaction();
    // A lifestone of "ObjectLifestone" at the home with that health and maximum (-1 unset), held
    // in place; none without the entry or room in the entity table.
    void createLifestone(int32_t health, int32_t maxHealth);
    // One scout, two guards and, outside adventure mode, a colony ship from the planet, unpaid.
    void launchStartingShips(Actor* planet);
    // A ship of the mission launched from the planet, with the planet as its leader.
    virtual void launchShip(Actor* planet, int32_t mission, bool paid);

    // ---- Relations at the start
    // Its starting relation toward the covenant of the index (drawn around the base relation,
    // 0 in adventure mode), the treaty Unknown (War in adventure mode) and its natural hate.
    void initRelationWith(int32_t covenantIndex);
    void initRelationWith(Covenant* other) override;
    void initRelationsWithAll();
    // A newcomer of a galaxy event knows whom the reference knew: Peace with every covenant the
    // reference has met. With initialise, the newcomer's and everyone's relations start first.
    void inheritContacts(const Covenant* reference, bool initialise);
    // Every relation back to its base relation; pacts and alliances fall back to Peace.
    void resetRelations();
    // The base relation toward a covenant index: 100 toward itself, toward the player's place
    // (one past the list) its definition's toward "RacePlayer", else toward the other's race (50
    // without a covenant there).
    float startingRelationToward(int32_t covenantIndex) const;
    float getStartingRelation(int32_t covenantIndex) const override { return startingRelationToward(covenantIndex); }

    // ---- Saved state (ActorCovenantState.cpp)
    // The covenant block of the world save, at SaveVersion.
    void writeState(BitStream& stream) const;
    // Reads a block of that save version and acts on it. False, with the stream failed, for a
    // block that cannot be read whole or holds a count beyond its limits; the covenant is then
    // unusable and the load is refused.
    bool readState(BitStream& stream, int32_t version);

    // ---- The turn and the strategy think (ActorCovenantThink.cpp)
    // The covenant's own upkeep, then, once the Game's strategy has started, its timers and think.
    void update(float dt) override;
    // When the think timer runs out: relations drift, then every covenant it knows goes through
    // fear, trade and demand factors, grievance, dropped treaties, cancelled routes, an ended
    // ceasefire and a declared war, in that order; monster grievance fades last.
    void think();
    void driftRelations();
    void updateFear(Covenant* other);
    // Grievance toward the other (none: toward monsters) fades by one think's worth.
    void decayGrievance(Covenant* other);
    // A pact or alliance whose threshold the relation has fallen below (with the cancelled-treaty
    // value and the diplomacy factors); a trade route the relation no longer carries.
    bool wantsToDropTreaty(Covenant& other);
    bool wantsToCancelTradeRoute(Covenant& other);
    // Above 0 when the relation has fallen below the war threshold, scaled by both sides' factors.
    float relationDesireForWar(Covenant& other);
    // Its relics' factor times its traits'.
    float getFactor(int32_t multiplier) const override;
    // "RelationForPeaceTreaty" at its difficulty x its StartWar factor, less its fear of the other.
    float getWarThreshold(int32_t covenantIndex) const override;
    // Its Honor factor x "RelationChangeCancelledTreaty" of the treaty.
    float getDefinitionValue(int32_t treaty) const override;
    float getGrievance(const Covenant* other) const;

    // ---- Plain questions
    int32_t getDifficultyLevel() const { return difficulty; }
    bool hasAdventureTarget() const { return adventureTargetSet; }
    WorldPosition getTargetPosition() const { return adventureTarget; }
    int32_t getFactionIndex() const override { return factionIndex; }
    // The CovenantStat that stands for a CovenantPower index; -1 for another index.
    static int32_t powerStat(int32_t power);
    // The index-th name of the definition's "VendorItemSkew"; "" outside it.
    std::string vendorSkewEntry(int32_t index) const;
    int32_t getTraitCount() const override { return static_cast<int32_t>(traits.size()); }
    // The index in the settings' trait list of its trait at a place; -1 for none.
    int32_t getTrait(int32_t place) const override;
    // The current technology of the research base at a place; null out of range.
    const DatabaseEntry* getResearchTech(int32_t place) const override;

    // ---- Relations
    // Every change of its relation toward another covenant: the amount scaled by both sides'
    // diplomacy factors and the other's relation multiplier at this covenant's difficulty
    // (positive selects the positive ones, whatever the amount's sign), applied, and booked under
    // its cause when the other is a player covenant. A player covenant it has not met is skipped.
    void changeRelationBy(int32_t covenantIndex, float amount, bool positive, Entity* responsible,
                          int32_t cause) override;
    // ---- Reactions to what happens between covenants (ActorCovenant.cpp); each changes a relation
    // by a draw or key of its definition, under its cause, and tells the other side.
    // A treaty that became War costs a draw of "WarStart".
    void onTreatyChanged(int32_t covenantIndex) override;
    // Raided by the covenant: a draw of "RaidStart"; its pending offer to the raider lapses.
    void onRaided(int32_t raiderIndex) override;
    // A war between it and the other: the relation falls to at most "AgreementWarMaxRelation"
    // (less a draw of "WarStart" for the side attacked); its offer lapses, a shared adventure ends.
    void onWarDeclared(Covenant* other, bool byThisCovenant) override;
    // Peace with the other: the hostilities and its raid on it end; after a pact or alliance the
    // relation falls below that treaty's threshold.
    void onRaidEnded(Covenant* other, int32_t oldTreaty) override;
    // A breaker ended its pact or alliance with a victim: the victim resents it by the treaty's
    // "RelationChangeCancelledTreaty" and hates it more, bystanders by a share of it.
    void onTreatyBroken(int32_t breaker, int32_t victim, int32_t treaty, Entity* responsible) override;
    // Likewise for a trade route of the size cancelled.
    void onThirdPartyTreaty(int32_t breaker, int32_t victim, int32_t route) override;
    void onTradeDone(const TradeOffer& offer, int32_t side, Covenant* other, Player* player) override;
    // Two others traded: it resents a demand on a friend and trade with its enemies.
    void onTradeWithEnemy(const void* trade, int32_t first, int32_t second, int32_t amount) override;
    void onEntityKilled(Entity* victim, Entity* killer) override;
    // A monster that died near its home earns the killer's covenant its thanks.
    void onQuestEntityKilled(Entity* victim, Entity* killer) override;
    // Experience its leader shares on an adventure; every "SharedAdventureXp" of it pleases.
    void recordAdventureXp(Sentient* member, int32_t xp) override;
    // Jealousy of two others' shared success, the more the less it likes either.
    void onSharedAdventureSuccess(Covenant* first, Covenant* second) override;
    void onRumor(Covenant* culprit, bool positive) override;
    void onPropaganda(Covenant* culprit) override;
    void onEspionage(Covenant* culprit) override;
    void onSabotage(Covenant* culprit) override;
    // Damage to its members grows its grievance toward the attacker's covenant (or monsters).
    void onMemberAttacked(Entity* member, Entity* attacker, int32_t amount, bool overTime) override;
    // Its grievance toward the covenant becomes 1.1 x the largest weighted one + 1.
    void makeMainEnemy(int32_t covenantIndex) override;
    // The surviving covenant it holds the largest grievance against, one raiding it weighted by
    // its "DestroyBonusIfRaiding"; none unless above its grievance toward monsters.
    Covenant* getMainEnemy() const override;
    // The covenant is at War or Raid with the one of the index (never with itself, never once
    // eliminated).
    static bool atWarWith(Covenant& covenant, int32_t covenantIndex);
    // The relation a pact or alliance needs ("RelationForNonAggresionPact", "...MutualProtectionPact",
    // "...Alliance"); false for any other treaty.
    static bool pactThreshold(const CovenantDefinition& definition, int32_t treaty, float& threshold);

    // ---- Periodic steps (ActorCovenantPeriodic.cpp): quests, the beacon fleet, side treaties,
    // statements and the recount.
    // Its power is counted again when its recount timer is not running or has run out; the
    // recount restarts the timer.
    bool isRecountDue() const override;
    void recount() override;
    // The quest step at the end of each think: its random quests, an improvement quest while it
    // has fewer than "MinQuestAtAllTimes", and its war quests while at war or raiding.
    virtual void createCovenantQuests();
    // True for a null entry and for one whose "ExcludeCovenant" names its definition.
    bool isExcludedFor(const DatabaseEntry* questEntry) const;
    // The allied player's beacon: the old one fades and its BeaconFleet ships are recycled; the
    // new one (none to drop it) starts its timer at 0.
    void setBeacon(SafeClass* object);
    // While allied with the player covenant the timer runs and every "BeaconDelay" seconds ships
    // are summoned; without the alliance the beacon is dropped.
    virtual void updateBeacon(float dt);
    // Scouts far from the players and ships that attack from a planet warp to the beacon; only
    // when none went, guards of planets that have two or more (includeGuards).
    void summonBeaconFleet(bool includeGuards);
    // A beacon is set and its fleet has not reached "MaxBeaconFleet".
    virtual bool isBeaconFleetIncomplete() const { return allyBeacon.get() != nullptr && !beaconFleetComplete; }
    // Drops the beacon, then the covenant's own destruction; with announce its extinction goes
    // into the persistent covenant history.
    void onDestroyed(int32_t cause, int32_t kill, int32_t announce) override;
    // A promise of the first covenant about the second, kept for "ThirdPartyTreatyTime" seconds
    // of game time (recordAgreement is the Game's name for it).
    void addSideTreaty(int32_t first, int32_t second, int32_t kind, bool active, bool flag);
    void recordAgreement(Covenant* with, Covenant* about, int32_t treaty, bool active, bool flag) override;
    virtual void expireSideTreaties();
    virtual bool hasSideTreaty(int32_t kind, int32_t first, int32_t second) const;
    // The kind's element of its network record: the side treaties.
    void writeKindState(BitStream& stream) const override;
    // False, with the record's time pushed back to "StatementMinRepeatTime", for a statement it
    // made lately; else the statement is noted and may be made.
    bool rememberStatement(const std::string& key, const std::string& first, const std::string& second);
    virtual void countDownStatements(float dt);

    // ---- Reactions, diplomacy texts and holding hooks (ActorCovenantReactions.cpp).
    // A line of the definition's list key (with its mood toward the player as suffix) to the
    // players of a player covenant it knows, naming the covenants; not repeated within
    // "StatementMinRepeatTime".
    virtual void sendDiplomacyText(Covenant* to, const std::string& key, Covenant* first, Covenant* second);
    void sendDiplomacyText(Covenant* to, const std::string& key, const std::string& first, const std::string& second);
    void onFirstContact(Covenant* other) override;
    // A covenant solved a quest: jealousy from "QuestJealousyNeutral" toward the friend or enemy
    // value by the relation.
    virtual void onQuestSolvedBy(bool counts, Covenant* solver);
    // A protector of another covenant killed an enemy near one of its entities: thanks by the
    // enemy's experience value, and now and then praise for a protected planet.
    void onEnemyNearPlanet(Entity* enemy, Entity* protector, Entity* guarded) override;
    // Trade and gifts sway it by the amount's share of its wealth, up to
    // "MaxRelationChangePersistentTrade"; what is taken back from it counts against.
    void onMoneyExchange(int32_t amount, bool isDonation, Entity* source) override;
    // A planet was taken from it: the new owner is resented by the planet's share of its home's
    // worth.
    void onPlanetTaken(bool taken, Entity* planet);
    // The covenant it would most like to see beaten: none without includeAlways while at war or
    // in the first 900 seconds; else the best positive score, or the other of the last two.
    virtual Covenant* findLeadingCovenant(bool includeAlways) const;
    bool sharesLeadingCovenant(Covenant* other) const;
    bool isSharedWarLeader(const Covenant* candidate) const override;
    // What a member's tick asks: spare ships are recycled, planets and stations of an eliminated
    // covenant go.
    bool isSpareShip(const Actor* ship) const override;
    void recycleShip(Actor* ship) override;
    bool isEliminatedPlanet(const Actor* entity) const override;
    void destroyPlanet(Actor* planet) override;
    bool isSpareStarbase(const Actor* actor) const override;
    void dismissStarbase(Actor* entity) override;
    // A covenant split from another takes over its exploration, its desired guard powers and
    // every technology it had researched.
    void copyPlansFrom(const Covenant* other) override;
    // Seconds the planet waits before it can pay for its next guard: 0 when it needs none or has
    // all it may have; else the minerals it lacks at its production rate, and at least what is
    // left of its production turn. A covenant that never built a guard of the size learns its
    // price from a trial ship, removed at once.
    float getGuardWaitTime(Actor* planet);
    // A planet of a covenant its random covenant choice picks; null for none.
    Actor* randomPlanetOfRandomCovenant();
    // The price of its last ship of the mission's class: civilian for missions 5 to 9, else a
    // normal one.
    int32_t getLastShipCost(int32_t mission) const;
    // The planet's first ship that is no station leaves (or the first ship of its escort, when it
    // has one), fading out; false when the planet has none.
    bool removeOneShipOfPlanet(Actor* planet);
    // The player covenant's share of its relation changes, booked by cause (0 to 9).
    void addRelationCauseTotal(int32_t cause, float amount);
    // Its starting relation, treaty and natural hate toward the covenant, as at set-up.
    void setUpRelationWith(Covenant* other);

    // ---- Adventures and simulated battles (ActorCovenantAdventures.cpp).
    enum AdventureState : int32_t
    {
        Idle,
        TownAttack,
        Siege,
        Adventuring,
        Returned,
        Cooldown,
        SharedAdventure
    };
    // The adventure machine, each update but while it raids.
    virtual void runAdventures(float dt);
    // 0 none possible, 1 adventure, 2 town attack, 3 siege; cached until adventureTypeTimer runs out.
    int32_t chooseAdventureType();
    void startAdventure();
    void goToTownAttack();
    void goToSiege();
    void startCooldown();
    void endAdventure(bool resetLevels);
    // The leader and perhaps one companion (the lowest in level) go out.
    void formParty();
    // Every away member not fighting for real in an active level fights a monster of its level.
    void simulateBattles();
    bool simulateFight(Recruit* member);
    // The monster a simulated battle on the level is fought against: the spawn system's random
    // monster of the level, made with its Recruiting factor and not placed; null for none.
    virtual Actor* createBattleMonster(int32_t levelIndex);
    void lootChest(int32_t levelIndex, Sentient* actor, Chest* chest);
    // The monster's dropped loot is announced and sold or stored.
    void lootMonster(Actor* monster);
    // What lies in the holder's loot group goes to the stash (or is sold), announced when rare.
    void collectLoot(Sentient* holder);
    // While the adventure follows a quest, away members go to the quest's level.
    void followAdventureQuest();
    void announceItemFind(const Item* item);
    void startAdventuringWith(Covenant* other) override;
    void stopAdventuringWith(Covenant* other) override;
    void teleportLeader(Actor* actor);
    // A member first entering a level marks it visited (experience for levels past the first).
    void flagVisited(int32_t levelIndex, Sentient* actor);
    // The covenant's own alert, and its adventure timer runs shorter for "AlertTime" seconds.
    void raiseAlert() override;
    // False only while the adventure follows its quest and the quest's first target level is this
    // one; a member standing there is not moved off it.
    bool isAdventureQuestElsewhere(int32_t levelIndex) const;
    bool allowsRecruitMove(int32_t from, int32_t to) const override;
    // The member record's level (Part of the recruit record): a level of about its own monster
    // level, flagging it visited.
    void setMemberLevel(Recruit& member, int32_t levelIndex);
    // A member's level is marked visited, with its experience for a first visit.
    void onRecruitAdventureLevel(int32_t level, Sentient* member) override;
    void assignMemberLevel(Recruit& member);
    // Jumps to a random place of the level with the teleport effect at both ends.
    static void teleportWithEffect(Sentient* actor, const WorldPosition& target);

    // Research at each turn (ActorCovenantResearch.cpp).
    virtual void updateResearch(float dt);
    // It explores around a place, notes a planet (its owner cleared), takes a technology from a
    // fallen enemy and mourns a ship.
    virtual void exploreAround(const WorldPosition& position);
    virtual void notePlanet(Entity* planet, bool ownerCleared);
    virtual void reverseEngineer() {}
    virtual void onShipLost(Actor* ship);
    // Its ship mission aimed at the planet loses its target.
    virtual void forgetPlanetTarget(const Entity* planet);

    // ---- Diplomacy: offers, raids, spy operations, members, guards, traits and the stash.
    // Offers, trades, gifts and demands (ActorCovenantOffers.cpp). The think asks wantsToMakeOffer
    // and chooseOfferKind (0 demand, 1 trade, 2 gift) and makeOffer makes one of that kind.
    virtual bool wantsToMakeOffer(Covenant* other);
    virtual int32_t chooseOfferKind(Covenant* other);
    virtual void makeOffer(int32_t kind, Covenant* other, Player* addressee);
    void makeTradeOffer(Covenant* other, Player* player);
    void makeDemand(Covenant* other, Player* player);
    void makeGift(Covenant* other, Player* player);
    // One item drawn among weighted candidates for a demand, a gift or else a trade; false for none.
    bool chooseOfferItem(Covenant* other, bool demand, bool gift, TradeOfferItem& out);
    // Payments are added until the offer is even for it (a CovenantResponse: OfferBlank,
    // OfferGood, NoTradePossible when the other cannot pay, CantAfford when it cannot).
    int32_t balanceOffer(Covenant* other, Player* player, TradeOffer& offer, float margin, bool payExtra);
    // The offer waits for the other's answer 60 s and is sent again up to 4 times.
    void sendOffer(Covenant* to, const TradeOffer& offer, Player* player) override;
    void receiveOffer(Covenant* from, const TradeOffer& offer, Player* player) override;
    // Counts only when the answer's items equal the pending offer's on side, kind and amount; the
    // stored pending offer, never the answer's copy, is carried out.
    void onOfferAnswered(Covenant* from, const TradeOffer& offer, bool accepted, int32_t response,
                         Player* player) override;
    // The pending offers' answer timers (the turn's offer step): a lapsed offer is sent again
    // while repeats are left, else it expires as ignored.
    virtual void countDownOffers(float dt);
    // Its pending offer to the covenant lapses (ignored: the other never answered it).
    virtual void expirePendingOffer(int32_t covenantIndex, bool ignored);
    static constexpr float OfferAnswerTime = 60.0f;

    // Raids (ActorCovenantRaids.cpp).
    virtual bool wantsToRaid(int32_t covenantIndex, bool forced, float extraMult);
    virtual void startRaidAgainst(int32_t covenantIndex);
    void endRaid();
    virtual bool wantsToStopRaid();
    void onRaidRequest(Covenant* requester, Covenant* target) override;
    void settleRaidRequest(int32_t partnerIndex);
    bool isRaidEnemy(const Sentient* creature) const override;
    bool isHomeDefender(const Sentient* creature) const override;
    void countRaidForces(int32_t& standing, int32_t& down) const override;
    bool isRaidPartner(int32_t covenantIndex) const override { return covenantIndex >= 0 && covenantIndex == raidPartner; }

    // Spy operations (ActorCovenantSpies.cpp), in the think's order: influence, positive and
    // negative rumour, propaganda, espionage, sabotage.
    static constexpr int32_t SpyOperationCount = 6;
    virtual bool wantsSpyOperation(int32_t operation, Covenant* other);
    virtual void startSpyOperation(int32_t operation, Covenant* other);

    // Members, recruits, guards and traits (ActorCovenantMembers.cpp).
    Recruit* getLeaderRecord() const;
    Sentient* getLeader() const override;
    // Money the settings hand to the leader ("UseCrystalsAsGold" off) goes into the covenant's
    // own purse while it has no leader, up to the cap (none below 0), so that nothing is lost
    // before its first recruit joins.
    void gainMoneyKeptWithoutLeader(int32_t amount, int32_t cap);
    // The same purse read and spent (not below floor): what it holds, and what it pays from.
    int32_t getMoneyKeptWithoutLeader() const;
    void spendMoneyKeptWithoutLeader(int32_t amount, int32_t floor);
    int32_t weakestMember() const;
    bool isStrongerThanWeakest(const Sentient* actor) const;
    bool isActorCommitted(const Actor* member) const override;
    int32_t getQuestOfferId() const override;
    // The recruit attempt: a candidate joins with RecruitJoinChance, once per candidate the
    // adventure quest offers and once per battle with an NPC. The first member of a covenant
    // without a leader becomes its leader.
    virtual void tryRecruit(Entity* candidate, bool fromQuest, bool placed);
    static constexpr float RecruitJoinChance = 0.25f;
    // Every computer covenant drops its copy of the quest, and only of that one: a recruit quest
    // that closes (or one refused before it had a number) leaves another open one followed.
    static void dropCopiesOfQuest(int32_t questId);
    bool questAdventure = false;  // its adventure follows the quest's recruit candidate; not saved
    SafePointer recruitCandidate; // the last candidate the adventure quest offered
    // A better guard bought from the town's guard vendor (the turn's guard step).
    virtual void changeGuards();
    // A new guard of newValue replaces one of oldValue (sold for sale): it is worth more, the
    // money and the upkeep room (the old upkeep plus the income) cover it, and it is at least
    // minBoost x the sale unless ignoreMinBoostMult x its value is within the money.
    static bool isGuardUpgrade(int64_t oldValue, int64_t newValue, int64_t sale, int64_t money, int64_t upkeepRoom,
                               int64_t newUpkeep, float minBoost, float ignoreMinBoostMult);
    void chooseTraits();
    void killMembers() override;
    void removeMembers() override;

    // Items, the stash and item trade (ActorCovenantItems.cpp). Stash places are of group 6; an
    // offer names one in the high 16 bits of its amount.
    static constexpr int32_t StashGroup = InventoryGroupIndex::Stash;
    // The group number an offer packs into the low 16 bits of a stash item's amount; the stash
    // place is in the high 16 bits and the item is looked up in StashGroup.
    static constexpr int32_t StashGroupTag = 15;
    Item* getStashItem(int32_t position) const override;
    Item* removeStashItem(int32_t position, Player* player) override;
    void storeItem(Item* item, Player* player) override;
    bool storeItem(Item* item);
    void sellItem(Item* item);
    float rateItem(const ItemBase* item, bool asTradeGood) const override;
    // A random occupied stash place; -1 for an empty stash.
    int32_t chooseStashItem() const;
    // The dearest stash place whose item is worth at most the value to it; -1 none.
    int32_t mostValuableStashItemUpTo(float value) const;
    // Every pending offer that gives the item of that stash place expires.
    void withdrawOffersOfStashPlace(int32_t place);
    // The next item of the player's bags (groups 2 to 5, from where the last scan stopped) that
    // it would pay more for than a vendor is proposed to the player's side.
    void offerToBuyFromPlayer(Covenant* playerCovenant, Player* player) override;
    int32_t buyScanGroup = -1; // where the next scan of a player's bags starts; -1 the first bag
    int32_t buyScanPlace = 0;

    // Its trade and demand factors toward the other from its fear and relation, after every think
    // and relation change.
    void updateTradeAndDemandFactors(int32_t covenantIndex);
    // The opinion toward a covenant index; null outside 0..31.
    CovenantOpinion* opinionOf(int32_t covenantIndex);

    // One level up, unless beyond the settings' MaxLevel; announced ("CovenantLevelUp") unless
    // silent; the technologies at or below the new level are dropped (ActorCovenantResearch.cpp).
    void levelUp(bool silent);

    // ---- Fleets: planet turns, ships, exploration, stations, equipment and research
    // (ActorCovenantFleet.cpp, ActorCovenantExploration.cpp, ActorCovenantStarbase.cpp,
    // ActorCovenantResearch.cpp).
    // Prices of the last ship of each class (LastCost*), the estimate of the next launch.
    static constexpr int32_t LastCostNormal = 0;
    static constexpr int32_t LastCostSmaller = 1;
    static constexpr int32_t LastCostColony = 2;
    static constexpr int32_t LastCostCivilian = 3;
    // The planet's turn: the paid launch cascade; the first attempt that succeeds ends it.
    void thinkForPlanet(Actor* planet) override;
    // The same cascade unpaid, for a quest's planet; true at the first success.
    bool launchFreeShipsForPlanet(Actor* planet);
    // A ship of the mission launched from the planet (which pays) to follow the leader; null when
    // it could not be made, placed or paid.
    Actor* launchShip(Actor* planet, Actor* leader, int32_t mission, bool pay, bool atLeaderPosition,
                      bool skipMoneyCheck, bool smaller);
    // The index into a "MonsterType" list of n entries for the level (smaller: one less); -1 for n < 1.
    static int32_t shipTypeIndex(int32_t level, int32_t n, bool smaller);
    // The attempts of the cascade; true when the planet's turn is used.
    bool tryPlanetGuard(Actor* planet, float multiplier, bool pay);
    bool tryEscort(Actor* planet, int32_t mission, bool pay);
    bool tryAttackShip(Actor* planet, bool pay);
    bool tryScout(Actor* planet, bool pay);
    bool tryColonyShip(Actor* planet, bool pay);
    bool tryTransferShip(Actor* planet);
    // A freighter, cruise liner or diplomat (missions 5-9) by its row of the civilian table.
    bool tryCivilianShip(Actor* planet, int32_t mission);
    // The worth of the actor's Guard followers, and what it should have.
    virtual float getGuardPower(const Actor* actor) const;
    virtual float getDesiredGuardPower(const Actor* actor) const;
    // Guards a ship (or, with the planet limit, a planet) may have: one less once the fleet has
    // grown past "ReduceFleetSizeAfterTotalShips".
    int32_t guardLimit(bool forPlanet) const { return guardLimitOf(fleetSize, forPlanet); }
    static int32_t guardLimitOf(int32_t fleetSize, bool forPlanet);
    // The Guard followers of one leader follow another, with its position as their home.
    static void handOverGuards(Sentient* from, Sentient* to);
    int32_t countShipsWithMission(int32_t mission) const;
    int32_t countCivilianShips() const;
    // A civilian ship that delivered gives its free-replacement credit back.
    void refundCivilianShip(const Actor* ship);
    void addFreeFreighterCredit() { ++freeShipCredits[0]; }
    // A rescued freighter's crew crews the next freighter: one free freighter credit.
    void onFreighterRescued() override { addFreeFreighterCredit(); }
    // Ships of a mission launched unpaid from the planet (world creation).
    void buildShips(Actor* planet, int32_t count, int32_t mission) override;
    // The planet status report's ship time: the wait for its next guard (getGuardWaitTime).
    float getShipTime(const Actor* planet) const override;
    // Its trait status effects on a new ship, station or member, with the actor as source.
    void applyTraitEffects(Actor* actor) const override;
    // A monster of its subrace near a planet without followers joins the planet's group.
    void recruitNearbyMonster(Actor* planet);

    // Exploration and mission goals (ActorCovenantExploration.cpp). A goal of zone -1 is none.
    void forgetPlanet(const WorldPosition& position);
    ExplorationTarget* findKnownPlanet(const Entity* planet) const;
    bool knowsPlanet(const Entity* planet) const override { return findKnownPlanet(planet) != nullptr; }
    void chooseExpansionTarget(Entity* planet) override { notePlanet(planet, false); }
    // One of its actors but exceptShip has the mission and a destination near the position.
    bool isGoalTaken(int32_t mission, const WorldPosition& position, const Actor* exceptShip) const;
    // The covenant's ships of one mission, gathered from the entity table on the first question and
    // then asked again for each candidate goal of one search: a search changes no ship, so every
    // answer equals isGoalTaken's, while the table is walked once instead of once per candidate.
    class GoalClaims
    {
    public:
        GoalClaims(const ActorCovenant& covenant, int32_t mission) : covenant(covenant), mission(mission) {}
        bool isTaken(const WorldPosition& position, const Actor* exceptShip);

    private:
        const ActorCovenant& covenant;
        int32_t mission;
        bool gathered = false;
        std::vector<const Actor*> ships;
    };
    virtual WorldPosition scoutGoal(Actor* ship, const WorldPosition& start);
    virtual WorldPosition colonizeGoal(Actor* ship, const Actor* home);
    WorldPosition guardGoal(Actor* ship, const Actor* home) override;
    virtual WorldPosition attackGoal(Actor* ship, const WorldPosition& from);
    virtual WorldPosition foodFreighterGoal(Actor* ship, const Actor* home);
    virtual WorldPosition mineralsFreighterGoal(Actor* ship, const Actor* home);
    virtual WorldPosition goodsFreighterGoal(Actor* ship, const Actor* home);
    virtual WorldPosition cruiseLinerGoal(Actor* ship, const Actor* home);
    virtual WorldPosition diplomatGoal(Actor* ship, const Actor* home);
    // The nearest unexplored block from start, searching linked levels outward; visited marks the
    // levels of this search, distance grows by the link distances taken.
    WorldPosition searchLevel(int32_t levelIndex, const WorldPosition& start, std::vector<bool>& visited,
                              float& distance);
    WorldPosition searchLevel(int32_t levelIndex, const WorldPosition& start, std::vector<bool>& visited,
                              float& distance, GoalClaims& scouts);
    // Every planet of the level has a record; markZoneFullyExplored releases its block set.
    bool isLevelFullyKnown(int32_t levelIndex) const;
    // A valid zone needs no more exploring: its bit is set and its block set released.
    void markZoneFullyExplored(int32_t zone);

    // Stations (ActorCovenantStarbase.cpp); need the expansion data.
    bool tryStarbase(Actor* planet);
    bool isBestPlanetForStation(const Actor* planet, int32_t productionKind, const DatabaseEntry* stationType) const;
    bool isMilitaryStationPlanet(const Actor* planet);
    int32_t countMilitaryStations() const;
    int32_t maxMilitaryStations() const;
    static int32_t starbaseCost(const CovenantDefinition& definition, int32_t level, bool military);
    static const DatabaseEntry* randomMilitaryStarbase(const CovenantDefinition& definition);
    // A follower of the planet is a station (of the type when given; finished when asked).
    static bool hasFollowerOfType(const Actor* planet, const DatabaseEntry* type, bool finishedOnly);
    static bool hasMoneyStarbase(const Actor* actor);

    // Equipment from its technology (ActorCovenantResearch.cpp).
    void rebuildCurrentTech() const;
    const DatabaseEntry* bestKnownTech(const DatabaseEntry* base) const;
    const DatabaseEntry* getCurrentTech(const DatabaseEntry* base);
    const DatabaseEntry* getCurrentTech(const std::string& baseName);
    const DatabaseEntry* researchBaseOf(const DatabaseEntry* definition) const;
    void updateCurrentTech(const DatabaseEntry* definition);
    std::string preferredWeaponBase();
    // Every component place of the hull's categories (heavy, medium, light) gets the current
    // technology of the family its "DefaultItem<place>" names.
    void equipShipFromHull(const Hull* hull, Actor* ship);
    void upgradeFleetEquipment(Actor* planet);
    void repairFleet(Actor* planet);

    // Research, technology items and the covenant level (ActorCovenantResearch.cpp).
    // The research bases from the definition's "ResearchTechName" (null for a name without an
    // entry); the current technology is rebuilt on its next use.
    void loadResearchBases();
    void chooseResearchTarget();
    const DatabaseEntry* getResearchTarget();
    bool wantsTechItem(const DatabaseEntry* technology) const override;
    bool takeTechItem(const DatabaseEntry* technology) override;
    const DatabaseEntry* pickRandomTechItem() const override;
    const DatabaseEntry* createItemFromDefinition() const override;
    // Technology to 0 and every researched technology dropped; how many there were.
    int32_t clearResearchedTechs() override;
    bool canLevelUp() const;
    int32_t researchedLevelSum() const;
    void recountLifeStoneFallback() override;
    bool isResearched(const DatabaseEntry* definition) const;

    std::array<int32_t, 4> lastShipCost{};         // by LastCost*; not saved
    SafePointer militaryStationPlanet;              // cached while militaryStationCached
    const DatabaseEntry* researchTarget = nullptr;  // the technology it researches; none
    int32_t researchCost = 0;                       // its technology points, fixed when chosen
    float researchScore = 0.0f;
    mutable std::vector<const DatabaseEntry*> currentTech; // by research base; rebuilt when empty

    // ---- State, in the order of the save block where saved.
    std::array<int32_t, 2> reservedCounters{1, 1}; // saved, not used otherwise
    RandomTimer battleTimer;
    RandomTimer adventureTimer;
    RandomTimer adventureCooldownTimer;
    RandomTimer thinkTimer;
    RandomTimer adventureTypeTimer;
    RandomTimer stopRaidTimer;
    RandomTimer guardChangeTimer;
    RandomTimer recountTimer;
    std::array<RandomTimer*, 8> timers{&battleTimer,        &adventureTimer, &adventureCooldownTimer,
                                        &thinkTimer,         &adventureTypeTimer, &stopRaidTimer,
                                        &guardChangeTimer,   &recountTimer}; // counted down together
    int32_t adventureState = 0;
    SafePointer raidGate;       // the gate of a running raid
    TimeSpan lastRaidEnd;       // when the last raid ended
    TimeSpan raidStart;         // when the current raid started
    float difficultyModifier = 1.0f; // drawn at set-up between the definition's bounds
    Quest adventureQuest;       // the quest its adventures follow; a linked copy, empty when none
    std::vector<const CovenantTrait*> traits; // owned by the settings; null for an unknown index
    std::array<CovenantOpinion, MaxCovenants> opinions{};
    std::vector<bool> visitedZones;     // zones its members have visited
    float monsterGrievance = 0.0f; // toward attackers without covenant
    bool adventureTargetSet = false; // not saved
    WorldPosition adventureTarget;   // not saved
    int32_t adventureType = 1;       // not saved
    int32_t raidPartner = -1;        // the covenant whose raid request it follows
    float raidBaselineOwn = 0.0f;
    float raidBaselinePartner = 0.0f;
    std::vector<std::vector<bool>> exploredSystems; // per zone, its explored star systems
    std::vector<bool> fullyExploredZones;
    std::vector<bool> exploredZones;
    std::vector<std::unique_ptr<ExplorationTarget>> explorationTargets;
    float desiredScoutGuardPower = 0.0f;
    float desiredColonyGuardPower = 0.0f;
    float desiredAttackGuardPower = 0.0f;
    std::vector<std::string> researchedTechs; // names of the technologies researched
    std::vector<const DatabaseEntry*> researchTechs; // the items of "ResearchTechName"
    std::array<int32_t, 3> freeShipCredits{}; // free freighters, cruise liners, diplomats
    std::array<float, RelationCauseCount> relationCauses{}; // toward the player covenant, by cause
    std::vector<std::unique_ptr<StatementRecord>> recentStatements;
    SafePointer allyBeacon;     // the beacon of the allied player
    bool militaryStationCached = false; // its military station planet was found this turn; not saved
    float beaconTimer = 0.0f;   // seconds toward the next summons; not saved
    bool beaconFleetComplete = false; // the beacon has "MaxBeaconFleet" ships; not saved
    std::vector<SideTreaty> sideTreaties; // promises in accepted offers; sent, not saved
    // What it has done since it was made, for the logs and the long runs of the bundled game;
    // not saved. Offers by kind (TradeOffer::Trade, Demand, Gift), sent and carried out.
    struct ActivityCounts
    {
        std::array<int32_t, 3> offersSent{};
        std::array<int32_t, 3> offersCarriedOut{};
        int32_t raids = 0;         // raids started
        int32_t spyOperations = 0; // operations paid for and handed to the Game
        int32_t launches = 0;      // ships launched
        std::array<int32_t, ShipMission::Transfer + 1> launchesByMission{}; // the same, by mission
        // Planet turns by the attempt that ended them: the first guard, the attack escort, the
        // attack ship, a civilian ship, the scout escort, the colony escort, the scout, the
        // station, the colony ship, the second guard, the transfer, the late attack escort and
        // the late attack ship.
        std::array<int32_t, 13> turnsEndedBy{};
        int32_t researched = 0;    // technologies learned
        // The latest offers sent, oldest first and at most RecentOfferLimit of them: to whom, the
        // kind and the items, so that two runs can be compared offer by offer.
        struct SentOffer
        {
            int32_t to = -1;
            int32_t kind = 0;
            std::vector<TradeOfferItem> items;
        };
        static constexpr size_t RecentOfferLimit = 64;
        std::vector<SentOffer> recentOffers;
    };
    ActivityCounts activity;

private:
    // A rumour, propaganda, espionage or sabotage of the culprit: a draw of its kind, under
    // Espionage, told to the culprit.
    void resentCovertOperation(Covenant* culprit, float (CovenantDefinition::*draw)() const, bool positive,
                               const char* text);
    // A covenant of the list it thinks about: not itself, present, surviving and met.
    bool isThinkable(int32_t covenantIndex, Covenant*& other);
    // The recruits of a save block, made again near the home; false on a damaged record.
    bool readMembers(BitStream& stream, int32_t version);
    void readRelationRecord(BitStream& stream, int32_t index);
    // Starting money, items and relics of a new covenant with its colony.
    void giveStartingPossessions();
    // Its money is its own purse: "UseCrystalsAsGold" is set, or it has no leader to hold it.
    bool keepsMoneyInPurse() const;
};
