#pragma once

#include <QPlainTextEdit>

namespace zok {

// A device log (".zoklog") in a read-only view. This form of it shows the file's
// text as it stands.
class LogWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    LogWidget(QWidget* parent, const QString& path);
};

} // namespace zok
