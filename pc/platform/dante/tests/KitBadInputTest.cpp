/*
 * Sends hand-made datagrams, sound and broken, to kit objects that listen to a hub, and checks
 * which of them reach the owner. An adapter for each object hides how it is opened, processed and
 * asked for its socket, so one parameterised fixture runs the same tests over all of them. Feeding
 * means sending one datagram, waiting until the object's own socket is readable and then
 * processing it, so the effect of each datagram can be told apart. A second fixture drives a
 * browse alone, where a device list and a separate channel message have to agree on a revision
 * before channels are taken.
 */
#include "dantekit/ConMonKit.h"
#include "platform/dante/DanteKit.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every kit object that listens to the hub, played against a hand-made hub
// that sends it whatever a test likes. `reported` counts what reached the
// owner's callbacks.
class KitUnderTest {
public:
    // The fixture deletes adapters through this base, and it is the derived destructor that gives
    // back the kit handle.
    virtual ~KitUnderTest() = default;
    // Opens the object against the hub; returns the object's address.
    virtual sockaddr_in open(aud_env* environment, kittest::RawSocket& hub) = 0;
    virtual void process() = 0;
    // The socket the object reads the hub on.
    virtual int socket() const = 0;
    // The one datagram that must reach the owner, and how that shows.
    virtual std::vector<uint8_t> valid() const = 0;
    virtual bool validArrived() const = 0;
    // Stays at zero for the routing adapter, which registers no callback.
    int reported = 0;
};

class ConMonKit : public KitUnderTest {
public:
    ~ConMonKit() override { conmon_client_destroy(client_); }
    sockaddr_in open(aud_env* environment, kittest::RawSocket& hub) override
    {
        conmon_client_settings* config = conmon_client_settings_new("KitBadInputTest");
        conmon_client_settings_name(config, "Module");
        EXPECT_EQ(conmon_client_create(environment, config, &client_), AUD_RESULT_OK);
        conmon_client_settings_free(config);
        // The callbacks capture nothing and find their adapter through this context, so it is
        // attached before they are registered.
        conmon_client_attach_context(client_, this);
        conmon_client_on_name_changed(client_, [](conmon_client* client) { of(client).reported++; });
        conmon_client_on_networks_changed(client_, [](conmon_client* client) { of(client).reported++; });
        EXPECT_EQ(conmon_client_open_connection(client_, nullptr, nullptr), AUD_RESULT_OK);
        DanteHubHeader header{};
        std::vector<uint8_t> body;
        sockaddr_in kit{};
        // The first datagram from the client is taken for its sender address, which is where the
        // tests send to. No reply to it is sent here.
        EXPECT_TRUE(hub.receive(&header, &body, &kit));
        return kit;
    }
    void process() override { conmon_client_process_pending(client_, nullptr); }
    int socket() const override
    {
        conmon_socket_list sockets{};
        conmon_client_sockets(client_, &sockets);
        return sockets.socket[0];
    }
    std::vector<uint8_t> valid() const override
    {
        // A full state sent under request 0, as a push and not as a reply. Its arrival is read
        // from the client's device name, not from the callback count.
        DanteHubState state{};
        std::strcpy(state.name, "Valid");
        return dante_hub_datagram(DANTE_HUB_STATE, 0, &state, sizeof state);
    }
    bool validArrived() const override { return std::string(conmon_client_device_name(client_)) == "Valid"; }

private:
    static ConMonKit& of(conmon_client* client)
    {
        return *static_cast<ConMonKit*>(conmon_client_attached_context(client));
    }
    conmon_client* client_ = nullptr;
};

