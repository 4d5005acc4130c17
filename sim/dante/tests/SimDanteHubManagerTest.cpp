#include "dantekit/DanteHubWire.h"
#include "sim/dante/SimDanteHub.h"
#include "sim/dante/tests/RawHubSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A ConMon-manager client of the hub, played by hand on a socket of its own.
class ManagerSocket {
public:
    explicit ManagerSocket(uint16_t hubPort) : hubPort_(hubPort) {}

    void send(uint16_t type, uint32_t request, const void* body = nullptr, size_t size = 0) const
    {
        socket_.sendTo(hubPort_, dante_hub_datagram(type, request, body, size));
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
        {"manager-interfaces\nEthernet 02:00:00:00:00:01", "error manager-interfaces needs a MAC address on every line"},
        {"manager-interfaces\n02:00:00:00:00:0 Ethernet", "error manager-interfaces needs a MAC address on every line"},
        {"manager-interfaces\n02:00:00:00:00:01x Ethernet", "error manager-interfaces needs a MAC address on every line"},
        {"manager-other", "error unknown command"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(tester.command(entry.command), entry.answer) << entry.command;
    std::string seventeen = "manager-interfaces";
    for (int i = 0; i < 17; ++i)
        seventeen += "\n02:00:00:00:00:01 eth";
    EXPECT_EQ(tester.command(seventeen), "error manager-interfaces lists at most 16");
    DanteHubHeader header{};
    std::vector<uint8_t> body;
    EXPECT_FALSE(manager.receive(&header, &body, 100));
    manager.send(DANTE_HUB_MANAGER_CONNECT, 2);
    expectEntries(manager.config(2), {1, 0, 0, 0});
}

DanteHubManagerInterfaces interfacesOf(const std::vector<uint8_t>& body)
{
    DanteHubManagerInterfaces list{};
    EXPECT_GE(body.size(), DANTE_HUB_MANAGER_INTERFACES_FIXED_BYTES);
    std::memcpy(&list, body.data(), std::min(body.size(), sizeof list));
    EXPECT_EQ(body.size(), DANTE_HUB_MANAGER_INTERFACES_FIXED_BYTES + list.count * sizeof(DanteHubManagerInterface));
    return list;
}

TEST(SimDanteHubManagerTest, AListedInterfaceCanBeSetByAConnectedManagerAndReachesEveryOne)
{
    sim::SimDanteHub hub;
    hub.start();
    ManagerSocket first(hub.port());
    ManagerSocket second(hub.port());
    ManagerSocket stranger(hub.port());
    first.send(DANTE_HUB_MANAGER_CONNECT, 1);
    first.config(1);

    // The list, pushed to the connected manager and sent ahead of the
    // configuration to one that connects later.
    EXPECT_EQ(first.command("manager-interfaces\n02:00:00:00:0a:01 Ethernet\n02:00:00:00:0A:02 Ethernet 2\n"),
              "ok manager-interfaces 2");
    DanteHubHeader header{};
    std::vector<uint8_t> body;
    ASSERT_TRUE(first.receive(&header, &body));
    EXPECT_EQ(header.type, DANTE_HUB_MANAGER_OPTIONS);
    DanteHubManagerInterfaces list = interfacesOf(body);
    ASSERT_EQ(list.count, 2u);
    EXPECT_STREQ(list.interfaces[1].name, "Ethernet 2");
    EXPECT_EQ(list.interfaces[1].mac[4], 0x0A);
    EXPECT_EQ(list.interfaces[1].interfaceIndex, 2u);
    second.send(DANTE_HUB_MANAGER_CONNECT, 7);
    ASSERT_TRUE(second.receive(&header, &body));
    EXPECT_EQ(header.type, DANTE_HUB_MANAGER_OPTIONS);
    EXPECT_EQ(header.request, 7u);
    EXPECT_EQ(interfacesOf(body).count, 2u);
    const DanteHubManagerConfig initial = second.config(7);
    expectEntries(initial, {1, 0, 0, 0});
    EXPECT_EQ(initial.status, 0u);

    // Refused: a sender that is no manager, other parts, an index the list
    // lacks, a body of another size.
    DanteHubManagerSetConfig set{DANTE_HUB_MANAGER_SET_INTERFACES, {{2, 0, 0}, {0, 0, 0}}};
    stranger.send(DANTE_HUB_MANAGER_SET_CONFIG, 1, &set, sizeof set);
    DanteHubManagerSetConfig other = set;
    other.flags = 3;
    first.send(DANTE_HUB_MANAGER_SET_CONFIG, 2, &other, sizeof other);
    DanteHubManagerSetConfig unknown = set;
    unknown.entries[1].interfaceIndex = 3;
    first.send(DANTE_HUB_MANAGER_SET_CONFIG, 3, &unknown, sizeof unknown);
    first.send(DANTE_HUB_MANAGER_SET_CONFIG, 4, &set, sizeof set - 1);
    EXPECT_FALSE(first.receive(&header, &body, 100));
    EXPECT_EQ(first.command("manager-state"), "ok manager-state 0 1 0 0 0");

    first.send(DANTE_HUB_MANAGER_SET_CONFIG, 5, &set, sizeof set);
    expectEntries(first.config(0), {2, 0, 0, 0});
    expectEntries(second.config(0), {2, 0, 0, 0});
    EXPECT_EQ(first.command("manager-state"), "ok manager-state 1 2 0 0 0");

    // An empty list is a list: no index but 0 is known then.
    EXPECT_EQ(first.command("manager-interfaces"), "ok manager-interfaces 0");
    ASSERT_TRUE(first.receive(&header, &body));
    EXPECT_EQ(interfacesOf(body).count, 0u);
    first.send(DANTE_HUB_MANAGER_SET_CONFIG, 6, &set, sizeof set);
    EXPECT_FALSE(first.receive(&header, &body, 100));
}

} // namespace
