// The special effects of a performed skill besides striking and helping: summons and their caps,
// raising a dead body as a servant, moving a victim (push, pull, blink, teleport, a fall to a
// lower level, a random place), boarding a ship with the crew of an item, a skill object set into
// the world, a faction alerted against the user's target, morale around the user and the re-roll
// of the user's powerups. A skill keeps no list of its summons: it finds them again among the
// user's followers, so a summon or a boarded ship that is gone meanwhile simply is not found.
#include "server/creatures/Skill.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/RuleFormulas.h"
#include "definitions/SkillDefinition.h"
#include "model/DamageList.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/NewUndeadMark.h"
#include "server/creatures/SkillList.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rings of free spots searched around a summon's place, and around an aimed teleport.
constexpr int32_t SummonRings = 6;
constexpr int32_t AimRings = 6;
constexpr float BoardingSoundRange = 200.0f;
// The query asks for all kinds of entity except the source; actorsAround then sorts out the actors
// itself.
constexpr int32_t CreatureRadiusFlags = EntityQueryFlags::Any | EntityQueryFlags::NotSource;

void tellUser(const Entity* user, int32_t messageType, const char* key)
{
    if (g_game && user)
        g_game->sendMessageTo(makeLocKey(key), messageType, user, 1);
}

// A living actor that is not on its way out.
bool isLivingSummon(const Actor& actor)
{
    return !actor.isDeadActor() && actor.lifeState != ActorLifeState::Removed;
}

// The user's followers that are actors, in the order they joined.
void actorFollowers(const Entity* user, std::vector<Actor*>& out)
{
    // The list is emptied first, so a user that is no creature yields an empty result and not
    // leftovers from an earlier call.
    out.clear();
    const auto* leader = dynamic_cast<const Sentient*>(user);
    if (!leader)
        return;
    std::vector<Sentient*> followers;
    leader->getFollowers(followers);
    for (Sentient* follower : followers)
        if (auto* actor = dynamic_cast<Actor*>(follower))
            out.push_back(actor);
}

// The one of least health, the first of equals; the list is not empty.
std::vector<Actor*>::iterator weakestOf(std::vector<Actor*>& actors)
{
    // Compares health points, not the share of the maximum: 30 of 300 is weaker than 40 of 40.
    // Callers dereference the result, which is why the list must hold at least one actor.
    return std::min_element(actors.begin(), actors.end(),
                            [](const Actor* a, const Actor* b) { return a->health < b->health; });
}

const DatabaseEntry* monsterTypeEntry(const Actor& actor)
{
    return actor.monsterType ? actor.monsterType->getEntry() : nullptr;
}

const DatabaseEntry* archetypeEntry(const Actor& actor)
{
    return actor.archetype ? actor.archetype->getEntry() : nullptr;
}

// Serves both for immediate despawns, with a delay of 0, and for the time limits of summons and
// skill objects.
void postDelete(Entity& entity, float delay)
{
    entity.postEvent(EntityEvent::Delete, delay);
}

// A monster made for a summon that cannot stay: out of the Game when it was placed, then deleted.
void discard(Actor* monster)
{
    if (!monster)
        return;
    if (g_game)
        g_game->removeEntity(monster);
    delete monster;
}

// The field is chosen by a member pointer, so one helper serves the different boarding bonuses.
// Without a covenant the factor is 1, and callers can multiply without a check.
float covenantBonus(const CovenantDefinition* covenant, float CovenantDefinition::*field)
{
    return covenant ? signedMultiplier(covenant->*field, false) : 1.0f;
}

// The faction whose creatures a name selects: -2 for "all", -1 for none.
int32_t factionSelection(const std::string& name)
{
    if (name.empty())
        return -1;
    // The name is lowered letter by letter for the comparison, so "All" and "ALL" select everyone
    // too.
    if (std::equal(name.begin(), name.end(), "all", "all" + 3,
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }) &&
        name.size() == 3)
        return -2;
    const Faction* faction = g_factionSystem ? g_factionSystem->findFaction(name) : nullptr;
    // An unknown name ends as -1 just like no name, so callers treat both as nobody.
    return faction ? faction->index : -1;
}

// The circle lies around the user, and the user itself is kept out, so effects on the user need a
// step of their own.
void actorsAround(const Entity* user, float range, std::vector<Actor*>& out)
{
    out.clear();
    if (!g_game || !user)
        return;
    std::vector<Entity*> found;
    g_game->findEntities(user, range, CreatureRadiusFlags, user->position, false, found);
    for (Entity* entity : found)
        if (auto* actor = dynamic_cast<Actor*>(entity); actor && actor != user)
            out.push_back(actor);
}
}

// ---------------------------------------------------------------------------------------------
// Summons

