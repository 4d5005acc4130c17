#pragma once

#include <QDialog>

namespace zok {

class Model;

// The "Find Me" dialog, run modally from the main window.
class TrilaterationDialog : public QDialog
{
    Q_OBJECT

public:
    TrilaterationDialog(QWidget* parent, Model* model);
};

} // namespace zok
