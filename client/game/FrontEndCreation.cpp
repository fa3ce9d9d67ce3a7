// The front end's new character: a random name and random challenge options, the class and gender
// with the preview's models, a random hybrid of two classes' trees, the name and class checks, and
// the rotation of the player's use slots.
#include "client/game/FrontEnd.h"
#include "client/game/FrontEndVariables.h"

#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/NameGenerator.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"

#include <algorithm>

namespace FrontEnd
{
namespace
{
// The use slots that "rotateUserSlots" may move: the ten of the quick-use bar.
constexpr int32_t RotatableUseSlots = 10;

// Counts from 1, giving HybridTree1 and HybridTree2 for a class with two choices. verifyClass
// spells out the same names itself, so a change of pattern has to be made in both.
std::string hybridVariable(int32_t k)
{
    return "HybridTree" + std::to_string(k);
}

// The skill-tree entries of a class: its own SkillTree list, or the player's hybrid choices (a
// name that names no entry gives null).
std::vector<const DatabaseEntry*> classTrees(const DatabaseEntry& entry)
{
    // Needs a loaded database; updateNewCharacter checks that before calling. Entries may be null,
    // which treesRequire passes over.
    std::vector<const DatabaseEntry*> trees;
    const int32_t chosen = entry.getInt("PlayerChosenSkillTrees");
    // A count below 1 marks a class with fixed trees; from 1 up, the trees come from the player's
    // variables instead.
    if (chosen < 1)
    {
        std::vector<std::string> names;
        entry.getStringList("SkillTree", names, true, false);
        for (const std::string& name : names)
            trees.push_back(g_database->findEntry(name));
        return trees;
    }
    for (int32_t k = 1; k <= chosen; ++k)
    {
        const std::string name = variable(hybridVariable(k));
        trees.push_back(name.empty() ? nullptr : g_database->findEntry(name));
    }
    return trees;
}

// Some skill of the trees has the item kind among its ItemRequirement values.
bool treesRequire(const std::vector<const DatabaseEntry*>& trees, const char* kind)
{
    // Follows names through the database, from tree to Skill to ItemRequirement, and stops at the
    // first match. Missing trees and skills are skipped, so a half-chosen hybrid is judged by the
    // trees it has.
    for (const DatabaseEntry* tree : trees)
    {
        if (!tree)
            continue;
        std::vector<std::string> skills;
        tree->getStringList("Skill", skills, true, false);
        for (const std::string& skillName : skills)
        {
            const DatabaseEntry* skill = skillName.empty() ? nullptr : g_database->findEntry(skillName);
            if (!skill)
                continue;
            std::vector<std::string> requirements;
            skill->getStringList("ItemRequirement", requirements, true, false);
            for (const std::string& requirement : requirements)
                if (equalsNoCase(requirement, kind))
                    return true;
        }
    }
    return false;
}

// The preview's weapons: the first kind the trees need decides; a bow or a staff takes no shield.
struct WeaponRow
{
    const char* kind;
    // A row fills either this or bowModel and leaves the other empty, so the preview never holds a
    // bow and another weapon together.
    const char* weaponModel;
    const char* bowModel;
    bool allowsShield;
};
// The order is the priority. Trees that need both a sword and a staff match WeaponSword first,
// which also keeps the shield possible.
constexpr WeaponRow weaponRows[] = {
    {"WeaponBow", "", "Models/weapons/bows_flatbow.mdl", false},
    {"WeaponAxe", "Models/weapons/axe1_cleaver.mdl", "", true},
    {"WeaponSword", "Models/weapons/swords1_long.mdl", "", true},
    {"WeaponMace", "Models/weapons/maces1_mace.mdl", "", true},
    {"WeaponDagger", "Models/weapons/dagger_dirk.mdl", "", true},
    {"WeaponStaff", "Models/weapons/staffs_war.mdl", "", false},
};

// The preview's armour: the skin's file (after the body's folder), shoulders and helmet.
struct ArmorRow
{
    const char* kind;
    // A file name alone, unlike the two full paths after it, because the male and female bodies
    // have their own folders.
    const char* skin;
    const char* shoulders;
    const char* helmet;
};
// Plate comes before mail and leather, so trees that need several kinds show the first of them.
constexpr ArmorRow armorRows[] = {
    {"ArmorPlate", "newCharacterPlate.skn", "Models/Armor/shouldersPlateFull.mdl", "Models/Armor/helmetPlateFull.mdl"},
    {"ArmorMail", "newCharacterMail.skn", "Models/Armor/shouldersMailChain.mdl", "Models/Armor/helmetMailChain.mdl"},
    {"ArmorLeather", "newCharacterLeather.skn", "Models/Armor/shouldersLeatherHard.mdl",
     "Models/Armor/helmetLeatherHard.mdl"},
};

// Sets the choice and the preview's variables together, so they stay in step. An unknown class or
// a missing database returns before the first change, and the former choice stays whole.
void updateNewCharacter(const std::string& className, const std::string& gender)
{
    const DatabaseEntry* entry = g_database && !className.empty() ? g_database->findEntry(className) : nullptr;
    if (!entry)
        return;
    const std::vector<const DatabaseEntry*> trees = classTrees(*entry);
    // Any gender other than Male, an empty one included, gets the female model and body, while the
    // variables keep the text as it was passed.
    const bool male = equalsNoCase(gender, "Male");
    setVariable("PlayerClassBase", className);
    setVariable("PlayerGender", gender);
    // The full class name is the base name followed by the gender: a base of X with Male gives
    // XMale. verifyClass and randomPlayerName look the class up by this joined name.
    setVariable("PlayerClass", className + gender);
    setVariable("NewCharacterModel", male ? "Models/playerMaleHuman.mdl" : "Models/playerFemaleHuman.mdl");
    // The models are cleared first, since a class may match no row and would otherwise keep those
    // of the class shown before.
    setVariable("NewCharacterShieldModel", "");
    setVariable("NewCharacterBowModel", "");
    setVariable("NewCharacterWeaponModel", "");
    // Stays true when no weapon row matches, so trees that need a shield and no weapon still show
    // one.
    bool allowsShield = true;
    for (const WeaponRow& row : weaponRows)
        if (treesRequire(trees, row.kind))
        {
            setVariable("NewCharacterWeaponModel", row.weaponModel);
            setVariable("NewCharacterBowModel", row.bowModel);
            allowsShield = row.allowsShield;
            break;
        }
    if (allowsShield && treesRequire(trees, "Shield"))
        setVariable("NewCharacterShieldModel", "Models/Armor/kiteshield.mdl");
    const std::string body = male ? "Models/Players/maleHuman/" : "Models/Players/femaleHuman/";
    // Cloth without shoulders or helmet is what remains when the trees need none of the armour
    // kinds.
    setVariable("NewCharacterSkin", body + "newCharacterCloth.skn");
    setVariable("NewCharacterShouldersModel", "");
    setVariable("NewCharacterHelmetModel", "");
    for (const ArmorRow& row : armorRows)
        if (treesRequire(trees, row.kind))
        {
            setVariable("NewCharacterSkin", body + row.skin);
            setVariable("NewCharacterShouldersModel", row.shoulders);
            setVariable("NewCharacterHelmetModel", row.helmet);
            break;
        }
}
}

// Depends on PlayerClass, because the class decides which name file is used. With no valid class
// the present name is kept.
void randomPlayerName(const CommandArguments&)
{
    const CharacterClass* characterClass =
        g_gameSettings ? g_gameSettings->findCharacterClass(variable("PlayerClass")) : nullptr;
    if (!characterClass || !g_randomSystem || !g_nameGenerator)
        return;
    const uint32_t seed = g_randomSystem->nextState(0);
    setVariable("PlayerName", g_nameGenerator->generateName(characterClass->getValues().randomNameFile, seed));
}

void randomPlayerOptions(const CommandArguments&)
{
    // Without settings the chance is 0, which switches the options off instead of leaving them
    // alone.
    const float chance = g_gameSettings ? g_gameSettings->randomPlayerOptionChance : 0.0f;
    const bool expansion = g_fileSystem && g_fileSystem->expansionPresent();
    for (const char* option : {"PlayerUnlucky", "PlayerPoverty", "PlayerBareBones", "PlayerNoLife", "PlayerSemiHardcore"})
    {
        const bool expansionOnly = std::string_view(option) == "PlayerBareBones" || std::string_view(option) == "PlayerNoLife";
        // Skipped options keep their former value; they are not set to "0".
        if (expansionOnly && !expansion)
            continue;
        // With a chance of 0.25 a draw of 0.1 switches the option on and 0.6 switches it off. A
        // chance of 0 ends the test early and takes no number from the random system.
        const bool on = chance > 0.0f && g_randomSystem && g_randomSystem->nextFloat(0) < chance;
        setVariable(option, on ? "1" : "0");
    }
}

// The class comes from the argument and the gender from the variable, the reverse of
// updateNewCharacterGender. Calling without an argument gives an empty class name and changes
// nothing.
void updateNewCharacterClass(const CommandArguments& arguments)
{
    updateNewCharacter(arguments.empty() ? std::string() : arguments[0], variable("PlayerGender"));
}

// Needs a class chosen before: while PlayerClassBase is empty the call returns early and the new
// gender isn't stored.
void updateNewCharacterGender(const CommandArguments& arguments)
{
    updateNewCharacter(variable("PlayerClassBase"), arguments.empty() ? std::string() : arguments[0]);
}

// Gathers the distinct tree sets of the official player classes, draws two of them and takes one
// tree from each. The choices go into the hybrid variables alone; the preview isn't refreshed
// here.
void pickRandomHybrid(const CommandArguments&)
{
    if (!g_database || !g_randomSystem)
        return;
    std::vector<std::vector<std::string>> candidates;
    for (const DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::Class); entry;
         entry = g_database->findNextEntryOfType(entry))
    {
        // Looking at the male entries alone avoids meeting a class once for each gender.
        if (entry->getInt("PlayerClass") == 0 || entry->getInt("OfficialClass") == 0 || entry->getInt("Male") == 0)
            continue;
        std::vector<std::string> trees;
        entry->getStringList("SkillTree", trees, true, false);
        // Exactly three different trees are required, which the comparison below and the draw of
        // an index from 0 to 2 both rely on.
        if (trees.size() != 3 || equalsNoCase(trees[0], trees[1]) || equalsNoCase(trees[0], trees[2]) ||
            equalsNoCase(trees[1], trees[2]))
            continue;
        // Sets are compared in order and without regard to case, so the same trees listed in
        // another order count as a new set.
        const bool seen = std::any_of(candidates.begin(), candidates.end(), [&](const std::vector<std::string>& other) {
            return std::equal(trees.begin(), trees.end(), other.begin(),
                              [](const std::string& a, const std::string& b) { return equalsNoCase(a, b); });
        });
        if (!seen)
            candidates.push_back(std::move(trees));
    }
    // Two different sets are needed for a hybrid; with fewer, the present choice stays.
    if (candidates.size() < 2)
        return;
    std::vector<int32_t> drawn;
    g_randomSystem->pickDistinct(static_cast<int32_t>(candidates.size()), 2, drawn);
    for (int32_t k = 0; k < 2 && k < static_cast<int32_t>(drawn.size()); ++k)
    {
        // Cuts the scaled draw down to an index: 0.5 gives 1.5 and so 1. The limit of 2 keeps a
        // draw at the very top of the range inside the set.
        const int32_t i = std::min(static_cast<int32_t>(g_randomSystem->nextFloat(0) * 3.0f), 2);
        setVariable(hybridVariable(k + 1), candidates[static_cast<size_t>(drawn[static_cast<size_t>(k)])][static_cast<size_t>(i)]);
    }
}

