#include "services/MainThread.h"

#include <algorithm>

namespace engine {

MainThread& MainThread::current() { return Engine::current().service<MainThread>(); }

MainThread::~MainThread() {
    std::vector<Task> dropped;
    std::lock_guard lock(inbox_->mutex);
    inbox_->open = false;
    dropped.swap(inbox_->queue);
}

void MainThread::Poster::post(std::function<void()> task) const {
    if (!task || !inbox_) return;
    std::lock_guard lock(inbox_->mutex);
    if (inbox_->open) inbox_->queue.push_back({-1, std::move(task)});
}

void MainThread::post(std::function<void()> task) {
    if (!task) return;
    // Only the main thread may read the clock.
    const int64_t frame = std::this_thread::get_id() == mainThread_ ? Engine::current().time().frameCount() : -1;
    std::lock_guard lock(inbox_->mutex);
    inbox_->queue.push_back({frame, std::move(task)});
}

size_t MainThread::pending() const {
    std::lock_guard lock(inbox_->mutex);
    return inbox_->queue.size();
}

void MainThread::sampleInput() {
    const int64_t now = Engine::current().time().frameCount();
    std::vector<Task> due;
    {
        std::lock_guard lock(inbox_->mutex);
        std::vector<Task>& queue = inbox_->queue;
        // Only tasks from an earlier frame: one posted in this frame's loads waits for the next.
        auto firstLater =
            std::stable_partition(queue.begin(), queue.end(), [&](const Task& t) { return t.frame < now; });
        due.assign(std::make_move_iterator(queue.begin()), std::make_move_iterator(firstLater));
        queue.erase(queue.begin(), firstLater);
    }
    // Outside the lock: a task may post again.
    for (Task& t : due) t.run();
}

} // namespace engine
