// Town life: what a town NPC says to a player (an introduction, a word about its relationships, a
// reaction to something that happened, or one of its chats), the short-lived reaction lines that
// events spread over the town, the weather's effect on the town's talk, the town's grief at losing
// one of its NPCs, and the pairing, visiting and levels of the town's NPCs.
#include "server/game/Game.h"

#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/PeerText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/NpcChat.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/TownReputation.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// Rain heavier than this at the town centre, when a front changes, gets the town talking.
constexpr float RainReactionIntensity = 0.2f;
// The reputation at which an NPC neither likes nor dislikes another.
constexpr float NeutralReputation = 50.0f;

// Without a random system the roll fails, so the talk, reactions and weddings that depend on
// chance do not happen. It draws from stream 0.
bool lifeRoll(float chance)
{
    return g_randomSystem && g_randomSystem->chance(chance, 0);
}

// The parameters every chat line and introduction carries: the player's and the NPC's names and
// the first level's name.
std::string talkParameters(const Player& player, const Actor& npc)
{
    // The order player, NPC, level is fixed here, and the lines' placeholders have to follow it.
    // Without world services the level's name is empty but still takes the third place.
    const std::string level = g_worldServices ? g_worldServices->getLevelDisplayName(0) : std::string();
    return makeLocParams("%s %s %s", escapePeerText(player.name).c_str(), escapePeerText(npc.name).c_str(),
                         level.c_str());
}

// The relationship key of a record: married, then by the value's band; "" for an indifferent one.
const char* relationshipKey(const ReputationRecord& record, const GameSettings& settings)
{
    // Marriage is tested before the value, so a couple that has come to hate each other still
    // talks of being married.
    if (record.relationship == ReputationRecord::Married)
        return "NpcRelationshipMarried";
    // The upper bounds are inclusive and tested from the top down. If good friends started at 80
    // and friends at 60, a value of 80 would give good friends and 79 friends; swapping the two
    // tests would make the first band unreachable.
    if (record.value >= settings.minReputationForGoodFriends)
        return "NpcRelationshipGoodFriends";
    if (record.value >= settings.minReputationForFriends)
        return "NpcRelationshipFriends";
    // The lower bounds are exclusive, and hate goes first because its values also lie below the
    // dislike bound.
    if (record.value < settings.maxReputationForHate)
        return "NpcRelationshipHate";
    if (record.value < settings.maxReputationForDislike)
        return "NpcRelationshipDislike";
    return "";
}

// Zone -1 matches nothing, not even another position in zone -1. Without world services the answer
// is false, which pairRoommates, findRoommateIndex and moveNpcNear all build on.
bool inSameBlock(const WorldPosition& a, const WorldPosition& b)
{
    return g_worldServices && a.zone == b.zone && a.zone != -1 &&
           g_worldServices->blockCellOfPosition(a) == g_worldServices->blockCellOfPosition(b);
}

// The reaction text names the NPC that would say it (its own name, as written or as it stands
// inside a quoted line).
bool mentions(const std::string& text, const std::string& name)
{
    // An empty name would be found in every text, and an unnamed NPC could then never say a
    // reaction line.
    if (name.empty())
        return false;
    return text.find(name) != std::string::npos || text.find(escapePeerText(name)) != std::string::npos;
}
}

// ---------------------------------------------------------------------------------------------
// What an NPC says

