#pragma once

#include "panels/ProcWidget.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zok {

class Processor;
class TovraProcessor;

namespace processor_ui {

// The "Sablink" box of a processor's output controls: which factory settings cover the
// selected output and on which legs, the output's input source, and the button that
// opens the Sablink configuration.
class SablinkWidget : public ProcWidget
{
    Q_OBJECT

public:
    explicit SablinkWidget(QWidget* parent = nullptr);

    // Shows the Sablink of the current output.
    virtual void updateSablinkInfo();

    QVBoxLayout* verticalLayout = nullptr;
    QLabel* lblTitle = nullptr;
    QPushButton* btnConfigureSablink = nullptr;
    QWidget* sablinkControls = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* widgetSablinkName = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* lblSablinkName = nullptr;
    QLineEdit* editSablinkName = nullptr;
    QWidget* widgetSablinkLegs = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QLabel* lblSablinkLegs = nullptr;
    QLineEdit* editSablinkLegs = nullptr;

signals:
    // After an accepted configuration reached the processor.
    void sablinkDataChanged();

public slots:
    virtual void configureSablink(bool checked);
};

// The Sablink box of a Tovra processor: an "Input Source" row per output that has a
// source selection, and the configuration run that applies the edited Sablinks to the
// processor and stores them in the device.
class SablinkWidgetTovra : public SablinkWidget
{
    Q_OBJECT

public:
    // Without processor only the form shows.
    SablinkWidgetTovra(TovraProcessor* processor, QWidget* parent = nullptr);

    void updateSablinkInfo() override;

public slots:
    void configureSablink(bool checked) override;

private:
    TovraProcessor* tovra = nullptr;
};

// The Sablink box for the Tovra models that carry Sablinks; null for any other.
SablinkWidget* createSablinkWidget(Processor* processor, QWidget* parent);

} // namespace processor_ui
} // namespace zok
