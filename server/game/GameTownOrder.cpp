// Town order: crimes caught and fined, the town's vote on an NPC most of it dislikes (the NPC then
// turns renegade or leaves), and fights between NPCs and with players, each announced to the
// players.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "model/MoneyText.h"
#include "server/covenants/TownReputation.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// The fight effect town NPCs carry while they fight.
constexpr const char* NpcFightEffect = "StatusEffectNpcFight";
// Seconds an NPC leaving town takes to fade away.
constexpr float LeaveTownFadeSeconds = 5.0f;
// Town NPCs this close to an attacker take sides in the fight.
constexpr float FightWitnessRange = 500.0f;

// Dead: it has health and none of it left.
bool isDeadActor(const Entity* entity)
{
    // An entity with a maximum below 1 has no health to lose and so doesn't count as dead: 0 of 0
    // is not dead, 0 of 50 is. Null also gives false, so callers that need a real entity test for
    // null themselves.
    return entity && entity->getMaxHealth() >= 1 && entity->getHealth() < 1;
}

// Rounds towards positive infinity, so 3.2 becomes 4 but -3.2 becomes -3. The clamp comes before
// the cast because converting a float outside the int32_t range is undefined behaviour; 2.0e9 lies
// just inside it.
int32_t roundUp(float value)
{
    return static_cast<int32_t>(std::clamp(std::ceil(value), -2.0e9f, 2.0e9f));
}
}

// ---------------------------------------------------------------------------------------------
// Crime

void Game::punishCrime(int32_t crimeIndex, Entity* victim, Actor* criminal)
{
    // An index that yields no crime, or missing settings, drops the whole case: no penalty and no
    // announcement.
    const Crime* crime = g_gameSettings ? g_gameSettings->crimes().get(crimeIndex) : nullptr;
    if (!crime || !criminal)
        return;
    criminal->changeHappiness(crime->CaughtHappinessChange);
    // The wronged side loses or gains regard only when it is an Actor other than the culprit; a
    // victim of another kind still appears in the announcement below.
    if (victim && victim != criminal && crime->VictimReputationChange != 0.0f)
        if (auto* wronged = dynamic_cast<Actor*>(victim))
            wronged->changeReputationWith(criminal, crime->VictimReputationChange);
    // Applied with or without a victim, unlike the personal change above, which needs one.
    changeTownReputationOf(criminal, crime->TownReputationChange);
    const std::string criminalName = escapePeerText(getDisplayName(criminal, false, false));
    // The parameter list must match the victim: two names when there is one, the culprit's alone
    // otherwise. The crime's text is filled from this list.
    const std::string parameters =
        victim ? makeLocParams("%s %s", criminalName.c_str(), escapePeerText(getDisplayName(victim, false, false)).c_str())
               : makeLocParams("%s", criminalName.c_str());
    sendMessage(MessageType::Announcement, insertLocParams(crime->Text, parameters), 1, 0, -1, -1);
    fineCriminal(criminal, crime->FineMult);
}

void Game::reportCrime(const DatabaseEntry* crime, Entity* victim, Entity* criminal)
{
    // A culprit that isn't an Actor casts to null and the report is dropped, since punishCrime
    // works on an Actor's happiness and reputation.
    auto* culprit = dynamic_cast<Actor*>(criminal);
    if (!crime || !culprit || !g_gameSettings)
        return;
    // Turns the database entry into the list index punishCrime expects. A negative index means the
    // entry is not among the settings' crimes, and nothing happens.
    const int32_t index = g_gameSettings->crimes().findIndexByEntry(crime);
    if (index >= 0)
        punishCrime(index, victim, culprit);
}

void Game::fineCriminal(Sentient* criminal, float fineMult)
{
    if (!criminal || fineMult == 0.0f || !g_gameSettings)
        return;
    // The amount carries the sign of fineMult. With an average of 101 for the level and a
    // multiplier of -0.5, the product -50.5 rounds up to -50; changeMoney gets -50 and the message
    // shows the negated value, 50.
    const int32_t amount =
        roundUp(g_gameSettings->averageMoneyForLevel(criminal->getStat(CharacterStat::Level)) * fineMult);
    criminal->changeMoney(amount);
    sendMessage(MessageType::Announcement,
                makeLocKey("CriminalFine", "%s %s", escapePeerText(getDisplayName(criminal, false, false)).c_str(),
                           formatMoney(-amount, false).c_str()),
                1, 0, -1, -1);
}

