#pragma once

#include <QString>

class QWidget;

namespace zok {

class SplCalcThreadManager;

// Where the calculation state is saved as an acoustic-model archive. This form of it
// asks for the path only; it does not wait for the acoustic model to be ready.
class SPLArchiveSaveDialog
{
public:
    // The chosen path, or a null string when cancelled.
    static QString getSaveFileName(SplCalcThreadManager* manager, const QString& folder, QWidget* parent);
};

} // namespace zok
