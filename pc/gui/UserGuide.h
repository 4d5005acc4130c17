#pragma once

#include <juce_core/juce_core.h>

#include <QString>

#include <optional>

// The newest "xmp:ModifyDate" of a PDF such as the user guide; empty when none. A file
// that cannot be opened is reported to the user in a message box first.
QString latestXmpModifyDate(const juce::File& file);

// The same date without a word to the user: none when the file cannot be read. For
// threads that must not touch the GUI.
std::optional<QString> readLatestXmpModifyDate(const juce::File& file);
