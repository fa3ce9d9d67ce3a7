// The registry builders and the lookups of the settings object.
#include "definitions/GameSettings.h"

#include "core/Database.h"
#include "core/StringUtil.h"
#include "definitions/Enumerations.h"

#include <algorithm>
#include <memory>

namespace
{
// Fills the registries of the settings object from the global database and answers lookups on them
// by index, name, display name or database entry. Most builders go through two shared helpers that
// hand the registry a factory, a binding step and an index step, and some then make a second pass
// over the finished records to link them or to sum their chances. Character classes must be built
// before the monster registries, since monster attributes are laid out by class index. Lookups
// return borrowed pointers or indices into these registries, and several index lookups turn a miss
// into index 0.
template <typename Record>
std::unique_ptr<Record> makeRecord()
{
    return std::make_unique<Record>();
}

// Binding a definition: store the entry and run its loader once.
template <typename Record>
void bindRecord(Record& record, DatabaseEntry* entry)
{
    record.setEntry(entry);
}

// Fills the index step for record types that keep no index of their own, so both common builders
// can call the registry in the same way.
template <typename Record>
void noIndex(Record&, int)
{
}

// The record's own loader ran with the index set at construction; the final one comes after.
template <typename Record>
void storeIndex(Record& record, int index)
{
    record.setIndex(index);
}

// The common builder: every entry of the type in database order, no index.
template <typename Record>
void buildPlain(DefinitionRegistry<Record>& registry, DatabaseEntryType type)
{
    // Without a database the registry is left as it was, and a builder that walks the records
    // afterwards sees whatever was there before.
    if (g_database)
        registry.build(*g_database, type, makeRecord<Record>, bindRecord<Record>, noIndex<Record>);
}

// The same build for records that must know their own place: storeIndex hands each one its index
// in the registry, the number that lookups by index take.
template <typename Record>
void buildIndexed(DefinitionRegistry<Record>& registry, DatabaseEntryType type)
{
    if (g_database)
        registry.build(*g_database, type, makeRecord<Record>, bindRecord<Record>, storeIndex<Record>);
}
}

// ---- builders ----

void GameSettings::buildSkillRegistry()
{
    buildPlain(skillRegistry, DatabaseEntryType::Skill);
    // A skill may name a skill that comes later in the database, so links wait for the whole list.
    for (const auto& skill : skillRegistry.records())
        skill->resolveSkillList();
}

void GameSettings::buildSkillTreeRegistry()
{
    buildPlain(skillTreeRegistry, DatabaseEntryType::SkillTree);
}

void GameSettings::buildHullRegistry()
{
    buildIndexed(hullRegistry, DatabaseEntryType::Hull);
}

// Run this before buildMonsterRegistries, which reads both the number of classes and their entry
// names.
void GameSettings::buildCharacterClassRegistry()
{
    buildIndexed(characterClassRegistry, DatabaseEntryType::Class);
}

void GameSettings::buildAttachmentRegistry()
{
    buildPlain(attachmentRegistry, DatabaseEntryType::Attachment);
}

void GameSettings::buildNpcChatRegistry()
{
    buildPlain(npcChatRegistry, DatabaseEntryType::NpcChat);
}

void GameSettings::buildPlanetTypeRegistry()
{
    buildPlain(planetTypeRegistry, DatabaseEntryType::PlanetType);
}

void GameSettings::buildQuestDefinitionRegistry()
{
    buildPlain(questDefinitionRegistry, DatabaseEntryType::Quest);
    // Both totals restart at zero so that a second call doesn't add to the earlier sums. Two
    // quests with random quest chances of 0.5 and 1.5 leave a total of 2.0.
    randomQuestChanceTotal = 0.0f;
    randomEventChanceTotal = 0.0f;
    for (const auto& quest : questDefinitionRegistry.records())
    {
        randomQuestChanceTotal += quest->getRandomQuestChance();
        randomEventChanceTotal += quest->getRandomEventChance();
    }
}

