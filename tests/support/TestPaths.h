// Where the tests find the repository's content and their own fixtures.
#pragma once

#include <string>

namespace testing_support
{
// The repository's top folder (Assets/ lies beneath it).
std::string sourceDir();
// tests/fixtures: small files made for the tests.
std::string fixtureDir();
// A file's bytes, read whole; empty when it cannot be read.
std::string readFile(const std::string& path);
}
