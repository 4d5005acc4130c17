/*
 * Runs a browse from the kit against a simulated hub and checks what its callbacks report. Each
 * test builds on the fixture: SetUp starts the hub and opens the environment, create() makes the
 * browse and attaches a Browser to it, and the test then starts the browse and processes it until
 * the wanted events have come. Browser is the shared state: the static callbacks find it through
 * the attached context and append to its lists, which the tests compare. One test puts a hand-made
 * socket in the hub's place, so that it can choose the exact device lists and when they are sent.
 */
#include "platform/dante/DanteKit.h"
#include "sim/dante/SimDanteController.h"
#include "sim/dante/SimDanteHub.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kittest::pumpUntil;

// One reported event reduced to what the tests compare; the rest of the device record is kept in
// Browser::devices.
struct BrowseEvent {
    std::string name;
    uint32_t event;
    bool operator==(const BrowseEvent& other) const { return name == other.name && event == other.event; }
};

// Lets gtest print a failed comparison of event lists as text such as "Desk/" and the event
// number, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const BrowseEvent& event)
{
    return out << event.name << "/" << event.event;
}

// A browse and what its callbacks were given.
struct Browser {
    dante_browse* browse = nullptr;
    std::vector<BrowseEvent> events;
    // Grows in step with events, so devices[i] belongs to events[i] until a test clears events.
    // Clearing leaves this list alone, and from then on devices.back() is the way to the record of
    // the latest event.
    std::vector<dante_browse_device> devices;
    int socketChanges = 0;
    int stateChanges = 0;

    // The cast relies on the context being a Browser, so create() must have attached it before the
    // browse is started: starting already calls onSockets.
    static Browser& of(dante_browse* browse) { return *static_cast<Browser*>(dante_browse_attached_context(browse)); }
    static void onDevice(dante_browse* browse, const dante_browse_device* device, uint32_t event)
    {
        // Name and record are both copied, so the tests can look at them long after the callback
        // has returned.
        of(browse).events.push_back({device->name, event});
        of(browse).devices.push_back(*device);
    }
    static void onSockets(dante_browse* browse) { ++of(browse).socketChanges; }
    static void onState(dante_browse* browse) { ++of(browse).stateChanges; }

    // Searches everything recorded since the last clear, in any position. Tests that care about
    // order or about surplus events compare the whole list instead.
    bool has(const BrowseEvent& wanted) const
    {
        for (const BrowseEvent& event : events) {
            if (event == wanted)
                return true;
        }
        return false;
    }
};

class DanteBrowseKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hub has to be listening before a test connects controllers to its port. A failed
        // ASSERT here makes gtest skip the test body.
        ASSERT_TRUE(hub_.listening());
        hub_.start();
        ASSERT_EQ(aud_env_open(&environment_), AUD_RESULT_OK);
    }

    void TearDown() override
    {
        // The browse was created in the environment, so it is destroyed before the environment is
        // released.
        dante_browse_destroy(browser_.browse);
        aud_env_release(environment_);
    }

    // The context is attached last, which is early enough because no callback is due until the
    // test starts the browse. The default limit suits tests that don't count devices per
    // processing.
    void create(uint32_t limit = DANTE_BROWSE_LIMIT_DEFAULT)
    {
        ASSERT_EQ(dante_browse_create(environment_, DANTE_BROWSE_TYPES_DEFAULT, &browser_.browse), AUD_RESULT_OK);
        ASSERT_EQ(dante_browse_set_limit(browser_.browse, limit), AUD_RESULT_OK);
        dante_browse_on_device(browser_.browse, Browser::onDevice);
        dante_browse_on_sockets_changed(browser_.browse, Browser::onSockets);
        dante_browse_on_state_changed(browser_.browse, Browser::onState);
        dante_browse_attach_context(browser_.browse, &browser_);
    }

    // Processes the browse until the event is on record. An event recorded earlier satisfies it at
    // once, so a test waiting for a second event of the same name and kind must clear events
    // first.
    bool waitFor(const BrowseEvent& wanted)
    {
        return pumpUntil([&] { return browser_.has(wanted); },
                         [&] { EXPECT_EQ(dante_browse_process(browser_.browse, nullptr, nullptr), AUD_RESULT_OK); });
    }

    std::string hubCommandReply(const std::string& text) { return kittest::hubCommand(hub_.port(), text); }

    sim::SimDanteHub hub_;
    // Declared after hub_ because it is built from the hub's port; members are destroyed in
    // reverse order, so the setting also goes before the hub.
    kittest::HubSetting setting_{hub_.port()};
    aud_env* environment_ = nullptr;
    Browser browser_;
};

