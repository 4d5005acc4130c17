#pragma once

namespace zok {

// Turns in radians, in the float the view's geometry works in.
constexpr float fullTurn = 6.2831855f;
constexpr float halfTurn = 3.1415927f;

} // namespace zok
