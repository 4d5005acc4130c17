#include "sim/loudspeaker/SimStatusLed.h"

#include "platform/PlatSimWire.h"

#include <cerrno>
#include <cstring>

namespace sim {

namespace {

std::vector<uint8_t> simAnswer(int32_t result, const std::string& text = std::string())
{
    PlatSimFileAnswer answer{result};
    std::vector<uint8_t> out(sizeof answer + text.size());
    std::memcpy(out.data(), &answer, sizeof answer);
    std::memcpy(out.data() + sizeof answer, text.data(), text.size());
    return out;
}

} // namespace

SimStatusLed::Colour SimStatusLed::colour() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return colour_;
}

std::vector<SimStatusLed::Write> SimStatusLed::writes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
}

std::vector<uint8_t> SimStatusLed::exchange(int line, const std::vector<uint8_t>& request)
{
    PlatSimFileRequest asked;
    if (request.size() < sizeof asked)
        return simAnswer(-EINVAL);
    std::memcpy(&asked, request.data(), sizeof asked);
    if (asked.kind == PLAT_SIM_FILE_READ && request.size() == sizeof asked)
        return read(line, asked.offset, asked.length);
    if (asked.kind == PLAT_SIM_FILE_WRITE && request.size() == sizeof asked + asked.length)
        return simAnswer(write(line, std::vector<uint8_t>(request.begin() + sizeof asked, request.end())));
    return simAnswer(-EINVAL);
}

std::vector<uint8_t> SimStatusLed::read(int line, uint32_t offset, uint32_t length) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const bool lit = colour_ == (line == GREEN_LINE ? GREEN : RED);
    const std::string text = lit ? "1\n" : "0\n";
    if (offset >= text.size())
        return simAnswer(0);
    const std::string part = text.substr(offset, length);
    return simAnswer(int32_t(part.size()), part);
}

// A level as the kernel takes it: "0" or "1", a line end or NUL after it.
int32_t SimStatusLed::write(int line, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty() || (bytes[0] != '0' && bytes[0] != '1')
        || (bytes.size() > 1 && bytes[1] != '\0' && bytes[1] != '\n'))
        return -EINVAL;
    std::lock_guard<std::mutex> lock(mutex_);
    writes_.push_back(Write{line, std::string(bytes.begin(), bytes.end())});
    if (bytes[0] == '1')
        colour_ = line == GREEN_LINE ? GREEN : RED;
    return int32_t(bytes.size());
}

SimDeviceServer::Handler SimStatusLedHandler(SimStatusLed& led, int line)
{
    return [&led, line](const std::vector<uint8_t>& request) { return led.exchange(line, request); };
}

} // namespace sim
