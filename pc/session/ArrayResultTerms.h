#pragma once

#include <vector>

namespace zok {

class LineArray;
class LineArrayItem;

// The terms the result handlers share. A steerable speaker is a module with a
// speaker whose product is marked steerable.
bool isSteerableSpeaker(const LineArrayItem& item);
// The modules with a speaker that the design has not excluded, top first.
std::vector<LineArrayItem*> includedSpeakers(const LineArray& array);
// An array with a steerable product and at least one included speaker.
bool takesCalculatedResults(const LineArray& array);

} // namespace zok
