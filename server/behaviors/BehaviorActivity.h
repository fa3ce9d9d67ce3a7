// BehaviorActivity gives a town NPC a life of its own: now and then, the more readily the happier
// it is, it chooses one of the settings' Activity definitions, picks the town NPCs (or the player)
// the activity involves, walks to its partner in legs when the activity asks for it, and performs
// it once per "ContinueTime" while "ChanceToContinue" lets it go on. The choice and the walk live in
// BehaviorActivity.cpp; what a performance changes (texts, happiness, quests, gambling, marriage,
// divorce, theft, money, reputation, word of mouth, leaving town) in BehaviorActivityOutcomes.cpp.
// Owned by its Actor's behaviour list; main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "server/behaviors/BehaviorBase.h"

#include <vector>

class Activity;

class BehaviorActivity : public BehaviorBase
{
public:
    // Legs of the walk, and the distance at which the NPC has arrived.
    static constexpr float LegLength = 250.0f;
    static constexpr float ArrivalDistance = 100.0f;
    // Failed path searches after which the walk is given up.
    static constexpr int32_t MaxPathFailures = 9;
    // The modes of a running activity.
    static constexpr int32_t Walking = 0;
    static constexpr int32_t Performing = 2;

    BehaviorActivity();
    void copySettings(const BehaviorBase& prototype) override;
    // "ActivityTime", "MinHappyLevel" and "HappyActivityChance"; lists of different lengths are
    // both emptied, so that the NPC never wants to start.
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    void start() override;
    void stop() override;
    void update(float dt) override;
    void onEvent(int32_t simpleEvent, int32_t argument) override;

    // ---- The choice (BehaviorActivity.cpp).
    // The pause before the next attempt: "ActivityTime" through the world modifiers, up to a
    // tenth longer.
    void restartActivityTimer();
    // An eligible definition drawn by its weight (the world modifiers' and the NPC's
    // personalities' factors applied); the first eligible one when all weigh 0; none without one.
    const Activity* chooseActivity() const;
    // Happiness, money and NpcType allow it; strictly also no happy marriage when it asks so, and
    // a target with money to steal from.
    bool isPossible(const Activity* candidate, bool strict) const;
    Entity* pickTarget();
    Entity* pickThirdParty();
    // A living, available town NPC drawn by partnerWeight; none when nobody weighs anything.
    Actor* pickWeightedTownNpc() const;
    // How much the activity draws the NPC to the other: the signed factors of more money, good
    // or bad reputation and closeness; 0 for one of the NPC's own sex when opposites are asked.
    float partnerWeight(const Actor& npc) const;
    // The NPC of the other sex it likes most, when it likes it enough to marry.
    Entity* findMarriageCandidate() const;
    // Next to the partner when it is near, else the next leg towards it.
    void walkTowards(Entity* partner);

    // ---- The performance (BehaviorActivityOutcomes.cpp), in its fixed order.
    void perform();
    void spreadWordOfMouth();
    void doGamble();
    void doMarriage();
    void doDivorce();
    void doTheft();

    // Settings.
    float activityTime = 0.0f;
    std::vector<int32_t> minHappyLevel;
    std::vector<float> happyActivityChance;
    // State.
    const Activity* activity = nullptr;
    int32_t mode = Walking;
    RandomTimer activityTimer;
    RandomTimer continueTimer;
    SafePointer target;
    SafePointer thirdParty;
    SafePointer playerTarget;
    bool needsTarget = false;
    bool needsThirdParty = false;
    bool needsPlayerTarget = false;
    int32_t pathFailures = 0;
    bool checkArrival = false;

private:
    // partnerWeight with the NPC's regard for the other already read.
    float weighPartner(const Actor& npc, float reputation) const;
    // A required partner is gone.
    bool lostPartner() const;
    // Whom the walk goes to.
    Entity* walkGoal() const;
    void restartContinueTimer();
};
