// Where the tests find the repository's content and their own fixtures.
#pragma once

#include <string>

namespace testing_support
{
// The repository's top folder (Assets/ lies beneath it).
std::string sourceDir();
// tests/fixtures: small files made for the tests.
std::string fixtureDir();
}
