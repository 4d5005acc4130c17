#pragma once

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace zok {

// The warning box in which a design page shows what the design engine reports:
// the page's title for it, the engine's text as plain text and an OK button. Built
// once per page, hidden until an error arrives.
std::unique_ptr<QMessageBox> makeEngineErrorBox(QWidget* page, const QString& title);
// Runs the box with the text; a later error while the box is up only replaces its
// text.
void showEngineError(QMessageBox& box, const QString& message);

} // namespace zok
