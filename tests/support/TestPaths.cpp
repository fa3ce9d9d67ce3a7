/*
 * Hands tests the two folders fixed at build time by macros, and reads files in binary, bytes
 * unchanged.
 */
#include "tests/support/TestPaths.h"

#include <fstream>
#include <sstream>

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

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}
}
