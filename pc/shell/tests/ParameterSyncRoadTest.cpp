// The parameter upload of the running program: the demo project with a Losk array
// bound to a simulated loudspeaker on the simulated Dante network (hub, hardware with
// its SPI pipe, governor and bridge, each a process of its own). The user uploads
// the array's parameters from the Network menu; what the bridge writes into the pipe
// shows how they crossed. The module holds a value the design leaves at its default,
// so the checksums differ after the design's values and every parameter goes again.
#include "shell/tests/DemoLevelsFixture.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/calc/SplCalcThread.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/wire/MandolinMsg.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "service/ParameterSyncWorker.h"
#include "shell/tests/LoskRoadWindow.h"
#include "roadharness/PipeRequests.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// An upload with its CRC checks and the resend after a mismatch, on a loaded machine.
constexpr int synchronizedWithinMs = 120000;
constexpr int maxEntriesPerMessage = 150;
constexpr int strayUploadWithinMs = 20000;
// Close enough to the end of the sequence numbers that the upload runs past 255.
constexpr unsigned sequenceBeforeTheUpload = 250;

// The demo's window with its levels beside the simulated loudspeaker.
class ParameterSyncRoadWindow : public testing::LoskRoadWindow<testing::DemoLevelsWindow>
{
};

// The sequence numbers and entry counts of the SET_APPLICATION_PARAMETER messages in
// the pipe's bytes.
struct SetMessage
{
    quint8 sequence;
    int entries;
};

// Takes the specifics' sequence numbers, as messages would, until the given one is
// the next; reached through the member the product classes inherit.
struct SequenceAccess : DanteDeviceSpecificsYub
{
    static void advanceTo(DanteDeviceSpecificsYub* specifics, unsigned sequence)
    {
        PrivateImpl* messaging = (specifics->*(&SequenceAccess::d)).get();
        while (unsigned(messaging->nextSequence()) % 255u + 1u != sequence) {
        }
    }
};

// Writes one snapshot value into the module as another program would, outside the
// design; the result code of the upload.
int writeStrayValue(DanteDevice* device, const QString& name, float value)
{
    auto* losk = dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics());
    int group = 0;
    int id = 0;
    Param definition;
    if (!losk || !losk->findParameter(name, group, id, definition))
        return -2;
    definition.setFloat(value);
    ParameterSyncWorker::TargetParameterMap parameters;
    parameters[group].insert(id, definition);
    ParameterSyncWorker worker;
    worker.device = device;
    worker.verify = false;
    worker.setParameterSets(parameters);
    int result = -2;
    QObject::connect(&worker, &ParameterSyncWorker::syncFinished, [&](int code) { result = code; });
    startOnOwnThread(&worker);
    runEventLoopUntil([&] { return result != -2 && !worker.running; }, strayUploadWithinMs);
    return result;
}

QPushButton* button(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which);
}

std::vector<SetMessage> setMessages(const std::vector<uint8_t>& bytes)
{
    std::vector<SetMessage> found;
    testing::forEachPipeRequest(bytes, [&](const MandolinMsg& message, const std::vector<uint32_t>&) {
        // The id and its addressing, then the first value and (id, value) pairs.
        if (message.id == MANDOLIN_ID_SET_APPLICATION_PARAMETER && message.length >= 3)
            found.push_back({message.sequence, int(message.length - 1) / 2});
    });
    return found;
}

TEST_F(ParameterSyncRoadWindow, UploadArrayParametersShowsTheSplModelAndSendsInMessagesOfAtMost150)
{
    ASSERT_TRUE(openDemo());
    releaseDemoBindings();
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = loudspeaker();
    ASSERT_TRUE(device) << "the loudspeaker was not listed with Losk specifics and a dictionary";

    Model& model = *window->currentModel();
    auto* array = new LineArray();
    model.addArray(array);
    array->setName("Road");
    ASSERT_TRUE(array->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
    ASSERT_TRUE(array->items().front()->networkDevice()->setDeviceFromTexts(device->id(), device->name()));
    SplCalcThread* splModel = window->splCalcManager()->currentCalcThread();
    ASSERT_TRUE(splModel);
    // An SPL model that lists its arrays names itself in the dialog's title.
    splModel->addArray(array);
    ASSERT_TRUE(waitForPrediction());
    QAction* upload = window->findChild<QAction*>(QStringLiteral("actionUploadArrayParameters"));
    ASSERT_TRUE(upload);
    ASSERT_EQ(writeStrayValue(device, QStringLiteral("ePID_SNAPSHOT_DSP100_VALUE"), 1.5f), 0);

    SequenceAccess::advanceTo(dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()), sequenceBeforeTheUpload);
    const size_t mark = network->pipe().fromDaemon().size();
    QString title;
    QString status;
    QTimer::singleShot(0, [&] {
        QDialog* dialog = nullptr;
        runEventLoopUntil(
            [&] {
                dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                return dialog && dialog->findChild<QTreeWidget*>(QStringLiteral("treeDevices"));
            },
            10000);
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("treeDevices"));
        const auto row = [&]() -> QTreeWidgetItem* {
            const QList<QTreeWidgetItem*> rows =
                tree->findItems(device->name(), Qt::MatchExactly | Qt::MatchRecursive);
            return rows.isEmpty() ? nullptr : rows.front();
        };
        // Over once the row shows no bar and the upload's text has gone.
        runEventLoopUntil(
            [&] {
                bool bar = false;
                row() && (row()->text(2).toInt(&bar), true);
                return row() && !bar && !row()->text(2).isEmpty() && row()->text(2) != QLatin1String("Uploading")
                       && button(dialog, QDialogButtonBox::Close)->isEnabled();
            },
            synchronizedWithinMs);
        status = row() ? row()->text(2) : QStringLiteral("<no row>");
        saveShot(dialog, QStringLiteral("parameter-sync-synchronized"));
        dialog->accept();
    });
    // The window offers the action for steerable and DMV arrays only, and the demo
    // line has neither beside the Losk: it is enabled here, just before the click.
    upload->setEnabled(true);
    upload->trigger();

    EXPECT_EQ(title, QStringLiteral("Parameter Sync - SPL Model \"%1\"").arg(splModel->name()));
    EXPECT_EQ(status, QStringLiteral("Synchronized"));

    const std::vector<uint8_t> all = network->pipe().fromDaemon();
    const std::vector<SetMessage> sets = setMessages(std::vector<uint8_t>(all.begin() + long(mark), all.end()));
    int entries = 0;
    int wraps = 0;
    for (size_t n = 0; n < sets.size(); ++n) {
        EXPECT_LE(sets[n].entries, maxEntriesPerMessage);
        EXPECT_NE(sets[n].sequence, 0);
        wraps += n > 0 && sets[n].sequence < sets[n - 1].sequence;
        entries += sets[n].entries;
    }
    // The snapshot block alone is 3049 parameters.
    EXPECT_GT(entries, 3049);
    EXPECT_EQ(wraps, 1);
    std::printf("%d parameters crossed in %zu SET_APPLICATION_PARAMETER messages\n", entries, sets.size());
}

} // namespace
} // namespace zok
