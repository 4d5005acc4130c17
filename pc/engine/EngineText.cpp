/*
 * Converts numbers to and from text, reads bracket tags and splits settings lines. The tag
 * functions cut the text at each "]", so entry i of their lists belongs to the same tag, and
 * SpeakerBlocks relies on this to join speaker, block and bank. Number output passes through
 * ExponentForm for one exponent style. There is no shared state; list results go into vectors of
 * the caller, some appended to and some overwritten by index.
 */
#include "engine/EngineText.h"

#include <boost/algorithm/string/replace.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace {

constexpr int significantDigits = 8;
constexpr int decimalBase = 10;
const char* const fieldDelimiters = "\t,; ";

// Writes the exponent of a converted number with "E" and a negative one without
// its leading zeros.
std::string ExponentForm(std::string s)
{
    // "1e-05" becomes "1E-5", while "1e+08" becomes "1E+08": a positive exponent keeps its sign
    // and zeros.
    const std::size_t e = s.find_first_of("eE");
    if (e == std::string::npos) {
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    }
    const std::string mantissa = s.substr(0, e);
    const std::string exponent = s.substr(e + 1);
    const std::size_t minus = exponent.find('-');
    if (minus == std::string::npos)
        return mantissa + "E" + exponent;
    const std::string digits = exponent.substr(minus + 1);
    const std::size_t first = digits.find_first_not_of('0');
    return mantissa + "E-" + (first == std::string::npos ? std::string() : digits.substr(first));
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// dualHighBlock: the whole tagged text holds "DTHP" or "DTSTD", whose "HFX"
// blocks are the second crossover.
std::string BlockOf(const std::string& name, bool dualHighBlock)
{
    // The tests look for a part anywhere in the upper-case name, and the first hit wins, so a name
    // with an "A" is an input whatever else it holds. "LFX1" gives XOVER1, and "3", which matches
    // nothing, gives OUTPUT3.
    if (Has(name, "A"))
        return "INPUT1";
    if (Has(name, "LFX") || Has(name, "VFX"))
        return "XOVER1";
    if (Has(name, "MFX"))
        return "XOVER2";
    if (Has(name, "HFX"))
        return dualHighBlock ? "XOVER2" : "XOVER3";
    return "OUTPUT" + name;
}

std::string SetOf(const std::string& name)
{
    // The numbered forms are tested before the bare ones: "A2" also contains "A" and would
    // otherwise get "1". A name with neither "A" nor "FX" has no bank and gives an empty string.
    if (Has(name, "A1"))
        return "1";
    if (Has(name, "A2"))
        return "2";
    if (Has(name, "A"))
        return "1";
    if (Has(name, "FX1"))
        return "1";
    if (Has(name, "FX2"))
        return "2";
    if (Has(name, "FX"))
        return "1";
    return std::string();
}

void Put(std::vector<std::string>& list, std::size_t i, const std::string& value)
{
    // The index must not exceed the list's length, or the value would land at a lower place; the
    // callers count up from 0. Entries past the last tag stay as they were, so callers need the
    // returned count.
    if (i < list.size())
        list[i] = value;
    else
        list.push_back(value);
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}

std::string DoubleToCString(double x)
{
    if (!std::isfinite(x))
        return "nan";
    // The longest result, such as -1.2345678e-308, takes 15 characters, so the buffer cannot run
    // out and the error code is not read.
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::general, significantDigits);
    return ExponentForm(std::string(text, written.ptr));
}

std::string DoubleToString(double x)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a point and adds no digit grouping, whatever the
    // global locale is.
    out.imbue(std::locale::classic());
    out << x;
    return ExponentForm(out.str());
}

std::string IntToCString(int n)
{
    return std::to_string(n);
}

std::string IntToString(int n)
{
    return std::to_string(n);
}

long stringToInt(const std::string& text)
{
    // Reads the leading integer and ignores what follows: "12abc" gives 12, and text without a
    // number gives 0.
    return std::strtol(text.c_str(), nullptr, decimalBase);
}

int RoundToInt(double x)
{
    return x < 0.0 ? static_cast<int>(x - 0.5) : static_cast<int>(x + 0.5);
}

int CeilToInt(double x)
{
    // The cast cuts toward zero, which is already the ceiling for negative values: -2.7 gives -2.
    // A positive value with a fraction needs one more: 2.1 gives 3.
    const int truncated = static_cast<int>(x);
    return x > 0.0 && x != truncated ? truncated + 1 : truncated;
}

double RoundToDecimals(double x, int decimals)
{
    // The decimals must be 0 to 9, and x times f must fit an int: with three decimals x has to
    // stay below about 2.1 million. For 1.2345 and two decimals, 123.45 rounds to 123 and gives
    // 1.23.
    const int f = static_cast<int>(std::pow(10.0, decimals));
    return static_cast<double>(RoundToInt(x * f)) / f;
}