void GameSettings::buildPersonalityRegistry()
{
    buildPlain(personalityRegistry, DatabaseEntryType::Personality);
    // Reset after the build and before the sum, so the total covers only the personalities now in
    // the registry.
    personalitySpawnChanceTotal = 0.0f;
    for (const auto& personality : personalityRegistry.records())
        personalitySpawnChanceTotal += personality->getSpawnChance();
}

void GameSettings::buildActivityRegistry()
{
    buildPlain(activityRegistry, DatabaseEntryType::Activity);
}

void GameSettings::buildCrimeRegistry()
{
    buildPlain(crimeRegistry, DatabaseEntryType::Crime);
}

void GameSettings::buildBackgroundRegistry()
{
    buildPlain(backgroundRegistry, DatabaseEntryType::Background);
}

void GameSettings::buildMagicModifierRegistry()
{
    buildPlain(magicModifierRegistry, DatabaseEntryType::MagicModifier);
}

void GameSettings::buildFormationRegistry()
{
    buildPlain(formationRegistry, DatabaseEntryType::Formation);
}

// Builds attributes per class first, then archetypes, then monster types, and last resolves the
// names between types. Each stage uses what the earlier ones made, so the order matters.
void GameSettings::buildMonsterRegistries()
{
    const int classCount = characterClassRegistry.size();
    // One slot per class, so a class index is also the index of its attributes. With no classes
    // built, the loop makes none.
    monsterAttributeRegistry.resize(classCount);
    for (int i = 0; i < classCount; ++i)
    {
        auto attributes = std::make_unique<MonsterAttributes>();
        // The plain pointer is taken before the move, because the unique_ptr gives up the record
        // when it is placed and loading still needs it.
        MonsterAttributes* record = attributes.get();
        monsterAttributeRegistry.place(i, std::move(attributes));
        record->load(getClassMonsterName(i));
    }
    // The attributes above come from the class registry, so only the archetypes and types depend
    // on this check.
    if (!g_database)
        return;
    // Archetypes precede types because the index step of the types adds each ordinary type to its
    // archetype.
    monsterArchetypeRegistry.build(
        *g_database, DatabaseEntryType::MonsterArchetype, makeRecord<MonsterArchetype>,
        [](MonsterArchetype& archetype, DatabaseEntry* entry) { archetype.load(entry); }, noIndex<MonsterArchetype>);
    monsterTypeRegistry.build(
        *g_database, DatabaseEntryType::MonsterType, makeRecord<MonsterType>,
        [](MonsterType& type, DatabaseEntry* entry) { type.load(entry); },
        [](MonsterType& type, int index) {
            // Every type gets its index, including the unique and legendary ones that the test
            // below keeps out of the family.
            type.setRegistryIndex(index);
            // Unique and legendary monsters are never drawn as an ordinary member of their family.
            const int32_t rarity = type.getRarity();
            // A type without an archetype is still registered but joins no family. The archetype
            // is given a plain pointer, while the registry's unique_ptr keeps ownership.
            if (type.getArchetype() && rarity != MonsterRarity::Unique && rarity != MonsterRarity::Legend)
                type.getArchetype()->addMonsterType(&type);
        });
    // Names may point at types later in the database, so they resolve once every type exists.
    for (const auto& type : monsterTypeRegistry.records())
        type->resolveNames();
}

void GameSettings::buildCovenantDefinitionRegistry()
{
    buildIndexed(covenantDefinitionRegistry, DatabaseEntryType::Covenant);
}

void GameSettings::buildCovenantTraitRegistry()
{
    buildIndexed(covenantTraitRegistry, DatabaseEntryType::CovenantTrait);
}

// For lists that own their elements. Pointers obtained from the registries must not be put in such
// a list, since the registries already own those records.
void GameSettings::clearMonsterAttributes(std::vector<MonsterAttributes*>& list)
{
    deleteAllAndClear(list);
}

