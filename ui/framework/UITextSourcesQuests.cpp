// The UI text sources of quests (the quest log, quests on offer, solved and timed quests,
// searches), of the vendors' priced services (identification, repair, orders, bombs, gate
// binding, supplies, donations, discounts), of espionage and hired spies, and of the relation
// causes and planet status: rows of the same selection as UITextSources.cpp, answered here.
// An amount the player cannot afford shows in red; every colour opened is closed again. A
// parameter from a menu file is checked against the table it indexes: outside it the text is
// empty. Reading QuestText marks the shown quest as acknowledged; no other row changes anything.
#include "ui/framework/UIWidget.h"

#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/TimeSpan.h"
#include "core/UserVarSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/QuestDefinition.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "model/MoneyText.h"
#include "model/QuestBase.h"
#include "model/RecruitBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UINames.h"
#include "ui/widgets/MapServices.h"
#include "world/World.h"

#include <cmath>
#include <string>

namespace
{
using enum UITextSource::Value;

constexpr int32_t QuestsEquipmentPlaces = 35;
// The clock form's tolerance.
constexpr float QuestsClockTolerance = 0.05f;

PlayerClient* questsLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

EntityClient* questsTargetEntity(bool pointerFallback)
{
    return g_clientSystem ? dynamic_cast<EntityClient*>(g_clientSystem->getTargetEntity(pointerFallback)) : nullptr;
}

std::string questsCovenantName(int32_t index)
{
    std::string text;
    if (g_gameClient)
        g_gameClient->getCovenantName(text, index);
    return text;
}

CovenantBase* covenantAt(int32_t index)
{
    return g_gameClient ? g_gameClient->getCovenantClient(index) : nullptr;
}

// The covenant a user variable names by index; null when it names none.
CovenantBase* covenantOfVar(const char* name)
{
    if (!g_userVarSystem || !g_userVarSystem->find(name))
        return nullptr;
    return covenantAt(g_userVarSystem->getInt(name));
}

// The quest index the user var "SelectedQuest" names; -1 when it is empty or names no quest.
int32_t selectedQuestIndex()
{
    const std::string text = g_userVarSystem ? g_userVarSystem->getString("SelectedQuest") : std::string();
    if (text.empty() || !g_gameClient)
        return -1;
    const int32_t index = toInt(text);
    return g_gameClient->getQuest(index) ? index : -1;
}

// The player's quest of a slot (0 to 9) that holds a valid quest; null otherwise.
QuestBase* questInSlot(const PlayerClient& player, int32_t slot)
{
    if (slot < 0 || slot >= PlayerClient::QuestSlotCount || !player.hasQuestInSlot(slot))
        return nullptr;
    return player.findQuest(player.getQuestIndexInSlot(slot));
}

bool hasAnyQuest(const PlayerClient& player)
{
    for (int32_t slot = 0; slot < PlayerClient::QuestSlotCount; ++slot)
        if (player.hasQuestInSlot(slot))
            return true;
    return false;
}

int32_t playerMoney(const PlayerClient* player)
{
    return player ? player->getStat(CharacterStat::Money) : 0;
}

// An amount in red (then popped) when the player cannot pay it.
std::string flaggedAmount(int32_t amount, const PlayerClient* player)
{
    const std::string number = formatIntWithSeparators(amount);
    return playerMoney(player) < amount ? "^c001" + number + "^c145" : number;
}

std::string clockText(float seconds, float threshold)
{
    return formatDuration(seconds, true, QuestsClockTolerance, threshold);
}

// The percentage by which a factor lies above 1 ("-10" below it).
std::string percentAbove(const char* key, float factor)
{
    return makeLocKey(key, "%.0f", static_cast<double>((factor - 1.0f) * 100.0f));
}

std::string offeredQuestText(int32_t id, const UIWidget& widget, const PlayerClient* player)
{
    const int32_t index = selectedQuestIndex();
    if (index < 0)
        return "$$NoNewQuestsAvailable$$";
    bool offered = false;
    if (id == PotentialQuestText)
    {
        const auto* entity = dynamic_cast<const EntityClient*>(widget.resolveEntity());
        const auto* covenant = dynamic_cast<const CovenantClient*>(widget.resolveCovenant(true));
        offered = (entity && entity->offersNewQuest()) || (covenant && covenant->hasNewQuest());
    }
    else
        offered = g_gameClient->countLeadershipQuests(true, false, false) >= 1;
    if (!player)
        return std::string();
    if (!offered)
        return "$$NoNewQuestsAvailable$$";
    std::string text;
    g_gameClient->getQuest(index)->buildDescription(text, player->getStat(CharacterStat::Level), g_gameClient->gameTime);
    return text;
}

std::string solvedQuestText(const UIWidget& widget, const PlayerClient* player)
{
    const int32_t index = selectedQuestIndex();
    if (index < 0)
        return "$$NoCompletedQuests$$";
    if (!player)
        return std::string();
    const EntityClient* target = questsTargetEntity(true);
    const auto* covenant = dynamic_cast<const CovenantClient*>(widget.resolveCovenant(true));
    if ((target && target->hasQuest(index)) || (covenant && covenant->offersQuest(index)))
    {
        std::string text;
        g_gameClient->getQuest(index)->buildThanksText(text, player->getStat(CharacterStat::Level));
        return text;
    }
    return std::string();
}

std::string solvedQuestTitle(const UIWidget& widget)
{
    if (!g_gameClient)
        return std::string();
    int32_t index = -1;
    if (const EntityClient* target = questsTargetEntity(true))
        index = g_gameClient->findSolvedQuest(target->questIndices);
    else if (const auto* covenant = dynamic_cast<const CovenantClient*>(widget.resolveCovenant(true)))
        index = g_gameClient->findSolvedQuest(covenant->offeredQuests);
    return index < 0 ? std::string() : g_gameClient->getQuestTitle(index, false);
}

std::string searchInfo(int32_t id, int32_t slot, const PlayerClient& player)
{
    const QuestBase* quest = questInSlot(player, slot);
    if (!quest || !g_gameSettings)
        return std::string();
    if (id == SearchForItemInfo)
    {
        std::string item;
        quest->neededItemName(item);
        return makeLocKey("SearchForItemXForY", "%d %s %s", quest->level, item.c_str(),
                          flaggedAmount(g_gameSettings->searchForItemPrice(quest->level), &player).c_str());
    }
    std::string monster;
    quest->formatMonsterName(1, false, monster, true, true, 0);
    return makeLocKey("SearchForEnemyXForY", "%s %s", monster.c_str(),
                      flaggedAmount(g_gameSettings->searchForEnemyPrice(quest->level), &player).c_str());
}

std::string recruitSkills()
{
    RecruitBase* recruit = g_gameClient ? g_gameClient->getTargetRecruit() : nullptr;
    if (!recruit || !g_database)
        return std::string();
    std::string text;
    for (int32_t i = 0; i < recruit->getSkillCount(); ++i)
        if (const DatabaseEntry* skill = g_database->getEntryById(recruit->getSkill(i)))
            text += skill->getString("BaseName") + "\n";
    return text;
}

// What repairing every equipped item and the hull costs; broken items are past repair in
// hardcore mode.
int32_t repairAllCost(const PlayerClient& player)
{
    // The player's own record holds the inventory; the ship's table entry carries none.
    const InventoryBase* inventory = g_clientSystem->getLocalPlayerEntity() ? player.getInventory() : nullptr;
    int32_t cost = 0;
    for (int32_t place = 0; inventory && place < QuestsEquipmentPlaces; ++place)
    {
        const ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place);
        if (item && !(player.isHardcoreMode() && item->isBroken()))
            cost += item->getRepairCost();
    }
    return cost + g_gameSettings->repairCost(player.getMaxHealth(), player.getHealth());
}

