#pragma once

#include <QDomDocument>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zok::testing {

// The text of a hand-written fixture in the tests' data folder; empty when missing.
inline QString fixtureText(const QString& name)
{
    QFile file(QStringLiteral(DEFINITIONS_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The document element of a small XML text written in a test.
inline QDomElement elementOf(QDomDocument& document, const QString& xml)
{
    document.setContent(xml);
    return document.documentElement();
}

// Collects the lines written to the Qt message log while it lives.
class MessageCapture
{
public:
    MessageCapture()
    {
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

    static inline MessageCapture* current = nullptr;
    QtMessageHandler previous = nullptr;
};

} // namespace zok::testing
