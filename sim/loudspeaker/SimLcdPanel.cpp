/*
 * Decodes bus traffic into a picture memory and turns that memory into images. Pin changes enter
 * through onStore(), which spots strobe edges and passes single bytes to command(), data() and
 * read(); these keep the command state under mutex_ and move a cursor through the address window.
 * Pixels are stored by panel address; the glass's rotation and colour wiring are applied when a
 * picture is taken out. finishWrite(), storePixel(), addressOf() and the Locked helpers need the
 * caller to hold mutex_, which is not recursive.
 */
#include "sim/loudspeaker/SimLcdPanel.h"

#include <chrono>
#include <cstdio>
#include <fstream>

namespace sim {

namespace {

const char simFrameMagic[4] = {'S', 'L', 'C', 'D'};
const std::chrono::milliseconds simMirrorPeriod(100);
// The parameter bytes each command takes; a memory write or read takes
// pixels instead, and an unknown command takes none.
int simParameterCount(uint8_t command)
{
    // data() indexes the parameters once this many bytes are in, so COLUMN_SET and ROW_SET must
    // stay at 4. The codes given as plain numbers are logged but change no setting.
    switch (command) {
    case SimLcdPanel::COLUMN_SET:
    case SimLcdPanel::ROW_SET:
        return 4;
    case 0xB1:
    case 0xC0:
    case 0xC1:
    case 0xC5:
        return 2;
    case 0x26:
    case 0xF2:
    case 0xC7:
    case SimLcdPanel::ACCESS_CONTROL:
    case SimLcdPanel::PIXEL_FORMAT:
        return 1;
    default:
        return 0;
    }
}

uint16_t simSwapRedBlue(uint16_t pixel)
{
    return uint16_t(((pixel & 0x1F) << 11) | (pixel & 0x07E0) | (pixel >> 11));
}

bool simBit(uint32_t word, int pin)
{
    return (word >> pin) & 1;
}

} // namespace

SimLcdPanel::SimLcdPanel(const std::string& frameFile) : frameFile_(frameFile), memory_(COLUMNS * ROWS, 0)
{
    if (!frameFile_.empty())
        mirror_ = std::thread([this] { mirror(); });
}

SimLcdPanel::~SimLcdPanel()
{
    // The observer captures this, so it goes first; once attached, the controller therefore has to
    // outlive the panel.
    if (pins_)
        pins_->setObserver(nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so that the thread cannot test stop_ and then miss the wake-up
        // before it sleeps.
        stop_ = true;
    }
    wake_.notify_all();
    if (mirror_.joinable())
        mirror_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    writeFrameLocked();
}

void SimLcdPanel::mirror()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        // Changes do not notify, so those made within one period share a single write. The lock is
        // free during the wait.
        wake_.wait_for(lock, simMirrorPeriod, [this] { return stop_; });
        if (changed_ && !stop_) {
            writeFrameLocked();
            changed_ = false;
        }
    }
}

void SimLcdPanel::attach(SimPinController& pins)
{
    pins_ = &pins;
    pins.setObserver([this] { onStore(); });
}

void SimLcdPanel::onStore()
{
    const uint32_t output = pins_->output(BUS_BANK);
    const uint32_t enable = pins_->outputEnable(BUS_BANK);
    const bool reset = simBit(pins_->output(RESET_BANK), RESET_PIN);
    // Edges are found by comparing with the previous store. Both snapshots are renewed before any
    // return, so a strobe that moves while the panel is deselected is not taken for an edge later.
    const uint32_t before = lastOutput_;
    const bool wasReset = lastReset_;
    lastOutput_ = output;
    lastReset_ = reset;
    // lastReset_ starts false, so the first store that shows the line high also resets the panel.
    if (reset && !wasReset) {
        hardwareReset();
        return;
    }
    if (!reset || simBit(output, SELECT_PIN))
        return;
    const bool outputs = (enable & 0xFF) == 0xFF;
    if (outputs && simBit(output, WRITE_PIN) && !simBit(before, WRITE_PIN)) {
        const uint8_t byte = uint8_t(output & 0xFF);
        if (simBit(output, DATA_COMMAND_PIN))
            data(byte);
        else
            command(byte);
    }
    // Reads are answered on the strobe's falling edge, so the byte stands on the input pins while
    // the strobe is low.
    if ((enable & 0xFF) == 0 && !simBit(output, READ_PIN) && simBit(before, READ_PIN)
        && simBit(output, DATA_COMMAND_PIN)) {
        const uint8_t byte = read();
        for (int pin = 0; pin < 8; ++pin)
            pins_->setInput(BUS_BANK, pin, (byte >> pin) & 1);
    }
}

