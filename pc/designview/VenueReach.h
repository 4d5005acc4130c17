#pragma once

namespace zok {

class Venue;

// How far the venue's plan reaches from the origin along x or y, in millimetres; 0
// without a venue. Grid and axes grow until they reach past it.
double venuePlanReach(const Venue* venue);

} // namespace zok
