/*
 * Carries SPI, I2C, clock and attribute requests to simulated devices over Unix sockets, and
 * passes requests on other descriptors to the kernel. Connecting enters the descriptor in a table
 * guarded by a mutex; PLAT_Ioctl looks it up there and either turns the request into messages or
 * calls ioctl. An exchange is one packet out and one packet back, and the answer's size is checked
 * before its data is copied to the caller. A connected descriptor has to be closed through
 * PLAT_Close, because the kernel reuses numbers and a stale entry would catch an unrelated
 * descriptor.
 */
#include "platform/PlatDevice.h"

#include "platform/PlatSimWire.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <linux/rtc.h>
#include <linux/spi/spidev.h>
#include <mutex>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// What a simulated SPI device was told; it reads back as written.
struct PlatSimDevice {
    int descriptor;
    uint8_t mode;
    uint8_t bitsPerWord;
    uint32_t maxSpeedHz;
};

std::mutex plat_devicesMutex;
std::vector<PlatSimDevice> plat_devices;

// Hands out a copy, so that the mutex is not held during an exchange, which can block for as long
// as the model takes. Changes to the copy reach the table only through plat_SimDeviceStore.
bool plat_SimDeviceFind(int descriptor, PlatSimDevice* copy)
{
    std::lock_guard<std::mutex> lock(plat_devicesMutex);
    for (const PlatSimDevice& device : plat_devices) {
        if (device.descriptor == descriptor) {
            *copy = device;
            return true;
        }
    }
    return false;
}

// Searches by descriptor again, since entries may have moved after the copy was taken. If the
// device was closed meanwhile, nothing is stored.
void plat_SimDeviceStore(const PlatSimDevice& changed)
{
    std::lock_guard<std::mutex> lock(plat_devicesMutex);
    for (PlatSimDevice& device : plat_devices) {
        if (device.descriptor == changed.descriptor)
            device = changed;
    }
}

