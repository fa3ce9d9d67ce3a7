// What the players are told of a hit, and what a kill brings: the floating damage text, the credit
// for the kill (a remembered killer wins over the last blow), the experience and score shared out
// over the killer's group, the other players' notice, the Game's listeners and bookkeeping, and
// the victim's death. Also the quick fight of a covenant's recruit away from every player.
#include "server/creatures/CombatSystem.h"

#include "core/EventSystem.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/objects/Projectile.h"
#include "server/player/Player.h"
#include "server/covenants/Recruit.h"

#include <vector>

namespace
{
// The floating text of a hit: the first special hit's token with the total, else the total.
std::string damageText(const CombatSystem::SpecialHits& hits, int32_t total)
{
    if (hits.critical)
        return makeLocKey("CritHitPrint", "%d", total);
    if (hits.crushing)
        return makeLocKey("CrushHitPrint", "%d", total);
    if (hits.stunning)
        return makeLocKey("StunHitPrint", "%d", total);
    if (hits.deepWound)
        return makeLocKey("DeepHitPrint", "%d", total);
    return formatString("%d", total);
}
}

// ---------------------------------------------------------------------------------------------
// Damage texts and kills

void CombatSystem::reportDamage(Entity* target, int32_t total, Entity* attacker, const SpecialHits& hits,
                                bool overTime, bool directAttack, Skill* source)
{
    if (!target || !g_game || g_game->gameLost)
        return;
    if (target->canBeHurt())
        g_game->sendToPlayersInRange(formatString("dmg %d %s", target->entityNumber, damageText(hits, total).c_str()),
                                     target->position, currentSettings().onScreenDistance, attacker);
    if (total == 0)
        return;
    target->onAttackedBy(attacker);
    // Only the blow that killed it: the victim may already have been credited to a blow that came
    // in while this one was on its way (or, not yet removed, be struck once more).
    if (target->isDead() && !target->killHandled && !dynamic_cast<Projectile*>(target))
        handleKill(target, attacker, directAttack, source);
    const int32_t covenantIndex = target->getCovenantIndex();
    if (covenantIndex != -1)
        if (Covenant* covenant = g_game->getCovenant(covenantIndex))
            covenant->onMemberAttacked(target, attacker, total, overTime);
}

void CombatSystem::handleKill(Entity* victim, Entity* killer, bool directAttack, Skill* source)
{
    if (!victim)
        return;
    victim->killHandled = true;
    auto* victimSentient = dynamic_cast<Sentient*>(victim);
    Entity* credited = killer;
    if (victimSentient)
        if (Entity* recorded = victimSentient->getRecordedKiller())
            credited = recorded;
    auto* creditedSentient = dynamic_cast<Sentient*>(credited);
    if (creditedSentient)
    {
        awardKillExperience(creditedSentient, victimSentient);
        creditedSentient->onKill(victim, directAttack, source);
    }
    if (g_game && currentSettings().playerGetsCreditForAllKills && g_eventSystem)
    {
        for (int32_t slot = 0; slot < g_game->getPlayerSlotCount(); ++slot)
        {
            Player* player = g_game->getPlayer(slot);
            if (!player || player == credited)
                continue;
            std::unique_ptr<Event> event = g_eventSystem->createEvent(Sentient::eventType(CreatureEvent::SuccessfulKill));
            if (!event)
                break;
            event->writeEntity(killer);
            event->writeEntity(victim);
            event->payload.writeBool(directAttack);
            event->payload.writeInt(32, source ? source->place : -1);
            player->dispatchEvent(*event);
            Sentient::recycleEvent(std::move(event));
        }
    }
    if (g_game)
    {
        g_game->notifyKill(creditedSentient, victimSentient);
        g_game->onCovenantMemberKilled(victim, credited);
    }
    if (victimSentient)
        victimSentient->die(credited);
}

void CombatSystem::awardKillExperience(Sentient* killer, Sentient* victim)
{
    if (!killer || !victim)
        return;
    const float value = victim->getXpValue();
    const int32_t victimLevel = victim->getLevel();
    const int32_t score = victim->getScoreValue();
    std::vector<Sentient*> group;
    // In the order it shares a kill: its top leader, then that leader's followers.
    killer->collectGroup(group);
    for (Sentient* member : group)
    {
        if (!member->canGainXp())
            continue;
        const float xp = member->groupShareFactor * value * member->getXpMultiplier();
        member->awardExperience(victimLevel, ExperienceKind::Kill, xp);
        if (g_game)
        {
            Sentient* head = member->getLeader() ? member->getLeader() : member;
            g_game->shareExperience(head, victimLevel, ExperienceKind::Kill, xp);
        }
        if (score <= 0)
            continue;
        const float factor = killer->applyDynamicStat(DynamicCharacterStat::ScoreKillMult, nullptr, 0, 1.0f);
        const int32_t points = roundToInt(static_cast<float>(score) * factor);
        member->addToStat(CharacterStat::Score, points, -1);
        if (!g_game)
            continue;
        g_game->shareScore(member, points);
        if (dynamic_cast<Player*>(member))
            g_game->sendToClientOf(member, formatString("dmg %d %s+%d$$ScorePrint$$", member->entityNumber,
                                                        formatString("%c%c%03d", '^', 'f', 6).c_str(), points));
    }
}

// ---------------------------------------------------------------------------------------------
// A recruit's fight away from the players

bool CombatSystem::resolveRecruitFight(Recruit* recruit, Actor* enemy)
{
    if (!recruit || !enemy)
        return false;
    // Wins needed in a row for a level up, losses for a level down.
    constexpr int32_t WinsForLevel = 10;
    constexpr int32_t LossesForLevel = 3;
    const int32_t own = recruit->getLevel();
    const int32_t other = enemy->getStat(CharacterStat::Level);
    const int64_t above = int64_t(other) - own;
    float chance = 0.0f;
    if (above < 0)
        chance = 0.99f;
    else if (above == 0)
        chance = 0.98f;
    else if (above == 1)
        chance = 0.75f;
    else if (above == 2)
        chance = 0.5f;
    else if (above == 3)
        chance = 0.25f;
    const bool won = above < 4 && g_randomSystem && g_randomSystem->nextFloat(0) < chance;
    if (won)
    {
        ++recruit->winStreak;
        recruit->lossStreak = 0;
        if (recruit->winStreak >= WinsForLevel)
        {
            recruit->winStreak = 0;
            recruit->lossStreak = 0;
            recruit->changeLevel(1);
        }
        if (Sentient* body = recruit->actor.getAs<Sentient>())
            body->awardExperience(other, ExperienceKind::Kill, 1.0f);
        return true;
    }
    ++recruit->lossStreak;
    recruit->winStreak = 0;
    if (recruit->lossStreak >= LossesForLevel)
    {
        recruit->winStreak = 0;
        recruit->lossStreak = 0;
        recruit->changeLevel(-1);
    }
    return false;
}
