// What a town NPC's activity does when it is performed, in its fixed order: the floating text,
// happiness for the three NPCs, a status effect, new quests, an attempt at an open quest, gambling
// at the town's gambler, marriage, divorce, theft, a money gift, personal reputation between the
// three, word of mouth among the town, and leaving the town. Each outcome checks its own
// conditions; one that cannot happen is skipped and the rest still run.
#include "server/behaviors/BehaviorActivity.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/Activity.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/SettingsEnumerations.h"
#include "model/ItemBase.h"
#include "server/covenants/TownReputation.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The highest gambling roll, and the count of rolls.
constexpr int32_t GambleRolls = 100;

// A floating text over the entity for the players who can see it.
void showOver(const Entity* entity, const char* text)
{
    // Nothing is sent unless the entity, the game and the settings are all there. The settings
    // supply the on-screen distance that limits who receives the line.
    if (entity && g_game && g_gameSettings)
        g_game->sendToPlayersInRange(formatString("dmg %d %s", entity->entityNumber, text), entity->position,
                                     g_gameSettings->onScreenDistance, nullptr);
}

// "NpcMarriage" or "NpcDivorce" with the two NPCs' names, to every player.
void announcePair(const char* key, const Entity* first, const Entity* second)
{
    if (!g_game)
        return;
    const std::string a = escapePeerText(g_game->getDisplayName(first, false, true));
    const std::string b = escapePeerText(g_game->getDisplayName(second, false, true));
    g_game->sendMessage(MessageType::Announcement, makeLocKey(key, "%s %s", a.c_str(), b.c_str()), 1, 0, -1, -1);
}

// Gives null for an empty name, a name without a Quest entry, or no game. The giver or the subject
// may be null. perform tests the result for the given quest; the other callers ignore it, so a
// failure there skips the quest and nothing more.
Quest* createQuestOf(const std::string& name, Entity* giver, Entity* subject)
{
    const DatabaseEntry* entry = g_database && !name.empty() ? g_database->findEntry(name, "", DatabaseEntryType::Quest)
                                                             : nullptr;
    if (!entry || entry->getType() != DatabaseEntryType::Quest || !g_game)
        return nullptr;
    bool eventRan = false;
    return g_game->createQuestFromDefinition(entry, giver, subject, 0, false, eventRan);
}

// An actor without an archetype counts as allowed; it takes an archetype with noRelationships set
// to forbid it.
bool mayHaveRelationships(const Actor& actor)
{
    return !actor.archetype || !actor.archetype->noRelationships;
}

// A null holder fails the cast just as an entity that is not an Actor does, so perform can make
// its calls below without testing target or third party first.
void changeReputation(Entity* holder, Entity* about, float amount)
{
    if (auto* actor = dynamic_cast<Actor*>(holder); actor && about)
        actor->changeReputationWith(about, amount);
}

// Without a random system the draw is 0, the lowest value: doGamble then takes the first item with
// a roll of 0, and any theft chance above 0 succeeds.
float activityOutcomesDraw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}
}

void BehaviorActivity::perform()
{
    // The steps called from here use owner and activity without testing them again, so this check
    // has to come first.
    if (!owner || !activity)
        return;
    Actor& actor = *owner;
    const Activity& a = *activity;
    auto* partner = target.getAs<Actor>();
    auto* third = thirdParty.getAs<Actor>();

    // 1. The text.
    if (!a.PrintText.empty())
        showOver(&actor, ("^c000" + a.PrintText).c_str());

    // 2. Happiness.
    actor.changeHappiness(a.HappinessChange);
    if (partner)
        partner->changeHappiness(a.TargetHappinessChange);
    if (third)
        third->changeHappiness(a.ThirdPartyHappinessChange);

    // 3. A status effect.
    if (g_randomSystem && g_randomSystem->chance(a.StatusEffectChance, 0))
        actor.addStatusEffectByName(a.StatusEffectName, &actor, 1, 0);

    // 4. Quests: one it gives, then (unless the given one failed) one about it.
    const std::string questName = a.pickQuestName();
    // An empty name counts as success, so an activity with nothing but a traitor quest still
    // creates that one. The || stops there, and createQuestOf is called for a real name only.
    const bool given = questName.empty() || createQuestOf(questName, &actor, nullptr);
    if (given && !a.TraitorQuestName.empty())
        createQuestOf(a.TraitorQuestName, nullptr, &actor);

    // 5. An open quest it tries its hand at.
    if (a.SolveQuest && g_game)
        if (Quest* quest = g_game->pickRandomDueQuest(a.QuestMinTimeNeeded))
            quest->npcGather(&actor, a.QuestSuccessMult, a.QuestFailureMult, a.QuestNothingMult);

    // 6-9. The activity's own business.
    if (a.Gamble)
        doGamble();
    // With both flags set, the divorce test runs on the state the marriage has just left, so the
    // order of these two matters.
    if (a.Marriage)
        doMarriage();
    if (a.Divorce)
        doDivorce();
    if (a.Steal)
        doTheft();

    // 10. Money.
    if (const float money = a.drawMoneyChangeMult(); money != 0.0f)
        actor.receiveMoneyForLevel(money);

    // 11. Personal reputation between the three.
    Entity* other = target.getAs<Entity>();
    // Both are read as plain entities here, not as actors: the one being judged need not be an
    // Actor, only the one who holds the opinion.
    Entity* outsider = thirdParty.getAs<Entity>();
    // The first argument holds the opinion and the second is its subject. The six calls cover both
    // directions of the three pairs.
    changeReputation(&actor, other, a.ReputationChange);
    changeReputation(&actor, outsider, a.ReputationChangeForThirdParty);
    changeReputation(other, &actor, a.ReputationChangeTarget);
    changeReputation(other, outsider, a.ReputationChangeTargetForThirdParty);
    changeReputation(outsider, &actor, a.ReputationChangeThirdParty);
    changeReputation(outsider, other, a.ReputationChangeThirdPartyForTarget);

    // 12-13. The town talks; the NPC may leave it.
    spreadWordOfMouth();
    // Leaving stands last, so the steps above, word of mouth included, have run before the NPC is
    // taken out of town.
    if (a.LeaveTown && g_game)
        g_game->npcLeavesTown(&actor, false);
}