// Builds the datagram a hub would send for these devices. The caller must not pass more devices
// than list.devices has room for, as the copy doesn't check.
std::vector<uint8_t> deviceList(const std::vector<DanteHubDevice>& devices)
{
    DanteHubDeviceList list{};
    list.count = static_cast<uint32_t>(devices.size());
    std::copy(devices.begin(), devices.end(), list.devices);
    // The length covers the count and the used entries and leaves out the unused rest of the
    // array: five devices give sizeof list.count plus five records.
    return dante_hub_datagram(DANTE_HUB_DEVICE_LIST, 0, &list, sizeof list.count + devices.size() * sizeof(DanteHubDevice));
}

// Makes a loopback device whose MAC address differs from the others in its last byte, so macEnd
// has to be unique within a list.
DanteHubDevice hubDevice(const std::string& name, uint8_t macEnd)
{
    DanteHubDevice device{};
    // One byte less than the field is copied, and the record began zeroed, so a long name is cut
    // but still ends in a zero.
    std::strncpy(device.name, name.c_str(), sizeof device.name - 1);
    const uint8_t mac[6] = {2, 0, 0, 0, 0, macEnd};
    std::memcpy(device.mac, mac, sizeof mac);
    const uint8_t address[4] = {127, 0, 0, 1};
    std::memcpy(device.ipv4, address, sizeof address);
    return device;
}

TEST_F(DanteBrowseKitTest, DevicesOnTheHubAreAddedRemovedAndRenamed)
{
    // The hub lists devices in the order they connected.
    sim::SimDanteController amp(hub_.port(), "Amp-1");
    ASSERT_TRUE(amp.connected());
    sim::SimDanteController desk(hub_.port(), "Desk");
    ASSERT_TRUE(desk.connected());
    create();
    conmon_socket_list sockets{};
    ASSERT_EQ(dante_browse_sockets(browser_.browse, &sockets), AUD_RESULT_OK);
    EXPECT_EQ(sockets.count, 0u);
    // Until it is started, the browse has no socket, and processing it reports that rather than
    // succeeding with nothing to do.
    EXPECT_EQ(dante_browse_process(browser_.browse, nullptr, nullptr), AUD_RESULT_NOT_CONNECTED);

    dante_interface_selection selection;
    dante_interface_selection_defaults(&selection);
    EXPECT_EQ(selection.count, 0u);
    selection.count = 1;
    selection.interfaceIndex[0] = 1;
    ASSERT_EQ(dante_browse_start(browser_.browse, &selection), AUD_RESULT_OK);
    // No processing has happened yet, so this call came from within dante_browse_start itself.
    EXPECT_EQ(browser_.socketChanges, 1);
    ASSERT_EQ(dante_browse_sockets(browser_.browse, &sockets), AUD_RESULT_OK);
    ASSERT_EQ(sockets.count, 1u);

    ASSERT_TRUE(waitFor({"Amp-1", DANTE_BROWSE_DEVICE_ADDED}));
    ASSERT_TRUE(waitFor({"Desk", DANTE_BROWSE_DEVICE_ADDED}));
    EXPECT_GE(browser_.stateChanges, 1);
    const uint8_t loopback[4] = {127, 0, 0, 1};
    // devices[0] is the record of the first event, Amp-1, as nothing has been cleared so far.
    EXPECT_EQ(std::memcmp(browser_.devices[0].ipv4, loopback, 4), 0);

    EXPECT_EQ(hubCommandReply("remove Desk"), "ok removed Desk");
    ASSERT_TRUE(waitFor({"Desk", DANTE_BROWSE_DEVICE_REMOVED}));
    // A rename shows up as the old name removed and the new one added. The removal is reported
    // first, so once Amp-2 has been added, the check for Amp-1's removal needs no wait of its own.
    EXPECT_EQ(hubCommandReply("rename Amp-1 Amp-2"), "ok renamed Amp-1 Amp-2");
    ASSERT_TRUE(waitFor({"Amp-2", DANTE_BROWSE_DEVICE_ADDED}));
    EXPECT_TRUE(browser_.has({"Amp-1", DANTE_BROWSE_DEVICE_REMOVED}));

    // Nothing else happened: each device came, and went, once.
    EXPECT_EQ(browser_.events, (std::vector<BrowseEvent>{{"Amp-1", DANTE_BROWSE_DEVICE_ADDED},
                                                         {"Desk", DANTE_BROWSE_DEVICE_ADDED},
                                                         {"Desk", DANTE_BROWSE_DEVICE_REMOVED},
                                                         {"Amp-1", DANTE_BROWSE_DEVICE_REMOVED},
                                                         {"Amp-2", DANTE_BROWSE_DEVICE_ADDED}}));

    // Once stopped, the browse has no socket and forgets what it reported.
    dante_browse_stop(browser_.browse);
    ASSERT_EQ(dante_browse_sockets(browser_.browse, &sockets), AUD_RESULT_OK);
    EXPECT_EQ(sockets.count, 0u);
    // Amp-2 was already added in the first run. Without clearing, the wait below would find that
    // old event and prove nothing about the restart.
    browser_.events.clear();
    ASSERT_EQ(dante_browse_start(browser_.browse, nullptr), AUD_RESULT_OK);
    ASSERT_TRUE(waitFor({"Amp-2", DANTE_BROWSE_DEVICE_ADDED}));
}

