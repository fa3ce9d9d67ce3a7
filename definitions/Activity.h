// An Activity is something a town NPC spends its time on (gambling, marrying, stealing, working on
// a quest, walking to someone): when it may be chosen, whom it involves, what it changes and which
// crime it commits. Built from an "Activity" entry and owned by the settings object's registry;
// read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>
#include <string>
#include <vector>

// Every key of an "Activity" entry, X(kind, key), in declaration order; the field is named after it.
#define TE_ACTIVITY_KEYS(X)                                                                                      \
    X(Int, MinHappiness) X(Int, MaxHappiness) X(Float, MinMoneyMult) X(Float, MaxMoneyMult)                     \
    X(Flag, RequiresNoHappyMarriage) X(Float, UseWeight) X(Float, HappinessChange) X(Float, TargetHappinessChange) \
    X(Float, ThirdPartyHappinessChange) X(Float, ChanceToContinue) X(Float, ContinueTime)                       \
    X(Text, StatusEffectName) X(Float, StatusEffectChance) X(TextList, QuestName) X(Text, TraitorQuestName)     \
    X(Flag, SolveQuest) X(Float, QuestSuccessMult) X(Float, QuestFailureMult) X(Float, QuestNothingMult)        \
    X(Float, QuestMinTimeNeeded) X(Flag, RandomTargetNpc) X(Flag, RandomThirdPartyNpc)                          \
    X(Flag, RandomTargetPlayer) X(Flag, LeaveTown) X(Flag, Gamble) X(Float, GambleWinHappinessChange)           \
    X(Float, GambleLoseHappinessChange) X(Float, GambleWinMoneyChangeMult) X(Float, GambleLoseMoneyChangeMult)  \
    X(Flag, Marriage) X(Flag, Divorce) X(Flag, Steal) X(Float, StealSuccessChance) X(Float, StealNormalMult)    \
    X(Float, StealMinMult) X(Flag, WalkToTarget) X(NpcType, NeedNpcType) X(Float, MoneyChangeMinMult)           \
    X(Float, MoneyChangeMaxMult) X(Float, ReputationChange) X(Float, ReputationChangeTarget)                    \
    X(Float, ReputationChangeTargetForThirdParty) X(Float, ReputationChangeThirdParty)                          \
    X(Float, ReputationChangeThirdPartyForTarget) X(Float, ReputationChangeForThirdParty)                       \
    X(Float, ReputationChangeGambleLose) X(Text, PrintText) X(Float, PickTargetMultMoreMoney)                   \
    X(Float, PickTargetMultGoodReputation) X(Float, PickTargetMultBadReputation)                                \
    X(Float, PickTargetMultCloseDistance) X(Flag, PickTargetOppositeGender) X(Float, PickThirdPartyMultMoreMoney) \
    X(Float, PickThirdPartyMultGoodReputation) X(Float, PickThirdPartyMultBadReputation)                        \
    X(Float, PickThirdPartyMultCloseDistance) X(Flag, PickThirdPartyOppositeGender)                             \
    X(Float, ReputationChangeTargetSuitor) X(Float, ReputationChangeTargetSpouse) X(CrimeEntry, Crime)

// The field type of each kind of key.
namespace ActivityField
{
using Int = int32_t;
using Float = float;
using Flag = bool;
using Text = std::string;
using TextList = std::vector<std::string>;
using NpcType = int32_t;                    // an NpcType value
using CrimeEntry = const DatabaseEntry*;    // the "Crime" entry the activity commits; may be null
}

#define TE_ACTIVITY_DECLARE_FIELD(kind, key) ActivityField::kind key{};

class Activity : public SimpleData
{
public:
    ~Activity() override;
    void initFromDatabase(DatabaseEntry* entry) override;

    // True when money lies between the average money of the level times MinMoneyMult and times
    // MaxMoneyMult, both floored, bounds included.
    bool acceptsMoney(int32_t level, int32_t money) const;
    // ContinueTime varied by up to a tenth either way, on random stream 0.
    float drawContinueTime() const;
    // A value between MoneyChangeMinMult and MoneyChangeMaxMult, on random stream 0.
    float drawMoneyChangeMult() const;
    // One of QuestName weighted by each quest's "RandomQuestChance" + "RandomEventChance"; a single
    // name is returned without a draw, "" when none qualifies.
    std::string pickQuestName() const;
    // True when any of the money and reputation target weights is positive (distance does not count).
    bool picksTargetByWeights() const;

    TE_ACTIVITY_KEYS(TE_ACTIVITY_DECLARE_FIELD)
};

#undef TE_ACTIVITY_DECLARE_FIELD
