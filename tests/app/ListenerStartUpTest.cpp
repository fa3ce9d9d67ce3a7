#include "core/EventSystem.h"
#include "core/ListenerType.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Start-up registers the listener classes with their parents, fills the event pool, and shutdown
// takes both away again, so that a second start begins from nothing.
TEST(ListenerStartUpTest, StartUpRegistersTheListenerClassesAndFillsThePool)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    std::vector<std::string> chain;
    for (const auto& type : listenerTypes())
        chain.push_back(type->className + "<" + (type->parent ? type->parent->className : ""));
    EXPECT_EQ(chain, (std::vector<std::string>{"Listener<", "Entity<Listener", "Sentient<Entity",
                                               "Actor<Sentient", "Player<Sentient", "Trap<Listener",
                                               "EntityClient<Listener"}));
    ASSERT_NE(g_eventSystem, nullptr);
    EXPECT_EQ(g_eventSystem->poolSize(), static_cast<size_t>(EventSystem::kPoolFill));
    app.quit();
    EXPECT_EQ(g_eventSystem, nullptr);
    EXPECT_TRUE(listenerTypes().empty());
}
} // namespace