// One request and its answer; the answer's size, or -1 with errno set.
ssize_t plat_SimExchange(int descriptor, const std::vector<uint8_t>& request, uint8_t* answer, size_t answerSize)
{
    // MSG_NOSIGNAL turns a send to a model that has gone into an error; without it SIGPIPE would
    // end the process by default.
    if (send(descriptor, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
        errno = EIO;
        return -1;
    }
    ssize_t received = recv(descriptor, answer, answerSize, 0);
    // Zero bytes means that the model closed its end, so it fails just as a receive error does.
    if (received <= 0) {
        errno = EIO;
        return -1;
    }
    return received;
}

// Sends a request whose answer starts with a result word, into `answer`: the
// bytes received with the result, or -1 with errno set, to EIO for an answer
// without its result word and to the model's error for a negative result.
ssize_t plat_SimAsk(int descriptor, const std::vector<uint8_t>& request, std::vector<uint8_t>* answer,
                    int32_t* result)
{
    // The caller sizes the vector to the longest answer it accepts, because recv drops whatever
    // part of a packet does not fit.
    ssize_t received = plat_SimExchange(descriptor, request, answer->data(), answer->size());
    if (received < ssize_t(sizeof *result)) {
        errno = EIO;
        return -1;
    }
    std::memcpy(result, answer->data(), sizeof *result);
    if (*result < 0) {
        // A result of -5 becomes errno 5 and a return of -1, the way a system call reports its
        // errors.
        errno = -*result;
        return -1;
    }
    return received;
}

// Copies the object's bytes as they lie in memory, so the type must be trivially copyable, and
// both ends must agree on its layout and byte order.
template <typename T>
void plat_Append(std::vector<uint8_t>* bytes, const T& value)
{
    const uint8_t* start = reinterpret_cast<const uint8_t*>(&value);
    bytes->insert(bytes->end(), start, start + sizeof value);
}

// Makes one exchange for each transfer and returns the bytes moved in all: transfers of 3 and 5
// bytes return 8. When one fails the result is -1, though the transfers before it have already
// reached the model.
int plat_SimSpiTransfers(int descriptor, spi_ioc_transfer* transfers, unsigned count)
{
    int total = 0;
    std::vector<uint8_t> answer(PLAT_SIM_MESSAGE_MAX);
    for (unsigned i = 0; i < count; ++i) {
        const spi_ioc_transfer& transfer = transfers[i];
        if (transfer.len > PLAT_SIM_MESSAGE_MAX - sizeof(PlatSimSpiRequest)) {
            errno = EMSGSIZE;
            return -1;
        }
        std::vector<uint8_t> request;
        plat_Append(&request, PlatSimSpiRequest{PLAT_SIM_SPI_TRANSFER, transfer.len, transfer.speed_hz});
        // spidev carries buffer addresses as 64-bit integers, hence the casts. A null send buffer
        // clocks out zeros, and a null receive buffer drops what came in.
        const uint8_t* out = reinterpret_cast<const uint8_t*>(uintptr_t(transfer.tx_buf));
        if (out)
            request.insert(request.end(), out, out + transfer.len);
        else
            request.resize(request.size() + transfer.len, 0);
        ssize_t received = plat_SimExchange(descriptor, request, answer.data(), answer.size());
        // SPI moves a byte in for each byte out, so an answer of another length is malformed.
        if (received != ssize_t(transfer.len)) {
            errno = EIO;
            return -1;
        }
        if (transfer.rx_buf)
            std::memcpy(reinterpret_cast<uint8_t*>(uintptr_t(transfer.rx_buf)), answer.data(), transfer.len);
        total += int(transfer.len);
    }
    return total;
}

// Packs all messages into one request, so that the model gets a register write and the read after
// it as one transaction. For a write of 2 bytes and a read of 6, the request holds the header, the
// first message with its 2 bytes and the second message alone; the answer is the result and 6
// bytes, and the return value is 2, the count of messages.
int plat_SimI2cTransfer(int descriptor, const i2c_rdwr_ioctl_data* data)
{
    if (data->nmsgs == 0 || data->nmsgs > PLAT_SIM_I2C_MESSAGES_MAX) {
        errno = EINVAL;
        return -1;
    }
    std::vector<uint8_t> request;
    plat_Append(&request, PlatSimI2cRequest{PLAT_SIM_I2C_TRANSFER, data->nmsgs});
    size_t readBytes = 0;
    for (unsigned i = 0; i < data->nmsgs; ++i) {
        const i2c_msg& message = data->msgs[i];
        plat_Append(&request, PlatSimI2cMessage{message.addr, message.flags, message.len, 0});
        if (message.flags & I2C_M_RD)
            readBytes += message.len;
        else
            request.insert(request.end(), message.buf, message.buf + message.len);
    }
    std::vector<uint8_t> answer(sizeof(PlatSimI2cAnswer) + readBytes);
    PlatSimI2cAnswer result;
    ssize_t received = plat_SimAsk(descriptor, request, &answer, &result.result);
    if (received < 0)
        return -1;
    // The copies below go by the lengths of the messages alone, so an answer of any other size has
    // to stop here.
    if (size_t(received) != answer.size()) {
        errno = EIO;
        return -1;
    }
    // The data of the reads lies back to back in message order; messages that write take no room
    // in it.
    const uint8_t* in = answer.data() + sizeof result;
    for (unsigned i = 0; i < data->nmsgs; ++i) {
        const i2c_msg& message = data->msgs[i];
        if (message.flags & I2C_M_RD) {
            std::memcpy(message.buf, in, message.len);
            in += message.len;
        }
    }
    return int(data->nmsgs);
}

int plat_SimRtc(int descriptor, uint32_t kind, rtc_time* time)
{
    PlatSimRtcRequest request{kind, {time->tm_sec, time->tm_min, time->tm_hour, time->tm_mday, time->tm_mon,
                                     time->tm_year}};
    std::vector<uint8_t> bytes;
    plat_Append(&bytes, request);
    PlatSimRtcAnswer answer;
    if (plat_SimExchange(descriptor, bytes, reinterpret_cast<uint8_t*>(&answer), sizeof answer)
        != ssize_t(sizeof answer)) {
        errno = EIO;
        return -1;
    }
    if (answer.result < 0) {
        errno = -answer.result;
        return -1;
    }
    // Only the six fields below come from the answer. Clearing the struct first makes the others,
    // such as tm_wday, read as 0.
    if (kind == PLAT_SIM_RTC_READ_TIME) {
        *time = rtc_time{};
        time->tm_sec = answer.time.second;
        time->tm_min = answer.time.minute;
        time->tm_hour = answer.time.hour;
        time->tm_mday = answer.time.day;
        time->tm_mon = answer.time.month;
        time->tm_year = answer.time.year;
    }
    return 0;
}

// A simulated attribute opened as a stream; reads go on from the offset.
struct PlatSimFile {
    int descriptor;
    uint32_t offset;
};

ssize_t plat_SimFileRead(void* cookie, char* buffer, size_t size)
{
    PlatSimFile* file = static_cast<PlatSimFile*>(cookie);
    // The offset moves only by what arrived: after a first read of 10 bytes the next one asks from
    // 10. An end of file or an error leaves it where it was.
    const ssize_t read = PLAT_SimFileReadAt(file->descriptor, buffer, size, file->offset);
    if (read > 0)
        file->offset += uint32_t(read);
    return read;
}

// The bytes the model took; 0 tells stdio that the write failed.
ssize_t plat_SimFileWrite(void* cookie, const char* buffer, size_t size)
{
    PlatSimFile* file = static_cast<PlatSimFile*>(cookie);
    // A write travels whole in one message together with its header, so a larger one is refused
    // instead of split.
    if (size > PLAT_SIM_MESSAGE_MAX - sizeof(PlatSimFileRequest)) {
        errno = EFBIG;
        return 0;
    }
    std::vector<uint8_t> request;
    plat_Append(&request, PlatSimFileRequest{PLAT_SIM_FILE_WRITE, file->offset, uint32_t(size)});
    request.insert(request.end(), buffer, buffer + size);
    PlatSimFileAnswer answer;
    if (plat_SimExchange(file->descriptor, request, reinterpret_cast<uint8_t*>(&answer), sizeof answer)
        != ssize_t(sizeof answer))
        return 0;
    if (answer.result < 0) {
        errno = -answer.result;
        return 0;
    }
    // stdio must not be told that more was written than it handed over, so such a count is taken
    // as a malformed answer.
    if (size_t(answer.result) > size) {
        errno = EIO;
        return 0;
    }
    return answer.result;
}

int plat_SimFileClose(void* cookie)
{
    // The stream owns the cookie, so it is freed here even when closing the descriptor fails.
    PlatSimFile* file = static_cast<PlatSimFile*>(cookie);
    int closed = PLAT_Close(file->descriptor);
    delete file;
    return closed;
}

int plat_SimIoctl(PlatSimDevice* device, unsigned long request, void* argument)
{
    // The number of a transfer request contains the size of its array, so it differs with the
    // count and cannot be a case label. Dividing that size by one transfer's size gives the count
    // back.
    if (_IOC_TYPE(request) == SPI_IOC_MAGIC && _IOC_NR(request) == 0 && _IOC_DIR(request) == _IOC_WRITE)
        return plat_SimSpiTransfers(device->descriptor, static_cast<spi_ioc_transfer*>(argument),
                                    _IOC_SIZE(request) / sizeof(spi_ioc_transfer));
    // The cases that set a value change only the copy and break, to reach the store at the end.
    // The others return directly, as they leave the settings alone.
    switch (request) {
    case SPI_IOC_WR_MODE:
        device->mode = *static_cast<uint8_t*>(argument);
        break;
    case SPI_IOC_RD_MODE:
        *static_cast<uint8_t*>(argument) = device->mode;
        return 0;
    case SPI_IOC_WR_BITS_PER_WORD:
        device->bitsPerWord = *static_cast<uint8_t*>(argument);
        break;
    case SPI_IOC_RD_BITS_PER_WORD:
        *static_cast<uint8_t*>(argument) = device->bitsPerWord;
        return 0;
    case SPI_IOC_WR_MAX_SPEED_HZ:
        device->maxSpeedHz = *static_cast<uint32_t*>(argument);
        break;
    case SPI_IOC_RD_MAX_SPEED_HZ:
        *static_cast<uint32_t*>(argument) = device->maxSpeedHz;
        return 0;
    case I2C_RDWR:
        return plat_SimI2cTransfer(device->descriptor, static_cast<i2c_rdwr_ioctl_data*>(argument));
    case RTC_RD_TIME:
        return plat_SimRtc(device->descriptor, PLAT_SIM_RTC_READ_TIME, static_cast<rtc_time*>(argument));
    case RTC_SET_TIME:
        return plat_SimRtc(device->descriptor, PLAT_SIM_RTC_SET_TIME, static_cast<rtc_time*>(argument));
    default:
        // ENOTTY is what the kernel answers to a request that a device does not know.
        errno = ENOTTY;
        return -1;
    }
    plat_SimDeviceStore(*device);
    return 0;
}

} // namespace

