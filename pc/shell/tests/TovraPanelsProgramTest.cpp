// The Tovra amplifier, limiter and routing panels of the running program's processor
// window, for an amplifier bound to a simulated Tarix amplifier on loopback.
#include "core/SelectionManager.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TovraParameterXML.h"
#include "model/Model.h"
#include "panels/AmpWidgetTovra.h"
#include "panels/LimiterWidgetTovra.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/ProcessorDialog.h"
#include "panels/SignalRoutingLabel.h"
#include "panels/SignalRoutingWidget.h"
#include "shell/ContextActionManager.h"
#include "shell/ObjectInspector.h"
#include "shell/tests/RowMenu.h"
#include "shell/tests/TovraAmplifierProgramFixture.h"
#include "testing/ShotFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

constexpr int waitMs = 15000;
const QString productFile = QStringLiteral(TOVRA_PANELS_DATA "/tovra-panels-amplifier.xml");

QString rawHex(int dataType, const QVariant& value)
{
    return QString::number(TovraParameterXML::rawFromVariant(dataType, value), 16).rightJustified(4, QLatin1Char('0'));
}

class TovraPanelsInTheProgram : public TovraAmplifierProgramTest
{
protected:
    void SetUp() override
    {
        clearSettings();
        QFile file(productFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_NO_FATAL_FAILURE(
            startAmplifier({QStringLiteral("KVQ7116")}, {QStringLiteral("KV72")}, file.readAll()));
    }

    void TearDown() override { closeProgram(); }

    QTreeWidgetItem* explorerRow(const node::BaseNode* node) const
    {
        auto* inspector = window->findChild<ObjectInspector*>();
        if (!inspector)
            return nullptr;
        for (QTreeWidgetItemIterator it(inspector->tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).value<node::BaseNode*>() == node)
                return *it;
        return nullptr;
    }

    // Right-clicks the row on its text and chooses the entry of its context menu.
    static QStringList chooseFromRow(QTreeWidgetItem* row, const QString& choice)
    {
        QTreeWidget* tree = row->treeWidget();
        tree->scrollToItem(row);
        const QRect rect = tree->visualItemRect(row);
        return answerRowMenu(*tree, QPoint(rect.left() + 20, rect.center().y()), choice,
                             QStringLiteral("context-menu-tovra-amplifier"));
    }
};

TEST_F(TovraPanelsInTheProgram, TheProcessorWindowShowsTheAmplifiersOutputAndInputPanels)
{
    TovraProcessor* amplifier = nullptr;
    ASSERT_NO_FATAL_FAILURE(connectAmplifier(QStringLiteral("KVQ7116"), amplifier));
    Model* document = window->currentModel();
    // Then the amplifier's settings change there: output 1 bridged, output 2's Tmax
    // attack 2.5 s, input A fed by physical inputs 1 (Dante) and 3 (AES3).
    for (const QString& line : {QStringLiteral("set 0 503 2 0001"),
                                QStringLiteral("set 0 605 2 ") + rawHex(tarix::DataType::Seconds, 2.5),
                                QStringLiteral("set 0 109 3 0002"), QStringLiteral("set 0 109 4 0002"),
                                QStringLiteral("set 0 309 4 0001")})
        ASSERT_TRUE(tarix->command(line)) << line.toStdString();
    TovraChanMap* output1 = amplifier->paramMap()->output(0);
    int bridge = -1;
    ASSERT_TRUE(output1->findParamBySuffix(QStringLiteral("AmpBridge"), &bridge));
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            QVariant value;
            return output1->getParam(bridge, &value, ParamManagerI::FromProgram) && value.toBool();
        },
        waitMs))
        << "the design follows the amplifier";

    // The explorer row's "Processing" opens the window.
    QTreeWidgetItem* row = explorerRow(amplifier);
    ASSERT_TRUE(row);
    const QStringList entries = chooseFromRow(row, QStringLiteral("Processing"));
    EXPECT_TRUE(entries.contains(QStringLiteral("Processing"))) << entries.join(", ").toStdString();
    ProcessorDialog* control = ProcessorDialog::openDialogFor(amplifier);
    ASSERT_TRUE(control && control->isVisible());

    // Output 2, as the network item sends a double click on its meter.
    SelectionManager::instance()->select(nullptr, false);
    SelectionManager::instance()->select(amplifier, true);
    trigger("actionEditProcessor", QVariant::fromValue(AudioChannelInfo::output(1)));
    processor_ui::AmpWidgetTovra* amp = control->ampPanel();
    processor_ui::LimiterWidgetTovra* limiter = control->limiterPanel();
    ASSERT_TRUE(amp && limiter);
    EXPECT_TRUE(amp->isVisible());
    EXPECT_TRUE(limiter->isVisible());
    EXPECT_EQ(amp->lblTitle->text(), QStringLiteral("Amp"));
    EXPECT_EQ(limiter->lblTitle->text(), QStringLiteral("Limiter"));
    auto* bridgeBox = amp->ampControls->findChild<QCheckBox*>();
    ASSERT_TRUE(bridgeBox && bridgeBox->isVisible());
    EXPECT_TRUE(bridgeBox->isChecked()) << "output 2 shows output 1's bridge";
    OffThresholdDoubleSpinBox* attack = nullptr;
    for (const ProcRowControl* controlRow : limiter->rowControls())
        if (controlRow->label && controlRow->label->text() == QStringLiteral("Attack"))
            attack = qobject_cast<OffThresholdDoubleSpinBox*>(controlRow->control);
    ASSERT_TRUE(attack && attack->isVisible());
    EXPECT_EQ(attack->text(), QStringLiteral("2.50s"));
    runEventLoopFor(100);
    saveShot(control, QStringLiteral("tovra-processor-output-panels"));

    control->selectChannel(AudioChannelInfo::input(0));
    auto* routing = qobject_cast<processor_ui::SignalRoutingWidgetTovra*>(control->signalRoutingPanel());
    ASSERT_TRUE(routing && routing->isVisible());
    EXPECT_FALSE(amp->isVisible());
    EXPECT_EQ(routing->lblTitle->text(), QStringLiteral("Signal Routing"));
    EXPECT_EQ(routing->channelLabel->text(), QStringLiteral("DSP Channel A"));
    EXPECT_EQ(routing->routingDiagram()->lines, std::vector<QString>({"Dante - 1", "AES3 - 3"}));
    runEventLoopFor(100);
    saveShot(control, QStringLiteral("tovra-processor-input-panels"));

    // A KV72 processor has no amplifier panel.
    auto* processor = dynamic_cast<TovraProcessor*>(createProcessor(QStringLiteral("KV72"), document));
    ASSERT_TRUE(processor);
    document->addProcessor(processor);
    SelectionManager::instance()->select(nullptr, false);
    SelectionManager::instance()->select(processor, true);
    trigger("actionEditProcessor", QVariant::fromValue(AudioChannelInfo::output(0)));
    ProcessorDialog* kv72 = ProcessorDialog::openDialogFor(processor);
    ASSERT_TRUE(kv72 && kv72->isVisible());
    EXPECT_EQ(kv72->ampPanel(), nullptr);
    EXPECT_TRUE(kv72->limiterPanel()->isVisible());
    QStringList titles;
    for (QLabel* label : kv72->findChildren<QLabel*>(QStringLiteral("lblTitle")))
        if (label->isVisible())
            titles << label->text();
    EXPECT_FALSE(titles.contains(QStringLiteral("Amp"))) << titles.join(", ").toStdString();
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

} // namespace
