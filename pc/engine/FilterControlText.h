#pragma once

// What the filter controls' settings lines share: lines formatted in the C locale
// whatever the user's, and the pieces a pasted line is read from.

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/format.hpp>

#include <locale>
#include <string>

namespace filter_text {

template <class... Arguments>
std::string Formatted(const char* format, const Arguments&... arguments)
{
    boost::format f(format, std::locale::classic());
    (f % ... % arguments);
    return f.str();
}

inline bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The index of the last name of the table whose trimmed, upper-cased text occurs
// in the text, or none: a longer name holding a shorter one wins over it.
template <std::size_t Count, std::size_t Length>
int LastNameIn(const std::string& text, const char (&names)[Count][Length], int none)
{
    int found = none;
    for (std::size_t k = 0; k < Count; ++k) {
        std::string name = names[k];
        boost::algorithm::trim(name, std::locale::classic());
        boost::algorithm::to_upper(name, std::locale::classic());
        if (Contains(text, name.c_str()))
            found = static_cast<int>(k);
    }
    return found;
}

// What separates the fields of a pasted line.
constexpr const char* fieldSeparators = " \t";

// What follows the first separator of a pasted line, or the fallback when the
// line has none.
inline std::string AfterFirstSeparator(const std::string& line, const std::string& withoutSeparator)
{
    const std::size_t at = line.find_first_of(fieldSeparators);
    return at == std::string::npos ? withoutSeparator : line.substr(at + 1);
}

inline const char* TrueFalse(bool on)
{
    return on ? "TRUE" : "FALSE";
}

// The text from a position on, empty when the text is shorter.
inline std::string From(const std::string& text, std::size_t position)
{
    return position < text.size() ? text.substr(position) : std::string();
}

}