int PLAT_SimDeviceConnect(const char* hostPath)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // An equal length is refused too, since strcpy needs one more byte for the terminator.
    if (std::strlen(hostPath) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::strcpy(address.sun_path, hostPath);
    int descriptor = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // close may overwrite errno, so the reason for the failed connect is kept across it.
        int error = errno;
        close(descriptor);
        errno = error;
        return -1;
    }
    std::lock_guard<std::mutex> lock(plat_devicesMutex);
    // Until it is told otherwise, a new device reads back mode 0, 8 bits per word and speed 0.
    plat_devices.push_back(PlatSimDevice{descriptor, 0, 8, 0});
    return descriptor;
}

ssize_t PLAT_SimFileReadAt(int descriptor, void* buffer, size_t size, uint32_t offset)
{
    // A read larger than one message can carry is shortened, which the caller sees as an ordinary
    // short read.
    const size_t room = PLAT_SIM_MESSAGE_MAX - sizeof(PlatSimFileAnswer);
    const uint32_t length = uint32_t(size < room ? size : room);
    std::vector<uint8_t> request;
    plat_Append(&request, PlatSimFileRequest{PLAT_SIM_FILE_READ, offset, length});
    std::vector<uint8_t> answer(sizeof(PlatSimFileAnswer) + length);
    PlatSimFileAnswer result;
    ssize_t received = plat_SimAsk(descriptor, request, &answer, &result.result);
    if (received < 0)
        return -1;
    // The count must respect the length asked for and match the packet exactly, or the copy could
    // overrun the caller's buffer or take bytes that never came. A result of 12 needs a packet of
    // the header and 12 bytes.
    if (uint32_t(result.result) > length || size_t(received) != sizeof result + size_t(result.result)) {
        errno = EIO;
        return -1;
    }
    std::memcpy(buffer, answer.data() + sizeof result, size_t(result.result));
    return result.result;
}

