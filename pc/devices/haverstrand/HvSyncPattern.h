#pragma once

#include <QString>
#include <QVector>

namespace zok {

// One group of amplifier parameters that reading and synchronising an amplifier's
// state covers. The pattern goes to the amplifier as written: it expands "*" (any
// rest) and "?" (one character) itself when it answers.
struct HvSyncPattern
{
    static constexpr char getOnly = 'g';
    static constexpr char getAndSet = '*';

    QString pattern;
    char kind = getAndSet;
};

// The fixed table, in the order the amplifier is asked.
const QVector<HvSyncPattern>& syncPatterns();

} // namespace zok
