#pragma once

#include "panels/ProcWidget.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zok {

class TovraProcessor;

namespace processor_ui {

class SignalRoutingLabelTovra;

// The input panel that shows which physical inputs feed the selected input channel.
class SignalRoutingWidget : public ProcWidget
{
    Q_OBJECT

public:
    using ProcWidget::ProcWidget;

    // The processor dialog selects a channel by its key.
    virtual void setChannel(int key) = 0;
};

// The routing panel of a Tovra device: each input's "Source Routing" choice, its
// diagram, and the button that opens the input selection.
class SignalRoutingWidgetTovra : public SignalRoutingWidget
{
    Q_OBJECT

public:
    // Without processor only the title, "Inputs", "Configure" and "Channel" show.
    SignalRoutingWidgetTovra(TovraProcessor* processor, QWidget* parent = nullptr);

    // An input key shows that input; any other leaves the panel detached.
    void setChannel(int key) override;

    SignalRoutingLabelTovra* routingDiagram() const { return diagram; }

    QLabel* lblTitle = nullptr;
    QLabel* inputLabel = nullptr;
    QPushButton* buttonConfigure = nullptr;
    QLabel* channelLabel = nullptr;
    QWidget* channelControls = nullptr;
    QWidget* inputControls = nullptr;

signals:
    void inputDialogRequested();

private:
    void buildForm();

    SignalRoutingLabelTovra* diagram = nullptr;
};

} // namespace processor_ui
} // namespace zok