class ManagerKit : public KitUnderTest {
public:
    ~ManagerKit() override { cmm_client_destroy(manager_); }
    sockaddr_in open(aud_env* environment, kittest::RawSocket& hub) override
    {
        EXPECT_EQ(cmm_client_create(environment, &manager_), AUD_RESULT_OK);
        EXPECT_EQ(cmm_client_init(manager_, "ConMonClient LIB"), AUD_RESULT_OK);
        cmm_client_attach_context(manager_, this);
        cmm_client_on_event(manager_, [](cmm_client* manager, uint32_t) {
            static_cast<ManagerKit*>(cmm_client_attached_context(manager))->reported++;
        });
        aud_result connected = -1;
        // Connecting waits for the hub's answer, so it runs on a thread of its own while this one
        // plays the hub. `connected` is read only after the join.
        std::thread connecting([&] { connected = cmm_client_connect(manager_); });
        DanteHubHeader header{};
        std::vector<uint8_t> body;
        sockaddr_in kit{};
        EXPECT_TRUE(hub.receive(&header, &body, &kit));
        // Answers cut short, too long or under another id do not count.
        DanteHubManagerConfig config{};
        config.entries[0] = {7, 1, 0};
        config.entries[1] = {8, 2, 0};
        hub.sendTo(kit, dante_hub_datagram(DANTE_HUB_MANAGER_CONFIG, header.request, &config, sizeof config - 1));
        std::vector<uint8_t> longer = dante_hub_datagram(DANTE_HUB_MANAGER_CONFIG, header.request, &config, sizeof config);
        longer.push_back(0);
        hub.sendTo(kit, longer);
        hub.sendTo(kit, dante_hub_datagram(DANTE_HUB_MANAGER_CONFIG, header.request + 1, &config, sizeof config));
        // The three answers before this one carry index 7 in the first entry and only the last
        // carries 5, so reading 5 back tells which was taken. The flags value 2 in the second
        // entry is the same in all four.
        config.entries[0].interfaceIndex = 5;
        hub.sendTo(kit, dante_hub_datagram(DANTE_HUB_MANAGER_CONFIG, header.request, &config, sizeof config));
        connecting.join();
        EXPECT_EQ(connected, AUD_RESULT_OK);
        const cmm_system_config* taken = cmm_client_system_config(manager_);
        EXPECT_TRUE(taken && taken->interfaces[0].interfaceIndex == 5 && taken->interfaces[1].flags == 2);
        return kit;
    }
    // Processing has to succeed whatever was read: a bad datagram is dropped and is no error to
    // the caller.
    void process() override { EXPECT_EQ(cmm_client_process(manager_, nullptr), AUD_RESULT_OK); }
    int socket() const override { return cmm_client_socket(manager_); }
    std::vector<uint8_t> valid() const override
    {
        DanteHubManagerConfig config{};
        // Indexes 42 and 43 differ from the 5 and 8 taken while connecting, so `validArrived`
        // cannot be true before this datagram has been read.
        config.entries[0] = {42, 0, 0};
        config.entries[1] = {43, 0, 0};
        return dante_hub_datagram(DANTE_HUB_MANAGER_CONFIG, 0, &config, sizeof config);
    }
    bool validArrived() const override
    {
        const cmm_system_config* config = cmm_client_system_config(manager_);
        return config && config->interfaces[0].interfaceIndex == 42 && config->interfaces[1].interfaceIndex == 43;
    }

private:
    cmm_client* manager_ = nullptr;
};

class BrowseKit : public KitUnderTest {
public:
    ~BrowseKit() override { dante_browse_destroy(browse_); }
    sockaddr_in open(aud_env* environment, kittest::RawSocket& hub) override
    {
        EXPECT_EQ(dante_browse_create(environment, DANTE_BROWSE_TYPES_DEFAULT, &browse_), AUD_RESULT_OK);
        dante_browse_attach_context(browse_, this);
        dante_browse_on_device(browse_, [](dante_browse* browse, const dante_browse_device* device, uint32_t event) {
            BrowseKit& self = *static_cast<BrowseKit*>(dante_browse_attached_context(browse));
            self.reported++;
            // The record is copied into the adapter so that a test can compare its fields after
            // the callback has returned.
            self.last = *device;
            self.lastEvent = event;
        });
        EXPECT_EQ(dante_browse_start(browse_, nullptr), AUD_RESULT_OK);
        DanteHubHeader header{};
        std::vector<uint8_t> body;
        sockaddr_in kit{};
        EXPECT_TRUE(hub.receive(&header, &body, &kit));
        return kit;
    }
    void process() override { EXPECT_EQ(dante_browse_process(browse_, nullptr, nullptr), AUD_RESULT_OK); }
    int socket() const override
    {
        conmon_socket_list sockets{};
        dante_browse_sockets(browse_, &sockets);
        return sockets.socket[0];
    }
    std::vector<uint8_t> valid() const override
    {
        // The channel revision stays zero, so the device is reported from the list alone and one
        // datagram is enough. The body ends after the first device: the count and a single record,
        // not the whole array.
        DanteHubDeviceList list{};
        list.count = 1;
        std::strcpy(list.devices[0].name, "Valid");
        return dante_hub_datagram(DANTE_HUB_DEVICE_LIST, 0, &list, sizeof list.count + sizeof(DanteHubDevice));
    }
    bool validArrived() const override { return std::string(last.name) == "Valid"; }

