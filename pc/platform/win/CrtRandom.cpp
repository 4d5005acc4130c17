#include "win/CrtRandom.h"

#include <random>

namespace win {

namespace {

constexpr unsigned firstSeed = 1;
// The engine's low bits are its weakest; a draw takes fifteen from the middle.
constexpr unsigned drawShift = 8;

std::minstd_rand& generator()
{
    thread_local std::minstd_rand engine(firstSeed);
    return engine;
}

} // namespace

int crtRand()
{
    return static_cast<int>((generator()() >> drawShift) & static_cast<unsigned>(crtRandMax));
}

void crtSrand(unsigned seed)
{
    generator().seed(seed);
}

} // namespace win