FILE* PLAT_SimFileOpen(const char* hostPath, const char* mode)
{
    int descriptor = PLAT_SimDeviceConnect(hostPath);
    if (descriptor < 0)
        return nullptr;
    PlatSimFile* file = new PlatSimFile{descriptor, 0};
    cookie_io_functions_t functions = {plat_SimFileRead, plat_SimFileWrite, nullptr, plat_SimFileClose};
    FILE* stream = fopencookie(file, mode, functions);
    // Without a stream nothing will call the close function, so the descriptor and the cookie are
    // released here.
    if (!stream) {
        int error = errno;
        PLAT_Close(descriptor);
        delete file;
        errno = error;
    }
    return stream;
}

int PLAT_Ioctl(int descriptor, unsigned long request, void* argument)
{
    PlatSimDevice device;
    if (plat_SimDeviceFind(descriptor, &device))
        return plat_SimIoctl(&device, request, argument);
    return ioctl(descriptor, request, argument);
}

int PLAT_Close(int descriptor)
{
    {
        // The entry goes before the descriptor is closed. Once closed, the number can be given to
        // another thread's new device, whose entry would then be the one erased.
        std::lock_guard<std::mutex> lock(plat_devicesMutex);
        for (size_t i = 0; i < plat_devices.size(); ++i) {
            if (plat_devices[i].descriptor == descriptor) {
                plat_devices.erase(plat_devices.begin() + long(i));
                break;
            }
        }
    }
    return close(descriptor);
}

int PLAT_WatchTake(int watch)
{
    // The buffer is read in place as event structs, so it needs their alignment.
    alignas(struct inotify_event) char events[4096];
    bool watching = true;
    ssize_t got;
    // Reads until nothing is left, so the watch has to be non-blocking, or the last read would
    // wait for the next change.
    while ((got = read(watch, events, sizeof events)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(events + at);
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))
                watching = false;
            // Events vary in size, as each is followed by a name field of len bytes.
            at += ssize_t(sizeof *event + event->len);
        }
    }
    if (!watching)
        close(watch);
    return watching ? 1 : 0;
}
