#include "service/dialogs/LogWidget.h"

#include <QFile>

namespace zok {

LogWidget::LogWidget(QWidget* parent, const QString& path) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        setPlainText(QString::fromUtf8(file.readAll()));
    else
        setPlaceholderText(tr("The log file cannot be read."));
}

} // namespace zok
