// What a death brings about beyond the kill itself: the quests and covenants hear of it, the
// town grieves, fear and legend grow when the player's side destroys a planet, a player's death
// is announced and may lose the game; and the two commands that hand something over.
#include "server/game/Game.h"

#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/TownReputation.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"
#include "server/player/PersistentWorld.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <string>

namespace
{
// Ends the colour a rarity's code began.
constexpr const char* ColorEnd = "^c145";
// The player's flag of the only-hope mode: its death loses the game.
constexpr int32_t OnlyHopeFlag = 78;
// Town slots whose NPCs die with a lost game when the settings make them a loss condition.
constexpr int32_t MainNpcSlots[] = {1, 2, 3};

// These three rarities have their type name set in colour in death messages, and they choose the
// "UniqueMonster" reactions in onNpcKilled. A rarity left out here gets the plain "by a Y" wording
// instead.
bool isRareKiller(int32_t rarity)
{
    return rarity == MonsterRarity::Unique || rarity == MonsterRarity::Legend || rarity == MonsterRarity::Boss;
}

// The colour code of a monster rarity, as the settings made it from "Monster<Rarity>Color": the
// key itself holds a colour's name ("Red"), which is no code a line can show.
std::string rarityColor(int32_t rarity)
{
    // The rarity indexes an array below, and the cast to size_t would turn -1 into a huge index,
    // so both ends of the range are checked first. An empty result is usable: the name then simply
    // carries no opening colour code.
    if (!g_gameSettings || rarity < 0 || rarity >= MonsterRarity::Count)
        return std::string();
    return g_gameSettings->monsterColor[static_cast<size_t>(rarity)].code;
}

std::string levelName(int32_t level)
{
    // Without world services the level name is empty, so a death can still be announced, only
    // without its place.
    return g_worldServices ? g_worldServices->getLevelDisplayName(level) : std::string();
}

// No quest took the package or the colonists: the player alone hears so.
void refuseDelivery(Game& game, Player* player, const Entity* recipient)
{
    game.sendToClientOf(player, Game::buildMessageLine(MessageType::Refusal,
                                                      makeLocKey("DontHavePackageForX", "%s",
                                                                 escapePeerText(game.getDisplayName(recipient, false, false)).c_str()),
                                                      1, 0, -1, -1));
}
}

// Works in two stages: quests and covenants are told first and need no settings, then the town,
// fear and legend effects follow, which do. A null killer is passed on to the listeners as it is.
void Game::onEntityKilled(Entity* victim, Entity* killer)
{
    if (!victim)
        return;
    failQuestsOfNpc(victim, 2);
    // The size is read again on each pass and empty slots are skipped, so a quest appended while
    // onKill runs is still reached.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->onKill(victim, killer);
    for (Covenant* covenant : covenants)
        if (covenant && !covenant->isPlayerCovenant())
            covenant->onQuestEntityKilled(victim, killer);
    const auto* actor = dynamic_cast<Actor*>(victim);
    const GameSettings* s = g_gameSettings;
    if (!s)
        return;
    // A victim that belongs to a covenant is not mourned here; only an NPC without one counts as
    // the town's loss.
    if (actor && actor->isNpc() && !victim->getCovenant())
    {
        applyNpcLossHappiness(actor, s->npcKilledHappinessChangeFamily, s->npcKilledHappinessChangeFriendsMult,
                              s->npcKilledHappinessChangeInView);
        setTownRecordState(victim, ReputationRecord::Dead);
    }
    Covenant* covenant = victim->getCovenant();
    // A planet that falls with no known killer, or to someone outside the player's side, changes
    // neither fear nor legend.
    if (victim->isPlanet() && covenant && killer && isPlayerSide(killer))
    {
        // The two settings are alternatives, not a sum. With 10 for the home planet and 3 for
        // others, destroying the covenant's first planet adds 10, not 13.
        fearPoints += covenant->getFirstPlanet() == victim ? s->fearChangeHomePlanetDestroyed
                                                           : s->fearChangePlanetDestroyed;
        // Legend comes from the covenant's own definition entry rather than the settings, so it
        // can differ by covenant; 0 is the fallback handed to the lookup.
        if (const DatabaseEntry* entry = covenant->getDefinitionEntry())
            legendPoints += entry->getFloat("LegendChangePlanetDestroyed", 0.0f);
    }
}

