#pragma once

#include <QString>

// Natural order of NUL-terminated byte strings: -1, 0 or 1. White space is skipped,
// digit runs compare by value ("item2" before "item10"), and runs with a leading
// zero compare as fractions ("x007" before "x07"). Other bytes compare as signed
// chars, upper-cased first when ignoring case. A null pointer reads as empty.
int naturalCompare(const char* a, const char* b, bool ignoreCase);

// Natural order ignoring case, on the Latin-1 forms.
int naturalCompareLatin1(const QString& a, const QString& b);
// True when a sorts before b in natural order ignoring case, on the local 8-bit forms.
bool naturalLessLocal8Bit(const QString& a, const QString& b);

// Byte order (unsigned, lower-cased first when ignoring case) of two buffers; a NUL
// in both ends the comparison. A buffer that ends reads on as NULs, so a shorter
// buffer whose bytes begin the longer one sorts first unless the longer continues
// with a NUL. A missing buffer sorts before a present one; two missing ones are equal.
int compareBytes(const char* a, int lengthA, const char* b, int lengthB, bool ignoreCase);
