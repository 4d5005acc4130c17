#include "core/NaturalCompare.h"

#include <QByteArray>

namespace {

// ASCII only, so that the order does not change with the program's locale.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char toUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

unsigned char toLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int sign(int difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// Digit runs with a leading zero: digit by digit, the run that ends first is smaller.
int compareFractions(const char*& a, const char*& b)
{
    for (;; ++a, ++b) {
        const bool digitA = isDigit(*a);
        const bool digitB = isDigit(*b);
        if (!digitA && !digitB)
            return 0;
        if (!digitA)
            return -1;
        if (!digitB)
            return 1;
        if (*a != *b)
            return sign(*a - *b);
    }
}

// Digit runs by value: the longer run is larger, at equal length the first difference decides.
int compareIntegers(const char*& a, const char*& b)
{
    int lengthA = 0;
    int lengthB = 0;
    while (isDigit(a[lengthA]))
        ++lengthA;
    while (isDigit(b[lengthB]))
        ++lengthB;
    if (lengthA != lengthB)
        return sign(lengthA - lengthB);
    for (int i = 0; i < lengthA; ++i) {
        if (a[i] != b[i])
            return sign(a[i] - b[i]);
    }
    a += lengthA;
    b += lengthB;
    return 0;
}

} // namespace

int naturalCompare(const char* a, const char* b, bool ignoreCase)
{
    a = a ? a : "";
    b = b ? b : "";
    for (;;) {
        while (isSpace(*a))
            ++a;
        while (isSpace(*b))
            ++b;

        if (isDigit(*a) && isDigit(*b)) {
            const int result = *a == '0' || *b == '0' ? compareFractions(a, b) : compareIntegers(a, b);
            if (result != 0)
                return result;
            continue;
        }

        if (*a == '\0' && *b == '\0')
            return 0;
        const signed char ca = static_cast<signed char>(ignoreCase ? toUpper(*a) : *a);
        const signed char cb = static_cast<signed char>(ignoreCase ? toUpper(*b) : *b);
        if (ca != cb)
            return sign(ca - cb);
        ++a;
        ++b;
    }
}

int naturalCompareLatin1(const QString& a, const QString& b)
{
    return naturalCompare(a.toLatin1().constData(), b.toLatin1().constData(), true);
}

bool naturalLessLocal8Bit(const QString& a, const QString& b)
{
    return naturalCompare(a.toLocal8Bit().constData(), b.toLocal8Bit().constData(), true) < 0;
}

int compareBytes(const char* a, int lengthA, const char* b, int lengthB, bool ignoreCase)
{
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    lengthA = qMax(lengthA, 0);
    lengthB = qMax(lengthB, 0);
    const int length = qMax(lengthA, lengthB);
    for (int i = 0; i < length; ++i) {
        unsigned char ca = i < lengthA ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char cb = i < lengthB ? static_cast<unsigned char>(b[i]) : 0;
        if (ignoreCase) {
            ca = toLower(ca);
            cb = toLower(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == '\0')
            return 0;
    }
    return 0;
}
