#pragma once

#include <QtGlobal>

namespace zok::definition_limits {

// Parameter-definition documents come from packages on disk. These bounds keep a
// damaged or hostile document from taking unbounded time or memory; real documents
// stay far below them.

// Characters of document text.
constexpr int maxDocumentCharacters = 8 * 1024 * 1024;
// Elements in one document.
constexpr int maxElements = 500000;
// Attributes in one document, all elements together: each costs the document tree
// far more memory than its text.
constexpr int maxAttributes = 1000000;
// Levels of element nesting, the document element being level 1.
constexpr int maxElementDepth = 64;
// Records one document may expand to: parameters, meters, sections, channels,
// effects, bands and every repetition of a range, instance or band index.
constexpr qint64 maxRecords = 200000;
// Characters of the names, ids and paths those records carry, and of the work that
// is repeated for every instance, range copy or band index: the attribute texts it
// converts again and the child nodes it walks again (each node counting one).
constexpr qint64 maxRecordCharacters = 32 * 1024 * 1024;

} // namespace zok::definition_limits
