// A SkillListBase holds every skill of one character, laid out from the skill trees of its class
// and rebuilt whenever the class changes. The server's SkillList (in every Sentient) and the
// client's SkillListClient (in every PlayerClient) derive from it and make their own kind of
// skill. The embedding object owns the list, and the list owns its skills; a rebuild deletes and
// recreates them all, so holders of a skill look it up again by tree and place. Main thread only.
#pragma once

#include "model/SkillBase.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CharacterClass;
class EntityBase;
class IntArray;
class SkillDefinition;

class SkillListBase
{
public:
    SkillListBase() = default;
    SkillListBase(const SkillListBase&) = delete;
    SkillListBase& operator=(const SkillListBase&) = delete;

    // The per-tick entry: without a class nothing happens; a changed class rebuilds the list
    // unless it is locked; the skills then count down while the owner is active. True when the
    // list was rebuilt.
    bool update(EntityBase* owner, const CharacterClass* characterClass, float seconds);
    // Recreates the skills: one per skill of each of the class's trees (the owner's choice for
    // the trees its player picks), at its tree and place, then the "Linked" skills are joined.
    void rebuild(EntityBase* owner, const CharacterClass* characterClass);

    // Finds; null when none.
    SkillBase* findByTreeAndIndex(int32_t tree, int32_t place) const;
    // By the definition's entry name, exactly (case counts).
    SkillBase* findByName(std::string_view name) const;
    SkillBase* findByDefinition(const SkillDefinition* definition) const;
    // The first stat-driven skill on `stat` that still lacks points for its next level.
    SkillBase* findSkillNeedingStatPoints(const IntArray& stats, int32_t stat) const;

    // Walks the usable skills (a definition, the required equipment and the stat requirement):
    // start with position -1; each call moves position to the next usable skill and stores it,
    // or returns false at the end of the list.
    bool nextUsableSkill(const EntityBase* owner, int32_t& position, SkillBase*& skill) const;

    // Sums over the usable skills, each at its own level.
    float sumAttributeStatBonus(const EntityBase* owner, int32_t stat, int32_t attribute) const;
    float sumPowerGainOnHit(const EntityBase* owner, bool onHit, bool onCritical, bool onCrushing,
                            bool onDeepWounds) const;
    float sumPowerGainWhenHit(const EntityBase* owner) const;
    // kind 1 block, 2 parry; any other kind gives 0.
    float sumPowerGainWhenDefending(const EntityBase* owner, int32_t kind) const;
    float sumPowerGainOnKill(const EntityBase* owner) const;

    const std::vector<std::unique_ptr<SkillBase>>& getSkills() const { return skills; }
    const CharacterClass* getCharacterClass() const { return characterClass; }

    bool locked = false; // a change of class does not rebuild the list

protected:
    // Not deleted through this base: the embedding object holds the side's own list class.
    ~SkillListBase() = default;

    // A new, default skill of the side's own class.
    virtual std::unique_ptr<SkillBase> createSkill() = 0;
    // Appends a skill made outside the trees (one given by name); the list owns it.
    SkillBase* appendSkill(std::unique_ptr<SkillBase> skill)
    {
        skills.push_back(std::move(skill));
        return skills.back().get();
    }
    // After every rebuild; the client lays out the display columns of each tree.
    virtual void layoutTrees() = 0;

private:
    std::vector<std::unique_ptr<SkillBase>> skills; // in order of creation
    const CharacterClass* characterClass = nullptr; // the class the list was last built for
};
