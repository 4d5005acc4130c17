/*
 * Screens XML with a streaming reader before Qt's or JUCE's recursive parser builds a document
 * from it. Both routes meet in passes, which counts depth, elements and attributes on a copy of
 * the text whose awkward references and names have been replaced. The building parser then gets
 * the text without those replacements. Bytes for Qt are decoded by their mark or declaration,
 * while bytes for JUCE must be valid UTF-8 and follow a stricter rule on processing instructions.
 */
#include "core/CheckedXml.h"

#include <QRegularExpression>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <juce_core/juce_core.h>

namespace zok {

namespace {

// The registered MIB number of UTF-8, by which Qt looks up the codec.
constexpr int utf8Mib = 106;
constexpr int byteOrderMarkSize = 3;

// Zero is left out, so "&#0;" is not replaced and reaches the streaming reader as it stands.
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

// The project writer puts characters that XML does not allow, such as control
// characters pasted into a name, as character references, and the parsers read them
// back. The streaming reader would refuse the whole text, so for the pass such a
// reference stands for a space.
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
        // A number too large for 32 bits fails the conversion and, like a reference to an ordinary
        // character, stays in the text for the reader to judge.
        if (!valid || !isXmlControlCharacter(code))
            continue;
        result += text.midRef(copied, match.capturedStart() - copied);
        // XML allows a reference only within the document element, whereas a bare space would also
        // pass outside it.
        result += QLatin1String("&#32;");
        copied = match.capturedEnd();
    }
    // A replaced reference ends beyond position 0, so 0 means that nothing was replaced. For
    // "a&#1;b" the match spans 1 to 5 and the result is "a&#32;b".
    if (copied == 0)
        return text;
    result += text.midRef(copied);
    return result;
}

// Amplifier bodies name their elements after resource paths with ":" between the
// parts ("spkr:preset:0"). The parsers read such names, the streaming reader takes a
// second ":" for an error; for the pass the colons of an element name stand for "_",
// which leaves the structure as it is.
QString withElementNameColonsAsUnderscores(const QString& text)
{
    // Excluding "!" and "?" before the first colon keeps comments, declarations and instructions
    // from matching. The optional "/" takes in end tags, so "<a:b:c>" and "</a:b:c>" both become
    // a_b_c and still pair up.
    static const QRegularExpression name(QStringLiteral("<(/?)([^\\s/>!?<:]*:[^\\s/><]*)"));
    if (!text.contains(QLatin1Char(':')))
        return text;
    QString result = text;
    for (auto matches = name.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        // Each replacement is one character for one, so offsets matched in the text stay valid in
        // the result.
        for (int at = match.capturedStart(2); at < match.capturedEnd(2); ++at)
            if (result[at] == QLatin1Char(':'))
                result[at] = QLatin1Char('_');
    }
    return result;
}

// Returns false so that a caller can record the reader's position and fail in one statement.
bool refuse(XmlTextError& error, const QXmlStreamReader& reader, const QString& message)
{
    error.kind = XmlTextError::Refused;
    error.message = message;
    error.line = int(reader.lineNumber());
    error.column = int(reader.columnNumber());
    return false;
}

