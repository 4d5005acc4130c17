#pragma once

#include <chrono>

// Runs a kernel once and gives its wall time in seconds; the kernel's result
// goes to check, so that the compiler cannot drop the work.
template <class Kernel>
double Seconds(Kernel&& kernel, double& check)
{
    const auto start = std::chrono::steady_clock::now();
    check = kernel();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}
