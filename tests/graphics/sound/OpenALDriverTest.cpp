#include "graphics/sound/OpenALDriver.h"

#include <gtest/gtest.h>

#include <memory>

// A close begun on the helper thread leaves the driver closed at once; the driver may go before
// that close ends, a device opened meanwhile is independent of it, and a second begun close waits
// for the first rather than losing it.
TEST(OpenALDriverTest, ABegunCloseOutlivesItsDriver)
{
    auto first = std::make_unique<OpenALDriver>();
    ASSERT_TRUE(first->open());
    first->beginClose();
    EXPECT_FALSE(first->isOpen());
    first->close(); // nothing left to close
    first.reset();

    OpenALDriver second;
    ASSERT_TRUE(second.open());
    EXPECT_TRUE(second.isOpen());
    second.beginClose();
    second.beginClose(); // closed already: nothing begins
    EXPECT_FALSE(second.isOpen());
    OpenALDriver::waitForClose();
    OpenALDriver::waitForClose();

    ASSERT_TRUE(second.open()) << "the device opens again once its close has ended";
    second.close();
}