// The targeted vendor; null for anything else.
EntityClient* targetVendor()
{
    EntityClient* target = questsTargetEntity(true);
    return target && target->isVendor() ? target : nullptr;
}

std::string orderText(int32_t id)
{
    const EntityClient* vendor = targetVendor();
    if (!vendor || !g_gameSettings)
        return std::string();
    const int32_t level = vendor->getLevel();
    switch (id)
    {
    case OrderNewItem:
        return makeLocKey("OrderNewItemForX", "%s", formatIntWithSeparators(g_gameSettings->orderNewItemCost(level)).c_str());
    case OrderNewGoodsItem:
        return makeLocKey("OrderNewGoodsItemForX", "%s",
                          formatIntWithSeparators(g_gameSettings->orderNewGoodsItemCost(level)).c_str());
    default:
        return makeLocKey("OrderNewCrewForX", "%s", formatIntWithSeparators(g_gameSettings->orderNewCrewCost(level)).c_str());
    }
}

std::string orderBombText()
{
    EntityClient* vendor = targetVendor();
    CovenantBase* vendorCovenant = vendor ? covenantAt(vendor->getCovenantIndex()) : nullptr;
    if (!vendorCovenant || !g_gameSettings)
        return std::string();
    const CovenantBase* bombed = covenantOfVar("bombCovenant");
    if (!bombed)
        return makeLocKey("OrderBombNoRaceSelected");
    const int32_t cost = g_gameSettings->orderBombCost(vendor->getLevel(), vendorCovenant->getRelation(bombed->covenantIndex));
    return makeLocKey("OrderBombForX", "%s %s", questsCovenantName(bombed->covenantIndex).c_str(),
                      formatIntWithSeparators(cost).c_str());
}

