// Covenants lose members and die. Every covenant hears of each kill of a member; destroyed planets
// are news; a destroyed covenant hands out its spoils (the destroy bonus, money, influence,
// technology, a reward chest), the town talks, dependent quests end and the player side's fear and
// legend grow. Also the test of an allied victory the tick asks.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <cmath>

namespace
{
// Gives the chest entry of that name, or null when there is no database, no such entry, or the
// entry found is of another type. onCovenantDestroyed takes null to mean that no reward chest is
// made.
const DatabaseEntry* chestEntry(const char* name)
{
    const DatabaseEntry* entry = g_database ? g_database->findEntry(name, "", DatabaseEntryType::Chest) : nullptr;
    return entry && entry->getType() == DatabaseEntryType::Chest ? entry : nullptr;
}

// "'s" after a name, nothing after a final s.
const char* possessiveEnding(const std::string& name)
{
    // "Ares" gets nothing and "Krall" gets "'s". The empty test comes first because back() on an
    // empty string is undefined; an empty name therefore gets "'s".
    return !name.empty() && (name.back() == 's' || name.back() == 'S') ? "" : "'s";
}
}

// Settles who gets the credit, passes the kill to the covenants and then, for a planet that
// belonged to a covenant, composes the news. Without a victim nothing happens; a null killer is
// allowed and leads to the text without a destroyer.
void Game::onCovenantMemberKilled(Entity* victim, Entity* killer)
{
    if (!victim)
        return;
    Entity* credited = killer;
    // A killer recorded on the victim itself takes precedence over the one passed in. The argument
    // counts only when the victim is no Actor or has nobody recorded.
    if (const auto* actor = dynamic_cast<const Actor*>(victim))
        if (Entity* recorded = actor->getRecordedKiller())
            credited = recorded;
    Covenant* victimCovenant = victim->getCovenant();
    Covenant* killerCovenant = credited ? credited->getCovenant() : nullptr;
    // One side with a covenant is enough for all covenants to be told, including those with no
    // part in the kill. The size is read again on each pass, so a covenant appended during a
    // callback is visited as well.
    if (victimCovenant || killerCovenant)
        for (size_t i = 0; i < covenants.size(); ++i)
            if (Covenant* covenant = covenants[i])
                covenant->onEntityKilled(victim, credited);
    // Everything below is about the news of a lost planet. Other victims, and planets without a
    // covenant, end here after the covenants were told.
    if (!victim->isPlanet() || !victimCovenant)
        return;
    const std::string planet = getDisplayName(victim, false, false);
    const std::string level =
        g_worldServices ? g_worldServices->getLevelDisplayName(victim->position.zone) : std::string();
    std::string text;
    // Stays null unless the text names the killer's covenant, so the news is tied to a second
    // covenant in that case alone.
    const Covenant* named = nullptr;
    // The order of the cases matters. A player usually has a covenant too, and testing for the
    // player first puts the player's own name in the text. Next comes the killer's covenant, then
    // any other killer with a display name, and last the text that names no destroyer. The cast
    // gives null for a null killer, so no extra test is needed.
    if (dynamic_cast<const Player*>(credited))
        text = makeLocKey("ADestroysBInC", "%s %s %s", getDisplayName(credited, false, false).c_str(), planet.c_str(),
                          level.c_str());
    else if (killerCovenant)
    {
        std::string name;
        getCovenantName(name, killerCovenant->covenantIndex);
        text = makeLocKey("ADestroysBInC", "%s %s %s", name.c_str(), planet.c_str(), level.c_str());
        named = killerCovenant;
    }
    else if (credited && !getDisplayName(credited, false, false).empty())
        text = makeLocKey("ADestroysBInC", "%s %s %s", getDisplayName(credited, false, false).c_str(), planet.c_str(),
                          level.c_str());
    else
        text = makeLocKey("AInBDestroyed", "%s %s", planet.c_str(), level.c_str());
    announceCovenantNews(victimCovenant, named, nullptr, text, 0);
}

