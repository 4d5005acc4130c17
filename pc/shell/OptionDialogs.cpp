/*
 * Moves the air's temperature and humidity between the venue and two spin boxes. showForVenue
 * remembers the venue and fills the boxes, and accepting the form writes them back, converted to
 * the document's unit.
 */
#include "shell/OptionDialogs.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "model/Venue.h"

#include <QDialog>
#include <QDoubleSpinBox>

namespace {

// Document limits, in degrees Celsius and percent.
constexpr double minimumCelsius = 0.0;
constexpr double maximumCelsius = 50.0;

} // namespace

TempAndHumidityDialog::TempAndHumidityDialog(QWidget* form, QObject* parent)
    : LoadedFormDialog(form, parent),
      doubleSpinBoxTemp(formChild<QDoubleSpinBox>("doubleSpinBoxTemp")),
      doubleSpinBoxHumidity(formChild<QDoubleSpinBox>("doubleSpinBoxHumidity"))
{
    for (QDoubleSpinBox* box : {doubleSpinBoxTemp, doubleSpinBoxHumidity}) {
        // A form may lack either box; the dialog then does not open through showForVenue and saves
        // nothing.
        if (!box)
            continue;
        box->setDecimals(1);
        box->setSingleStep(1.0);
    }
    if (auto* dialog = qobject_cast<QDialog*>(form))
        connect(dialog, &QDialog::accepted, this, &TempAndHumidityDialog::saveTempHumiditySettings);
}

void TempAndHumidityDialog::showForVenue(zok::Venue* shown)
{
    venue = shown;
    if (!venue || !doubleSpinBoxTemp || !doubleSpinBoxHumidity)
        return;
    // The range comes before the value, since a spin box limits setValue to its current range. In
    // Fahrenheit the 0 to 50 degrees Celsius become 32 to 122.
    doubleSpinBoxTemp->setRange(toDisplayTemperature(minimumCelsius), toDisplayTemperature(maximumCelsius));
    doubleSpinBoxTemp->setSuffix(isMetric() ? QStringLiteral(" \u00b0C") : QStringLiteral(" \u00b0F"));
    doubleSpinBoxTemp->setValue(toDisplayTemperature(venue->temperature()));
    doubleSpinBoxHumidity->setValue(venue->humidity());
    show();
}

void TempAndHumidityDialog::saveTempHumiditySettings()
{
    if (!venue || !doubleSpinBoxTemp || !doubleSpinBoxHumidity)
        return;
    venue->setTemperature(fromDisplayTemperature(float(doubleSpinBoxTemp->value())));
    venue->setHumidity(float(doubleSpinBoxHumidity->value()));
    venue->notifyChanged(false, true);
    // Letting go of the venue makes a further accept do nothing until showForVenue names one
    // again.
    venue = nullptr;
}