// Moves the binding at end to start and shifts those between by one place towards end. With A, B,
// C, D in slots 2 to 5, start 2 and end 5 give D, A, B, C; start 5 and end 2 give B, C, D, A.
void rotateUserSlots(const CommandArguments& arguments)
{
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player || arguments.size() < 2)
        return;
    const int32_t start = toInt(arguments[0]);
    const int32_t end = toInt(arguments[1]);
    // Only the quick-use bar's places move: an index from a menu or a typed line never grows the
    // list beyond them.
    if (start < 0 || start >= RotatableUseSlots || end < 0 || end >= RotatableUseSlots || start == end)
        return;
    // Saved first, because the loop's first step overwrites this slot.
    const UseSlotBinding saved = player->getUseSlotBinding(end);
    const int32_t step = start < end ? -1 : 1;
    // Runs from end towards start, so a slot is read before it is overwritten; the other direction
    // would spread one binding over the whole range.
    for (int32_t slot = end; slot != start; slot += step)
        player->setUseSlotBinding(slot, player->getUseSlotBinding(slot + step));
    player->setUseSlotBinding(start, saved);
    if (g_uiServices)
        g_uiServices->notifyPlayerChanged(false);
}

namespace
{
// A variable that isn't found counts as off, the same as one whose value is 0.
bool registeredFlag(const char* name)
{
    const UserVar* variable = g_userVarSystem ? g_userVarSystem->findOrCreate(name, "", false) : nullptr;
    return variable && variable->getInt() != 0;
}
}