bool Skill::teleports() const
{
    // moveVictim asks this before it calls teleportVictim, so a new kind of movement has to be
    // added in both places or it will not be carried out.
    if (!definition)
        return false;
    const SkillDefinitionValues& values = definition->getValues();
    return values.teleport || values.teleportDown || values.teleportRandom || values.blink ||
           values.teleportRandomLevel || values.teleportAway != 0.0f;
}

// A free aim is kept exactly as it is; a blocked one is replaced by a free spot found within
// AimRings. Without a Game there is nothing to test against and the aim is accepted.
bool Skill::freeAimSpot(Entity* user, const Entity* mover, WorldPosition& out) const
{
    if (!aimPositionFor(user, out))
        return false;
    if (!g_game || g_game->isSpotFree(out, mover, 0, false))
        return true;
    WorldPosition spot;
    if (!g_game->findFreeSpot(out, spot, AimRings, mover, false, false, false, 0))
        return false;
    out = spot;
    return true;
}

// For a skill counted per item, the cap grows with the equipped items whose use skill summons the
// same monster type: a cap of 2 and two such items allow 4.
int32_t Skill::summonCap(int32_t level, const Entity* user) const
{
    const SkillDefinitionValues& values = definition->getValues();
    int32_t cap = definition->getMonsterMaxCount(level);
    const DatabaseEntry* type = definition->getMonsterType();
    if (!values.monsterCountPerItem || !type)
        return cap;
    const auto* holder = dynamic_cast<const Sentient*>(user);
    const InventoryBase* inventory = holder ? holder->getInventory() : nullptr;
    int32_t items = 0;
    for (int32_t place = 0; inventory && place < EquipedLocation::Count; ++place)
    {
        const ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place);
        const SkillBase* skill = item ? item->getUseSkill() : nullptr;
        const SkillDefinition* other = skill ? skill->definition : nullptr;
        if (!other || other->getMonsterType() != type)
            continue;
        // When monster levels do not follow the user's level, items of another skill level are
        // left out, since each level then keeps its own group of summons.
        if (values.monsterLevelPerUserLevel == 0.0f && skill->getLevel() != level)
            continue;
        ++items;
    }
    return cap * items;
}

void Skill::collectSummons(const Entity* user, std::vector<Actor*>& out) const
{
    actorFollowers(user, out);
    const bool byLevel = definition->countsMonstersPerItem();
    // With counting per item, followers whose level differs from the skill's are dropped as well,
    // so that items of different levels do not use up or replace each other's summons.
    std::erase_if(out, [&](Actor* actor) { return !isLivingSummon(*actor) || (byLevel && actor->getLevel() != getLevel()); });
}

int32_t Skill::countSummons(const Entity* user, const DatabaseEntry* entry) const
{
    std::vector<Actor*> summons;
    collectSummons(user, summons);
    return static_cast<int32_t>(std::count_if(summons.begin(), summons.end(), [entry](const Actor* actor) {
        // Either match counts, because summonMonsters passes an archetype for a skill with a list
        // of them and a monster type otherwise.
        return archetypeEntry(*actor) == entry || monsterTypeEntry(*actor) == entry;
    }));
}

// Gives up the weakest first and returns how many really went, which is less than count when too
// few summons of the type exist. The caller subtracts that number from its own count.
int32_t Skill::despawnWeakestSummons(const Entity* user, const DatabaseEntry* type, int32_t count) const
{
    std::vector<Actor*> summons;
    collectSummons(user, summons);
    std::erase_if(summons, [type](const Actor* actor) { return monsterTypeEntry(*actor) != type; });
    int32_t despawned = 0;
    for (; despawned < count && !summons.empty(); ++despawned)
    {
        const auto weakest = weakestOf(summons);
        postDelete(**weakest, 0.0f);
        // The deletion is only posted, so the chosen one must leave this local list, or the next
        // round would pick it again.
        summons.erase(weakest);
    }
    return despawned;
}

// Looks at all living followers without regard to level, unlike collectSummons, so listed types go
// whichever skill brought them.
void Skill::despawnListedSummons(const Entity* user) const
{
    const std::vector<const DatabaseEntry*>& listed = definition->getDespawnMonsterTypes();
    if (listed.empty())
        return;
    std::vector<Actor*> followers;
    actorFollowers(user, followers);
    for (Actor* actor : followers)
        if (isLivingSummon(*actor) && std::find(listed.begin(), listed.end(), monsterTypeEntry(*actor)) != listed.end())
            postDelete(*actor, 0.0f);
}