    // The device and event last reported.
    dante_browse_device last{};
    uint32_t lastEvent = 0;

private:
    dante_browse* browse_ = nullptr;
};

class RoutingKit : public KitUnderTest {
public:
    ~RoutingKit() override { dr_devices_delete(devices_); }
    sockaddr_in open(aud_env* environment, kittest::RawSocket&) override
    {
        // Unlike the other adapters, this one waits for no datagram from the kit, so the address
        // comes from the collection's own socket.
        EXPECT_EQ(dr_devices_create(environment, &devices_), AUD_RESULT_OK);
        conmon_socket_list sockets{};
        EXPECT_EQ(dr_devices_get_sockets(devices_, &sockets), AUD_RESULT_OK);
        return kittest::socketAddress(sockets.socket[0]);
    }
    void process() override { EXPECT_EQ(dr_devices_process(devices_, nullptr), AUD_RESULT_OK); }
    int socket() const override
    {
        conmon_socket_list sockets{};
        dr_devices_get_sockets(devices_, &sockets);
        return sockets.socket[0];
    }
    // Nothing the hub sends reaches a routing owner yet.
    std::vector<uint8_t> valid() const override { return {}; }
    // Constant, because there is no valid datagram to look for; a test that expects the opposite
    // has to check for an empty `valid()` first.
    bool validArrived() const override { return true; }

private:
    dr_devices* devices_ = nullptr;
};

using KitMaker = std::function<std::unique_ptr<KitUnderTest>()>;

// Holds a maker and not a finished object, since the object may only be made once the fixture has
// published its hub's port. The name becomes part of the test's name, so it has to be unique and
// made of letters, digits or underscores.
struct KitCase {
    const char* name;
    KitMaker make;
};

class KitBadInputTest : public ::testing::TestWithParam<KitCase> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(aud_env_open(&environment_), AUD_RESULT_OK);
        kit_ = GetParam().make();
        address_ = kit_->open(environment_, hub_);
        // Reads what opening may have left on the socket, and only then is the baseline taken, so
        // callbacks caused by opening are not held against the datagrams under test.
        kit_->process();
        baseline_ = kit_->reported;
    }
    void TearDown() override
    {
        // The kit object goes before the environment it was opened with.
        kit_.reset();
        aud_env_release(environment_);
    }

    // Sends one datagram and lets the object read it once it is pending;
    // each read drains the socket, so what is pending is this one.
    void feed(const std::vector<uint8_t>& datagram) { feedFrom(hub_, datagram); }

    void feedFrom(const kittest::RawSocket& sender, const std::vector<uint8_t>& datagram)
    {
        ASSERT_TRUE(sender.sendTo(address_, datagram)) << datagram.size();
        // Waiting for the socket keeps the step from processing too early, which would make a
        // datagram look ignored when it had merely not arrived. The size is printed on failure
        // because the callers loop over many lengths.
        pollfd pending{kit_->socket(), POLLIN, 0};
        ASSERT_EQ(poll(&pending, 1, 5000), 1) << datagram.size();
        kit_->process();
    }

    kittest::RawSocket hub_;
    // Declared after the socket whose port it needs. Both exist before `SetUp` runs, so the object
    // opened there finds this hub.
    kittest::HubSetting setting_{hub_.port()};
    aud_env* environment_ = nullptr;
    std::unique_ptr<KitUnderTest> kit_;
    sockaddr_in address_{};
    int baseline_ = 0;
};

