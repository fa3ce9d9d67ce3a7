// Arguments are read as GameCommandArguments.h says; an actor argument is an entity number whose
// entity is an Actor (any other entity counts as none). Quest ids and slot numbers from the
// network are checked before use: a negative id, one beyond the quest list or one naming an empty
// entry does nothing (but "solveQuest", whose negative id means the quest at hand), as does a
// slot outside 0..9. Every handler runs only with an issuing player
// (the command table sees to it); the refusals a player sees are its operations' own.
#include "server/game/GameNpcCommands.h"

#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/GameCommandArguments.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <string>

namespace
{
// Tries at a chat line that differs from the last one before the last one is said again.
constexpr int32_t ChatLineTries = 10;
// Population is counted in thousands for the production rates.
constexpr float PopulationUnit = 1000.0f;

using NpcCommandsArguments = const CommandArguments&;
using CommandArgument::number;

Actor* actor(const Game& game, NpcCommandsArguments a, size_t index)
{
    return dynamic_cast<Actor*>(CommandArgument::entity(game, a, index));
}

Actor* selectedActor(const Player& p)
{
    return p.actionTarget.getAs<Actor>();
}

PlayerCovenant* playerCovenant(const Player& p)
{
    return dynamic_cast<PlayerCovenant*>(p.getCovenant());
}

// A quest id that names a quest of the Game's list.
bool isQuestId(const Game& game, int32_t id)
{
    return game.getQuest(id) != nullptr;
}

// ---- NPCs and companions

// A client names the actor by its number: only a living NPC that belongs to no covenant may be
// asked, never a monster, a planet or another side's member.
void recruit(Game& g, NpcCommandsArguments a, Player& p)
{
    Actor* target = actor(g, a, 0);
    if (!target || !target->isNpc() || target->covenantIndex != -1 || target->isDead())
        return;
    p.recruit(target, number(a, 1) != 0);
}
void rescue(Game& g, NpcCommandsArguments a, Player& p)
{
    if (Actor* target = actor(g, a, 0))
        p.rescue(target);
}
void delivery(Game& g, NpcCommandsArguments a, Player& p)
{
    if (Actor* target = actor(g, a, 0))
        g.deliverPackage(&p, target);
}
void colonize(Game& g, NpcCommandsArguments a, Player& p)
{
    if (Actor* target = actor(g, a, 0))
        g.commandColonize(&p, target);
}
void escort(Game& g, NpcCommandsArguments a, Player& p)
{
    if (Actor* target = actor(g, a, 0))
        p.escort(target);
}
void invite(Game& g, NpcCommandsArguments a, Player& p) { p.inviteRecruit(g.getTunables().maxAdventureGroupSize, number(a, 0)); }
void removeNpc(Game& g, NpcCommandsArguments a, Player& p)
{
    Actor* target = actor(g, a, 0);
    PlayerCovenant* covenant = playerCovenant(p);
    if (!target || !covenant)
        return;
    Sentient::removeFollower(target, &p);
    covenant->updateParty();
}
void kickout(Game&, NpcCommandsArguments a, Player& p)
{
    if (PlayerCovenant* covenant = playerCovenant(p))
        covenant->kickOut(number(a, 0), &p);
}

// Only a friendly entity close enough trades places with the player.
void switchPlaces(Game&, NpcCommandsArguments, Player& p)
{
    Entity* other = p.actionTarget.getAs<Entity>();
    if (!other || other->isPlanet())
        return;
    const float tile = g_gameSettings ? g_gameSettings->tileSize : 0.0f;
    if (EntityBase::distanceTo(&p, other, false) > p.radius + other->radius + tile)
        return;
    if (p.canAttack(other))
        return;
    const WorldPosition playerPlace = p.position;
    const WorldPosition otherPlace = other->position;
    other->warp(WorldPosition(), 1);
    p.warp(otherPlace, 1);
    other->warp(playerPlace, 1);
}
void resurrect(Game&, NpcCommandsArguments, Player& p) { p.resurrect(); }
void useEntity(Game&, NpcCommandsArguments a, Player& p) { p.useEntity(number(a, 0), &p); }
void pickupEntity(Game&, NpcCommandsArguments a, Player& p) { p.pickUpEntity(number(a, 0)); }
void resetNpcIntro(Game&, NpcCommandsArguments, Player& p)
{
    if (Actor* npc = selectedActor(p))
        p.setChatNpc(false, npc);
}
// A fresh line: up to ten tries at one that differs from the last, else the tenth.
void getNpcChat(Game& g, NpcCommandsArguments, Player& p)
{
    Actor* npc = selectedActor(p);
    if (!npc)
        return;
    static const std::string talk = "Normal";
    const std::string last = p.lastNpcChat;
    std::string line;
    for (int32_t attempt = 0; attempt < ChatLineTries; ++attempt)
    {
        g.buildNpcChatLine(npc, &p, true, talk, hashNoCase(talk), line, nullptr);
        if (!equalsNoCase(line, last))
            break;
    }
    p.lastNpcChat = line;
    g.sendToClientOf(&p, formatString("npcChat \"%s\"", line.c_str()));
}
void npcDonation(Game& g, NpcCommandsArguments, Player& p) { g.commandNpcDonation(p); }
void npcFight(Game& g, NpcCommandsArguments, Player& p) { g.commandNpcFight(p); }

// ---- Quests

void acceptQuest(Game& g, NpcCommandsArguments a, Player& p)
{
    if (isQuestId(g, number(a, 0)))
        p.giveQuest(number(a, 0));
}
void declineQuest(Game& g, NpcCommandsArguments a, Player& p)
{
    const int32_t slot = number(a, 0);
    if (slot < 0 || slot >= Player::QuestSlotCount)
        return;
    Quest& copy = *p.questSlots[static_cast<size_t>(slot)];
    if (!copy.isValid() || !copy.definition)
        return;
    const int32_t id = copy.questId;
    copy.abandon();
    g.abandonQuest(id);
}
void skipQuest(Game& g, NpcCommandsArguments a, Player& p)
{
    const int32_t id = number(a, 0);
    if (!isQuestId(g, id))
        return;
    const int32_t slot = p.findQuestSlot(id);
    if (slot >= 0)
        p.questSlots[static_cast<size_t>(slot)]->clear();
    g.skipQuest(id, &p);
}
// A negative id hands in the quest of the covenant or NPC the player deals with.
void solveQuest(Game& g, NpcCommandsArguments a, Player& p)
{
    const int32_t id = number(a, 0);
    if (id < 0 || isQuestId(g, id))
        p.turnInQuest(id);
}
// Only a quest whose definition lets the client solve it.
void npcCommandsCompleteQuest(Game& g, NpcCommandsArguments a, Player& p)
{
    const int32_t id = number(a, 0);
    const int32_t slot = isQuestId(g, id) ? p.findQuestSlot(id) : -1;
    if (slot < 0)
        return;
    Quest& copy = *p.questSlots[static_cast<size_t>(slot)];
    if (!copy.definition || !copy.definition->canSolveFromClient)
        return;
    copy.complete();
    if (copy.definition->autoSolveQuestByPlayer)
        p.turnInQuest(id);
}
void questAnswer(Game& g, NpcCommandsArguments a, Player& p) { g.answerQuestQuestion(&p, number(a, 0)); }

// ---- Travel and raids

void searchForItem(Game& g, NpcCommandsArguments a, Player& p) { g.searchForItem(&p, number(a, 0)); }
void searchForEnemy(Game& g, NpcCommandsArguments a, Player& p) { g.searchForEnemy(&p, number(a, 0)); }
void gate(Game&, NpcCommandsArguments a, Player& p) { p.useGate(number(a, 0)); }
void gateToCovenant(Game&, NpcCommandsArguments a, Player& p) { p.gateToCovenant(number(a, 0)); }
// The town gate of that number; any other number takes the player to the town centre.
void gateTown(Game&, NpcCommandsArguments a, Player& p)
{
    p.cancelTimedAction();
    if (g_worldServices)
        p.warp(g_worldServices->getTownGatePosition(number(a, 0)), 1);
}
void bindToJumpGate(Game&, NpcCommandsArguments, Player& p) { p.bindToJumpGate(); }
void raid(Game&, NpcCommandsArguments a, Player& p) { p.startRaid(a); }
void stopRaid(Game&, NpcCommandsArguments, Player& p)
{
    if (PlayerCovenant* covenant = playerCovenant(p))
        covenant->stopRaid(&p);
}

// ---- Queries

void getRelationCauses(Game& g, NpcCommandsArguments a, Player& p)
{
    const auto* covenant = dynamic_cast<const ActorCovenant*>(g.getCovenant(number(a, 0)));
    if (!covenant)
        return;
    std::string line = "RelationCauses";
    for (float cause : covenant->relationCauses)
        line += formatString(" %f", static_cast<double>(cause));
    g.sendToClientOf(&p, line);
}
// The selected planet's stores and rates; its ship time only for a planet of a covenant at peace
// or better with the player's, or one a quest guards (else -1: classified).
void getPlanetStatus(Game& g, NpcCommandsArguments, Player& p)
{
    Actor* planet = selectedActor(p);
    Covenant* covenant = planet && planet->isPlanet() ? planet->getCovenant() : nullptr;
    if (!covenant)
        return;
    const float population = static_cast<float>(planet->getStat(CharacterStat::Population)) / PopulationUnit;
    const Covenant* own = p.getCovenant();
    const bool friendly = own && covenant->getTreaty(own->covenantIndex) >= CovenantTreaty::NonAggressionPact;
    const float shipTime = friendly || g.isGuardPlanetTarget(planet) ? covenant->getShipTime(planet) : -1.0f;
    g.sendToClientOf(
        &p, formatString("PlanetStatus %d %d %f %f %f %f %f %f %f %f", planet->getStat(CharacterStat::Food),
                         planet->getStat(CharacterStat::Minerals),
                         static_cast<double>(planet->getFoodProduction(population)),
                         static_cast<double>(planet->getFoodNeeded(population)),
                         static_cast<double>(planet->getMineralsProduction(population, true)),
                         static_cast<double>(planet->getTechnologyProduction(population, true)),
                         static_cast<double>(planet->getMoneyProduction(population, true)),
                         static_cast<double>(planet->getPopulationGrowth()),
                         static_cast<double>(covenant->ratePlanet(planet, true, covenant->getFirstPlanet(), false)), static_cast<double>(shipTime)));
}

// The handlers by command name.
struct NpcCommandRow
{
    const char* name;
    Game::PlayerCommandFunction handler;
};

const NpcCommandRow npcCommandRows[] = {
    {"recruit", &recruit},
    {"rescue", &rescue},
    {"delivery", &delivery},
    {"colonize", &colonize},
    {"escort", &escort},
    {"invite", &invite},
    {"removeNpc", &removeNpc},
    {"kickout", &kickout},
    {"switchPlaces", &switchPlaces},
    {"resurrect", &resurrect},
    {"useEntity", &useEntity},
    {"pickupEntity", &pickupEntity},
    {"resetNpcIntro", &resetNpcIntro},
    {"getNpcChat", &getNpcChat},
    {"npcDonation", &npcDonation},
    {"npcFight", &npcFight},
    {"acceptQuest", &acceptQuest},
    {"declineQuest", &declineQuest},
    {"skipQuest", &skipQuest},
    {"solveQuest", &solveQuest},
    {"completeQuest", &npcCommandsCompleteQuest},
    {"questAnswer", &questAnswer},
    {"SearchForItem", &searchForItem},
    {"SearchForEnemy", &searchForEnemy},
    {"gate", &gate},
    {"gateToCovenant", &gateToCovenant},
    {"gateTown", &gateTown},
    {"bindToJumpGate", &bindToJumpGate},
    {"Raid", &raid},
    {"stopRaid", &stopRaid},
    {"GetRelationCauses", &getRelationCauses},
    {"GetPlanetStatus", &getPlanetStatus},
};
}

Game::PlayerCommandFunction findNpcCommand(std::string_view name)
{
    for (const NpcCommandRow& row : npcCommandRows)
        if (compareNoCase(row.name, name) == 0)
            return row.handler;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Game services of these commands

void Game::answerQuestQuestion(Player* player, int32_t answerIndex)
{
    Actor* asker = player ? player->actionTarget.getAs<Actor>() : nullptr;
    if (!asker)
        return;
    // By index: an answer may change the list.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i]; quest && !quest->failed && !quest->completed)
            quest->answerQuestion(asker, answerIndex, player);
}

void Game::entityInfoCommand(const CommandArguments& arguments, ServerClient*, Player*)
{
    if (Entity* entity = CommandArgument::entity(*this, arguments, 0))
        entity->printDebugInfo();
}