void GameSettings::clearMonsterTypes(std::vector<MonsterType*>& list)
{
    deleteAllAndClear(list);
}

// ---- lookups ----

int GameSettings::findSkillDefinitionIndex(std::string_view name) const
{
    return skillRegistry.findIndexAnyCase(name, true);
}

SkillDefinition* GameSettings::findSkillDefinition(std::string_view name) const
{
    // Going through the index lookup keeps both functions agreed on which skill a name means.
    return skillRegistry.get(findSkillDefinitionIndex(name));
}

SkillTree* GameSettings::getSkillTree(int index) const
{
    return skillTreeRegistry.get(index);
}

SkillTree* GameSettings::findSkillTree(std::string_view name) const
{
    return skillTreeRegistry.findExact(name);
}

int GameSettings::findSkillTreeIndex(std::string_view name) const
{
    return skillTreeRegistry.findIndexExact(name);
}

CharacterClass* GameSettings::getCharacterClass(int index) const
{
    return characterClassRegistry.get(index);
}

CharacterClass* GameSettings::findCharacterClass(std::string_view name) const
{
    return characterClassRegistry.findAnyCase(name, false);
}

// Scans in registry order, ignoring case, so the first of several classes sharing a display name
// wins. A miss gives null, unlike the index version below.
CharacterClass* GameSettings::findCharacterClassByDisplayName(std::string_view name) const
{
    for (const auto& characterClass : characterClassRegistry.records())
        if (equalsNoCase(characterClass->getDisplayName(), name))
            return characterClass.get();
    return nullptr;
}

int GameSettings::findCharacterClassIndexByDisplayName(std::string_view name) const
{
    for (int i = 0; i < characterClassRegistry.size(); ++i)
        if (equalsNoCase(characterClassRegistry.get(i)->getDisplayName(), name))
            return i;
    // A miss gives the same answer as a match on the first class. Callers that must tell them
    // apart can use findCharacterClassByDisplayName and test for null.
    return 0;
}

int GameSettings::getClassIndexByName(std::string_view name) const
{
    // A negative index from a failed search is raised to 0, so an unknown name yields the first
    // class: max(0, -1) is 0.
    return std::max(0, characterClassRegistry.findIndexAnyCase(name, false));
}

int GameSettings::genericMonsterClassIndex() const
{
    // Falls back to index 0 when no class of this name exists, as getClassIndexByName does.
    const int index = characterClassRegistry.findIndexAnyCase("ClassMonsterGeneric", false);
    return index < 0 ? 0 : index;
}

std::string GameSettings::getCharacterClassDisplayName(int index, bool stripTokens) const
{
    const CharacterClass* characterClass = characterClassRegistry.get(index);
    if (!characterClass)
        return std::string();
    // Works on a copy, so removing the tokens leaves the class's own name intact. With
    // stripTokens, "$$Knight" becomes "Knight".
    std::string text = characterClass->getDisplayName();
    if (stripTokens)
        replaceAll(text, "$$", "");
    return text;
}

// Derives the name under which buildMonsterRegistries loads the attributes of a class. An unknown
// index or a class without an entry gives an empty string.
std::string GameSettings::getClassMonsterName(int index) const
{
    const CharacterClass* characterClass = characterClassRegistry.get(index);
    if (!characterClass || !characterClass->getEntry())
        return std::string();
    std::string name = characterClass->getEntry()->name();
    // The text is removed wherever it occurs, not just at the front: "ClassMonsterGeneric" becomes
    // "MonsterGeneric".
    replaceAll(name, "Class", "");
    return name;
}

CovenantDefinition* GameSettings::getCovenantDefinition(int index) const
{
    return covenantDefinitionRegistry.get(index);
}

CovenantDefinition* GameSettings::findCovenantDefinitionByEntry(const DatabaseEntry* entry) const
{
    return covenantDefinitionRegistry.findByEntry(entry);
}