std::string repairDiscount()
{
    const EntityClient* vendor = targetVendor();
    if (!vendor)
        return std::string();
    const CovenantBase* covenant = covenantAt(vendor->getCovenantIndex());
    const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
    const float mult = definition ? static_cast<float>(definition->RepairCostMult) : 1.0f;
    return makeLocKey("RepairDiscountX", "%.0f", static_cast<double>((1.0f - mult) * 100.0f));
}

// The targeted NPC, without the pointer's fallback.
const EntityClient* targetNpc()
{
    const EntityClient* target = questsTargetEntity(false);
    return target && target->archetype && target->archetype->npc ? target : nullptr;
}

std::string bindJumpGateInfo(const PlayerClient& player)
{
    if (!g_gameClient || !g_gameSettings)
        return std::string();
    const int32_t level = player.getPosition().zone;
    std::string place;
    if (player.hasQuestInLevel(level, false))
        place = "$$QuestTitlePlayerInQuestLevel$$";
    else if (g_gameClient->hasQuestInLevel(level))
        place = "$$QuestTitlePlayerInQuestLevelDontHave$$";
    place += g_gameClient->colorByCovenants(g_world ? g_world->getLevelDisplayName(level) : std::string(), level);
    const int32_t price = static_cast<int32_t>(
        std::ceil(g_gameSettings->jumpGateBindPriceMult * static_cast<float>(g_gameClient->jumpPrice(level))));
    return makeLocKey("JumpGateBindToXForY", "%s %s", place.c_str(), flaggedAmount(price, &player).c_str());
}

// ---- Espionage ----

enum class CovertAction
{
    PositiveRumor, NegativeRumor, Propaganda, Espionage, Sabotage
};

struct CovertRow
{
    const char* textKey;  // with the strength 1 to 3
    const char* costKey;
    const char* chanceKey;
    int32_t (GameSettings::*cost)(int32_t, int32_t, bool) const;
    const std::array<float, RumorPlanning::Count> GameSettings::*chance;
    const float GameSettings::*notAtPlanetChanceMult;
    bool rumor;
};

