#pragma once

#include "definitions/ConnectionData.h"

#include <QString>

namespace zok {

class LineArray;

// A connection record found to join two columns of a group: column is the one asked
// about, neighbour the column the record places beside it.
struct ColumnNeighbour
{
    LineArray* column = nullptr;
    LineArray* neighbour = nullptr;
    ColumnConnection connection;
};

// The sides of a column, as a set of bits.
enum ColumnSide { NoSide = 0, FrontSide = 1, RightSide = 2, BackSide = 4, LeftSide = 8, AllSides = 15 };

// The side a bearing in the column's frame points to: an eighth of a turn around
// each of the four directions, the lower boundary going with the turn before it. A
// bearing that is no number points to no side.
int sideOfBearing(double theta);
// "None", a single side's name, "All", or the names of the bits joined by "|" in the
// order Front, Back, Left, Right.
QString sideName(int sides);
// Takes the first of the set's sides in the order Front, Back, Left, Right out of it;
// 0 for an empty set.
int popSide(int& sides);

} // namespace zok
