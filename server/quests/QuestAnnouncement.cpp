// A master quest coming into the world: its start dialogue among the town NPCs, the quests that
// start with it, and the announcement line, a localisation token whose parameters depend on the
// quest's type (one row per type of the table below, read by one loop). Values are passed as
// parameters of the token, never spliced into its key.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettingsTexts.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"

#include <array>
#include <initializer_list>

namespace
{
// The values an announcement may carry.
enum class Value
{
    Name0,          // generated name 0
    Name1,          // generated name 1
    Level1,         // the first target level, plain
    Level2,         // the second target level, plain
    OwnLevel,       // the quest's own level, plain
    Monster,        // the quest's monster
    MonsterPlural,  // the quest's monster, plural
    Monster1,       // the monster of target record 1
    MonsterType,    // the entry name of the quest's monster type
    Giver,          // the giver covenant's name
    Target,         // the target covenant's name
    Stake,          // what the quest puts at stake
    Primary,        // the decorated display name of the primary entity
    FallenHero,     // the fallen hero's name
    ArchetypeItem,  // the QuestItemName of the monster's archetype
    ItemName,       // the quest item for a count of 2
    RecruitName,    // the recruit's display name
    RecruitLevel,   // its Level stat
    RecruitClass,   // its class name
    Faction0,       // the faction of target record 0's monster
    Faction1,       // the faction of target record 1's monster
    TextListEntry,  // the definition's TextList entry of the quest's text variant
    RequiredCount,  // the count to reach
    Technology,     // the display name of the quest's technology item
};

struct AnnouncementRow
{
    std::initializer_list<int32_t> types;
    std::initializer_list<Value> values;
};

using V = Value;
const std::array<AnnouncementRow, 38> announcementRows{{
    {{QuestType::Boss}, {V::Monster, V::Level1, V::Stake}},
    {{QuestType::UniqueMonsterSpotted}, {V::Monster, V::Level1, V::Stake, V::FallenHero}},
    {{QuestType::IncomingObject}, {V::Name0, V::Level1, V::Stake}},
    {{QuestType::Assassin}, {V::Monster, V::Stake, V::OwnLevel}},
    {{QuestType::MonsterQuestItem}, {V::MonsterType, V::ArchetypeItem, V::Name0, V::Level1, V::Giver}},
    {{QuestType::LevelQuestItem}, {V::ItemName, V::Level1, V::Name0, V::Giver}},
    {{QuestType::Traps}, {V::Stake, V::Level1}},
    {{QuestType::Recruit}, {V::RecruitName, V::RecruitLevel, V::RecruitClass}},
    {{QuestType::KillMonsterGroup}, {V::Monster, V::Level1}},
    {{QuestType::RescueNpc}, {V::Name1, V::Level1, V::Giver}},
    {{QuestType::ClearLevel}, {V::Level1, V::Giver}},
    {{QuestType::Delivery, QuestType::Sabotage, QuestType::Propaganda}, {V::Name1, V::Name0, V::Giver, V::Target}},
    {{QuestType::Uprising}, {V::MonsterPlural, V::Level1, V::Stake, V::Giver}},
    {{QuestType::Renegade}, {V::Name1, V::Stake, V::Name0, V::Giver, V::Level1}},
    {{QuestType::RenegadeAttack}, {V::Name0}},
    {{QuestType::War}, {V::Faction0, V::Faction1, V::Stake}},
    {{QuestType::Escort}, {V::Name0, V::Level1, V::Level2}},
    {{QuestType::TreasureMap}, {V::Level1, V::Name0}},
    {{QuestType::PoisonedSupply}, {V::TextListEntry, V::Stake}},
    {{QuestType::DeadlyPoison, QuestType::Petrify, QuestType::Illness}, {V::Name0, V::Stake}},
    {{QuestType::Plague}, {V::Stake, V::Name0, V::OwnLevel}},
    {{QuestType::TownAttack}, {V::Monster, V::Stake, V::OwnLevel}},
    {{QuestType::Thief}, {V::Stake}},
    {{QuestType::Kidnapping}, {V::Monster, V::Primary, V::Stake}},
    {{QuestType::Siege}, {V::RequiredCount}},
    {{QuestType::WanderingVendor, QuestType::SpawnSomething, QuestType::Debt, QuestType::Evidence}, {V::Primary}},
    {{QuestType::MonsterScout}, {V::MonsterType, V::Stake, V::OwnLevel}},
    {{QuestType::MonsterHunter}, {V::MonsterType, V::Level1, V::Stake, V::Giver}},
    {{QuestType::WarAgainstBarbarians}, {V::MonsterPlural, V::Stake, V::Name0}},
    {{QuestType::Meeting}, {V::Monster, V::Monster1, V::Level1}},
    {{QuestType::Trigger}, {V::Name0, V::Level1}},
    {{QuestType::NeededItem}, {V::Name0, V::Stake, V::Giver}},
    {{QuestType::PlanetKnowledge, QuestType::Colonize}, {V::Giver, V::Name1, V::Level1}},
    {{QuestType::TechnologyKnowledge}, {V::Giver, V::Technology, V::Target}},
    {{QuestType::KillCovenantMember, QuestType::StartWar, QuestType::StartAlliance, QuestType::StopWar},
     {V::Giver, V::Target}},
    {{QuestType::DestroyPlanet}, {V::Giver, V::Name1}},
    {{QuestType::GuardPlanet}, {V::Name0, V::Level1}},
    {{QuestType::DestroyCovenant, QuestType::ProtectCovenant, QuestType::AllyCovenant,
      QuestType::MostPowerfulCovenant, QuestType::NotMostPowerfulCovenant},
     {V::Target}},
}};

// Every other type but these two (announced without parameters) says what is at stake and who.
const std::initializer_list<Value> defaultValues{V::Stake, V::Name0};

bool isAnnouncedWithoutParameters(int32_t questType)
{
    return questType == QuestType::PreventWinType || questType == QuestType::ActivateAllGates;
}

std::string factionNameOf(const MonsterType* monster)
{
    if (!monster || !g_factionSystem)
        return std::string();
    return g_factionSystem->getFactionName(g_factionSystem->findFactionIndex(monster->getFactionName()));
}
}

