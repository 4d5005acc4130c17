#include "model/DocumentTextCheck.h"

#include <QRegularExpression>
#include <QTextCodec>
#include <QXmlStreamReader>

namespace zok {

namespace {

constexpr int utf8Mib = 106;

bool isXmlControlCharacter(uint code)
{
    constexpr uint firstPrintable = 0x20;
    constexpr uint tab = 0x09;
    constexpr uint lineFeed = 0x0A;
    constexpr uint carriageReturn = 0x0D;
    constexpr uint firstNonCharacter = 0xFFFE;
    constexpr uint lastNonCharacter = 0xFFFF;
    return (code > 0 && code < firstPrintable && code != tab && code != lineFeed && code != carriageReturn)
           || code == firstNonCharacter || code == lastNonCharacter;
}

// The file writer puts characters that XML does not allow, such as control
// characters pasted into a name, as character references; the parser reads them
// back. The strict reader of the check would refuse the whole file, so for the check
// such a reference stands for a space.
QString withControlReferencesAsSpaces(const QString& text)
{
    static const QRegularExpression reference(QStringLiteral("&#(x[0-9A-Fa-f]+|[0-9]+);"));
    constexpr int decimal = 10;
    constexpr int hexadecimal = 16;
    QString result;
    int copied = 0;
    for (auto matches = reference.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const QStringRef digits = match.capturedRef(1);
        bool valid = false;
        const uint code = digits.startsWith(QLatin1Char('x')) ? digits.mid(1).toUInt(&valid, hexadecimal)
                                                              : digits.toUInt(&valid, decimal);
        if (!valid || !isXmlControlCharacter(code))
            continue;
        result += text.midRef(copied, match.capturedStart() - copied);
        result += QLatin1String("&#32;");
        copied = match.capturedEnd();
    }
    if (copied == 0)
        return text;
    result += text.midRef(copied);
    return result;
}

// Amplifier bodies name their elements after resource paths with ":" between the
// parts ("spkr:preset:0"). The parser reads such names, the strict reader of the
// check takes a second ":" for an error; for the check the colons of an element name
// stand for "_", which leaves the structure as it is.
QString withElementNameColonsAsUnderscores(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("<(/?)([^\\s/>!?<:]*:[^\\s/><]*)"));
    if (!text.contains(QLatin1Char(':')))
        return text;
    QString result = text;
    for (auto matches = name.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        for (int at = match.capturedStart(2); at < match.capturedEnd(2); ++at)
            if (result[at] == QLatin1Char(':'))
                result[at] = QLatin1Char('_');
    }
    return result;
}

} // namespace

bool isParsableDocumentText(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForMib(utf8Mib)->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return false;

    QXmlStreamReader reader(withElementNameColonsAsUnderscores(withControlReferencesAsSpaces(text)));
    reader.setNamespaceProcessing(false);
    int depth = 0;
    bool inElements = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            inElements = true;
            if (++depth > maxDocumentDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::DTD:
            return false;
        case QXmlStreamReader::ProcessingInstruction:
            if (inElements)
                return false;
            break;
        default:
            break;
        }
    }
    return !reader.hasError();
}

} // namespace zok
