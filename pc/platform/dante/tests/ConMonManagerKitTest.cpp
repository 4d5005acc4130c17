#include "platform/dante/DanteKit.h"
#include "sim/dante/SimDanteHub.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kittest::hubCommand;
using kittest::pumpUntil;

// One manager client and every event its handler was given.
struct Manager {
    cmm_client* client = nullptr;
    std::vector<uint32_t> events;

    static void onEvent(cmm_client* client, uint32_t events)
    {
        static_cast<Manager*>(cmm_client_attached_context(client))->events.push_back(events);
    }
};

class ConMonManagerKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub_.listening());
        hub_.start();
        ASSERT_EQ(aud_env_open(&environment_), AUD_RESULT_OK);
    }

    void TearDown() override
    {
        for (Manager* manager : {&first_, &second_})
            cmm_client_destroy(manager->client);
        aud_env_release(environment_);
    }

    aud_result open(Manager& manager)
    {
        const aud_result created = cmm_client_create(environment_, &manager.client);
        if (created != AUD_RESULT_OK)
            return created;
        EXPECT_EQ(cmm_client_init(manager.client, "ConMonClient LIB"), AUD_RESULT_OK);
        cmm_client_attach_context(manager.client, &manager);
        cmm_client_on_event(manager.client, Manager::onEvent);
        return cmm_client_connect(manager.client);
    }

    bool waitForEvents(Manager& manager, size_t count)
    {
        return pumpUntil([&] { return manager.events.size() >= count; },
                         [&] { EXPECT_EQ(cmm_client_process(manager.client, nullptr), AUD_RESULT_OK); });
    }

    sim::SimDanteHub hub_;
    kittest::HubSetting setting_{hub_.port()};
    aud_env* environment_ = nullptr;
    Manager first_;
    Manager second_;
};

void expectConfig(const cmm_system_config* config, uint32_t primary, uint16_t primaryFlags, uint32_t secondary,
                  uint16_t secondaryFlags)
{
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->interfaces[0].interfaceIndex, primary);
    EXPECT_EQ(config->interfaces[0].flags, primaryFlags);
    EXPECT_EQ(config->interfaces[1].interfaceIndex, secondary);
    EXPECT_EQ(config->interfaces[1].flags, secondaryFlags);
}

TEST_F(ConMonManagerKitTest, ConnectReportsTheMachinesConfigurationAndChangesArePushedToEveryClient)
{
    ASSERT_EQ(cmm_client_create(environment_, &first_.client), AUD_RESULT_OK);
    EXPECT_EQ(cmm_client_system_config(first_.client), nullptr);
    cmm_client_destroy(first_.client);

    ASSERT_EQ(open(first_), AUD_RESULT_OK);
    ASSERT_EQ(open(second_), AUD_RESULT_OK);
    expectConfig(cmm_client_system_config(first_.client), 1, 0, 0, 0);
    EXPECT_GE(cmm_client_socket(first_.client), 0);
    const timeval now = [] { timeval t; gettimeofday(&t, nullptr); return t; }();
    // What the connect brought is reported at once, both parts in one event.
    const timeval first = cmm_client_timeout(first_.client);
    EXPECT_LE(first.tv_sec, now.tv_sec + 1);
    const uint32_t both = CMM_EVENT_OPTIONS_CHANGED | CMM_EVENT_CONFIGURATION_CHANGED;
    EXPECT_EQ(cmm_client_process(first_.client, nullptr), AUD_RESULT_OK);
    EXPECT_EQ(cmm_client_process(second_.client, nullptr), AUD_RESULT_OK);
    EXPECT_EQ(first_.events, std::vector<uint32_t>{both});
    EXPECT_GE(cmm_client_timeout(first_.client).tv_sec, now.tv_sec);

    EXPECT_EQ(hubCommand(hub_.port(), "manager-config 3 1 4 2"), "ok manager-config 3 1 4 2");
    ASSERT_TRUE(waitForEvents(first_, 2));
    ASSERT_TRUE(waitForEvents(second_, 2));
    EXPECT_EQ(first_.events, (std::vector<uint32_t>{both, CMM_EVENT_CONFIGURATION_CHANGED}));
    EXPECT_EQ(second_.events, (std::vector<uint32_t>{both, CMM_EVENT_CONFIGURATION_CHANGED}));
    expectConfig(cmm_client_system_config(first_.client), 3, 1, 4, 2);
    expectConfig(cmm_client_system_config(second_.client), 3, 1, 4, 2);

    EXPECT_EQ(hubCommand(hub_.port(), "manager-options"), "ok manager-options");
    ASSERT_TRUE(waitForEvents(first_, 3));
    EXPECT_EQ(first_.events.back(), uint32_t(CMM_EVENT_OPTIONS_CHANGED));
    timeval next{};
    EXPECT_EQ(cmm_client_process(first_.client, &next), AUD_RESULT_OK);
    EXPECT_GE(next.tv_sec, now.tv_sec);

    // A client connected later starts from the configuration the hub keeps.
    cmm_client_disconnect(second_.client);
    EXPECT_EQ(cmm_client_system_config(second_.client), nullptr);
    EXPECT_EQ(cmm_client_process(second_.client, nullptr), AUD_RESULT_NOT_CONNECTED);
    EXPECT_EQ(cmm_client_connect(second_.client), AUD_RESULT_OK);
    expectConfig(cmm_client_system_config(second_.client), 3, 1, 4, 2);
}

