/*
 * Turns the analyzer's responses into named snapshots and adds them to the model's venue. Both
 * capture commands first check that the analyzer, the model and its venue exist, then share
 * captureSnapshots: one passes the selected microphones, the other the venue's whole list. A
 * snapshot belongs to the command that asked for it until it is handed to the venue.
 */
#include "results/FreqRespWindow.h"

#include "core/SelectionManager.h"
#include "core/Units.h"
#include "model/Model.h"
#include "model/SpectrumSnapshot.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QInputDialog>
#include <QLineEdit>

std::vector<zok::SpectrumSnapshot*> FreqRespWindow::captureSnapshots(const std::vector<zok::SpotMeasure*>& microphones)
{
    std::vector<zok::SpectrumSnapshot*> made;
    if (!analyzer_)
        return made;
    const FreqResponseMap responses = analyzer_->responses();
    for (zok::SpotMeasure* microphone : microphones) {
        // A microphone without a response is skipped, so the result can be shorter than the input,
        // or empty.
        const auto entry = responses.constFind(microphone);
        if (entry == responses.cend())
            continue;
        const QString name = microphone->name().isEmpty() ? tr("mic") : microphone->name();
        const zok::Point3D position = microphone->position();
        auto* snapshot = new zok::SpectrumSnapshot(nullptr);
        snapshot->setName(name + QStringLiteral(" @ ") + formatPoint3D(position.x, position.y, position.z));
        snapshot->setData(*entry);
        snapshot->setColor(microphone->color());
        snapshot->setVisible(false);
        made.push_back(snapshot);
    }
    return made;
}

void FreqRespWindow::snapshotCapture()
{
    if (!analyzer_ || !model_ || !model_->venue())
        return;
    zok::Venue* venue = model_->venue();
    std::vector<zok::SpectrumSnapshot*> made =
        captureSnapshots(zok::SelectionManager::instance()->selectedSpotMeasures());
    // This counts the snapshots made, not the microphones selected: three selected with only one
    // response between them still ask for a name.
    if (made.size() == 1) {
        zok::SpectrumSnapshot* snapshot = made.front();
        QString name;
        bool accepted = false;
        // Accepting an empty name asks again with the generated one filled in; cancelling leaves
        // the loop whatever the text is.
        do {
            name = QInputDialog::getText(this, tr("Snapshot name"), tr("Frequency response snapshot name:"),
                                         QLineEdit::Normal, snapshot->name(), &accepted);
        } while (accepted && name.isEmpty());
        if (!accepted) {
            delete snapshot;
            return;
        }
        snapshot->setName(name);
    }
    for (zok::SpectrumSnapshot* snapshot : made)
        venue->addSpectrumSnapshot(snapshot);
}

void FreqRespWindow::snapshotCaptureAll()
{
    if (!analyzer_ || !model_ || !model_->venue())
        return;
    zok::Venue* venue = model_->venue();
    for (zok::SpectrumSnapshot* snapshot : captureSnapshots(venue->spotMeasures()))
        venue->addSpectrumSnapshot(snapshot);
}