// Three sources in falling priority: the listed archetypes, the monster type, a random monster for
// the zone. Null means that nothing could be made, and the caller goes on without it.
Actor* Skill::createSummon(const WorldPosition& position, int32_t level) const
{
    if (!g_spawnSystem)
        return nullptr;
    const int32_t minRarity = definition->getMinMonsterRarity();
    const int32_t maxRarity = definition->getMaxMonsterRarity();
    if (!definition->getMonsterArchetypes().empty())
    {
        // The list is an order of preference, not a draw: the first archetype that can be made is
        // used and later ones are fallbacks. If none works, the monster type is not tried.
        for (const DatabaseEntry* archetype : definition->getMonsterArchetypes())
            if (archetype)
                if (Actor* made =
                        g_spawnSystem->spawnMonsterOfArchetype(archetype->name(), position, level, minRarity, maxRarity))
                    return made;
        return nullptr;
    }
    if (const DatabaseEntry* type = definition->getMonsterType())
        return g_spawnSystem->spawnMonsterByEntry(position, type, level, minRarity, maxRarity);
    // A random monster can turn out unfit for this place, so up to three are tried before giving
    // up.
    for (int32_t tries = 0; tries < 3; ++tries)
    {
        Actor* made = g_spawnSystem->spawnRandomMonster(position.zone, 1.0f, false, minRarity, maxRarity);
        if (!made)
            continue;
        if (!g_spawnSystem->isFarFromSameType(made, position) || !g_spawnSystem->placeMonster(position, made, nullptr, false))
        {
            discard(made);
            continue;
        }
        // This is tested after the monster was placed, so it may already be in the Game; discard
        // takes it out there before deleting it.
        if (!made->archetype || !made->archetype->canBeSpawned)
        {
            discard(made);
            continue;
        }
        return made;
    }
    return nullptr;
}

bool Skill::summonMonsters(Entity* user, Entity* target)
{
    if (!definition || !user)
        return false;
    const SkillDefinitionValues& values = definition->getValues();
    // A body is used as the place of the summon only if the skill needs one; otherwise target is
    // merely an enemy to hate.
    Entity* body = values.needsDeadBody ? target : nullptr;
    const int32_t level = getLevel();
    int32_t n = values.monstersToSpawn;
    // One bound of at least 1 is enough for the random range to replace the fixed number.
    if ((values.minMonstersToSpawn >= 1 || values.maxMonstersToSpawn >= 1) && g_randomSystem)
        n = g_randomSystem->randomIntRange(values.minMonstersToSpawn, values.maxMonstersToSpawn, 0);

    const int32_t cap = summonCap(level, user);
    // A cap below 1 sets no limit here. Only a Sentient has followers to count, so other users
    // skip this block too.
    if (cap >= 1 && dynamic_cast<Sentient*>(user))
    {
        const DatabaseEntry* type = definition->getMonsterType();
        const std::vector<const DatabaseEntry*>& archetypes = definition->getMonsterArchetypes();
        // Existing summons are counted by the first archetype, else by the type. A skill with
        // neither counts 0, so its cap limits the number made by one use and not the total.
        int32_t e = !archetypes.empty() ? countSummons(user, archetypes.front()) : type ? countSummons(user, type) : 0;
        // Here old summons stay and the new ones are cut to the room left: with a cap of 5, four
        // present and three wanted, one is made; with five present the use fails.
        if (values.dontReplaceSpawns && cap < e + n)
        {
            n = cap - e;
            if (n < 1)
                return false;
        }
        // Here old summons make way: with a cap of 5, four present and three wanted, the two
        // weakest go, e becomes 2 and all three new ones fit.
        if (type && cap < e + n)
            e -= despawnWeakestSummons(user, type, e + n - cap);
        // Still too many, either because more are wanted than the cap allows or because a skill
        // with archetypes and no type despawned nothing. So the number is cut: a maximum of 3 with
        // none left and five wanted gives three.
        if (cap < e + n)
            n = definition->getMonsterMaxCount(level) - e;
    }
    int32_t monsterLevel = definition->getMonsterLevel(level, user->getLevel());
    // A level of 0 from the definition stands for the user's own level.
    if (monsterLevel == 0)
        monsterLevel = user->getLevel();
    if (n < 1)
        return false;

    for (int32_t i = 0; i < n; ++i)
    {
        // The place is set anew in each round, because aimPositionFor overwrites it.
        WorldPosition position = body ? body->position : user->position;
        if (values.monsterSpawnAtMouse && !aimPositionFor(user, position))
        {
            showUseFailure(SkillUseResult::OutOfRange, user);
            return false;
        }
        Actor* monster = createSummon(position, monsterLevel);
        // A round that yields no monster is skipped and does not make the use fail.
        if (!monster)
            continue;
        WorldPosition spot;
        if (!g_game || !g_game->findFreeSpot(position, spot, SummonRings, monster, false, false, false, 0))
        {
            // The monster has no leader or time limit yet, so it has to be discarded here or
            // nobody would remove it. Summons from earlier rounds remain.
            discard(monster);
            return false;
        }
        monster->setPosition(spot);
        // The destination moves along with the position, so the monster has no reason to walk off
        // to some other place.
        monster->setDestination(spot);
        if (monster->isPetrified())
            monster->clearPetrification();
        makeSummon(monster, user);
        // This has to follow makeSummon, which clears the monster's opponents and would wipe out
        // the hate for the target.
        if (dynamic_cast<Sentient*>(target))
            monster->addHate(target, 1.0f, 0);
    }
    // Runs after the new monsters have joined the user, so a listed type that is also the summoned
    // type would take the new ones away as well.
    despawnListedSummons(user);
    return true;
}

