#pragma once

#include "devices/processor/services/ParamChangeListener.h"
#include "devices/tarix/OnlineDeviceManagerListener.h"
#include "devices/processor/TovraProcessor.h"
#include "panels/ProcessorInputDialog.h"

#include <QPointer>

#include <memory>
#include <vector>

class QDoubleSpinBox;

namespace zok {

class TovraChanMap;

namespace processor_ui {

class ProcessorInputDialogTovra;

namespace inp_dlg {

// One input of the Tovra dialog: the ids and values of its parameters and the texts
// of its Dante subscription.
struct ChanData : public ParamChangeListener
{
    ChanData(ProcessorInputDialogTovra* owner, int inputIndex)
        : dialog(owner)
        , index(inputIndex)
    {
    }

    void valueChanged(int parameterId, const QVariant& value) override;

    ProcessorInputDialogTovra* dialog;
    int index;
    int falloverId = -1;
    int sourceTypeId = -1;
    int aesTrimId = -1;
    int danteTrimId = -1;
    int fallover = -1;
    int sourceType = -1;
    double aesTrim = 0.0;
    double danteTrim = 0.0;
    QString danteFirst;
    QString danteSecond;
};

} // namespace inp_dlg

// The Tovra amplifiers' "Input Selection": per input the fallover, the source type
// (analog, AES3 or Dante), the trim of the digital source and the Dante source.
class ProcessorInputDialogTovra : public ProcessorInputDialog, public OnlineDeviceManagerListener
{
    Q_OBJECT

public:
    // Grid columns of an input row.
    enum Column : int { NumberColumn = 0, FalloverColumn = 1, SourceTypeColumn = 2, TrimColumn = 3, DanteColumn = 4 };

    ProcessorInputDialogTovra(TovraProcessor* processor, QWidget* parent);
    ~ProcessorInputDialogTovra() override;

    DanteCxnWidget* danteConnectionWidget(int row) override;
    QComboBox* sourceCombo(int row) override;
    bool setChannelParam(int input, int paramId, const QVariant& value) override;
    int inputSource(int input) override;
    int inputCount() override { return int(rows.size()); }
    bool isDanteInput(int input) override { return inputSource(input) == danteType; }

    // Trim box and Dante box of grid row n (1-based) as the row's source type asks.
    void refreshRow(int n);
    const std::vector<std::unique_ptr<inp_dlg::ChanData>>& records() const { return rows; }

    // OnlineDeviceManagerListener: the bound device's Dante name.
    void stopped() override {}
    void started() override {}
    void deviceAdded(OnlineDevice*) override {}
    void deviceRemoved(OnlineDevice*) override {}
    void deviceChanged(OnlineDevice* device) override;

public slots:
    void onFalloverGUIChanged(int index);
    void onSourceTypeGUIChanged(int index);
    void onTrimGUIChanged(double value);
    void onDanteConnectionChanged(const QString& first, const QString& second);

private:
    friend struct inp_dlg::ChanData;

    void addInputRow(TovraChanMap* map, bool aesAllowed);
    QComboBox* buildEnumCombo(TovraChanMap* map, const char* name, int* id, int* value, inp_dlg::ChanData* record);
    QDoubleSpinBox* trimBox(int row) const;
    bool danteAvailable() const;
    // The record of the grid row holding the sender in that column; null for none.
    inp_dlg::ChanData* senderRecord(int column, int* row);
    void showTrim(QDoubleSpinBox* trim, const inp_dlg::ChanData& record);

    // The processor may go while the dialog is open.
    QPointer<TovraProcessor> processor;
    std::vector<std::unique_ptr<inp_dlg::ChanData>> rows;
    bool building = true;
    int danteType = 3;
    int aesType = 2;
    int analogType = 1;
    double aesTrimMin = -40.0;
    double aesTrimMax = 20.0;
    double danteTrimMin = -40.0;
    double danteTrimMax = 20.0;
};

} // namespace processor_ui
} // namespace zok