bool passes(const QString& text, const XmlTextBounds& bounds, bool instructionsBeforeElementsOnly,
            XmlTextError& error)
{
    error = XmlTextError();
    // Tested before the copies with replacements are made, so an overlong text costs no further
    // work.
    if (text.size() > bounds.characters) {
        error.kind = XmlTextError::Refused;
        error.message = QStringLiteral("the text holds more than %1 characters").arg(bounds.characters);
        return false;
    }
    QXmlStreamReader reader(withElementNameColonsAsUnderscores(withControlReferencesAsSpaces(text)));
    // Without this, a prefix that no namespace declaration covers would be an error.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    qint64 elements = 0;
    qint64 attributes = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // The count rises before the test, so a limit of 1 admits "<a/>" but refuses
            // "<a><b/></a>" at b, where depth is 2.
            if (++depth > bounds.depth)
                return refuse(error, reader, QStringLiteral("elements are nested deeper than %1 levels").arg(bounds.depth));
            if (++elements > bounds.elements)
                return refuse(error, reader, QStringLiteral("the text holds more than %1 elements").arg(bounds.elements));
            attributes += reader.attributes().size();
            if (attributes > bounds.attributes)
                return refuse(error, reader,
                              QStringLiteral("the text holds more than %1 attributes").arg(bounds.attributes));
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::DTD:
            return refuse(error, reader, QStringLiteral("the text declares a document type"));
        case QXmlStreamReader::ProcessingInstruction:
            // The element count never falls, so an instruction after the document element has
            // closed is refused too. The XML declaration is a different token and is not affected.
            if (instructionsBeforeElementsOnly && elements > 0)
                return refuse(error, reader, QStringLiteral("a processing instruction follows the first element"));
            break;
        default:
            break;
        }
    }
    // The loop also ends at a syntax error, so reaching the end does not by itself mean that the
    // text is well-formed.
    if (!reader.hasError())
        return true;
    error.kind = XmlTextError::Syntax;
    error.message = reader.errorString();
    error.line = int(reader.lineNumber());
    error.column = int(reader.columnNumber());
    return false;
}

// The text of the bytes as an XML parser reads it: by the byte order mark, else by
// the encoding the declaration names, else as UTF-8.
QString decodedXml(const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForUtfText(bytes, nullptr);
    if (!codec) {
        QXmlStreamReader declaration(bytes);
        // Only the first token is read here. An absent or unknown encoding name gives no codec,
        // which leads to the UTF-8 fallback below.
        if (declaration.readNext() == QXmlStreamReader::StartDocument)
            codec = QTextCodec::codecForName(declaration.documentEncoding().toLatin1());
    }
    if (!codec)
        codec = QTextCodec::codecForMib(utf8Mib);
    return codec->toUnicode(bytes);
}

} // namespace

bool checkXmlText(const QString& text, const XmlTextBounds& bounds, XmlTextError& error)
{
    return passes(text, bounds, false, error);
}

bool parseCheckedDom(const QString& text, QDomDocument& document, XmlTextError* error, const XmlTextBounds& bounds,
                     bool namespaceProcessing)
{
    XmlTextError ignored;
    XmlTextError& failure = error ? *error : ignored;
    // Cleared before the check, so a refused text does not leave the caller with an earlier
    // document.
    document.clear();
    if (!passes(text, bounds, false, failure))
        return false;
    // Runs only after the pass has bounded the nesting, since this parser recurses once per level.
    if (document.setContent(text, namespaceProcessing, &failure.message, &failure.line, &failure.column))
        return true;
    failure.kind = XmlTextError::Syntax;
    document.clear();
    return false;
}

bool parseCheckedDom(const QByteArray& bytes, QDomDocument& document, XmlTextError* error, const XmlTextBounds& bounds,
                     bool namespaceProcessing)
{
    return parseCheckedDom(decodedXml(bytes), document, error, bounds, namespaceProcessing);
}

bool isParsableXmlText(const QByteArray& bytes, int depthLimit)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForMib(utf8Mib)->toUnicode(bytes.constData(), bytes.size(), &state);
    // Malformed sequences count as invalid characters, and a sequence cut off by the end, such as
    // a last byte of C3, counts as remaining. Either one would otherwise be hidden by the
    // decoding.
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return false;
    // Only the depth is limited here; the other bounds keep their maximum defaults.
    XmlTextBounds bounds;
    bounds.depth = depthLimit;
    XmlTextError error;
    return passes(text, bounds, true, error);
}

std::unique_ptr<juce::XmlElement> parseCheckedXml(const QByteArray& bytes, int depthLimit)
{
    if (!isParsableXmlText(bytes, depthLimit))
        return nullptr;
    const char* text = bytes.constData();
    int size = bytes.size();
    // The size is tested first because the mark takes three bytes. Pointer and size then move
    // together: ten bytes with a mark leave seven to parse.
    if (size >= byteOrderMarkSize && juce::CharPointer_UTF8::isByteOrderMark(text)) {
        text += byteOrderMarkSize;
        size -= byteOrderMarkSize;
    }
    return juce::parseXML(juce::String::fromUTF8(text, size));
}

} // namespace zok
