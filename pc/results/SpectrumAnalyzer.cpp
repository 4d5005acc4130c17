/*
 * Computes and distributes a frequency response for each microphone of a venue. The GUI side keeps
 * the entries in step with the venue and requests calculations; calculate() works on a private
 * copy of the entries, stores it in the record once the whole pass is complete, and emits it to
 * the receiver. The shared record pointer and its response map are guarded by dataLock_, while the
 * valid and changed flags are atomics. Changes to microphones, the model or the setting lead back
 * to refreshing or clearing the entries.
 */
#include "results/SpectrumAnalyzer.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SplSampling.h"
#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QEvent>
#include <QThread>

#include <mutex>

namespace {

using Notice = zok::node::BaseNode::Notice;

// The axis is band i - 68 of the twelfth-octave series, so that index 68 is 1 kHz.
constexpr int kiloHertzIndex = 68;
constexpr int twelfthOctaves = 3;

bool enabledInSettings()
{
    return WorkspaceSettings::instance()->value(QStringLiteral("enableAM")).toBool();
}

} // namespace

const std::vector<float>& SpectrumAnalyzer::axis()
{
    // Built once, on first use, and then shared. The first entry is band -68, about 19.95 Hz, and
    // the last is band 55, about 23.7 kHz.
    static const std::vector<float> frequencies = [] {
        std::vector<float> built;
        for (int i = 0; i < frequencyCount; ++i)
            built.push_back(bandCenterFrequency(i - kiloHertzIndex, twelfthOctaves));
        return built;
    }();
    return frequencies;
}

void SpectrumAnalyzerData::reset()
{
    valid = false;
    // Iterating the non-const map detaches it first, so copies already handed out through a signal
    // keep their levels.
    for (zok::SpectrumData& entry : responses)
        entry.gains.clear();
}

void SpectrumAnalyzerData::invalidate(int flags)
{
    // The values are compared whole, not as bits: 3 is a reset of its own, and does not set
    // microphonesChanged although it equals 1 | 2.
    switch (flags) {
    case InvalidResults:
        valid = false;
        break;
    case MicrophonesChanged:
        valid = false;
        microphonesChanged = true;
        break;
    case ResetResults:
        reset();
        break;
    default:
        break;
    }
}

SpectrumAnalyzer::SpectrumAnalyzer(QWidget* receiver, zok::Venue* venue, SonoplexisStatusBar* statusBar,
                                   QObject* parent)
    : QObject(parent)
    , SplCalcItem(orderSpectrumAnalyzer)
    , venue_(venue)
    , data_(std::make_shared<SpectrumAnalyzerData>())
    , statusBar_(statusBar)
    , receiver_(receiver)
{
    frequencies_ = axis();
    engineFrequencies_.assign(frequencies_.begin(), frequencies_.end());
    refreshMicrophones();
    if (venue_)
        venue_->addListener(this);

    // Both argument types must be registered by these names before a signal can carry them in a
    // queued connection, which is what the string-based connect below needs when calculate() emits
    // from another thread.
    qRegisterMetaType<FreqResponseMap>("FreqResponseMap");
    qRegisterMetaType<std::vector<float>>("std::vector<float>");
    if (receiver) {
        receiverVisible_ = receiver->isVisible();
        receiver->installEventFilter(this);
        connect(this, SIGNAL(triggerAsyncUpdate(FreqResponseMap, std::vector<float>)), receiver,
                SLOT(plotFrequencyResponses(FreqResponseMap, std::vector<float>)));
    }
    WorkspaceSettings::instance()->addChangeListener(this);
    // Comes last because it may request a calculation at once, and that needs the microphones, the
    // frequencies and the connection in place.
    applySetting();
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    // Unregistering comes first, while the record and the lock that a calculation uses still
    // exist.
    unregister();
    // existingInstance() may return null, and then there is no listener to remove.
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    if (venue_)
        venue_->removeListener(this);
    if (receiver_)
        receiver_->removeEventFilter(this);
    const std::lock_guard<Mutex> held(dataLock_);
    data_.reset();
}

FreqResponseMap SpectrumAnalyzer::responses() const
{
    const std::lock_guard<Mutex> held(dataLock_);
    return data_->responses;
}

std::shared_ptr<SpectrumAnalyzerData> SpectrumAnalyzer::data() const
{
    const std::lock_guard<Mutex> held(dataLock_);
    return data_;
}

// Rebuilds the map from the venue instead of patching it, so removed microphones drop out. Entries
// of unmoved microphones are carried over with their levels, and calculate() then skips them. If
// one of three complete microphones moves, only its 124 levels are computed again.
void SpectrumAnalyzer::refreshMicrophones()
{
    invalidateResults(SpectrumAnalyzerData::MicrophonesChanged);
    const std::shared_ptr<SpectrumAnalyzerData> record = data();
    // The microphones are being read right here, so the request to read them again is settled.
    record->microphonesChanged = false;
    FreqResponseMap previous;
    {
        const std::lock_guard<Mutex> held(dataLock_);
        previous = record->responses;
    }
    FreqResponseMap fresh;
    if (venue_) {
        int index = 0;
        for (zok::SpotMeasure* microphone : venue_->spotMeasures()) {
            const zok::Point3D position = microphone->position();
            zok::SpectrumData entry = previous.value(microphone);
            // value() returns a default entry for an unknown microphone, whose position could
            // match by chance. The contains() test makes a new one take its position regardless.
            if (!previous.contains(microphone) || entry.position.x != position.x || entry.position.y != position.y
                || entry.position.z != position.z) {
                entry.gains.clear();
                entry.position = position;
            }
            entry.index = index++;
            fresh.insert(microphone, entry);
        }
    }
    const std::lock_guard<Mutex> held(dataLock_);
    record->responses = fresh;
}

