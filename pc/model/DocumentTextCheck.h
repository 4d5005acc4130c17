#pragma once

#include <QByteArray>

namespace zok {

// Levels of element nesting a project file may have, the "document" element being
// level 1. Real projects stay near ten; a legacy surface chain nests one level per
// segment.
constexpr int maxDocumentDepth = 4096;

// True when the XML parser may be given the bytes. That parser loops for ever on a
// processing instruction followed by text inside an element, recurses once per level
// of nesting, reads past the end of a text that ends inside a UTF-8 sequence, and
// parses the text of entities declared in a document type as elements. So the bytes
// must be valid UTF-8 and well-formed XML nested no deeper than maxDocumentDepth,
// without a document type or a processing instruction after the first element has
// begun. Files this program writes have none of these.
bool isParsableDocumentText(const QByteArray& bytes);

} // namespace zok
