#pragma once

// The limiter parameters of a Tovra output that factory settings set or give back,
// by the end of their names.

namespace zok::sablink_names {

inline constexpr const char* tmax[] = {"VxLimiterTmaxThreshold", "VxLimiterTmaxAttack", "VxLimiterTmaxRelease"};
inline constexpr const char* xmax[] = {"VxLimiterXmaxThreshold", "VxLimiterXmaxFreq", "VxLimiterXmaxMinFreq"};
inline constexpr const char* vx[] = {"VxLimiterVxThreshold",     "VxLimiterVxOvershoot",     "VxLimiterVxThresholdHigh",
                                     "VxLimiterVxOvershootHigh", "VxLimiterVxSplitFreq",     "VxLimiterVxActivated",
                                     "VxLimiterVxThresholdVolts"};

} // namespace zok::sablink_names