void SimLcdPanel::hardwareReset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    memory_.assign(COLUMNS * ROWS, 0);
    commands_.clear();
    params_.clear();
    logged_ = false;
    faults_ = Faults();
    pixelsWritten_ = 0;
    haveCommand_ = false;
    columnStart_ = 0, columnEnd_ = COLUMNS - 1, rowStart_ = 0, rowEnd_ = ROWS - 1;
    readStep_ = -1;
    pendingHigh_ = -1;
    accessControl_ = 0;
    pixelFormat_ = 0x06;
    displayOn_ = false;
    writeFrameLocked();
}

// Runs before command() replaces current_, because it judges the write that is ending. A window of
// four pixels that got three counts as partial; a memory write without a single whole pixel does
// not.
void SimLcdPanel::finishWrite()
{
    if (pendingHigh_ >= 0)
        ++faults_.withoutWrite;
    pendingHigh_ = -1;
    if (haveCommand_ && current_ == MEMORY_WRITE && windowPixels_ != 0 && !windowFull_)
        ++faults_.partialWindows;
}

void SimLcdPanel::command(uint8_t command)
{
    std::lock_guard<std::mutex> lock(mutex_);
    finishWrite();
    current_ = command;
    haveCommand_ = true;
    readStep_ = -1;
    params_.clear();
    commands_.push_back(Command{command, {}});
    logged_ = true;
    switch (command) {
    case SOFTWARE_RESET:
        accessControl_ = 0;
        pixelFormat_ = 0x06;
        displayOn_ = false;
        columnStart_ = 0, columnEnd_ = COLUMNS - 1, rowStart_ = 0, rowEnd_ = ROWS - 1;
        break;
    case DISPLAY_ON:
    case DISPLAY_OFF:
        displayOn_ = command == DISPLAY_ON;
        writeFrameLocked();
        break;
    case MEMORY_WRITE:
    case MEMORY_READ:
        column_ = columnStart_;
        row_ = rowStart_;
        windowFull_ = false;
        windowPixels_ = 0;
        readStep_ = command == MEMORY_READ ? 0 : -1;
        break;
    default:
        break;
    }
}

void SimLcdPanel::data(uint8_t byte)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!haveCommand_) {
        ++faults_.withoutWrite;
        return;
    }
    if (current_ == MEMORY_WRITE) {
        // Pixels come high byte first: 0xF8 waits here, and a following 0x00 completes 0xF800.
        if (pendingHigh_ < 0) {
            pendingHigh_ = byte;
            return;
        }
        const uint16_t pixel = uint16_t(pendingHigh_ << 8 | byte);
        pendingHigh_ = -1;
        storePixel(pixel);
        return;
    }
    if (int(params_.size()) >= simParameterCount(current_)) {
        ++faults_.withoutWrite;
        return;
    }
    params_.push_back(byte);
    // clearCommands() may have emptied the log in mid-command, and back() on an empty vector is
    // undefined. The parameters still take effect.
    if (logged_)
        commands_.back().data.push_back(byte);
    // Nothing applies until the last parameter: COLUMN_SET with 0x00, 0x02, 0x00, 0x81 sets
    // columns 2 to 129 on its fourth byte.
    if (int(params_.size()) < simParameterCount(current_))
        return;
    const std::vector<uint8_t>& p = params_;
    switch (current_) {
    case COLUMN_SET:
        columnStart_ = unsigned(p[0] << 8 | p[1]);
        columnEnd_ = unsigned(p[2] << 8 | p[3]);
        break;
    case ROW_SET:
        rowStart_ = unsigned(p[0] << 8 | p[1]);
        rowEnd_ = unsigned(p[2] << 8 | p[3]);
        break;
    case ACCESS_CONTROL:
        accessControl_ = p[0];
        changed_ = true;
        break;
    case PIXEL_FORMAT:
        pixelFormat_ = p[0];
        break;
    default:
        break;
    }
}

