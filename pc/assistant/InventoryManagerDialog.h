#pragma once

#include "core/gui/LoadedFormDialog.h"

namespace zok {

class Model;

// The inventory box: the products the user owns, chosen from the definitions.
// This form of it shows its form for the document; it edits no list yet.
class InventoryManagerDialog : public LoadedFormDialog
{
public:
    InventoryManagerDialog(QWidget* form, QWidget* mainWindow);

    // Shows the box for the document; firstStart marks the program's first run.
    void open(Model* model, bool firstStart);

    Model* model() const { return model_; }
    bool firstStart() const { return firstStart_; }

private:
    Model* model_ = nullptr;
    bool firstStart_ = false;
};

} // namespace zok
