#pragma once

#include <QDialog>

namespace zok {

// Exports the debug parameters of the networked KVQ amplifiers, one CSV file per
// device. This form of it is the titled dialog the main window runs while the
// Tarix discovery runs; it exports nothing yet.
class KVQExportDebugDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KVQExportDebugDialog(QWidget* parent);
};

} // namespace zok