// Gives an index into memory_, or -1 outside the panel. The exchange comes before the range check,
// so with ACCESS_MV columns may reach 159 and rows 127; mirroring comes after it, as it would
// otherwise wrap below zero. With 0xC8, column 0 and row 0 become x 127 and y 159, index 20479.
int SimLcdPanel::addressOf(unsigned column, unsigned row) const
{
    unsigned x = column;
    unsigned y = row;
    if (accessControl_ & ACCESS_MV) {
        x = row;
        y = column;
    }
    if (x >= COLUMNS || y >= ROWS)
        return -1;
    if (accessControl_ & ACCESS_MX)
        x = COLUMNS - 1 - x;
    if (accessControl_ & ACCESS_MY)
        y = ROWS - 1 - y;
    return int(y * COLUMNS + x);
}

void SimLcdPanel::storePixel(uint16_t pixel)
{
    if (windowFull_) {
        ++faults_.overruns;
        return;
    }
    ++windowPixels_;
    const int address = columnStart_ <= columnEnd_ && rowStart_ <= rowEnd_ ? addressOf(column_, row_) : -1;
    if (address < 0) {
        ++faults_.outsideWindow;
    } else {
        memory_[size_t(address)] = pixel;
        ++pixelsWritten_;
        changed_ = true;
    }
    // The cursor moves on even for a dropped pixel, which keeps the rest in place: without
    // ACCESS_MV, columns 126 to 129 lose two pixels a row, and the next row starts at 126.
    if (++column_ > columnEnd_) {
        column_ = columnStart_;
        if (++row_ > rowEnd_)
            windowFull_ = true;
    }
}

uint8_t SimLcdPanel::read()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!haveCommand_ || current_ != MEMORY_READ || readStep_ < 0)
        return 0;
    // The first byte after the command is a dummy.
    if (readStep_ == 0) {
        readStep_ = 1;
        return 0;
    }
    // After the dummy each pixel takes three reads, red, green and blue: steps 1, 2 and 3 give
    // channels 0, 1 and 2. The cursor moves only after blue, and past the window's end the answer
    // is 0.
    const int channel = (readStep_ - 1) % 3;
    const int address = windowFull_ ? -1 : addressOf(column_, row_);
    const uint16_t pixel = address < 0 ? 0 : memory_[size_t(address)];
    ++readStep_;
    if (channel == 2 && !windowFull_ && ++column_ > columnEnd_) {
        column_ = columnStart_;
        if (++row_ > rowEnd_)
            windowFull_ = true;
    }
    if (channel == 0)
        return uint8_t((pixel >> 11) << 3);
    if (channel == 1)
        return uint8_t(((pixel >> 5) & 0x3F) << 2);
    return uint8_t((pixel & 0x1F) << 3);
}

std::vector<SimLcdPanel::Command> SimLcdPanel::commands() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

void SimLcdPanel::clearCommands()
{
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.clear();
    logged_ = false;
}

SimLcdPanel::Faults SimLcdPanel::faults() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Adds what finishWrite() would count if the write ended now, but to a copy, so that asking
    // twice does not count twice.
    Faults faults = faults_;
    if (pendingHigh_ >= 0)
        ++faults.withoutWrite;
    if (haveCommand_ && current_ == MEMORY_WRITE && windowPixels_ != 0 && !windowFull_)
        ++faults.partialWindows;
    return faults;
}