// Types that either side sends, such as a connect and its result, together with 0 and 0xFFFF, the
// lowest and highest values the 16-bit field can hold.
const std::vector<uint16_t> kEveryType = {0,  DANTE_HUB_CONNECT, DANTE_HUB_DISCONNECT, DANTE_HUB_TX_METERING,
    DANTE_HUB_REGISTER_CONTROL, DANTE_HUB_SUBSCRIBE_GLOBAL, DANTE_HUB_REGISTER_MONITORING, DANTE_HUB_SUBSCRIBE,
    DANTE_HUB_UNSUBSCRIBE, DANTE_HUB_SEND, DANTE_HUB_MANAGER_CONNECT, DANTE_HUB_MANAGER_DISCONNECT, DANTE_HUB_RESULT,
    DANTE_HUB_STATE, DANTE_HUB_DELIVER, DANTE_HUB_MANAGER_CONFIG, DANTE_HUB_MANAGER_OPTIONS, DANTE_HUB_BROWSE,
    DANTE_HUB_DEVICE_LIST, DANTE_HUB_COMMAND, DANTE_HUB_COMMAND_REPLY, DANTE_HUB_BROWSE_CHANNELS,
    DANTE_HUB_DEVICE_CHANNELS, 0xFFFF};

// Bodies one short of each message's own size, and one larger than any
// datagram the kit reads, which must not arrive cut down to something that
// looks whole.
std::vector<size_t> lengthsShortOrBeyond()
{
    std::vector<size_t> lengths = {0, 1, 3};
    // Every length is tried with every type, so one that is short for its own message may be ample
    // for another. The test therefore fills the bodies with 0xFF, and skips the pairs that would
    // be sound.
    for (size_t size : {sizeof(DanteHubResult), sizeof(DanteHubState), DANTE_HUB_MESSAGE_FIXED_BYTES,
                        sizeof(DanteHubMessage), sizeof(DanteHubManagerConfig), sizeof(uint32_t) + sizeof(DanteHubDevice),
                        DANTE_HUB_CHANNELS_FIXED_BYTES, sizeof(DanteHubDeviceChannels)})
        lengths.push_back(size - 1);
    lengths.push_back(DANTE_HUB_DATAGRAM_MAX + 400);
    return lengths;
}

TEST_P(KitBadInputTest, DatagramsCutShortOrTooLongReachNoCallback)
{
    for (uint16_t type : kEveryType) {
        for (size_t length : lengthsShortOrBeyond()) {
            // An options push has no body at all, and a state push longer
            // than a state is taken with its trailing bytes left aside.
            if ((type == DANTE_HUB_MANAGER_OPTIONS && length == 0) ||
                (type == DANTE_HUB_STATE && length >= sizeof(DanteHubState) && length < DANTE_HUB_DATAGRAM_MAX))
                continue;
            // Sizes and counts inside the body all say far more than it holds.
            std::vector<uint8_t> body(length, 0xFF);
            feed(dante_hub_datagram(type, 0, body.data(), body.size()));
            // Checked after each datagram and not once at the end, so a failure names the type and
            // length that got through.
            ASSERT_EQ(kit_->reported, baseline_) << "type " << type << " length " << length;
        }
        // One byte less than a header, so no type can be read from it.
        feed(std::vector<uint8_t>(sizeof(DanteHubHeader) - 1, 0));
    }
    const std::vector<uint8_t> valid = kit_->valid();
    if (!valid.empty()) {
        // Each copy differs from the sound datagram by one flipped bit in the header, at offset 0
        // or 4. Type, length and body are still right, so only a check of those header bytes can
        // turn it away.
        std::vector<uint8_t> foreign = valid;
        foreign[0] ^= 0x01;
        feed(foreign);
        std::vector<uint8_t> otherVersion = valid;
        otherVersion[4] ^= 0x01;
        feed(otherVersion);
        EXPECT_FALSE(kit_->validArrived());
        EXPECT_EQ(kit_->reported, baseline_);
        // The untouched datagram must still be taken, which shows that the object was listening
        // all along and had not simply stopped reading.
        feed(valid);
    }
    EXPECT_TRUE(kit_->validArrived());
}

