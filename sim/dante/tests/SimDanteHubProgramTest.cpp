#include "sim/dante/SimDanteController.h"
#include "sim/loudspeaker/DaemonProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(SimDanteHubProgram, PrintsItsPortAndServesTheController)
{
    sim::DaemonProcess hub(SIM_DANTE_HUB_APP, "/", {"--port=0"}, true);
    ASSERT_TRUE(hub.started());
    const std::string prefix = "SimDanteHub listening on 127.0.0.1:";
    ASSERT_TRUE(hub.waitFor("\n"));
    ASSERT_EQ(hub.printed().compare(0, prefix.size(), prefix), 0) << hub.printed();
    const int port = std::atoi(hub.printed().c_str() + prefix.size());
    ASSERT_GT(port, 0);

    sim::SimDanteController pc(static_cast<uint16_t>(port));
    ASSERT_TRUE(pc.connected());
    EXPECT_EQ(pc.browse(), std::vector<std::string>{"SonoplexisPC"});

    sim::DaemonProcess wrong(SIM_DANTE_HUB_APP, "/", {"--port=abc"}, true);
    EXPECT_EQ(wrong.exitStatus(), 2);
}

} // namespace
