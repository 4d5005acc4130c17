#pragma once

#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcItemData.h"
#include "core/BaseNode.h"
#include "core/Mutex.h"
#include "model/SpectrumSnapshot.h"
#include "model/SpotMeasure.h"

#include <juce_events/juce_events.h>

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class SonoplexisStatusBar;

namespace zok {
class Venue;
} // namespace zok

// The frequency response at each microphone, by microphone. An entry is complete
// when it holds one level per frequency of the axis; consumers ignore the others.
using FreqResponseMap = QMap<zok::SpotMeasure*, zok::SpectrumData>;
Q_DECLARE_METATYPE(FreqResponseMap)
Q_DECLARE_METATYPE(std::vector<float>)

// The frequency responses one SPL model holds for an analyzer.
class SpectrumAnalyzerData : public zok::SplCalcItemData
{
public:
    enum InvalidateFlags
    {
        InvalidResults = 1,
        MicrophonesChanged = 2,
        ResetResults = 3
    };

    // Not valid, every entry's levels gone; entries, positions and indexes stay.
    void reset() override;
    // 1: not valid; 2: not valid and the microphones must be read again; 3: reset.
    void invalidate(int flags) override;

    FreqResponseMap responses;
    std::atomic<bool> valid{false};
    std::atomic<bool> microphonesChanged{false};
};

// The predicted level-versus-frequency curve at every microphone of a venue, for
// the frequency-response window: a calculation item of the SPL model it is
// registered with. Only entries without a complete curve are computed, one
// microphone at a time in parallel over the frequencies, and each finished pass is
// handed to the window through a queued signal. It computes only while its window
// is visible and the setting "enableAM" is on.
class SpectrumAnalyzer : public QObject,
                         public zok::SplCalcItem,
                         public zok::node::BaseNode::Listener,
                         public juce::ChangeListener
{
    Q_OBJECT

public:
    static constexpr int frequencyCount = 124;

    // The receiver has the slot plotFrequencyResponses(FreqResponseMap,std::vector<float>).
    SpectrumAnalyzer(QWidget* receiver, zok::Venue* venue, SonoplexisStatusBar* statusBar, QObject* parent);
    ~SpectrumAnalyzer() override;

    // 1000 * 10^((i - 68) / 40) Hz for i = 0 ... 123, the same for every analyzer.
    static const std::vector<float>& axis();
    const std::vector<float>& frequencies() const { return frequencies_; }
    // A copy of the current record's responses.
    FreqResponseMap responses() const;
    std::shared_ptr<SpectrumAnalyzerData> data() const;
    zok::Venue* venue() const { return venue_; }

    // Brings the entries in line with the venue's microphones: a moved one loses its
    // levels, every one takes its present list place (GUI thread).
    void refreshMicrophones();

    void invalidate() override;
    bool calculate() override;
    void publishResults() override {}
    bool getSplRange(float& minimum, float& maximum) override;
    void applyResults() override;
    // On the GUI thread the setting and the window are read afresh; the worker reads
    // what they were when they last changed.
    bool isEnabled() override;

    void nodeChanged(const zok::node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void triggerAsyncUpdate(FreqResponseMap responses, std::vector<float> frequencies);

private:
    void publish();
    void applySetting();

    zok::Venue* venue_;
    std::shared_ptr<SpectrumAnalyzerData> data_;
    std::vector<float> frequencies_;
    // The same frequencies as the engine is asked for them.
    std::vector<double> engineFrequencies_;
    SonoplexisStatusBar* statusBar_;
    QPointer<QWidget> receiver_;
    mutable Mutex dataLock_;
    std::atomic<bool> enabledSetting_{false};
    std::atomic<bool> receiverVisible_{false};
};
