// The short texts of a quest as the quest log, the maps and the NPC dialogs show them: the title,
// the progress line, the failure line with its reason, the reward line, and the question and
// answers of a quest offered in a dialog. Built alike on both sides from the quest's state.
#include "model/QuestBase.h"

#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/MoneyText.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace
{
// The failure reasons 1..12, by failReason.
constexpr std::array<const char*, 13> failReasonTexts = {
    "",
    "$$QuestFailGiverKilled$$",
    "$$QuestFailNpcDied$$",
    "$$QuestFailNpcGaveUp$$",
    "$$QuestFailEnemyObjective$$",
    "$$QuestFailNpcSolved$$",
    "$$QuestFailCovenantSolved$$",
    "$$QuestFailPlayerKilled$$",
    "$$QuestFailNpcRenegade$$",
    "$$QuestFailTimeRanOut$$",
    "$$QuestFailPlanetTypeInvalid$$",
    "$$QuestFailRescueNpcDied$$", // the RescueNpc quest's own; other quests say NpcDied
    "$$QuestFailNpcDied$$",
};
// Index 11 of the table above. buildFailureText keeps that text for RescueNpc quests and gives the
// NpcDied text to others.
constexpr int32_t RescueNpcDiedReason = 11;
}

// ---- shared pieces ----

bool QuestBase::lacksNeededMonster() const
{
    return definition && definition->needsMonsterType && !monsterType;
}

// Returned by value so that the title and progress code can pass c_str() straight into a call: the
// temporary lives until the end of that full expression. Do not store the pointer.
std::string QuestBase::monsterName(int32_t count, bool plural, int32_t targetIndex) const
{
    std::string text;
    formatMonsterName(count, plural, text, true, false, targetIndex);
    return text;
}

std::string QuestBase::monsterNamePlus(int32_t targetIndex) const
{
    std::string text;
    formatMonsterName(1, false, text, true, true, targetIndex);
    return text;
}

std::string QuestBase::plainMonsterName() const
{
    return monsterType ? monsterType->displayName : std::string();
}

// The word comes from the archetype's questItemName and is empty without a monster type or
// archetype. Callers put pluralEnding straight after it.
std::string QuestBase::archetypeWord() const
{
    const MonsterArchetype* archetype = monsterType ? monsterType->getArchetype() : nullptr;
    return archetype ? archetype->questItemName : std::string();
}

// ---- title ----

