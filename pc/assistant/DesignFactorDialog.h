#pragma once

#include "gui/LoadedFormDialog.h"

class QSlider;

namespace zok {

class Model;

// The design-factor box: the rigging warning and the ratio by which the rated
// loads are divided in every rigging check, stored as "designFactor" on OK. The
// main window has taken the close button and system menu off its frame, so OK is
// the only way out.
class DesignFactorDialog : public LoadedFormDialog
{
    Q_OBJECT

public:
    static constexpr int defaultFactor = 10;
    static constexpr int lowestFactor = 5;
    static constexpr int highestFactor = 12;

    DesignFactorDialog(QWidget* form, QObject* parent);

    // The document that re-runs its rigging checks after a change; cleared on OK.
    void setModel(Model* model) { model_ = model; }
    Model* model() const { return model_; }
    // Runs the box modally; its result, 0 without a form.
    int exec();

    // The stored factor; one of the wrong type or outside the slider's range reads
    // as absent.
    static int storedFactor(int absent);

public slots:
    void saveDesignFactorUserSetting();

private:
    QSlider* slider_ = nullptr;
    Model* model_ = nullptr;
};

} // namespace zok
