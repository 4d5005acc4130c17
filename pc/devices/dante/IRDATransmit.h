#pragma once

#include <QRunnable>

#include <atomic>

namespace zok {

class IRDAQuery;

// A pool task of the infra-red query that has the loudspeakers announce
// themselves through their windows. The query deletes it.
class IRDATransmitBase : public QRunnable
{
public:
    explicit IRDATransmitBase(IRDAQuery* query);

    bool isDone() const { return done.load(); }
    void setStop(bool stop) { stopFlag = stop; }

protected:
    IRDAQuery* query;
    std::atomic<bool> done{false};
    std::atomic<bool> stopFlag{false};
};

// The Mirt, Losk and older Dornet loudspeakers: the top and left windows,
// then the bottom and right ones, three passes each.
class IRDATransmitMirt : public IRDATransmitBase
{
public:
    using IRDATransmitBase::IRDATransmitBase;
    void run() override;
};

// The Drup loudspeakers, one after the other, every window at once.
class IRDATransmitDrup : public IRDATransmitBase
{
public:
    using IRDATransmitBase::IRDATransmitBase;
    void run() override;
};

} // namespace zok
