#pragma once
// Hands work from platform SDKs to the engine's main thread. An SDK (or its desktop stand-in)
// posts a task from whatever thread it reports on; the engine runs it in a later frame, before
// update, so SDK results never touch game state inside the call that asked for them.
//
// Each engine has one, made on first use: MainThread::current() (or engine.service<MainThread>()).
#include "core/Engine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThread final : public EngineService, public EngineModule {
    struct Task {
        int64_t frame = -1;  // the frame it was posted in; -1 from another thread
        std::function<void()> run;
    };
    struct Inbox {
        std::mutex mutex;
        std::vector<Task> queue;
        bool open = true;  // false once the hand-over is gone
    };

public:
    /// What an SDK thread keeps to post from: it may outlive the engine, and a post after the
    /// hand-over is gone is dropped.
    class Poster {
    public:
        /// As MainThread::post from another thread; nothing once the hand-over is gone.
        void post(std::function<void()> task) const;

    private:
        friend class MainThread;
        explicit Poster(std::shared_ptr<Inbox> inbox) : inbox_(std::move(inbox)) {}
        std::shared_ptr<Inbox> inbox_;
    };

    MainThread() : EngineModule(ModuleRank::mainThread) {}
    ~MainThread() override;
    MainThread(const MainThread&) = delete;
    MainThread& operator=(const MainThread&) = delete;

    /// The hand-over of the engine alive now (made on first use).
    static MainThread& current();

    /// Queues `task` to run on the main thread with the input of a frame: from the main thread,
    /// a later frame than the one it was posted in (the next one when posted between frames);
    /// from any other thread, the next frame to sample input. Never inside this call. Tasks run
    /// in the order posted; a task may post more, which wait for a later frame in turn.
    void post(std::function<void()> task);
    /// Tasks posted and not run yet.
    size_t pending() const;
    /// A poster for threads that may still report while the engine shuts down.
    Poster poster() const { return Poster(inbox_); }

    /// Runs the tasks that are due.
    void sampleInput() override;

private:
    const std::thread::id mainThread_ = std::this_thread::get_id();
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};

} // namespace engine