TEST_F(DanteBrowseKitTest, ProcessingOnlyLooksAtItsOwnReadySocketAndReturnsThePollTimer)
{
    sim::SimDanteController amp(hub_.port(), "Amp-1");
    ASSERT_TRUE(amp.connected());
    create();
    ASSERT_EQ(dante_browse_start(browser_.browse, nullptr), AUD_RESULT_OK);
    conmon_socket_list sockets{};
    ASSERT_EQ(dante_browse_sockets(browser_.browse, &sockets), AUD_RESULT_OK);
    pollfd ready{sockets.socket[0], POLLIN, 0};
    // Waits until the hub's answer lies in the socket. Otherwise the empty event list further down
    // could just mean that nothing had arrived yet.
    ASSERT_EQ(poll(&ready, 1, 5000), 1);

    // A list with a descriptor that isn't the browse's own: processing succeeds, yet leaves the
    // waiting answer unread.
    conmon_socket_list other{1, {sockets.socket[0] + 100}};
    timeval before;
    // Taken on both sides of the call because the returned time is an absolute clock time. It must
    // lie no earlier than before and no later than after plus 100000 microseconds.
    gettimeofday(&before, nullptr);
    timeval next{};
    ASSERT_EQ(dante_browse_process(browser_.browse, &other, &next), AUD_RESULT_OK);
    timeval after;
    gettimeofday(&after, nullptr);
    EXPECT_TRUE(browser_.events.empty());
    EXPECT_EQ(browser_.stateChanges, 0);
    // The browse asks the hub again by itself at most 100 ms on, so a device
    // the hub drops or renames is reported within two such asks.
    const long long nextUs = next.tv_sec * 1000000LL + next.tv_usec;
    EXPECT_GE(nextUs, before.tv_sec * 1000000LL + before.tv_usec);
    EXPECT_LE(nextUs, after.tv_sec * 1000000LL + after.tv_usec + 100000);

    // The same answer is still in the socket. Now that the browse's own descriptor is listed as
    // ready, it is read and Amp-1 is reported.
    ASSERT_EQ(dante_browse_process(browser_.browse, &sockets, &next), AUD_RESULT_OK);
    EXPECT_EQ(browser_.events, (std::vector<BrowseEvent>{{"Amp-1", DANTE_BROWSE_DEVICE_ADDED}}));
    EXPECT_EQ(browser_.stateChanges, 1);
}

