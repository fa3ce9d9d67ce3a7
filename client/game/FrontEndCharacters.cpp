// The front end's saved characters: the list of chars/*.chr, the parsed character's variables,
// deleting a character with its files, the hall of heroes of the hardcore characters, and the text
// of a remembered monster. Each character is read into throw-away client objects.
#include "client/game/FrontEnd.h"
#include "client/game/FrontEndVariables.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "net/ClientSystem.h"

#include <algorithm>
#include <memory>

namespace FrontEnd
{
namespace
{
// A character read into throw-away objects: the player and, with covenants, its covenant filled
// first from the shared covenant inventory.
struct ReadCharacter
{
    PlayerClient player;
    std::unique_ptr<PlayerCovenantClient> covenant;

    // The covenant is made before the character is read, because loadCharacter takes it as an
    // argument. When the game doesn't use covenants the pointer stays null and the character is
    // read without one. The full flag is passed on unchanged: false for a summary, true where the
    // whole character is wanted.
    bool load(const std::string& name, bool full)
    {
        if (g_gameSettings && g_gameSettings->usingCovenants)
        {
            covenant = std::make_unique<PlayerCovenantClient>();
            covenant->loadGlobalInventory();
        }
        return player.loadCharacter(name, covenant.get(), false, full);
    }
};

// The saved characters' base names, in the listing's order.
std::vector<std::string> savedCharacterNames()
{
    // Stays empty when there is no file system, which callers see as having no characters.
    std::vector<std::string> files;
    if (g_fileSystem)
        g_fileSystem->listFiles("chars", "chr", files, DirUser, false, false, false, false);
    for (std::string& file : files)
        file = stripExtension(file);
    return files;
}

// Null when no settings are loaded or the class number finds no class, so callers have to check
// the result.
const CharacterClass* classOf(const PlayerClient& player)
{
    return g_gameSettings ? g_gameSettings->getCharacterClass(player.getStat(CharacterStat::Class)) : nullptr;
}

// An unknown class gives an empty text, so a row or title is still built, just without the class.
std::string classText(const PlayerClient& player)
{
    const CharacterClass* characterClass = classOf(player);
    return characterClass ? characterClass->getDisplayName(&player, -1, -1) : std::string();
}

bool isHardcoreKind(const PlayerClient& player)
{
    return player.isHardcoreMode() || player.isSemiHardcore();
}

// The files of a character under the name its saver cleaned; "" when nothing of the name is left.
std::string characterFile(const std::string& name, const char* extension)
{
    // A name of which nothing survives the cleaning gives a bare "chars/.chr" for the extension
    // chr. That exact path is recognised here and turned into an empty string, so callers test for
    // empty instead of touching a nameless file.
    const std::string path = FileSystem::buildSafeFileName("chars", name, extension);
    return path == std::string("chars/.") + extension ? std::string() : path;
}

// Steps 1 to 3 of a parse: the level, the difficulties beaten and the player's flags.
void takeParsedState(const PlayerClient& player)
{
    setVariable("ParsedCharacterLevel", std::to_string(player.getStat(CharacterStat::Level)));
    // Difficulty k is kept in player flag 5 + k, so the first difficulty reads flag 5 and the
    // second flag 6. The variable's name ends in the difficulty's name, so renaming a difficulty
    // also renames its variable.
    for (int32_t k = 0; k < WorldDifficultyLevel::Count; ++k)
        setVariable(std::string("ParsedCharacterBeat") + worldDifficultyLevelNames[k],
                    player.isPlayerFlagSet(5 + k) ? "1" : "0");
    // The whole flag set is copied, because the player read by parseCharacter is gone when that
    // call ends while isParsedFlagSet is asked later.
    if (g_gameClient)
        g_gameClient->parsedCharacterFlags = player.playerFlags;
}

// Keeps a hero's finished text beside its score, so that sorting moves both together.
struct HeroRecord
{
    std::string text;
    float score = 0.0f;
};

// The hero's lines before its score: title, towns, best kill, best equipment and status.
std::string heroLines(const std::string& name, const PlayerClient& player)
{
    const int32_t level = player.getStat(CharacterStat::Level);
    std::string text = makeLocKey("HardcoreHeroNameTitle", "%s %d%s %s", name.c_str(), level,
                                  ordinalSuffix(level).c_str(), classText(player).c_str());
    // Ordered from the highest rank down, since the loop stops at the first flag that is set. A
    // hero with flags 5 and 6 is shown as RuzUvizarChampion alone.
    static const std::pair<int32_t, const char*> ranks[] = {
        {8, "RuzUvizarLegend"}, {7, "RuzUvizarElite"}, {6, "RuzUvizarChampion"}, {5, "RuzUvizarFree"}};
    for (const auto& [flag, key] : ranks)
        if (player.isPlayerFlagSet(flag))
        {
            // A rank without a localized text is left out. The search still ends here, so no lower
            // rank is shown in its place.
            if (g_localizationSystem && g_localizationSystem->hasKey(key))
                text += std::string(" ($$") + key + "$$)";
            break;
        }
    text += "\n";
    text += makeLocKey("HardcoreHeroTowns", "%d %d %d", player.getFunStat(CharacterFunStat::GamesWon),
                       player.getFunStat(CharacterFunStat::GamesLost),
                       player.getFunStat(CharacterFunStat::GamesAbandoned)) +
            "\n";
    // A value of -1 means no kill is recorded, and the line is then left out.
    const int32_t bestKill = player.getFunStat(CharacterFunStat::StrongestMonsterDefeated);
    if (bestKill != -1 && g_gameClient)
        text += makeLocKey("HardcoreHeroBestKill", "%s",
                           g_gameClient
                               ->getSavedMonsterText(bestKill,
                                                     player.getFunStat(CharacterFunStat::StrongestMonsterDefeatedInfo),
                                                     false)
                               .c_str()) +
                "\n";
    // Looks for the highest priced piece of equipment. The first item found is taken whatever its
    // price, so a worthless item still counts when it is the only one. Later ones must cost
    // strictly more: prices 0, 50 and 50 choose the second item, and ties go to the lower place.
    const ItemBase* best = nullptr;
    int32_t bestPrice = 0;
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
    {
        const ItemBase* item = player.inventory->getItem(InventoryGroupIndex::Equipment, place);
        if (item && (!best || item->getPrice(false) > bestPrice))
        {
            best = item;
            bestPrice = item->getPrice(false);
        }
    }
    if (best)
    {
        std::string itemName;
        best->getDisplayName(itemName, false, true);
        text += makeLocKey(best->isWeaponBasicType() ? "HardcoreHeroWeapon" : "HardcoreHeroArmor", "%s",
                           itemName.c_str()) +
                "\n";
    }
    const int32_t killer = player.getFunStat(CharacterFunStat::StrongestMonsterKilledBy);
    // A maximum health below 1 counts as alive, so a character without usable health values is not
    // reported dead. listCharacters applies the same rule to its dead mark.
    if (player.getMaxHealth() < 1 || player.getHealth() > 0)
        text += "$$HardcoreHeroAlive$$\n";
    else if (killer == -1 || !g_gameClient)
        text += "$$HardcoreHeroDead$$\n";
    else
        text += makeLocKey("HardcoreHeroKilledBy", "%s",
                           g_gameClient
                               ->getSavedMonsterText(killer,
                                                     player.getFunStat(CharacterFunStat::StrongestMonsterKilledByInfo),
                                                     false)
                               .c_str()) +
                "\n";
    return text;
}
}

// The range is checked before the flags are asked, so a menu's out-of-range number is answered
// with false and never reaches the set.
bool isParsedFlagSet(int32_t bit)
{
    return g_gameClient && bit >= 0 && bit < PlayerFlag::Count && g_gameClient->parsedCharacterFlags.test(bit);
}

void listCharacters(List& list)
{
    const bool namedCovenants = g_gameSettings && g_gameSettings->playerCovenantHasName;
    for (const std::string& name : savedCharacterNames())
    {
        ReadCharacter character;
        // The summary read is used here, as the row needs just the level, class, challenge modes,
        // health and covenant name.
        character.load(name, false);
        const PlayerClient& player = character.player;
        InfoRow row;
        row.text = name;
        // The covenant exists only in games that use covenants, so it is tested as well as the
        // naming setting.
        if (character.covenant && namedCovenants)
            row.text += "(" + character.covenant->getName() + ")";
        appendFormat(row.text, "\n  $$level$$ %d %s\n  ", player.getStat(CharacterStat::Level),
                     classText(player).c_str());
        row.text += player.getChallengeModesText();
        if (isHardcoreKind(player) && player.getMaxHealth() > 0 && player.getHealth() < 1)
            row.text += " (^c001$$Dead$$^c145)";
        // The value is the bare file name, without the level, mode and dead marks of the text, so
        // it can be used to find the character's files again.
        row.value = name;
        list.push_back(std::move(row));
    }
}

// Reads the character named by PlayerName in full, publishes its state through takeParsedState and
// then looks for its saved world. The objects read are dropped on return; the variables and the
// copied flags are what remains.
void parseCharacter(const CommandArguments&)
{
    const std::string name = variable("PlayerName");
    ReadCharacter character;
    character.load(name, true);
    takeParsedState(character.player);
    // The world file shares the character's cleaned name and differs in its extension. An unusable
    // name gives an empty path and therefore "0" below.
    const std::string world = characterFile(name, "wld");
    setVariable("WorldAvailableToLoad",
                !world.empty() && g_fileSystem && g_fileSystem->fileExists(DirUser, world) ? "1" : "0");
}

// Refreshes the same variables and flags from the live local player instead of a file.
// WorldAvailableToLoad keeps its value, and without a local player nothing changes.
void updateParsedCharacter(const CommandArguments&)
{
    if (const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr)
        takeParsedState(*player);
}

void deleteCharacter(const CommandArguments&)
{
    const std::string name = variable("playerName");
    // Has to come before the deletions, because an unusable name would hand them an empty path. An
    // empty name returns silently; one made wholly of characters that the cleaning drops is
    // logged.
    if (characterFile(name, "chr").empty())
    {
        if (!name.empty())
            logPrint(LogWarning, "No character file name can be made of \"%s\"\n", name.c_str());
        return;
    }
    // The character's files differ only in extension, so the name that passed the check above
    // serves for them all.
    for (const char* extension : {"chr", "his", "map", "wld"})
        if (g_fileSystem)
            g_fileSystem->deleteFile(characterFile(name, extension));
    // When the deleted character is the one to be resumed, the resume information goes too, as it
    // would otherwise point at files that are gone. Letter case is ignored in the comparison.
    if (equalsNoCase(variable("resumeGameChar"), name) && g_clientSystem)
        g_clientSystem->clearResumeInfo();
}

// Builds the number and its written formula side by side, so a change to one factor has to reach
// both. Level 10 with 50 of 200 experience gives 10 + 0.25 - 1 = 9.25; EgoMode makes that 11.1,
// and semi-hardcore then leaves about 2.8.
float heroScore(const PlayerClient& player, std::string& text)
{
    float score = static_cast<float>(player.getStat(CharacterStat::Level));
    const int32_t needed = player.getStat(CharacterStat::XpNeeded);
    // Guards the division: with no experience needed, the score is taken from the level alone.
    if (needed > 0)
        score += static_cast<float>(player.getStat(CharacterStat::Xp)) / static_cast<float>(needed);
    // A new level 1 character therefore starts from 0, with only its progress towards level 2
    // counted.
    score -= 1.0f;
    appendFormat(text, "$$HardcoreHeroScore$$: $$HardcoreHeroScoreLevel$$ - 1 (%.1f)", static_cast<double>(score));
    // The cursed factor comes from the settings, unlike the fixed ones in the table; without
    // settings it is 1 and changes nothing.
    const float cursed = g_gameSettings ? g_gameSettings->scoreMultCursedMode : 1.0f;
    const struct
    {
        bool has;
        const char* token;
        float factor;
    } modes[] = {
        {player.isCursedMode(), "CursedMode", cursed},
        {player.isEgoMode(), "EgoMode", 1.2f},
        {player.isUnluckyMode(), "UnluckyMode", 1.2f},
        {player.isPovertyMode(), "PovertyMode", 1.2f},
        {player.isBareBonesMode(), "BareBonesMode", 1.2f},
        {player.isNoLifeMode(), "NoLifeMode", 1.2f},
        {player.isHonorableDeath(), "HonorableDeathMode", 1.2f},
        {player.isFragileMode(), "FragileMode", 1.2f},
        {player.isClumsyMode(), "ClumsyMode", 1.2f},
        {player.isLostMode(), "LostMode", 1.2f},
        {player.isPrimaDonnaMode(), "PrimaDonnaMode", 1.2f},
        {player.isHungerMode(), "HungerMode", 1.2f},
    };
    // Factors multiply, so their order barely matters to the score, but it is the order in which
    // they appear in the text.
    for (const auto& mode : modes)
        if (mode.has)
        {
            score *= mode.factor;
            appendFormat(text, " * $$%s$$ (%.1f)", mode.token, static_cast<double>(mode.factor));
        }
    // Applies only when full hardcore is not set as well, so a character with both keeps its whole
    // score.
    if (player.isSemiHardcore() && !player.isHardcoreMode())
    {
        score *= 0.25f;
        text += " * $$SemiHardcoreMode$$ (0.25)";
    }
    appendFormat(text, " = ^c061^f003^v102%.1f^v000^f001^c145\n", static_cast<double>(score));
    return score;
}

// Goes over the saved characters twice at most: a summary read sorts out those that don't belong,
// and just the remaining ones are read in full. The heroes are then ranked and the best ten
// written out.
std::string hallOfHeroesText()
{
    std::vector<HeroRecord> heroes;
    for (const std::string& name : savedCharacterNames())
    {
        ReadCharacter summary;
        summary.load(name, false);
        // Characters whose class can't be found are skipped, as are those that are neither
        // hardcore nor semi-hardcore.
        if (!classOf(summary.player) || !isHardcoreKind(summary.player))
            continue;
        ReadCharacter character;
        character.load(name, true);
        HeroRecord hero;
        hero.text = heroLines(name, character.player);
        // heroScore appends its line to the text it is given, so the hero's other lines must
        // already be there.
        hero.score = heroScore(character.player, hero.text);
        heroes.push_back(std::move(hero));
    }
    if (heroes.empty())
        return "$$HardcoreHeroNone$$";
    // Highest score first; the stable sort keeps heroes with equal scores in the order of the file
    // listing.
    std::stable_sort(heroes.begin(), heroes.end(),
                     [](const HeroRecord& a, const HeroRecord& b) { return a.score > b.score; });
    std::string text;
    // The cut at ten comes after the sort, so it drops the lowest scores and not the last files.
    for (size_t i = 0; i < heroes.size() && i < 10; ++i)
        text += makeLocKey("HardcoreHero", "%d", static_cast<int>(i + 1)) + "\n$$HardcoreHeroSeparator$$\n" +
                heroes[i].text + "\n";
    return text;
}
}

