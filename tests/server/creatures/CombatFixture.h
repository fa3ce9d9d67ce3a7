// Combat's small world: the creature fixture with plain combat settings (every damage type counts
// 1 against each layer and is dealt wholly at once, no special hit without a base chance, no
// radar bonus), the combat system of the game rules, fighters whose answers the tests set and
// that write what combat asks of them into one shared log, and the random stream seeded so that
// the next draw lands where a test needs it. Main thread only.
#pragma once

#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "model/DamageList.h"
#include "server/creatures/CombatSystem.h"
#include "tests/server/creatures/CreatureFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support
{
// A creature that fights: it moves (so it may avoid), and logs the hit sounds asked of it, the
// experience it gains, the messages it is shown and the events combat raises on it.
class Fighter : public Creature
{
public:
    bool canMove() const override { return mobile; }
    float getMoveSpeed() const override { return mobile ? 1.0f : 0.0f; }
    bool canGainXp() const override { return gainsXp; }
    float getXpValue() const override { return xpValue; }
    int32_t getScoreValue() const override { return scoreValue; }
    Entity* getRecordedKiller() const override { return recordedKiller.getAs<Entity>(); }
    bool canBeHurt() const override { return hurtable; }
    bool isInanimate() const override { return inanimate; }
    float getMorale() const override { return morale; }
    void showMessage(const std::string& text, int32_t type) const override
    {
        const_cast<Fighter*>(this)->record("message " + text + " " + std::to_string(type));
    }
    void getHitSoundName(int32_t kind, std::string& out) const override
    {
        const_cast<Fighter*>(this)->record("sound " + std::to_string(kind));
        Sentient::getHitSoundName(kind, out);
    }
    int32_t awardExperience(int32_t level, int32_t kind, float amount) override
    {
        record(name + " xp " + formatString("%d %d %g", level, kind, static_cast<double>(amount)));
        return 0;
    }
    void die(Entity* killer) override
    {
        record(name + " dies to " + (killer ? killer->name : std::string("none")));
        Sentient::die(killer);
    }
    void onKill(Entity* victim, bool flag, const Skill* skill) override
    {
        record(name + " killed " + (victim ? victim->name : std::string("none")));
        Sentient::onKill(victim, flag, skill);
    }
    void destroySelf() override { record(name + " destroys itself"); }
    void record(const std::string& line)
    {
        if (shared)
            shared->push_back(line);
        log.push_back(line);
    }

    bool mobile = true;
    bool gainsXp = true;
    bool hurtable = true;
    bool inanimate = false;
    float xpValue = 10.0f;
    int32_t scoreValue = 0;
    float morale = 0.0f;
    SafePointer recordedKiller;
    std::vector<std::string>* shared = nullptr; // a log several fighters write into, in order
};

class CombatFixture : public CreatureFixture
{
protected:
    explicit CombatFixture(const std::string& extraDefinitions = std::string())
        : CreatureFixture(extraDefinitions)
    {
        settings.damageAgainstShields.fill(1.0f);
        settings.damageAgainstArmorPlating.fill(1.0f);
        settings.damageAgainstStructure.fill(1.0f);
        settings.directDamagePercent.fill(1.0f);
        settings.radarAttackBonus = 1.0f;
        settings.resistanceReasonablePerLevel = 2.0f;
        settings.resistanceReasonableBase = 10.0f;
        settings.resistanceMaxPercent = 0.75f;
        settings.armorReasonablePerLevel = 2.0f;
        settings.armorReasonableBase = 10.0f;
        settings.armorMaxPercent = 0.75f;
    }

    // A fighter without class at the place, with health, writing into the fixture's log.
    Fighter* fighter(const char* name, float x, float y, int32_t health = 100)
    {
        Fighter* made = spawn<Fighter>(2, x, y);
        made->name = name;
        made->getItems().setGroupSize(InventoryGroupIndex::Equipment, EquipedLocation::Count);
        made->maxHealth = health;
        made->health = health;
        made->shared = &log;
        return made;
    }

    // Seeds stream 0 so that its next float draw lies in [low, high).
    void seedNextDraw(float low, float high)
    {
        for (uint32_t state = 1;; ++state)
        {
            RandomSystem probe(0);
            probe.setState(0, state);
            const float draw = probe.nextFloat(0);
            if (draw >= low && draw < high)
            {
                random.setState(0, state);
                return;
            }
        }
    }

    // A copy of stream 0 as it stands, to replay the draws a rule is about to make.
    RandomSystem replay() const
    {
        RandomSystem copy(0);
        copy.setState(0, random.getState(0));
        return copy;
    }

    static DamageList damageOf(int32_t type, int32_t minimum, int32_t maximum)
    {
        DamageList list;
        list.add(type, minimum, maximum);
        return list;
    }

    CombatSystem& combat() { return *g_combatSystem; }

    std::vector<std::string> log;
};
}
