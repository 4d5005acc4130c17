#pragma once

#include <QDialog>

namespace zok {

// The "Unify Processors" dialog, run modally from the main window.
class UnifyProcessorComms : public QDialog
{
    Q_OBJECT

public:
    UnifyProcessorComms(QWidget* parent, Qt::WindowFlags flags);
};

} // namespace zok
