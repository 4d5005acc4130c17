/*
 * Plays the front panel towards the daemon through files under its root and through the simulated
 * pins and accelerometer. Construction makes both input FIFOs, writes a brightness of 0 and opens
 * the contacts; ready() tells whether all of that worked. Key and encoder events then go out as
 * binary records, while the pins and the tilt are set directly on the simulated devices.
 */
#include "sim/loudspeaker/SimFrontPanel.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

namespace {

const double simGravityMilliG = 10000.0;
const double simRadiansPerDegree = 3.14159265358979323846 / 180.0;

struct SimPin {
    int bank;
    int pin;
};
SimPin simContactPin(SimFrontPanel::Contact contact)
{
    switch (contact) {
    case SimFrontPanel::Contact::O:
        return {3, 26};
    case SimFrontPanel::Contact::P0:
        return {1, 20};
    default:
        return {1, 19};
    }
}

uint16_t simContactCode(SimFrontPanel::Contact contact)
{
    switch (contact) {
    case SimFrontPanel::Contact::O:
        return SimFrontPanel::KEY_F1;
    case SimFrontPanel::Contact::P0:
        return SimFrontPanel::KEY_F2;
    default:
        return SimFrontPanel::KEY_F3;
    }
}

// The FIFO, opened for both ends so that the daemon's reads never see its
// writer gone.
int simMakeFifo(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // A FIFO left from an earlier run is used again.
    if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST)
        return -1;
    // Without blocking, a write to a full FIFO fails at once instead of hanging the caller, and
    // simWriteAll reports false.
    return open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

// Lowest byte first whatever the host: 0x003B0001 goes out as 01 00 3B 00.
void simPut32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int byte = 0; byte < 4; ++byte)
        out.push_back(uint8_t(value >> (8 * byte)));
}

bool simWriteAll(int descriptor, const std::vector<uint8_t>& bytes)
{
    if (descriptor < 0)
        return false;
    return write(descriptor, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

} // namespace

const char SimFrontPanel::KEYS_DEVICE[] = "/dev/input/by-path/platform-gpio-keys.12-event";
const char SimFrontPanel::ENCODER_DEVICE[] = "/dev/input/by-path/platform-rotary.11-event";
const char SimFrontPanel::BACKLIGHT_FILE[] = "/sys/class/backlight/lcd-backlight.15/brightness";

SimFrontPanel::SimFrontPanel(const std::string& root, SimPinController& pins, SimAccelerometer& sensor)
    : root_(root), pins_(pins), sensor_(sensor)
{
    // Joined as strings because the device paths are absolute: a root of "/tmp/x" gives
    // "/tmp/x/dev/input/...". Joining them as filesystem paths would drop the root.
    keys_ = simMakeFifo(root + KEYS_DEVICE);
    encoder_ = simMakeFifo(root + ENCODER_DEVICE);
    const std::string backlight = root + BACKLIGHT_FILE;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(backlight).parent_path(), error);
    std::ofstream file(backlight, std::ios::binary | std::ios::trunc);
    file << "0";
    backlightMade_ = bool(file);
    // Every contact open: its pin high.
    for (Contact contact : {Contact::O, Contact::P0, Contact::P1})
        backlightMade_ = setContactPin(contact, false) && backlightMade_;
}

SimFrontPanel::~SimFrontPanel()
{
    // Only the descriptors are closed; the FIFOs themselves stay in the root.
    for (int descriptor : {keys_, encoder_})
        if (descriptor >= 0)
            close(descriptor);
}

std::vector<uint8_t> SimFrontPanel::record(uint16_t type, uint16_t code, int32_t value)
{
    std::vector<uint8_t> out;
    // Both time words are zero. Type and code share the third word, code in the upper half: a
    // press of KEY_F1 (type 1, code 59) makes it 0x003B0001, followed by the value 1.
    simPut32(out, 0);
    simPut32(out, 0);
    simPut32(out, uint32_t(type) | uint32_t(code) << 16);
    simPut32(out, uint32_t(value));
    return out;
}

bool SimFrontPanel::sendKeys(const std::vector<uint8_t>& bytes)
{
    return simWriteAll(keys_, bytes);
}

bool SimFrontPanel::sendEncoder(const std::vector<uint8_t>& bytes)
{
    return simWriteAll(encoder_, bytes);
}

bool SimFrontPanel::contactEvent(Contact contact, bool active)
{
    // The pin changes before the event goes out, so a daemon that looks at the pin on receiving
    // the event finds the new level. If the pin cannot be set, no event is sent.
    return setContactPin(contact, active) && sendKeys(record(EV_KEY, simContactCode(contact), active ? 1 : 0));
}

bool SimFrontPanel::setContactPin(Contact contact, bool active)
{
    const SimPin pin = simContactPin(contact);
    return pins_.setInput(pin.bank, pin.pin, !active);
}

std::string SimFrontPanel::backlight() const
{
    std::ifstream in(root_ + BACKLIGHT_FILE, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool SimFrontPanel::removeBacklight()
{
    std::error_code error;
    // True only if the file was there and is now gone.
    return std::filesystem::remove(root_ + BACKLIGHT_FILE, error);
}

void SimFrontPanel::setTilt(double degrees)
{
    const double angle = degrees * simRadiansPerDegree;
    // The tilt turns a vector of fixed length in the plane of the first two axes: 0 degrees gives
    // (0, 10000, 0), 30 degrees about (5000, 8660, 0).
    sensor_.setGravity(simGravityMilliG * std::sin(angle), simGravityMilliG * std::cos(angle), 0.0);
}

} // namespace sim
