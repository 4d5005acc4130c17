#pragma once

#include "devices/quembra/vospa/COAPOption.h"

#include <QtGlobal>
#include <map>

namespace zok {

// What the codec knows of one option number; both length bounds are inclusive.
struct COAPOptionRow
{
    quint16 number;
    COAPOption::Format format;
    const char* name;
    int minimumLength;
    int maximumLength;
};

// The option numbers the codec accepts, built once and only read afterwards.
const std::map<quint16, COAPOptionRow>& coapOptionTable();
// The row of a number, or null when the codec does not know it.
const COAPOptionRow* findCoapOptionRow(quint32 number);

// One response or request code, for the debug text.
struct COAPCodeRow
{
    int codeClass;
    int detail;
    const char* name;
};

// Code byte (class in bits 7-5, detail in bits 4-0) to its row; 0.00 has none.
const std::map<quint8, COAPCodeRow>& coapCodeTable();

} // namespace zok