const CovertRow& covertRow(CovertAction action)
{
    static const CovertRow rows[] = {
        {"$$PositiveRumorText%d$$", "RumorCost", "RumorChance", &GameSettings::rumorCost, &GameSettings::rumorChance,
         &GameSettings::rumorNotAtPlanetChanceMult, true},
        {"$$NegativeRumorText%d$$", "RumorCost", "RumorChance", &GameSettings::rumorCost, &GameSettings::rumorChance,
         &GameSettings::rumorNotAtPlanetChanceMult, true},
        {"$$PropagandaText%d$$", "PropagandaCost", "PropagandaChance", &GameSettings::propagandaCost,
         &GameSettings::propagandaChance, &GameSettings::propagandaNotAtPlanetChanceMult, false},
        {"$$EspionageText%d$$", "EspionageCost", "EspionageChance", &GameSettings::espionageCost,
         &GameSettings::espionageChance, &GameSettings::espionageNotAtPlanetChanceMult, false},
        {"$$SabotageText%d$$", "SabotageCost", "SabotageChance", &GameSettings::sabotageCost,
         &GameSettings::sabotageChance, &GameSettings::sabotageNotAtPlanetChanceMult, false},
    };
    return rows[static_cast<int32_t>(action)];
}

// One covert action at a strength (0 to 2) on a covenant, through a vendor at its planet or from
// afar: its text, its cost (red while the player cannot pay it) and its chance.
std::string covertActionText(CovertAction action, int32_t strength, bool atPlanet, const CovenantBase& covenant,
                             const PlayerClient& player)
{
    if (strength < 0 || strength >= RumorPlanning::Count || !g_gameSettings)
        return std::string();
    const CovertRow& row = covertRow(action);
    std::string text;
    appendFormat(text, row.textKey, strength + 1);
    const int32_t cost = (g_gameSettings->*row.cost)(strength, covenant.getLevel(), atPlanet);
    const bool short_ = playerMoney(&player) < cost;
    if (row.rumor)
        text += makeLocKey(row.costKey, "%s%s", short_ ? "^c001" : "", formatIntWithSeparators(cost).c_str());
    else
    {
        if (short_)
            text += "^c001";
        text += makeLocKey(row.costKey, "%s", formatIntWithSeparators(cost).c_str());
    }
    if (short_)
        text += "^c145";
    text += "\n";
    float chance = (g_gameSettings->*row.chance)[static_cast<size_t>(strength)];
    if (!atPlanet)
        chance *= g_gameSettings->*row.notAtPlanetChanceMult;
    text += makeLocKey(row.chanceKey, "%.0f%%", static_cast<double>(chance * 100.0f));
    return text;
}

std::string covertText(int32_t id, int32_t strength, const PlayerClient* player)
{
    const bool atPlanet = id <= SabotageText;
    const auto action = static_cast<CovertAction>(id - (atPlanet ? PositiveRumorText : PositiveRumorTextRace));
    CovenantBase* covenant = nullptr;
    if (atPlanet)
    {
        const EntityClient* target = questsTargetEntity(true);
        covenant = target ? covenantAt(target->getCovenantIndex()) : nullptr;
    }
    else
        covenant = g_gameClient ? covenantAt(g_gameClient->selectedCovenant) : nullptr;
    if (!player || !covenant)
        return std::string();
    return covertActionText(action, strength, atPlanet, *covenant, *player);
}

struct HireSpyRow
{
    const char* forKey;
    const char* noneKey;
    int32_t (GameSettings::*cost)(int32_t, float) const;
    bool rumor; // two covenants: the one spoken of and the one told
};

