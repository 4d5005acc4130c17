#pragma once

#include "core/CheckedXml.h"

#include <QDomDocument>
#include <QString>

namespace zok {

// Why a parameter-definition text gave no document.
using DefinitionXmlError = XmlTextError;

// The bounds of DefinitionLimits.h (length, element and attribute counts, nesting
// depth) as the checked XML reader takes them.
XmlTextBounds definitionXmlBounds();

// The streaming pass alone, for texts that another reader parses: false with the
// error filled in when the text passes a bound or is not well-formed.
bool definitionXmlWithinBounds(const QString& text, DefinitionXmlError& error);

// Parses the text without namespace processing, within the bounds, so that no
// hostile text reaches the recursive parts of the document model.
bool parseDefinitionXml(const QString& text, QDomDocument& document, DefinitionXmlError& error);

} // namespace zok
