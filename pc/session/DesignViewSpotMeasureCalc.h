#pragma once

#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcItemData.h"
#include "acoustics/calc/SplSampling.h"
#include "core/BaseNode.h"
#include "core/Point3D.h"

#include <juce_events/juce_events.h>

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>

#include <map>
#include <memory>

class ProgressTasks;

namespace zok {

class SpotMeasure;

// Whether the microphones show their SPL: in the microphones-only mode, or with
// the SPL display on. It is also whether their levels are computed.
bool microphoneSplShown();

// The microphones' levels in one calculation thread, by position.
class DVSpotMeasureCalcData : public SplCalcItemData
{
public:
    void reset() override;
    // Flag 1 empties the record; every other flag leaves it.
    void invalidate(int flags) override;

    std::map<Point3D, float, PointOrder> results;
    // The last calculation succeeded and the microphones took its values.
    bool valid = false;
};

// The SPL at every microphone of the design, computed in one pass of the
// calculation thread before the surfaces and the map, whatever views show them.
// The values go into the microphones' nodes on the GUI thread, quietly, where the
// views read them; positions holds what is still to compute. Everything runs on
// the GUI thread except calculate, which runs on the calculation thread and
// touches the list, the positions and the record only under the mutex.
class DesignViewSpotMeasureCalc : public QObject,
                                  public node::BaseNode::Listener,
                                  public juce::ChangeListener,
                                  public SplCalcItem
{
    Q_OBJECT

public:
    // The invalidate flag that empties the records.
    static constexpr int invalidateValues = 1;

    // The tasks report the pass; null reports nothing. Not owned.
    DesignViewSpotMeasureCalc(QObject* parent, ProgressTasks* tasks);
    ~DesignViewSpotMeasureCalc() override;

    // Computes the microphone's level from now on, until it is removed.
    void addSpotMeasure(SpotMeasure* microphone);

    void invalidate() override;
    bool calculate() override;
    bool getSplRange(float& minimum, float& maximum) override;
    void applyResults() override;
    bool isEnabled() override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    QList<SpotMeasure*> microphones() const;
    // The microphones awaiting a value.
    QMap<SpotMeasure*, Point3D> positions() const;
    std::shared_ptr<DVSpotMeasureCalcData> data() const;
    bool showsSpl() const { return showSpl_; }

signals:
    void splCalcFinished(bool succeeded);

private slots:
    void finished(bool succeeded);

private:
    // Under the mutex: every level cleared and listed to compute.
    void requeueAll();
    // Under the mutex: the microphone's value from the record, unless it has none
    // there; true when the record holds the place.
    bool takeValue(SpotMeasure* microphone, const Point3D& position);

    std::shared_ptr<DVSpotMeasureCalcData> data_;
    QList<SpotMeasure*> microphones_;
    QMap<SpotMeasure*, Point3D> positions_;
    bool showSpl_ = false;
    QMutex* mutex_;
    ProgressTasks* tasks_;
};

} // namespace zok
