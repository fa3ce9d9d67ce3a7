// The names inside quest texts (levels, monsters, invented persons, ships and planets, covenants,
// items) and the keys of the texts. Names are made from the quest's seeds, so the server and
// every client show the same words without sending them.
#include "model/QuestBase.h"

#include "core/DatabaseEntry.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/NameGenerator.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/GameSettingsTexts.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/GameBase.h"
#include "world/WorldServices.h"

namespace
{
// The quest rolls in QuestBaseRolls.cpp draw on this same stream number, so code here that reseeds
// the stream has to put the earlier state back.
constexpr int32_t NamesQuestStream = 3;
constexpr const char* ColorPop = "^c145";
constexpr const char* ColorLevel = "^c002";

// The same seed file and seed are passed for a quest on each side, which is what makes the words
// agree. Without a name generator the name is empty.
std::string nameFrom(const char* seedFile, uint32_t seed)
{
    return g_nameGenerator ? g_nameGenerator->generateName(seedFile, seed) : std::string();
}

// Tested before a level is looked up, because target levels may still be -1 and there may be no
// world yet. The services pointer comes first since the level count is asked from it.
bool validLevel(int32_t index)
{
    return g_worldServices && index >= 0 && index < g_worldServices->getLevelCount();
}

std::string monsterColorCode(int32_t rarity)
{
    // The rarity indexes monsterColor, so the range is checked before the cast: a negative value
    // would turn into a huge size_t.
    if (!g_gameSettings || rarity < 0 || rarity >= MonsterRarity::Count)
        return std::string();
    return g_gameSettings->monsterColor[static_cast<size_t>(rarity)].code;
}

// The two rarities whose monsters are coloured and given an addition on their own account. A Boss
// quest colours its monster by quest type instead, whatever the monster's rarity.
bool namesIsSpecialRarity(int32_t rarity)
{
    return rarity == MonsterRarity::Unique || rarity == MonsterRarity::Legend;
}

// The first key of key + "From" + one of the suffixes that the language has; key itself without.
std::string fromVariant(const std::string& key, const std::string& entryName, const std::string& typeName)
{
    if (key.empty() || !g_localizationSystem)
        return key;
    // The entry name goes first, so a text written for one particular quest wins over one for its
    // whole type. For key "Intro", entry "Wolf" and type "Boss" the order is "IntroFromWolf",
    // "IntroFromBoss", then plain "Intro".
    for (const std::string* suffix : {&entryName, &typeName})
    {
        const std::string variant = key + "From" + *suffix;
        // An empty suffix is skipped, otherwise the bare key plus "From" would be looked up and
        // could be taken for a variant.
        if (!suffix->empty() && g_localizationSystem->hasKey(variant))
            return variant;
    }
    return key;
}
}

std::string QuestBase::pluralEnding(int32_t count)
{
    // The language decides whether an ending is added at all, and pluralSuffix then picks it by
    // count. With no localization system the ending is added.
    const bool adds = !g_localizationSystem || g_localizationSystem->addsPluralEnding();
    return adds ? pluralSuffix(count) : std::string();
}

// ---- levels ----

void QuestBase::formatLevelName(std::string& text, bool plain, bool second, bool origin) const
{
    // The origin flag takes precedence over the second flag. The target getters resolve the levels
    // on first use, so this call may fill their cache.
    const int32_t index = origin ? originLevel : second ? getSecondTargetLevel() : getFirstTargetLevel();
    // Replaces whatever the caller had in text. With an index that is not valid, only the two
    // colour codes remain, with no name between them.
    text = ColorLevel;
    if (validLevel(index))
    {
        const WorldServices& world = *g_worldServices;
        // A dungeon level is shown together with its root level unless the plain form is asked
        // for. The level's own name fills the first placeholder and the root's name the second, an
        // order translations of LevelUnderLevel depend on.
        if (!plain && world.isDungeonLevel(index))
        {
            const int32_t root = world.getRootLevel(index);
            if (root != -1)
                text += makeLocKey("LevelUnderLevel", "%s %s", world.getLevelDisplayName(index).c_str(),
                                   world.getLevelDisplayName(root).c_str());
        }
        else
            text += world.getLevelDisplayName(index);
    }
    text += ColorPop;
}

