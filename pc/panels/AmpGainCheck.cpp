#include "panels/AmpGainCheck.h"

#include "devices/processor/AmplifierSpec.h"

#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPalette>
#include <QStringList>

#include <cmath>
#include <optional>

namespace zok::processor_ui {

namespace {

// 0 dBu is 0.775 V.
constexpr double dbuReference = 0.775;
constexpr double reserveDb = 6.0;
// The range reaches this far below the optimum; a gain more than clippingDb below it
// leaves the processor clipping before the amplifier does.
constexpr double rangeDb = 6.0;
constexpr double clippingDb = 9.0;
// Above every optimum an amplifier can give.
constexpr double noOptimum = 9999.0;

QString decibels(double value)
{
    return QString::number(value, 'f', 2);
}

void paintGainField(QDoubleSpinBox* field, Qt::GlobalColor colour)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QColor(colour));
    // The bright marks stay readable under the dark theme's light text.
    palette.setColor(QPalette::Text, QColor(Qt::black));
    field->setPalette(palette);
}

QString numbers(const QStringList& rows)
{
    return rows.join(QStringLiteral(", "));
}

} // namespace

AmpGainCheck::AmpGainCheck(std::vector<Row> rows, QLabel* warning) : rows_(std::move(rows)), warning_(warning) {}

double AmpGainCheck::optimalGain(double voltage)
{
    return 20.0 * std::log10(voltage / dbuReference) - reserveDb;
}

QString AmpGainCheck::check(std::vector<SablinkLegSetup>& legs) const
{
    // The amplifier of each row that has one the check can use: a leg, a listed
    // amplifier, and a voltage of which a level can be taken.
    std::vector<std::optional<AmplifierSpec>> amps(rows_.size());
    for (std::size_t i = 0; i < rows_.size() && i < legs.size(); ++i) {
        const AmplifierSpec amp = amplifierAt(rows_[i].amplifier->currentData().toString());
        if (!amp.name.isEmpty() && std::isfinite(amp.voltage) && amp.voltage > 0.0)
            amps[i] = amp;
    }

    double optimum = noOptimum;
    std::optional<std::size_t> limitingRow;
    bool limited = false;
    for (std::size_t i = 0; i < amps.size(); ++i) {
        if (!amps[i])
            continue;
        const double gain = optimalGain(amps[i]->voltage);
        if (gain < optimum) {
            limited = limited || limitingRow.has_value();
            optimum = gain;
            limitingRow = i;
        } else if (gain > optimum) {
            limited = true;
        }
    }

    const QString tooltip = tr("Optimal: %1dB to %2dB").arg(decibels(optimum - rangeDb), decibels(optimum));
    QStringList tooLow;
    QStringList low;
    QStringList high;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        QDoubleSpinBox* field = rows_[i].gain;
        if (!amps[i]) {
            field->setToolTip(QString());
            continue;
        }
        SablinkLegSetup& leg = legs[i];
        const double gain = field->value();
        const bool limits = leg.excursionOn;
        const Headroom headroom = computeHeadroom(optimum, gain, limits ? leg.excursion1 : 0.0,
                                                  limits ? leg.excursion3 : 0.0, limits ? leg.excursion2 : 0.0,
                                                  amps[i]->voltage);
        leg.headroomGain = headroom.gain;
        leg.headroomLimit = headroom.limit;

        field->setToolTip(tooltip);
        const QString number = QString::number(i + 1);
        Qt::GlobalColor colour = Qt::green;
        if (gain < optimum - clippingDb) {
            colour = Qt::red;
            tooLow << number;
        } else if (gain < optimum - rangeDb) {
            colour = Qt::yellow;
            low << number;
        } else if (gain > optimum) {
            colour = Qt::yellow;
            high << number;
        }
        paintGainField(field, colour);
    }

    QString text;
    if (!tooLow.isEmpty())
        text += tr("<font color='red'>Amp gain is too low on leg %1 and processor will clip.</font> ").arg(numbers(tooLow));
    if (!low.isEmpty())
        text += tr("Amp gain is low on leg %1. ").arg(numbers(low));
    if (!high.isEmpty())
        text += tr("Amp gain is high on leg %1. ").arg(numbers(high));
    if (!text.isEmpty()) {
        // The name is the user's own text; the label shows rich text.
        const QString limitedBy =
            limited ? tr(" (limited by %1)").arg(amps[*limitingRow]->name.toHtmlEscaped()) : QString();
        text = tr("<b>Warning:</b> ") + text
               + tr("Optimal amp gain is between %1dB and %2dB%3. ")
                     .arg(decibels(optimum - rangeDb), decibels(optimum), limitedBy);
    }
    warning_->setText(text);
    warning_->setVisible(!text.isEmpty());
    return text;
}

} // namespace zok::processor_ui