// Announces the death first, then lets quests fail, then applies the loss of the game, and records
// the death last.
void Game::onPlayerKilled(Player* player, Entity* killer)
{
    if (!player)
        return;
    const std::string name = escapePeerText(getDisplayName(player, false, false));
    const std::string level = levelName(player->position.zone);
    // A null killer, or one that is not an Actor, gives null here and ends in the plain "has died"
    // text.
    const auto* actor = dynamic_cast<const Actor*>(killer);
    const MonsterType* type = actor ? actor->monsterType : nullptr;
    const std::string typeName = type && type->entry ? type->entry->getString("Name") : std::string();
    std::string text;
    // The cases run from the most telling to the least: an NPC by its own name, a rare monster by
    // its coloured type name, an ordinary one by type name alone. A killer whose type has no name
    // falls through to "has died". In the rare case colour, name and ColorEnd are joined without
    // spaces, so they stay together.
    if (!actor)
        text = makeLocKey("PlayerXHasDied", "%s %s", name.c_str(), level.c_str());
    else if (actor->isNpc())
        text = makeLocKey("PlayerXWasKilledByY", "%s %s %s", name.c_str(),
                          escapePeerText(getDisplayName(actor, false, false)).c_str(), level.c_str());
    else if (type && isRareKiller(type->getRarity()))
        text = makeLocKey("PlayerXWasKilledByY", "%s %s%s%s %s", name.c_str(), rarityColor(type->getRarity()).c_str(),
                          typeName.c_str(), ColorEnd, level.c_str());
    else if (!typeName.empty())
        text = makeLocKey("PlayerXWaskilledByAY", "%s %s %s", name.c_str(), typeName.c_str(), level.c_str());
    else
        text = makeLocKey("PlayerXHasDied", "%s %s", name.c_str(), level.c_str());
    sendMessage(MessageType::Announcement, text, 1, 0, -1, -1);

    for (size_t i = 0; i < quests.size(); ++i)
    {
        // The call takes no player, so the quest itself has to work out whether it was held.
        if (Quest* quest = quests[i]; quest && quest->definition && quest->definition->failIfPlayerDiesWithQuest)
            quest->failIfHeldOnPlayerDeath();
    }
    if (player->hasFlag(OnlyHopeFlag))
        applyPlayerDeathLoss(player);
    if (g_persistentWorld)
        g_persistentWorld->recordDeath(player, killer);
}

// Marks the loss in the state of the covenant and the NPCs; it sends no message itself.
void Game::applyPlayerDeathLoss(Player* player)
{
    if (!player)
        return;
    if (Covenant* covenant = player->getCovenant())
    {
        covenant->setLifestoneHealth(0);
        covenant->eliminated = true;
    }
    // Health is set directly, without going through onNpcKilled from here. Empty town slots are
    // skipped.
    if (g_gameSettings && g_gameSettings->loseConditionMainNpcsDead)
        for (int32_t slot : MainNpcSlots)
            if (Actor* npc = getTownNpc(slot))
                npc->health = 0;
}

void Game::spawnDeadBody(Entity* /*killer*/, Entity* dead)
{
    if (!dead)
        return;
    // The body lies where the creature died, not on the nearest free spot.
    Chest::createDeadBody(dead, dead->position, false);
    // Deletion comes last because the body is built from the dead creature and its position.
    deleteEntity(dead, false);
}

void Game::deliverPackage(Player* player, Actor* npc)
{
    // The order of the tests matters: the delivery is tried only once both pointers are known to
    // be set and the NPC is not being removed. A true result means it was taken, so the refusal is
    // sent only after a real attempt failed.
    if (!player || !npc || npc->isBeingRemoved() || onPlayerDeliver(player, npc))
        return;
    refuseDelivery(*this, player, npc);
}

void Game::commandColonize(Player* player, Actor* planet)
{
    // Follows the same pattern as deliverPackage, and a refusal uses the same message.
    if (!player || !planet || planet->isBeingRemoved() || onPlayerDeliverColonists(player, planet))
        return;
    refuseDelivery(*this, player, planet);
}

