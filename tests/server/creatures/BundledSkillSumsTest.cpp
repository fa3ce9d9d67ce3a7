// The stat sums of the skill list over the bundled skills: for every bundled class, and for one
// list that holds every bundled skill, at a range of skill levels, each flat and percent sum of
// every stat and pass is, to the bit, what a walk over every skill of the list in order gives.
#include "definitions/GameSettings.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>

namespace
{
class BundledHolder : public Sentient
{
};

// The sums as a walk over every skill of the list computes them: each skill that counts adds its
// part, in list order, into one float.
double walkedFlat(const SkillList& list, int32_t stat, int32_t pass, double value)
{
    float sum = 0.0f;
    for (const auto& base : list.getSkills())
    {
        const auto* skill = static_cast<const Skill*>(base.get());
        if (skill->definition && skill->hasRequiredItem(skill->owner) && skill->meetsStatRequirement(skill->owner))
            skill->addStatContribution(stat, pass, nullptr, sum);
    }
    return value + sum;
}

float walkedPercent(const SkillList& list, int32_t stat)
{
    float sum = 0.0f;
    for (const auto& base : list.getSkills())
    {
        const auto* skill = static_cast<const Skill*>(base.get());
        if (skill->definition && skill->hasRequiredItem(skill->owner) && skill->meetsStatRequirement(skill->owner))
            sum += skill->getPercentContribution(stat, nullptr);
    }
    return sum;
}

struct Tally
{
    int32_t flat = 0;    // flat sums other than 0
    int32_t percent = 0; // percent sums other than 0
};

// Every stat at every skill level of the table: the list's sums against the walk, bit for bit.
void compareAtLevels(Sentient& holder, Tally& tally)
{
    const SkillList& list = holder.getSkills();
    for (const int32_t level : {0, 1, 2, 3, 7, 25, 400})
    {
        SCOPED_TRACE(level);
        for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
            holder.setStat(stat, level);
        for (int32_t stat = -1; stat <= CharacterStat::Num; ++stat)
        {
            for (int32_t pass = 0; pass < 4; ++pass)
            {
                double value = 0.1;
                list.addStatBonus(stat, pass, value);
                const double walked = walkedFlat(list, stat, pass, 0.1);
                EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(walked))
                    << "stat " << stat << " pass " << pass << ": " << value << " against " << walked;
                tally.flat += value != 0.1 ? 1 : 0;
            }
            const float percent = list.getStatPercent(stat);
            const float walked = walkedPercent(list, stat);
            EXPECT_EQ(std::bit_cast<uint32_t>(percent), std::bit_cast<uint32_t>(walked))
                << "stat " << stat << ": " << percent << " against " << walked;
            tally.percent += percent != 0.0f ? 1 : 0;
        }
    }
}
}

TEST(BundledSkillSumsTest, EverySumMatchesAWalkOverEverySkill)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const GameSettings& settings = *g_gameSettings;
    Tally tally;

    int32_t classes = 0;
    for (int32_t index = 0; settings.getCharacterClass(index); ++index)
    {
        const CharacterClass* characterClass = settings.getCharacterClass(index);
        SCOPED_TRACE(characterClass->getEntryName());
        auto holder = std::make_unique<BundledHolder>();
        holder->setCharacterClass(index, true);
        holder->getSkills().update(holder.get(), characterClass, 0.0f);
        compareAtLevels(*holder, tally);
        ++classes;
    }
    EXPECT_GT(classes, 0);

    // Every bundled skill in one list, per-level skills included: each adds at its own level.
    auto holder = std::make_unique<BundledHolder>();
    int32_t added = 0;
    for (const auto& definition : settings.skills().records())
    {
        Skill* skill = holder->getSkills().addSkill(definition.get());
        skill->setOwner(holder.get());
        ++added;
    }
    ASSERT_EQ(static_cast<int32_t>(holder->getSkills().getSkills().size()), added);
    compareAtLevels(*holder, tally);

    // The bundled skills give some stats something: the comparison saw sums other than 0.
    EXPECT_GT(tally.flat, 0);
    EXPECT_GT(tally.percent, 0);
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