bool Game::buildNpcChatLine(Actor* npc, Player* player, bool isTalk, const std::string& topic, int32_t topicHash,
                            std::string& out, const NpcChat** outChat)
{
    // Both outputs are reset first, so a call that fails early leaves no line or chat from an
    // earlier call behind.
    out.clear();
    if (outChat)
        *outChat = nullptr;
    const MonsterArchetype* archetype = npc && npc->monsterType ? npc->monsterType->getArchetype() : nullptr;
    if (!player || !archetype || !g_gameSettings)
        return false;

    // 1. A stranger introduces itself.
    if (isTalk && !player->isChattingWith(npc))
    {
        // The monster type's own introduction goes before the one of its archetype.
        const std::string& intro = npc->monsterType->introText.empty() ? archetype->introText
                                                                       : npc->monsterType->introText;
        out = insertLocParams(intro, talkParameters(*player, *npc));
        // This runs before the test for an empty text, so the NPC is recorded as the player's chat
        // partner even when there is no introduction and the call returns false.
        player->setChatNpc(true, npc);
        return !out.empty();
    }

    // These two kinds of line are for talk alone. queueNpcReactions passes isTalk as false; if it
    // came through here, it could take a waiting reaction line while trying to make new ones.
    if (isTalk)
    {
        // 2a. A word about one of its relationships.
        if (lifeRoll(tunables.relationshipChatChance))
        {
            // Records whose entity no longer resolves to an Actor are left out, which is why the
            // chosen one can be used below without a null test.
            std::vector<const ReputationRecord*> relationships;
            for (const ReputationRecord& record : npc->reputations)
                if (record.entity.getAs<Actor>())
                    relationships.push_back(&record);
            if (!relationships.empty())
            {
                const int32_t count = static_cast<int32_t>(relationships.size());
                // The random system needs no test here, since lifeRoll succeeds only when there is
                // one. The clamp keeps a draw equal to the count in range: with three records, a
                // draw of 3 becomes index 2.
                const ReputationRecord& chosen =
                    *relationships[static_cast<size_t>(std::clamp(g_randomSystem->randomInt(count, 0), 0, count - 1))];
                // An indifferent relationship gives an empty key. There is no second pick; the
                // talk goes on to the reaction lines and then to the ordinary chats.
                const std::string key = relationshipKey(chosen, *g_gameSettings);
                if (!key.empty())
                {
                    const Actor* other = chosen.entity.getAs<Actor>();
                    out = makeLocKey(key, "%s", escapePeerText(other->name).c_str());
                    return true;
                }
            }
        }
        // 2b. Something the town talks about.
        if (lifeRoll(tunables.dynamicChatChance) &&
            hasNpcReactionLine(player, npc->getCovenantIndex(), npc->getNpcType(), npc->name))
            return takeNpcReactionLine(player, npc->getCovenantIndex(), npc->getNpcType(), npc->name, out);
    }

    // 3. One of its chats on the topic (ordinary talk for a player's word), weighed by its lines.
    std::vector<const NpcChat*> chats;
    npc->collectNpcChats(chats);
    const int32_t playerLevel = player->getStat(CharacterStat::Level);
    const int32_t reputationLevel = player->getStat(CharacterStat::ReputationLevel);
    std::vector<const NpcChat*> applicable;
    float total = 0.0f;
    for (const NpcChat* chat : chats)
    {
        if (!chat || !chat->matches(topic, topicHash, isTalk, playerLevel, reputationLevel))
            continue;
        applicable.push_back(chat);
        total += chat->chatWeight();
    }
    // Written as a negated comparison so that a total of NaN is refused along with zero.
    if (applicable.empty() || !(total > 0.0f))
        return false;
    // A weighted pick: the draw is scaled to the total weight, and the first chat whose running
    // sum passes it wins. With weights 1 and 3 the total is 4; a random 0.5 gives a draw of 2, the
    // sums are 1 and then 4, so the second chat is chosen.
    const float draw = (g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f) * total;
    const NpcChat* chosen = nullptr;
    float sum = 0.0f;
    for (const NpcChat* chat : applicable)
    {
        sum += chat->chatWeight();
        // The comparison is strict, so a chat of weight 0 cannot win, not even on a draw of 0.
        if (sum > draw)
        {
            chosen = chat;
            break;
        }
    }
    // Reached when the draw is not below the final sum; the NPC then says nothing.
    if (!chosen)
        return false;
    const std::string line = chosen->randomLine();
    // A dynamic chat's line goes out with its placeholders untouched, because queueNpcReactions
    // fills them with the event's parameters.
    out = chosen->isDynamic() ? line : insertLocParams(line, talkParameters(*player, *npc));
    if (outChat)
        *outChat = chosen;
    return !out.empty();
}

// ---------------------------------------------------------------------------------------------
// Reaction lines

