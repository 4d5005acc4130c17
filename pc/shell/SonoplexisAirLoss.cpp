#include "shell/Sonoplexis.h"

#include "assistant/AirLossDialog.h"
#include "core/SelectionManager.h"
#include "model/AbstractLineArray.h"
#include "model/Model.h"
#include "model/Venue.h"

namespace {

// The climate of a document without a venue.
constexpr double defaultTemperature = 25.0;
constexpr double defaultHumidity = 50.0;

} // namespace

void Sonoplexis::modifyAirLoss()
{
    const auto arrays = zok::SelectionManager::instance()->selectedLineArrays();
    if (arrays.size() == 1)
        modifyAirLoss(arrays.front());
}

void Sonoplexis::modifyAirLoss(zok::AbstractLineArray* lineArray)
{
    if (!lineArray || !lineArray->hasSteerableItem())
        return;
    double temperature = defaultTemperature;
    double humidity = defaultHumidity;
    if (const zok::Venue* venue = currentModel() ? currentModel()->venue() : nullptr) {
        temperature = venue->temperature();
        humidity = venue->humidity();
    }
    // Modal, so that the array cannot change or go while the dialog edits it.
    auto* dialog = new zok::AirLossDialog(lineArray, this, Qt::Dialog, temperature, humidity);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
