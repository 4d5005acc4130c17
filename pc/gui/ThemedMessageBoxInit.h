#pragma once

#include <memory>

class QMessageBox;
class QWidget;

// A message box with that parent, and the dark title bar while the theme asks for
// it; the caller fills it in and runs it.
std::unique_ptr<QMessageBox> initThemedMessageBox(QWidget* parent);