TEST_P(KitBadInputTest, RandomDatagramsOfEveryTypeAreParsedWithinBounds)
{
    // A fixed seed, so that a failing sequence comes back on the next run with the same library.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> byte(0, 255);
    // Reaches 64 bytes past a complete device list, so lengths fall on both sides of the largest
    // list.
    std::uniform_int_distribution<size_t> length(0, sizeof(DanteHubDeviceList) + 64);
    // Each round sends one datagram for each of the 24 types and one of pure noise, which makes
    // 500 in all. Callbacks are not counted, since a random body may happen to be acceptable: a
    // state, for one, only has to be long enough.
    for (int round = 0; round < 20; ++round) {
        for (uint16_t type : kEveryType) {
            std::vector<uint8_t> body(length(random));
            for (uint8_t& value : body)
                value = static_cast<uint8_t>(byte(random));
            // The request number is random as well, so a datagram may pass for a push or for a
            // reply to a request.
            feed(dante_hub_datagram(type, static_cast<uint32_t>(random()), body.data(), body.size()));
        }
        std::vector<uint8_t> noise(length(random));
        for (uint8_t& value : noise)
            value = static_cast<uint8_t>(byte(random));
        feed(noise);
    }
    // For the routing adapter this is a datagram of no bytes, which still makes the socket
    // readable and has to be processed like the others.
    feed(kit_->valid());
    EXPECT_TRUE(kit_->validArrived());
}

TEST_P(KitBadInputTest, ADatagramFromAnotherSenderIsIgnoredWithOneLine)
{
    kittest::RawSocket stranger;
    const std::vector<uint8_t> valid = kit_->valid();
    ::testing::internal::CaptureStderr();
    // Four zero bytes take the place of a valid datagram where the adapter has none; the line
    // printed has to be the same, whatever the content.
    feedFrom(stranger, valid.empty() ? std::vector<uint8_t>(4, 0) : valid);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The whole captured output is compared, so a second line or any other message fails the test
    // too.
    EXPECT_EQ(printed, "Dante kit: ignored a datagram from 127.0.0.1:" + std::to_string(stranger.port()) + "\n");
    EXPECT_EQ(kit_->reported, baseline_);
    // The routing adapter answers true at all times, so it is left out here.
    if (!valid.empty()) {
        EXPECT_FALSE(kit_->validArrived());
    }
}

// A browse against a hand-made hub that lists one device.
class HandHubBrowse : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(aud_env_open(&environment), AUD_RESULT_OK);
        // Nothing is processed after opening and no baseline is taken; tests on this fixture count
        // reports from zero.
        address = kit.open(environment, hub);
    }
    void TearDown() override { aud_env_release(environment); }

    void feed(const std::vector<uint8_t>& datagram)
    {
        ASSERT_TRUE(hub.sendTo(address, datagram));
        pollfd pending{kit.socket(), POLLIN, 0};
        ASSERT_EQ(poll(&pending, 1, 5000), 1);
        kit.process();
    }
    void feedList(const DanteHubDevice& device)
    {
        DanteHubDeviceList list{};
        list.count = 1;
        list.devices[0] = device;
        // Sends the count and one record only, so the length agrees with a count of 1.
        feed(dante_hub_datagram(DANTE_HUB_DEVICE_LIST, 0, &list, sizeof list.count + sizeof(DanteHubDevice)));
    }
    void feedChannels(const DanteHubDeviceChannels& channels)
    {
        // The length follows `count`: two channels give the fixed bytes and two records. A count
        // beyond the array would read past the end of the message.
        feed(dante_hub_datagram(DANTE_HUB_DEVICE_CHANNELS, 0, &channels,
                                DANTE_HUB_CHANNELS_FIXED_BYTES + channels.count * sizeof(DanteHubTxChannel)));
    }

    kittest::RawSocket hub;
    kittest::HubSetting setting{hub.port()};
    aud_env* environment = nullptr;
    BrowseKit kit;
    sockaddr_in address{};
};

// Adds nothing of its own; it gives the tests a suite name while they share the hub and the
// browse.
class KitBadInputBrowseTest : public HandHubBrowse {
};

