/*
 * Plays the receiving end of a firmware upgrade: a request with a parameter block opens a socket
 * and sends a TFTP read request, and the image then comes in block by block. The upgrade hangs on
 * the module's state, where the next such request replaces it. Nothing here waits, so the caller
 * has to watch the upgrade's socket and run the service when data arrives. Installing moves on
 * with the status requests, not with time. The test knobs sit beside the upgrade and outlive it.
 */
#include "sim/dante/SimModuleUpgrade.h"

#include "sim/dante/SimModuleState.h"

#include "platform/dante/DanteDeviceStatus.h"
#include "platform/dante/DanteUpgradeKit.h"
#include "platform/dante/TftpPackets.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

// Progress reports go out every so many blocks, and at the end.
constexpr uint16_t kReportEveryBlocks = 16;
// TFTP's binary mode, in which the image's bytes cross unchanged.
const char kTransferMode[] = "octet";

std::string upgradeHexText(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

// Takes one word of at most nine digits: 999999999 fits in 32 bits, so the cast cannot overflow.
// On failure *value keeps what it had.
bool upgradeNumber(std::istringstream& words, uint32_t* value)
{
    std::string text;
    if (!(words >> text) || text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = static_cast<uint32_t>(std::stoul(text));
    return true;
}

} // namespace

// Owns its socket and so cannot be copied: two owners would close the same descriptor twice.
struct SimModuleUpgrade {
    SimModuleUpgrade() = default;
    SimModuleUpgrade(const SimModuleUpgrade&) = delete;
    SimModuleUpgrade& operator=(const SimModuleUpgrade&) = delete;
    ~SimModuleUpgrade()
    {
        if (socket >= 0)
            close(socket);
    }

    int socket = -1;
    std::vector<uint8_t> request;
    uint16_t requestPort = 0;
    // The server's address and port of the transfer, taken from its first
    // block as a TFTP client does; 0 until one came.
    sockaddr_in server{};
    std::string name;
    // As the request announced it; it only fills the total of a status. A short block ends the
    // transfer, not this count.
    uint32_t length = 0;
    std::vector<uint8_t> image;
    uint16_t expected = 1;
    uint16_t status = DANTE_UPGRADE_IN_PROGRESS;
    // This and dropPending are set from the knobs when the upgrade starts, while the block numbers
    // they go with are read from the knobs at each arrival.
    uint32_t repeatsLeft = 0;
    bool dropPending = false;
    // Once the image is in, the module installs it: the first status
    // request finds it half way, later ones find the end.
    bool installing = false;
    // Settled when the last block arrives, but moved into status only by the first status request
    // after it.
    uint16_t outcome = DANTE_UPGRADE_DONE;
};

namespace {

enum : uint32_t { kInstallSteps = 2 };

// Without an upgrade the status is all zeros. During the transfer it counts bytes of the announced
// length, during the installation steps, 1 of 2.
std::vector<uint8_t> statusBody(const SimModuleUpgrade* upgrade)
{
    dante_upgrade_status status{};
    if (upgrade) {
        status.status = upgrade->status;
        status.done = static_cast<uint32_t>(upgrade->image.size());
        status.total = upgrade->length;
        if (upgrade->installing) {
            status.done = 1;
            status.total = kInstallSteps;
        }
    }
    std::vector<uint8_t> body(DANTE_UPGRADE_MESSAGE_MAX);
    body.resize(dante_upgrade_status_write(body.data(), static_cast<uint16_t>(body.size()), &status));
    return body;
}

void sendTo(int socket, const sockaddr_in& to, const uint8_t* packet, size_t size)
{
    sendto(socket, packet, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// Returns an upgrade even when the socket fails or the read request is held back; it then stays in
// progress with an empty image.
std::shared_ptr<SimModuleUpgrade> startUpgrade(const SimUpgradeKnobs& knobs, const dante_upgrade_request& request,
                                               const uint8_t* body, size_t size)
{
    auto upgrade = std::make_shared<SimModuleUpgrade>();
    upgrade->request.assign(body, body + size);
    upgrade->requestPort = request.port;
    upgrade->name = request.name ? request.name : "";
    upgrade->length = request.length;
    upgrade->repeatsLeft = knobs.repeatAckTimes;
    upgrade->dropPending = knobs.dropAckOf != 0;
    upgrade->socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    // The port stays 0, so the system picks a free one, and the server's blocks come back to it.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (upgrade->socket < 0 || bind(upgrade->socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return upgrade;
    if (knobs.noReadRequest)
        return upgrade;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(request.port);
    // The address bytes are already in network order and are copied as they are, unlike the port.
    uint32_t address = 0;
    std::memcpy(&address, request.address, sizeof address);
    // Without an address the PC is this machine.
    server.sin_addr.s_addr = address ? address : htonl(INADDR_LOOPBACK);
    uint8_t packet[TFTP_PACKET_MAX];
    const size_t packetBytes = tftp_read_request_write(packet, sizeof packet, upgrade->name.c_str(), kTransferMode);
    sendTo(upgrade->socket, server, packet, packetBytes);
    return upgrade;
}

} // namespace

std::vector<uint8_t> simModuleUpgradeAnswer(SimModuleState& module, const uint8_t* body, size_t size)
{
    dante_upgrade_request request{};
    // The size is tested first, since the casts to 16 bits would cut a larger one.
    if (size > UINT16_MAX || dante_control_opcode(body, static_cast<uint16_t>(size)) != DANTE_REQUEST_UPGRADE
        || !dante_upgrade_request_read(body, static_cast<uint16_t>(size), &request))
        return {};
    if (!request.withBlock) {
        // Built before the state moves on, so this answer still shows step 1 of 2 and the next one
        // the outcome.
        std::vector<uint8_t> answer = statusBody(module.upgrade.get());
        if (module.upgrade && module.upgrade->installing) {
            module.upgrade->installing = false;
            module.upgrade->status = module.upgrade->outcome;
        }
        return answer;
    }
    module.upgrade = startUpgrade(module.upgradeKnobs, request, body, size);
    // Only lends its buffer: the accepted status is written over it, while the upgrade itself
    // stays in progress.
    std::vector<uint8_t> answer = statusBody(module.upgrade.get());
    dante_upgrade_status accepted{};
    accepted.status = DANTE_UPGRADE_ACCEPTED;
    answer.resize(dante_upgrade_status_write(answer.data(), static_cast<uint16_t>(answer.size()), &accepted));
    return answer;
}

// Each new upgrade brings its own socket, so ask again after an upgrade request. A finished
// upgrade keeps its socket, and the service can still acknowledge a repeated last block.
int simModuleUpgradeSocket(const SimModuleState& module)
{
    return module.upgrade ? module.upgrade->socket : -1;
}

std::vector<std::vector<uint8_t>> simModuleUpgradeService(SimModuleState& module)
{
    std::vector<std::vector<uint8_t>> reports;
    SimModuleUpgrade* upgrade = module.upgrade.get();
    if (!upgrade || upgrade->socket < 0)
        return reports;
    const SimUpgradeKnobs& knobs = module.upgradeKnobs;
    // One byte more than the largest packet, so that a longer datagram shows its excess instead of
    // being cut to a valid size.
    uint8_t packet[TFTP_PACKET_MAX + 1];
    for (;;) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = recvfrom(upgrade->socket, packet, sizeof packet, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0)
            return reports;
        uint16_t block = 0;
        const uint8_t* bytes = nullptr;
        size_t count = 0;
        if (!tftp_data_read(packet, static_cast<size_t>(got), &block, &bytes, &count))
            continue;
        if (upgrade->server.sin_port == 0)
            upgrade->server = from;
        else if (from.sin_port != upgrade->server.sin_port || from.sin_addr.s_addr != upgrade->server.sin_addr.s_addr)
            continue;
        // Only the block that is due is stored, so a repeated one cannot enter the image twice.
        const bool fresh = block == upgrade->expected && upgrade->status == DANTE_UPGRADE_IN_PROGRESS
                           && !upgrade->installing;
        if (fresh) {
            upgrade->image.insert(upgrade->image.end(), bytes, bytes + count);
            ++upgrade->expected;
            // A block that is not full ends the image. With blocks of 512 bytes, an image of 1024
            // needs an empty third block.
            if (count < TFTP_BLOCK_BYTES) {
                upgrade->installing = true;
                upgrade->outcome = knobs.failAtEnd ? DANTE_UPGRADE_FAILED : DANTE_UPGRADE_DONE;
                reports.push_back(statusBody(upgrade));
            } else if (block % kReportEveryBlocks == 0) {
                reports.push_back(statusBody(upgrade));
            }
        } else if (block != static_cast<uint16_t>(upgrade->expected - 1)) {
            continue;
        }
        // Reached by a fresh block or a repeat of the one before the expected; the repeat is
        // acknowledged again because the server may have missed the first answer.
        uint16_t acknowledged = block;
        // The block is already stored, so the server's repeat is acknowledged as a duplicate. A
        // dropped arrival uses up none of the repeats below.
        if (block == knobs.dropAckOf && upgrade->dropPending) {
            upgrade->dropPending = false;
            continue;
        }
        // With block 5 and a count of 2, the first two arrivals of block 5 are answered with 4,
        // the third with 5.
        if (block == knobs.repeatAckOf && upgrade->repeatsLeft > 0) {
            --upgrade->repeatsLeft;
            acknowledged = static_cast<uint16_t>(block - 1);
        }
        uint8_t ack[TFTP_ACK_BYTES];
        sendTo(upgrade->socket, from, ack, tftp_ack_write(ack, sizeof ack, acknowledged));
    }
}

std::string simModuleUpgradeCommand(SimModuleState& module, const std::string& what, std::istringstream& words)
{
    SimUpgradeKnobs& knobs = module.upgradeKnobs;
    uint32_t block = 0;
    if (what == "upgrade-drop-ack") {
        // 0 is refused because it stands for a knob that is off.
        if (!upgradeNumber(words, &block) || block == 0 || block > UINT16_MAX)
            return "error upgrade-drop-ack needs a block number";
        knobs.dropAckOf = static_cast<uint16_t>(block);
        return "ok upgrade-drop-ack " + std::to_string(block);
    }
    if (what == "upgrade-repeat-ack") {
        uint32_t times = 0;
        if (!upgradeNumber(words, &block) || block < 2 || block > UINT16_MAX || !upgradeNumber(words, &times))
            return "error upgrade-repeat-ack needs a block number from 2 and a count";
        knobs.repeatAckOf = static_cast<uint16_t>(block);
        knobs.repeatAckTimes = times;
        return "ok upgrade-repeat-ack " + std::to_string(block) + " " + std::to_string(times);
    }
    if (what == "upgrade-no-read-request") {
        knobs.noReadRequest = true;
        return "ok upgrade-no-read-request";
    }
    if (what == "upgrade-fail") {
        knobs.failAtEnd = true;
        return "ok upgrade-fail";
    }
    if (what == "upgrade-normal") {
        knobs = SimUpgradeKnobs();
        return "ok upgrade-normal";
    }
    if (what == "upgrade-state") {
        const SimModuleUpgrade* upgrade = module.upgrade.get();
        if (!upgrade)
            return "ok upgrade none";
        return "ok upgrade status " + std::to_string(upgrade->status) + " port " +
               std::to_string(upgrade->requestPort) + " data-port " + std::to_string(ntohs(upgrade->server.sin_port)) +
               " received " + std::to_string(upgrade->image.size()) +
               " request " + upgradeHexText(upgrade->request) + " image " + upgradeHexText(upgrade->image);
    }
    return "error unknown module setting " + what;
}

} // namespace sim
