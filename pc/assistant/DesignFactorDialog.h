#pragma once

#include "core/gui/LoadedFormDialog.h"

namespace zok {

class Model;

// The design-factor box: how much headroom the designs keep. Its frame has no
// close button, system menu or help button. This form of it shows its form for
// the document.
class DesignFactorDialog : public LoadedFormDialog
{
public:
    DesignFactorDialog(QWidget* form, QWidget* mainWindow);

    void setModel(Model* model) { model_ = model; }
    Model* model() const { return model_; }
    // Runs the box modally; its result, 0 without a form.
    int exec();

private:
    Model* model_ = nullptr;
};

} // namespace zok
