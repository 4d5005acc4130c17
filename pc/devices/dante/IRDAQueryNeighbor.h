#pragma once

#include "devices/dante/IRDAQuery.h"
#include "service/services/DanteThreadItem.h"

#include <QRunnable>

#include <atomic>

namespace zok {

// A pool task of the infra-red query that reads one loudspeaker's
// neighbour list and posts it to the manager. The query deletes it.
class IRDAQueryNeighbor : public QRunnable, public DanteThreadItem
{
public:
    IRDAQueryNeighbor(const IRDAQuery::Target& device, IRDAQuery* query);

    void run() override;
    bool isDone() const { return done.load(); }

private:
    IRDAQuery::Target device;
    IRDAQuery* query;
    std::atomic<bool> done{false};
};

} // namespace zok
