#pragma once

#include <functional>
#include <string>
#include <vector>

// The engine's number and text rules, the bracket tags that tie filter curves to
// processor blocks ("[" speaker ":" block "]"), and the settings-line splitter.

// Eight significant digits; an exponent letter "E", a negative exponent without
// leading zeros; "nan" for a value that is not finite.
std::string DoubleToCString(double x);
// The same exponent rules over the six digits of a standard stream.
std::string DoubleToString(double x);
std::string IntToCString(int n);
std::string IntToString(int n);
long stringToInt(const std::string& text);
// Halves away from zero.
int RoundToInt(double x);
int CeilToInt(double x);
double RoundToDecimals(double x, int decimals);
// The leading decimal number of a text after blanks and tabs, in any locale:
// digits with an optional sign, point and exponent; 0 when there is none.
double LeadingDecimal(const std::string& text);

// Appends one "/* [...] */" comment per tag; returns the new length of out.
int MakeTagComment(const std::string& text, std::vector<std::string>& out);
// Appends the block name of each tag; returns the new length of out.
int TagBlockTokens(const std::string& text, std::vector<std::string>& out);
// These write entry i for tag i, overwriting entries the list has and adding
// those it lacks; they return the number of tags.
int processorBlockFromName(const std::string& text, std::vector<std::string>& blocks);
int processorSetFromName(const std::string& text, std::vector<std::string>& sets);
int ParseTagText(const std::string& text, std::vector<std::string>& addresses, std::vector<std::string>& names);

// A tagged loudspeaker as the substitutions of its processor lines see it: the
// processor block its tag names and the PEQ bank digit (empty for none).
struct SpeakerTag {
    const std::string& block;
    const std::string& bank;
};
using SpeakerTagSubstitution = std::function<void(std::string& lines, const SpeakerTag& tag)>;

// The block once per loudspeaker tag of a description, each after its "SPEAKER: "
// line, with every placeholder replaced by the tag's processor block and then the
// substitution applied; joined by CR LF, empty without tags.
std::string SpeakerBlocks(const std::string& description, const std::string& block, const std::string& placeholder,
    const SpeakerTagSubstitution& substitute = {});

// Splits at tabs, commas, semicolons and spaces; a quoted field keeps its quotes.
// Appends the fields and returns the new length of out (0, out untouched, for a
// blank line).
int SplitFields(const std::string& line, std::vector<std::string>& out);
