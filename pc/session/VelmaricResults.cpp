#include "session/VelmaricResults.h"

#include <charconv>
#include <system_error>

namespace zok {

bool arrayNumberInGroupName(const std::string& name, int& number)
{
    const std::size_t digit = name.find_first_of("0123456789");
    if (digit == std::string::npos)
        return false;
    const char* end = name.data() + name.size();
    return std::from_chars(name.data() + digit, end, number).ec == std::errc();
}

} // namespace zok
