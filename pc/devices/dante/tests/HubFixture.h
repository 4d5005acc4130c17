#pragma once

#include "sim/dante/SimDanteHub.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zok::dantetest {

// Starts a hub in the test process and points the Dante kit of the manager
// under test at it, by the same variables the program reads.
inline void startHubForManager(sim::SimDanteHub& hub)
{
    ASSERT_TRUE(hub.listening());
    hub.start();
    setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(hub.port())).c_str(), 1);
}

} // namespace zok::dantetest