// The channels of a listed device come apart from the list; a browse takes
// only channels that fit their record, of the revision the list names.
TEST_F(KitBadInputBrowseTest, ChannelsThatDoNotFitOrAreOfAnotherRevisionAreNotTaken)
{
    DanteHubDeviceList list{};
    list.count = 1;
    std::strcpy(list.devices[0].name, "Valid");
    list.devices[0].channelsRevision = 5;
    feedList(list.devices[0]);
    // The browse asks for the channels of the revision it does not know.
    DanteHubHeader header{};
    std::vector<uint8_t> body;
    bool asked = false;
    // Other datagrams from the browse may come first, so receiving goes on until the query for
    // this device turns up. A receive that brings nothing ends the loop with `asked` still false.
    while (!asked && hub.receive(&header, &body, nullptr, 1000))
        asked = header.type == DANTE_HUB_BROWSE_CHANNELS && body.size() == sizeof(DanteHubChannelsQuery) &&
                std::string(reinterpret_cast<const char*>(body.data())) == "Valid";
    EXPECT_TRUE(asked);
    // The list named revision 5, whose channels are not known yet, so the device is held back and
    // not reported without them.
    EXPECT_EQ(kit.reported, 0);

    DanteHubDeviceChannels channels{};
    std::strcpy(channels.device, "Valid");
    channels.revision = 5;
    channels.count = 1;
    channels.channels[0] = {1, 48000, 1, "Out", {"Main", ""}};
    const auto datagram = [](const DanteHubDeviceChannels& from, size_t size) {
        return dante_hub_datagram(DANTE_HUB_DEVICE_CHANNELS, 0, &from, size);
    };
    // The exact length for one channel. One byte less and one byte more are both refused below,
    // unlike a state push, which may carry trailing bytes.
    const size_t whole = DANTE_HUB_CHANNELS_FIXED_BYTES + sizeof(DanteHubTxChannel);
    // From here each variant has a single fault, so a report would point to the one check that
    // failed to stop it.
    DanteHubDeviceChannels tooMany = channels;
    tooMany.count = DANTE_HUB_TX_CHANNELS_MAX + 1;
    DanteHubDeviceChannels tooManyLabels = channels;
    tooManyLabels.channels[0].labelCount = DANTE_HUB_LABELS_MAX + 1;
    DanteHubDeviceChannels otherRevision = channels;
    otherRevision.revision = 4;
    DanteHubDeviceChannels notListed = channels;
    std::strcpy(notListed.device, "Other");
    feed(datagram(channels, whole - 1));
    feed(datagram(channels, whole + 1));
    // Sent at the full size of the message, which has room for the maximum number of channels,
    // while the count claims one more than that.
    feed(datagram(tooMany, sizeof tooMany));
    feed(datagram(tooManyLabels, whole));
    feed(datagram(otherRevision, whole));
    feed(datagram(notListed, whole));
    EXPECT_EQ(kit.reported, 0);
    // The right message is still awaited after six refusals, and it leads to exactly one report.
    feed(datagram(channels, whole));
    EXPECT_EQ(kit.reported, 1);
}

class DanteBrowseChangeTest : public HandHubBrowse {
};

