/*
 * Gives the streaming check and the full parse the same limits, so a text refused for its size or
 * nesting by one is refused by the other too.
 */
#include "definitions/DefinitionXml.h"

#include "definitions/DefinitionLimits.h"

namespace zok {

XmlTextBounds definitionXmlBounds()
{
    using namespace definition_limits;
    XmlTextBounds bounds;
    bounds.depth = maxElementDepth;
    bounds.characters = maxDocumentCharacters;
    bounds.elements = maxElements;
    bounds.attributes = maxAttributes;
    return bounds;
}

bool definitionXmlWithinBounds(const QString& text, DefinitionXmlError& error)
{
    return checkXmlText(text, definitionXmlBounds(), error);
}

bool parseDefinitionXml(const QString& text, QDomDocument& document, DefinitionXmlError& error)
{
    return parseCheckedDom(text, document, &error, definitionXmlBounds());
}

} // namespace zok