// Turns a fresh monster or a resurrected body into the user's servant. Since raiseDead passes
// creatures with a past, it also has to strip what is left of their former life, such as
// attackers, opponents and the undead mark.
Actor* Skill::makeSummon(Actor* monster, Entity* user) const
{
    const SkillDefinitionValues& values = definition->getValues();
    const int32_t level = getLevel();
    monster->firstLife = false;
    // Creatures whose archetype hides with certainty stay hidden; the others appear in the open.
    if (monster->archetype && monster->archetype->hideChance < 1.0f)
        monster->flags &= ~uint32_t(EntityFlags::Hidden);
    // raiseDead reads the same entry to recognise the servants it raised before, so without this
    // effect they would not count against its maximum.
    const std::string effect = definition->getEntry() ? definition->getEntry()->getString("MonsterStatusEffect") : "";
    if (!effect.empty())
        monster->addStatusEffectByName(effect, user, level, 0);
    if (!definition->spawnedMonstersSaved())
        monster->dontSave = true;
    auto* leader = dynamic_cast<Sentient*>(user);
    // Being a follower is the sole record of a summon. One that is not added is not found by the
    // counting and despawning methods and so does not use up the cap.
    if (values.monsterAddAsFollower && leader)
        Sentient::addFollower(-1, monster, leader);
    // A limit of 0 or less means that no deletion is posted.
    if (const float limit = definition->getMonsterTimeLimit(level); limit > 0.0f)
        postDelete(*monster, limit);
    if (values.markAsPet)
    {
        monster->isPetActor = true;
        monster->clearPetrification();
        monster->solidType = SolidType::Pet;
    }
    if (values.monsterSyncDirection && user)
        monster->facing = normalizeAngle180(user->facing);
    if (values.monsterSyncVelocity && user)
        monster->currentSpeed = user->getCurrentSpeed();
    if (leader)
    {
        leader->getSkills().applyRaisedCreatureEffects(monster, leader);
        if (g_game)
            g_game->notifyQuestsOfRaisedMonster(user, monster);
    }
    NewUndeadMark::clearFrom(*monster);
    // Health is filled after the status effect and the leader's effects, so a maximum changed by
    // them is the one that counts.
    monster->health = monster->maxHealth;
    monster->clearAttackers();
    monster->clearOpponents();
    return monster;
}

// ---------------------------------------------------------------------------------------------
// Raising the dead

bool Skill::useOnDeadBody(Entity* user, Entity* body)
{
    // raiseDead reports nothing back, so a fit body makes the use count even if it could not be
    // raised, and the item is dropped in either case. The body can still be read afterwards,
    // because it is resurrected in place and not replaced.
    if (!definition || !user || !body || !isValidVictim(body, user))
        return false;
    raiseDead(body, user);
    dropRaiseItem(body, body->getLevel());
    return true;
}

// Finds the servants of earlier uses by the effect that makeSummon gave them. Followers at 0
// health are left out, except those whose maximum is below 1 and who thus have no health to lose.
void Skill::followersWithEffect(const Entity* user, const std::string& name, std::vector<Actor*>& out)
{
    actorFollowers(user, out);
    std::erase_if(out, [&name](const Actor* actor) {
        return !((actor->maxHealth < 1 || actor->health > 0) && actor->hasStatusEffectNamed(name));
    });
}

void Skill::raiseDead(Entity* body, Entity* user) const
{
    auto* dead = dynamic_cast<Actor*>(body);
    // Without monsterResurrect the body stays dead, and the use consists of the item that
    // dropRaiseItem may leave.
    if (!definition->getValues().monsterResurrect || !dead)
        return;
    if (!dead->canAutoRevive())
    {
        tellUser(user, MessageType::Personal, "CantBeRaised");
        return;
    }
    // A maximum below 1 sets no limit to the servants raised.
    const int32_t m = definition->getMonsterMaxCount(getLevel());
    if (m >= 1 && dynamic_cast<Sentient*>(user))
    {
        const std::string effect = definition->getEntry() ? definition->getEntry()->getString("MonsterStatusEffect") : "";
        std::vector<Actor*> raised;
        followersWithEffect(user, effect, raised);
        auto count = static_cast<int32_t>(raised.size());
        if (count >= m)
        {
            // One servant is given up per use: with a maximum of 3 and three raised, the weakest
            // goes, the count falls to 2 and the body can rise. The list cannot be empty here,
            // because count is at least m and m at least 1.
            postDelete(**weakestOf(raised), 0.0f);
            --count;
        }
        // Reached with more servants than allowed: five with a maximum of 3 leaves four, and the
        // body is not raised.
        if (count >= m)
            return;
    }
    // The body must live again before makeSummon, which fills its health and hands it to the user.
    dead->resurrect();
    makeSummon(dead, user);
}

