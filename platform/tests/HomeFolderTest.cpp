/*
 * Checks that HomeFolder follows MARLUNE_HOME, closed with a slash, and treats an empty value like
 * an unset one: both fall back to the executable's folder.
 */
#include "platform/HomeFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(HomeFolder, EnvironmentWinsAndGetsATrailingSlash) {
    setenv("MARLUNE_HOME", "/tmp/some-home", 1);
    EXPECT_EQ(Platform::HomeFolder(), "/tmp/some-home/");
    EXPECT_EQ(Platform::HomePath("db/x.db"), "/tmp/some-home/db/x.db");
    setenv("MARLUNE_HOME", "", 1);
    EXPECT_EQ(Platform::HomeFolder(), Platform::ExecutableFolder());
    unsetenv("MARLUNE_HOME");
    EXPECT_EQ(Platform::HomeFolder(), Platform::ExecutableFolder());
    EXPECT_EQ(Platform::ExecutableFolder().back(), '/');
}