void SpectrumAnalyzer::publish()
{
    emit triggerAsyncUpdate(responses(), frequencies_);
}

void SpectrumAnalyzer::invalidate()
{
    {
        const std::lock_guard<Mutex> held(dataLock_);
        invalidateResults(SpectrumAnalyzerData::ResetResults);
    }
    // Publishing waits until the lock is released, because responses() takes the same lock.
    publish();
}

// Returns true only when a complete pass has been stored and emitted. It returns false when the
// item is disabled, the record is already valid, or a recalculation was requested meanwhile.
bool SpectrumAnalyzer::calculate()
{
    const std::shared_ptr<SpectrumAnalyzerData> record = data();
    if (!isEnabled() || record->valid)
        return false;
    FreqResponseMap work;
    {
        // The lock covers only the copy, so the GUI thread can read the responses during the long
        // computation.
        const std::lock_guard<Mutex> held(dataLock_);
        work = record->responses;
    }
    // Our own copy from here on: nothing computed reaches the record before the
    // pass is complete.
    work.detach();
    const unsigned task = statusBar_ ? statusBar_->beginTask(tr("Calculating SPL values [frequency response curve]")) : 0;
    // Counting the unfinished entries first gives the progress total: three of them make 3 * 124 =
    // 372 steps, and the one counter runs on across all of them.
    int incomplete = 0;
    for (const zok::SpectrumData& entry : qAsConst(work))
        if (entry.gains.size() != frequencies_.size())
            ++incomplete;
    zok::SamplingCounter counter{0};
    for (auto entry = work.begin(); entry != work.end() && !needsRecalculation(); ++entry) {
        if (entry->gains.size() == frequencies_.size())
            continue;
        zok::MicrophoneResponse response{entry->position, std::vector<float>(frequencies_.size(), 0.0f)};
        zok::FrequencyResponseSampling loop;
        loop.item = this;
        loop.statusBar = statusBar_;
        loop.taskId = task;
        loop.counter = &counter;
        loop.response = &response;
        loop.frequencies = &engineFrequencies_;
        loop.total = frequencyCount * incomplete;
        loop.smooth = true;
        zok::sampleFrequencyResponse(loop);
        entry->gains = std::move(response.values);
    }
    if (statusBar_)
        statusBar_->endTask(task);
    // An interrupted pass is dropped whole, including curves already finished, since its inputs
    // may be out of date. The status bar task has been ended by then on either path.
    if (needsRecalculation())
        return false;
    FreqResponseMap published;
    {
        const std::lock_guard<Mutex> held(dataLock_);
        record->responses = work;
        record->valid = true;
        // The copy is taken under the lock and emitted after it, so no receiver runs while the
        // lock is held.
        published = record->responses;
    }
    emit triggerAsyncUpdate(published, frequencies_);
    return true;
}

bool SpectrumAnalyzer::getSplRange(float&, float&)
{
    // There is no range to offer, and the two arguments are left untouched.
    return false;
}

void SpectrumAnalyzer::applyResults()
{
    zok::SplCalcThread* thread = owner();
    if (!thread)
        return;
    // The record belongs to the model that now owns this item, so switching models switches the
    // responses as well.
    std::shared_ptr<SpectrumAnalyzerData> record = thread->itemRecord<SpectrumAnalyzerData>(this);
    {
        const std::lock_guard<Mutex> held(dataLock_);
        data_ = record;
    }
    if (record->valid)
        return;
    if (record->microphonesChanged) {
        refreshMicrophones();
        return;
    }
    invalidateResults(SpectrumAnalyzerData::InvalidResults);
    refreshMicrophones();
    requestCalculation();
    publish();
}

bool SpectrumAnalyzer::isEnabled()
{
    // Widgets may be touched only on the GUI thread. Other threads therefore use the two atomic
    // copies kept by applySetting() and eventFilter().
    if (QThread::currentThread() == thread())
        return enabledInSettings() && receiver_ && receiver_->isVisible();
    return enabledSetting_ && receiverVisible_;
}

void SpectrumAnalyzer::nodeChanged(const zok::node::BaseNode::Notice& notice)
{
    if (!(notice.flags & Notice::Structural))
        return;
    if (dynamic_cast<zok::SpotMeasure*>(notice.source)) {
        invalidateResults(SpectrumAnalyzerData::InvalidResults);
        refreshMicrophones();
        requestCalculation();
        // Published before the new calculation has finished, so the receiver learns at once of
        // added, moved or removed microphones, whose entries may still lack levels.
        publish();
    } else if (notice.source == venue_ && venue_ && notice.kind == Notice::Removed) {
        invalidateResults(SpectrumAnalyzerData::MicrophonesChanged);
        // The pointer is cleared before the refresh, which then produces an empty map, and the
        // destructor no longer calls into the removed venue.
        venue_ = nullptr;
        refreshMicrophones();
    }
}

void SpectrumAnalyzer::changeListenerCallback(juce::ChangeBroadcaster*)
{
    applySetting();
}

void SpectrumAnalyzer::applySetting()
{
    const bool on = enabledInSettings();
    // The change callback does not say which setting changed, so an unchanged value is ignored
    // here.
    if (on == enabledSetting_)
        return;
    enabledSetting_ = on;
    if (on) {
        suppressed = false;
        if (!data()->valid)
            requestCalculation();
    } else {
        suppressed = true;
        // Switching off clears the levels and publishes the emptied entries, so that no old curves
        // stay with the receiver.
        invalidate();
    }
}

bool SpectrumAnalyzer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == receiver_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        receiverVisible_ = receiver_->isVisible();
    // The event is only observed; the base class result lets it continue to the widget.
    return QObject::eventFilter(watched, event);
}
