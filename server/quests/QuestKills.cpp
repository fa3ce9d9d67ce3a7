// A death reaches every master quest in list order: each decides by its type whether the death
// concerns it. A quest monster killed completes the quest, a counted monster advances it, a
// protected NPC killed fails it and a town attacker killed brings the attack nearer its end; the
// outcome is announced and the town talks about it. A failure may delete the quest (the Game
// removes a failed quest no player holds), so nothing touches the quest after one.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

namespace
{
const MonsterType* monsterTypeOf(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor ? actor->monsterType : nullptr;
}

// A player, or a creature led by one, made the kill.
Player* playerBehind(Entity* killer)
{
    if (auto* player = dynamic_cast<Player*>(killer))
        return player;
    const auto* sentient = dynamic_cast<const Sentient*>(killer);
    return sentient ? dynamic_cast<Player*>(sentient->getLeader()) : nullptr;
}

bool isRareRarity(int32_t rarity)
{
    return rarity == MonsterRarity::Unique || rarity == MonsterRarity::Legend || rarity == MonsterRarity::Boss;
}
}

bool Quest::isRescueTarget(const Entity* entity) const
{
    if (!entity || failed || completed || !definition)
        return false;
    if (questType == QuestType::RescueNpc)
    {
        if (entity == getSecondaryEntity())
            return true;
        const MonsterType* named =
            !definition->defaultMonster.empty() && g_gameSettings ? g_gameSettings->findMonsterType(definition->defaultMonster)
                                                                  : nullptr;
        return named && monsterTypeOf(entity) == named;
    }
    return questType == QuestType::Kidnapping && entity == getPrimaryEntity();
}

bool Quest::isDeliveryTarget(const Entity* entity) const
{
    return entity && !failed && !completed && questType == QuestType::Delivery && entity == getSecondaryEntity();
}

bool Quest::isEscortTarget(const Entity* entity) const
{
    return entity && !failed && !completed && questType == QuestType::Escort && entity == getPrimaryEntity();
}

Actor* Quest::findActorOfType(const MonsterType* type, int32_t levelIndex)
{
    if (!type || !g_game)
        return nullptr;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        auto* actor = dynamic_cast<Actor*>(g_game->getEntity(number));
        if (actor && actor->monsterType == type && !actor->isDead() &&
            (levelIndex < 0 || actor->position.zone == levelIndex))
            return actor;
    }
    return nullptr;
}

std::string Quest::killMonsterName(int32_t targetIndex) const
{
    std::string text;
    formatMonsterName(1, false, text, true, true, targetIndex);
    return text;
}

std::string Quest::killMonsterTypeName() const
{
    const MonsterType* monster = getMonsterType(0);
    return monster && monster->getEntry() ? monster->getEntry()->name() : std::string();
}

void Quest::killTownTalk(const std::string& key, const std::string& parameters, bool withCovenant) const
{
    if (!g_game)
        return;
    const Entity* primary = getPrimaryEntity();
    g_game->queueNpcReactions(key, parameters, 0, nullptr,
                              withCovenant && primary ? primary->getCovenant() : nullptr);
}

void Quest::failForKill(int32_t reason)
{
    fail(false, 0);
    failReason = reason;
    if (g_game)
        g_game->failQuestForPlayers(*this, false);
}

