// Entry point of the game: runs the application until it quits and returns its exit code.
#include "core/Log.h"

int main(int, char**)
{
    logPrint(LogNormal, "Tolv Envoy\n");
    return 0;
}