std::string QuestBase::levelName(bool plain, bool second, bool origin) const
{
    std::string text;
    formatLevelName(text, plain, second, origin);
    return text;
}

// ---- monsters ----

void QuestBase::monsterDisplayName(const MonsterType* monster, std::string& text, int32_t type, bool withRarity,
                                   bool withAddition, bool plural, int32_t count)
{
    // Cleared before the null test, so a missing monster yields an empty name and not the caller's
    // old text.
    text.clear();
    if (!monster)
        return;
    const int32_t rarity = monster->getRarity();
    const bool boss = type == QuestType::Boss;
    const bool colored = withRarity && (boss || namesIsSpecialRarity(rarity));
    // For a Boss quest the colour follows BossRarity and not the monster's own rarity.
    if (colored)
        text += monsterColorCode(boss ? BossRarity : rarity);
    // The monster's own plural is used from two upwards. With count 5 and pluralName "Wolves" the
    // result is "Wolves"; if pluralName is empty, displayName gets the ending for 5 instead.
    if (plural && count >= 2 && !monster->pluralName.empty())
        text += monster->pluralName;
    else
    {
        text += monster->displayName;
        if (plural)
            text += pluralEnding(count);
    }
    // Uses the same flag that opened the colour, so codes stay paired. The addition below comes
    // after it and therefore stays uncoloured.
    if (colored)
        text += ColorPop;
    if (withAddition && !boss && namesIsSpecialRarity(rarity) && !monster->baseName.empty())
        text += makeLocKey("MonsterTypeAddition", "%s %s", articleFor(monster->baseName).c_str(),
                           monster->baseName.c_str());
}

void QuestBase::formatMonsterName(int32_t count, bool plural, std::string& text, bool withRarity,
                                  bool withAddition, int32_t targetIndex) const
{
    // The target of these quests is an invented name from slot 1, so the plural, rarity, addition
    // and target arguments have no effect.
    if (questType == QuestType::Renegade || questType == QuestType::RenegadeAttack)
    {
        text = getGeneratedName(1);
        return;
    }
    monsterDisplayName(getMonsterType(targetIndex), text, questType, withRarity, withAddition, plural, count);
    // Appended only now because monsterDisplayName clears the text first. A MonsterHunter quest
    // gets its marker only when the definition names no default monster.
    if (questType == QuestType::MonsterScout)
        text += " $$MonsterScout$$";
    else if (questType == QuestType::MonsterHunter && definition && definition->defaultMonster.empty())
        text += " $$MonsterHunter$$";
}

// ---- invented names ----

std::string QuestBase::generateName(int32_t slot) const
{
    // The slot indexes nameSeeds and nameIsMale, so anything outside 0 to 2 gives an empty name.
    if (slot < 0 || slot > 2 || !definition)
        return std::string();
    const uint32_t slotSeed = nameSeeds[static_cast<size_t>(slot)];
    // The checks run from special to general: planets for certain slots, then persons, then ships.
    // A Delivery quest with pickRandomCovenantPlanet has planets in slots 0 and 1, while slot 2 is
    // a person or a ship, depending on needRandomNpcGender.
    const bool covenantPlanet = definition->pickRandomCovenantPlanet;
    if (covenantPlanet && slot == 0)
        return nameFrom("planets", slotSeed);
    if (slot == 1)
    {
        const bool covertWork = questType == QuestType::Delivery || questType == QuestType::Sabotage ||
                                questType == QuestType::Propaganda;
        // The covert types need a planet here only along with pickRandomCovenantPlanet; the four
        // other types take one in slot 1 regardless of that flag.
        if ((covertWork && covenantPlanet) || questType == QuestType::NeededItem ||
            questType == QuestType::PlanetKnowledge || questType == QuestType::Colonize ||
            questType == QuestType::DestroyPlanet)
            return nameFrom("planets", slotSeed);
    }
    if (definition->needRandomNpcGender)
        return nameFrom(nameIsMale[static_cast<size_t>(slot)] ? "npcsMale" : "npcsFemale", slotSeed);
    return nameFrom("ships", slotSeed);
}