// A hand-made hub answers with lists of its own.
TEST_F(DanteBrowseKitTest, ChangedAddressesAreChangesAndTheLimitSpreadsNewDevicesOverProcessings)
{
    kittest::RawSocket fakeHub;
    // Stands in for the fixture's hub setting, so it has to exist before the browse is created and
    // started.
    kittest::HubSetting fake(fakeHub.port());
    create(2);
    ASSERT_EQ(dante_browse_start(browser_.browse, nullptr), AUD_RESULT_OK);
    DanteHubHeader header{};
    std::vector<uint8_t> body;
    sockaddr_in kit{};
    // The browse speaks first. Its request also yields the address in kit, to which the lists are
    // sent.
    ASSERT_TRUE(fakeHub.receive(&header, &body, &kit));
    EXPECT_EQ(header.type, DANTE_HUB_BROWSE);

    std::vector<DanteHubDevice> devices;
    for (uint8_t i = 0; i < 5; ++i)
        devices.push_back(hubDevice("D" + std::to_string(i), i));
    conmon_socket_list sockets{};
    ASSERT_EQ(dante_browse_sockets(browser_.browse, &sockets), AUD_RESULT_OK);
    pollfd pending{sockets.socket[0], POLLIN, 0};
    fakeHub.sendTo(kit, deviceList(devices));
    ASSERT_EQ(poll(&pending, 1, 5000), 1);
    timeval next{};
    std::vector<size_t> reported;
    // One datagram with five devices feeds all three passes. With a limit of 2 the running totals
    // are 2, 4 and 5, so devices held back are kept by the browse and need no further answer from
    // the hub.
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_EQ(dante_browse_process(browser_.browse, nullptr, &next), AUD_RESULT_OK);
        reported.push_back(browser_.events.size());
        if (pass < 2) {
            timeval now;
            gettimeofday(&now, nullptr);
            // While devices are still held back, the next processing is due at once: the returned
            // time isn't later than now. After the third pass none are left, so it isn't checked.
            EXPECT_LE(next.tv_sec * 1000000LL + next.tv_usec, now.tv_sec * 1000000LL + now.tv_usec) << pass;
        }
    }
    EXPECT_EQ(reported, (std::vector<size_t>{2, 4, 5}));
    // The state change is reported once for the whole list, not once per pass.
    EXPECT_EQ(browser_.stateChanges, 1);

    devices[3].ipv4[3] = 9;
    devices[4].mac[0] = 6;
    devices.erase(devices.begin());
    browser_.events.clear();
    fakeHub.sendTo(kit, deviceList(devices));
    ASSERT_EQ(poll(&pending, 1, 5000), 1);
    ASSERT_EQ(dante_browse_process(browser_.browse, nullptr, nullptr), AUD_RESULT_OK);
    // Three events come out of a single processing although the limit is 2: it spreads newly added
    // devices, not this mix of a removal and two changes. D1 and D2 are unchanged and stay silent.
    EXPECT_EQ(browser_.events, (std::vector<BrowseEvent>{{"D0", DANTE_BROWSE_DEVICE_REMOVED},
                                                         {"D3", DANTE_BROWSE_DEVICE_CHANGED},
                                                         {"D4", DANTE_BROWSE_DEVICE_CHANGED}}));
    EXPECT_EQ(browser_.devices.back().mac[0], 6);
}

TEST_F(DanteBrowseKitTest, BadArguments)
{
    dante_browse* browse = nullptr;
    EXPECT_EQ(dante_browse_create(nullptr, DANTE_BROWSE_TYPES_DEFAULT, &browse), AUD_RESULT_BAD_ARGUMENT);
    // No types to browse for is refused, just as a missing environment is.
    EXPECT_EQ(dante_browse_create(environment_, 0, &browse), AUD_RESULT_BAD_ARGUMENT);
    create();
    EXPECT_EQ(dante_browse_set_limit(browser_.browse, 0), AUD_RESULT_BAD_ARGUMENT);
    dante_interface_selection tooMany{};
    // One more than the most interfaces a selection may name, so the count itself must be checked.
    tooMany.count = CONMON_INTERFACES_MAX + 1;
    EXPECT_EQ(dante_browse_start(browser_.browse, &tooMany), AUD_RESULT_BAD_ARGUMENT);
    EXPECT_EQ(dante_browse_sockets(browser_.browse, nullptr), AUD_RESULT_BAD_ARGUMENT);
}