int GameSettings::findCovenantDefinitionIndex(std::string_view name) const
{
    return covenantDefinitionRegistry.findIndexExact(name);
}

CovenantTrait* GameSettings::findCovenantTrait(std::string_view name) const
{
    return covenantTraitRegistry.findExact(name);
}

Attachment* GameSettings::findAttachment(std::string_view name) const
{
    return attachmentRegistry.findExact(name);
}

NpcChat* GameSettings::findNpcChat(std::string_view name) const
{
    return npcChatRegistry.findExact(name);
}

// Takes a class index, not a monster type index, because the attributes were placed by class.
MonsterAttributes* GameSettings::getMonsterAttributes(int classIndex) const
{
    return monsterAttributeRegistry.get(classIndex);
}

MonsterType* GameSettings::getMonsterType(int index) const
{
    return monsterTypeRegistry.get(index);
}

MonsterType* GameSettings::findMonsterType(std::string_view name) const
{
    return monsterTypeRegistry.findAnyCase(name, true);
}

MonsterType* GameSettings::findMonsterTypeByEntryId(DatabaseEntryId id) const
{
    // The id is looked up with the help of the database, so without one the answer is null even if
    // types are loaded.
    return g_database ? monsterTypeRegistry.findByEntryId(*g_database, id) : nullptr;
}

MonsterArchetype* GameSettings::findMonsterArchetype(std::string_view name) const
{
    // An empty name finds nothing, even if some archetype has an empty name. The comparison below
    // is case-sensitive.
    if (name.empty())
        return nullptr;
    for (const auto& archetype : monsterArchetypeRegistry.records())
        if (archetype->getName() == name)
            return archetype.get();
    return nullptr;
}

// Matches the archetype name rather than the record name used above, and ignores case. The first
// match in registry order wins.
MonsterArchetype* GameSettings::findMonsterArchetypeByArchetypeName(std::string_view name) const
{
    for (const auto& archetype : monsterArchetypeRegistry.records())
        if (equalsNoCase(archetype->getArchetypeName(), name))
            return archetype.get();
    return nullptr;
}

QuestDefinition* GameSettings::findQuestDefinitionByEntry(const DatabaseEntry* entry) const
{
    return questDefinitionRegistry.findByEntry(entry);
}

// Several quests may share a type; the first in registry order is returned, so database order
// decides between them.
QuestDefinition* GameSettings::findQuestDefinitionByType(int32_t questType) const
{
    for (const auto& quest : questDefinitionRegistry.records())
        if (quest->getQuestType() == questType)
            return quest.get();
    return nullptr;
}

Personality* GameSettings::findPersonality(std::string_view name) const
{
    // An empty name means no personality and skips the search; the planet type and formation
    // lookups follow the same rule but match exactly.
    return name.empty() ? nullptr : personalityRegistry.findAnyCase(name, false);
}

Crime* GameSettings::findCrimeByEntry(const DatabaseEntry* entry) const
{
    return crimeRegistry.findByEntry(entry);
}

BackgroundDefinition* GameSettings::findBackgroundByEntry(const DatabaseEntry* entry) const
{
    return backgroundRegistry.findByEntry(entry);
}

MagicModifier* GameSettings::findMagicModifierByEntry(const DatabaseEntry* entry) const
{
    return magicModifierRegistry.findByEntry(entry);
}

PlanetType* GameSettings::findPlanetType(std::string_view name) const
{
    return name.empty() ? nullptr : planetTypeRegistry.findExact(name);
}

Formation* GameSettings::findFormation(std::string_view name) const
{
    return name.empty() ? nullptr : formationRegistry.findExact(name);
}

Hull* GameSettings::getHull(int index) const
{
    return hullRegistry.get(index);
}

// The result is an index into the hull registry, the same numbering that getHull takes and that
// buildHullRegistry stored in each hull.
int GameSettings::findHullIndexByEntry(const DatabaseEntry* entry) const
{
    return hullRegistry.findIndexByEntry(entry);
}