void QuestBase::buildTitle(std::string& text, bool inList, int32_t playerLevelIndex, bool withEmptyText,
                           bool withLevelIndex) const
{
    // The title is put together in order: player-in-level prefix, text by quest type, race, state,
    // level. Each later step appends, so an early return leaves out everything after it.
    text.clear();
    // From here on definition is used unchecked, so isValid must not hold without one. The slot
    // text appears only if the caller asks for it; otherwise the title stays empty.
    if (!isValid() || lacksNeededMonster())
    {
        if (withEmptyText)
            text = makeLocKey("QuestSlotEmpty");
        return;
    }
    // A level index of -1 turns this prefix off. It is also the one part that survives when the
    // title key turns out to be empty.
    if (!inList && playerLevelIndex != -1 && !failed && !completed && involvesLevel(playerLevelIndex))
        text = makeLocKey("QuestTitlePlayerInQuestLevel");
    const std::string key = getTitleKey();
    if (key.empty())
        return;

    const int32_t count = requiredCount;
    switch (questType)
    {
    case QuestType::Recruit:
        // A list gets the simple title and nothing else, since the return also skips the race and
        // level suffixes.
        if (inList)
        {
            text = makeLocKey("QuestTitleRecruitSimple");
            return;
        }
        // The plain token, then the generic one of the same key below.
        text += makeLocKey(key);
        break;
    default:
        break;
    }

    // Each format string must agree with the arguments beside it in number, order and type: %d
    // takes an int32_t and %s a character pointer, which is why the strings go through c_str().
    switch (questType)
    {
    case QuestType::Boss:
    case QuestType::KillMonsterGroup:
    case QuestType::TownAttack:
        text += makeLocKey(key, "%s", monsterName(1, false).c_str());
        break;
    case QuestType::IncomingObject:
    case QuestType::GhostRevenge:
    case QuestType::Escort:
    case QuestType::Petrify:
    case QuestType::Plague:
    case QuestType::Debt:
    case QuestType::Evidence:
    case QuestType::NeededItem:
    case QuestType::GuardPlanet:
    case QuestType::Illness:
        text += makeLocKey(key, "%s", getGeneratedName(0).c_str());
        break;
    case QuestType::MonsterQuestItem:
        // The two joined %s attach the plural ending to the archetype word. A count of 3 gives the
        // number, the monster, the word with its ending, and then the generated name.
        text += makeLocKey(key, "%d %s %s%s %s", count, plainMonsterName().c_str(), archetypeWord().c_str(),
                           pluralEnding(count).c_str(), getGeneratedName(0).c_str());
        break;
    case QuestType::LevelQuestItem:
        text += makeLocKey(key, "%d %s %s", count, questItemCountName(count).c_str(), getGeneratedName(0).c_str());
        break;
    case QuestType::RescueNpc:
    case QuestType::Renegade:
    case QuestType::RenegadeAttack:
    case QuestType::PlanetKnowledge:
    case QuestType::Colonize:
    case QuestType::DestroyPlanet:
        text += makeLocKey(key, "%s", getGeneratedName(1).c_str());
        break;
    case QuestType::ClearLevel:
        text += makeLocKey(key, "%d %s", count, levelName(true, false, false).c_str());
        break;
    case QuestType::ScoutLocation:
        text += makeLocKey(key, "%s", levelName(true, false, false).c_str());
        break;
    case QuestType::Delivery:
    case QuestType::Sabotage:
    case QuestType::Propaganda:
        text += makeLocKey(key, "%s %s %s", getGeneratedName(1).c_str(), getGeneratedName(0).c_str(),
                           getCovenantName(1).c_str());
        break;
    case QuestType::Uprising:
    case QuestType::WarAgainstBarbarians:
        text += makeLocKey(key, "%s", monsterName(2, true).c_str());
        break;
    case QuestType::Revenge:
        text += makeLocKey(key, "%s %s", getGeneratedName(0).c_str(), textListEntry().c_str());
        break;
    case QuestType::PoisonedSupply:
        text += makeLocKey(key, "%s", textListEntry().c_str());
        break;
    case QuestType::DeadlyPoison:
    {
        // In a list the name is that of the town NPC, and an index outside the town's range leaves
        // it empty. Elsewhere the first generated name is used.
        std::string name;
        if (!inList)
            name = getGeneratedName(0);
        else if (townNpcIndex >= 0 && townNpcIndex < getTownNpcCount())
            getTownNpcName(name, townNpcIndex);
        text += makeLocKey(key, "%s", name.c_str());
        break;
    }
    case QuestType::Kidnapping:
        if (failed)
            text += makeLocKey("QuestTitleKindappingFailed");
        else
            text += makeLocKey(key, "%s", getGeneratedName(0).c_str());
        break;
    case QuestType::MonsterScout:
    case QuestType::MonsterHunter:
        text += makeLocKey(key, "%s", plainMonsterName().c_str());
        break;
    case QuestType::Meeting:
        text += makeLocKey(key, "%s %s", monsterName(1, false, 0).c_str(), monsterName(1, false, 1).c_str());
        break;
    case QuestType::Trigger:
    {
        const DatabaseEntry* object = definition->triggerObject;
        text += makeLocKey(key, "%s %s", getGeneratedName(0).c_str(),
                           object ? object->getString("Name").c_str() : "");
        break;
    }
    case QuestType::TechnologyKnowledge:
    {
        std::string item;
        questItemName(item);
        text += makeLocKey(key, "%s", item.c_str());
        break;
    }
    case QuestType::KillCovenantMember:
    case QuestType::DestroyCovenant:
    case QuestType::ProtectCovenant:
    case QuestType::AllyCovenant:
    case QuestType::MostPowerfulCovenant:
    case QuestType::NotMostPowerfulCovenant:
        text += makeLocKey(key, "%s", getCovenantName(1).c_str());
        break;
    case QuestType::StartWar:
    case QuestType::StartAlliance:
    case QuestType::StopWar:
        text += makeLocKey(key, "%s %s", getCovenantName(0).c_str(), getCovenantName(1).c_str());
        break;
    case QuestType::TreasureMap:
    case QuestType::Thief:
    case QuestType::Siege:
    case QuestType::Infestation:
    case QuestType::LocateAnyRace:
    case QuestType::LocateAnySystem:
    case QuestType::PreventWinType:
    case QuestType::ActivateAllGates:
        text += makeLocKey(key);
        break;
    default:
    {
        // The generic title: the count and the monster, or the named monster alone.
        const int32_t n = questType == QuestType::MonsterQuest && !targets.empty() ? targets[0].required : count;
        // A MonsterQuest counts by its first target, other quests by requiredCount: with
        // targets[0].required at 5 the title says 5 even if requiredCount is 1. A unique or legend
        // monster drops the number.
        const MonsterType* monster = getMonsterType(0);
        if (monster && (monster->getRarity() == MonsterRarity::Unique || monster->getRarity() == MonsterRarity::Legend))
            text += makeLocKey(key, "%s", monsterName(1, false).c_str());
        else
            text += makeLocKey(key, "%d %s", n, monsterName(n, true).c_str());
        break;
    }
    }

    // An empty covenant name would leave bare brackets, so it adds nothing.
    if (definition->showRaceInTitle)
    {
        const std::string race = getCovenantName(0);
        if (!race.empty())
            text += " (" + race + ")";
    }
    // A failure wins over completion, and obsolete merely changes the wording of a failed quest.
    // The optional mark is left for quests that are neither completed nor failed.
    if (!inList)
    {
        if (completed && !failed)
            text += " $$QuestCompleted$$";
        else if (failed)
            text += obsolete ? " $$QuestObsolete$$" : " $$QuestFailed$$";
        else if (definition->optional)
            text += " ($$QuestOptionalShort$$)";
    }
    if (withLevelIndex && g_gameSettings && g_gameSettings->showQuestLevelIndex)
    {
        const int32_t first = getFirstTargetLevel();
        if (first > 0)
            text += makeLocKey("QuestLevelInTitle", "%d", first);
    }
}

