// Reads arbitrary bytes as a quest record in every form one arrives in: a save of some version
// (names, word form), the network (ids, word form and packed bits) and a delta message. A record
// is either read whole or refused with the stream failed and the quest unchanged; a record that
// was read builds its texts, is written again and must read back; nothing reads outside the bytes
// and nothing leaks.
#include "core/BitStream.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzSystems.h"
#include "model/GameBase.h"
#include "model/QuestBase.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
const char* const questEntries = R"(
GameSystem { Type Info Version "1.042" XpMultMonsterBoss 10 MonsterBossColor Pink MoneyChance 0.1 }
Ships { Type MonsterArchetype LightType Normal LootRarity Normal QuestItemName pod SpawnChance 5 }
Raider { Type MonsterType Archetype Ships Name Raider Rarity Normal }
Redbeard { Type MonsterType Archetype Ships Name Redbeard Rarity Unique }
Crate { Type Item ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None Name Crate }
QDefaults { Type Quest BaseOnly 1 NpcReward None ReturnNpcType None NeedNpcType None MinItemRarity Normal
            RequiresEmptySlotType None XpMinRewardPerMonster 10 XpMaxRewardPerMonster 20
            MoneyRewardMinMultiplier 1 MoneyRewardMaxMultiplier 2 TitleText T Text X MaxTime 100 ShowTime 1 }
Hunt { Base QDefaults QuestType KillMonsters NeedsMonsterType 1 MinCountMult 1 MaxCountMult 90 }
Pack { Base QDefaults QuestType KillMonsterGroup }
Rivals { Base QDefaults QuestType MonsterQuest MinCountMult 1 MaxCountMult 3 }
Taken { Base QDefaults QuestType Kidnapping TextList A }
Feud { Base QDefaults QuestType Revenge TextList A TextList B ReturnForReward 1 ReturnToSpecificNpc 1 }
Drakk { Type Covenant Name Drakk }
)";

struct FuzzGame : GameBase
{
    DeltaMessage* getBaseline(int32_t) override { return nullptr; }
    std::string& getCovenantName(std::string& text, int32_t index) override
    {
        text = index == 0 ? "Drakk" : "";
        return text;
    }
    void applyWorldModifiers(const DatabaseEntry*, int32_t, float&) override {}
    float getLeaderStrengthRatio(int32_t) override { return 1.0f; }
    void loadSettings() override {}
    int32_t getDifficulty() const override { return 1; }
};

class FuzzQuest : public QuestBase
{
public:
    GameBase* getGame() const override { return game; }
    int32_t getTownNpcCount() const override { return 1; }
    void getTownNpcName(std::string& text, int32_t) const override { text = "Orla"; }
    int32_t getTownNpcType(int32_t) const override { return 2; }

    GameBase* game = nullptr;
};

// The program's systems, made once for every input.
struct QuestSystems : FuzzSystems
{
    QuestSystems() : FuzzSystems(questEntries) {}
    FuzzGame game;
};

struct QuestForm
{
    bool isSave;
    bool bitPacked;
    bool message;
};

void readQuestForm(QuestSystems& systems, const uint8_t* data, size_t size, const QuestForm& form)
{
    FuzzQuest quest;
    quest.game = &systems.game;
    BitStream in;
    in.setBitPacked(form.bitPacked);
    in.assignBytes(data + 1, size - 1);
    if (form.message)
        in.beginMessageRead(nullptr, true);
    const int32_t version = form.isSave ? 100 + data[0] % 50 : 0;
    quest.read(in, (data[0] & 0x80) != 0, form.isSave, version);
    if (form.message)
        in.setMessageMode(false);
    if (in.hasFailed())
    {
        // Refused: the quest is as it was made.
        if (quest.level != -1 || quest.definition || !quest.targets.empty())
            std::abort();
        return;
    }

    std::string text;
    quest.buildTitle(text, false, 2, true, true);
    quest.buildDescription(text, 3, TimeSpan(0, 1, 0, 0.0f));
    quest.buildThanksText(text, 3);
    quest.buildProgressText(text, true);
    quest.buildQuestionText(text);
    quest.countKill(systems.database.findEntry("Raider") ? g_gameSettings->findMonsterType("Raider") : nullptr, 1);

    // What was read writes a record that reads back whole.
    BitStream out;
    out.setBitPacked(form.bitPacked);
    quest.write(out, form.isSave);
    out.rewind();
    FuzzQuest again;
    again.game = &systems.game;
    again.read(out, true, form.isSave, 200);
    if (out.hasFailed() || again.seed != quest.seed || again.targets.size() != quest.targets.size())
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuestSystems systems;
    if (size < 1)
        return 0;
    for (const QuestForm& form : {QuestForm{true, false, false}, QuestForm{false, false, false},
                                  QuestForm{false, true, false}, QuestForm{false, true, true}})
        readQuestForm(systems, data, size, form);
    return 0;
}
