// Parses arbitrary bytes as a definition file, builds the skills, trees and classes from it and
// runs the shared skill rules over what was built: per-level values at extreme levels, damage at
// any distance, the use check, the tooltips, and a skill list laid out for every class (links
// that name each other included). Hostile definitions must neither crash nor hang them.
#include "core/Database.h"
#include "core/IntArray.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzLog.h"
#include "model/DamageList.h"
#include "model/EntityBase.h"
#include "model/SkillListBase.h"
#include "model/SkillText.h"
#include "model/StatusEffectBase.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace
{
// Both accessors answer from the one array, so a rule sees the same numbers whether it asks for a
// single stat or takes the whole list.
class FuzzShip : public EntityBase
{
public:
    const IntArray* getStats() const override { return &stats; }
    int32_t getStat(int32_t stat) const override { return stats.get(stat); }
    IntArray stats{CharacterStat::Num};
};

class FuzzList : public SkillListBase
{
public:
    ~FuzzList() = default;

protected:
    std::unique_ptr<SkillBase> createSkill() override { return std::make_unique<SkillBase>(); }
    void layoutTrees() override {}
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setLogSink(quietLogSink);
    SkillDefinition::setStatusEffectMaker(&StatusEffectBase::make);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Database database;
    // The seed is fixed and the generator is made anew for each input, so a failing input meets
    // the same rolls when it is run again.
    RandomSystem random(1u);
    g_database = &database;
    g_randomSystem = &random;
    database.loadSubDatabaseText("fuzz.gdb", text, -1, DatabaseEntryType::None, -1);
    {
        // The inner block ends the settings' life while the database and generator are still alive
        // and reachable through their globals.
        GameSettings settings;
        g_gameSettings = &settings;
        settings.buildSkillRegistry();
        settings.buildSkillTreeRegistry();
        settings.buildCharacterClassRegistry();

        FuzzShip user;
        FuzzShip target;
        target.position.x = 100.0f;
        // The file's first byte also sets every stat: 'A' (65) gives 65000195, and 255 gives
        // 255000765, which still fits in 32 bits. Empty input gives 0.
        const int32_t statValue = size > 0 ? static_cast<int32_t>(data[0]) * 1000003 : 0;
        for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
            user.stats.set(stat, statValue);
        for (const auto& definition : settings.skills().records())
        {
            // The two extremes catch arithmetic that steps a level up or down without a bound; -1
            // and 0 cover levels that are not positive.
            for (int32_t level : {INT_MIN, -1, 0, 1, 7, INT_MAX})
            {
                DamageList list;
                // The level doubles as the distance, so distances run from about -2.1 billion to
                // 2.1 billion.
                definition->addDamage(nullptr, level, list, static_cast<float>(level));
                list.roll();
                skillDamagePerSecond(nullptr, *definition, level);
                definition->checkUse(user.stats, &user, &target, 0xFFFFFFFFu, level, false, false, nullptr);
                definition->getStatMult(CharacterStat::Strength, level);
                definition->getMonsterLevel(level, level);
                skillStatGainAtLevel(CharacterStat::Armor, *definition, level);
                // Here the loop's number stands for a stat value, from which the rule works back
                // to a level.
                skillLevelFromStat(level, *definition);
                std::string text;
                skillLevelDetails(*definition, level, user.stats, nullptr, nullptr, text);
            }
            // Every skill is described for every class, whether or not that class offers it.
            for (const auto& characterClass : settings.characterClasses().records())
            {
                std::string text;
                skillDescription(*definition, user.stats, characterClass.get(), CharacterStat::Skill1, false, -1, false,
                                 nullptr, text);
                skillDecreaseCostText(*definition, user.stats, CharacterStat::Skill1, text);
            }
        }
        for (const auto& characterClass : settings.characterClasses().records())
        {
            // A new list for each class, so no skill carries over from the class before.
            FuzzList list;
            list.update(&user, characterClass.get(), 1.0f);
            for (const auto& skill : list.getSkills())
            {
                skill->getLevel();
                skill->getCooldownFraction();
                skill->getItemValue();
            }
            list.sumPowerGainOnKill(&user);
        }
        // Cleared before the closing brace destroys the settings, so the global never points at a
        // dead object.
        g_gameSettings = nullptr;
    }
    g_database = nullptr;
    g_randomSystem = nullptr;
    return 0;
}