unsigned long SimLcdPanel::pixelsWritten() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pixelsWritten_;
}

uint8_t SimLcdPanel::accessControl() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return accessControl_;
}

uint8_t SimLcdPanel::pixelFormat() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pixelFormat_;
}

bool SimLcdPanel::displayOn() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return displayOn_;
}

void SimLcdPanel::setBacklight(int level)
{
    std::lock_guard<std::mutex> lock(mutex_);
    backlight_ = level;
    changed_ = true;
}

std::vector<uint16_t> SimLcdPanel::visibleLocked() const
{
    std::vector<uint16_t> picture(COLUMNS * ROWS);
    for (int y = 0; y < ROWS; ++y)
        for (int x = 0; x < COLUMNS; ++x) {
            // The top left pixel comes from index 20479, where addressOf() puts column 0, row 0
            // under 0xC8. visibleAt() has to use the same mapping.
            const uint16_t pixel = memory_[size_t((ROWS - 1 - y) * COLUMNS + (COLUMNS - 1 - x))];
            picture[size_t(y * COLUMNS + x)] = (accessControl_ & ACCESS_BGR) ? pixel : simSwapRedBlue(pixel);
        }
    return picture;
}

std::vector<uint16_t> SimLcdPanel::visible() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return visibleLocked();
}

uint16_t SimLcdPanel::visibleAt(int x, int y) const
{
    if (x < 0 || x >= COLUMNS || y < 0 || y >= ROWS)
        return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    const uint16_t pixel = memory_[size_t((ROWS - 1 - y) * COLUMNS + (COLUMNS - 1 - x))];
    return (accessControl_ & ACCESS_BGR) ? pixel : simSwapRedBlue(pixel);
}

bool SimLcdPanel::writeFrame() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return writeFrameLocked();
}

// The frame file: "SLCD", width and height (16-bit little-endian), the memory
// access control byte, display on, backlight (0-255), a zero byte, then the
// visible picture row by row as 16-bit little-endian RGB565.
bool SimLcdPanel::writeFrameLocked() const
{
    if (frameFile_.empty())
        return true;
    std::vector<uint8_t> bytes(simFrameMagic, simFrameMagic + 4);
    // Width and height fit one byte, so their high bytes are constant. The header takes 12 bytes
    // and the whole file 40972. A backlight of 300 is written as 255.
    bytes.insert(bytes.end(), {uint8_t(COLUMNS), 0, uint8_t(ROWS), 0, accessControl_, uint8_t(displayOn_ ? 1 : 0),
                               uint8_t(backlight_ < 0 ? 0 : backlight_ > 255 ? 255 : backlight_), 0});
    for (uint16_t pixel : visibleLocked()) {
        bytes.push_back(uint8_t(pixel & 0xFF));
        bytes.push_back(uint8_t(pixel >> 8));
    }
    // The rename replaces the old file in one step, so a reader finds a whole picture, old or new.
    // The inner scope closes the stream first, which flushes it.
    const std::string partial = frameFile_ + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            return false;
    }
    return std::rename(partial.c_str(), frameFile_.c_str()) == 0;
}

bool SimLcdPanel::writePng(const std::string& path) const
{
    std::vector<uint16_t> picture;
    bool on;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        picture = visibleLocked();
        on = displayOn_;
    }
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.size() * 3);
    for (uint16_t pixel : picture) {
        const uint16_t shown = on ? pixel : 0;
        // Spreads five or six bits over 0 to 255: 31 * 33 = 1023, shifted by 2, gives 255, and 63
        // * 65 = 4095, shifted by 4, gives 255 too.
        rgb.push_back(uint8_t((((shown >> 11) & 0x1F) * 33) >> 2));
        rgb.push_back(uint8_t((((shown >> 5) & 0x3F) * 65) >> 4));
        rgb.push_back(uint8_t(((shown & 0x1F) * 33) >> 2));
    }
    return SimWritePng(path, COLUMNS, ROWS, rgb);
}

} // namespace sim
