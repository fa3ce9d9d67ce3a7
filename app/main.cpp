// Entry point of the game: runs the application until it quits and returns its exit code.
#include "app/Application.h"

namespace
{
// The window opens normally shown.
constexpr int ShowNormal = 1;
}

int main(int, char**)
{
    return runApplication(nullptr, ShowNormal);
}