void Game::queueNpcReactions(const std::string& topic, const std::string& parameters, int32_t npcType,
                             Player* player, const Covenant* covenant)
{
    // Without a given player the first one present stands in. That player's level and reputation
    // level decide which chats match, and the lines made are then meant for that player alone.
    for (size_t i = 0; i < players.size() && !player; ++i)
        player = players[i];
    if (!player)
        return;
    std::vector<Actor*> candidates;
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
        if (Actor* npc = getTownNpc(slot))
            candidates.push_back(npc);
    // A covenant adds one of its planets, picked at random, to the town's NPCs.
    if (covenant)
        if (Actor* planet = covenant->getRandomPlanet(nullptr))
            candidates.push_back(planet);
    const int32_t topicHash = hashNoCase(topic);
    // An index of -1 leaves the line open to NPCs of every covenant; see lineMatches.
    const int32_t covenantIndex = covenant ? covenant->covenantIndex : -1;
    for (Actor* candidate : candidates)
    {
        // Type 0 asks NPCs of every type.
        if (npcType != 0 && candidate->getNpcType() != npcType)
            continue;
        std::string line;
        const NpcChat* chat = nullptr;
        // Each candidate is rolled for separately, so one event may leave several lines or none.
        // The chat is tested before its dynamic chance is read, and the roll comes last.
        if (!buildNpcChatLine(candidate, player, false, topic, topicHash, line, &chat) || !chat ||
            !(chat->getDynamicChance() > 0.0f) || !lifeRoll(chat->getDynamicChance()))
            continue;
        // The line is stored under the candidate's type, not the candidate, so another NPC of that
        // type may be the one who says it.
        addNpcReactionLine(candidate->getNpcType(), insertLocParams(line, parameters), chat->getDynamicTimeLimit(),
                           player, covenantIndex);
    }
}

void Game::addNpcReactionLine(int32_t npcType, const std::string& text, float seconds, Player* player,
                              int32_t covenantIndex)
{
    // An expired or spoken line's entry is used again, so the list grows only when all its lines
    // are still live.
    auto free = std::find_if(npcReactionLines.begin(), npcReactionLines.end(),
                             [](const NpcReactionLine& line) { return line.remaining <= 0.0f; });
    NpcReactionLine& line = free != npcReactionLines.end() ? *free : npcReactionLines.emplace_back();
    line.npcType = npcType;
    line.text = text;
    line.remaining = seconds;
    line.player = player;
    // Kept apart from the reference, so that a line whose player is gone does not turn into a line
    // for everybody.
    line.forPlayer = player != nullptr;
    line.covenantIndex = covenantIndex;
}

void Game::updateNpcReactionLines(float dt)
{
    // Expired lines stay in the list as free entries for addNpcReactionLine; nothing is erased
    // here.
    for (NpcReactionLine& line : npcReactionLines)
        if (line.remaining > 0.0f)
            line.remaining -= dt;
}

namespace
{
bool lineMatches(const NpcReactionLine& line, const Player* player, int32_t covenantIndex, int32_t npcType,
                 const std::string& npcName)
{
    // A speaker whose own name stands in the text is refused, so that no NPC talks about itself as
    // if it were someone else.
    return line.remaining > 0.0f && (!line.forPlayer || line.player.get() == player) && line.npcType == npcType &&
           !mentions(line.text, npcName) && (line.covenantIndex == -1 || line.covenantIndex == covenantIndex);
}
}

bool Game::hasNpcReactionLine(const Player* player, int32_t covenantIndex, int32_t npcType,
                              const std::string& npcName) const
{
    // It applies the same test as takeNpcReactionLine, so a true answer means that taking with the
    // same arguments succeeds.
    return std::any_of(npcReactionLines.begin(), npcReactionLines.end(), [&](const NpcReactionLine& line) {
        return lineMatches(line, player, covenantIndex, npcType, npcName);
    });
}

