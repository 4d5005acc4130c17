#pragma once

#include "devices/dante/DanteManagerListener.h"
#include "panels/DanteHelper.h"

#include <QDialog>
#include <QSizePolicy>
#include <QVariant>

class QComboBox;
class QGridLayout;
class QLabel;

namespace zok::processor_ui {

class DanteCxnWidget;

// The base of the families' "Input Selection" dialogs: a grid whose row 0 is the
// header and rows 1 to n the inputs, and the reactions of its Dante boxes and
// source combos to the Dante layer. It listens to the Dante manager from
// construction to destruction.
class ProcessorInputDialog : public QDialog, public DanteManagerListener, public DanteHelper
{
    Q_OBJECT

public:
    explicit ProcessorInputDialog(QWidget* parent);
    ~ProcessorInputDialog() override;

    virtual DanteCxnWidget* danteConnectionWidget(int row) = 0;
    virtual QComboBox* sourceCombo(int row) = 0;
    virtual bool setChannelParam(int input, int paramId, const QVariant& value) = 0;
    virtual int inputSource(int input) = 0;
    virtual int inputCount() { return 0; }
    virtual bool isDanteInput(int) { return false; }

    // Null, or -1, when the layout is not a grid.
    QWidget* widgetAt(int row, int column) const;
    int rowOfWidget(const QWidget* widget, int column) const;
    bool selectComboAt(int row, int column, int value) const;
    static bool selectComboByData(QComboBox* combo, int value);
    static QLabel* newSizedLabel(const QString& text, QSizePolicy::Policy horizontal);

    void danteStopped() override;
    // Every Dante input shows its subscription again.
    void danteStarted() override;
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;

protected:
    QGridLayout* grid() const;

private:
    void insertSourceName(const QString& name);
    // The row's source combo when it is a list of device names; null for none.
    QComboBox* listedSourceCombo(int row);
};

} // namespace zok::processor_ui