std::string Quest::getStakeText() const
{
    return getParentSubjectName();
}

std::string Quest::announcementValue(int32_t which) const
{
    const Game* g = g_game;
    const Entity* primary = getPrimaryEntity();
    const auto* recruit = dynamic_cast<const Actor*>(primary);
    const MonsterType* monster = getMonsterType(0);
    std::string text;
    switch (static_cast<Value>(which))
    {
    case V::Name0: return getGeneratedName(0);
    case V::Name1: return getGeneratedName(1);
    case V::Level1: formatLevelName(text, true, false, false); return text;
    case V::Level2: formatLevelName(text, true, true, false); return text;
    case V::OwnLevel: formatLevelName(text, true, false, true); return text;
    case V::Monster: formatMonsterName(1, false, text, true, true, 0); return text;
    case V::MonsterPlural: formatMonsterName(2, true, text, true, true, 0); return text;
    case V::Monster1: formatMonsterName(1, false, text, true, true, 1); return text;
    case V::MonsterType: return monster && monster->getEntry() ? monster->getEntry()->name() : std::string();
    case V::Giver: return getCovenantName(0);
    case V::Target: return getCovenantName(1);
    case V::Stake: return getStakeText();
    case V::Primary: return g && primary ? g->getDisplayName(primary, false, true) : std::string();
    // The persistent world keeps no fallen heroes yet: a quest about one never gets this far.
    case V::FallenHero: return std::string();
    case V::ArchetypeItem:
        return monster && monster->getArchetype() ? monster->getArchetype()->questItemName : std::string();
    case V::ItemName: return questItemCountName(2);
    case V::RecruitName: return recruit ? const_cast<Actor*>(recruit)->getDisplayName(false) : std::string();
    case V::RecruitLevel: return std::to_string(recruit ? recruit->getLevel() : 0);
    case V::RecruitClass:
        return recruit && recruit->getCharacterClass() ? recruit->getCharacterClass()->getDisplayName() : std::string();
    case V::Faction0: return factionNameOf(getMonsterType(0));
    case V::Faction1: return factionNameOf(getMonsterType(1));
    case V::TextListEntry: return textIndex >= 0 && definition && textIndex < static_cast<int32_t>(definition->textList.size())
                                      ? definition->textList[static_cast<size_t>(textIndex)]
                                      : std::string();
    case V::RequiredCount: return std::to_string(requiredCount);
    case V::Technology: return itemDisplayName(questItem);
    }
    return text;
}

