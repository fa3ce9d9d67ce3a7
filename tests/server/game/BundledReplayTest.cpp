// The bundled game started twice from one random state, with one player joined, replays: after
// every server update both runs hold the same entities (kind, name, place), the computer
// covenants stand in the same relations and have made the same offers, item by item. In one
// process, and in a second process of its own.
#include "core/RandomSystem.h"
#include "net/server/ServerClient.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t ReplayState = 20261214u;
constexpr float BundledReplayStep = 0.5f;
constexpr int32_t QuickUpdates = 20; // ten seconds of game time in half-second updates
// Then the covenants' leg in longer updates: they think every four minutes or so (each at its own
// moment) and make offers to those they have met, so twelve minutes hold several offers.
constexpr float CovenantStep = 5.0f;
constexpr int32_t CovenantUpdates = 144; // TE_REPLAY_UPDATES runs longer
constexpr int32_t VisitUpdates = 5; // updates at each planet
constexpr const char* OffersMark = "offers"; // in the second process's file, between digests and offers

// One run: the digest after each update, and every offer seen in it, item by item.
struct ReplayRun
{
    std::vector<std::string> digests;
    std::vector<std::string> offers;
};

// Every entity by slot: its class, definition, name and place; then each computer covenant's
// offers sent and carried out and the offers it waits on, item by item.
std::string gameDigest()
{
    std::string digest;
    char line[256];
    // The play stream first: a draw one run makes and the other does not shows at once.
    std::snprintf(line, sizeof line, "random %u\n", g_randomSystem->getState(0));
    digest += line;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        const Entity* entity = g_game->getEntity(number);
        if (!entity)
            continue;
        std::snprintf(line, sizeof line, "%d %s %s '%s' %d %.3f %.3f\n", number, typeid(*entity).name(),
                      entity->getEntryName().c_str(), entity->name.c_str(), entity->position.zone,
                      static_cast<double>(entity->position.x), static_cast<double>(entity->position.y));
        digest += line;
    }
    for (Covenant* covenant : g_game->getCovenants())
    {
        const auto* computer = dynamic_cast<const ActorCovenant*>(covenant);
        if (!computer)
            continue;
        const ActorCovenant::ActivityCounts& did = computer->activity;
        std::snprintf(line, sizeof line, "covenant %d sent %d %d %d done %d %d %d raids %d spying %d money %d influence %d\n",
                      computer->covenantIndex, did.offersSent[0], did.offersSent[1], did.offersSent[2],
                      did.offersCarriedOut[0], did.offersCarriedOut[1], did.offersCarriedOut[2], did.raids,
                      did.spyOperations, covenant->getMoney(), covenant->getInfluence());
        digest += line;
        // Where it stands with each other covenant: what carried-out offers change.
        for (int32_t other = 0; other < covenant->getRelationCount(); ++other)
        {
            std::snprintf(line, sizeof line, " %d:%d/%.3f", other, covenant->getTreaty(other),
                          static_cast<double>(covenant->getRelation(other)));
            digest += line;
        }
        digest += "\n";
        for (int32_t other = 0; other < CovenantBase::MaxCovenants; ++other)
            if (const PendingOffer* pending = covenant->pendingOfferAt(other); pending && !pending->items.empty())
            {
                digest += " to " + std::to_string(other) + " kind " + std::to_string(pending->kind) + ":";
                for (const TradeOfferItem& item : pending->items)
                    digest += " " + std::to_string(item.side) + "/" + std::to_string(item.kind) + "/" +
                              std::to_string(item.amount);
                digest += "\n";
            }
    }
    return digest;
}

// Updates of the covenants' leg: twelve minutes of game time, or as many as TE_REPLAY_UPDATES
// names (720 for an hour, to compare two long runs in a release build).
int32_t covenantUpdatesToRun()
{
    const char* asked = std::getenv("TE_REPLAY_UPDATES");
    const long updates = asked ? std::strtol(asked, nullptr, 10) : 0;
    return updates > 0 ? static_cast<int32_t>(updates) : CovenantUpdates;
}

int32_t updatesToRun()
{
    return QuickUpdates + covenantUpdatesToRun();
}

// The offer lines the player's client was sent since the last update, in queue order.
std::vector<std::string> offersToThePlayer(const ServerClient& client)
{
    std::vector<std::string> lines;
    for (const QueuedCommand& command : client.commands)
        if (command.line.rfind("offerToPlayer", 0) == 0)
            lines.push_back(command.line);
    return lines;
}

