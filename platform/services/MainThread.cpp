#include "services/MainThread.h"

#include <algorithm>

namespace engine {

MainThread& MainThread::current() { return Engine::current().service<MainThread>(); }

void MainThread::post(std::function<void()> task) {
    if (!task) return;
    // Only the main thread may read the clock.
    const int64_t frame = std::this_thread::get_id() == mainThread_ ? Engine::current().time().frameCount() : -1;
    std::lock_guard lock(mutex_);
    queue_.push_back({frame, std::move(task)});
}

size_t MainThread::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void MainThread::sampleInput() {
    const int64_t now = Engine::current().time().frameCount();
    std::vector<Task> due;
    {
        std::lock_guard lock(mutex_);
        // Only tasks from an earlier frame: one posted in this frame's loads waits for the next.
        auto firstLater =
            std::stable_partition(queue_.begin(), queue_.end(), [&](const Task& t) { return t.frame < now; });
        due.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(firstLater));
        queue_.erase(queue_.begin(), firstLater);
    }
    // Outside the lock: a task may post again.
    for (Task& t : due) t.run();
}

} // namespace engine