std::string Quest::buildAnnouncement(const std::string& key) const
{
    if (isAnnouncedWithoutParameters(questType))
        return makeLocKey(key);
    const std::initializer_list<Value>* values = &defaultValues;
    for (const AnnouncementRow& row : announcementRows)
        for (int32_t type : row.types)
            if (type == questType)
                values = &row.values;
    // The parameter block, as makeLocParams makes it: each value closed by its separator.
    std::string block(locParamsOpen);
    for (Value value : *values)
    {
        block += announcementValue(static_cast<int32_t>(value));
        block += locParamEnd;
    }
    block += locParamsClose;
    return makeLocKeyFromParams(key, block);
}

void Quest::announceStart(const Quest* parent, bool force)
{
    Game* g = game();
    if (!g || !definition || isLinkedCopy)
        return;
    const QuestDefinition& d = *definition;

    // 1-3. The start effects.
    startTownTalk(d.onStartDialog);
    startChainedQuests(d.onStartQuestName, d.onStartQuestChance, d.onStartQuestOnlyOne, d.onStartQuestAlwaysOne);
    startQuestOnAllEnemyPlanets(d.startQuestOnAllEnemyPlanets);
    const bool startedOnPlanets = startQuestOnAllPlanets(d.startQuestOnAllPlanets);

    // 4. Whether it is announced at all.
    if ((d.dontAnnounceIfNoStartedQuests && !startedOnPlanets) || (!d.announce && !force) ||
        (isHidden && !d.announceEvenWhenHidden))
        return;

    // 5-7. The line.
    const std::string key = getAnnounceTextKey(parent);
    if (key.empty())
        return;
    std::string text = buildAnnouncement(key);
    const Entity* primary = getPrimaryEntity();
    const Covenant* covenant = primary ? primary->getCovenant() : nullptr;
    if (d.announceCovenant && covenant)
        text += " (" + covenant->getName() + ")";
    const Covenant* sender = covenant ? covenant : findCovenantOfDefinition();
    const bool sent = d.centerAnnouncement
                          ? g->sendCovenantMessage(sender, MessageType::Personal, text, 7)
                          : g->sendCovenantMessage(sender, MessageType::CovenantKnownNews, text, 0);
    if (sent && !d.announceSound.empty())
        g->playSoundForAllPlayers(d.announceSound, 100.0f, 0.0f);

    // 8. A plague names its first victim.
    const std::string& eventText = d.texts[QuestText::EventText];
    if (questType == QuestType::Plague && !eventText.empty() && !d.useNpcAsVictim && !victims.empty())
        if (const Entity* victim = victims.front().sentient.getAs<Entity>())
        {
            const std::string line =
                makeLocKey(eventText, "%s", g->getDisplayName(victim, false, true).c_str());
            if (g->sendCovenantMessage(covenant, MessageType::CovenantKnownNews, line, 0) && !d.announceSound.empty())
                g->playSoundForAllPlayers(d.announceSound, 100.0f, 0.0f);
        }
}
