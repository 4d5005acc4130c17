#pragma once

#include "devices/dante/wire/MandolinMsg.h"
#include "devices/dante/YubReplyMsgUserData.h"
#include "service/services/DanteThreadItem.h"
#include "service/services/ScopedReplyRecord.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <vector>

namespace zok {

// What the parameter uploads and downloads share: how a group is cut into
// messages, the busy count held while they run, and the reply record they
// put at their worker's root.
namespace yubtransfer {

// Sizes of the messages that carry n entries, at most limit each: as few
// messages as the limit allows, filled evenly, the last one taking the rest.
inline std::vector<int> messageSizes(int n, int limit)
{
    std::vector<int> sizes;
    if (n <= 0 || limit <= 0)
        return sizes;
    const int messages = int(std::ceil(float(n) / float(limit)));
    const int perMessage = int(std::ceil(float(n) / float(messages)));
    for (int remaining = n; remaining > 0; remaining -= perMessage)
        sizes.push_back(remaining < perMessage ? remaining : perMessage);
    return sizes;
}

// Raised for the life of the object; the synchronisation state is
// undetermined meanwhile.
class BusyScope
{
public:
    BusyScope(QMutex& mutex, int& count) : mutex(mutex), count(count)
    {
        QMutexLocker lock(&mutex);
        ++count;
    }
    ~BusyScope()
    {
        QMutexLocker lock(&mutex);
        --count;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QMutex& mutex;
    int& count;
};

// A fresh reply record at the worker's root for the life of the object.
using ReplyRecordScope = ScopedReplyRecord<YubReplyMsgUserData>;

// A message with room for the longest parameter message and its check word.
struct MessageRoom
{
    enum { Words = 304 };
    MessageRoom() { message.payload = words; }
    MessageRoom(const MessageRoom&) = delete;
    MessageRoom& operator=(const MessageRoom&) = delete;

    MandolinMsg message{};
    uint32_t words[Words] = {};
};

} // namespace yubtransfer
} // namespace zok
