#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <limits>
#include <memory>

namespace juce {
class XmlElement;
}

namespace zok {

// Every XML text from outside (files, packages, manifests, answers of servers and
// devices) reaches a parser through this entry point. The parsers of Qt's document
// model and of JUCE recurse once per level of element nesting, and JUCE's also loops
// for ever on a processing instruction followed by text inside an element, reads past
// the end of a text that ends inside a UTF-8 sequence, and parses the text of entities
// a document type declares as elements. So a streaming pass, which recurses nowhere,
// reads the text first and refuses it when it is not well-formed, declares a document
// type or passes one of the bounds; only then is the document built.

// Levels of element nesting a text may have, the document element being level 1:
// the formats read from outside nest a handful of levels.
constexpr int defaultXmlDepthLimit = 256;

struct XmlTextBounds
{
    int depth = defaultXmlDepthLimit;
    qint64 characters = std::numeric_limits<qint64>::max();
    qint64 elements = std::numeric_limits<qint64>::max();
    // All elements' attributes together: each costs a document far more than its text.
    qint64 attributes = std::numeric_limits<qint64>::max();
};

// Why a text gave no document.
struct XmlTextError
{
    enum Kind { None, Syntax, Refused };

    Kind kind = None;
    // The parser's message for a syntax error, the bound that was passed otherwise.
    QString message;
    int line = 0;
    int column = 0;
};

// The streaming pass alone, for a text that another reader parses: false with the
// error filled in when it would be refused.
bool checkXmlText(const QString& text, const XmlTextBounds& bounds, XmlTextError& error);

// The document of a text, in Qt's document model. Bytes are decoded as the document
// says (a byte order mark or the declared encoding, else UTF-8).
bool parseCheckedDom(const QString& text, QDomDocument& document, XmlTextError* error = nullptr,
                     const XmlTextBounds& bounds = {}, bool namespaceProcessing = false);
bool parseCheckedDom(const QByteArray& bytes, QDomDocument& document, XmlTextError* error = nullptr,
                     const XmlTextBounds& bounds = {}, bool namespaceProcessing = false);

// True when JUCE's parser may be given the bytes: they are UTF-8 (after an optional
// byte order mark) and pass the streaming pass with no processing instruction after
// the first element has begun.
bool isParsableXmlText(const QByteArray& bytes, int depthLimit = defaultXmlDepthLimit);

// The document element JUCE's parser makes of checked bytes, or null. Empty text
// elements are dropped, as juce::parseXML drops them.
std::unique_ptr<juce::XmlElement> parseCheckedXml(const QByteArray& bytes, int depthLimit = defaultXmlDepthLimit);

} // namespace zok
