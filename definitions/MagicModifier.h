// A magic modifier: a prefix, suffix or other enchantment that can be rolled onto an item. For
// every CharacterStat and every DynamicCharacterStat it holds an additive change and a multiplier,
// each a base plus a per-level step. The settings own one per MagicModifier entry, built once at
// start-up; items keep references and evaluate them. Read-only afterwards; main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>
#include <vector>

class MagicModifier : public SimpleData
{
public:
    static constexpr int statCount = 158;       // CharacterStat values without Num and None
    static constexpr int dynamicStatCount = 35; // DynamicCharacterStat values

    ~MagicModifier() override;
    // Sizes the eight lists and reads their 772 float keys.
    void initFromDatabase(DatabaseEntry* entry) override;

    // Evaluation at a level: per level x level + base, in 32-bit floats. Only the additive change
    // of a CharacterStat is floored. A stat outside its list gives 0.
    int32_t getStatChange(int32_t stat, int32_t level) const;
    float getStatMult(int32_t stat, int32_t level) const;
    float getDynamicStatChange(int32_t stat, int32_t level) const;
    float getDynamicStatMult(int32_t stat, int32_t level) const;

private:
    std::vector<float> statChangeBase;            // "StatChange" + stat + "Base"
    std::vector<float> statChangePerLevel;        // "StatChange" + stat + "PerLevel"
    std::vector<float> statMultBase;              // "StatMult" + stat + "Base"
    std::vector<float> statMultPerLevel;          // "StatMult" + stat + "PerLevel"
    std::vector<float> dynamicChangeBase;         // "DynamicStatChange" + name + "Base"
    std::vector<float> dynamicChangePerLevel;     // "DynamicStatChange" + name + "PerLevel"
    std::vector<float> dynamicMultBase;           // "DynamicStatMult" + name + "Base"
    std::vector<float> dynamicMultPerLevel;       // "DynamicStatMult" + name + "PerLevel"
};
