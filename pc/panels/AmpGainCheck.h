#pragma once

#include "devices/processor/services/SablinkFile.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace zok::processor_ui {

// The gain check of a Sablink page: the gain set on each leg's external amplifier
// against the range that the weakest amplifier's voltage allows. It colours each gain
// field and gives it the range as its tooltip, writes each leg's headroom and limiter
// offset, and shows a warning under the legs while a gain lies outside the range.
class AmpGainCheck
{
    Q_DECLARE_TR_FUNCTIONS(AmpGainCheck)

public:
    // One leg row of the page: its amplifier choice (the current item's data is the
    // amplifier's name) and its amplifier gain field.
    struct Row
    {
        QComboBox* amplifier = nullptr;
        QDoubleSpinBox* gain = nullptr;
    };

    AmpGainCheck(std::vector<Row> rows, QLabel* warning);

    // Row i checks leg i; rows beyond the legs, and amplifiers of no voltage, count
    // as no amplifier. Returns the warning text, empty when there is none.
    QString check(std::vector<SablinkLegSetup>& legs) const;

    // dBu of the voltage, less the 6 dB the processor keeps in reserve.
    static double optimalGain(double voltage);

private:
    std::vector<Row> rows_;
    QLabel* warning_ = nullptr;
};

} // namespace zok::processor_ui