// Each step starts from what the one before left; a change is reported
// exactly when a field the device record carries differs.
TEST_F(DanteBrowseChangeTest, AChangeIsReportedExactlyWhenABrowsedFieldDiffers)
{
    DanteHubDevice device{};
    std::strcpy(device.name, "Amp");
    std::strcpy(device.defaultName, "Amp");
    device.mac[5] = 1;
    device.channelsRevision = 5;
    DanteHubDeviceChannels channels{};
    std::strcpy(channels.device, "Amp");
    channels.revision = 5;
    channels.count = 1;
    channels.channels[0] = {1, 48000, 1, "Out", {"Main", ""}};
    // The list alone brings no report because its revision is unknown; the device is announced
    // once, as added, when the channels of revision 5 follow.
    feedList(device);
    feedChannels(channels);
    ASSERT_EQ(kit.reported, 1);
    EXPECT_EQ(kit.lastEvent, DANTE_BROWSE_DEVICE_ADDED);

    // `change` edits the shared device and channel records in place, and `reported` says whether
    // sending them again has to cause one callback or none.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool reported;
    };
    const std::vector<Step> steps = {
        {"the same list again", [] {}, false},
        {"the same channels under a new revision", [&] { device.channelsRevision = channels.revision = 6; }, false},
        {"bytes past a channel's labels", [&] { std::strcpy(channels.channels[0].labels[1], "Stale"); }, false},
        {"a status", [&] { device.status = 3; }, true},
        {"a default name", [&] { std::strcpy(device.defaultName, "Stage"); }, true},
        {"a MAC address", [&] { device.mac[5] = 2; }, true},
        {"a label", [&] {
             // The list and the channels move to the same new revision together, since channels of
             // a revision other than the listed one are not taken.
             device.channelsRevision = channels.revision = 7;
             std::strcpy(channels.channels[0].labels[0], "Side");
         }, true},
        {"a second label", [&] {
             device.channelsRevision = channels.revision = 8;
             // The second slot still holds "Stale" from the earlier step, which went unreported
             // while the count was 1. Raising the count to 2 turns that text into a real label, so
             // nothing needs to be written here.
             channels.channels[0].labelCount = 2;
         }, true},
        {"a sample rate", [&] {
             device.channelsRevision = channels.revision = 9;
             channels.channels[0].sampleRate = 96000;
         }, true},
        {"a channel name", [&] {
             device.channelsRevision = channels.revision = 10;
             std::strcpy(channels.channels[0].name, "Left");
         }, true},
        {"another channel", [&] {
             device.channelsRevision = channels.revision = 11;
             channels.count = 2;
             channels.channels[1] = {2, 96000, 0, "Right", {"", ""}};
         }, true},
        {"no channels", [&] {
             // Revision 0 means that no channel message is sent in this step. The count is lowered
             // only so that the comparison below expects an empty channel list.
             device.channelsRevision = 0;
             channels.count = 0;
         }, true},
    };
    for (const Step& step : steps) {
        const int before = kit.reported;
        step.change();
        feedList(device);
        if (device.channelsRevision != 0)
            feedChannels(channels);
        // Two datagrams may go out in a step, but a change has to show as one report in all. A new
        // label under revision 7, for instance, must not be reported once for the list and again
        // for the channels.
        ASSERT_EQ(kit.reported - before, step.reported ? 1 : 0) << step.what;
        // Without a report the adapter keeps the record of an earlier step, so there is nothing
        // new to compare.
        if (!step.reported)
            continue;
        EXPECT_EQ(kit.lastEvent, DANTE_BROWSE_DEVICE_CHANGED) << step.what;
        EXPECT_EQ(kit.last.status, device.status) << step.what;
        EXPECT_STREQ(kit.last.defaultName, device.defaultName) << step.what;
        EXPECT_EQ(kit.last.mac[5], device.mac[5]) << step.what;
        // Fatal on purpose: the loop below indexes the reported channels by the expected count.
        // The label count is treated the same way before its own loop.
        ASSERT_EQ(kit.last.txChannelCount, channels.count) << step.what;
        for (uint32_t i = 0; i < channels.count; ++i) {
            EXPECT_STREQ(kit.last.txChannels[i].name, channels.channels[i].name) << step.what;
            EXPECT_EQ(kit.last.txChannels[i].sampleRate, channels.channels[i].sampleRate) << step.what;
            ASSERT_EQ(kit.last.txChannels[i].labelCount, channels.channels[i].labelCount) << step.what;
            for (uint32_t label = 0; label < channels.channels[i].labelCount; ++label)
                EXPECT_STREQ(kit.last.txChannels[i].labels[label], channels.channels[i].labels[label]) << step.what;
        }
    }
}

// Four adapters and three parameterised tests give twelve runs. The maker is called in each of
// them, so no state carries over from one run to the next.
INSTANTIATE_TEST_SUITE_P(EveryListener, KitBadInputTest,
                         ::testing::Values(KitCase{"ConMon", [] { return std::make_unique<ConMonKit>(); }},
                                           KitCase{"Manager", [] { return std::make_unique<ManagerKit>(); }},
                                           KitCase{"Browse", [] { return std::make_unique<BrowseKit>(); }},
                                           KitCase{"Routing", [] { return std::make_unique<RoutingKit>(); }}),
                         [](const ::testing::TestParamInfo<KitCase>& info) { return std::string(info.param.name); });

} // namespace
