/*
 * Keeps a listener list per ad and simulates an ad network with one worker thread. Loads and shows
 * become timed jobs in a queue; the worker runs each when due, and the job passes its events to
 * post, which queues them for the main thread, where deliver calls the listeners. One mutex guards
 * the ads, settings, records and queue. The listener lists have no lock, so they belong to the
 * main thread.
 */
#include "services/Ads.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "services/PlatformService.h"

#include <fmt/ranges.h>

#include <algorithm>

namespace engine {

namespace {

const char* formatName(AdFormat format) { return format == AdFormat::Rewarded ? "rewarded video" : "interstitial"; }

} // namespace

std::string AdEvent::text() const { return fmt::format("[{} {}]", formatName(format), ad); }

Ads& Ads::current() { return Engine::current().service<PlatformService<Ads>>().get(); }

void Ads::install(Engine& engine, std::unique_ptr<Ads> ads) {
    engine.service<PlatformService<Ads>>().install(std::move(ads));
}

std::unique_ptr<Ads> Ads::makeDefault() { return std::make_unique<DesktopAds>(); }

void Ads::subscribe(AdId ad, Listener listener) {
    // Id 0 and empty functions are dropped, as calling an empty std::function in deliver would
    // throw.
    if (ad != 0 && listener) listeners_[ad].push_back(std::move(listener));
}

void Ads::deliver(const AdEvent& event) {
    const auto found = listeners_.find(event.ad);
    if (found == listeners_.end()) return;
    // A copy: a listener may subscribe or destroy the ad.
    const std::vector<Listener> listeners = found->second;
    for (const Listener& l : listeners) l(event);
}

void Ads::unsubscribe(AdId ad) { listeners_.erase(ad); }

// ---- desktop ----

DesktopAds::DesktopAds() : poster_(MainThread::current().poster()), worker_([this] { work(); }) {}

// Drops jobs still queued, but a job already running finishes before the join returns. The flag is
// set under the lock so the worker cannot miss it between its test and its wait.
DesktopAds::~DesktopAds() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void DesktopAds::initialize(std::string_view appId) {
    std::lock_guard lock(mutex_);
    if (initialized_) return;
    initialized_ = true;
    appId_ = appId;
    log::info("Ads: started for {}", appId);
}

bool DesktopAds::isInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

AdId DesktopAds::rewardedVideo() {
    std::lock_guard lock(mutex_);
    // Zero means not made yet. Ids share one counter from 1: if an interstitial took 1, the first
    // call here takes 2 and later calls return 2 again.
    if (rewarded_ == 0) {
        rewarded_ = nextId_++;
        ads_[rewarded_] = AdFormat::Rewarded;
    }
    return rewarded_;
}

AdId DesktopAds::createInterstitial() {
    std::lock_guard lock(mutex_);
    const AdId id = nextId_++;
    ads_[id] = AdFormat::Interstitial;
    return id;
}

// An unknown id counts as Rewarded, so callers that care must check ads_ themselves.
AdFormat DesktopAds::formatOf(AdId ad) const {
    const auto found = ads_.find(ad);
    return found == ads_.end() ? AdFormat::Rewarded : found->second;
}

void DesktopAds::load(AdId ad, std::string_view unitId, const AdRequest& request) {
    Clock::time_point due;
    {
        std::lock_guard lock(mutex_);
        if (!ads_.contains(ad)) {
            log::error("Ads: load for {} asked of an ad that does not exist ({})", unitId, ad);
            return;
        }
        const AdFormat format = formatOf(ad);
        loadRequests_.push_back({ad, format, std::string(unitId), request.testDevices});
        if (request.testDevices.empty()) log::info("Ads: load {} for {}", formatName(format), unitId);
        else log::info("Ads: load {} for {} on test devices {}", formatName(format), unitId, fmt::join(request.testDevices, ", "));
        // The delay is fixed at the request, while the outcome is looked up when the job runs, so
        // an outcome set during the delay still applies.
        due = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(loadDelay_));
    }
    schedule(due, [this, ad] {
        AdEvent event;
        event.ad = ad;
        {
            std::lock_guard lock(mutex_);
            // The ad may have been destroyed during the delay; then no event is raised.
            if (!ads_.contains(ad)) return;
            event.format = formatOf(ad);
            // A format never configured gets a default entry here, which means Loaded.
            const Outcome& o = outcomes_[event.format];
            if (o.outcome == LoadOutcome::Loaded) {
                loaded_[ad] = true;
                event.kind = AdEvent::Kind::Loaded;
            } else {
                loaded_[ad] = false;
                event.kind = AdEvent::Kind::FailedToLoad;
                event.message = !o.message.empty()                    ? o.message
                                : o.outcome == LoadOutcome::NoFill ? "No fill"
                                                                   : "Network error";
            }
        }
        post(std::move(event));
    });
}