void Skill::dropRaiseItem(Entity* body, int32_t level) const
{
    const std::string& base = definition->getValues().spawnFromBaseItemType;
    if (!body || base.empty() || !g_spawnSystem || !g_database)
        return;
    Item* item = g_spawnSystem->createItem(g_database->findEntry(base), level, 0);
    // The new item belongs to this method until it lies on the ground. If it cannot be dropped,
    // nobody else owns it and it is deleted here.
    if (item && !ItemGround::dropItem(body->position, false, item, false, false, false))
        delete item;
}

// ---------------------------------------------------------------------------------------------
// Moving the victim

bool Skill::teleportVictim(Entity* victim, Entity* user)
{
    if (!definition || !victim || victim->isPlanet())
        return false;
    const SkillDefinitionValues& values = definition->getValues();
    // Starts at the victim's own place, so a branch that changes only part of it, such as the
    // zone, keeps the rest.
    WorldPosition d = victim->position;
    // The modes exclude each other and the first one set wins, so a skill with both teleportAway
    // and blink only pushes or pulls.
    if (values.teleportAway != 0.0f)
    {
        if (!user)
            return false;
        // The unit vector points from the user to the victim, so a positive move pushes away and a
        // negative one pulls closer.
        Vector2 u = WorldPosition::difference(user->position, victim->position);
        const float distance = u.normalize();
        const float t = values.teleportAway;
        float move = t;
        // A pull stops at half its strength from the user. For -10: a victim 3 away stays, one 12
        // away moves by 5 - 12 = -7 and ends 5 away, and one 20 away moves the full 10.
        if (t < 0.0f)
        {
            const float pull = -t;
            if (distance < 0.5f * pull)
                move = 0.0f;
            else if (distance < 1.5f * pull)
                move = 0.5f * pull - distance;
        }
        d = WorldPosition::offsetCopy(victim->position, u * move);
    }
    else if (values.blink)
    {
        if (g_randomSystem)
        {
            const float angle = g_randomSystem->nextFloat(0) * 360.0f;
            // The distance is spread evenly between the two bounds: from 4 to 10, a roll of 0.5
            // gives 7.
            const float distance = values.blinkMinDist + g_randomSystem->nextFloat(0) *
                                                             (values.blinkMaxDist - values.blinkMinDist);
            d = WorldPosition::offsetCopy(victim->position, Vector2::fromAngle(angle) * distance);
        }
    }
    else if (values.teleport)
    {
        // The aim of the owning player, held to its zone and neighbours, to "MaxRange" and to a
        // free spot; anything else fails the use.
        if (!getOwnerPlayer() || !user)
            d.zone = -1;
        else if (!freeAimSpot(user, victim, d))
        {
            showUseFailure(SkillUseResult::OutOfRange, user);
            return false;
        }
    }
    else if (values.teleportDown)
    {
        // The number of levels to fall is drawn between the two bounds; without a random system it
        // is the lower one.
        const int32_t k = g_randomSystem ? g_randomSystem->randomIntRange(values.teleportDownMinLevels,
                                                                          values.teleportDownMaxLevels, 0)
                                         : values.teleportDownMinLevels;
        int32_t level = victim->position.zone;
        int32_t steps = 0;
        // getParentLevel names the level a level's down link leads to: the one below it.
        for (; steps < k && g_worldServices; ++steps)
        {
            const int32_t below = g_worldServices->getParentLevel(level);
            // The fall ends at the lowest level that can be reached: three levels drawn with two
            // below gives two.
            if (below < 0)
                break;
            level = below;
        }
        // With no level below there is nowhere to fall, and the victim counts as not moved.
        if (steps == 0)
            return false;
        // Only the zone changes, so the victim arrives at the same coordinates one or more levels
        // down.
        d.zone = level;
    }
    else if (values.teleportRandom)
    {
        d = g_worldServices ? g_worldServices->randomPositionInLevel(victim->position.zone) : WorldPosition();
    }
    else if (values.teleportRandomLevel)
    {
        // Secret levels are taken off the count, which keeps the draw below the number of ordinary
        // levels.
        const int32_t count = g_worldServices ? g_worldServices->getLevelCount() - g_worldServices->getSecretLevelCount()
                                              : 0;
        d = count > 0 && g_randomSystem ? g_worldServices->randomPositionInLevel(g_randomSystem->randomInt(count, 0))
                                        : WorldPosition();
    }
    // With collision in use the place is aligned to the tile grid. This can carry it over the edge
    // of the zone, so it is wrapped afterwards.
    if (g_gameSettings && g_gameSettings->useCollision && d.zone >= 0)
    {
        Vector2 point(d.x, d.y);
        snapToTileGrid(point);
        d.x = point.x;
        d.y = point.y;
        d.wrapToZone();
    }
    // A special monster cannot be taken to another zone by somebody else. It can still be moved
    // within its zone or use such a skill on itself.
    if (victim != user && d.zone >= 0 && d.zone != victim->position.zone && dynamic_cast<Sentient*>(victim) &&
        static_cast<Sentient*>(victim)->isSpecialMonster())
        return false;
    // A negative zone says that no destination was set. The result is still true, so moveVictim
    // goes on with its effects although the victim has not been moved.
    if (d.zone < 0)
        return true;
    if (values.teleportDown && g_game)
    {
        const std::string level = g_worldServices ? g_worldServices->getLevelDisplayName(d.zone) : std::string();
        const std::string text = makeLocKey("XFellToLevelY", "%s %s", g_game->getDisplayName(victim, false, false).c_str(),
                                            level.c_str());
        g_game->sendMessage(MessageType::Announcement, text, 1, 0, -1, -1);
    }
    victim->warp(d, victim == user ? 1 : 0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Boarding

void Skill::startBoarding(Entity* victim, Entity* user, ItemBase* item)
{
    // Boarding exists only with the expansion; without it the call does nothing.
    if (!g_platform || !g_platform->expansionPresent())
        return;
    // A second use while boarding is a request to leave, not a new attack. stopBoarding may refuse
    // it while the ship's shields are up.
    if (boarding)
    {
        stopBoarding(user, false);
        return;
    }
    auto* ship = dynamic_cast<Sentient*>(victim);
    // The item is the crew. Its covenant entry is needed because it names the status effect put on
    // the ship.
    if (!ship || !user || !item || !item->covenantEntry)
        return;
    // Shields have to be down before anyone can get across, and stopBoarding asks the same of
    // those who want to go back.
    if (ship->getStat(CharacterStat::Shields) >= 1)
    {
        tellUser(user, MessageType::Refusal, "BoardingShields");
        return;
    }
    const auto* actor = dynamic_cast<const Actor*>(ship);
    if (!actor || !actor->archetype || !actor->archetype->canBeBoarded)
    {
        tellUser(user, MessageType::Refusal, "BoardingFail");
        return;
    }
    boarding = true;
    boardedShip = ship;
    // A fresh key from the ship marks this one boarding. updateBoarding and stopBoarding find the
    // effect by it, so several boarders on one ship are told apart.
    boardingKey = ship->nextSourceKey();
    // Set before the effect below is inflicted, since that asks getLevel for its level.
    fixedLevel = item->itemLevel;
    if (g_combatSystem)
        g_combatSystem->inflictStatusEffectByName(ship, "StatusEffectBoardEnemy" + item->covenantEntry->name(), user,
                                                  getLevel(), boardingKey);
    user->playSound("Sounds/Ship/boardingAttack.ogg", BoardingSoundRange, 0.0f);
}

// Fights one round between crew and ship. The crew's item stands in for its health: blows against
// the boarders wear down its durability, and a broken item ends the boarding.
void Skill::updateBoarding(ItemBase* crew)
{
    auto* user = dynamic_cast<Entity*>(owner);
    auto* item = dynamic_cast<Item*>(crew);
    if (!boarding || !user || !item || !g_gameSettings || !g_randomSystem)
        return;
    const GameSettings& settings = *g_gameSettings;
    const CovenantDefinition* covenant = settings.findCovenantDefinitionByEntry(item->covenantEntry);
    auto* ship = boardedShip.getAs<Sentient>();
    auto* holder = dynamic_cast<Sentient*>(user);
    // The boarding has failed if the ship is gone, was destroyed or no longer carries this
    // boarding's effect. The crew then pays with durability.
    if (!ship || ship->isDead() || !ship->hasStatusEffectFromSource(boardingKey))
    {
        // The loss is measured against the full durability with its multiplier: 40 with a
        // multiplier of 0.5 gives 60, of which the rolled share is lost.
        const auto m = static_cast<int32_t>((1.0f + item->durabilityMult) * static_cast<float>(item->maxDurability));
        const float loss = static_cast<float>(m) * settings.rollBoardingFailDamage() *
                           covenantBonus(covenant, &CovenantDefinition::BoardingDamageTakenBonus);
        if (const int32_t w = g_randomSystem->roundRandomly(loss); w > 0)
            item->damageDurability(w, holder, false);
        // The stop is forced, because a retreat that waited for the shields would leave the crew
        // in the failed state.
        stopBoarding(user, true);
        return;
    }
    // Most of the work below depends on this draw, so a call does not have to bring a fight.
    if (!g_randomSystem->chance(settings.boardingAttackChance, 0))
        return;
    // Each further boarder adds to the boost, and the crew's own effect is taken off: three
    // effects at 0.1 each give 0.2.
    const float boost = settings.boardingBoostPerBoarder * static_cast<float>(ship->countBoarderEffects() - 1);
    const auto level = static_cast<float>(getLevel());
    float a = settings.boardingBoarderAttackPerLevel * level;
    // With an attack of 5 per level at level 10 and a boost of 0.2, 50 becomes 60 before the
    // covenant bonus is multiplied in.
    a = (a + a * boost) * covenantBonus(covenant, &CovenantDefinition::BoardingAttackBonus);
    const float v = settings.boardingVictimDefensePerLevel * static_cast<float>(ship->getLevel());
    if (g_randomSystem->chance(contestChance(roundToInt(a), roundToInt(v)), 0))
    {
        const float dmg = settings.rollBoarderDamage(getLevel()) *
                          covenantBonus(covenant, &CovenantDefinition::BoardingDamageBonus);
        if (const int32_t k = g_randomSystem->roundRandomly(dmg); k > 0)
            ship->applyDamage(k, user, false, false, false, false, false, false, true, true);
        // The ship has fallen to the crew: the extra loot drops, the item may gain a level, the
        // kill is credited to the user and the other boarders are told. The return keeps a dead
        // ship from striking back.
        if (ship->isDead())
        {
            if (auto* captured = dynamic_cast<Actor*>(ship))
                for (int32_t i = 0; i < settings.boardingExtraLoot; ++i)
                    captured->dropLoot(true, true, settings.boardingExtraLootItemsChance);
            if (holder && item->rollEgoLevelUp(holder, holder, ship, false, this))
                item->egoLevelUp(holder);
            if (g_combatSystem)
                g_combatSystem->handleKill(ship, user, true, this);
            user->playSound("Sounds/Ship/boardingSuccess.ogg", BoardingSoundRange, 0.0f);
            ship->notifyBoarderInflicters();
            return;
        }
    }
    // The ship's turn comes whether or not the boarders' blow landed. Its attack goes by its level
    // alone, while the crew's defence has the same boost by other boarders as its attack.
    const float va = settings.boardingVictimAttackPerLevel * static_cast<float>(ship->getLevel());
    float d = settings.boardingBoarderDefensePerLevel * level;
    d = (d + d * boost) * covenantBonus(covenant, &CovenantDefinition::BoardingDefenseBonus);
    if (!g_randomSystem->chance(contestChance(roundToInt(va), roundToInt(d)), 0))
        return;
    DamageList blows;
    // The blow is built from the ship's own damage against the user, but after scaling it is taken
    // from the durability of the crew's item and not from the user's health.
    ship->addDamageBonuses(nullptr, user, blows);
    blows.scale(settings.boardingVictimDamageMult);
    blows.scale(covenantBonus(covenant, &CovenantDefinition::BoardingDamageTakenBonus));
    if (const int32_t w = blows.roll(); w > 0)
    {
        item->damageDurability(w, holder, false);
        if (item->isBroken())
            stopBoarding(user, true);
    }
}

// Ends the boarding and frees the skill for another one. On a refusal the state is left as it was,
// so the crew fights on.
void Skill::stopBoarding(Entity* user, bool forced)
{
    if (!boarding)
        return;
    auto* ship = boardedShip.getAs<Sentient>();
    // Shields hold back only a voluntary retreat from a ship that still exists and lives; a forced
    // stop goes through.
    if (ship && !forced && !ship->isDead() && ship->getStat(CharacterStat::Shields) >= 1)
    {
        tellUser(user, MessageType::Personal, "UnboardingShields");
        return;
    }
    // The effect has to be ended while the key is still known, since the key is cleared just
    // below.
    if (ship)
        ship->endStatusEffectsFromSource(boardingKey);
    boarding = false;
    boardedShip = nullptr;
    boardingKey = 0;
}

// ---------------------------------------------------------------------------------------------
// Objects, alerts, morale and powerups

void Skill::spawnSkillObject(Entity* user, Entity* target)
{
    if (!definition || !user || !g_spawnSystem)
        return;
    const SkillDefinitionValues& values = definition->getValues();
    if (values.spawnObject.empty())
        return;
    WorldPosition position = user->position;
    // The value is a share of the way to the target, not a distance: 0.5 with a target 20 away
    // puts the object 10 from the user, and 1 puts it on the target.
    if (values.spawnObjectDistToEnemy > 0.0f && target)
        position = WorldPosition::offsetCopy(
            user->position, WorldPosition::difference(user->position, target->position) * values.spawnObjectDistToEnemy);
    Entity* object = g_spawnSystem->spawnObject(values.spawnObject, position, false);
    if (!object)
        return;
    if (values.spawnObjectAdditional)
        g_spawnSystem->addAdditionalSpawns(object);
    // Without a positive time no deletion is posted and the object stays.
    if (values.spawnObjectTime > 0.0f)
        postDelete(*object, values.spawnObjectTime);
}

// Makes the selected creatures around the user hate the user's current target, which must be a
// creature.
void Skill::alertFaction(Entity* user)
{
    if (!definition || !user)
        return;
    const SkillDefinitionValues& values = definition->getValues();
    Entity* target = dynamic_cast<Sentient*>(user->getTarget());
    if (!target)
        return;
    const int32_t faction = factionSelection(values.alertFaction);
    if (faction == -1)
        return;
    float hate = 1.0f;
    if (values.alertHateMult > 0.0f)
    {
        // The hate follows the damage the user could do with this skill: a roll of 20 with a
        // multiplier of 1.5 gives 30. It is rolled once, so everyone alerted gets the same amount.
        // Without a multiplier it is 1.
        DamageList damage;
        user->addDamageBonuses(this, target, damage);
        hate = static_cast<float>(damage.roll()) * values.alertHateMult;
    }
    std::vector<Actor*> actors;
    actorsAround(user, values.maxRange, actors);
    // The selection -2 matches every actor in range; otherwise the faction index has to be the
    // same.
    for (Actor* actor : actors)
        if (faction == -2 || actor->getFactionIndex() == faction)
            actor->addHate(target, hate, 0);
}

void Skill::applyMoraleChange(Entity* user)
{
    if (!definition || !user)
        return;
    const SkillDefinitionValues& values = definition->getValues();
    std::vector<Actor*> around;
    // The search around the user is made only when one of the two groups is asked for, so a skill
    // that changes just the user's morale skips it.
    if (values.moraleEveryone || !values.moraleFaction.empty())
        actorsAround(user, values.maxRange, around);
    if (values.moraleEveryone)
        for (Actor* actor : around)
            actor->changeMorale(values.moraleChange);
    // Only a real faction index passes here. The name "all" gives -2 and selects nobody in this
    // step; reaching everyone is the task of moraleEveryone.
    if (const int32_t faction = values.moraleFaction.empty() ? -1 : factionSelection(values.moraleFaction); faction >= 0)
        for (Actor* actor : around)
            if (actor->getFactionIndex() == faction)
                actor->changeMorale(values.moraleChange);
    // The user is not in the list from actorsAround, so its own change has to be made separately.
    if (auto* self = dynamic_cast<Actor*>(user); values.moraleSelf && self)
        self->changeMorale(values.moraleChange);
}

// Replaces powerups in the first places of the main inventory group, each by the rarest usable one
// of several random tries.
void Skill::rerollPowerups(Entity* user, int32_t tries)
{
    auto* holder = dynamic_cast<Sentient*>(user);
    InventoryBase* inventory = holder ? holder->getInventory() : nullptr;
    if (tries < 1 || !inventory || !g_spawnSystem)
        return;
    int32_t places = 0;
    for (int32_t place = 0; place < 3; ++place)
        if (inventory->getItem(InventoryGroupIndex::Main, place))
            ++places;
    // A holder with nothing in these places still gets one roll.
    places = std::max(places, 1);
    for (int32_t place = 0; place < places; ++place)
    {
        Item* kept = nullptr;
        for (int32_t i = 0; i < tries; ++i)
        {
            Item* made = g_spawnSystem->createRandomItem(1, false, 0, 0, -1, -1, -1.0f, -1, nullptr, 0, 8, true, false,
                                                         -1);
            if (!made)
                continue;
            // Unusable items and those used on pickup are thrown away, and so is one that is no
            // rarer than the one kept. With spawn chances 0.5, 0.2 and 0.2 the second is kept, as
            // an equal one does not replace it.
            if (!made->canBeUsed || made->useOnPickup || (kept && !(made->spawnChance < kept->spawnChance)))
            {
                delete made;
                continue;
            }
            // Exactly one candidate is owned at a time: the former best is deleted before the new
            // one takes its place.
            delete kept;
            kept = made;
        }
        // If no try gave a fit item, the old one stays where it is.
        if (!kept)
            continue;
        // The old item is deleted only now that a replacement is certain, and before the new one
        // is put in the same place.
        inventory->deleteItemAt(InventoryGroupIndex::Main, place);
        inventory->addItem(InventoryGroupIndex::Main, place, kept, 0, false);
    }
}