double LeadingDecimal(const std::string& text)
{
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0.0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    // Digits or a point come next: the reader below also takes a sign of its own,
    // which a number has only once, and the words of infinity and of no number.
    if (i == text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
        return 0.0;
    double value = 0.0;
    // The result code is not needed: a lone point leaves the value at 0, and trailing text is
    // ignored, so "-.5dB" gives -0.5.
    std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    return negative ? -value : value;
}

int MakeTagComment(const std::string& text, std::vector<std::string>& out)
{
    std::size_t open = text.find('[');
    while (open != std::string::npos) {
        const std::size_t close = text.find(']', open + 1);
        out.push_back("/* [" + text.substr(open + 1, close == std::string::npos ? close : close - open - 1) + "] */");
        if (close == std::string::npos)
            break;
        open = text.find('[', close + 1);
    }
    return static_cast<int>(out.size());
}

int TagBlockTokens(const std::string& text, std::vector<std::string>& out)
{
    std::size_t start = 0;
    for (std::size_t close = text.find(']'); close != std::string::npos; close = text.find(']', start)) {
        const std::string piece = text.substr(start, close - start);
        const std::size_t colon = piece.find(':');
        // A piece starts right after the previous "]", so its "[" is cut off together with the
        // speaker before the colon: "[Sub:LFX1][Top:HFX1]" gives LFX1 and HFX1. Without a colon
        // the whole piece is kept, bracket included.
        out.push_back(colon == std::string::npos ? piece : piece.substr(colon + 1));
        start = close + 1;
    }
    return static_cast<int>(out.size());
}

int processorBlockFromName(const std::string& text, std::vector<std::string>& blocks)
{
    // A fresh list is needed because TagBlockTokens appends; its length is then the number of
    // tags.
    std::vector<std::string> tokens;
    TagBlockTokens(text, tokens);
    // Looked up once: a long text of many tags is not searched again for each.
    const bool dualHighBlock = Has(text, "DTHP") || Has(text, "DTSTD");
    for (std::size_t i = 0; i < tokens.size(); ++i)
        Put(blocks, i, BlockOf(Upper(tokens[i]), dualHighBlock));
    return static_cast<int>(tokens.size());
}

int processorSetFromName(const std::string& text, std::vector<std::string>& sets)
{
    std::vector<std::string> tokens;
    TagBlockTokens(text, tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i)
        Put(sets, i, SetOf(Upper(tokens[i])));
    return static_cast<int>(tokens.size());
}

int ParseTagText(const std::string& text, std::vector<std::string>& addresses, std::vector<std::string>& names)
{
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t close = text.find(']'); close != std::string::npos; close = text.find(']', start), ++count) {
        const std::string piece = text.substr(start, close - start);
        const std::size_t open = piece.find('[');
        // Text between tags is dropped: "front [Sub:LFX1]" gives address Sub and name LFX1. A tag
        // without a colon puts its whole body in both lists.
        const std::string body = open == std::string::npos ? piece : piece.substr(open + 1);
        const std::size_t colon = body.find(':');
        Put(addresses, count, colon == std::string::npos ? body : body.substr(0, colon));
        Put(names, count, colon == std::string::npos ? body : body.substr(colon + 1));
        start = close + 1;
    }
    return static_cast<int>(count);
}

std::string SpeakerBlocks(const std::string& description, const std::string& block, const std::string& placeholder,
    const SpeakerTagSubstitution& substitute)
{
    std::vector<std::string> speakers;
    std::vector<std::string> outputs;
    std::vector<std::string> blocks;
    std::vector<std::string> banks;
    ParseTagText(description, speakers, outputs);
    processorBlockFromName(description, blocks);
    processorSetFromName(description, banks);
    // The smallest length keeps the index valid in all three lists.
    const std::size_t tags = std::min({speakers.size(), blocks.size(), banks.size()});
    std::string result;
    for (std::size_t i = 0; i < tags; ++i) {
        std::string lines = block;
        // With placeholder "#", the block "GAIN #" and the tag "[Sub:LFX1]" give "SPEAKER: Sub",
        // CR LF, "GAIN XOVER1". Each round starts from a new copy of the block, so replacements do
        // not carry over to the next speaker.
        boost::algorithm::replace_all(lines, placeholder, blocks[i]);
        // The tag refers to the list entries instead of copying them, so a substitution must not
        // keep it beyond the call.
        if (substitute)
            substitute(lines, SpeakerTag{blocks[i], banks[i]});
        if (!result.empty())
            result += "\r\n";
        result += "SPEAKER: " + speakers[i] + "\r\n" + lines;
    }
    return result;
}

int SplitFields(const std::string& line, std::vector<std::string>& out)
{
    // The rest of the line is [begin, end): a long line of many fields is read
    // once, not copied for every field.
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && IsSpace(line[begin]))
        ++begin;
    if (begin == end)
        return 0;
    for (int i = 0; i < 2 && end > begin && (line[end - 1] == '\n' || line[end - 1] == '\r'); ++i)
        --end;
    const auto trim = [&] {
        while (begin < end && IsSpace(line[begin]))
            ++begin;
        while (end > begin && IsSpace(line[end - 1]))
            --end;
    };
    for (;;) {
        trim();
        if (begin < end && line[begin] == '"') {
            const std::size_t close = line.find('"', begin + 1);
            const bool closed = close < end;
            out.push_back("\"" + line.substr(begin + 1, (closed ? close : end) - begin - 1) + "\"");
            begin = closed ? close + 1 : begin + 1;
            trim();
            if (begin == end)
                break;
            continue;
        }
        const std::size_t delimiter = line.find_first_of(fieldDelimiters, begin);
        // The search runs over the whole line, so a delimiter in the trimmed tail counts as none,
        // just like no match.
        if (delimiter >= end) {
            out.push_back(line.substr(begin, end - begin));
            break;
        }
        // Two commas in a row give an empty field: "a,,b" splits into a, an empty string and b.
        out.push_back(line.substr(begin, delimiter - begin));
        begin = delimiter + 1;
    }
    return static_cast<int>(out.size());
}