std::vector<std::wstring> interfaceNames(cmm_client* client)
{
    std::vector<std::wstring> names;
    for (uint32_t i = 0; i < cmm_client_interface_count(client); ++i)
        names.push_back(cmm_client_interface_at(client, i)->name);
    return names;
}

TEST_F(ConMonManagerKitTest, TheServicesInterfaceListAndANewConfigurationReachEveryClient)
{
    ASSERT_EQ(open(first_), AUD_RESULT_OK);
    EXPECT_FALSE(interfaceNames(first_.client).empty()) << "the machine's own until the service lists them";
    const std::string longName(100, 'x');
    EXPECT_EQ(hubCommand(hub_.port(), "manager-interfaces\n02:00:00:00:00:01 Ethernet 2\n02:00:00:00:00:02 "
                                      "Wi-Fi \xc3\x9f\xe2\x82\xac\n02:00:00:00:00:03\n02:00:00:00:00:04 " +
                                          longName),
              "ok manager-interfaces 4");
    ASSERT_TRUE(waitForEvents(first_, 2));
    EXPECT_EQ(first_.events.back(), uint32_t(CMM_EVENT_OPTIONS_CHANGED));
    const std::vector<std::wstring> names{L"Ethernet 2", L"Wi-Fi \u00df\u20ac", L"", std::wstring(63, L'x')};
    EXPECT_EQ(interfaceNames(first_.client), names);
    const cmm_interface_info* wifi = cmm_client_find_interface(first_.client, L"Wi-Fi \u00df\u20ac");
    ASSERT_NE(wifi, nullptr);
    EXPECT_EQ(wifi->interfaceIndex, 2u);
    EXPECT_EQ(wifi->mac[5], 2);
    EXPECT_EQ(cmm_client_find_interface(first_.client, L"Wi-Fi"), nullptr);
    EXPECT_EQ(cmm_client_interface_by_index(first_.client, 4)->name, std::wstring(63, L'x'));
    EXPECT_EQ(cmm_client_interface_by_index(first_.client, 0), nullptr);

    // A client connected later hears the list with the configuration.
    ASSERT_EQ(open(second_), AUD_RESULT_OK);
    EXPECT_EQ(interfaceNames(second_.client), names);
    EXPECT_EQ(cmm_client_process(second_.client, nullptr), AUD_RESULT_OK);

    // A new configuration: the chosen interface and an empty slot.
    cmm_system_config config;
    cmm_system_config_init(first_.client, &config);
    char host[64] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_STREQ(config.deviceName, host);
    EXPECT_STREQ(cmm_system_status_name(config.status), "OK");
    cmm_system_config_clear_interfaces(&config);
    EXPECT_EQ(cmm_system_config_add_interface(&config, wifi), AUD_RESULT_OK);
    EXPECT_EQ(cmm_system_config_add_interface(&config, nullptr), AUD_RESULT_OK);
    EXPECT_EQ(cmm_system_config_add_interface(&config, wifi), AUD_RESULT_TOO_LONG);
    EXPECT_EQ(cmm_client_set_system_config(first_.client, &config, 2), AUD_RESULT_BAD_ARGUMENT);
    EXPECT_EQ(cmm_client_pending_system_config(first_.client), nullptr);
    EXPECT_EQ(cmm_client_set_system_config(first_.client, &config, CMM_SYSTEM_CONFIG_INTERFACES), AUD_RESULT_OK);
    expectConfig(cmm_client_pending_system_config(first_.client), 2, 0, 0, 0);
    const size_t secondBefore = second_.events.size();
    ASSERT_TRUE(waitForEvents(first_, 3));
    ASSERT_TRUE(waitForEvents(second_, secondBefore + 1));
    EXPECT_EQ(first_.events.back(), uint32_t(CMM_EVENT_CONFIGURATION_CHANGED));
    expectConfig(cmm_client_system_config(first_.client), 2, 0, 0, 0);
    expectConfig(cmm_client_system_config(second_.client), 2, 0, 0, 0);
    EXPECT_EQ(cmm_client_pending_system_config(first_.client), nullptr) << "reported back";
    EXPECT_EQ(hubCommand(hub_.port(), "manager-state"), "ok manager-state 1 2 0 0 0");

    // Only one entry given: the second goes out empty.
    cmm_system_config_clear_interfaces(&config);
    cmm_system_config_add_interface(&config, cmm_client_interface_by_index(first_.client, 1));
    config.interfaces[1] = {3, 0};
    EXPECT_EQ(cmm_client_set_system_config(first_.client, &config, CMM_SYSTEM_CONFIG_INTERFACES), AUD_RESULT_OK);
    ASSERT_TRUE(waitForEvents(first_, 4));
    expectConfig(cmm_client_system_config(first_.client), 1, 0, 0, 0);

    cmm_client_disconnect(second_.client);
    EXPECT_EQ(cmm_client_set_system_config(second_.client, &config, CMM_SYSTEM_CONFIG_INTERFACES),
              AUD_RESULT_NOT_CONNECTED);
}

