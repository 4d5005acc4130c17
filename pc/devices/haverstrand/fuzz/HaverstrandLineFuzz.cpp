// Lines an amplifier sends over the line protocol, UTF-8. The first line of an input is
// the text in flight (with "\n" for line breaks inside it), the rest the received block.

#include "devices/haverstrand/HaverstrandMessageHandler.h"

#include <QtGlobal>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The complaints are built (and their secrets blanked) but not printed.
    static const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                                                       const QString&) {});
    (void)previous;

    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const int firstLineEnd = input.indexOf(QLatin1Char('\n'));
    const QString expected = firstLineEnd < 0 ? QString() : input.left(firstLineEnd).replace(QLatin1String("\\n"),
                                                                                                QLatin1String("\n"));
    const QString rx = firstLineEnd < 0 ? input : input.mid(firstLineEnd + 1);

    zok::HaverstrandMessageHandler handler;
    handler.receivedMeters().setDefinitions({{QStringLiteral("OUT-1")}, {QStringLiteral("VC-2")}});
    if (!expected.isEmpty())
        handler.setInFlight(zok::HaverstrandTrackedMessage::fromText(expected));
    QList<zok::HaverstrandValue> values;
    QList<zok::HaverstrandError> errors;
    handler.parseStream(expected, rx, values, errors);
    handler.handleRx(rx);
    return 0;
}
