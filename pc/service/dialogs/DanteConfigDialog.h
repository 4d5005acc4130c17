#pragma once

#include <QDialog>

namespace zok {

// The "Dante Interface Configuration" dialog, run modally from the main window.
class DanteConfigDialog : public QDialog
{
    Q_OBJECT

public:
    DanteConfigDialog(QWidget* parent);
};

} // namespace zok
