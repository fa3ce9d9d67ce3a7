// The town's per-tick and per-talk work: the quest upkeep of one frame over range(0) open quests
// (timers running, nothing due), a player's talk with a town NPC it has met (a chat drawn and its
// line built), an event spread over a town of ten NPCs that all take it up, and taking a reaction
// line from a table of range(0) live lines, then putting one back.
#include "bench/server/game/GameBenchScene.h"
#include "core/Database.h"
#include "core/EventSystem.h"
#include "core/Log.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Measures four pieces of a town's work on the same kind of scene. Town installs the rule text
// below, builds the registries from it, starts a running Game and adds one player and ten NPCs,
// which TownWorld stands in a row on level 0. Each benchmark makes its own Town, prepares the
// quests, the talk or the lines it needs, and then times calls on the Game. The scene installs
// itself in global pointers, so one Town has to be gone before the next is made.
constexpr int32_t TownSlots = 10;

class TownWorld : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 2; }
    // Slots 0 to 9 stand 10 units apart on one line: slot 0 at x = 8, slot 9 at x = 98, all at y =
    // 40. A slot outside that range gets zone -1, which is no level.
    WorldPosition getNpcPosition(int32_t slot) const override
    {
        WorldPosition p;
        p.zone = slot >= 0 && slot < TownSlots ? 0 : -1;
        p.x = 8.0f + 10.0f * static_cast<float>(slot);
        p.y = 40.0f;
        return p;
    }
    std::string getLevelDisplayName(int32_t) const override { return "$$Home$$"; }
};

// GameSystem lists NpcType ten times, as many as TownSlots, so the two change together. Rain has
// ChanceEachChat and DynamicChance at 1, so that chance keeps no NPC out of the reaction.
const char* const entries =
    "GameSystem\n{\n\tType Info\n\tCreateQuestTries 1\n\tNewQuestMinTime 600\n\tNewQuestMaxTime 600\n"
    "\tNewEventMinTime 600\n\tNewEventMaxTime 600\n\tDeleteOldQuestsTime 600\n"
    "\tNpcType Normal\n\tNpcType Normal\n\tNpcType Normal\n\tNpcType Normal\n\tNpcType Normal\n"
    "\tNpcType Normal\n\tNpcType Normal\n\tNpcType Normal\n\tNpcType Normal\n\tNpcType Normal\n}\n"
    "Townsfolk\n{\n\tType MonsterArchetype\n\tLightType Normal\n\tLootRarity Normal\n\tNpc 1\n\tNpcType Normal\n"
    "\tNpcChat Talk\n\tNpcChat Rain\n}\n"
    "Settler\n{\n\tType MonsterType\n\tArchetype Townsfolk\n\tRarity Normal\n\tMinLevel 1\n\tMaxLevel 50\n"
    "\tDifficultyLevel -1\n\tSpawnChance 1\n\tName \"Settler\"\n}\n"
    "Talk\n{\n\tType NpcChat\n\tDialogType Normal\n\tMaxLevel 100\n\tMaxReputationLevel 100\n\tChanceEachChat 1\n"
    "\tChatText \"$$TalkOne$$\"\n\tChatText \"$$TalkTwo$$\"\n\tChatText \"$$TalkThree$$\"\n}\n"
    "Rain\n{\n\tType NpcChat\n\tDialogType Rain\n\tMaxLevel 100\n\tMaxReputationLevel 100\n\tChanceEachChat 1\n"
    "\tDynamic 1\n\tDynamicChance 1\n\tDynamicTimeLimit 30\n\tChatText \"$$RainAgain$$\"\n}\n"
    "Errand\n{\n\tType Quest\n\tQuestType KillMonsters\n\tActiveQuest 1\n}\n";

class Town : public GameBenchScene<TownWorld>
{
public:
    // The order counts: the entries are loaded before the registries are built from them, and the
    // Game exists before the player and the NPCs go into it.
    Town() : GameBenchScene(11)
    {
        fillSettingsEnumerations();
        loadRules("town.gdb", entries);
        settings.buildNpcChatRegistry();
        settings.buildQuestDefinitionRegistry();
        settings.buildMonsterRegistries();
        startGame(true);
        player = new Player();
        player->setStat(CharacterStat::Level, 5);
        game->addEntity(player, 0, false);
        for (int32_t slot = 0; slot < TownSlots; ++slot)
            game->spawnTownNpc(slot, nullptr);
    }

    Player* player = nullptr;
};

void questUpkeep(benchmark::State& state)
{
    Town town;
    const DatabaseEntry* errand = town.database.findEntry("Errand");
    // Ends only once the wanted number is open, so Errand has to remain an entry from which
    // createRandomQuest can make a quest.
    while (town.game->countActiveQuests() < state.range(0))
        town.game->createRandomQuest(errand, nullptr, -1, false, false);
    for (auto _ : state)
        town.game->updateQuests(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(questUpkeep)->Arg(10)->Arg(100)->Arg(1000);

void npcTalk(benchmark::State& state)
{
    Town town;
    Actor* npc = town.game->getTownNpc(0);
    town.player->setChatNpc(true, npc);
    std::string line;
    // Hashed once ahead of the loop, so that this hashing is no part of the time per talk.
    const int32_t hash = hashNoCase("Normal");
    for (auto _ : state)
    {
        town.game->buildNpcChatLine(npc, town.player, true, "Normal", hash, line, nullptr);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(npcTalk);

void townReaction(benchmark::State& state)
{
    Town town;
    const std::string parameters = makeLocParams("%s", "Nord");
    for (auto _ : state)
    {
        town.game->queueNpcReactions("Rain", parameters, 0, town.player, nullptr);
        // The lines are aged by 60, twice Rain's DynamicTimeLimit of 30, with the clock stopped,
        // so that the figure covers the queueing alone.
        state.PauseTiming();
        town.game->updateNpcReactionLines(60.0f);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TownSlots);
}
BENCHMARK(townReaction);

void reactionLineTake(benchmark::State& state)
{
    Town town;
    // Each line gets a time of its own: 8 lines run from 100 to 107.
    for (int64_t i = 0; i < state.range(0); ++i)
        town.game->addNpcReactionLine(NpcType::Normal, "$$News~<Nord@@>~$$", 100.0f + static_cast<float>(i),
                                      nullptr, -1);
    std::string line;
    for (auto _ : state)
    {
        town.game->takeNpcReactionLine(town.player, -1, NpcType::Normal, "Settler", line);
        // The text just taken goes back in, so that the next iteration finds the table as full as
        // this one did.
        town.game->addNpcReactionLine(NpcType::Normal, line, 100.0f, nullptr, -1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(reactionLineTake)->Arg(8)->Arg(64)->Arg(512);
} // namespace