std::string hireSpyText(int32_t id)
{
    static const HireSpyRow rows[] = {
        {"HireSpyPropagandaForX", "HireSpyPropagandaNoRaceSelected", &GameSettings::hireSpyPropagandaCost, false},
        {"HireSpyEspionageForX", "HireSpyEspionageNoRaceSelected", &GameSettings::hireSpyEspionageCost, false},
        {"HireSpySabotageForX", "HireSpySabotageNoRaceSelected", &GameSettings::hireSpySabotageCost, false},
        {"HireSpyPositiveRumorForX", "HireSpyPositiveRumorNoRaceSelected", &GameSettings::hireSpyPositiveRumorCost, true},
        {"HireSpyNegativeRumorForX", "HireSpyNegativeRumorNoRaceSelected", &GameSettings::hireSpyNegativeRumorCost, true},
    };
    const HireSpyRow& row = rows[id - HireSpyPropagandaText];
    EntityClient* vendor = targetVendor();
    CovenantBase* vendorCovenant = vendor ? covenantAt(vendor->getCovenantIndex()) : nullptr;
    if (!vendorCovenant || !g_gameSettings)
        return std::string();
    const CovenantBase* first = covenantOfVar(row.rumor ? "spyCovenant2" : "spyCovenant1");
    const CovenantBase* priced = row.rumor ? covenantOfVar("spyCovenant3") : first;
    if (!first || !priced)
        return makeLocKey(row.noneKey);
    // The rule the hire command charges by.
    const int32_t cost = (g_gameSettings->*row.cost)(priced->getLevel(), vendorCovenant->getRelation(priced->covenantIndex));
    const std::string costText = formatIntWithSeparators(cost);
    if (row.rumor)
        return makeLocKey(row.forKey, "%s %s %s", questsCovenantName(first->covenantIndex).c_str(),
                          questsCovenantName(priced->covenantIndex).c_str(), costText.c_str());
    return makeLocKey(row.forKey, "%s %s", questsCovenantName(first->covenantIndex).c_str(), costText.c_str());
}

std::string relationCause(int32_t index)
{
    if (!g_gameClient || index < 0 || index >= static_cast<int32_t>(g_gameClient->relationCauses.size()))
        return std::string();
    const float value = g_gameClient->relationCauses[static_cast<size_t>(index)];
    std::string format;
    appendFormat(format, "%%+.%df", decimalsToShow(value, 1));
    std::string text = value > 0.0f ? "^c002" : value < 0.0f ? "^c001" : "";
    appendFormat(text, format.c_str(), static_cast<double>(value));
    if (value != 0.0f)
        text += "^c145";
    return text;
}
}

