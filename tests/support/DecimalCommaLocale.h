// Switches the whole process to a locale that writes numbers with a decimal comma (de_DE.UTF-8)
// while it lives, for tests that prove the files and the network text do not depend on the
// process locale. scripts/install-deps.sh generates the locale; a test without it fails instead
// of skipping, since it would otherwise prove nothing. Main thread, no other thread running.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace testing_support
{
class DecimalCommaLocale
{
public:
    DecimalCommaLocale()
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        previous = current ? current : "C";
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            ADD_FAILURE() << "the locale de_DE.UTF-8 is missing: run scripts/install-deps.sh";
        else
            EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, previous.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

private:
    std::string previous; // the locale to return to
};
}