TEST_F(ConMonManagerKitTest, ConnectWithoutAServiceAnsweringIsAConnectionReset)
{
    kittest::RawSocket silent;
    kittest::HubSetting nobody(silent.port());
    ASSERT_EQ(cmm_client_create(environment_, &first_.client), AUD_RESULT_OK);
    EXPECT_EQ(cmm_client_connect(first_.client), AUD_RESULT_BAD_ARGUMENT);
    ASSERT_EQ(cmm_client_init(first_.client, "ConMonClient LIB"), AUD_RESULT_OK);
    EXPECT_EQ(cmm_client_connect(first_.client), AUD_RESULT_CONNECTION_RESET);
    EXPECT_EQ(cmm_client_system_config(first_.client), nullptr);
}

TEST_F(ConMonManagerKitTest, BadArgumentsAndSettings)
{
    EXPECT_EQ(cmm_client_create(nullptr, &first_.client), AUD_RESULT_BAD_ARGUMENT);
    EXPECT_EQ(cmm_client_create(environment_, nullptr), AUD_RESULT_BAD_ARGUMENT);
    for (const char* setting : {"127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:x", "nowhere:1"}) {
        setenv("SONOPLEXIS_DANTE_HUB", setting, 1);
        cmm_client* client = nullptr;
        EXPECT_EQ(cmm_client_create(environment_, &client), AUD_RESULT_BAD_ARGUMENT) << setting;
    }
    unsetenv("SONOPLEXIS_DANTE_HUB");
    ASSERT_EQ(cmm_client_create(environment_, &first_.client), AUD_RESULT_OK);
    EXPECT_EQ(cmm_client_init(first_.client, nullptr), AUD_RESULT_BAD_ARGUMENT);
    EXPECT_EQ(cmm_client_init(first_.client, std::string(CONMON_NAME_BYTES, 'n').c_str()), AUD_RESULT_BAD_ARGUMENT);
}

} // namespace