std::string QuestBase::getGeneratedName(int32_t slot) const
{
    if (slot < 0 || slot > 2 || !definition)
        return std::string();
    // A finished name is kept per slot, so later changes to the covenant or the town NPC do not
    // show in it. An empty string means not made yet, so an empty result is tried again on the
    // next call.
    std::string& cache = generatedNames[static_cast<size_t>(slot)];
    if (!cache.empty())
        return cache;

    // The victim's trade, unless it is a plain townsperson.
    std::string suffix;
    // The type is asked first because townNpcIndex has another use in some quests: textListEntry
    // reads it as an index into textList.
    const bool validNpc = isTownNpcType() && townNpcIndex >= 0 && townNpcIndex < getTownNpcCount();
    if (validNpc)
    {
        const int32_t npcType = getTownNpcType(townNpcIndex);
        if (npcType != NpcType::None && npcType != NpcType::OneShot && npcType != NpcType::Normal &&
            npcType > 0 && npcType < NpcType::Count)
            suffix = " ($$NpcType" + npcTypeName(npcType) + "$$)";
    }

    // Reached when the definition asks for no random name. Petrify and Kidnapping use the town
    // NPC's real name, DeadlyPoison and Illness go on to an invented one, and other types have no
    // name.
    if (!definition->needRandomNpcName && !definition->pickRandomNpc && !definition->pickRandomCovenantPlanet)
    {
        if (questType == QuestType::Petrify || questType == QuestType::Kidnapping)
        {
            std::string npcName;
            if (validNpc)
                getTownNpcName(npcName, townNpcIndex);
            cache = npcName + suffix;
            return cache;
        }
        if (questType != QuestType::DeadlyPoison && questType != QuestType::Illness)
            return std::string();
    }

    // The parts are joined in a fixed order: invented name, trade in brackets, covenant in
    // brackets.
    std::string name = generateName(slot) + suffix;
    const std::string covenant = getCovenantName(slot);
    if (!covenant.empty())
        name += " (" + covenant + ")";
    cache = name;
    return cache;
}

std::string QuestBase::getCovenantName(int32_t which) const
{
    // Slots 0 and 1 have a covenant each. Any other slot maps to -1 and returns empty, so a name
    // in slot 2 carries no covenant.
    const int32_t index = which == 0 ? covenantIndex : which == 1 ? secondCovenantIndex : -1;
    GameBase* game = index == -1 ? nullptr : getGame();
    if (!game)
        return std::string();
    std::string text;
    game->getCovenantName(text, index);
    return text;
}

std::string QuestBase::getParentSubjectName() const
{
    if (!parentDefinition)
        return std::string();
    // Made once and then kept, like the generated names above; an empty value counts as not made.
    if (!parentSubjectName.empty())
        return parentSubjectName;
    std::string name;
    const int32_t parentType = parentDefinition->questType;
    // A Plague parent is named by an invented planet even if its definition needs a monster type.
    if (parentDefinition->needsMonsterType && parentType != QuestType::Plague)
    {
        const MonsterType* monster =
            g_gameSettings && parentSubjectEntry ? g_gameSettings->findMonsterTypeByEntryId(parentSubjectEntry->id())
                                                 : nullptr;
        // Returns without storing anything, so a later call can still find the monster once
        // settings and entry are there.
        if (!monster)
            return std::string();
        // The parent's type is passed, not this quest's, so the monster of a Boss parent gets the
        // boss colour.
        monsterDisplayName(monster, name, parentType, true, false, false, 1);
    }
    else
    {
        name = nameFrom(parentType == QuestType::Renegade ? "ships" : "planets", parentSubjectNameSeed);
        if (parentSubjectCovenant && !parentSubjectCovenant->Name.empty())
            name += " (" + parentSubjectCovenant->Name + ")";
    }
    parentSubjectName = name;
    return parentSubjectName;
}

// ---- text keys ----

std::string QuestBase::getTitleKey() const
{
    if (!definition)
        return std::string();
    const std::string& title = definition->texts[QuestText::TitleText];
    if (!title.empty())
        return title;
    // A fixed title wins; otherwise textIndex picks one from the list. getTextKey uses the same
    // index, which keeps a drawn title and its text together.
    if (textIndex >= 0 && textIndex < static_cast<int32_t>(definition->titleList.size()))
        return definition->titleList[static_cast<size_t>(textIndex)];
    return title;
}

