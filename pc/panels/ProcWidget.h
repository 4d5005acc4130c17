#pragma once

#include "devices/processor/services/AudioChannelInfo.h"
#include "panels/BoxyWidget.h"
#include "panels/ProcRow.h"

#include <QList>
#include <QString>

namespace zok {

class ProcEnumI;
class ProcParamI;

namespace processor_ui {

class ProcWidgetData;

// A panel of parameter rows with one ProcWidgetData per channel, in channel order.
// Rows of one kind share their control by position across the channels, so selecting
// a channel rebinds the controls to that channel's data and reloads them; only user
// edits write parameters.
class ProcWidget : public ProcBaseWidget
{
    Q_OBJECT

public:
    explicit ProcWidget(QWidget* parent = nullptr);
    ~ProcWidget() override;

    // Null while no channel is attached.
    ProcWidgetData* currentData() const;
    int currentDataIndex() const { return currentIndex; }
    const QList<ProcRowControl*>& rowControls() const { return rowList; }

    // Loads the data's rows, connects the controls it owns and hides the others.
    void setWidgetData(ProcWidgetData* data);
    // Disconnects the controls; their owners stay, so device values of the previous
    // channel still reach them until the next attach.
    void detachData();
    // Detaches and forgets the data objects, which the caller then owns.
    void clearData();
    // A channel with a negative index leaves the panel detached.
    void setCurrentChannel(AudioChannelInfo channel);
    // After a channel's data was attached.
    virtual void channelChanged();

    // The n-th control of the kind under parent, made and added to its layout when
    // there are not that many; every enumerated row gets a control of its own.
    static ProcRowControl* numericControl(QList<ProcRowControl*>& rows, int n, QWidget* parent);
    static ProcRowControl* comboControl(QList<ProcRowControl*>& rows, ProcEnumI* enumeration, QWidget* parent);
    static ProcRowControl* checkControl(QList<ProcRowControl*>& rows, int n, QWidget* parent);

    // Each appends one row for the parameter to the data; parent needs a layout.
    static void addNumericRow(ProcWidgetData* data, const QString& label, ProcParamI* parameter, int unit,
                              int decimals, QWidget* parent, QList<ProcRowControl*>& rows);
    static void addComboRow(ProcWidgetData* data, const QString& label, ProcParamI* parameter,
                            ProcEnumI* enumeration, QWidget* parent, QList<ProcRowControl*>& rows);
    static void addCheckRow(ProcWidgetData* data, const QString& label, ProcParamI* parameter,
                            int confirmationMode, QWidget* parent, QList<ProcRowControl*>& rows);
    void addCheckRow(QWidget* parent, ProcWidgetData* data, const QString& label, ProcParamI* parameter,
                     int confirmationMode);

protected:
    // The data of the next channel; the panel owns it.
    void appendData(ProcWidgetData* data);

    QList<ProcRowControl*> rowList;

private slots:
    void guiChangedDbl(double val);
    void guiChangedComboIndex(int index);
    void guiChangedBool(bool val);

private:
    // The row control of the signal's sender, when it has an owner.
    ProcRowControl* senderRow() const;

    QList<ProcWidgetData*> dataList;
    int currentIndex = -1;
};

} // namespace processor_ui
} // namespace zok
