// The captain that Continue resumes outlives the program: the resume variables go into user.cfg at
// shutdown and come back with it at the next start, so the opening menu's Continue finds them.
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>

TEST(ResumeAcrossRestartTest, TheCaptainToResumeIsKeptInTheUserConfiguration)
{
    std::string userConfig;
    {
        testing_support::AppHarness app;
        ASSERT_TRUE(app.start());
        g_userVarSystem->setString("PlayerName", "Ansa Vey");
        g_clientSystem->setResumeInfo();
        g_userVarSystem->setString("resumeGameCharInfo", "$$NextLine$$  $$level$$ 3 Vanguard");
        app.quit();
        userConfig = app.readUserFile("user.cfg");
    }
    EXPECT_NE(userConfig.find("resumeGameChar \"Ansa Vey\""), std::string::npos) << userConfig;
    EXPECT_NE(userConfig.find("resumeGameCharInfo "), std::string::npos) << userConfig;

    testing_support::AppHarness again;
    again.writeUserFile("user.cfg", userConfig);
    ASSERT_TRUE(again.start());
    EXPECT_EQ(g_userVarSystem->getString("resumeGameChar"), "Ansa Vey");
    EXPECT_EQ(g_userVarSystem->getString("resumeGameCharInfo"), "$$NextLine$$  $$level$$ 3 Vanguard");
    again.quit();
}
