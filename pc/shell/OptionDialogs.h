#pragma once

#include "core/gui/LoadedFormDialog.h"

class QDoubleSpinBox;

namespace zok {
class Venue;
}

// The keyboard-shortcuts dialog over its form. This form of it shows the form;
// it changes no shortcuts yet.
class KeyboardShortcutsDialog : public LoadedFormDialog
{
public:
    KeyboardShortcutsDialog(QWidget* form, QObject* parent) : LoadedFormDialog(form, parent) {}
};

// The SPL range dialog ("SPL Options") over its form, owned by the design view.
// This form of it shows the form; it edits no range yet.
class SplRangeDialog : public LoadedFormDialog
{
public:
    SplRangeDialog(QWidget* form, QObject* designView) : LoadedFormDialog(form, designView) {}
};

// The temperature and humidity of the venue's air, in the unit the settings choose;
// the document keeps degrees Celsius.
class TempAndHumidityDialog : public LoadedFormDialog
{
    Q_OBJECT

public:
    TempAndHumidityDialog(QWidget* form, QObject* parent);

    void showForVenue(zok::Venue* venue);

public slots:
    void saveTempHumiditySettings();

private:
    QDoubleSpinBox* doubleSpinBoxTemp;
    QDoubleSpinBox* doubleSpinBoxHumidity;
    zok::Venue* venue = nullptr;
};
