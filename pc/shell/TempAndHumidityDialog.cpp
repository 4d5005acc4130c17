#include "shell/TempAndHumidityDialog.h"

#include "core/Units.h"
#include "spinbox/ClampingSpinBox.h"

#include <QDialog>
#include <QDoubleSpinBox>

#include <algorithm>

TempAndHumidityDialog::TempAndHumidityDialog(QWidget* form, QObject* parent)
    : LoadedFormDialog(form, parent),
      doubleSpinBoxTemp(formChild<QDoubleSpinBox>("doubleSpinBoxTemp")),
      doubleSpinBoxHumidity(formChild<QDoubleSpinBox>("doubleSpinBoxHumidity"))
{
    for (QDoubleSpinBox* box : {doubleSpinBoxTemp, doubleSpinBoxHumidity}) {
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
    if (!shown || !doubleSpinBoxTemp || !doubleSpinBoxHumidity)
        return;
    venue.reset(shown);
    doubleSpinBoxTemp->setSuffix(temperatureUnitText());
    doubleSpinBoxTemp->setMinimum(toDisplayTemperature(float(minimumCelsius)));
    doubleSpinBoxTemp->setMaximum(toDisplayTemperature(float(maximumCelsius)));
    doubleSpinBoxTemp->setValue(toDisplayTemperature(shown->temperature()));
    doubleSpinBoxHumidity->setSuffix(QStringLiteral("%"));
    doubleSpinBoxHumidity->setMinimum(minimumHumidity);
    doubleSpinBoxHumidity->setMaximum(maximumHumidity);
    doubleSpinBoxHumidity->setValue(shown->humidity());
    shownTemperature = doubleSpinBoxTemp->value();
    shownHumidity = doubleSpinBoxHumidity->value();
    show();
}

void TempAndHumidityDialog::saveTempHumiditySettings()
{
    zok::Venue* edited = venue.get();
    if (!edited)
        return;
    // OK by its shortcut leaves a typed number uncommitted.
    commitTypedNumbers(doubleSpinBoxTemp->window());
    if (doubleSpinBoxTemp->value() != shownTemperature) {
        const float celsius = std::clamp(fromDisplayTemperature(float(doubleSpinBoxTemp->value())),
                                         float(minimumCelsius), float(maximumCelsius));
        if (celsius != edited->temperature()) {
            edited->setTemperature(celsius);
            edited->notifyChanged(false, true);
        }
    }
    if (doubleSpinBoxHumidity->value() != shownHumidity) {
        const float humidity =
            std::clamp(float(doubleSpinBoxHumidity->value()), float(minimumHumidity), float(maximumHumidity));
        if (humidity != edited->humidity()) {
            edited->setHumidity(humidity);
            edited->notifyChanged(false, true);
        }
    }
    venue.reset(nullptr);
}
