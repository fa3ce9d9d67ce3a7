// The character sheet the game log takes on request: the local player's stats, attributes,
// resistances, skills, equipment and fun statistics as plain text with translation tokens.
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/InventoryClient.h"
#include "client/objects/PlayerClient.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "core/TimeSpan.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "model/ItemBase.h"
#include "model/MoneyText.h"
#include "model/SkillBase.h"
#include "model/SkillListBase.h"
#include "net/ClientSystem.h"

#include <iterator>

namespace
{
// A stat of a list, by its name (whose translation token labels it) and its value.
struct NamedStat
{
    const char* name;
    int32_t stat;
};

// Rows print in table order, so moving one moves its line in the sheet. The ids here and in the
// next two tables belong to getStat; those of the fun tables belong to getFunStat.
constexpr NamedStat combatStats[] = {
    {"Attack", CharacterStat::Attack}, {"Defense", CharacterStat::Defense}, {"Armor", CharacterStat::Armor}};
constexpr NamedStat attributes[] = {
    {"Strength", CharacterStat::Strength},         {"Dexterity", CharacterStat::Dexterity},
    {"Vitality", CharacterStat::Vitality},         {"Intelligence", CharacterStat::Intelligence},
    {"Spirit", CharacterStat::Spirit},             {"Captain", CharacterStat::Captain}};
constexpr NamedStat resistances[] = {
    {"ResistanceFire", CharacterStat::ResistanceFire},         {"ResistanceCold", CharacterStat::ResistanceCold},
    {"ResistancePoison", CharacterStat::ResistancePoison},     {"ResistanceLightning", CharacterStat::ResistanceLightning},
    {"ResistanceMagic", CharacterStat::ResistanceMagic}};
constexpr NamedStat fightFunStats[] = {
    {"Kills", CharacterFunStat::Kills}, {"Deaths", CharacterFunStat::Deaths},
    {"KillsPerDeath", CharacterFunStat::KillsPerDeath}};
constexpr NamedStat damageFunStats[] = {
    {"MaxDamageDealt", CharacterFunStat::MaxDamageDealt},
    {"MaxDamageTaken", CharacterFunStat::MaxDamageTaken},
    {"MaxDamageDealtAtOnce", CharacterFunStat::MaxDamageDealtAtOnce},
    {"MaxHealthHealed", CharacterFunStat::MaxHealthHealed}};
constexpr NamedStat gameFunStats[] = {
    {"GamesWon", CharacterFunStat::GamesWon}, {"GamesAbandoned", CharacterFunStat::GamesAbandoned},
    {"GamesLost", CharacterFunStat::GamesLost}};
// The monsters remembered by a fun statistic and its Info companion; only the toughest battle
// names its level.
struct SavedMonster
{
    const char* name;
    int32_t stat;
    int32_t info;
    bool withLevel;
};
constexpr SavedMonster savedMonsters[] = {
    {"StrongestMonsterDefeated", CharacterFunStat::StrongestMonsterDefeated,
     CharacterFunStat::StrongestMonsterDefeatedInfo, false},
    {"ToughestBattleWon", CharacterFunStat::ToughestBattleWon, CharacterFunStat::ToughestBattleWonInfo, true},
    {"StrongestMonsterKilledBy", CharacterFunStat::StrongestMonsterKilledBy,
     CharacterFunStat::StrongestMonsterKilledByInfo, false},
    {"WeakestMonsterKilledBy", CharacterFunStat::WeakestMonsterKilledBy, CharacterFunStat::WeakestMonsterKilledByInfo,
     false},
};
// Upper bound of the equipment loop, which asks for places 0 to 34 and skips the empty ones.
constexpr int32_t EquipmentPlaces = 35;

// Adds one line per row in the half-open range from begin to end. The fun flag picks the getter
// for the whole list, so it must match the table passed in: a CharacterStat id read through
// getFunStat would look up a different statistic. A row named "Attack" with the value 12 becomes
// the token for Attack followed by ": 12".
void appendList(std::string& text, const NamedStat* begin, const NamedStat* end, bool fun, const PlayerClient& player)
{
    for (const NamedStat* row = begin; row != end; ++row)
        text += formatString("%s: %d\n", makeLocKey(row->name).c_str(),
                             fun ? player.getFunStat(row->stat) : player.getStat(row->stat));
}
}

