#pragma once

// The running program with a processor of each family bound to the simulated
// amplifier of its family and shown in the network view: the Tarix one first, then,
// once it is attached, the Quembra and the Haverstrand ones.
#include "definitions/AcousticData.h"
#include "definitions/NetworkData.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/processor/Processor.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "panels/dialog/ProcessorDialog.h"
#include "shell/tests/AmplifiersProgramFixture.h"

#include <QDataStream>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPushButton>

#include <array>

namespace zok::testing {

constexpr int itemWaitMs = 15000;
// The level objects of input 1 and output 2 of the demo Tovra amplifier.
constexpr int input1Level = 101;
constexpr int output2Level = 601;
// The Quembra amplifier's labels: its name, then the four zones' names.
constexpr int quembraNameBytes = 32;
constexpr int quembraZoneNameBytes = 16;
// What a Quembra channel's routed input reads: its main or its backup input.
constexpr quint8 quembraMainInput = 0;
constexpr quint8 quembraBackupInput = 1;

struct QuembraChannelLevels
{
    float main;
    float backup;
    quint8 routed;
    float output;
};

// The Quembra amplifier's status as it sends it: temperature and supply, then by
// channel the pilot tone, the main and the backup input levels, the routed input and
// the output level.
inline QString quembraStatusHex(const std::array<QuembraChannelLevels, 4>& channels)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << 41.0f << quint8(1);
    for (std::size_t k = 0; k < channels.size(); ++k)
        out << -60.0f;
    for (const QuembraChannelLevels& channel : channels)
        out << channel.main;
    for (const QuembraChannelLevels& channel : channels)
        out << channel.backup;
    for (const QuembraChannelLevels& channel : channels)
        out << channel.routed;
    for (const QuembraChannelLevels& channel : channels)
        out << channel.output;
    return QString::fromLatin1(bytes.toHex());
}

class ProcessorItemsInTheProgram : public AmplifiersProgramTest
{
protected:
    static void SetUpTestSuite()
    {
        AmplifiersProgramTest::SetUpTestSuite();
        registerQuembraProcessorClasses();
        registerHaverstrandProcessorClasses();
    }

