#pragma once

#include <vector>

// Plane geometry in degrees (a line is y = slope x + intercept) and small
// functions over lists of numbers, shared by the engine's filter, export and
// dialog code.

struct PlanePoint {
    double x;
    double y;
};

void CartesianToPolar(double x1, double y1, double x2, double y2, double& distance, double& angle);
// False, the outputs untouched, for a vertical line.
bool LineFromPoints(double x1, double y1, double x2, double y2, double& slope, double& intercept);
void LineFromPointAngle(double x, double y, double angle, double& slope, double& intercept);
// Parallel lines give a point that is not finite.
PlanePoint IntersectLines(double slope1, double intercept1, double slope2, double intercept2);
PlanePoint IntersectLinesAtAngles(PlanePoint point1, double angle1, PlanePoint point2, double angle2);

int ReverseValues(double* values, int n);
// In single precision, from the extreme float: the start value when n <= 0.
double MaxValue(const double* values, int n);
double MinValue(const double* values, int n);
double MinOfList(const std::vector<double>& values);
// The first index strictly within the tolerance, -1 when none.
int FindNearValue(const std::vector<double>& values, double value, double tolerance);
// For each probe, how many values lie within the tolerance of it; returns 0.
int CountNearValues(
    const std::vector<double>& values, const std::vector<double>& probes, std::vector<double>& out, double tolerance);
// Appends each value that out holds nothing near yet; returns the new length of out.
int AppendDistinctValues(const std::vector<double>& values, std::vector<double>& out, double tolerance);
