#pragma once

#include "devices/processor/services/ParamChangeListener.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

namespace zok {

class TovraProcessor;

namespace processor_ui {

// The routing diagram of one input channel: each physical input that feeds it as a
// text with a line into a bus, and an arrow from the bus to the channel's name. It
// grows with its lines and never shrinks.
class SignalRoutingLabel : public QWidget
{
    Q_OBJECT

public:
    explicit SignalRoutingLabel(QWidget* parent = nullptr);

    // Rebuilds the lines and repaints; nothing here.
    virtual void refresh();

    // Per input channel: its routing parameter and its source-type parameter, -1 when
    // it has none.
    std::vector<std::pair<int, int>> inputs;
    // The sources of the shown channel, top to bottom.
    std::vector<QString> lines;
    // The shown channel: the kind in the low byte, the index above it.
    int key = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The diagram of a Tovra device, following its routing and source-type parameters.
class SignalRoutingLabelTovra : public SignalRoutingLabel, public ParamChangeListener
{
    Q_OBJECT

public:
    explicit SignalRoutingLabelTovra(TovraProcessor* processor, QWidget* parent = nullptr);
    // Leaves every parameter of the device.
    ~SignalRoutingLabelTovra() override;

    // The digits 1 to 4 of the routing text name the physical inputs that feed it.
    void refresh() override;

    void valueChanged(int parameterId, const QVariant& value) override;

private:
    QPointer<TovraProcessor> processor;
};

} // namespace processor_ui
} // namespace zok