    void SetUp() override
    {
        // Each processor takes its amplifier's values when they first meet, or, when
        // the amplifier offers none, sends its own.
        ASSERT_NO_FATAL_FAILURE(startAmplifiers([this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box && box->windowTitle() == QLatin1String("Remove Processors?")) {
                box->button(QMessageBox::Ok)->click();
                return true;
            }
            auto* synchro = qobject_cast<SynchroMessageBox*>(modal);
            if (!synchro || !synchro->isVisible())
                return false;
            QPushButton* answer = synchro->pullButton() ? synchro->pullButton() : synchro->pushButton();
            if (!answer)
                return false;
            synced << synchro->windowTitle();
            answer->click();
            return true;
        }));
        // Wide enough for the three items side by side.
        window->resize(1920, 1000);
        ASSERT_NO_FATAL_FAILURE(installTovraWithParameterMap());
        Model* document = window->currentModel();
        ASSERT_TRUE(document);
        const struct
        {
            const char* product;
            const QString& id;
            const char* name;
        } bindings[] = {{"KVQ7120", tarixProgramMac, "Demo"},
                        {"KVQ7126", quembraProgramUid, "Delay Tower"},
                        {"KVQ7113", haverstrandProgramSerial, "Stage Left"}};
        // The Tarix processor first and the others once it is attached, so that the
        // prompts to synchronise come one at a time.
        for (const auto& binding : bindings) {
            Processor* processor = createProcessor(QLatin1String(binding.product), document);
            ASSERT_TRUE(processor && processor->networkDevice()) << binding.product;
            ASSERT_TRUE(processor->networkDevice()->setDeviceFromTexts(binding.id, QLatin1String(binding.name)));
            processors.push_back(processor);
        }
        // The name the Quembra amplifier gives itself, which its processor takes when
        // it pulls the amplifier's values, as the Tovra processor takes the Tarix one's.
        QByteArray labels = QByteArrayLiteral("Delay Tower").leftJustified(quembraNameBytes, '\0');
        labels += QByteArray(4 * quembraZoneNameBytes, '\0');
        // The sixteen input names, as long as a zone name each.
        labels += QByteArray(16 * quembraZoneNameBytes, '\0');
        ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/dev_labels %1").arg(QString::fromLatin1(labels.toHex()))));
        document->addProcessor(processors[0]);
        trigger("actionConnect");
        trigger("actionShowNetworkView");
        ASSERT_TRUE(runEventLoopUntil([&] { return itemOf(processors[0]) && itemOf(processors[0])->isAttached(); },
                                      itemWaitMs))
            << states().toStdString();
        document->addProcessor(processors[1]);
        document->addProcessor(processors[2]);
    }

    // The demo Tovra amplifier's parameter file names no parameter map the processors
    // know, so its processor would neither synchronise nor name itself; the same
    // product and table under a parameter map they know stands in for it.
    static void installTovraWithParameterMap()
    {
        const ZokDefinitionFile* demo = DefinitionLibrary::instance()->findByIdent(demoTovraAmplifier);
        ASSERT_TRUE(demo && demo->acousticData && demo->networkData);
        ZokDefinitionFile product;
        product.ident = demo->ident;
        product.display_name = demo->display_name;
        product.acousticData = std::make_unique<AcousticData>(*demo->acousticData);
        product.networkData = std::make_unique<NetworkData>();
        product.networkData->setDeviceType(NetworkDeviceType::Tarix);
        product.networkData->param_file = QStringLiteral("Roded");
        product.networkData->tarixParameters = demo->networkData->tarixParameters;
        DefinitionLibrary::instance()->addDefinition(product);
    }

    NetworkProcessor* itemOf(const Processor* processor) const
    {
        for (QGraphicsItem* each : window->networkView()->scene()->items()) {
            if (auto* item = dynamic_cast<NetworkProcessor*>(each); item && item->processor() == processor)
                return item;
        }
        return nullptr;
    }

    // Scrolls the item into view and gives the viewport point of a place on it.
    QPoint shown(const QGraphicsItem* item, const QPointF& local) const
    {
        QGraphicsView* view = window->networkView()->graphicsView();
        view->ensureVisible(item->mapRectToScene(item->boundingRect()), 0, 0);
        return view->mapFromScene(item->mapToScene(local));
    }

    bool allAttached() const
    {
        for (const Processor* processor : processors) {
            const NetworkProcessor* item = itemOf(processor);
            if (!item || !item->isAttached())
                return false;
        }
        return true;
    }

    QString states() const
    {
        QStringList texts;
        for (const Processor* processor : processors) {
            const NetworkProcessor* item = itemOf(processor);
            texts << QStringLiteral("%1 attached %2 bound %3")
                         .arg(processor->productName())
                         .arg(item && item->isAttached())
                         .arg(item ? item->boundDeviceId() : QString());
        texts << QStringLiteral("synced ") + synced.join(QStringLiteral(", "));
        }
        return texts.join(QStringLiteral(", ")) + QStringLiteral(" dialogs ") + dialogTitles.join(QStringLiteral(", "));
    }

    // The control window of the processor, once one is open.
    static ProcessorDialog* windowOf(const Processor* processor)
    {
        for (ProcessorDialog* dialog : ProcessorDialog::openDialogs()) {
            if (dialog->processorNode() == processor && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    static QString openWindows()
    {
        QStringList titles;
        for (const ProcessorDialog* dialog : ProcessorDialog::openDialogs())
            titles << dialog->processorNode()->displayTitle() + (dialog->isVisible() ? " shown" : " hidden");
        return titles.join(QStringLiteral(", "));
    }

    std::vector<Processor*> processors;
    QStringList synced;
};

} // namespace zok::testing
