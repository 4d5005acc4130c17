#pragma once

#include <QtGlobal>

#include <atomic>

namespace zok {

// Draws the 4-byte tokens of one connection: the counter becomes (counter + 1)
// masked to 28 bits and the token is that plus the counter's base. The GUI thread
// and the workers that prepare transfers draw from the same counter, so a draw is
// one atomic step; a worker keeps the counter itself, never the connection, which
// may go away while the worker still runs.
class VospaTokenCounter
{
public:
    static constexpr quint32 mask = 0x0FFFFFFF;

    explicit VospaTokenCounter(quint32 base) : base_(base) {}
    VospaTokenCounter(const VospaTokenCounter&) = delete;
    VospaTokenCounter& operator=(const VospaTokenCounter&) = delete;

    quint32 next()
    {
        quint32 current = counter_.load(std::memory_order_relaxed);
        quint32 advanced;
        do {
            advanced = (current + 1) & mask;
        } while (!counter_.compare_exchange_weak(current, advanced, std::memory_order_relaxed));
        return advanced + base_;
    }

private:
    const quint32 base_;
    std::atomic<quint32> counter_{0};
};

} // namespace zok