// Unpacks info by bytes: the monster's level in the lowest, its rarity in the next and the level
// printed by withLevel in the third. For 0x000C0205 these are level 5, rarity 2 and level 12,
// which gives the coloured name with $$Champion$$ after it, then 5 and, if asked for, 12.
std::string GameClient::getSavedMonsterText(int32_t type, int32_t info, bool withLevel) const
{
    const MonsterType* monster =
        type != -1 && g_gameSettings ? g_gameSettings->findMonsterTypeByEntryId(type) : nullptr;
    // Covers the type -1, missing settings and a type that is no longer found, so callers get a
    // readable text in each case.
    if (!monster)
        return "$$SavedMonsterTextNone$$";
    const MonsterArchetype* archetype = monster->getArchetype();
    std::string text;
    // Renegades and thieves get a fixed text in place of name, colour and rarity words, but the
    // level is still added below.
    if (archetype && archetype->npcRenegade)
        text = "$$SavedMonsterTextRenegade$$";
    else if (archetype && archetype->npcThief)
        text = "$$SavedMonsterTextThief$$";
    else
    {
        const int32_t rarity = (info >> 8) & 0xff;
        // Rarity indexes the colour table, so a value outside it, which saved data could hold, is
        // kept away. Rarity 0 gets no colour.
        if (rarity != 0 && rarity < MonsterRarity::Count && g_gameSettings)
            text = g_gameSettings->monsterColor[static_cast<size_t>(rarity)].code;
        // Rarities 3 and 4 put their word before the name, 1 and 2 after it.
        if (rarity == 3 || rarity == 4)
            text += "$$Elite$$ ";
        text += monster->displayName;
        if (rarity == 1 || rarity == 2)
            text += " $$Champion$$";
    }
    // Placed before the level is added, so the rarity colour covers the name and not the level.
    if (((info >> 8) & 0xff) != 0)
        text += "^c145";
    if (!text.empty())
    {
        appendFormat(text, " ($$SavedMonsterTextLevel$$ %d)", info & 0xff);
        if (withLevel)
            appendFormat(text, " $$SavedMonsterTextAtLevel$$ %d", (info >> 16) & 0xff);
    }
    return text;
}
