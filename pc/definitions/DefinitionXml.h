#pragma once

#include <QDomDocument>
#include <QString>

namespace zok {

// Why a parameter-definition text gave no document.
struct DefinitionXmlError
{
    enum Kind { None, Syntax, Refused };

    Kind kind = None;
    // The parser's message for a syntax error, the bound that was passed otherwise.
    QString message;
    int line = 0;
    int column = 0;
};

// The streaming pass alone, for texts that another reader parses: false with the
// error filled in when the text passes a bound. A text that is not well-formed
// passes; its parser reports it in its own words.
bool definitionXmlWithinBounds(const QString& text, DefinitionXmlError& error);

// Parses the text without namespace processing. Before the document is built, a
// streaming pass refuses texts beyond the bounds of DefinitionLimits.h (length,
// element count, nesting depth), so that no hostile text reaches the recursive parts
// of the document model. Syntax errors are those of the document parser.
bool parseDefinitionXml(const QString& text, QDomDocument& document, DefinitionXmlError& error);

} // namespace zok
