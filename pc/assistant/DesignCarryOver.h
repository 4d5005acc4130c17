#pragma once

namespace zok {

class AbstractLineArray;
class LineArray;

// What a design that replaces an edited array takes over from it, in two steps
// that a page may put its own between. Nothing is announced.
// The array's equalization.
void carryOverEqualization(const AbstractLineArray& edited, AbstractLineArray& designed);
// Item by item from the top, while both items are of the same product, the
// speaker's equalization and the network binding; then the view metadata.
void carryOverItems(const LineArray& edited, LineArray& designed);

} // namespace zok