// The offers the computer covenants sent since the counts of the last call (sentBefore, by
// covenant index, brought up to date), item by item.
std::vector<std::string> offersSentSince(std::vector<int32_t>& sentBefore)
{
    std::vector<std::string> lines;
    for (const Covenant* covenant : g_game->getCovenants())
    {
        const auto* computer = dynamic_cast<const ActorCovenant*>(covenant);
        if (!computer || computer->covenantIndex < 0)
            continue;
        const auto index = static_cast<size_t>(computer->covenantIndex);
        if (sentBefore.size() <= index)
            sentBefore.resize(index + 1, 0);
        const ActorCovenant::ActivityCounts& did = computer->activity;
        const int32_t sent = did.offersSent[0] + did.offersSent[1] + did.offersSent[2];
        const size_t fresh = std::min(static_cast<size_t>(std::max(0, sent - sentBefore[index])), did.recentOffers.size());
        sentBefore[index] = sent;
        for (size_t i = did.recentOffers.size() - fresh; i < did.recentOffers.size(); ++i)
        {
            const ActorCovenant::ActivityCounts::SentOffer& offer = did.recentOffers[i];
            std::string line = "covenant " + std::to_string(computer->covenantIndex) + " offers " +
                               std::to_string(offer.to) + " kind " + std::to_string(offer.kind) + ":";
            for (const TradeOfferItem& item : offer.items)
                line += " " + std::to_string(item.side) + "/" + std::to_string(item.kind) + "/" +
                        std::to_string(item.amount);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// The first lines where two digests part, for the failure message.
std::string firstDifference(const std::string& a, const std::string& b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return "first run:  " + a.substr(start, 200) + "\nsecond run: " + b.substr(start, 200);
}

// One run from the fixed state: the quick leg, then the covenants' leg.
ReplayRun replay()
{
    testing_support::startBundledAdventure(ReplayState);
    ServerClient* client = nullptr;
    Player* player = testing_support::joinBundledPlayer(&client);
    ReplayRun run;
    std::vector<std::string>& digests = run.digests;
    if (!player)
        return run;
    // Every run starts as the first world after start-up does: the tax timer runs on across worlds,
    // so a later world would not pay its first taxes at its first update.
    g_game->timers[GameTimer::Tax].active = false;
    // The run starts as after the captain's first hours of exploring: every covenant has met every
    // other and the captain (which starts the computer covenants' strategy), and they hold the
    // influence that members, planets and experience give them in a running game (a new one has
    // nothing to offer or to demand).
    const std::vector<Covenant*>& covenants = g_game->getCovenants();
    for (size_t a = 0; a < covenants.size(); ++a)
        for (size_t b = a + 1; b < covenants.size(); ++b)
            if (covenants[a] && covenants[b] && !covenants[a]->extra && !covenants[b]->extra)
                g_game->makeFirstContact(covenants[a], covenants[b]);
    if (!g_game->gameStarted)
    {
        ADD_FAILURE() << "meeting the captain did not start the computer covenants' strategy";
        return run;
    }
    for (Covenant* covenant : g_game->getCovenants())
        if (covenant && !covenant->isPlayerCovenant() && !covenant->eliminated)
            covenant->influence.addCapped(InfluenceTally::World, 2000);
    // The player flies to a home planet of each covenant in turn and scans it, as a captain
    // exploring the sector would: new systems are watched and populated on the way.
    std::vector<int32_t> homes;
    std::set<const Covenant*> seen;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const Entity* entity = g_game->getEntity(number);
            entity && entity->isPlanet() && entity->getCovenant() && seen.insert(entity->getCovenant()).second)
            homes.push_back(number);
    digests.push_back(gameDigest());
    const int32_t updates = updatesToRun();
    std::vector<int32_t> sentBefore;
    for (int32_t update = 0; update < updates; ++update)
    {
        if (const size_t visit = static_cast<size_t>(update / VisitUpdates);
            update % VisitUpdates == 0 && visit < homes.size())
            if (Entity* planet = g_game->getEntity(homes[visit]))
            {
                player->warp(planet->position, 1);
                player->setAction(PlayerAction::UseEntity, static_cast<uint32_t>(homes[visit]));
            }
        g_game->update(update < QuickUpdates ? BundledReplayStep : CovenantStep);
        std::string digest = gameDigest();
        // Every offer once, item by item: those the computer covenants sent, and the lines the
        // player's client was sent about them.
        std::vector<std::string> fresh = offersSentSince(sentBefore);
        for (std::string& line : offersToThePlayer(*client))
            fresh.push_back(std::move(line));
        client->commands.clear();
        for (std::string& line : fresh)
        {
            digest += line + "\n";
            run.offers.push_back("update " + std::to_string(update) + ": " + std::move(line));
        }
        // The covenants' leg keeps only a hash of each digest; the offers stay whole.
        if (update >= QuickUpdates)
            digest = "hash " + std::to_string(std::hash<std::string>{}(digest));
        digests.push_back(std::move(digest));
    }
    int32_t sent = 0;
    for (const Covenant* covenant : g_game->getCovenants())
        if (const auto* computer = dynamic_cast<const ActorCovenant*>(covenant))
            for (int32_t count : computer->activity.offersSent)
                sent += count;
    std::printf("%d updates: %d offers sent, %zu seen item by item\n", updates, sent, run.offers.size());
    g_game->reset();
    return run;
}

// The application of a replay, before its start: the server's rules alone are compared, so the
// start-up builds no texture caches (most of a start's time).
void prepareForReplay(testing_support::AppHarness& app)
{
    app.writeUserFile("user.cfg", "autoBuildTextures \"0\"\n");
}

void expectSameRuns(const ReplayRun& first, const ReplayRun& second)
{
    ASSERT_EQ(first.digests.size(), static_cast<size_t>(updatesToRun()) + 1);
    ASSERT_EQ(first.digests.size(), second.digests.size());
    // The offers first: the one that parts tells more than a hash.
    EXPECT_FALSE(first.offers.empty()) << "no offer was made: nothing of the covenants' offers was compared";
    for (size_t offer = 0; offer < std::min(first.offers.size(), second.offers.size()); ++offer)
        ASSERT_EQ(first.offers[offer], second.offers[offer]) << "offer " << offer;
    ASSERT_EQ(first.offers.size(), second.offers.size());
    for (size_t update = 0; update < first.digests.size(); ++update)
        ASSERT_EQ(first.digests[update] == second.digests[update], true)
            << "after update " << update << "\n" << firstDifference(first.digests[update], second.digests[update]);
}
}

TEST(BundledReplayTest, TwoGamesFromOneStateHoldTheSameEntitiesAndOffers)
{
    testing_support::AppHarness app;
    prepareForReplay(app);
    ASSERT_TRUE(app.start());
    const ReplayRun first = replay();
    const ReplayRun second = replay();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
    expectSameRuns(first, second);
}

// Run alone by the next test in a process of its own: writes the run's digests to the named file.
TEST(BundledReplayTest, WritesTheRunWhenAsked)
{
    const char* target = std::getenv("TE_REPLAY_FILE");
    if (!target)
        GTEST_SKIP() << "only as the second process of ASecondProcessReplaysTheSameGame";
    testing_support::AppHarness app;
    prepareForReplay(app);
    ASSERT_TRUE(app.start());
    const ReplayRun run = replay();
    app.quit();
    if (FILE* file = std::fopen(target, "wb"))
    {
        for (const std::string& digest : run.digests)
            std::fprintf(file, "%s%c", digest.c_str(), '\f');
        std::fprintf(file, "%s%c", OffersMark, '\f');
        for (const std::string& offer : run.offers)
            std::fprintf(file, "%s%c", offer.c_str(), '\f');
        std::fclose(file);
    }
}

// The second process starts first and replays while this one does: the two runs take the time of
// one.
TEST(BundledReplayTest, ASecondProcessReplaysTheSameGame)
{
    testing_support::AppHarness app;
    prepareForReplay(app);
    const std::string file = app.userDir() + "/replay.txt";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The child runs the one test whatever shard this process is.
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX TE_REPLAY_FILE='" + file + "' '" +
                                self + "' --gtest_filter=BundledReplayTest.WritesTheRunWhenAsked >/dev/null 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    const bool started = app.start();
    const ReplayRun here = started ? replay() : ReplayRun();
    app.quit();
    const int status = pclose(child);
    ASSERT_TRUE(started);
    ASSERT_EQ(status, 0) << "the second process failed";

    ReplayRun there;
    if (FILE* input = std::fopen(file.c_str(), "rb"))
    {
        std::vector<std::string>* into = &there.digests;
        std::string record;
        for (int c = std::fgetc(input); c != EOF; c = std::fgetc(input))
            if (c != '\f')
                record += static_cast<char>(c);
            else if (record == OffersMark)
                into = &there.offers, record.clear();
            else
                into->push_back(std::exchange(record, std::string()));
        std::fclose(input);
    }
    expectSameRuns(here, there);
}