void BehaviorActivity::spreadWordOfMouth()
{
    // Two amounts drive the walk through the town: one for whoever is married to the target, one
    // for possible suitors of the target. Both change what those NPCs think of the owner, not of
    // the target.
    const float suitor = activity->ReputationChangeTargetSuitor;
    const float spouse = activity->ReputationChangeTargetSpouse;
    if ((suitor == 0.0f && spouse == 0.0f) || !g_game || !g_gameSettings)
        return;
    const auto* about = target.getAs<Sentient>();
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
    {
        Actor* npc = g_game->getTownNpc(slot);
        if (!npc)
            continue;
        // The lookup does not create a record. A target that is no Sentient leaves both about and
        // record null, and then neither change below can apply.
        const ReputationRecord* record = about ? npc->findReputationRecord(about, false) : nullptr;
        // An NPC without a record of the target is judged by the default reputation. With a
        // default of 50 and a suitor minimum of 40 it counts as a suitor; with a minimum of 60 it
        // does not.
        const float regard = record ? record->value : g_gameSettings->defaultNpcReputation;
        const bool married = record && record->relationship == ReputationRecord::Married;
        // The owner is left out, since it would otherwise change its opinion of itself when it is
        // the target's spouse. The result is used without a null test, so this relies on true
        // yielding a record.
        if (spouse != 0.0f && married && npc != owner)
            npc->findReputationRecord(owner, true)->change(spouse);
        // A married NPC can pass this test as well and then gets both changes.
        if (suitor != 0.0f && about && npc->isMale() != about->isMale() &&
            regard >= g_gameSettings->minReputationForSuitor)
            npc->changeReputationWith(owner, suitor);
    }
}

void BehaviorActivity::doGamble()
{
    // The stack count of one randomly picked stock item is the chance to win in percent, so the
    // gambler's stock sets the odds. A target that is no Vendor ends the matter without win or
    // loss.
    auto* gambler = target.getAs<Vendor>();
    if (!gambler)
        return;
    // The stock is read after this call, so the list below reflects whatever the preparation does
    // to it.
    gambler->prepareForCustomer(owner);
    std::vector<const ItemBase*> stock;
    // Empty places are left out, which keeps the list dense: the pick below cannot land on a gap.
    for (int32_t place = 0; place < gambler->getItems().getGroupSize(Vendor::StockGroup); ++place)
        if (const ItemBase* item = gambler->getInventoryItem(Vendor::StockGroup, place))
            stock.push_back(item);
    if (stock.empty())
        return;
    const auto count = static_cast<int32_t>(stock.size());
    // With 3 items a draw of 0.5 gives floor(1.5) = 1, the second item. The min keeps a draw of
    // 1.0, which would give 3, on the last index 2.
    const int32_t pick = std::min(static_cast<int32_t>(std::floor(activityOutcomesDraw() * static_cast<float>(count))), count - 1);
    const int32_t roll = std::min(static_cast<int32_t>(std::floor(activityOutcomesDraw() * GambleRolls)), GambleRolls - 1);
    const Activity& a = *activity;
    // The roll runs from 0 to 99. A stack of 25 wins on 0 to 24, which is 25 rolls in 100; a stack
    // of 100 or more wins on every roll.
    if (roll < stock[static_cast<size_t>(pick)]->stackCount)
    {
        owner->changeHappiness(a.GambleWinHappinessChange);
        owner->receiveMoneyForLevel(a.GambleWinMoneyChangeMult);
        showOver(owner, "$$GambleWin$$");
        return;
    }
    owner->changeHappiness(a.GambleLoseHappinessChange);
    owner->receiveMoneyForLevel(a.GambleLoseMoneyChangeMult);
    if (a.ReputationChangeGambleLose != 0.0f && owner != gambler)
        owner->findReputationRecord(gambler, true)->change(a.ReputationChangeGambleLose);
    showOver(owner, "$$GambleLoss$$");
}

