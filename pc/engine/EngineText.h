#pragma once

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
// The leading decimal number of a text after blanks and tabs, in any locale; 0
// when there is none.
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

// Splits at tabs, commas, semicolons and spaces; a quoted field keeps its quotes.
// Appends the fields and returns the new length of out (0, out untouched, for a
// blank line).
int SplitFields(const std::string& line, std::vector<std::string>& out);
