// The UI text sources of the outcome of the game (progress towards each way of winning, the
// threats of losing, the bonus goals), of the game clock, of the user profile with its
// statistics, trophies and unlocks, and of the front-end screens that create a world or a
// character: rows of the same selection as UITextSources.cpp, answered here. The point goals are
// the settings' formulas that the server's victory test uses too.
#include "ui/framework/UIWidget.h"

#include "client/game/GameClient.h"
#include "client/game/UserProfile.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/TimeSpan.h"
#include "core/UserVarSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"
#include "world/World.h"

#include <cmath>
#include <string>

namespace
{
using enum UITextSource::Value;

constexpr float ClockTolerance = 0.05f;

PlayerClient* outcomeLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// The player covenant's index; -1 without one.
int32_t playerCovenantIndex()
{
    return g_clientSystem && g_clientSystem->getPlayerCovenant() ? g_clientSystem->getPlayerCovenantIndex() : -1;
}

// The counts the victory rows read, over the covenant table.
struct CovenantCounts
{
    int32_t destroyed = 0;
    int32_t others = 0;
    int32_t knownOthers = 0;
    int32_t allies = 0;
};

// The counts a row reads, each a walk over the table; the others are left 0.
enum CountKind
{
    Destroyed = 1, Others = 2, KnownOthers = 4, Allies = 8
};

CovenantCounts countCovenants(const GameClient& game, int32_t kinds)
{
    const int32_t own = playerCovenantIndex();
    CovenantCounts counts;
    if (kinds & Destroyed)
        counts.destroyed = game.countDestroyedCovenants(own);
    if (kinds & Others)
        counts.others = game.countAliveCovenants(own, false);
    if (kinds & KnownOthers)
        counts.knownOthers = game.countAliveCovenants(own, true);
    if (kinds & Allies)
        counts.allies = game.countAllies(own);
    return counts;
}

std::string destroyedProgress(const CovenantCounts& counts)
{
    return makeLocKey("WinProgressStart") +
           makeLocKey(counts.destroyed == 1 ? "WinProgressOneDestroyed" : "WinProgressDestroyed", "%d", counts.destroyed);
}

std::string allianceProgress(const CovenantCounts& counts)
{
    return destroyedProgress(counts) + makeLocKey("WinProgressSeperator") +
           makeLocKey(counts.allies == 1 ? "WinProgressOneAlliance" : "WinProgressAlliance", "%d", counts.allies);
}

std::string allianceRemaining(const CovenantCounts& counts)
{
    const int32_t left = counts.others - counts.allies;
    return makeLocKey(counts.others == counts.allies + 1 ? "WinRemainingOneDestroyAlly" : "WinRemainingDestroyAlly", "%d",
                      left);
}

// Points against a goal: green once reached, orange from nine tenths, else red; for a loss the
// colours run the other way, with orange from one half.
std::string pointsLine(float points, float goal, bool loss)
{
    const char* colour = nullptr;
    if (!loss)
        colour = points >= goal ? "^c002" : points >= 0.9f * goal ? "^c005" : "^c001";
    else
        colour = points >= goal ? "^c001" : points >= 0.5f * goal ? "^c005" : "^c002";
    return colour + formatFloatWithSeparators(points) + " / " + formatFloatWithSeparators(goal) + "^c145";
}

float sectionMult()
{
    return g_world ? g_world->getSectionMinLevelsMult() : 1.0f;
}

int32_t lowestLevel()
{
    return g_world ? g_world->getLowestMonsterLevel() : 1;
}

std::string pluralFor(int32_t count)
{
    return g_localizationSystem && g_localizationSystem->addsPluralEnding() ? pluralSuffix(count) : std::string();
}

std::string militaryCondition(GameClient& game, bool lose)
{
    const CovenantCounts counts = countCovenants(game, Others | KnownOthers);
    CovenantBase* leader = game.getCovenantClient(game.getLeadingListedCovenant());
    const int32_t own = playerCovenantIndex();
    std::string text = "$$WinConditionAllyMostPowerful$$ ";
    const bool allied = leader && leader->getTreaty(own) == CovenantTreaty::Alliance;
    text += allied ? "$$WinConditionAllyMostPowerfulYes$$" : "$$WinConditionAllyMostPowerfulNo$$";
    text += "\n$$WinConditionKnownRaces$$ ";
    const char* prefix = lose ? "LoseConditionKnownRacesCount" : "WinConditionKnownRacesCount";
    text += makeLocKey(std::string(prefix) + (counts.knownOthers == 1 ? "Last" : "NotLast"), "%d", counts.knownOthers);
    text += "\n$$WinConditionUnknownRaces$$ ";
    const bool unknown = counts.others - counts.knownOthers >= 1;
    text += lose ? (unknown ? "$$LoseConditionUnknownRacesYes$$" : "$$LoseConditionUnknownRacesNo$$")
                 : (unknown ? "$$WinConditionUnknownRacesYes$$" : "$$WinConditionUnknownRacesNo$$");
    return text;
}

std::string diplomaticCondition(GameClient& game)
{
    const int32_t own = playerCovenantIndex();
    if (own < 0)
        return std::string();
    bool alliedWithEveryone = true;
    bool everyoneElseAllied = true;
    const int32_t count = game.getCovenantCount();
    for (int32_t i = 0; i < count; ++i)
    {
        CovenantBase* first = game.getCovenantClient(i);
        if (!first || first->eliminated)
            continue;
        for (int32_t j = i + 1; j < count; ++j)
        {
            const CovenantBase* second = game.getCovenantClient(j);
            if (!second || second->eliminated || first->getTreaty(j) == CovenantTreaty::Alliance)
                continue;
            if (i == own || j == own)
                alliedWithEveryone = false;
            else
                everyoneElseAllied = false;
        }
    }
    const CovenantCounts counts = countCovenants(game, Others | KnownOthers);
    std::string text = "$$WinConditionAlliedWithEveryone$$ ";
    text += alliedWithEveryone ? "$$WinConditionAlliedWithEveryoneYes$$" : "$$WinConditionAlliedWithEveryoneNo$$";
    text += "\n$$WinConditionEveryonElseAlliedWithEveryone$$ ";
    text += everyoneElseAllied ? "$$WinConditionEveryonElseAlliedWithEveryoneYes$$"
                               : "$$WinConditionEveryonElseAlliedWithEveryoneNo$$";
    text += "\n$$WinConditionMoreThanOneRace$$ ";
    text += counts.others >= 2 ? "$$WinConditionMoreThanOneRaceYes$$" : "$$WinConditionMoreThanOneRaceNo$$";
    text += "\n$$WinConditionUnknownRaces$$ ";
    text += counts.others - counts.knownOthers >= 1 ? "$$WinConditionUnknownRacesYes$$" : "$$WinConditionUnknownRacesNo$$";
    return text;
}

std::string diplomaticLoss(GameClient& game)
{
    const int32_t own = playerCovenantIndex();
    if (own < 0)
        return std::string();
    bool warWithEveryone = true;
    for (int32_t i = 0; i < game.getCovenantCount(); ++i)
    {
        CovenantBase* other = game.getCovenantClient(i);
        if (other && !other->eliminated && i != own && other->getTreaty(own) != CovenantTreaty::War)
            warWithEveryone = false;
    }
    const CovenantCounts counts = countCovenants(game, Others | KnownOthers);
    std::string text = "$$LoseConditionWarWithEveryone$$ ";
    text += warWithEveryone ? "$$LoseConditionWarWithEveryoneYes$$" : "$$LoseConditionWarWithEveryoneNo$$";
    text += "\n$$WinConditionUnknownRaces$$ ";
    text += counts.others - counts.knownOthers >= 1 ? "$$LoseConditionUnknownRacesYes$$" : "$$LoseConditionUnknownRacesNo$$";
    return text;
}

std::string leadershipThreat(const GameClient& game)
{
    const int32_t open = game.countLeadershipQuests(false, true, false);
    std::string text = open >= 1 ? "^c005" : "";
    if (const QuestBase* quest = game.findShortestTimeLeadershipQuest())
        text += makeLocKey("LoseConditionLeadershipQuestsWithTime", "%d %s %s", open, pluralFor(open).c_str(),
                           formatDuration(quest->getTimeLeft(game.gameTime), true, ClockTolerance, 0.0f).c_str());
    else
        text += makeLocKey("LoseConditionLeadershipQuests", "%d %s", open, pluralFor(open).c_str());
    if (open >= 1)
        text += "^c145";
    return text;
}

// The database entry of a covenant definition by its index; null for none.
const DatabaseEntry* definitionEntry(int32_t index)
{
    const CovenantDefinition* definition = g_gameSettings && index >= 0 ? g_gameSettings->getCovenantDefinition(index) : nullptr;
    return definition ? definition->getEntry() : nullptr;
}

std::string colorName(const DatabaseEntry* entry)
{
    return entry->getString("ColorName");
}

std::string bonusText(int32_t id, const GameClient& game)
{
    switch (id)
    {
    case TolvWinBonusKeepAlive:
    {
        const DatabaseEntry* kept = definitionEntry(game.winBonusDefinitions[0]);
        if (!kept)
            return makeLocKeyFromParams("WinBonusKeepCovenantAliveNone", paramBlockFormat(""));
        std::string text;
        if (!game.isCovenantDefinitionAlive(kept))
            text = "^c001";
        else if (game.confirmWin)
            text = "^c002";
        return text + makeLocKey("WinBonusKeepCovenantAlive", "%s", colorName(kept).c_str());
    }
    case TolvWinBonusDestroy:
    {
        const DatabaseEntry* destroyed = definitionEntry(game.winBonusDefinitions[1]);
        if (!destroyed)
            return makeLocKey("WinBonusDestroyCovenantNone");
        return (game.isCovenantDefinitionAlive(destroyed) ? "" : "^c002") +
               makeLocKey("WinBonusDestroyCovenant", "%s", colorName(destroyed).c_str());
    }
    default:
    {
        const bool alliance = id == TolvBonusBuildAlliance;
        const size_t first = alliance ? 0 : 2;
        const DatabaseEntry* a = definitionEntry(game.expansionBonusDefinitions[first]);
        const DatabaseEntry* b = definitionEntry(game.expansionBonusDefinitions[first + 1]);
        if (!a || !b)
            return makeLocKey(alliance ? "TolvBonusBuildAllianceNone" : "TolvBonusStartWarNone");
        return (game.expansionBonusesEarned[alliance ? 0 : 1] ? "^c002" : "") +
               makeLocKey(alliance ? "WinBonusBuildAlliance" : "WinBonusStartWar", "%s %s", colorName(a).c_str(),
                          colorName(b).c_str());
    }
    }
}

std::string scoreBonus(float mult)
{
    if (mult == 1.0f)
        return "$$NoScoreBonus$$";
    std::string text;
    appendFormat(text, "+%.0f%%", static_cast<double>((mult - 1.0f) * 100.0f));
    return text;
}

// The database entry of the world being played; null without one.
const DatabaseEntry* currentWorldEntry()
{
    return g_world && g_database && !g_world->getName().empty() ? g_database->findEntry(g_world->getName()) : nullptr;
}

std::string varText(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->getString(name) : std::string();
}

// A stat named by a menu's string parameter is a CharacterStat or a CharacterFunStat; the lookup
// reports an unknown name and reads its default.
std::string profileStat(int32_t id, const std::string& name, const UserProfile& profile, const std::string& adventure)
{
    using Array = UserProfile::RecordArray;
    const bool fun = id == UserTotalFunStat || id == UserBestFunStat || id == AdventureHighestFunStat ||
                     id == AdventureLowestFunStat;
    const int32_t stat = fun ? characterFunStatFromName(name) : characterStatFromName(name);
    const Array highest = fun ? Array::HighestFunStats : Array::HighestStats;
    const Array lowest = fun ? Array::LowestFunStats : Array::LowestStats;
    switch (id)
    {
    case UserTotalStat:
    case UserTotalFunStat: return formatIntWithSeparators(profile.sumRecordValues(highest, stat));
    case UserBestStat:
    case UserBestFunStat: return formatIntWithSeparators(profile.extremeRecordValue(highest, stat));
    default:
    {
        const int32_t record = profile.findWorldRecord(adventure);
        if (record < 0)
            return "0";
        const bool high = id == AdventureHighestStat || id == AdventureHighestFunStat;
        return formatIntWithSeparators(profile.getRecordValue(record, high ? highest : lowest, stat));
    }
    }
}

std::string trophyScores(const DatabaseEntry* world)
{
    if (!world || world->getInt("AwardTrophy") == 0)
        return std::string();
    return makeLocKey("ScoreForBronzeTrophy", "%s", world->getString("BronzeTrophyMinScore").c_str()) +
           makeLocKey("ScoreForSilverTrophy", "%s", world->getString("SilverTrophyMinScore").c_str()) +
           makeLocKey("ScoreForGoldTrophy", "%s", world->getString("GoldTrophyMinScore").c_str());
}

int32_t countTrophies(const UserProfile& profile, const std::string& metal)
{
    const char* next = "";
    if (equalsNoCase(metal, "bronze"))
        next = "SilverTrophyMinScore";
    else if (equalsNoCase(metal, "silver"))
        next = "GoldTrophyMinScore";
    int32_t count = 0;
    for (int32_t record = 0; record < profile.getAdventureRecordCount(); ++record)
        if (profile.isAtTrophyTier(record, metal + "TrophyMinScore", next))
            ++count;
    return count;
}

int32_t countClassWins(const UserProfile& profile)
{
    const std::string className = varText("PlayerClass");
    int32_t count = 0;
    for (int32_t record = 0; record < profile.getAdventureRecordCount(); ++record)
        if (profile.recordHasWinningClass(record, className))
            ++count;
    return count;
}

struct ChallengeRow
{
    const char* var;
    const char* line;
};
constexpr ChallengeRow challengeRows[] = {
    {"PlayerHardcore", "\n$$HardcoreMode$$"},         {"PlayerCursed", "\n$$CursedMode$$"},
    {"PlayerEgo", "\n$$EgoMode$$"},                   {"PlayerUnlucky", "\n$$UnluckyMode$$"},
    {"PlayerPoverty", "\n$$PovertyMode$$"},           {"PlayerBareBones", "\n$$BareBonesMode$$"},
    {"PlayerNoLife", "\n$$NoLifeMode$$"},             {"PlayerHonorableDeath", "\n$$HonorableDeathMode$$"},
    {"PlayerFragile", "\n$$FragileMode$$"},           {"PlayerClumsy", "\n$$ClumsyMode$$"},
    {"PlayerLost", "\n$$LostMode$$"},                 {"PlayerSemiHardcore", "\n$$SemiHardcoreMode$$"},
    {"PlayerPrimaDonna", "\n$$PrimaDonnaMode$$"},     {"PlayerOnlyHope", "\n$$OnlyHopeMode$$"},
    {"PlayerHunger", "\n$$HungerMode$$"},
};

std::string createCharacterInfo()
{
    const DatabaseEntry* characterClass =
        g_database ? g_database->findEntry(varText("PlayerClass"), "", DatabaseEntryType::Class) : nullptr;
    std::string trees;
    if (characterClass)
    {
        const int32_t chosen = characterClass->getInt("PlayerChosenSkillTrees");
        if (chosen < 1)
            trees = characterClass->getString("Name");
        for (int32_t n = 1; n <= chosen; ++n)
        {
            std::string var;
            appendFormat(var, "HybridTree%d", n);
            const DatabaseEntry* tree = g_database->findEntry(varText(var.c_str()), "", DatabaseEntryType::SkillTree);
            if (!tree)
                continue;
            trees += tree->getString("Name");
            if (n != chosen)
                trees += " \\ ";
        }
    }
    std::string text = makeLocKey("CreateCharacterInfo", "%s %s %s", varText("PlayerName").c_str(), trees.c_str(),
                                  varText("PlayerGender").c_str());
    for (const ChallengeRow& row : challengeRows)
        if (g_userVarSystem && g_userVarSystem->getBool(row.var))
            text += std::string("^c005") + row.line + "^c145";
    return text;
}
}