// The silent flag holds back the announcement and the change of standing tied to it. Quest
// failure, reactions, happiness and reputation records are handled either way.
void Game::onNpcKilled(Actor* npc, Entity* killer, bool silent)
{
    if (!npc || !g_gameSettings)
        return;
    const GameSettings& s = *g_gameSettings;
    failQuestsOfNpc(npc, 2);

    const std::string name = getDisplayName(npc, false, false);
    auto* actor = dynamic_cast<Actor*>(killer);
    const MonsterType* type = actor ? actor->monsterType : nullptr;
    const std::string typeName = type && type->entry ? type->entry->getString("Name") : std::string();
    const bool rare = type && isRareKiller(type->getRarity());
    const std::string colour = type ? rarityColor(type->getRarity()) : std::string();

    // deathReported keeps a second call for the same NPC from announcing the death, or charging
    // the killer's standing, again.
    if (!silent && !npc->deathReported)
    {
        const MonsterType* ownType = npc->monsterType;
        // An NPC that neither gives quests nor is a vendor counts as a wanderer, and so does one
        // without a type. This case is tested first, so a wanderer's message never names the
        // killer.
        const bool wanderer = !(ownType && ownType->getArchetype() && ownType->getArchetype()->givesQuests) &&
                              !(ownType && ownType->vendor);
        std::string text;
        if (wanderer)
            text = makeLocKey("XWanderingRecruitHasDied", "%s", name.c_str());
        else if (actor && actor->isNpc() && actor != npc)
        {
            // The town takes the side of the dead: the killer loses standing with everybody who
            // liked the victim more than a stranger.
            for (size_t slot = 0; slot < townNpcs.size(); ++slot)
            {
                Actor* other = townNpcs[slot].getAs<Actor>();
                if (!other || other == npc || other == actor)
                    continue;
                // The change scales with how far the victim stood above the default. With a
                // setting of -20, a default of 30 and a standing of 80, the killer gets -20 * 50 *
                // 0.01 = -10; a townsman at 10 gives +4 instead.
                other->changeReputationWith(actor, s.fightKillOthersReputationChange *
                                                       (other->getReputationWith(npc) - s.defaultNpcReputation) * 0.01f);
            }
            text = makeLocKey("XWasKilledByY", "%s %s", name.c_str(), getDisplayName(actor, false, false).c_str());
        }
        else if (actor && actor == npc)
            text = makeLocKey("XHasDied", "%s", name.c_str());
        else if (rare)
            text = makeLocKey("XWasKilledByY", "%s %s%s%s", name.c_str(), colour.c_str(), typeName.c_str(), ColorEnd);
        else if (actor)
            text = makeLocKey("XWaskilledByAY", "%s %s", name.c_str(), typeName.c_str());
        else if (auto* player = dynamic_cast<Player*>(killer))
            text = makeLocKey("XWasKilledByY", "%s %s", name.c_str(),
                              escapePeerText(getDisplayName(player, false, false)).c_str());
        else
            text = makeLocKey("XHasDied", "%s", name.c_str());
        sendMessage(MessageType::Announcement, text, 1, 0, -1, -1);
        npc->deathReported = true;
    }

    // Reactions need a type name to speak of, so a killer without one raises none.
    if (actor && !typeName.empty())
    {
        if (rare)
        {
            // Two reactions are queued for each death: this one carries the victim's NPC type and
            // names only the killer, the next passes 0 and puts the victim's name first.
            queueNpcReactions("NpcKilledByUniqueMonster",
                              makeLocParams("%s%s%s", colour.c_str(), typeName.c_str(), ColorEnd), npc->getNpcType(),
                              nullptr, nullptr);
            queueNpcReactions("OtherNpcKilledByUniqueMonster",
                              makeLocParams("%s %s%s%s", name.c_str(), colour.c_str(), typeName.c_str(), ColorEnd), 0,
                              nullptr, nullptr);
        }
        else
        {
            queueNpcReactions("NpcKilledByNormalMonster", makeLocParams("%s", typeName.c_str()), npc->getNpcType(),
                              nullptr, nullptr);
            queueNpcReactions("OtherNpcKilledByNormalMonster",
                              makeLocParams("%s %s", name.c_str(), typeName.c_str()), 0, nullptr, nullptr);
        }
    }

    applyNpcLossHappiness(npc, s.npcKilledHappinessChangeFamily, s.npcKilledHappinessChangeFriendsMult,
                          s.npcKilledHappinessChangeInView);
    // Only records that the lookup returns are marked; a townsman for whom it gives null is left
    // as he is.
    for (size_t slot = 0; slot < townNpcs.size(); ++slot)
        if (Actor* other = townNpcs[slot].getAs<Actor>())
            if (ReputationRecord* record = other->findReputationRecord(npc, false))
                record->status = ReputationRecord::Dead;
}
