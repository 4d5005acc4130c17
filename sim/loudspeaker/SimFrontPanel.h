#pragma once

#include "sim/loudspeaker/SimAccelerometer.h"
#include "sim/loudspeaker/SimPinController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// The display line's front panel around its daemon, under the daemon's root:
// the two input devices as FIFOs fed with the target's 16-byte input records
// (time words, type, code, value, little-endian; never the host's own
// layout), the three contact pins (active low), the backlight's brightness
// file and the cabinet's tilt as the accelerometer reads it.
class SimFrontPanel {
public:
    enum : uint16_t { EV_KEY = 1, EV_REL = 2, REL_X = 0, KEY_ENTER = 28, KEY_F1 = 59, KEY_F2 = 60, KEY_F3 = 61 };
    enum { RECORD_BYTES = 16 };
    enum class Contact { O, P0, P1 };
    static const char KEYS_DEVICE[];
    static const char ENCODER_DEVICE[];
    static const char BACKLIGHT_FILE[];

    SimFrontPanel(const std::string& root, SimPinController& pins, SimAccelerometer& sensor);
    ~SimFrontPanel();
    SimFrontPanel(const SimFrontPanel&) = delete;
    SimFrontPanel& operator=(const SimFrontPanel&) = delete;

    bool ready() const { return keys_ >= 0 && encoder_ >= 0 && backlightMade_; }

    static std::vector<uint8_t> record(uint16_t type, uint16_t code, int32_t value);
    // Bytes into a device as one write: false when they did not all go in.
    bool sendKeys(const std::vector<uint8_t>& bytes);
    bool sendEncoder(const std::vector<uint8_t>& bytes);
    bool press(bool down) { return sendKeys(record(EV_KEY, KEY_ENTER, down ? 1 : 0)); }
    bool turn(int32_t steps) { return sendEncoder(record(EV_REL, REL_X, steps)); }
    // A contact's key event; the pin follows, active low.
    bool contactEvent(Contact contact, bool active);
    bool setContactPin(Contact contact, bool active);

    // The brightness file's text; empty when missing. Removing it lets a
    // test see whether the daemon writes it again.
    std::string backlight() const;
    bool removeBacklight();
    // The first tilt angle the daemon computes, in degrees.
    void setTilt(double degrees);

private:
    std::string root_;
    SimPinController& pins_;
    SimAccelerometer& sensor_;
    int keys_ = -1;
    int encoder_ = -1;
    bool backlightMade_ = false;
};

} // namespace sim
