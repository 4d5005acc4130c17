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

// Parses the text without namespace processing. Before the document is built, a
// streaming pass refuses texts beyond the bounds of DefinitionLimits.h (length,
// element count, nesting depth), so that no hostile text reaches the recursive parts
// of the document model. Syntax errors are those of the document parser.
bool parseDefinitionXml(const QString& text, QDomDocument& document, DefinitionXmlError& error);

} // namespace zok
