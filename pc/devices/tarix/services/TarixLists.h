#pragma once

#include <QString>
#include <QtGlobal>

namespace zok::tarix {

// The n-th element (n from 0) of a list of records whose number equals the given
// one; null when there are not that many.
template <typename List>
auto findNthByNumber(const List& list, int number, int n = 0) -> decltype(&*list.begin())
{
    for (const auto& element : list) {
        if (element.number == number && n-- == 0)
            return &element;
    }
    return nullptr;
}

// The same, by a name compared without regard to case.
template <typename List>
auto findNthByName(const List& list, const QString& name, int n = 0) -> decltype(&*list.begin())
{
    for (const auto& element : list) {
        if (element.name.compare(name, Qt::CaseInsensitive) == 0 && n-- == 0)
            return &element;
    }
    return nullptr;
}

// Field n (from 0) of a comma-separated text as a number; the last field when the
// text has fewer, 0 for an empty field or one that is not a number. Read in the C
// locale.
double commaSeparatedField(const QString& text, int n);

// The numbers of a list such as "1..4,7": decimal numbers separated by commas, two
// numbers joined by ".." standing for the range between them. Reading stops at the
// end or at the first character that does not begin a number; a range whose end is
// below its start holds nothing. Numbers too large for 32 bits read as the largest
// 32-bit number.
class NumberListIterator
{
public:
    explicit NumberListIterator(const QString& text);

    bool hasNext() const { return current <= last; }
    qint64 next();

private:
    void readItem();

    QString text;
    int position = 0;
    qint64 current = 1;
    qint64 last = 0;
};

} // namespace zok::tarix