void Quest::onKill(Entity* victim, Entity* killer)
{
    Game* g = game();
    if (!victim || failed || completed || isLinkedCopy || !definition || !g)
        return;
    const QuestDefinition& d = *definition;

    // 2. A quest carried by a planet moves to another planet of its covenant.
    if ((d.canTransferToAnotherPlanet || d.canTransferToAnotherPlanet2) && transferToAnotherPlanet(victim))
        return;

    // 3. The extra giver: the quest fails but stays listed; a later step releases it.
    if (d.thirdPartyQuestGiver && victim == thirdEntity.getAs<Entity>())
    {
        fail(false, 0);
        failReason = ExtraGiverDied;
        if (questType == QuestType::RescueNpc)
            announce(makeLocKey("QuestKilledNpc", "%s", getGeneratedName(1).c_str()));
    }

    const Entity* primary = getPrimaryEntity();
    const Entity* secondary = getSecondaryEntity();
    // Completing may hand the quest in and delete it: what is said afterwards uses only these.
    const Covenant* covenant = primary ? primary->getCovenant() : nullptr;
    const auto news = [g, covenant](const std::string& text) {
        g->sendCovenantMessage(covenant, MessageType::CovenantKnownNews, text, 0);
    };
    const auto talk = [g, covenant](const std::string& key, const std::string& parameters, bool withCovenant) {
        g->queueNpcReactions(key, parameters, 0, nullptr, withCovenant ? covenant : nullptr);
    };
    const std::string& killedText = d.texts[QuestText::KilledText];
    switch (questType)
    {
    case QuestType::Boss:
    {
        if (victim != secondary || checkCovenantKill(killer))
            return;
        const std::string name = killMonsterName(0);
        g->completeQuest(questId);
        news(makeLocKey("QuestKilledMonster", "%s", name.c_str()));
        talk("BossKilled", makeLocParams("%s", name.c_str()), true);
        return;
    }
    case QuestType::UniqueMonsterSpotted:
    case QuestType::IncomingObject:
    case QuestType::Assassin:
    {
        if (victim != secondary || checkCovenantKill(killer))
            return;
        const std::string name = killMonsterName(0);
        const auto* actor = dynamic_cast<const Actor*>(victim);
        if (questType == QuestType::UniqueMonsterSpotted && actor && isRareRarity(actor->rarity))
            talk("UniqueMonster", makeLocParams("%s", name.c_str()), true);
        if (questType == QuestType::Assassin)
        {
            const std::string town = g_worldServices ? g_worldServices->getLevelDisplayName(0) : std::string();
            talk("AssassinKilled", makeLocParams("%s %s", name.c_str(), town.c_str()), true);
        }
        if (!killedText.empty())
            news(makeLocKey(killedText, "%s %s", name.c_str(), getGeneratedName(0).c_str()));
        else if (d.object)
            news(makeLocKey("QuestDestroyedObject", "%s", name.c_str()));
        else
            news(makeLocKey("QuestKilledMonster", "%s", name.c_str()));
        secondaryEntity.assign(nullptr);
        g->completeQuest(questId);
        return;
    }
    case QuestType::MonsterScout:
        if (victim != secondary || checkCovenantKill(killer))
            return;
        talk("ScoutKilled", makeLocParams("%s", killMonsterTypeName().c_str()), true);
        news(makeLocKey("QuestKilledMonsterScout", "%s", killMonsterName(0).c_str()));
        secondaryEntity.assign(nullptr);
        g->completeQuest(questId);
        return;
    case QuestType::MonsterHunter:
    {
        if (victim != secondary || checkCovenantKill(killer))
            return;
        const std::string name = killMonsterName(0);
        if (!killedText.empty())
            news(makeLocKey(killedText, "%s %s", name.c_str(), getCovenantName(0).c_str()));
        else if (d.uniqueChance > 0.0f)
            news(makeLocKey("QuestKilledMonsterSlayer", "%s", name.c_str()));
        else
        {
            talk("HunterKilled", makeLocParams("%s", killMonsterTypeName().c_str()), true);
            news(makeLocKey("QuestKilledMonsterHunter", "%s", name.c_str()));
        }
        if (Player* player = d.autoSolveQuest ? playerBehind(killer) : nullptr)
            giveRewards(player);
        secondaryEntity.assign(nullptr);
        g->completeQuest(questId);
        return;
    }
    case QuestType::Renegade:
    case QuestType::RenegadeAttack:
    {
        if (victim != secondary || checkCovenantKill(killer))
            return;
        const std::string name = getGeneratedName(1);
        news(makeLocKey("QuestKilledRenegade", "%s %s", name.c_str(), d.npcTypeName.c_str()));
        talk("RenegadeKilled", makeLocParams("%s %s", name.c_str(), d.npcTypeName.c_str()), true);
        g->completeQuest(questId);
        return;
    }
    case QuestType::GhostRevenge:
    case QuestType::Revenge:
        if (monsterTypeOf(victim) && monsterTypeOf(victim) == getMonsterType(0))
        {
            if (!checkCovenantKill(killer))
                g->completeQuest(questId);
        }
        else if (victim == primary)
        {
            news(makeLocKey("QuestKilledRevenge", "%s", g->getDisplayName(victim, false, true).c_str()));
            failForKill(NpcDied);
        }
        return;
    case QuestType::KillMonsterGroup:
    case QuestType::Meeting:
        onGroupMemberKilled(victim);
        return;
    case QuestType::TownAttack: onTownAttackerKilled(victim, killer); return;
    case QuestType::Thief:
        if (victim != primary || checkCovenantKill(killer))
            return;
        news(makeLocKey("QuestKilledThief"));
        talk("ThiefKilled", std::string(), false);
        g->completeQuest(questId);
        return;
    case QuestType::Siege:
        if (removeQuestEntity(victim))
        {
            addProgress(1);
            g->syncPlayerQuestProgress(questId);
        }
        return;
    case QuestType::Delivery:
    case QuestType::Sabotage:
    case QuestType::Propaganda:
        if (victim == primary || victim == secondary)
            failForKill(victim == primary ? NpcDied : SecondaryDied);
        return;
    case QuestType::KillCovenantMember:
        if (victim == primary)
            failForKill(NpcDied);
        else if (victim == secondary)
        {
            const Covenant* covenant = victim->getCovenant();
            if (Actor* other = covenant ? covenant->getRandomPlanet(dynamic_cast<const Actor*>(victim)) : nullptr)
            {
                secondaryEntity.assign(other);
                return;
            }
            failForKill(SecondaryDied);
        }
        return;
    case QuestType::DestroyPlanet:
    {
        if (victim == primary)
        {
            failForKill(NpcDied);
            return;
        }
        if (!d.starbase)
        {
            if (victim == secondary && !checkCovenantKill(killer))
                g->completeQuest(questId);
            return;
        }
        const auto* starbase = dynamic_cast<const Sentient*>(victim);
        if (starbase && starbase->isStarbase() && secondary && starbase->getLeader() == secondary)
        {
            if (!checkCovenantKill(killer))
                g->completeQuest(questId);
        }
        else if (victim == secondary)
            failForKill(NpcDied);
        return;
    }
    default: onProtectedNpcKilled(victim, killer); return;
    }
}