void BehaviorActivity::doMarriage()
{
    // The owner's own obstacles are tested before the proposal text, the beloved's after it, so a
    // refused proposal is still seen by the players.
    if (!mayHaveRelationships(*owner) || owner->getSpouse() || !g_game || !g_gameSettings)
        return;
    showOver(owner, "$$NpcPropose$$");
    auto* beloved = target.getAs<Actor>();
    if (!beloved || !mayHaveRelationships(*beloved) || beloved->getSpouse())
        return;
    // No record is created and no default is used here: a beloved without an opinion of the owner
    // refuses.
    const ReputationRecord* regard = beloved->findReputationRecord(owner, false);
    if (!regard || regard->value < g_gameSettings->minReputationForMarriage)
        return;
    // A house of the suitor's block to share: the beloved moves in.
    const int32_t home = g_game->findRoommateIndex(owner);
    // The last reason to refuse. From here on nothing can fail, so a couple without a shared home
    // is not married halfway.
    if (home < 0)
        return;
    showOver(owner, "$$NpcMarried$$");
    showOver(beloved, "$$NpcMarried$$");
    marryNpcs(owner, beloved, false);
    // The two NPCs trade places. With the beloved in slot 7 and home at slot 4, the NPC of slot 4
    // goes to 7 and the beloved to 4. The roommate must be fetched before the beloved is put into
    // its slot; if home is empty, only the beloved moves.
    const int32_t old = g_game->findSlotOfNpc(beloved);
    if (Actor* roommate = g_game->getTownNpc(home))
        g_game->assignTownSlot(old, roommate);
    g_game->assignTownSlot(home, beloved);
    announcePair("NpcMarriage", owner, beloved);
}

void BehaviorActivity::doDivorce()
{
    auto* spouse = dynamic_cast<Actor*>(owner->getSpouse());
    // The owner's regard for the spouse alone decides; the spouse's own opinion is not asked. With
    // a maximum of 20, a regard of 20 keeps the marriage and 19 ends it.
    const ReputationRecord* regard = spouse ? owner->findReputationRecord(spouse, false) : nullptr;
    if (!regard || !g_game || !g_gameSettings || regard->value >= g_gameSettings->maxReputationForDivorce)
        return;
    const int32_t house = g_game->findFreeTownNpcSlot(NpcType::Normal);
    // Without a free house the couple stays together, and no text or announcement appears.
    if (house < 0)
        return;
    showOver(owner, "$$NpcDivorced$$");
    showOver(spouse, "$$NpcDivorced$$");
    // Each of the two holds its own record of the marriage. If one were left, spreadWordOfMouth
    // would still find that NPC married.
    for (auto [holder, other] : {std::pair<Actor*, Actor*>{owner, spouse}, std::pair<Actor*, Actor*>{spouse, owner}})
        holder->findReputationRecord(other, true)->relationship = 0;
    g_game->assignTownSlot(house, spouse);
    announcePair("NpcDivorce", owner, spouse);
}

void BehaviorActivity::doTheft()
{
    auto* victim = target.getAs<Sentient>();
    if (!victim)
        return;
    const Activity& a = *activity;
    // A chance of 0 or less draws no random number and goes straight to the crime below.
    if (a.StealSuccessChance > 0.0f && activityOutcomesDraw() < a.StealSuccessChance)
    {
        const int32_t purse = victim->getStat(CharacterStat::Money);
        const float average =
            g_gameSettings ? g_gameSettings->averageMoneyForLevel(victim->getStat(CharacterStat::Level)) : 0.0f;
        // The thief wants the larger of a share of the purse and a share of the average for the
        // victim's level, but gets no more than the purse holds. With a purse of 120, an average
        // of 300 and multipliers of 0.25 and 0.5, it wants max(30, 150) = 150 and takes 120.
        const float wanted = std::ceil(std::max(a.StealNormalMult * static_cast<float>(purse), a.StealMinMult * average));
        // A purse in debt has nothing to take.
        const int32_t amount = std::clamp(static_cast<int32_t>(wanted), 0, std::max(purse, 0));
        owner->changeMoney(amount);
        victim->changeMoney(-amount);
        // The victim is the giver and the thief the subject. It is tried even when the amount
        // taken was 0.
        createQuestOf("QuestEvidenceTheft", victim, owner);
        return;
    }
    // Reached by a failed attempt alone: no money moves, and the activity's crime is punished with
    // the target as victim.
    if (g_game && g_gameSettings)
        g_game->punishCrime(g_gameSettings->crimes().findIndexByEntry(a.Crime), victim, owner);
}