// Builds the sheet section by section in a single string and queues it with one addLogLine call.
// Labels stay tokens here, because prepareLine translates the text when it is queued. Each value
// is read at the moment of the call, so the sheet is a snapshot.
void PlayerClient::logCharacterSheet()
{
    const EntityClient* mirror = getEntityMirror();
    const CharacterClass* characterClassDefinition =
        g_gameSettings ? g_gameSettings->getCharacterClass(characterClass) : nullptr;
    // Only the local player is exported, and nothing is logged for another one. The test also
    // guards the later uses of the mirror and the class definition, which are dereferenced without
    // further checks.
    if (!g_clientSystem || g_clientSystem->localPlayer != this || !mirror || !characterClassDefinition)
        return;

    std::string text = "$$CharacterExport$$\n\n" + getName() + "\n\n" + getTitleText() + "\n\n$$Stats$$\n\n";
    // Health comes from the entity mirror, while the power below comes from the player's own
    // stats.
    text += formatString("$$Health$$: %d / %d\n", mirror->getHealth(), mirror->getMaxHealth());
    // The label is the power name of the character class, so it differs between classes and is not
    // a fixed token.
    text += formatString("%s: %d / %d\n\n", characterClassDefinition->getValues().powerName.c_str(), getStat(CharacterStat::Power),
                         getStat(CharacterStat::MaxPower));
    appendList(text, std::begin(combatStats), std::end(combatStats), false, *this);
    text += formatString("\n$$Damage$$: %d - %d\n", getStat(CharacterStat::MinDamage), getStat(CharacterStat::MaxDamage));
    text += formatString("$$Dps$$: %.1f\n\n", static_cast<double>(getDamagePerSecond()));
    text += formatString("$$ReputationLevel$$: %d\n\n", getStat(CharacterStat::ReputationLevel));
    text += "$$Money$$: " + formatMoney(getStat(CharacterStat::Money), true) + "\n\n";

    text += "$$Attributes$$\n\n";
    appendList(text, std::begin(attributes), std::end(attributes), false, *this);
    text += formatString("\n$$AttributePointsLeft$$: %d\n\n", getStat(CharacterStat::AttributePointsLeft));
    text += "$$Resistances$$\n\n";
    appendList(text, std::begin(resistances), std::end(resistances), false, *this);

    text += "\n$$Skills$$\n\n";
    // Without a skill list the heading and the points left still print, with no skills between
    // them. The loops ask for 20 places in each of 3 trees, so the skills come out tree by tree.
    if (const SkillListBase* skills = getSkillList())
        for (int32_t tree = 0; tree < 3; ++tree)
            for (int32_t place = 0; place < 20; ++place)
            {
                const SkillBase* skill = skills->findByTreeAndIndex(tree, place);
                // Places without a skill, skills without a definition and basic skills are left
                // out. The definition has to be tested before its values are read.
                if (!skill || !skill->definition || skill->definition->getValues().basicSkill)
                    continue;
                // A skill below level 1 gets no line, so the list shows only skills that have at
                // least one level.
                if (const int32_t level = skill->getLevel(); level >= 1)
                    text += formatString("%s lvl %d\n", skill->definition->getValues().name.c_str(), level);
            }
    text += formatString("\n$$SkillPointsLeft$$: %d\n\n", getStat(CharacterStat::SkillPointsLeft));

    text += "$$Equipment$$\n\n";
    // The inventory is tested inside the loop, so a player without one gets an empty section and
    // not an early end of the sheet.
    for (int32_t place = 0; place < EquipmentPlaces; ++place)
        if (const ItemBase* item = inventory ? inventory->getItem(InventoryGroupIndex::Equipment, place) : nullptr)
        {
            // A fresh string for each item keeps the text of one item out of the next. The
            // description is built with the player's mirror as the entity it is given.
            std::string description;
            item->buildDescription(mirror, nullptr, ItemDescriptionOptions(), description);
            text += description + "\n\n";
        }

    text += "$$FunStats$$\n\n";
    // From here on the tables hold CharacterFunStat ids, hence the true flag.
    appendList(text, std::begin(fightFunStats), std::end(fightFunStats), true, *this);
    text += "\n" + makeLocKey("GoldFound") + ": " + formatMoney(getFunStat(CharacterFunStat::GoldFound), true) + "\n";
    // Playing time is kept as a count of days plus milliseconds and is joined into seconds here.
    // For example 2 days and 3600000 ms give 2 * 86400 + 3600 = 176400 seconds.
    const float played = static_cast<float>(getFunStat(CharacterFunStat::TimePlayedDays)) * 86400.0f +
                         static_cast<float>(getFunStat(CharacterFunStat::TimePlayedMilliSeconds)) / 1000.0f;
    text += makeLocKey("TimePlayedMilliSeconds") + ": " + formatDuration(played, false, 0.0f, 0.0f) + "\n";
    appendList(text, std::begin(damageFunStats), std::end(damageFunStats), true, *this);
    text += formatString("\n%s: lvl %d\n\n", makeLocKey("BestTrapDisarmed").c_str(),
                         getFunStat(CharacterFunStat::BestTrapDisarmed));
    // Each row combines two fun statistics, the monster's value and its Info companion, into one
    // text. Without a game client the label still prints, with nothing behind it.
    for (const SavedMonster& row : savedMonsters)
    {
        const std::string monster =
            g_gameClient ? g_gameClient->getSavedMonsterText(getFunStat(row.stat), getFunStat(row.info), row.withLevel)
                         : std::string();
        text += makeLocKey(row.name) + ": " + monster + "\n";
    }
    text += formatString("\n%s: %d\n\n", makeLocKey("QuestsSolved").c_str(), getFunStat(CharacterFunStat::QuestsSolved));

    text += "$$EquipmentWorth$$: " + formatMoney(getGroupWorth(InventoryGroupIndex::Equipment), true) + "\n";
    text += "$$InventoryWorth$$: " + formatMoney(getTotalWorth(), true) + "\n\n";
    // SecretsFound is a CharacterStat although it stands among the fun statistics, so it is read
    // with getStat and cannot move into a table printed with the fun flag.
    text += formatString("%s: %d\n\n", makeLocKey("SecretsFound").c_str(), getStat(CharacterStat::SecretsFound));
    appendList(text, std::begin(gameFunStats), std::end(gameFunStats), true, *this);
    // Passed on as one text, the sheet gets a single time stamp in front of its first line. It
    // reaches the file with the next successful writeGameLog.
    addLogLine(text);
}