bool DesktopAds::isLoaded(AdId ad) const {
    std::lock_guard lock(mutex_);
    const auto found = loaded_.find(ad);
    return found != loaded_.end() && found->second;
}

void DesktopAds::show(AdId ad) {
    AdFormat format;
    bool watched = false;
    {
        std::lock_guard lock(mutex_);
        format = formatOf(ad);
        auto found = loaded_.find(ad);
        if (!ads_.contains(ad) || found == loaded_.end() || !found->second) {
            log::info("Ads: {} is not loaded, nothing shows", formatName(format));
            return;
        }
        found->second = false;  // an ad shows once
        shows_.push_back(ad);
        // Copied now, so a later setWatchedToEnd does not change a show already under way.
        watched = watchedToEnd_;
    }
    log::info("Ads: shows {}", formatName(format));
    schedule(Clock::now(), [this, ad, format, watched] {
        using K = AdEvent::Kind;
        // A rewarded video watched to its end gives four events; an interstitial, or a video left
        // early, gives three.
        std::vector<K> kinds = {K::Opening, K::Started};
        if (format == AdFormat::Rewarded && watched) kinds.push_back(K::Rewarded);
        kinds.push_back(K::Closed);
        for (K kind : kinds) {
            AdEvent event{kind, ad, format};
            if (kind == K::Rewarded) {
                event.rewardType = "coins";
                event.rewardAmount = 1;
            }
            post(std::move(event));
        }
    });
}

void DesktopAds::destroy(AdId ad) {
    {
        std::lock_guard lock(mutex_);
        // The rewarded video's id stays valid for the whole run, so it is never erased; an unknown
        // id is ignored too.
        if (ad == rewarded_ || !ads_.erase(ad)) return;
        loaded_.erase(ad);
    }
    unsubscribe(ad);
}

void DesktopAds::setLoadDelay(double seconds) {
    std::lock_guard lock(mutex_);
    loadDelay_ = std::max(0.0, seconds);
}

void DesktopAds::setLoadOutcome(AdFormat format, LoadOutcome outcome, std::string message) {
    std::lock_guard lock(mutex_);
    outcomes_[format] = {outcome, std::move(message)};
}

void DesktopAds::setWatchedToEnd(bool watched) {
    std::lock_guard lock(mutex_);
    watchedToEnd_ = watched;
}

void DesktopAds::raise(AdEvent event) {
    // Uses the same queue as load and show, so an event raised after a show follows that show's
    // events. The ad must still exist when the event reaches the main thread.
    schedule(Clock::now(), [this, event = std::move(event)] { post(event); });
}

void DesktopAds::settle() {
    std::unique_lock lock(mutex_);
    const Clock::time_point now = Clock::now();
    // A running job has already left the queue, so busy_ must be checked as well. Called from
    // inside a job this would never return. The events raised still have to be run by the main
    // thread.
    changed_.wait(lock, [&] { return !busy_ && (jobs_.empty() || jobs_.front().due > now); });
}

std::string DesktopAds::appId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

std::vector<DesktopAds::LoadRequest> DesktopAds::loadRequests() const {
    std::lock_guard lock(mutex_);
    return loadRequests_;
}

std::vector<AdId> DesktopAds::shows() const {
    std::lock_guard lock(mutex_);
    return shows_;
}

void DesktopAds::schedule(Clock::time_point due, std::function<void()> run) {
    {
        std::lock_guard lock(mutex_);
        // upper_bound places a job after those with an equal time: with jobs due at 5, 7 and 7, a
        // new 7 goes last and a new 5 goes second.
        const auto at = std::upper_bound(jobs_.begin(), jobs_.end(), due,
                                         [](Clock::time_point t, const Job& j) { return t < j.due; });
        jobs_.insert(at, {due, std::move(run)});
    }
    // The worker and settle wait on the same condition, so waking just one could wake the wrong
    // one.
    changed_.notify_all();
}

void DesktopAds::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        if (stopping_) return;
        if (jobs_.empty()) {
            changed_.wait(lock);
            continue;
        }
        if (const Clock::time_point due = jobs_.front().due; due > Clock::now()) {
            // Wakes early when a job is added or on shutdown; the loop then looks at the front
            // again, which may now be an earlier job.
            changed_.wait_until(lock, due);
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.erase(jobs_.begin());
        busy_ = true;
        // Jobs take the mutex themselves, and it is not recursive, so running one under the lock
        // would deadlock.
        lock.unlock();
        job.run();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

void DesktopAds::post(AdEvent event) {
    // The posted call can outlive this object, so expiry is tested before any member is touched.
    std::weak_ptr<int> alive = alive_;
    poster_.post([this, alive, event = std::move(event)] {
        if (alive.expired()) return;
        {
            std::lock_guard lock(mutex_);
            if (!ads_.contains(event.ad)) return;  // destroyed since
        }
        // Called without the lock, so listeners can call load, show or destroy.
        deliver(event);
    });
}

} // namespace engine
