#include "devices/haverstrand/HaverstrandDataMap.h"

#include "devices/haverstrand/HaverstrandDevice.h"

namespace zok {

void HaverstrandDataMap::initSendTimer()
{
    sendTimer_.setSingleShot(true);
    sendTimer_.setInterval(sendDelayMs);
    QObject::connect(&sendTimer_, &QTimer::timeout, [this] { flushSendQueue(); });
}

HaverstrandDevice* HaverstrandDataMap::device() const
{
    return device_.data();
}

void HaverstrandDataMap::attachDevice(HaverstrandDevice* device)
{
    device_ = device;
}

void HaverstrandDataMap::enqueueForSending(HvParameter* parameter)
{
    sendQueue_.insert(parameter);
    if (!sendTimer_.isActive())
        sendTimer_.start();
}

void HaverstrandDataMap::flushSendQueue()
{
    sendTimer_.stop();
    std::set<HvParameter*> queued;
    queued.swap(sendQueue_);
    if (device_) {
        HaverstrandDeviceConnection& connection = device_->connection();
        QString block;
        for (const HvParameter* parameter : queued) {
            block += QStringLiteral("SET %1 %2\n").arg(parameter->name(), parameter->valueText());
            if (block.size() >= sendBlockLength) {
                connection.sendText(block);
                block.clear();
            }
        }
        if (!block.isEmpty())
            connection.sendText(block);
    }
    if (!sendQueue_.empty() && !sendTimer_.isActive())
        sendTimer_.start();
}

} // namespace zok