void Quest::onGroupMemberKilled(const Entity* victim)
{
    Game* g = game();
    const MonsterType* killed = monsterTypeOf(victim);
    if (!killed || !g)
        return;
    bool counted = false;
    for (size_t i = 0; i < targets.size(); ++i)
    {
        // Each record counts once: a second monster of the same definition changes nothing.
        if (targets[i].monsterType != killed || targets[i].killed != 0)
            continue;
        targets[i].killed = 1;
        counted = true;
        recheckComplete();
        g->syncPlayerQuestProgress(questId);
        announce(makeLocKey("QuestKilledMonster", "%s", killMonsterName(static_cast<int32_t>(i)).c_str()));
        if (questType == QuestType::Meeting)
            startWarAfterMeeting();
    }
    if (counted && isComplete(true) && !failed)
        g->completeQuest(questId);
}

void Quest::onTownAttackerKilled(Entity* victim, Entity* killer)
{
    Game* g = game();
    if (!g)
        return;
    bool counts = true;
    if (victim == secondaryEntity.getAs<Entity>())
        secondaryEntity.assign(nullptr);
    else if (!removeQuestEntity(victim))
        counts = false;
    if (counts && killer && g->isPlayerSide(killer))
        targetKilled = true;
    if (secondaryEntity.getAs<Entity>() || questEntityCount != 0 || wavesLeft != 0)
        return;

    std::string levelName;
    formatLevelName(levelName, true, false, false);
    const Entity* primary = getPrimaryEntity();
    const Covenant* covenant = primary ? primary->getCovenant() : nullptr;
    if (!targetKilled)
    {
        // Attackers that only monsters or other covenants killed were not repelled by the
        // players: the attack is announced as failed, not as a success.
        const std::string text = makeLocKey("QuestFailureTownAttack", "%s", levelName.c_str());
        if (!checkCovenantKill(killer))
            g->failQuestForPlayers(*this, false);
        g->sendCovenantMessage(covenant, MessageType::CovenantKnownNews, text, 0);
        return;
    }
    g->sendCovenantMessage(covenant, MessageType::CovenantKnownNews,
                           makeLocKey("QuestSuccessTownAttack", "%s", levelName.c_str()), 0);
    killTownTalk("TownAttackRepelled", makeLocParams("%s", killMonsterTypeName().c_str()), true);
    g->completeQuest(questId);
}