int32_t Game::moneyForLevel(int32_t level) const
{
    if (!g_gameSettings)
        return 0;
    // Rounds once, after all the factors are multiplied: an average of 10, a food multiplier of
    // 0.25 and a price factor of 1.5 give 3.75, so 4. Rounding earlier would give a different sum.
    return roundUp(g_gameSettings->averageMoneyForLevel(level) * g_gameSettings->npcFoodCostMult * priceFactors[0]);
}

// ---------------------------------------------------------------------------------------------
// Banishment

void Game::checkBanishment(Actor* npc, bool vote)
{
    // Repeated for both modes, because an NPC queued earlier may have died, gone or begun its
    // removal by the time its vote is held.
    if (!npc || isDeadActor(npc) || npc->isBeingRemoved() || !g_gameSettings)
        return;
    // Without vote the NPC is merely put on the banishments list; the overload taking a record
    // later calls back with vote set, and the count below runs then.
    if (!vote)
    {
        // Keeps one record per NPC. The search ignores the finished flag, so a closed case that is
        // still in the list also blocks a new one.
        const bool queued = std::any_of(banishments.begin(), banishments.end(),
                                        [npc](const BanishmentRecord& record) { return record.npc.get() == npc; });
        if (!queued)
            banishments.push_back({SafePointer(npc), false});
        return;
    }
    // Read once before the loop so that all voters are measured against the same modified level.
    const float level = getBanishReputationLevel();
    int32_t votes = 0;
    int32_t against = 0;
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
    {
        const Actor* voter = getTownNpc(slot);
        if (!voter)
            continue;
        // Empty slots are skipped before this, so the share is taken of the NPCs present, not of
        // all slots.
        ++votes;
        // Strictly below the level counts against the NPC; a reputation equal to it does not.
        against += voter->getReputationWith(npc) < level ? 1 : 0;
    }
    // Testing for zero votes first avoids a division by zero in an empty town. A share equal to
    // the threshold is enough: with banishVotePercent at 0.5, 3 of 6 votes banish and 2 of 6 do
    // not, so the setting is a fraction, not a number up to 100.
    if (votes == 0 || static_cast<float>(against) / static_cast<float>(votes) < g_gameSettings->banishVotePercent)
        return;
    const std::string levelName = g_worldServices ? g_worldServices->getLevelDisplayName(0) : std::string();
    sendMessage(MessageType::Announcement,
                makeLocKey("NpcBanished", "%s %s", escapePeerText(getDisplayName(npc, false, false)).c_str(),
                           levelName.c_str()),
                1, 0, -1, -1);
    npc->changeHappiness(g_gameSettings->banishHappinessChange);
    // Happiness is read after the banishment change has been applied, so the vote itself can push
    // an NPC under the renegade limit.
    if (static_cast<float>(npc->getStat(CharacterStat::Happiness)) < g_gameSettings->renegadeHappiness)
    {
        const DatabaseEntry* renegade = g_database ? g_database->findEntry("QuestRenegade", "", DatabaseEntryType::Quest)
                                                   : nullptr;
        bool eventRan = false;
        // A created quest ends the matter here and the NPC stays in the game as its subject. If
        // the entry is missing, has another type or the quest can't be created, control falls
        // through and the NPC leaves town instead.
        if (renegade && renegade->getType() == DatabaseEntryType::Quest &&
            createQuestFromDefinition(renegade, npc, nullptr, 0, false, eventRan))
            return;
    }
    npcLeavesTown(npc, true);
}

// A record whose NPC is gone yields null, which the voting overload ignores, so such a case still
// ends up finished.
void Game::checkBanishment(BanishmentRecord& record, bool /*fromUpdate*/)
{
    // The case closes whatever the vote says; the record may move while the vote runs.
    Actor* npc = record.npc.getAs<Actor>();
    record.finished = true;
    checkBanishment(npc, true);
}

float Game::getBanishReputationLevel() const
{
    // Missing settings give a base of 0, which still passes through the modifiers, so the result
    // need not be 0.
    const float level = g_gameSettings ? g_gameSettings->banishReputationLevel : 0.0f;
    return getModifiedValue(-1, level, ModifiedChanceType::BanishReputation);
}

