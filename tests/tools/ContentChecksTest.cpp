// The content checks' rule for names that need an extension (sounds, effects, plain files): the
// extension is the text after the last "." that follows the last "/".
#include "tools/ContentChecks.h"

#include <gtest/gtest.h>

namespace
{
TEST(ContentChecksTest, ANameHasAnExtensionOnlyAfterItsLastFolder)
{
    const std::pair<const char*, bool> cases[] = {
        {"Sounds/UI/click.wav", true},  {"click.wav", true},       {"engineLoop", false},
        {"Sounds.v2/engineLoop", false}, {"Effects/spark.eff", true}, {"name.", false},
        {"", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ContentChecks::hasExtension(name), expected) << name;
}
}
