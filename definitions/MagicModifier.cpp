/*
 * Fills eight lists of floats from one database entry, then evaluates them as a value that grows
 * linearly with level. Loading and evaluation share the statistic's enumeration value as list
 * index, so the order of the name tables decides which key feeds which slot. The lists are empty
 * until initFromDatabase runs, and the getters then return 0 through the range check they share.
 */
#include "definitions/MagicModifier.h"

#include "core/DatabaseEntry.h"
#include "core/NumericUtil.h"
#include "definitions/Enumerations.h"
#include "definitions/KeyTable.h"

#include <string>

// The counts are literals in the header, yet they bound the loops over the enumeration name
// tables. A change to either enumeration stops the build here until the counts follow.
static_assert(MagicModifier::statCount == CharacterStat::Num);
static_assert(MagicModifier::dynamicStatCount == DynamicCharacterStat::Count);

namespace
{
// One family of keys: word + value name + "Base" / "PerLevel" into two lists.
struct Family
{
    const char* word;
    // Pointers to members rather than to vectors, so one description of a family works on
    // whichever object is being filled.
    std::vector<float> MagicModifier::*base;
    std::vector<float> MagicModifier::*perLevel;
};

// The size is cast to signed so that the comparison stays signed on both sides; a negative index
// fails the first test before anything is read.
float magicModifierValueAt(const std::vector<float>& list, int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[index] : 0.0f;
}

// With base 2.5, per-level 0.5 and level 5 this gives 2.5 + 2.5 = 5. Each list is checked on its
// own.
float linear(const std::vector<float>& base, const std::vector<float>& perLevel, int32_t index, int32_t level)
{
    const float step = magicModifierValueAt(perLevel, index) * static_cast<float>(level);
    return step + magicModifierValueAt(base, index);
}
}

MagicModifier::~MagicModifier() = default;

void MagicModifier::initFromDatabase(DatabaseEntry* source)
{
    // The field names stay private; the table sits here to reach them.
    const Family statFamilies[] = {
        {"StatChange", &MagicModifier::statChangeBase, &MagicModifier::statChangePerLevel},
        {"StatMult", &MagicModifier::statMultBase, &MagicModifier::statMultPerLevel},
    };
    const Family dynamicFamilies[] = {
        {"DynamicStatChange", &MagicModifier::dynamicChangeBase, &MagicModifier::dynamicChangePerLevel},
        {"DynamicStatMult", &MagicModifier::dynamicMultBase, &MagicModifier::dynamicMultPerLevel},
    };
    // Zeroing comes before the null check, so an object without an entry still has full-length
    // lists, and the indexed writes below have slots to land in.
    for (const Family& family : statFamilies)
    {
        (this->*family.base).assign(statCount, 0.0f);
        (this->*family.perLevel).assign(statCount, 0.0f);
    }
    for (const Family& family : dynamicFamilies)
    {
        (this->*family.base).assign(dynamicStatCount, 0.0f);
        (this->*family.perLevel).assign(dynamicStatCount, 0.0f);
    }
    if (!source)
        return;

    // Both key lists follow the order of names, so position index in each belongs to the same
    // statistic as slot index in the vectors.
    const auto read = [source](const Family& family, const char* const* names, int count, MagicModifier& self) {
        const std::vector<std::string>& baseKeys = KeyTable::composedKeys(family.word, names, count, "Base");
        const std::vector<std::string>& perLevelKeys = KeyTable::composedKeys(family.word, names, count, "PerLevel");
        for (int index = 0; index < count; ++index)
        {
            (self.*family.base)[index] = source->getFloat(baseKeys[static_cast<size_t>(index)], 0.0f);
            (self.*family.perLevel)[index] = source->getFloat(perLevelKeys[static_cast<size_t>(index)], 0.0f);
        }
    };
    for (const Family& family : statFamilies)
        read(family, characterStatNames, statCount, *this);
    for (const Family& family : dynamicFamilies)
        read(family, dynamicCharacterStatNames, dynamicStatCount, *this);
}

// Flooring applies to the finished sum, not to its parts: base 0.5 and per-level 0.5 at level 2
// make 1.5, which gives 1, while a sum of -1.5 gives -2.
int32_t MagicModifier::getStatChange(int32_t stat, int32_t level) const
{
    return floorToInt(linear(statChangeBase, statChangePerLevel, stat, level));
}

float MagicModifier::getStatMult(int32_t stat, int32_t level) const
{
    return linear(statMultBase, statMultPerLevel, stat, level);
}

float MagicModifier::getDynamicStatChange(int32_t stat, int32_t level) const
{
    return linear(dynamicChangeBase, dynamicChangePerLevel, stat, level);
}

float MagicModifier::getDynamicStatMult(int32_t stat, int32_t level) const
{
    return linear(dynamicMultBase, dynamicMultPerLevel, stat, level);
}