bool UIWidget::questSourceText(int32_t id, int32_t intParam, const std::string& /*strParam*/, std::string& text)
{
    PlayerClient* player = questsLocalPlayer();
    GameClient* game = g_gameClient;
    switch (id)
    {
    // ---- Quests ----
    case UITextSource::QuestText:
    {
        if (!player || !game)
            return true;
        if (!hasAnyQuest(*player))
        {
            text = "$$NoActiveQuests$$";
            return true;
        }
        const std::string slotText = readUserVar();
        const int32_t slot = slotText.empty() ? -1 : toInt(slotText);
        QuestBase* quest = questInSlot(*player, slot);
        if (!quest)
            return true;
        // Reading it is what acknowledges it: the quest log relies on that.
        quest->seen = true;
        text = game->getQuestDescription(player->getQuestIndexInSlot(slot));
        return true;
    }
    case QuestTitle:
        if (player && game && questInSlot(*player, intParam))
            text = game->getQuestTitle(player->getQuestIndexInSlot(intParam), true);
        return true;
    case PotentialQuestText:
    case PotentialLeadershipQuestText:
        if (game)
            text = offeredQuestText(id, *this, player);
        return true;
    case SolvedQuestText:
        if (game)
            text = solvedQuestText(*this, player);
        return true;
    case SolvedQuestTitle:
        if (player)
            text = solvedQuestTitle(*this);
        return true;
    case ShortestTimeQuestTitle:
        if (const QuestBase* quest = player ? player->findShortestTimeQuest() : nullptr)
            quest->buildTitle(text, true, -1, true, false);
        return true;
    case ShortestTimeQuestTime:
        if (const QuestBase* quest = player && game ? player->findShortestTimeQuest() : nullptr)
            text = clockText(quest->getTimeLeft(game->gameTime), 0.0f);
        return true;
    case ShortestTimeLeadershipQuestTime:
        if (const QuestBase* quest = game ? game->findShortestTimeLeadershipQuest() : nullptr)
            text = clockText(quest->getTimeLeft(game->gameTime), 300.0f);
        return true;
    case QuestQuestion:
        if (const EntityClient* target = questsTargetEntity(true))
            text = target->getQuestQuestion();
        return true;
    case QuestAnswer:
        if (const EntityClient* target = questsTargetEntity(true))
            text = target->getQuestAnswer(intParam);
        return true;
    case RecruitSkills:
        if (entityType == UIEntity::SelectedRecruit)
            text = recruitSkills();
        return true;
    case AvailableQuestsOnLevel:
        if (game && g_clientSystem)
            text = game->getQuestsInLevelText(g_clientSystem->getViewPosition().zone, "  ");
        return true;
    case AvailableQuestsOnMapLevel:
        if (game && g_worldMapServices && g_worldMapServices->getShownLevel() >= 0)
            text = game->getQuestsInLevelText(g_worldMapServices->getShownLevel(), "  ");
        return true;
    case SearchForItemInfo:
    case SearchForEnemyInfo:
        if (player)
            text = searchInfo(id, intParam, *player);
        return true;

    // ---- Vendor services, supplies and gifts ----
    case IdentifyAll:
        if (player && g_gameSettings && g_clientSystem)
        {
            const int32_t cost =
                g_gameSettings->identifyAllCost(g_clientSystem->getLocalPlayerEntity() ? player->getInventory() : nullptr);
            appendFormat(text, "$$IdentifyAllYourItemsFor$$ %s", formatMoney(cost, false).c_str());
        }
        return true;
    case RepairAll:
        if (player && g_gameSettings && g_clientSystem)
            appendFormat(text, "$$RepairAllYourItemsFor$$ %s", formatMoney(repairAllCost(*player), false).c_str());
        return true;
    case RepairStructure:
    {
        const EntityBase* ship = g_clientSystem ? g_clientSystem->getLocalPlayerEntity() : nullptr;
        if (ship && g_gameSettings)
            appendFormat(text, "$$RepairStructureFor$$ %s",
                         formatMoney(g_gameSettings->repairCost(ship->getMaxHealth(), ship->getHealth()), false).c_str());
        return true;
    }
    case OrderNewItem:
    case OrderNewGoodsItem:
    case OrderNewCrew: text = orderText(id); return true;
    case OrderBomb: text = orderBombText(); return true;
    case RepairDiscount: text = repairDiscount(); return true;
    case FoodSupplyPrice:
        if (game)
            text = percentAbove("FoodSupplyPriceDesc", game->foodSupplyPriceFactor);
        return true;
    case DrinkSupplyPrice:
        if (game)
            text = percentAbove("DrinkSupplyPriceDesc", game->drinkSupplyPriceFactor);
        return true;
    case ItemSupplyPrice:
        if (game)
            text = percentAbove("ItemSupplyPriceDesc", game->itemSupplyPriceFactor);
        return true;
    case NpcHappiness:
        if (const EntityClient* npc = targetNpc())
            text = std::to_string(npc->getStat(CharacterStat::Happiness));
        return true;
    case NpcMoney:
        if (const EntityClient* npc = targetNpc())
            text = formatMoney(npc->getStat(CharacterStat::Money), false);
        return true;
    case NpcDonation:
    {
        const EntityClient* npc = targetNpc();
        if (npc && player && g_gameSettings)
            text = makeLocKey("NpcDonationDesc", "%s %s",
                              formatMoney(g_gameSettings->donationAmount(npc->getLevel()), false).c_str(),
                              formatMoney(playerMoney(player), false).c_str());
        return true;
    }
    case BindJumpGateInfo:
        if (player)
            text = bindJumpGateInfo(*player);
        return true;

    // ---- Espionage and hired spies ----
    case PositiveRumorText:
    case NegativeRumorText:
    case PropagandaText:
    case EspionageText:
    case SabotageText:
    case PositiveRumorTextRace:
    case NegativeRumorTextRace:
    case PropagandaTextRace:
    case EspionageTextRace:
    case SabotageTextRace: text = covertText(id, intParam, player); return true;
    case HireSpyPropagandaText:
    case HireSpyEspionageText:
    case HireSpySabotageText:
    case HireSpyPositiveRumorText:
    case HireSpyNegativeRumorText: text = hireSpyText(id); return true;

    // ---- Relation causes and planet status ----
    case CovenantRelationCause: text = relationCause(intParam); return true;
    case PlanetStatus:
        if (game)
            text = game->getPlanetStatusText(intParam);
        return true;
    default: return false;
    }
}
