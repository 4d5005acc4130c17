// The network view's processor items in the running program, each bound to the
// simulated amplifier of its family: the titles, band colours and live bars, the
// Quembra power indicator, and the control window that "Edit" and a double click on
// a meter open.
#include "definitions/AcousticData.h"
#include "definitions/NetworkData.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/processor/Processor.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkProcessorButtons.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "panels/dialog/ProcessorDialog.h"
#include "shell/tests/AmplifiersProgramFixture.h"
#include "testing/ShotFolder.h"

#include <QDataStream>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace zok;
using namespace zok::testing;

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
QString quembraStatusHex(const std::array<QuembraChannelLevels, 4>& channels)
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

TEST_F(ProcessorItemsInTheProgram, EachItemShowsItsAmplifierInItsBandWithLiveBars)
{
    ASSERT_TRUE(runEventLoopUntil([&] { return allAttached(); }, itemWaitMs)) << states().toStdString();
    NetworkProcessor* tovraItem = itemOf(processors[0]);
    NetworkProcessor* quembraItem = itemOf(processors[1]);
    NetworkProcessor* haverstrandItem = itemOf(processors[2]);

    // "model: device name", with the names the amplifiers gave.
    const QStringList titles{QStringLiteral("KVQ7120: Demo"), QStringLiteral("KVQ7126: Delay Tower"),
                             QStringLiteral("KVQ7113: Stage left")};
    for (std::size_t i = 0; i < processors.size(); ++i) {
        const NetworkProcessor* item = itemOf(processors[i]);
        EXPECT_TRUE(runEventLoopUntil([&] { return item->titleItem()->toPlainText() == titles[int(i)]; }, itemWaitMs))
            << item->titleItem()->toPlainText().toStdString();
        EXPECT_EQ(item->meterBank()->meters().size(), 8u) << titles[int(i)].toStdString();
    }
    EXPECT_EQ(haverstrandItem->titleBand(), QColor(25, 166, 114, 96));
    EXPECT_TRUE(tovraItem->titleBand().isValid());
    EXPECT_TRUE(quembraItem->titleBand().isValid());
    EXPECT_NE(tovraItem->titleBand(), quembraItem->titleBand());

    // The Tarix amplifier's levels as it sends them.
    const std::vector<NetworkLabelledMeter*>& tovraMeters = tovraItem->meterBank()->meters();
    ASSERT_TRUE(tarix->command(
        QStringLiteral("set 0 %1 %2 %3").arg(input1Level).arg(tarixLevelMethod).arg(tarixLevelHex(-3))));
    ASSERT_TRUE(tarix->command(
        QStringLiteral("set 0 %1 %2 %3").arg(output2Level).arg(tarixLevelMethod).arg(tarixLevelHex(-10))));
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return tovraMeters[0]->bar()->level() == -3 && tovraMeters[5]->bar()->level() == -10; }, itemWaitMs));

    // The Haverstrand amplifier's zone and output levels change with every frame it sends.
    const NetAudioMeter* zoneA = haverstrandItem->meterBank()->findMeter(AudioChannelInfo::input(0))->bar();
    const NetAudioMeter* output1 = haverstrandItem->meterBank()->findMeter(AudioChannelInfo::output(0))->bar();
    const double zoneBefore = zoneA->level();
    const double outputBefore = output1->level();
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return zoneA->level() != zoneBefore && output1->level() != outputBefore; }, itemWaitMs))
        << zoneA->level() << " " << output1->level();

    // The Quembra amplifier's input bars show the input each channel routes, its
    // output bars the output levels.
    const std::array<QuembraChannelLevels, 4> quembraLevels{{{-4.0f, -13.0f, quembraMainInput, -2.0f},
                                                              {-14.0f, -6.5f, quembraBackupInput, -9.0f},
                                                              {-8.0f, -12.0f, quembraMainInput, -5.5f},
                                                              {-11.0f, -3.0f, quembraBackupInput, -7.0f}}};
    ASSERT_TRUE(quembra->command(QStringLiteral("store status/ampli/base ") + quembraStatusHex(quembraLevels)));
    const std::vector<NetworkLabelledMeter*>& quembraMeters = quembraItem->meterBank()->meters();
    const auto quembraBarsShow = [&](const std::array<QuembraChannelLevels, 4>& levels) {
        for (std::size_t k = 0; k < levels.size(); ++k) {
            const QuembraChannelLevels& channel = levels[k];
            const float input = channel.routed == quembraBackupInput ? channel.backup : channel.main;
            if (quembraMeters[k]->bar()->level() != input || quembraMeters[k + 4]->bar()->level() != channel.output)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(runEventLoopUntil([&] { return quembraBarsShow(quembraLevels); }, itemWaitMs))
        << quembraMeters[0]->bar()->level() << " " << quembraMeters[1]->bar()->level() << " "
        << quembraMeters[4]->bar()->level();
    // The channels switched to their other input.
    std::array<QuembraChannelLevels, 4> switched = quembraLevels;
    for (QuembraChannelLevels& channel : switched)
        channel.routed = channel.routed == quembraMainInput ? quembraBackupInput : quembraMainInput;
    ASSERT_TRUE(quembra->command(QStringLiteral("store status/ampli/base ") + quembraStatusHex(switched)));
    EXPECT_TRUE(runEventLoopUntil([&] { return quembraBarsShow(switched); }, itemWaitMs))
        << quembraMeters[0]->bar()->level() << " " << quembraMeters[1]->bar()->level();

    // The Quembra amplifier switched on and off from its own side.
    ProcessorPowerButton* power = quembraItem->powerButton();
    ASSERT_TRUE(power);
    ASSERT_TRUE(runEventLoopUntil([&] { return power->isVisible() && power->connected(); }, itemWaitMs));
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/pwron_cmd 01")));
    EXPECT_TRUE(runEventLoopUntil([&] { return power->on(); }, itemWaitMs));
    EXPECT_EQ(power->discColour(), QColor(145, 210, 145));
    saveShot(window.get(), QStringLiteral("network-view-processor-items"));
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/pwron_cmd 00")));
    EXPECT_TRUE(runEventLoopUntil([&] { return !power->on(); }, itemWaitMs));
    EXPECT_EQ(power->discColour(), QColor(210, 145, 145));
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

TEST_F(ProcessorItemsInTheProgram, EditAndADoubleClickOnAnOutputOpenTheControlWindow)
{
    ASSERT_TRUE(runEventLoopUntil([&] { return allAttached(); }, itemWaitMs)) << states().toStdString();
    QWidget* viewport = window->networkView()->graphicsView()->viewport();
    for (Processor* processor : processors) {
        SCOPED_TRACE(processor->productName().toStdString());
        NetworkProcessor* item = itemOf(processor);
        ASSERT_TRUE(item && item->editButton());
        const QRectF edit = item->editButton()->boundingRect();
        // Past the last double click, so this click is one of its own.
        runEventLoopFor(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, shown(item->editButton(), edit.center()));
        ProcessorDialog* dialog = nullptr;
        ASSERT_TRUE(runEventLoopUntil([&] { return (dialog = windowOf(processor)) != nullptr; }, itemWaitMs))
            << openWindows().toStdString();
        dialog->close();
        QApplication::processEvents();

        // Output meter 2 opens the window on output 2; a Quembra output on the input
        // that feeds it.
        NetworkLabelledMeter* output2 = item->meterBank()->findMeter(AudioChannelInfo::output(1));
        ASSERT_TRUE(output2 && output2->isVisible());
        // A double click as the view sees one: a click, then the second press and its
        // release, which QTest leaves out.
        const QPoint bar = shown(output2->bar(), output2->bar()->barRect().center());
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, bar);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, bar);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, bar);
        ASSERT_TRUE(runEventLoopUntil([&] { return (dialog = windowOf(processor)) != nullptr; }, itemWaitMs));
        const AudioChannelInfo expected =
            processor->isQuembra() ? AudioChannelInfo::input(1) : AudioChannelInfo::output(1);
        EXPECT_EQ(dialog->currentChannel().kind(), expected.kind());
        EXPECT_EQ(dialog->currentChannel().index(), expected.index());
        dialog->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

// Each item leaves the devices' and managers' listener lists as its processor goes,
// while the amplifiers go on sending levels and notices.
TEST_F(ProcessorItemsInTheProgram, RemovingTheAttachedProcessorsLeavesNothingListening)
{
    ASSERT_TRUE(runEventLoopUntil([&] { return allAttached(); }, itemWaitMs)) << states().toStdString();
    for (Processor* processor : processors) {
        SCOPED_TRACE(processor->productName().toStdString());
        window->removeProcessor(processor);
        QApplication::processEvents();
        EXPECT_EQ(itemOf(processor), nullptr);
    }
    processors.clear();
    ASSERT_TRUE(tarix->command(
        QStringLiteral("set 0 %1 %2 %3").arg(input1Level).arg(tarixLevelMethod).arg(tarixLevelHex(-6))));
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/pwron_cmd 01")));
    runEventLoopFor(1000);
    EXPECT_TRUE(window->currentModel()->processors().processors().empty());
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

} // namespace