// Works in two stages. The bonus chests, the news of a fall to monsters and the quests need no
// destroyer and come first; the spoils, the reward chest and the points follow only when a
// covenant did it. The destroyed covenant must still be intact here, as its name, level, leader,
// influence and technology are read throughout.
void Game::onCovenantDestroyed(Covenant* destroyed, Covenant* destroyer, const WorldPosition& position)
{
    if (!destroyed || !g_gameSettings)
        return;
    const GameSettings& settings = *g_gameSettings;
    std::string destroyedName;
    getCovenantName(destroyedName, destroyed->covenantIndex);

    // winBonusDestroy is chosen in chooseWinBonuses and may be null. The null test keeps a
    // covenant without a definition entry from matching an unset bonus.
    if (winBonusDestroy && destroyed->getDefinitionEntry() == winBonusDestroy)
        giveBonusChests(destroyed->getLevel(),
                        makeLocKey("BonusChestForDestroyingCovenant", "%s",
                                   winBonusDestroy->getString("ColorName").c_str()),
                        true);

    // No destroyer is reported as a destruction by monsters, both in the announcement and in the
    // talk of the townspeople.
    if (!destroyer)
    {
        sendMessage(MessageType::Announcement, makeLocKey("XDestroyedByMonsters", "%s", destroyedName.c_str()), 1, 0,
                    -1, -1);
        queueNpcReactions("MonstersDestroyedCovenant", makeLocParams("%s", destroyedName.c_str()), 0, nullptr, nullptr);
    }

    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i]; quest && quest->isOpen())
            quest->onCovenantDestroyed(destroyed);

    if (!destroyer)
        return;
    std::string destroyerName;
    getCovenantName(destroyerName, destroyer->covenantIndex);
    destroyer->onCovenantDestroyed(destroyed);

    // The influence is handed over whichever sides are involved. The returned amount is used only
    // further down, in the announcement of a fight between two computer covenants.
    const int32_t influenceGained =
        destroyer->influence.addFromDestroyedCovenant(destroyed->influence,
                                                      destroyer->getFactor(CovenantMultiplier::Influence));

    // One player covenant on either side is enough. Technology is then given out as items at the
    // place of destruction instead of passing straight to the destroyer.
    const bool playerSide = destroyed->isPlayerCovenant() || destroyer->isPlayerCovenant();
    if (playerSide)
    {
        if (position.zone >= 0 && g_spawnSystem)
            for (int32_t attempt = 0; attempt < settings.maxNumTakeTechTriesOnRaceConquer; ++attempt)
            {
                const DatabaseEntry* technology = destroyed->pickRandomTechItem();
                bool wanted = false;
                for (const Covenant* covenant : covenants)
                    if (covenant && covenant->wantsTechItem(technology))
                        wanted = true;
                // A failed draw, or a technology that no covenant wants, uses up its attempt. With
                // 3 tries of which one draws something unwanted, two items are given.
                if (!technology || !wanted)
                    continue;
                g_spawnSystem->giveTechnologyItem(technology, position, destroyed->getLevel());
            }
        sendMessage(MessageType::Announcement,
                    makeLocKey("CovenantXDestroysCovenantYSimple", "%s %s", destroyerName.c_str(),
                               destroyedName.c_str()),
                    1, 0, -1, -1);
    }
    else
    {
        // With crystals as gold the money is the covenant's own; otherwise it is what the leader
        // carries, and 0 without a leader. Either way it ends in the destroyer's covenant stat.
        const Sentient* leader = destroyed->getLeader();
        const int32_t money = settings.useCrystalsAsGold ? destroyed->stats.get(CovenantStat::Money)
                                                         : (leader ? leader->getStat(CharacterStat::Money) : 0);
        if (money > 0)
            destroyer->stats.addClamped(CovenantStat::Money, money, -1);
        // Counts only the technologies the destroyer accepted, for the announcement. Refused ones
        // use up an attempt as well.
        int32_t taken = 0;
        for (int32_t attempt = 0; attempt < settings.maxNumTakeTechTriesOnRaceConquer; ++attempt)
            if (const DatabaseEntry* technology = destroyed->pickRandomTechItem())
                if (destroyer->takeTechItem(technology))
                    ++taken;
        sendMessage(MessageType::Announcement,
                    makeLocKey("CovenantXDestroysCovenantY", "%s %s %s %s %d", destroyerName.c_str(),
                               destroyedName.c_str(), formatIntWithSeparators(influenceGained).c_str(),
                               formatIntWithSeparators(std::max(money, 0)).c_str(), taken),
                    1, 0, -1, -1);
    }

    const Sentient* leader = destroyed->getLeader();
    // The chest's level follows the fallen leader: a bonus of 2 and a leader of level 30 give 32.
    // Without a leader it is 0, and a level of 0 or less means no chest.
    const int32_t chestLevel = leader ? settings.rewardChestLevelBonus + leader->getStat(CharacterStat::Level) : 0;
    const DatabaseEntry* smallChest = chestEntry("ChestRewardSmall");
    if (leader && chestLevel > 0 && smallChest && g_spawnSystem)
        if (Entity* chest = g_spawnSystem->createChest(-1, smallChest, chestLevel))
        {
            // The chest belongs to this block until addEntity accepts it. For a player destroyer
            // it is put into the world, or deleted when addEntity returns a negative number. A
            // computer destroyer collects from it at once, and it is deleted without having been
            // added.
            if (destroyer->isPlayerCovenant())
            {
                WorldPosition spot = destroyed->lifestonePosition;
                WorldPosition free;
                // When no free spot is found, the chest stands exactly on the lifestone position.
                if (findFreeSpot(spot, free, 4, chest, false, false, true, 0))
                    spot = free;
                chest->setPosition(spot);
                chest->setDestination(spot);
                chest->facing = g_randomSystem ? g_randomSystem->randomFloatRange(-180.0f, 180.0f, 0) : 0.0f;
                if (addEntity(chest, 0, true) < 0)
                    delete chest;
                else if (Sentient* destroyerLeader = destroyer->getLeader())
                    sendMessageTo(makeLocKey("RewardChestAvailableInHouse", "%d %s%s", chestLevel,
                                             destroyedName.c_str(), possessiveEnding(destroyed->getName())),
                                  MessageType::Personal, destroyerLeader, 1);
                Sentient* destroyerLeader = destroyer->getLeader();
                queueNpcReactions("PlayerDestroyedCovenant", makeLocParams("%s", destroyedName.c_str()), 0,
                                  dynamic_cast<Player*>(destroyerLeader), nullptr);
            }
            else
            {
                queueNpcReactions("CovenantDestroyedCovenant",
                                  makeLocParams("%s %s", destroyerName.c_str(), destroyedName.c_str()), 0, nullptr,
                                  nullptr);
                destroyer->collectChest(chest);
                delete chest;
            }
        }

    if (destroyer->isPlayerCovenant())
    {
        fearPoints += settings.fearChangeDestroyedRace;
        legendPoints += settings.legendChangeDestroyedRace;
    }
}

