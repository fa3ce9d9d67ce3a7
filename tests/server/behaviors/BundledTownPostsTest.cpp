// The town of a new game in the bundled charted sector, with a captain at its start as the front
// end's start makes it: the town's people fly by thrust like every ship, yet for minutes beside the
// captain each of them (the quest givers and the traders among them) keeps to its post, within a
// talk's reach of where it lives, in the home system; the pirates that hunt the home system do not
// drive them out of it.
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// How far from its home a town NPC may be found: its patrol legs (6) and a short flight from a
// threat, well inside the few units a captain's click on it reaches.
constexpr float PostReach = 16.0f;
}

TEST(BundledTownPostsTest, TheTownsPeopleKeepToTheirPostsForMinutesBesideTheCaptain)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_FALSE(g_gameSettings->usePathfinding) << "the town's people are meant to fly here";
    ASSERT_TRUE(app.startSmallWorld("AdventureCharted"));
    ASSERT_TRUE(g_game->isWorldCreated());
    auto* player = new Player();
    player->maxHealth = player->health = 1000;
    player->setPosition(g_game->getStartPosition());
    player->setDestination(player->position);
    ASSERT_GE(g_game->addEntity(player, 0, false), 0);

    // The town's people by entity number: one may leave the table while the minutes pass (the
    // volunteer a covenant's recruit quest takes away), and is then no longer followed.
    std::vector<int32_t> town;
    std::map<int32_t, WorldPosition> homes;
    std::map<int32_t, std::string> names;
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        if (Actor* npc = g_game->getTownNpc(slot))
        {
            town.push_back(npc->entityNumber);
            homes[npc->entityNumber] = npc->position;
            names[npc->entityNumber] = npc->getEntryName();
        }
    ASSERT_GE(town.size(), 8u);
    const auto stillThere = [&names](int32_t number) -> const Actor* {
        const auto* npc = dynamic_cast<const Actor*>(g_game->getEntity(number));
        return npc && npc->getEntryName() == names[number] ? npc : nullptr;
    };

    // Three game minutes; each NPC's farthest place from home is kept.
    std::map<int32_t, float> farthest;
    std::map<int32_t, std::string> where;
    std::set<int32_t> gone;
    for (int32_t step = 0; step < 1800; ++step)
    {
        g_game->update(0.1f);
        for (const int32_t number : town)
        {
            const Actor* npc = gone.count(number) ? nullptr : stillThere(number);
            if (!npc)
            {
                gone.insert(number);
                continue;
            }
            const WorldPosition& home = homes[number];
            const float away = npc->position.zone != home.zone
                                   ? 1.0e6f
                                   : WorldPosition::difference(home, npc->position).length();
            if (away > farthest[number])
            {
                farthest[number] = away;
                std::ostringstream at;
                at << "zone " << npc->position.zone << " at " << npc->position.x << " " << npc->position.y
                   << " at " << step / 10 << " s, behaviour "
                   << (npc->currentBehavior ? npc->currentBehavior->getType() : -1);
                where[number] = at.str();
            }
        }
    }
    EXPECT_LE(gone.size(), 1u) << "at most the volunteer leaves the town";
    for (const int32_t number : town)
        EXPECT_LT(farthest[number], PostReach)
            << names[number] << " (" << number << ") of home " << homes[number].x << " " << homes[number].y
            << " was found in " << where[number];

    g_game->reset();
    app.quit();
    EXPECT_EQ(app.problemLines(), std::vector<std::string>());
}