// ---- progress and failure ----

void QuestBase::buildProgressText(std::string& text, bool full) const
{
    // Cleared first because many paths below return without writing; an empty text means that
    // there is no progress line.
    text.clear();
    if (!definition || definition->hideProgress)
        return;
    // A Siege takes its monster from the definition when the settings are there. This pointer
    // serves the check below and nothing else; the texts use the quest's own monster type.
    const MonsterType* monster = monsterType;
    if (questType == QuestType::Siege && g_gameSettings)
        monster = g_gameSettings->findMonsterType(definition->monsterType);
    if (definition->needsMonsterType && !monster)
        return;
    // The full text goes on to state the remaining count even after a failure, while the short one
    // gives way to the failure or obsolete line.
    if (failed && !full)
    {
        if (obsolete)
            text = makeLocKey("QuestProgressObsolete");
        else
            buildFailureText(text);
        return;
    }

    // A save may hold any counts; the difference of two of them need not fit in 32 bits.
    int32_t remaining = clampToInt(int64_t(requiredCount) - progress);
    // A MonsterQuest counts kills on its first target instead of progress: 10 required and 4
    // killed leave 6. As for the wide subtraction, 1 minus -2147483648 is 2147483649, which is 2
    // more than an int32_t holds.
    if (questType == QuestType::MonsterQuest && !targets.empty())
        remaining = clampToInt(int64_t(targets[0].required) - targets[0].killed);

    switch (questType)
    {
    // These types have no progress line, and the return keeps them from reaching the monster count
    // after the switch.
    case QuestType::Boss:
    case QuestType::UniqueMonsterSpotted:
    case QuestType::IncomingObject:
    case QuestType::Assassin:
    case QuestType::ScoutLocation:
    case QuestType::Renegade:
    case QuestType::RenegadeAttack:
    case QuestType::GhostRevenge:
    case QuestType::Revenge:
    case QuestType::Escort:
    case QuestType::TreasureMap:
    case QuestType::Kidnapping:
    case QuestType::MonsterScout:
    case QuestType::MonsterHunter:
    case QuestType::WarAgainstBarbarians:
    case QuestType::Trigger:
    case QuestType::LocateAnyRace:
    case QuestType::LocateAnySystem:
        return;
    case QuestType::MonsterQuestItem:
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Plague:
    case QuestType::Illness:
        if (full)
            text = makeLocKey("QuestProgressMonsterItemFull", "%d %s %s%s", remaining, plainMonsterName().c_str(),
                              archetypeWord().c_str(), pluralEnding(remaining).c_str());
        else
            text = makeLocKey("QuestProgressMonsterItemPartial", "%d", remaining);
        return;
    case QuestType::LevelQuestItem:
    case QuestType::PoisonedSupply:
        if (full)
            text = makeLocKey("QuestProgressLevelItemFull", "%d %s", remaining, questItemCountName(remaining).c_str());
        else
            text = makeLocKey("QuestProgressLevelItemPartial", "%d", remaining);
        return;
    case QuestType::KillMonsterGroup:
    case QuestType::Meeting:
    {
        // Counts targets, not kills: with 5 of 5, 2 of 4 and 0 of 1 killed, two are open. A target
        // that requires 0 counts as done.
        int32_t open = 0;
        for (const QuestTarget& target : targets)
            open += target.killed < target.required ? 1 : 0;
        text = makeLocKey(full ? "QuestProgressMonsterGroupFull" : "QuestProgressMonsterGroupPartial", "%d %s", open,
                          pluralEnding(open).c_str());
        return;
    }
    case QuestType::ClearLevel:
        text = makeLocKey("QuestProgressClearLevel", "%d %s", remaining, pluralEnding(remaining).c_str());
        return;
    case QuestType::Infestation:
        text = makeLocKey("QuestProgressInfestation", "%d %s", remaining, pluralEnding(remaining).c_str());
        return;
    default:
        break;
    }
    // Types not handled above end up here. Needing a monster type selects the kill text first; of
    // the rest only KillCovenantMember has a line, and the others leave the text empty.
    if (definition->needsMonsterType)
    {
        if (full)
            text = makeLocKey("QuestProgressKillMonsterFull", "%d %s", remaining, monsterName(remaining, true).c_str());
        else
            text = makeLocKey("QuestProgressKillMonsterPartial", "%d", remaining);
    }
    else if (questType == QuestType::KillCovenantMember)
    {
        if (full)
            text = makeLocKey("QuestProgressKillCovenantMemberFull", "%d %s %s", remaining,
                              getCovenantName(1).c_str(), pluralEnding(remaining).c_str());
        else
            text = makeLocKey("QuestProgressKillCovenantMemberPartial", "%d %s", remaining,
                              pluralEnding(remaining).c_str());
    }
}