bool Game::takeNpcReactionLine(const Player* player, int32_t covenantIndex, int32_t npcType,
                               const std::string& npcName, std::string& out)
{
    NpcReactionLine* best = nullptr;
    // The line with the most time left wins, and of equal ones the first in the list.
    for (NpcReactionLine& line : npcReactionLines)
        if (lineMatches(line, player, covenantIndex, npcType, npcName) && (!best || line.remaining > best->remaining))
            best = &line;
    if (!best)
        return false;
    out = best->text;
    // Zero time marks the line as spoken: it is said once, and its entry is free again.
    best->remaining = 0.0f;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Weather, grief and the town's households

void Game::updateWeather(float dt)
{
    if (!weather)
        return;
    // The count of front changes is compared across the update, so the town reacts when a front
    // changes and not on each rainy frame.
    const uint32_t before = weather->getFrontChanges();
    weather->update(dt);
    if (weather->getFrontChanges() == before || !g_worldServices)
        return;
    float intensity = 0.0f;
    Vector2 wind;
    weather->sampleAt(g_worldServices->getTownCenterPosition(), intensity, wind);
    // An intensity of exactly 0.2 stays silent. Type 0 and the two nulls mean all NPC types, the
    // first player and no particular covenant.
    if (intensity > RainReactionIntensity)
        queueNpcReactions("Rain", std::string(), 0, nullptr, nullptr);
}

void Game::applyNpcLossHappiness(const Actor* npc, float family, float friendsMultiplier, float inView)
{
    if (!npc)
        return;
    // Without settings the distance is 0, so only an NPC on the very same spot counts as a
    // witness.
    const float viewDistance = g_gameSettings ? g_gameSettings->npcInViewDistance : 0.0f;
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
    {
        Actor* other = getTownNpc(slot);
        if (!other || other == npc)
            continue;
        const ReputationRecord* record = other->findReputationRecord(npc, false);
        if (record && record->relationship == ReputationRecord::Married)
            other->changeHappiness(family);
        // Only reputation above 50 counts. With a multiplier of -0.5, a reputation of 80 changes
        // happiness by -15 and one of 40 by nothing. The three changes add up, so a loving spouse
        // nearby gets all of them.
        other->changeHappiness(friendsMultiplier * std::max(0.0f, other->getReputationWith(npc) - NeutralReputation));
        if (Entity::distanceTo(other, npc, false) <= viewDistance)
            other->changeHappiness(inView);
    }
}

void Game::pairRoommates()
{
    const GameSettings* settings = g_gameSettings;
    if (!settings || !(settings->roommateSpouseChance > 0.0f))
        return;
    // The diagonal is the longest distance inside a block, so the search reaches the whole block
    // from wherever the NPC stands: a block of 3 by 4 needs a radius of 5. Neighbouring blocks it
    // also touches are cut by inSameBlock below.
    const float diagonal = Vector2{settings->blockWidth, settings->blockHeight}.length();
    std::vector<Entity*> found;
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
    {
        Actor* npc = getTownNpc(slot);
        if (!npc)
            continue;
        findEntitiesInRadius(npc->position, diagonal, false, found);
        for (Entity* entity : found)
        {
            auto* other = dynamic_cast<Actor*>(entity);
            if (!other || other == npc || !other->isNpc() || !inSameBlock(npc->position, other->position) ||
                other->isMale() == npc->isMale())
                continue;
            // Two NPCs who both hold slots meet in this loop from either side and so get two
            // rolls.
            if (lifeRoll(settings->roommateSpouseChance))
                marryNpcs(npc, other, true);
        }
    }
}

// Only a home of the NPC's own kind: a newly wed townswoman moving into the warmaster's post would
// send the warmaster to live in her house and leave the town's warmaster a settler.
int32_t Game::findRoommateIndex(const Actor* npc) const
{
    if (!npc || !g_worldServices)
        return -1;
    // The slot's place is compared, not where its holder stands, so an empty slot can be the
    // answer too.
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
        if (getTownNpc(slot) != npc && getTownNpcSlotType(slot) == npc->getNpcType() &&
            inSameBlock(g_worldServices->getNpcPosition(slot), npc->position))
            return slot;
    return -1;
}

void Game::assignVisitTarget(int32_t index, Actor* actor)
{
    if (!actor || index < 0 || index >= getTownNpcCount() || !g_worldServices)
        return;
    // The target is null when the slot is empty; the position is set all the same.
    actor->visitTarget = getTownNpc(index);
    actor->visitPosition = g_worldServices->getNpcPosition(index);
}

void Game::moveNpcNear(const Entity* anchor, Entity* npc, int32_t tries)
{
    if (!anchor || !npc)
        return;
    // An NPC already in the anchor's block is not moved. After the last try it stays wherever that
    // warp left it, even if that is another block.
    for (int32_t attempt = 0; attempt < tries && !inSameBlock(anchor->position, npc->position); ++attempt)
    {
        npc->warpNear(anchor->position);
        // The home moves with each warp, so it does not stay behind at the old place.
        if (auto* actor = dynamic_cast<Actor*>(npc))
            actor->setHome(actor->position);
    }
}

void Game::raiseTownNpcLevels(const Player* player)
{
    if (!player)
        return;
    // The stat is the given player's own level, not the highest among the players.
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
        if (Actor* npc = getTownNpc(slot))
            npc->raiseLevelTo(player->getStat(CharacterStat::Level));
}