void Game::npcLeavesTown(Actor* npc, bool voluntary)
{
    if (!npc)
        return;
    sendMessage(MessageType::Announcement,
                makeLocKey(voluntary ? "NpcLeftTown" : "NpcLeftTownBanished", "%s",
                           escapePeerText(getDisplayName(npc, false, false)).c_str()),
                1, 0, -1, -1);
    failQuestsOfNpc(npc, 2);
    // Starts a timed fade, not an instant removal; the steps below still use the NPC.
    npc->fadeRemove(LeaveTownFadeSeconds);
    // The loss is felt by those left behind, with separate settings for family and friends.
    if (g_gameSettings)
        applyNpcLossHappiness(npc, g_gameSettings->npcLeftTownHappinessChangeFamily,
                              g_gameSettings->npcLeftTownHappinessChangeFriendsMult, 0.0f);
    setTownRecordState(npc, ReputationRecord::LeftTown);
}

// ---------------------------------------------------------------------------------------------
// Fights

void Game::onNpcAttacked(Actor* victim, Entity* attacker)
{
    if (!victim || !attacker || !g_gameSettings)
        return;
    // The victim's own opinion changes by its own setting; spreadReputation then handles the
    // others within FightWitnessRange. No fighter is registered here, which is the work of
    // startNpcFight.
    victim->changeReputationWith(attacker, g_gameSettings->fightVictimReputationChange);
    spreadReputation(attacker, victim, g_gameSettings->fightOthersReputationChange, FightWitnessRange);
    sendMessage(MessageType::Announcement,
                makeLocKey("FightStarted", "%s %s", escapePeerText(getDisplayName(attacker, false, false)).c_str(),
                           escapePeerText(getDisplayName(victim, false, false)).c_str()),
                1, 0, -1, -1);
}

void Game::startNpcFight(Player* player, Actor* npc)
{
    // The archetype stays null for a null NPC or one without a monster type, so the test below can
    // reach npc->isNpc() only with a valid pointer.
    const MonsterArchetype* archetype = npc && npc->monsterType ? npc->monsterType->getArchetype() : nullptr;
    if (!player || !archetype || !archetype->canBeHurt || !npc->isNpc())
        return;
    sendMessage(MessageType::Announcement,
                makeLocKey("FightStarted", "%s %s", escapePeerText(getDisplayName(player, false, false)).c_str(),
                           escapePeerText(getDisplayName(npc, false, false)).c_str()),
                1, 0, -1, -1);
    // Registering and adding the opponent belong together: updateNpcFights drops any registered
    // fighter that has no player opponent, so without addOpponent the fight would end at its next
    // run.
    addNpcFighter(npc);
    npc->addOpponent(player);
}

void Game::commandNpcFight(Player& player)
{
    // A missing partner, or one that isn't an Actor, becomes null here and startNpcFight turns it
    // away.
    startNpcFight(&player, dynamic_cast<Actor*>(player.getNpcPartner()));
}

void Game::addNpcFighter(Actor* npc)
{
    if (!npc)
        return;
    npc->addStatusEffectByName(NpcFightEffect, npc, 1, 0);
    // Reuses a slot that updateNpcFights has emptied before growing the list, so its length
    // follows the number of fights going on at once and not the number ever fought.
    auto empty = std::find_if(npcFighters.begin(), npcFighters.end(), [](const SafePointer& f) { return !f; });
    if (empty != npcFighters.end())
        *empty = npc;
    else
        npcFighters.emplace_back(npc);
}

void Game::updateNpcFights()
{
    DatabaseEntry* effect = nullptr;
    for (SafePointer& fighter : npcFighters)
    {
        Actor* npc = fighter.getAs<Actor>();
        // Skips empty slots as well as NPCs that still have a player to fight; the rest have
        // finished.
        if (!npc || npc->hasPlayerOpponent())
            continue;
        // Looked up at the first finished fight and kept for the rest of this pass, so a pass in
        // which no fight ends makes no database search.
        if (!effect && g_database)
            effect = g_database->findEntry(NpcFightEffect);
        npc->endStatusEffect(effect, true);
        // The slot is emptied and not erased, because erasing from the vector would break the loop
        // running over it. addNpcFighter fills it again.
        fighter = nullptr;
    }
}

void Game::onFightStopped(Entity* first, Entity* second)
{
    // A fight that ended in a death is not announced as stopped; both sides must still be
    // standing.
    if (!first || !second || isDeadActor(first) || isDeadActor(second))
        return;
    sendMessage(MessageType::Announcement,
                makeLocKey("FightStopped", "%s %s", escapePeerText(getDisplayName(first, false, false)).c_str(),
                           escapePeerText(getDisplayName(second, false, false)).c_str()),
                1, 0, -1, -1);
}
