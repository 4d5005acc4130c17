#include "sim/dante/SimDanteController.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimHubPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(SimDanteHubProgram, PrintsItsPortAndServesTheController)
{
    sim::DaemonProcess hub(SIM_DANTE_HUB_APP, "/", {"--port=0"}, true);
    ASSERT_TRUE(hub.started());
    const uint16_t port = sim::SimHubPort(hub);
    ASSERT_GT(port, 0) << hub.printed();
    ASSERT_EQ(hub.printed().rfind("SimDanteHub listening on 127.0.0.1:", 0), 0u) << hub.printed();

    sim::SimDanteController pc(port);
    ASSERT_TRUE(pc.connected());
    EXPECT_EQ(pc.browse(), std::vector<std::string>{"SonoplexisPC"});

    sim::DaemonProcess wrong(SIM_DANTE_HUB_APP, "/", {"--port=abc"}, true);
    EXPECT_EQ(wrong.exitStatus(), 2);
}

} // namespace
