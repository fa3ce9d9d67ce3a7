// The check that a text key reads whole: the running program's localisation knows it, and the
// line built with that many parameters shows neither a placeholder nor a token left untranslated.
// Main thread only, while the program runs.
#pragma once

#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace testing_support
{
inline void expectLinesReadWhole(const std::vector<std::pair<const char*, int>>& keys)
{
    for (const auto& [key, count] : keys)
    {
        EXPECT_TRUE(g_localizationSystem->hasKey(key)) << key;
        std::string block;
        for (int i = 1; i <= count; ++i)
            block += "Value" + std::to_string(i) + std::string(locParamEnd);
        const std::string shown = g_localizationSystem->translateLine(
            count ? makeLocKeyFromParams(key, std::string(locParamsOpen) + block + std::string(locParamsClose))
                  : makeLocKey(key));
        EXPECT_EQ(shown.find(locPlaceholderMarker), std::string::npos) << key << ": " << shown;
        EXPECT_EQ(shown.find(locTokenMarker), std::string::npos) << key << ": " << shown;
    }
}
}
