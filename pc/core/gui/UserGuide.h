#pragma once

#include <juce_core/juce_core.h>

#include <QString>

// The newest "xmp:ModifyDate" of a PDF such as the user guide; empty when none. A file
// that cannot be opened is reported to the user in a message box first.
QString latestXmpModifyDate(const juce::File& file);
