#include "devices/quembra/vospa/COAPTables.h"

namespace zok {

namespace {

// Built before main runs, so that no thread ever sees it half filled.
[[maybe_unused]] const std::map<quint16, COAPOptionRow>& optionTable = coapOptionTable();
[[maybe_unused]] const std::map<quint8, COAPCodeRow>& codeTable = coapCodeTable();

} // namespace

const std::map<quint16, COAPOptionRow>& coapOptionTable()
{
    static const std::map<quint16, COAPOptionRow> table = [] {
        const COAPOptionRow rows[] = {
            {COAPOption::IfMatch, COAPOption::Opaque, "If-Match", 0, 8},
            {COAPOption::UriHost, COAPOption::String, "Uri-Host", 1, 255},
            {COAPOption::ETag, COAPOption::Opaque, "ETag", 1, 8},
            {COAPOption::IfNoneMatch, COAPOption::Empty, "If-None-Match", 0, 0},
            {COAPOption::Observe, COAPOption::UInt, "Observe", 0, 3},
            {COAPOption::UriPort, COAPOption::UInt, "Uri-Port", 0, 2},
            {COAPOption::LocationPath, COAPOption::String, "Location-Path", 0, 255},
            {COAPOption::UriPath, COAPOption::String, "Uri-Path", 0, 255},
            {COAPOption::ContentFormat, COAPOption::UInt, "Content-Format", 0, 2},
            {COAPOption::MaxAge, COAPOption::UInt, "Max-Age", 0, 4},
            {COAPOption::UriQuery, COAPOption::String, "Uri-Query", 0, 255},
            {COAPOption::Accept, COAPOption::UInt, "Accept", 0, 2},
            {COAPOption::LocationQuery, COAPOption::String, "Location-Query", 0, 255},
            {COAPOption::Block2, COAPOption::UInt, "Block2", 0, 3},
            {COAPOption::Block1, COAPOption::UInt, "Block1", 0, 3},
            {COAPOption::ProxyUri, COAPOption::String, "Proxy-Uri", 1, 1034},
            {COAPOption::ProxyScheme, COAPOption::String, "Proxy-Scheme", 1, 255},
            {COAPOption::Size1, COAPOption::UInt, "Size1", 0, 4},
        };
        std::map<quint16, COAPOptionRow> entries;
        for (const COAPOptionRow& row : rows)
            entries.emplace(row.number, row);
        return entries;
    }();
    return table;
}

const COAPOptionRow* findCoapOptionRow(quint32 number)
{
    if (number > 0xFFFF)
        return nullptr;
    const auto& table = coapOptionTable();
    const auto found = table.find(quint16(number));
    return found == table.end() ? nullptr : &found->second;
}

const std::map<quint8, COAPCodeRow>& coapCodeTable()
{
    static const std::map<quint8, COAPCodeRow> table = [] {
        const COAPCodeRow rows[] = {
            {0, 1, "GET"},
            {0, 2, "POST"},
            {0, 3, "PUT"},
            {0, 4, "DELETE"},
            {2, 1, "Created"},
            {2, 2, "Deleted"},
            {2, 3, "Valid"},
            {2, 4, "Changed"},
            {2, 5, "Content"},
            {2, 31, "Continue"},
            {4, 0, "Bad Request"},
            {4, 1, "Unauthorized"},
            {4, 2, "Bad Option"},
            {4, 3, "Forbidden"},
            {4, 4, "Not Found"},
            {4, 5, "Method Not Allowed"},
            {4, 6, "Not Acceptable"},
            {4, 8, "RequestEntityIncomplete"},
            {4, 12, "Precondition Failed"},
            {4, 13, "Request Entity Too Large"},
            {4, 15, "Unsupported Content-Format"},
            {5, 0, "Internal Server Error"},
            {5, 1, "Not Implemented"},
            {5, 2, "Bad Gateway"},
            {5, 3, "Service Unavailable"},
            {5, 4, "Gateway Timeout"},
            {5, 5, "Proxying Not Supported"},
            {7, 0, "Unassigned"},
            {7, 1, "CSM"},
            {7, 2, "Ping"},
            {7, 3, "Pong"},
            {7, 4, "Release"},
            {7, 5, "Abort"},
        };
        std::map<quint8, COAPCodeRow> entries;
        for (const COAPCodeRow& row : rows)
            entries.emplace(quint8(row.codeClass << 5 | row.detail), row);
        return entries;
    }();
    return table;
}

} // namespace zok
