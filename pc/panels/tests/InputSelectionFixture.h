#pragma once

#include "conmon/ConMonClientInternal.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/DanteVersions.h"
#include "panels/tests/TovraPanelsFixture.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace zok::testing {

// The demo amplifier of the input selection dialog (tests/data/tovra-input-dialog-amplifier.xml).
inline QString inputDialogProductPath()
{
    return QStringLiteral(TOVRA_PANELS_DATA "/tovra-input-dialog-amplifier.xml");
}

// The input dialog's amplifier as the KVQ7116 amplifier and the KV72 processor, and
// a Dante manager whose tables the test fills.
class InputSelectionFixture : public TovraPanelProducts
{
protected:
    void SetUp() override
    {
        TarixProductLibrary::SetUp();
        ASSERT_TRUE(addTarixProductFile(QStringLiteral("KVQ7116"), AcousticType::Amplifier, inputDialogProductPath()));
        ASSERT_TRUE(addTarixProductFile(QStringLiteral("KV72"), AcousticType::Processor, inputDialogProductPath()));
        dante = DanteManager::instance();
    }

    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cmc_free_queues(&dante->worker()->context);
        DanteManager::deleteInstance();
        TovraPanelProducts::TearDown();
    }

    // A device of that maker with transmit channels of those names (a "name|label"
    // entry carries a label) and that many receive channels, in the live table or in
    // the debug device list's.
    DanteDevice* addDanteDevice(const QString& name, const QString& maker, std::initializer_list<const char*> tx,
                                int rxCount = 0, bool simulated = false)
    {
        auto* device = new DanteDevice(name, name, QStringLiteral("id-") + name);
        DanteManfVersions manf;
        manf.manufacturer = maker;
        manf.manufacturerId = packedAsciiCode(maker.toLatin1());
        device->setManfVersions(manf);
        std::vector<std::unique_ptr<DanteTxChannel>> owned;
        std::vector<DanteTxChannel*> transmit;
        quint32 id = 1;
        for (const char* entry : tx) {
            const QStringList parts = QString::fromUtf8(entry).split(QLatin1Char('|'));
            owned.push_back(std::make_unique<DanteTxChannel>());
            owned.back()->id = id++;
            owned.back()->name = parts[0];
            if (parts.size() > 1)
                owned.back()->appendLabel(new DanteLabel(parts[1]));
            transmit.push_back(owned.back().get());
        }
        device->setTxChannels(transmit);
        std::vector<std::unique_ptr<DanteRxChannel>> ownedRx;
        std::vector<DanteRxChannel*> receive;
        for (int i = 0; i < rxCount; ++i) {
            ownedRx.push_back(std::make_unique<DanteRxChannel>());
            ownedRx.back()->id = quint32(i + 1);
            ownedRx.back()->name = QString::number(i + 1);
            receive.push_back(ownedRx.back().get());
        }
        device->setRxChannels(receive);
        (simulated ? dante->worker()->simulatedTable : dante->worker()->liveTable).insert(name, device);
        return device;
    }

    // A Tovra amplifier's own Dante module, which is never a source.
    DanteDevice* addTovraModule(const QString& name)
    {
        DanteDevice* device = addDanteDevice(name, QStringLiteral("Tovra"), {"01"});
        DanteManfVersions manf = *device->manfVersions();
        manf.manufacturerId = packedAsciiCode("TovraRes");
        manf.modelId = 3272;
        device->setManfVersions(manf);
        return device;
    }

    // Out of the live table, then deleted.
    void removeDanteDevice(DanteDevice* device)
    {
        dante->worker()->liveTable.remove(device->name());
        delete device;
    }

    DanteManager* dante = nullptr;
};

} // namespace zok::testing
