// The tooltip texts of a skill: the whole description of a skill slot (title, costs, targets,
// range, requirements, the current and the next level), the lines of one level, the level
// requirement and the costs of raising and lowering it. Built on whichever side shows them, for
// the character whose stats are given, as narrow text of translation tokens and colour codes that
// the display expands. Free functions of read-only definitions; main thread only.
#pragma once

#include <cstdint>
#include <string>

class CharacterClass;
class IntArray;
class ItemBase;
class SkillDefinition;

// The whole tooltip of a skill for a character. level -1 takes the level from the stats (the
// tree place treeStat, or the driving stat); compact leaves out the current-level header, the
// next level and the costs; a crew member's skill costs no money; item is the granting item or
// null. Without a class the power is called "$$Power$$".
void skillDescription(const SkillDefinition& definition, const IntArray& stats, const CharacterClass* characterClass,
                      int32_t treeStat, bool isCrew, int32_t level, bool compact, const ItemBase* item,
                      std::string& out);
// The lines that depend on the level: costs that change, stat changes, damage, times, effects.
void skillLevelDetails(const SkillDefinition& definition, int32_t level, const IntArray& stats,
                       const CharacterClass* characterClass, const ItemBase* item, std::string& out);
// The character level the skill needs at `level`, red while the character is below it; with
// onlyWhenConstant nothing for a requirement that changes per level.
void skillRequiredLevelText(const SkillDefinition& definition, const IntArray& stats, int32_t level,
                            bool onlyWhenConstant, std::string& out);
// "$$CostForNextPoint$$: " and what the next level costs, in green or red by what the character
// has; nothing at the maximum level.
void skillNextPointCostText(int32_t treeStat, const SkillDefinition& definition, const IntArray& stats, bool isCrew,
                            std::string& out);
// What lowering the skill by one level costs and gives back.
void skillDecreaseCostText(const SkillDefinition& definition, const IntArray& stats, int32_t treeStat,
                           std::string& out);
