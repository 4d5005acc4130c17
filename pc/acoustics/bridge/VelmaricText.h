#pragma once

#include "acoustics/bridge/GLModelInterface.h"

#include <string>

// Whether an engine group's description names a Velmaric array ("VelmaricArray")
// or array group ("VelmaricGroup"): at its start, with at least that much text.
bool isVelmaricGroup(const std::string& description);
bool isVelmaricArray(const std::string& description);

// Reads the processor parameter lines of the Velmaric groups' texts back into
// numbers, by array and speaker. A text's array is the number in its
// description; "SPEAKER:" lines set the speaker (in a group text as array and
// speaker joined by "-"), which carries on into the next text. Lines of any other
// shape are skipped, and numbers that cannot be read count 0.
GLModelInterface::MapArrayToSpeakerParams velmaricParamsFromTexts(const GLModelInterface::MapGroupToText& texts);
