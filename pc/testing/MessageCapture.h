/*
 * Puts its own handler in place of Qt's current one while it lives and gives that one back at the
 * end; meanwhile messages go to lines alone.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zok::testing {

// Collects the lines written to the Qt message log while it lives.
class MessageCapture
{
public:
    MessageCapture()
    {
        // Set before the handler is installed, since collect() dereferences it from the first
        // message on.
        current = this;
        previous = qInstallMessageHandler(&MessageCapture::collect);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList lines;

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message) { current->lines << message; }

    // Qt's handler is a plain function without context, hence this pointer; one capture may live
    // at a time.
    static inline MessageCapture* current = nullptr;
    QtMessageHandler previous = nullptr;
};

} // namespace zok::testing