bool UIWidget::outcomeSourceText(int32_t id, int32_t intParam, const std::string& strParam, std::string& text)
{
    (void)intParam;
    GameClient* game = g_gameClient;
    const PlayerClient* player = outcomeLocalPlayer();
    const UserProfile* profile = game ? game->getProfile() : nullptr;
    switch (id)
    {
    // ---- Victory and defeat ----
    case MilitaryWinProgress:
        if (game)
            text = destroyedProgress(countCovenants(*game, Destroyed));
        return true;
    case MilitaryWinRemaining:
        if (game)
        {
            const CovenantCounts counts = countCovenants(*game, Others);
            text = makeLocKey("ForMilitaryWin") +
                   makeLocKey(counts.others == 1 ? "WinRemainingOneDestroy" : "WinRemainingDestroy", "%d", counts.others);
        }
        return true;
    case DiplomaticWinProgress:
        if (game)
        {
            const int32_t place = game->getPowerRank(playerCovenantIndex()) + 1;
            text = allianceProgress(countCovenants(*game, Destroyed | Allies)) + makeLocKey("WinProgressSeperator") +
                   makeLocKey("WinProgressRank", "%d%s", place, ordinalSuffix(place).c_str());
        }
        return true;
    case DiplomaticWinRemaining:
        if (game)
        {
            text = makeLocKey("ForDiplomaticWin") + allianceRemaining(countCovenants(*game, Others | Allies));
            if (game->getPowerRank(playerCovenantIndex()) != 0)
                text += makeLocKey("WinRemainingRank");
        }
        return true;
    case AllianceWinProgress:
        if (game)
            text = allianceProgress(countCovenants(*game, Destroyed | Allies));
        return true;
    case AllianceWinRemaining:
        if (game)
            text = makeLocKey("ForAllianceWin") + allianceRemaining(countCovenants(*game, Others | Allies));
        return true;
    case TolvWinProgressMilitary:
    case TolvLoseProgressMilitary:
        if (game)
            text = militaryCondition(*game, id == TolvLoseProgressMilitary);
        return true;
    case TolvWinProgressDiplomatic:
        if (game)
            text = diplomaticCondition(*game);
        return true;
    case TolvWinProgressEconomic:
        if (game && g_gameSettings)
            text = "$$WinConditionEconomicPoints$$ " +
                   pointsLine(game->winProgress[0], g_gameSettings->economicPointsForWin(lowestLevel(), sectionMult()), false);
        return true;
    case TolvWinProgressFear:
        if (game && g_gameSettings)
            text = "$$WinConditionFearPoints$$ " +
                   pointsLine(game->winProgress[1], g_gameSettings->fearPointsForWin(sectionMult()), false);
        return true;
    case TolvWinProgressLegend:
        if (game && g_gameSettings)
            text = "$$WinConditionLegendPoints$$ " +
                   pointsLine(game->winProgress[2], g_gameSettings->legendPointsForWin(sectionMult()), false);
        return true;
    case TolvWinProgressLegendDesc:
        if (player && g_gameSettings)
        {
            const int32_t highest = g_world ? g_world->getHighestMonsterLevel() : 1;
            const int32_t goal = g_gameSettings->rewardChestLevelBonus + (highest + lowestLevel()) / 2;
            const float mult =
                g_gameSettings->levelDifferenceMultiplier(goal, player->getStat(CharacterStat::Level), true);
            const int32_t experience = static_cast<int32_t>(std::floor(100.0f * mult * g_gameSettings->legendWinXpMult));
            text = makeLocKey("WinConditionLegendDesc", "%s", formatIntWithSeparators(experience).c_str());
        }
        return true;
    case TolvLoseProgressDiplomatic:
        if (game)
            text = diplomaticLoss(*game);
        return true;
    case TolvLoseProgressEconomic:
        if (game && g_gameSettings)
            text = "$$LoseConditionEconomicPoints$$ " +
                   pointsLine(-game->winProgress[0], g_gameSettings->economicPointsForLoss(lowestLevel()), true);
        return true;
    case TolvLoseProgressLeadershipQuests:
        if (game)
            text = leadershipThreat(*game);
        return true;
    case TolvWinBonusKeepAlive:
    case TolvWinBonusDestroy:
    case TolvBonusBuildAlliance:
    case TolvBonusStartWar:
        if (game)
            text = bonusText(id, *game);
        return true;
    case WonGameText:
        if (game)
            text = game->wonGameText;
        return true;
    case LostGameText:
        if (game)
            text = game->lostGameText;
        return true;

    // ---- Time ----
    case GameTime:
        if (game)
            text = game->gameTime.format(true, ClockTolerance, 0.0f);
        return true;
    case LoseTime:
        if (game)
            text = formatDuration(game->lossCountdown, true, ClockTolerance, 0.0f);
        return true;
    case ColoredGameTime:
        if (game && g_world)
        {
            const char* colour = g_world->isGreatTime(game->gameTime) ? "^c002"
                                 : g_world->isGoodTime(game->gameTime) ? "^c005"
                                                                       : "^c006";
            text = colour + game->gameTime.format(true, ClockTolerance, 0.0f);
        }
        return true;
    case WorldTimes:
        if (game && g_world)
            text = g_world->formatTimeTooltip(game->gameTime);
        return true;
    case TimeScoreBonus:
        if (game && g_world)
            text = scoreBonus(g_world->timeScoreMultiplier(game->gameTime));
        return true;
    case DeathsScoreBonus:
        if (player && g_gameSettings)
            text = scoreBonus(g_gameSettings->deathScoreMult(player->getFunStat(CharacterFunStat::Deaths)));
        return true;
    case KillAllMonstersScoreBonus:
        if (player && g_gameSettings)
            text = player->getFunStat(CharacterFunStat::DestroyedByMonsters) != 0
                       ? scoreBonus(g_gameSettings->killAllMonstersScoreMult)
                       : "$$NoScoreBonus$$";
        return true;
    case FoundAllSecretsScoreBonus:
        if (player && g_gameSettings)
        {
            const DatabaseEntry* world = currentWorldEntry();
            const int32_t secrets = world ? world->getInt("NumSecrets") : 0;
            text = player->getStat(CharacterStat::SecretsFound) >= secrets ? scoreBonus(g_gameSettings->foundAllSecretsScoreMult)
                                                                           : "$$NoScoreBonus$$";
        }
        return true;

    // ---- Profile, trophies, unlocks and statistics ----
    case UserName:
        if (profile)
            text = profile->userName;
        return true;
    case UserDifficulty:
        if (profile)
            text = "$$" + worldDifficultyLevelName(profile->difficulty) + "Diff$$";
        return true;
    case UserTotalScore:
        if (profile)
            text = formatIntWithSeparators(
                profile->sumRecordValues(UserProfile::RecordArray::HighestStats, CharacterStat::Score));
        return true;
    case UserTotalStat:
    case UserTotalFunStat:
    case UserBestStat:
    case UserBestFunStat:
    case AdventureHighestStat:
    case AdventureLowestStat:
    case AdventureHighestFunStat:
    case AdventureLowestFunStat:
        if (profile)
            text = profileStat(id, strParam, *profile, readUserVar());
        return true;
    case UserMonsterStatKills:
    case UserMonsterStatDeaths:
        if (profile)
        {
            const std::string monster = varText(strParam.c_str());
            const int32_t count = id == UserMonsterStatKills ? profile->getKillCount(monster) : profile->getDeathCount(monster);
            text = formatIntWithSeparators(std::max(count, 0));
        }
        return true;
    case PlayerMonsterStatKills:
    case PlayerMonsterStatDeaths:
        if (player)
        {
            const std::string monster = varText(strParam.c_str());
            const int32_t count =
                id == PlayerMonsterStatKills ? player->getKillCount(monster) : player->getKilledByCount(monster);
            text = formatIntWithSeparators(std::max(count, 0));
        }
        return true;
    case TrophyScores:
        if (g_database)
            text = trophyScores(g_database->findEntry(conditionText.empty() ? readUserVar() : conditionText));
        return true;
    case NumTrophies: text = std::to_string(profile ? countTrophies(*profile, strParam) : 0); return true;
    case NumAdventuresClassWon: text = std::to_string(profile ? countClassWins(*profile) : 0); return true;
    case AdventureNumSecrets:
    {
        const std::string name = readUserVar();
        const DatabaseEntry* world = name.empty() ? currentWorldEntry() : (g_database ? g_database->findEntry(name) : nullptr);
        text = std::to_string(world ? world->getInt("NumSecrets") : 0);
        return true;
    }
    case AdventureEpilog:
        if (g_world)
            text = g_world->getEpilogText();
        return true;
    case UnlockText:
    case UnlockTextSimple:
        if (game)
            game->getUnlockText(unlockName, id == UnlockTextSimple, text);
        return true;
    case NewUnlocks:
        if (profile)
            text = profile->getNewUnlocksText();
        return true;

    // ---- Front-end screens ----
    case CreateWorldInfo:
        if (g_userVarSystem)
            text = makeLocKey("CreateWorldInfo", "%d $$%s$$", g_userVarSystem->getInt("MonsterStartingLevel"),
                              varText("WorldDifficultyLevel").c_str());
        return true;
    case StartChallengeInfo:
    {
        const std::string name = varText("WorldName");
        const DatabaseEntry* world = g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
        if (world)
            text = makeLocKey("StartChallengeInfo", "%s %d", world->getString("Name").c_str(), world->getInt("MonsterLevel"));
        return true;
    }
    case CreateCharacterInfo: text = createCharacterInfo(); return true;
    case GameBlurb:
        text = "$$TolvBlurb$$";
        if (g_platform && g_platform->expansionPresent())
            text += "$$TolvBlurb2$$";
        return true;
    default: return false;
    }
}
