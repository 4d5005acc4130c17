// Auto identify in the running program: the main window connects to a simulated
// loudspeaker on the simulated Dante network (hub, hardware with its SPI pipe,
// governor and bridge, each a process of its own), a design module is bound to it,
// and the user clicks rows of the project explorer. What the bridge writes into the
// pipe and what the governor's console tells of its indicator show what arrived.
#include "shell/tests/DocumentWindowFixture.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/wire/MandolinMsg.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "network/IdentifyManager.h"
#include "network/NetworkView.h"
#include "shell/ContextActionManager.h"
#include "shell/tests/LoskRoadWindow.h"
#include "roadharness/PipeRequests.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <vector>

namespace zok {
namespace {

using testing::runEventLoopFor;
using testing::runEventLoopUntil;

// The deferred pass, the ConMon client's pace and the pipe, on a loaded machine.
constexpr int crossesWithinMs = 10000;
// Long enough for a click's identify to have crossed had one been sent.
constexpr int quietForMs = 2000;

// The durations of every identify the bridge wrote into the pipe.
std::vector<quint32> identifyDurations(const std::vector<uint8_t>& bytes)
{
    std::vector<quint32> found;
    testing::forEachPipeRequest(bytes, [&](const MandolinMsg& message, const std::vector<uint32_t>& payload) {
        if (message.id == MANDOLIN_ID_TRIGGER_SYSTEM_EVENT && message.length >= 2
            && payload[0] == MANDOLIN_EVENT_IDENTIFY)
            found.push_back(payload[1]);
    });
    return found;
}

class IdentifyRoadWindow : public testing::LoskRoadWindow<testing::DocumentWindow>
{
protected:
    QTreeWidget& explorer() const
    {
        return *window->findChild<QTreeWidget*>(QStringLiteral("treeWidgetObjectInspector"));
    }
    QTreeWidgetItem* rowOf(const node::BaseNode* node) const
    {
        for (QTreeWidgetItemIterator it(&explorer()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).value<node::BaseNode*>() == node)
                return *it;
        return nullptr;
    }
    // As a user clicks the row's text.
    void click(const node::BaseNode* node)
    {
        QTreeWidgetItem* row = rowOf(node);
        ASSERT_TRUE(row);
        explorer().scrollToItem(row);
        const QRect rect = explorer().visualItemRect(row);
        QTest::mouseClick(explorer().viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 20, rect.center().y()));
    }

    size_t mark() const { return network->pipe().fromDaemon().size(); }
    // The identify durations written into the pipe since the mark.
    std::vector<quint32> identifiesSince(size_t from) const
    {
        const std::vector<uint8_t> all = network->pipe().fromDaemon();
        return identifyDurations(std::vector<uint8_t>(all.begin() + long(std::min(from, all.size())), all.end()));
    }
    bool identifyCrosses(size_t from, quint32 duration)
    {
        return runEventLoopUntil(
            [&] {
                const std::vector<quint32> sent = identifiesSince(from);
                return std::find(sent.begin(), sent.end(), duration) != sent.end();
            },
            crossesWithinMs);
    }
    // Whether the governor's console shows the text after the offset, soon.
    bool governorPrints(const char* text, size_t from)
    {
        return runEventLoopUntil(
            [&] { return network->governor().printed().find(text, from) != std::string::npos; }, crossesWithinMs);
    }

};

TEST_F(IdentifyRoadWindow, ClickedModulesIdentifyTheirLoudspeakerWhileAutoIdentifyIsChecked)
{
    QAction* autoIdentify = window->findChild<QAction*>(QStringLiteral("actionAutoIdentify"));
    ASSERT_TRUE(autoIdentify);
    EXPECT_EQ(autoIdentify->toolTip(), QStringLiteral("Automatically identify selected node(s)"));
    autoIdentify->trigger();
    ASSERT_FALSE(autoIdentify->isChecked());

    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = loudspeaker(false);
    ASSERT_TRUE(device) << "the loudspeaker was not listed with Losk specifics";

    Model& model = *window->currentModel();
    auto* array = new LineArray();
    ASSERT_TRUE(array->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
    model.addArray(array);
    LineArrayItem* module = array->items().front();
    ASSERT_TRUE(module->networkDevice()->setDeviceFromTexts(device->id(), device->name()));
    auto* surface = new QuadSurface();
    surface->setCorners(Plane3D({0, -4000, 0}, {0, 4000, 0}, {10000, 4000, 0}, {10000, -4000, 0}));
    surface->setName(QStringLiteral("Stalls"));
    model.venue()->addSurface(surface);
    runEventLoopFor(50);

    // Unchecked, a click sends nothing.
    size_t from = mark();
    click(module);
    runEventLoopFor(quietForMs);
    EXPECT_TRUE(identifiesSince(from).empty());
    click(surface);
    runEventLoopFor(50);

    // Checked, the clicked module's loudspeaker identifies for 10 s and its
    // indicator takes the event.
    autoIdentify->trigger();
    ASSERT_TRUE(autoIdentify->isChecked());
    from = mark();
    size_t printedBefore = network->governor().printed().size();
    click(module);
    ASSERT_TRUE(identifyCrosses(from, quint32(window->networkView()->identifyManager()->holdTime())))
        << "no identify with the on time crossed the bridge";
    EXPECT_TRUE(governorPrints("ILM_SetLEDEvent = type 01, state (On), timeout=10000", printedBefore))
        << "the governor's indicator did not take the identify event";

    // An unbound surface within 10 s: the loudspeaker stops.
    from = mark();
    printedBefore = network->governor().printed().size();
    click(surface);
    EXPECT_TRUE(identifyCrosses(from, 0)) << "no identify with the time 0 crossed the bridge";
    EXPECT_TRUE(governorPrints("ILM_SetLEDEvent = type 01, state (Off)", printedBefore));

    // Unchecked again: a click sends nothing.
    autoIdentify->trigger();
    runEventLoopFor(50);
    from = mark();
    click(module);
    runEventLoopFor(quietForMs);
    EXPECT_TRUE(identifiesSince(from).empty());
}

} // namespace
} // namespace zok
