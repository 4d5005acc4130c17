#pragma once

#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/vospa/VospaPayloadListener.h"

#include "QuembraFixtureDefinition.h"
#include "VospaLinkFixture.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace zok::quembra_test {

using namespace vospa_test;

class PayloadRecorder : public VospaPayloadListener
{
public:
    void payloadReceived(int payloadId, const QByteArray& bytes) override
    {
        groups.push_back(payloadId);
        payloads.push_back(bytes);
    }

    std::vector<int> groups;
    std::vector<QByteArray> payloads;
};

// A Quembra device on the link to a simulated amplifier whose resources the
// fixture definition sizes; its signals are recorded in the order they come.
class QuembraDeviceFixture : public VospaLinkFixture
{
protected:
    static QStringList simArguments()
    {
        return {QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION), QStringLiteral("--heartbeat-ms=100")};
    }

    void SetUp() override
    {
        definition_ = installFixtureDefinition();
        ASSERT_NE(definition_, nullptr);
    }

    void TearDown() override
    {
        device_.reset();
        VospaLinkFixture::TearDown();
    }

    // Discovery finds the sim, and the device is made for its connection; factor
    // speeds up the link's protocol timers.
    QuembraDevice* makeDevice(SimAmpProcess& sim, int factor = 1)
    {
        start(sim, factor);
        VospaConnection* link = connection();
        if (!link)
            return nullptr;
        device_ = std::make_unique<QuembraDevice>(link);
        QObject::connect(device_.get(), &QuembraDevice::handshakeCompleted, [this] { events_ << "handshake"; });
        QObject::connect(device_.get(), &QuembraDevice::connectionChanged, [this](const VospaConnection::State& s) {
            events_ << QStringLiteral("state %1").arg(int(s.current));
        });
        QObject::connect(device_.get(), &QuembraDevice::doNotDisturb,
            [this](int quietMs) { events_ << QStringLiteral("quiet %1").arg(quietMs); });
        QObject::connect(device_.get(), &QuembraDevice::messageReceived, [this](const QByteArray&) { ++received_; });
        return device_.get();
    }

    bool handshake()
    {
        device_->netHandshake();
        return waitUntil([&] { return events_.contains(QStringLiteral("handshake")); }, 5000);
    }

    bool connectAndWait()
    {
        device_->netConnect();
        return waitUntil([&] { return device_->isConnected(); }, 5000);
    }

    int groupId(const char* path) const { return groupIdOf(*definition_, QString::fromLatin1(path)); }

    std::shared_ptr<const QuembraParameterDefinitionFile> definition_;
    std::unique_ptr<QuembraDevice> device_;
    QStringList events_;
    int received_ = 0;
};

} // namespace zok::quembra_test
