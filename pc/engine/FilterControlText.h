#pragma once

// What the filter controls' settings lines share: lines formatted in the C locale
// whatever the user's, and the pieces a pasted line is read from.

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

// The text from a position on, empty when the text is shorter.
inline std::string From(const std::string& text, std::size_t position)
{
    return position < text.size() ? text.substr(position) : std::string();
}

}
