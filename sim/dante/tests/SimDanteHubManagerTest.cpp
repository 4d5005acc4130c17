#include "dantekit/DanteHubWire.h"
#include "sim/dante/SimDanteHub.h"
#include "sim/dante/tests/RawHubSocket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A ConMon-manager client of the hub, played by hand on a socket of its own.
class ManagerSocket {
public:
    explicit ManagerSocket(uint16_t hubPort) : hubPort_(hubPort) {}

    void send(uint16_t type, uint32_t request) const
    {
        socket_.sendTo(hubPort_, dante_hub_datagram(type, request, nullptr, 0));
    }

    // The next datagram from the hub, or false when none came in time.
    bool receive(DanteHubHeader* header, std::vector<uint8_t>* body, int timeoutMs = 5000) const
    {
        return socket_.receive(header, body, nullptr, timeoutMs);
    }

    DanteHubManagerConfig config(uint32_t request) const
    {
        DanteHubHeader header{};
        std::vector<uint8_t> body;
        DanteHubManagerConfig config{};
        EXPECT_TRUE(receive(&header, &body));
        EXPECT_EQ(header.type, DANTE_HUB_MANAGER_CONFIG);
        EXPECT_EQ(header.request, request);
        EXPECT_EQ(body.size(), sizeof config);
        if (body.size() == sizeof config)
            std::memcpy(&config, body.data(), sizeof config);
        return config;
    }

    std::string command(const std::string& text) const { return simtest::hubCommand(hubPort_, text); }

private:
    simtest::RawSocket socket_;
    uint16_t hubPort_;
};

void expectEntries(const DanteHubManagerConfig& config, const std::vector<uint32_t>& values)
{
    EXPECT_EQ((std::vector<uint32_t>{config.entries[0].interfaceIndex, config.entries[0].flags,
                                     config.entries[1].interfaceIndex, config.entries[1].flags}),
              values);
}

TEST(SimDanteHubManagerTest, ManagersGetTheConfigurationOnConnectAndEveryChangeUntilTheyDisconnect)
{
    sim::SimDanteHub hub;
    ASSERT_TRUE(hub.listening());
    hub.start();
    ManagerSocket first(hub.port());
    ManagerSocket second(hub.port());
    ManagerSocket tester(hub.port());

    first.send(DANTE_HUB_MANAGER_CONNECT, 5);
    expectEntries(first.config(5), {1, 0, 0, 0});
    second.send(DANTE_HUB_MANAGER_CONNECT, 6);
    expectEntries(second.config(6), {1, 0, 0, 0});

    EXPECT_EQ(tester.command("manager-config 2 3 4 65535"), "ok manager-config 2 3 4 65535");
    expectEntries(first.config(0), {2, 3, 4, 65535});
    expectEntries(second.config(0), {2, 3, 4, 65535});

    EXPECT_EQ(tester.command("manager-options"), "ok manager-options");
    DanteHubHeader header{};
    std::vector<uint8_t> body;
    ASSERT_TRUE(first.receive(&header, &body));
    EXPECT_EQ(header.type, DANTE_HUB_MANAGER_OPTIONS);
    EXPECT_EQ(header.request, 0u);
    EXPECT_TRUE(body.empty());
    ASSERT_TRUE(second.receive(&header, &body));
    EXPECT_EQ(header.type, DANTE_HUB_MANAGER_OPTIONS);

    // Only connected managers hear of changes; a new one starts from the
    // configuration the hub keeps.
    second.send(DANTE_HUB_MANAGER_DISCONNECT, 0);
    EXPECT_EQ(tester.command("manager-config 7 0 8 1"), "ok manager-config 7 0 8 1");
    expectEntries(first.config(0), {7, 0, 8, 1});
    EXPECT_FALSE(second.receive(&header, &body, 100));
    tester.send(DANTE_HUB_MANAGER_CONNECT, 11);
    expectEntries(tester.config(11), {7, 0, 8, 1});
}

TEST(SimDanteHubManagerTest, ManagerCommandsThatDoNotParseChangeNothing)
{
    sim::SimDanteHub hub;
    hub.start();
    ManagerSocket manager(hub.port());
    manager.send(DANTE_HUB_MANAGER_CONNECT, 1);
    manager.config(1);
    ManagerSocket tester(hub.port());
    const struct {
        const char* command;
        const char* answer;
    } cases[] = {
        {"manager-config", "error manager-config needs four numbers"},
        {"manager-config 1 2 3", "error manager-config needs four numbers"},
        {"manager-config 1 x 3 4", "error manager-config needs four numbers"},
        {"manager-config 1 65536 3 4", "error manager-config value out of range"},
        {"manager-config 4294967296 0 3 4", "error manager-config value out of range"},
        {"manager-config -1 0 3 4", "error manager-config value out of range"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(tester.command(entry.command), entry.answer) << entry.command;
    DanteHubHeader header{};
    std::vector<uint8_t> body;
    EXPECT_FALSE(manager.receive(&header, &body, 100));
    manager.send(DANTE_HUB_MANAGER_CONNECT, 2);
    expectEntries(manager.config(2), {1, 0, 0, 0});
}

} // namespace