bool drawsHelmet(const EntityBase* entity)
{
    const PlayerClient* local = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    // The local player can be drawn through either of two objects, so both are compared; testing
    // one alone would let the other ignore the option.
    const EntityBase* localMirror = g_clientSystem ? g_clientSystem->getLocalPlayerEntity() : nullptr;
    // No entity, or one that is neither of the two, shows its helmet whatever the option says.
    if (!entity || (entity != local && entity != localMirror))
        return true;
    return registeredFlag("ui_drawPlayerHelmet");
}

bool colorCodesEquipment()
{
    return registeredFlag("ui_colorCodeEquipment");
}

// Checks run from the covenant name to the existing file, and the first failure sets LastError and
// ends the call, so a menu shows one reason at a time. On success LastError is left as it was.
bool verifyCharName()
{
    if (g_gameSettings && g_gameSettings->usingCovenants && g_gameSettings->playerCovenantHasName &&
        variable("CovenantName").empty())
    {
        setLastError("$$ErrorCovenantNameEmpty$$");
        return false;
    }
    std::string name = variable("playerName");
    if (name.empty())
    {
        setLastError("$$ErrorCharacterNameEmpty$$");
        return false;
    }
    // Backslashes become slashes first, so that stripDirectory cuts at either kind: a\b is checked
    // as b.
    replaceChar(name, '\\', '/');
    const std::string path = FileSystem::buildSafeFileName("chars", stripExtension(stripDirectory(name)), "chr");
    // The folder and slash take 6 characters and the extension 4, so a length of 10 means that no
    // name is left. A one-letter name gives 11 and passes.
    if (path.size() <= 10)
    {
        setLastError("$$ErrorCharacterNameEmpty$$");
        return false;
    }
    // Compares the cleaned file name, so two different entries that clean to the same file count
    // as the same name.
    if (g_fileSystem && g_fileSystem->fileExists(DirUser, path))
    {
        setLastError("$$ErrorCharacterNameUsed$$");
        return false;
    }
    return true;
}
}

// Checks the class first, since it says how many hybrid trees must follow. A class with no chosen
// trees passes without a look at the variables.
bool verifyClass()
{
    const std::string className = FrontEnd::variable("PlayerClass");
    const CharacterClass* characterClass = g_gameSettings ? g_gameSettings->findCharacterClass(className) : nullptr;
    if (!characterClass)
    {
        FrontEnd::setLastError("$$ErrorInvalidClass$$");
        return false;
    }
    for (int32_t k = 1; k <= characterClass->getValues().playerChosenSkillTrees; ++k)
    {
        const std::string name = FrontEnd::variable("HybridTree" + std::to_string(k));
        const DatabaseEntry* tree = g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
        // The name has to find an entry of the skill tree type; an empty name, a missing database
        // or an entry of another type fails alike.
        if (!tree || tree->getType() != DatabaseEntryType::SkillTree)
        {
            FrontEnd::setLastError("$$ErrorInvalidHybrid$$");
            return false;
        }
    }
    return true;
}