void Quest::onProtectedNpcKilled(Entity* victim, Entity* killer)
{
    Game* g = game();
    const Entity* primary = getPrimaryEntity();
    bool concerns = isRescueTarget(victim) || isDeliveryTarget(victim) || isEscortTarget(victim);
    if (!concerns && victim == primary)
        switch (questType)
        {
        case QuestType::MonsterQuest:
        case QuestType::DeadlyPoison:
        case QuestType::Kidnapping:
        case QuestType::Recruit:
        case QuestType::WanderingVendor:
        case QuestType::Petrify:
        case QuestType::Illness: concerns = true; break;
        default: break;
        }
    if (!concerns || !g || !definition)
        return;
    const QuestDefinition& d = *definition;

    // Revenge for the dead may follow.
    auto roll = [](float chance) { return chance > 0.0f && g_randomSystem && g_randomSystem->nextFloat(0) < chance; };
    if (roll(d.ghostRevengeChance))
        g->startQuestOfType(QuestType::GhostRevenge, this, nullptr);
    if (roll(d.revengeChance))
        g->startQuestOfType(QuestType::Revenge, this, nullptr);

    fail(false, 0);
    failReason = victim == primary ? NpcDied : SecondaryDied;
    const std::string name0 = getGeneratedName(0);
    const std::string name1 = getGeneratedName(1);
    switch (questType)
    {
    case QuestType::Recruit:
    {
        auto* recruit = dynamic_cast<Actor*>(getPrimaryEntity());
        announce(makeLocKey("QuestKilledRecruit", "%s", recruit ? recruit->getDisplayName(false).c_str() : ""));
        break;
    }
    case QuestType::RescueNpc:
        announce(makeLocKey("QuestKilledRescueNpc", "%s", name1.c_str()));
        killTownTalk("RescueNpcDied", makeLocParams("%s", name1.c_str()), true);
        break;
    case QuestType::Escort:
    {
        std::string level;
        formatLevelName(level, true, true, false);
        announce(makeLocKey("QuestKilledEscort", "%s", name0.c_str()));
        killTownTalk("EscortNpcDied", makeLocParams("%s %s", name0.c_str(), level.c_str()), false);
        break;
    }
    case QuestType::DeadlyPoison: announce(makeLocKey("QuestKilledDeadlyPoison", "%s", name0.c_str())); break;
    case QuestType::Petrify: announce(makeLocKey("QuestKilledPetrify", "%s", name0.c_str())); break;
    case QuestType::Kidnapping:
        announce(makeLocKey("QuestKilledKidnapping", "%s", g->getDisplayName(primary, false, true).c_str()));
        if (auto* npc = dynamic_cast<Actor*>(victim))
            g->onNpcKilled(npc, killer, true);
        if (d.goalMonsterQuestion)
            if (const MonsterType* monster = getMonsterType(0))
                if (Actor* kidnapper = findActorOfType(monster, -1))
                    kidnapper->fadeRemove(2.0f);
        break;
    case QuestType::Illness:
        announce(makeLocKey(d.texts[QuestText::EventText], "%s", name0.c_str()));
        break;
    default: break;
    }
    g->failQuestForPlayers(*this, false);
}
