#include "definitions/DefinitionXml.h"

#include "definitions/DefinitionLimits.h"

#include <QXmlStreamReader>

namespace zok {

bool definitionXmlWithinBounds(const QString& text, DefinitionXmlError& error)
{
    using namespace definition_limits;
    error.kind = DefinitionXmlError::Refused;
    if (text.size() > maxDocumentCharacters) {
        error.message = QStringLiteral("the document holds more than %1 characters").arg(maxDocumentCharacters);
        return false;
    }
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    int elements = 0;
    int attributes = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement) {
            error.line = int(reader.lineNumber());
            error.column = int(reader.columnNumber());
            if (++depth > maxElementDepth) {
                error.message = QStringLiteral("elements are nested deeper than %1 levels").arg(maxElementDepth);
                return false;
            }
            if (++elements > maxElements) {
                error.message = QStringLiteral("the document holds more than %1 elements").arg(maxElements);
                return false;
            }
            attributes += int(reader.attributes().size());
            if (attributes > maxAttributes) {
                error.message = QStringLiteral("the document holds more than %1 attributes").arg(maxAttributes);
                return false;
            }
        }
    }
    error = DefinitionXmlError();
    return true;
}

bool parseDefinitionXml(const QString& text, QDomDocument& document, DefinitionXmlError& error)
{
    if (!definitionXmlWithinBounds(text, error))
        return false;
    if (document.setContent(text, false, &error.message, &error.line, &error.column))
        return true;
    error.kind = DefinitionXmlError::Syntax;
    return false;
}

} // namespace zok
