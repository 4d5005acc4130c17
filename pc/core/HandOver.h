#pragma once

#include <mutex>

namespace zok {

// Queued signals carry values from one thread to another under Qt's own locks,
// which the thread sanitizer cannot see. The sending side posts under this lock and
// the receiving side takes it once before it reads what came, so that every
// hand-over is ordered by a lock the sanitizer sees too. Held only while
// posting; a slot run at once on the posting thread may post again.
class HandOver
{
public:
    template <typename Post>
    void send(Post post)
    {
        const std::lock_guard<std::recursive_mutex> lock(mutex);
        post();
    }

    void receive() { const std::lock_guard<std::recursive_mutex> lock(mutex); }

private:
    std::recursive_mutex mutex;
};

} // namespace zok
