#include "tests/support/TestPaths.h"

namespace testing_support
{
std::string sourceDir()
{
    return TE_SOURCE_DIR;
}

std::string fixtureDir()
{
    return TE_FIXTURE_DIR;
}
}