// There are two ways to an allied victory: every other surviving covenant is allied with the
// player's own, or every surviving covenant, the player's included, is allied with the leading
// one. Eliminated covenants are left out of both tests.
bool Game::isAlliedVictoryAvailable()
{
    if (!g_gameSettings || g_gameSettings->winConditionAllCovenantsAllied || !getLocalPlayer())
        return false;
    Covenant* own = getPlayerCovenant();
    if (!own || own->eliminated)
        return false;
    bool allAllied = true;
    // The treaty is read from the other covenant's side. When no other covenant survives, the loop
    // finds no objection and the answer is true.
    for (Covenant* covenant : covenants)
        if (covenant && covenant != own && !covenant->eliminated &&
            covenant->getTreaty(own->covenantIndex) != CovenantTreaty::Alliance)
            allAllied = false;
    if (allAllied)
        return true;
    Covenant* leader = getLeadingCovenant(true);
    // If the player's own covenant leads, the second test would only repeat the first, which has
    // just failed.
    if (!leader || leader == own)
        return false;
    // If the player's covenant and a third one are both allied with the leader but not with each
    // other, the first test fails and this one succeeds.
    for (Covenant* covenant : covenants)
        if (covenant && covenant != leader && !covenant->eliminated &&
            covenant->getTreaty(leader->covenantIndex) != CovenantTreaty::Alliance)
            return false;
    return true;
}
