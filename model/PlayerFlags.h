// The numbers of the player's flags that the rules of both sides name: the server's Player keeps
// the flags and the client's mirror reads them. Constant data; any thread.
#pragma once

#include <cstdint>

// The bits of the player's flags that its rules name; the others are tutorial and solved-quest
// bits whose numbers the data gives.
namespace PlayerFlag
{
enum Value : int32_t
{
    TutorialEnded = 0,
    Hardcore = 65,
    Loner = 66,
    Cursed = 67,
    TeleportStone = 68, // the teleport stone is still unused
    Ego = 69,
    Unlucky = 70,
    Poverty = 71,
    HonourableDeath = 72,
    Fragile = 73,
    Clumsy = 74,
    Lost = 75,
    SemiHardcore = 76,
    PrimaDonna = 77,
    OnlyHope = 78,
    Hunger = 79,
    InEscapePod = 80,
    BareBones = 81,
    NoLife = 82,
    Count = 83
};
}
