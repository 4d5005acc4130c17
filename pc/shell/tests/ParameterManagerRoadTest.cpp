// The parameter road in the running program: the main window connects to a simulated
// loudspeaker on the simulated Dante network (hub, hardware with its SPI pipe,
// governor and bridge, each a process of its own), an array of one demo Losk module is
// bound to it, and the user edits the array's equalizer in the processing window.
// What the bridge writes into the pipe and what the governor keeps in its
// current-state file show that the edit arrived.
#include "shell/tests/DocumentWindowFixture.h"

#include "assistant/AcousticViewDialog.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/wire/CMWrap.h"
#include "devices/dante/wire/MandolinMsg.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/NetworkView.h"
#include "network/ParameterManager.h"
#include "roadharness/GovernorStateFiles.h"
#include "shell/tests/LoskRoadWindow.h"
#include "roadharness/PipeRequests.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/TestSupport.h"
#include "testing/TypedNumber.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>

#include <vector>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// The road's own bound, far above what it takes on a quiet machine: the deferred
// update, the queue's pause, the ConMon client's pace and the pipe.
constexpr int crossesWithinMs = 10000;
// The governor's writer saves a change within about a second.
constexpr int keptWithinMs = 6000;

// Every SET_APPLICATION_PARAMETER the bridge wrote into the pipe, found by the
// MANDOLIN header inside each CMWrap frame: (group, id, value word) triples.
struct SetParameter
{
    quint32 group;
    quint32 id;
    quint32 word;
};

std::vector<SetParameter> setParameters(const std::vector<uint8_t>& bytes)
{
    std::vector<SetParameter> found;
    testing::forEachPipeRequest(bytes, [&](const MandolinMsg& message, const std::vector<uint32_t>& payload) {
        if (message.id != MANDOLIN_ID_SET_APPLICATION_PARAMETER || message.length < 3)
            return;
        const quint32 group = (payload[1] >> 8) & 0xFF;
        found.push_back({group, payload[0], payload[2]});
        // Then (id, value) pairs.
        for (uint32_t word = 3; word + 1 < message.length; word += 2)
            found.push_back({group, payload[word], payload[word + 1]});
    });
    return found;
}

class ParameterRoadWindow : public testing::LoskRoadWindow<testing::DocumentWindow>
{
protected:
    // Waits until the bridge has written the value for the id into the pipe since
    // the mark; the time it took.
    qint64 crosses(size_t mark, int group, int id, float value)
    {
        QElapsedTimer clock;
        clock.start();
        const quint32 word = road::floatBits(value);
        const bool crossed = runEventLoopUntil(
            [&] {
                const std::vector<uint8_t> all = network->pipe().fromDaemon();
                const std::vector<uint8_t> since(all.begin() + long(std::min(mark, all.size())), all.end());
                for (const SetParameter& set : setParameters(since))
                    if (int(set.group) == group && int(set.id) == id && set.word == word)
                        return true;
                return false;
            },
            crossesWithinMs);
        return crossed ? clock.elapsed() : -1;
    }

    bool governorKeeps(int id, float value)
    {
        return runEventLoopUntil(
            [&] {
                quint32 word = 0;
                return road::newestApplicationWord(base.path(), id, word) && word == road::floatBits(value);
            },
            keptWithinMs);
    }

};

TEST_F(ParameterRoadWindow, TheArrayGainTypedInTheProcessingWindowReachesTheGovernorsState)
{
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = loudspeaker();
    ASSERT_TRUE(device) << "the loudspeaker was not listed with Losk specifics and a dictionary";

    Model& model = *window->currentModel();
    auto* array = new LineArray();
    model.addArray(array);
    ASSERT_TRUE(array->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
    NetworkDanteDevice* binding = array->items().front()->networkDevice();
    ASSERT_TRUE(binding->setDeviceFromTexts(device->id(), device->name()));
    int group = 0;
    int id = 0;
    const LoudspeakerParameterFile& dictionary =
        *dynamic_cast<DanteDeviceSpecificsLosk*>(device->specifics())->parameterDictionary();
    ASSERT_TRUE(ZOKDeviceParameterInterface::parseParameterName(
        dictionary, QStringLiteral("ePID_SNAPSHOT_INPUT1_GAIN"), &group, &id));
    // The binding's targets follow the design once the manager has heard of it.
    ASSERT_TRUE(runEventLoopUntil([&] { return binding->targetParameters().value(group).contains(id); },
                                  10 * ParameterManager::updateDelayMs));

    window->showProcessingWindow(array);
    ASSERT_FALSE(openProcessingDialogs().empty());
    AcousticViewDialog* dialog = openProcessingDialogs().back();
    auto* gain = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("processingGainSpinBox"));
    auto* enable = dialog->findChild<QCheckBox*>(QStringLiteral("processingEnableCheckBox"));
    ASSERT_TRUE(gain && enable);
    QApplication::setActiveWindow(dialog);

    size_t mark = network->pipe().fromDaemon().size();
    testing::typeInto(gain, testing::typedNumber("-3.0"));
    ASSERT_FLOAT_EQ(array->equalizer()->gain(), -3.0f);
    const qint64 took = crosses(mark, group, id, -3.0f);
    ASSERT_GE(took, 0) << "no SET_APPLICATION_PARAMETER with the gain -3.0 crossed the bridge";
    std::printf("the gain crossed the bridge %lld ms after the edit\n", static_cast<long long>(took));
    EXPECT_TRUE(governorKeeps(id, -3.0f));

    // Switched off, the equalizer asks the device for no gain at all.
    mark = network->pipe().fromDaemon().size();
    ASSERT_TRUE(enable->isChecked());
    enable->click();
    ASSERT_FALSE(array->equalizer()->isEnabled());
    EXPECT_GE(crosses(mark, group, id, 0.0f), 0) << "switching the equalizer off sent no gain 0.0";
    EXPECT_TRUE(governorKeeps(id, 0.0f));
}

} // namespace
} // namespace zok
