/*
 * Runs cmc_init_context over dirty memory and checks the result, with the manager's flags zero and
 * its client and callbacks null.
 */
#include "conmon/tests/ConMonTestSupport.h"
#include "devices/dante/ConMonServices.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zok {
namespace {

TEST(ConMonContext, DefaultsAreThoseOfAFreshInstance)
{
    CmcManagerContext context;
    // The pattern makes a field that the init skips show up instead of passing as zero.
    std::memset(&context, 0x5A, sizeof context);
    cmc_init_context(&context);
    cmctest::expectFreshContext(context, 1);
    EXPECT_EQ(context.managerClient, nullptr);
    EXPECT_EQ(context.managerOptionsChanged, 0u);
    EXPECT_EQ(context.managerConfigurationChanged, 0u);
    EXPECT_EQ(context.callbackOptionsChanged, nullptr);
    EXPECT_EQ(context.callbackConfigurationChanged, nullptr);
}

} // namespace
} // namespace zok
