#pragma once

#include "core/NodePointer.h"
#include "gui/LoadedFormDialog.h"
#include "model/Venue.h"

class QDoubleSpinBox;

// The temperature and humidity of the venue's air, shown in the unit the settings
// choose; the document keeps degrees Celsius. OK stores what the user changed, each
// value as one undoable change.
class TempAndHumidityDialog : public LoadedFormDialog
{
    Q_OBJECT

public:
    // Document limits, in degrees Celsius and percent.
    static constexpr double minimumCelsius = 0.0;
    static constexpr double maximumCelsius = 50.0;
    static constexpr double minimumHumidity = 2.0;
    static constexpr double maximumHumidity = 100.0;

    // The form was loaded with the main window as its parent widget.
    TempAndHumidityDialog(QWidget* form, QObject* parent);

    void showForVenue(zok::Venue* venue);

public slots:
    void saveTempHumiditySettings();

private:
    QDoubleSpinBox* doubleSpinBoxTemp = nullptr;
    QDoubleSpinBox* doubleSpinBoxHumidity = nullptr;
    zok::node::NodePointer<zok::Venue> venue;
    // What the boxes showed at the opening: a box left as it was stores nothing, so
    // that the rounding to one decimal and the unit conversion never rewrite a value.
    double shownTemperature = 0.0;
    double shownHumidity = 0.0;
};
