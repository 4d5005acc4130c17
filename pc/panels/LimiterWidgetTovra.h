#pragma once

#include "devices/processor/services/ParamChangeListener.h"
#include "panels/AmpWidget.h"

#include <QPointer>

#include <utility>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QPushButton;

namespace zok {

class TovraChanMap;
class TovraProcessor;

namespace processor_ui {

class ProcWidgetDataTovra;

// The limiter box of a Tovra device's outputs: the thermal limiter's rows and the
// output's amplifier gain. In internal mode a bar of three buttons picks one of the
// three limiters (Tmax, Xmax, Vx) and only its rows show; the Vx high band follows
// its "Activated" box.
class LimiterWidgetTovra : public LimiterWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    enum Mode : char { TmaxMode = 't', XmaxMode = 'x', VxMode = 'v' };

    // Without processor only the title shows.
    LimiterWidgetTovra(TovraProcessor* processor, QWidget* parent = nullptr);
    ~LimiterWidgetTovra() override;

    char mode() const { return currentMode; }
    QPushButton* tmaxButton() const { return tmax; }
    QPushButton* xmaxButton() const { return xmax; }
    QPushButton* vxButton() const { return vx; }

    // The mode's rows only; the rows of no mode stay hidden from then on.
    void applyMode();
    // Keeps the mode across outputs.
    void channelChanged() override;
    // An "Activated" value notice: the high band's rows follow the box.
    void activatedChanged(int id, const QVariant& value);

    void valueChanged(int parameterId, const QVariant& value) override;

public slots:
    void tmaxClicked();
    void xmaxClicked();
    void vxClicked();
    void updateButtonGroup(QAbstractButton* button);

private:
    struct RowSpec;

    // One walk of the output's parameters: the first spec whose suffix ends a
    // parameter's name gives it a row.
    void addRows(ProcWidgetDataTovra* data, TovraChanMap* output, const std::vector<RowSpec>& specs);
    void select(char newMode, QPushButton* button);
    ProcRowControl* controlLabelled(const QString& label) const;

    QPointer<TovraProcessor> processor;
    char currentMode = TmaxMode;
    QPushButton* tmax = nullptr;
    QPushButton* xmax = nullptr;
    QPushButton* vx = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    std::vector<std::pair<char, int>> modeRows;
};

} // namespace processor_ui
} // namespace zok
