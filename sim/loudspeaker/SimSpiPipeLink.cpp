#include "sim/loudspeaker/SimSpiPipeLink.h"

#include "sim/loudspeaker/SimDanteModule.h"

#include <utility>

namespace sim {

namespace {

// How long the carrier waits for the governor before it looks whether the
// link is being taken down.
const int carrierWaitMs = 20;

} // namespace

SimSpiPipeLink::SimSpiPipeLink(const std::string& pipePath, SimDanteModule& module)
    : module_(module), pty_(pipePath)
{
    pty_.setListener([this](const std::vector<uint8_t>& bytes) {
        module_.send(bytes);
        tell(true, bytes);
    });
    // What the governor sent before the link was made is not carried.
    const size_t carried = module_.received().size();
    carrier_ = std::thread([this, carried] { carryToDaemon(carried); });
}

SimSpiPipeLink::~SimSpiPipeLink()
{
    stop_ = true;
    carrier_.join();
}

void SimSpiPipeLink::setObserver(Observer observer)
{
    std::lock_guard<std::mutex> lock(observerMutex_);
    observer_ = std::move(observer);
}

void SimSpiPipeLink::tell(bool towardsGovernor, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(observerMutex_);
    if (observer_)
        observer_(towardsGovernor, bytes);
}

// The module keeps every byte the governor sent it; what is new since the
// last turn goes into the pipe.
void SimSpiPipeLink::carryToDaemon(size_t carried)
{
    while (!stop_) {
        if (!module_.waitForReceived(carried + 1, carrierWaitMs))
            continue;
        std::vector<uint8_t> all = module_.received();
        std::vector<uint8_t> bytes(all.begin() + long(carried), all.end());
        carried = all.size();
        pty_.write(bytes);
        tell(false, bytes);
    }
}

} // namespace sim
