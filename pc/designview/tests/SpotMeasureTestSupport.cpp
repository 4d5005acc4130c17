/*
 * Records the notices a node sends and sets up a venue, a view from above and a microphone
 * calculation for tests of spot measures. A test adds a microphone, gives it a view item through
 * makeItem, runs calculate by hand and reads the result back through the view. Settings and
 * selection live in process-wide singletons, so the fixture clears them itself.
 */
#include "SpotMeasureTestSupport.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"

namespace zok::testing {

namespace {

// Removed before and after a test, so a value stored by one test cannot change the next.
const char* const microphoneSettings[] = {"showSPL", "showSPLmiconly"};

} // namespace

NoticeTrace::NoticeTrace(node::BaseNode* node) : node_(node)
{
    node_->addListener(this);
}

NoticeTrace::~NoticeTrace()
{
    node_->removeListener(this);
}

void NoticeTrace::nodeChanged(const node::BaseNode::Notice& notice)
{
    // Notices may arrive on a thread other than the one that reads them, so both sides take the
    // lock and entries() hands out a copy.
    const std::lock_guard<std::mutex> held(lock_);
    entries_.push_back({notice.kind, notice.flags, QThread::currentThread()});
}

std::vector<NoticeTrace::Entry> NoticeTrace::entries()
{
    const std::lock_guard<std::mutex> held(lock_);
    return entries_;
}

SpotMeasureTest::SpotMeasureTest() : venue(model.venue())
{
    for (const char* key : microphoneSettings)
        WorkspaceSettings::instance()->settings->remove(QLatin1String(key));
    venue->setMinSpl(60.0f);
    venue->setMaxSpl(120.0f);
    view.venueView = true;
    view.model = &model;
    view.rect = QRectF(-10000.0, -7500.0, 20000.0, 15000.0);
    view.setViewMode(ViewMode::Top);
    calc = new DesignViewSpotMeasureCalc(&view, &bar);
    thread.addItem(calc);
}

SpotMeasureTest::~SpotMeasureTest()
{
    // The selection outlives the fixture and could otherwise still point into this model.
    SelectionManager::instance()->select(nullptr, false);
    delete calc;
    view.clearItems();
    for (const char* key : microphoneSettings)
        WorkspaceSettings::instance()->settings->remove(QLatin1String(key));
}

SpotMeasure* SpotMeasureTest::addMicrophone(const Point3D& at)
{
    auto* microphone = new SpotMeasure(venue, QString());
    microphone->setPosition(false, at);
    venue->addSpotMeasure(microphone);
    return microphone;
}

DesignViewSpotMeasure* SpotMeasureTest::makeItem(SpotMeasure* microphone)
{
    auto* item = new DesignViewSpotMeasure(&view, microphone);
    view.addItem(item);
    calc->addSpotMeasure(microphone);
    return item;
}

bool SpotMeasureTest::calculate()
{
    // Adding items can leave a restart request standing, which would count against this pass.
    thread.restartRequested = false;
    return calc->calculate();
}

void SpotMeasureTest::setSetting(const char* key, const QVariant& value)
{
    WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
    // The listeners are called directly, so the new value has been taken up when this returns and
    // no event loop is needed.
    for (DesignViewItem* each : view.items())
        if (auto* microphone = dynamic_cast<DesignViewSpotMeasure*>(each))
            microphone->changeListenerCallback(nullptr);
    calc->changeListenerCallback(nullptr);
}

QPoint SpotMeasureTest::pixelOf(const Point3D& world) const
{
    const Point3D window = view.camera().projectPoint(world, view.height());
    return {qRound(window.x), qRound(window.y)};
}

} // namespace zok::testing
