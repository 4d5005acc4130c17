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

class SonoplexisStatusBar;

namespace zok {

class DesignViewSpotMeasure;

// The microphones' levels in one calculation thread, by position.
class DVSpotMeasureCalcData : public SplCalcItemData
{
public:
    void reset() override;
    // Flag 1 empties the record; every other flag leaves it.
    void invalidate(int flags) override;

    std::map<Point3D, float, PointOrder> results;
    // The last calculation succeeded and the items took its values.
    bool valid = false;
};

// The SPL at every microphone of a design view, computed in one pass of the
// calculation thread before the surfaces and the map. The items are the view's
// microphone items, which it writes the values into on the GUI thread; positions
// holds what is still to compute. Everything runs on the GUI thread except
// calculate, which runs on the calculation thread and touches the items, the
// positions and the record only under the mutex.
class DesignViewSpotMeasureCalc : public QObject,
                                  public node::BaseNode::Listener,
                                  public juce::ChangeListener,
                                  public SplCalcItem
{
    Q_OBJECT

public:
    // The invalidate flag that empties the records.
    static constexpr int invalidateValues = 1;

    DesignViewSpotMeasureCalc(QObject* view, SonoplexisStatusBar* statusBar);
    ~DesignViewSpotMeasureCalc() override;

    void addItem(DesignViewSpotMeasure* item);

    void invalidate() override;
    bool calculate() override;
    bool getSplRange(float& minimum, float& maximum) override;
    void applyResults() override;
    bool isEnabled() override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    QList<DesignViewSpotMeasure*> items() const;
    // The microphones awaiting a value, by item.
    QMap<DesignViewSpotMeasure*, Point3D> positions() const;
    std::shared_ptr<DVSpotMeasureCalcData> data() const;
    bool showsSpl() const { return showSpl_; }

signals:
    void splCalcFinished(bool succeeded);

private slots:
    void finished(bool succeeded);

private:
    // Under the mutex: every item cleared and listed to compute.
    void requeueAll();
    // Under the mutex: the item's value from the record, unless it has none there;
    // true when the record holds the place.
    bool takeValue(DesignViewSpotMeasure* item, const Point3D& position);
    DesignViewSpotMeasure* itemOf(const node::BaseNode* node) const;

    std::shared_ptr<DVSpotMeasureCalcData> data_;
    QList<DesignViewSpotMeasure*> items_;
    QMap<DesignViewSpotMeasure*, Point3D> positions_;
    // The microphones each item showed when it was added: an item whose microphone
    // has gone no longer names it.
    QMap<DesignViewSpotMeasure*, node::BaseNode*> listened_;
    bool showSpl_ = false;
    QMutex* mutex_;
    QObject* view_;
    SonoplexisStatusBar* statusBar_;
};

} // namespace zok
