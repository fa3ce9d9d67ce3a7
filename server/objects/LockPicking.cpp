/*
 * An attempt at a lock whose whole state is the name of its key, where an empty name means
 * unlocked. The zone of the object and the skill of the picker give the chance, and one roll then
 * splits the path. Success reports, sounds, empties the key and turns to the trap, while failure
 * reports, sounds and rolls once more for the trap.
 */
#include "server/objects/LockPicking.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/objects/Trap.h"

namespace
{
const char* const LockPickingLockedSound = "Sounds/Objects/doorLocked.ogg";
const char* const PickedSound = "Sounds/Objects/lockPicked.ogg";
constexpr int32_t PickLockExperience = 5;

void tellPicker(Entity* picker, const char* text)
{
    if (g_game && picker)
        g_game->sendMessageTo(text, MessageType::Personal, picker, 1);
}
}

bool pickObjectLock(Entity& object, Entity* picker, std::string& requiresKey, Trap* trap, float soundRange)
{
    const bool locked = !requiresKey.empty();
    // Without a picker the skill counts as 0 and the roll still takes place.
    const int32_t skill = picker ? picker->getStat(CharacterStat::LockPicking) : 0;
    const float chance = g_gameSettings->lockPickChance(object.position.zone, skill);
    if (!locked || g_randomSystem->chance(chance))
    {
        tellPicker(picker, "$$LockPicked$$");
        object.playSound(PickedSound, soundRange, 0.0f);
        if (locked)
        {
            // Emptying the caller's string is what unlocks the object.
            requiresKey.clear();
            if (picker)
                picker->awardExperience(object.position.zone, PickLockExperience, 1.0f);
            if (trap)
                trap->tryDisarm(picker);
        }
        return true;
    }
    tellPicker(picker, "$$LockPickFailed$$");
    object.playSound(LockPickingLockedSound, soundRange, 0.0f);
    if (trap && g_randomSystem->chance(g_gameSettings->lockPickFailTrapChance))
        trap->tryTrigger(0.0f, picker);
    return false;
}
