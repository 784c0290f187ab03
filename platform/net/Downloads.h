#pragma once
// Text downloads over https. A request runs on a worker thread; its outcome reaches the main
// thread on a later frame, where a routine awaits it:
//
//   std::shared_ptr<engine::Download> d = engine::Downloads::current().post(link);
//   co_await d->finished();
//   if (d->ok()) use(d->text()); else log(d->error());
//
// Only https addresses are fetched; another scheme and any redirect are refused. Certificates are
// verified (against `caFile` when set, else the system's store). A request that runs past the
// timeout or whose body passes the size limit fails, and so does a status outside 200..299.
#include "core/Engine.h"
#include "time/Routine.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

struct DownloadSettings {
    long timeoutMs = 30000;           // the whole request, connection included
    size_t maxBytes = 1024 * 1024;    // largest body accepted
    std::string caFile;               // PEM file of trusted authorities; empty: the system's
};

/// One request. Read its outcome on the main thread once it has finished.
class Download {
public:
    /// Awaitable: resumes on the first later frame after the request has ended.
    WaitAwaiter finished() const;
    /// The outcome has been handed to the main thread.
    bool done() const { return done_.load(std::memory_order_acquire); }
    bool ok() const { return done() && error_.empty(); }
    /// The body (empty until done, or after an error).
    const std::string& text() const { return text_; }
    /// Why the request failed; empty on success.
    const std::string& error() const { return error_; }
    /// The response status; 0 when none arrived.
    long status() const { return status_; }
    const std::string& url() const { return url_; }

private:
    friend class Downloads;
    void finish(long status, std::string text, std::string error);

    std::string url_;
    std::string text_;
    std::string error_;
    long status_ = 0;
    std::atomic<bool> done_{false};
};

/// The engine's downloader. Its destruction cancels running requests and waits for their threads.
class Downloads final : public EngineService {
public:
    Downloads() = default;
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;
    ~Downloads() override;

    /// The downloader of the engine alive now.
    static Downloads& current();

    DownloadSettings settings;

    /// GET `url`.
    std::shared_ptr<Download> get(std::string url);
    /// POST an empty form to `url`.
    std::shared_ptr<Download> post(std::string url);

    /// True when `url` starts with "https://" (letters of the scheme in any case).
    static bool isHttps(std::string_view url);

private:
    std::shared_ptr<Download> start(std::string url, bool form);

    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::thread> workers_;
};

} // namespace engine