// Assigns the text instead of appending, so anything the caller had in it is lost. The closing
// line break is part of the result.
void QuestBase::buildFailureText(std::string& text) const
{
    text = makeLocKey("QuestProgressFailed");
    if (failReason != 0)
    {
        text += " ^c001(";
        // applyRecord stores failReason as received, so it is checked against the table before it
        // is used as an index. Reasons 1 to 12 give a text; 13 or -1 would leave the brackets
        // empty.
        if (failReason == RescueNpcDiedReason && questType != QuestType::RescueNpc)
            text += "$$QuestFailNpcDied$$";
        else if (failReason >= 1 && failReason < static_cast<int32_t>(failReasonTexts.size()))
            text += failReasonTexts[static_cast<size_t>(failReason)];
        text += ")^c145";
    }
    text += "\n";
}

// Kills on any target and a failure count as progress too. WarAgainstBarbarians is settled first,
// so it reports none even when it has failed.
bool QuestBase::hasAnyProgress() const
{
    if (questType == QuestType::WarAgainstBarbarians)
        return false;
    if (progress >= 1)
        return true;
    for (const QuestTarget& target : targets)
        if (target.killed >= 1)
            return true;
    return failed;
}

// ---- reward ----

void QuestBase::buildRewardText(int32_t playerLevel, std::string& text) const
{
    // Unlike the other builders this one appends and does not clear, so the caller's earlier lines
    // stay. Without a definition or settings the text is left as it was.
    if (!definition || !g_gameSettings)
        return;
    const QuestDefinition& d = *definition;
    const int32_t xp = getXpRewardFor(playerLevel);
    const int32_t money = getMoneyReward(true);
    // Worked out in 64 bits and then clamped: a base of 100 plus 20 for each of 5 gives 200, while
    // 1000000 for each of 3000 would be 3000000000, past the largest int32_t.
    const int64_t scoreWide = static_cast<int64_t>(d.scoreBase) + static_cast<int64_t>(d.scorePerCount) * requiredCount;
    const int32_t score = static_cast<int32_t>(std::clamp<int64_t>(scoreWide, std::numeric_limits<int32_t>::min(),
                                                                     std::numeric_limits<int32_t>::max()));
    // The change for success is scaled by a multiplier from the quest's and the player's level and
    // then rounded down: a change of 5 at 0.5 gives 2.
    const int32_t reputation = floorToInt(g_gameSettings->levelDifferenceMultiplier(level, playerLevel, true) *
                                          static_cast<float>(d.reputationChangeSuccess));
    const float relation = getRelationReward();
    // Decides whether there is a line at all, and is stricter than the tests below: a score of -50
    // on its own gives no line but is listed beside another reward. Reputation opens the line with
    // either sign.
    if (xp < 1 && money < 1 && score < 1 && reputation == 0 && !(relation > 0.0f) && !d.armorReward &&
        !d.weaponReward && !d.chestReward && !d.teleportStoneReward && d.fearReward == 0.0f && d.legendReward == 0.0f)
        return;

    std::string items;
    // The separator goes before each item but the first, so rewards that are left out leave no
    // stray sign.
    auto add = [&items](const std::string& item) {
        if (!items.empty())
            items += " & ";
        items += item;
    };
    if (xp != 0)
        add(formatIntWithSeparators(xp) + " $$XP$$");
    if (score != 0)
        add(formatIntWithSeparators(score) + " $$Score$$");
    if (money != 0)
        add(formatMoney(money, false));
    if (reputation != 0)
        add(formatIntWithSeparators(reputation) + " $$Reputation$$");
    // A secret item, or one the giver sells, starts the line without being named.
    const bool itemNamed = !d.itemRewardSecret && !d.sellItem;
    if (d.armorReward && itemNamed)
        add("$$RandomArmorReward$$");
    if (d.weaponReward && itemNamed)
        add("$$RandomWeaponReward$$");
    if (d.chestReward)
        add(d.chestReward->getString("Name"));
    if (d.teleportStoneReward)
        add("$$TeleportStoneRecharged$$");
    if (relation > 0.0f)
        add(formatString("%.1f $$Relation$$", static_cast<double>(relation)));
    if (d.fearReward != 0.0f)
        add(formatString("%.1f $$FearPoints$$", static_cast<double>(d.fearReward)));
    if (d.legendReward != 0.0f)
        add(formatString("%.1f $$LegendPoints$$", static_cast<double>(d.legendReward)));
    // With 120 experience and 2 reputation this appends "$$Reward$$: 120 $$XP$$ & 2
    // $$Reputation$$". The part after the colon is empty when an unnamed armor or weapon is the
    // sole reward.
    text += "$$Reward$$: " + items + "\n";
}

// ---- question and answers ----

void QuestBase::buildQuestionText(std::string& text) const
{
    text.clear();
    if (!definition || definition->questionFormat.empty())
        return;
    // A Kidnapping question passes the generated name and then the cost as money, so its localized
    // text must take two strings in that order. Other types pass the bare key.
    if (questType == QuestType::Kidnapping)
        text = makeLocKey(definition->questionFormat, "%s %s", getGeneratedName(0).c_str(),
                          formatMoney(cost, false).c_str());
    else
        text = makeLocKey(definition->questionFormat);
}

void QuestBase::buildAnswerText(int32_t index, std::string& text) const
{
    text.clear();
    // An index outside the list and an answer with an empty format both give an empty text, so the
    // caller needs no range check of its own.
    if (!definition || index < 0 || index >= static_cast<int32_t>(definition->answerFormat.size()))
        return;
    const std::string& format = definition->answerFormat[static_cast<size_t>(index)];
    if (format.empty())
        return;
    if (questType == QuestType::Kidnapping)
        text = makeLocKey(format, "%s %s", getGeneratedName(0).c_str(), formatMoney(cost, false).c_str());
    else
        text = makeLocKey(format);
}