TEST_F(DanteBrowseKitTest, DefaultNameStatusAndChannelsAreBrowsedAndEachChangeReported)
{
    sim::SimDanteController amp(hub_.port(), "Amp");
    ASSERT_TRUE(amp.connected());
    create();
    ASSERT_EQ(dante_browse_start(browser_.browse, nullptr), AUD_RESULT_OK);
    ASSERT_TRUE(waitFor({"Amp", DANTE_BROWSE_DEVICE_ADDED}));
    // A module that has been told nothing more starts with status 0, its own name as default name
    // and no channels.
    EXPECT_EQ(browser_.devices.back().status, 0u);
    EXPECT_STREQ(browser_.devices.back().defaultName, "Amp");
    EXPECT_EQ(browser_.devices.back().txChannelCount, 0u);

    // Spaces separate channels, and commas separate a channel's name from its labels. This makes
    // two channels: Left with the labels Main and Front, and Right without labels.
    ASSERT_EQ(hubCommandReply("module Amp tx-channels 48000 Left,Main,Front Right"), "ok tx-channels 2");
    ASSERT_TRUE(waitFor({"Amp", DANTE_BROWSE_DEVICE_CHANGED}));
    {
        // A reference into the vector, which a later event could move when it grows; the block
        // ends its use before the browse is processed again.
        const dante_browse_device& changed = browser_.devices.back();
        ASSERT_EQ(changed.txChannelCount, 2u);
        // Channel ids count from 1, while the array counts from 0.
        EXPECT_EQ(changed.txChannels[0].id, 1u);
        EXPECT_STREQ(changed.txChannels[0].name, "Left");
        EXPECT_EQ(changed.txChannels[0].sampleRate, 48000u);
        ASSERT_EQ(changed.txChannels[0].labelCount, 2u);
        EXPECT_STREQ(changed.txChannels[0].labels[0], "Main");
        EXPECT_STREQ(changed.txChannels[0].labels[1], "Front");
        EXPECT_EQ(changed.txChannels[1].id, 2u);
        EXPECT_STREQ(changed.txChannels[1].name, "Right");
        EXPECT_EQ(changed.txChannels[1].labelCount, 0u);
    }

    // The same channels again are no change; a new status is.
    ASSERT_EQ(hubCommandReply("module Amp tx-channels 48000 Left,Main,Front Right"), "ok tx-channels 2");
    ASSERT_EQ(hubCommandReply("module Amp browse-status 3"), "ok browse-status 3");
    // The earlier change of Amp is still on record and would satisfy the wait below at once.
    browser_.events.clear();
    ASSERT_TRUE(waitFor({"Amp", DANTE_BROWSE_DEVICE_CHANGED}));
    EXPECT_EQ(browser_.devices.back().status, 3u);
    EXPECT_EQ(browser_.devices.back().txChannelCount, 2u);

    // A renamed module keeps the name it first had as its default name.
    ASSERT_EQ(hubCommandReply("rename Amp Stage"), "ok renamed Amp Stage");
    ASSERT_TRUE(waitFor({"Stage", DANTE_BROWSE_DEVICE_ADDED}));
    EXPECT_STREQ(browser_.devices.back().defaultName, "Amp");
    // The channels, too, survive the rename, although the browse reports Stage as a new device.
    EXPECT_EQ(browser_.devices.back().txChannelCount, 2u);

    // A sample rate with no channels after it empties the list, and that is reported as a change
    // as well.
    ASSERT_EQ(hubCommandReply("module Stage tx-channels 96000"), "ok tx-channels 0");
    browser_.events.clear();
    ASSERT_TRUE(waitFor({"Stage", DANTE_BROWSE_DEVICE_CHANGED}));
    EXPECT_EQ(browser_.devices.back().txChannelCount, 0u);
    EXPECT_EQ(browser_.events, (std::vector<BrowseEvent>{{"Stage", DANTE_BROWSE_DEVICE_CHANGED}}));
}

TEST_F(DanteBrowseKitTest, ANetworkOfSixtyFourDevicesWithSixteenChannelsEachBrowsesWhole)
{
    // Holds the controllers until the test ends, so that all 64 devices stay connected while they
    // are browsed.
    std::vector<std::unique_ptr<sim::SimDanteController>> devices;
    std::string channels;
    for (int i = 1; i <= 16; ++i)
        channels += " Channel-" + std::to_string(i) + ",Label-" + std::to_string(i) + "-a,Label-" + std::to_string(i) + "-b";
    for (int i = 0; i < 64; ++i) {
        const std::string name = "Speaker-" + std::to_string(i);
        devices.push_back(std::make_unique<sim::SimDanteController>(hub_.port(), name));
        ASSERT_TRUE(devices.back()->connected());
        ASSERT_EQ(hubCommandReply("module " + name + " tx-channels 48000" + channels), "ok tx-channels 16");
    }
    // A limit equal to the number of devices, so that it doesn't spread them over several
    // processings.
    create(64);
    ASSERT_EQ(dante_browse_start(browser_.browse, nullptr), AUD_RESULT_OK);
    ASSERT_TRUE(pumpUntil([&] { return browser_.events.size() >= 64; },
                          [&] { EXPECT_EQ(dante_browse_process(browser_.browse, nullptr, nullptr), AUD_RESULT_OK); },
                          10000));
    // Every event adds one record, so exactly 64 means that no device was reported twice or as
    // changed along the way.
    ASSERT_EQ(browser_.devices.size(), 64u);
    for (const dante_browse_device& device : browser_.devices) {
        ASSERT_EQ(device.txChannelCount, 16u) << device.name;
        // The last channel and its last label are checked because a list cut short would lose
        // these first.
        EXPECT_STREQ(device.txChannels[15].name, "Channel-16");
        EXPECT_STREQ(device.txChannels[15].labels[1], "Label-16-b");
    }
}

} // namespace