std::string QuestBase::getTextKey() const
{
    if (!definition)
        return std::string();
    std::string key = definition->texts[QuestText::Text];
    if (key.empty() && textIndex >= 0 && textIndex < static_cast<int32_t>(definition->textList.size()))
        key = definition->textList[static_cast<size_t>(textIndex)];
    if (!parentDefinition)
        return key;
    // A follow-up quest prefers a text written for its parent's entry, then for the parent's type,
    // then the plain key.
    return fromVariant(key, parentDefinition->getEntryName(), questTypeName(parentDefinition->questType));
}

std::string QuestBase::getAnnounceTextKey(const QuestBase* other) const
{
    if (!definition)
        return std::string();
    const std::string& key = definition->texts[QuestText::AnnounceText];
    // Without another quest to refer to, the plain announce key is used and no variant is
    // searched.
    if (!other || !other->definition)
        return key;
    return fromVariant(key, other->definition->getEntryName(), questTypeName(other->definition->questType));
}

std::string QuestBase::getPronounKey(bool male) const
{
    if (!definition)
        return std::string();
    const std::vector<std::string>& list = male ? definition->malePronoun : definition->femalePronoun;
    // The first entry is taken without a draw, so it needs no seed to agree on every side.
    return list.empty() ? std::string() : list.front();
}

// The TextList entry a PoisonedSupply or Revenge quest drew; "" when the draw named none.
std::string QuestBase::textListEntry() const
{
    if (!definition || townNpcIndex < 0 || townNpcIndex >= static_cast<int32_t>(definition->textList.size()))
        return std::string();
    return definition->textList[static_cast<size_t>(townNpcIndex)];
}

// ---- items ----

std::string QuestBase::questItemCountName(int32_t count) const
{
    if (!questItem)
        return std::string();
    // Above one, the item's own NamePlural is preferred. If that is empty, Name gets the
    // language's plural ending, as it does for smaller counts.
    if (count > 1)
    {
        std::string plural = questItem->getString("NamePlural");
        if (!plural.empty())
            return plural;
    }
    return questItem->getString("Name") + pluralEnding(count);
}

std::string QuestBase::sellItemText() const
{
    if (!sellItem)
        return std::string();
    int32_t quality = ItemRarity::Normal;
    // The flags are tested in this order and the first one set decides, so an item marked both
    // Legendary and Unique is coloured as Legendary.
    if (sellItem->getBool("Legendary"))
        quality = ItemRarity::Legendary;
    else if (sellItem->getBool("Artifact"))
        quality = ItemRarity::Artifact;
    else if (sellItem->getBool("Unique"))
        quality = ItemRarity::Unique;
    const std::string color = g_gameSettings ? g_gameSettings->itemColor[static_cast<size_t>(quality)].code : "";
    return color + sellItem->getString("Name") + ColorPop;
}

void QuestBase::questItemName(std::string& text) const
{
    text = itemDisplayName(questItem);
}

void QuestBase::neededItemName(std::string& text) const
{
    // The plain name without a colour code, or empty when the definition has no default item.
    text = definition && definition->defaultItem ? definition->defaultItem->getString("Name") : std::string();
}

int32_t QuestBase::questItemLevel() const
{
    return questItem ? questItem->getInt("ItemLevel") : 0;
}

uint32_t QuestBase::seedTextStream() const
{
    if (!g_randomSystem)
        return 0;
    // The old state must be read before it is overwritten. The caller owns the returned value and
    // has to set it back when its draws are done.
    const uint32_t saved = g_randomSystem->getState(NamesQuestStream);
    g_randomSystem->setState(NamesQuestStream, nameSeeds[0]);
    return saved;
}

std::string QuestBase::recruitClassName() const
{
    if (!g_gameSettings)
        return std::string();
    // Seed, ask, restore, in that order. Whatever the lookup draws on this stream starts from
    // nameSeeds[0], and without the restore later quest draws would continue from the wrong place.
    const uint32_t saved = seedTextStream();
    std::string name = g_gameSettings->getCharacterClassDisplayName(0, false);
    if (g_randomSystem)
        g_randomSystem->setState(NamesQuestStream, saved);
    return name;
}
