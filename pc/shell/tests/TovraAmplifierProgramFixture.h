#pragma once

// What the program tests of a Tovra amplifier in the document share: its product,
// the simulated Tarix amplifier answering for its parameters, the design sent on
// the first connection, and the amplifier bound to the simulated one and online.
#include "devices/processor/ProcessorRegistry.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/tests/TarixProductFixture.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "shell/tests/TarixProgramFixture.h"
#include "testing/TestSupport.h"

#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

namespace zok::testing {

class TovraAmplifierProgramTest : public TarixProgramTest
{
protected:
    static constexpr int onlineWithinMs = 15000;

    // The idents as products of the parameters, the simulated amplifier answering
    // for them as the first one, and the main window whose first connection sends
    // the design to the amplifier; any other dialog is closed and noted.
    void startAmplifier(const QStringList& amplifiers, const QStringList& processors, const QByteArray& parameters,
                        const MeterLayout& meters = MeterLayout())
    {
        for (const QString& ident : amplifiers)
            ASSERT_TRUE(addTarixProduct(ident, AcousticType::Amplifier, QString::fromUtf8(parameters), meters));
        for (const QString& ident : processors)
            ASSERT_TRUE(addTarixProduct(ident, AcousticType::Processor, QString::fromUtf8(parameters), meters));
        ASSERT_NO_FATAL_FAILURE(startTarix(amplifiers.front(), parameters));
        closeDialogs([this](QWidget* modal) {
            auto* synchro = qobject_cast<SynchroMessageBox*>(modal);
            if (!synchro || !synchro->isVisible() || !synchro->pushButton())
                return false;
            ++synchroAsked;
            synchro->pushButton()->click();
            return true;
        });
        openWindow();
    }

    // The product of the ident as an amplifier of the document, bound to the simulated one
    // and online once the design was sent to it.
    void connectAmplifier(const QString& ident, TovraProcessor*& amplifier)
    {
        Model* document = window->currentModel();
        ASSERT_TRUE(document);
        amplifier = dynamic_cast<TovraProcessor*>(createProcessor(ident, document));
        ASSERT_TRUE(amplifier && amplifier->networkDevice());
        ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(tarixProgramMac, QStringLiteral("Demo")));
        document->addProcessor(amplifier);
        trigger("actionConnect");
        OnlineDevice* device = nullptr;
        ASSERT_TRUE(runEventLoopUntil(
            [&] { return (device = OnlineDeviceManager::instance()->findTarixDevice(tarixProgramMac)) != nullptr; },
            onlineWithinMs));
        device->connectDevice();
        ASSERT_TRUE(runEventLoopUntil([&] { return device->isOnline() && synchroAsked > 0; }, onlineWithinMs));
        runEventLoopFor(500);
    }

    int synchroAsked = 0;
};

} // namespace zok::testing
