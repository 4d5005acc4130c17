#pragma once

#include "devices/processor/services/ParamChangeListener.h"

#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QToolButton>

namespace zok {

class QuembraDataMap;
class QuembraParameter;

namespace processor_ui {

// The text of an input source value: analog 0-3 "A1".."A4", digital 4-7 "D1".."D4",
// network 8-15 "N1".."N8"; anything larger keeps the analog letter.
QString sourceLabel(unsigned value);

// The grid of the sources an amplifier offers at the moment: analog and digital
// inputs in row 0, network inputs in row 1. A release on a cell chooses it; the
// release that ends the press that opened the grid does not.
class DirectPop : public QWidget
{
    Q_OBJECT

public:
    DirectPop(QuembraDataMap* map, const QFont& font, int channelIndex, QWidget* parent);

    int cellSize() const { return cell; }
    int analogCount() const { return analogCells; }
    int digitalCount() const { return digitalCells; }
    int networkCount() const { return networkCells; }

signals:
    // The pop-up's channel, the letter 'A', 'D' or 'N', and the number within it from 0.
    void clicked(int chan, char ty, int num);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitToFont(const QFont& cellFont);

    QPoint hover{-1, -1};
    QFont storedFont;
    int channel = 0;
    int cell = 0;
    int analogCells = 4;
    int digitalCells = 0;
    int networkCells = 0;
    bool armed = false;
};

// The square button of one AES/EBU link output: its number and the source routed to
// it. A press opens the source grid below it.
class DirectBtn : public QToolButton, public ParamChangeListener
{
    Q_OBJECT

public:
    // The parameter may be null: the button then keeps its choice to itself.
    DirectBtn(QuembraParameter* parameter, int channelIndex, QSize size);
    ~DirectBtn() override;

    // Handed to the pop-up; set by the creator.
    void setDataMap(QuembraDataMap* map);
    QString sourceText() const { return source; }
    // The pop-up of the last press while it is open.
    DirectPop* openPopup() const { return popup; }

    void valueChanged(int parameterId, const QVariant& value) override;

public slots:
    void onDirectClicked(int chan, char ty, int num);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Null once the data map that owns it is gone.
    QuembraParameter* liveParameter() const;

    QuembraParameter* parameter;
    QPointer<QuembraDataMap> owner;
    bool ownedByMap;
    QPointer<QuembraDataMap> dataMap;
    int channel;
    QString number;
    QString source;
    int textOffsetX;
    int textOffsetY;
    QPointer<DirectPop> popup;
};

} // namespace processor_ui
} // namespace zok
