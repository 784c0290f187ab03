#pragma once
// The advertising network: one rewarded video for the whole run and interstitials made one per
// load. Ads load for a unit id and are shown once each; what happens to them comes back as events
// (loaded, failed to load, opening, started, rewarded, closed, leaving the application). The
// network raises its events on a thread of its own; they are handed to the main thread and reach
// the ad's listeners there, in a later frame, never inside the call that caused them.
//
// The desktop implementation loads after a delay it is set to (real seconds) with the outcome it
// is set to (loaded, no fill, another error), and a show of a loaded ad raises opening, started,
// rewarded (a rewarded video watched to its end) and closed.
#include "services/MainThread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class Engine;

enum class AdFormat { Rewarded, Interstitial };

/// One ad object of the network; 0 is none.
using AdId = uint64_t;

struct AdEvent {
    enum class Kind { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeavingApplication };
    Kind kind = Kind::Loaded;
    AdId ad = 0;
    AdFormat format = AdFormat::Rewarded;
    std::string message;     // FailedToLoad: the network's reason
    std::string rewardType;  // Rewarded: what the reward is
    double rewardAmount = 0; // Rewarded: how much of it

    /// The event's data as text, for log lines: "[<format> <id>]".
    std::string text() const;
};

/// What goes with a load besides the unit id.
struct AdRequest {
    std::vector<std::string> testDevices;  // devices that are served test ads only
};

class Ads {
public:
    using Listener = std::function<void(const AdEvent&)>;

    /// The network's own unit ids that always serve test ads.
    static constexpr const char* testRewardedUnit = "qm-test-unit/rewarded-video";
    static constexpr const char* testInterstitialUnit = "qm-test-unit/interstitial";

    virtual ~Ads() = default;

    /// Starts the network for the application `appId`; later calls do nothing.
    virtual void initialize(std::string_view appId) = 0;
    virtual bool isInitialized() const = 0;
    /// The one rewarded-video object of the run.
    virtual AdId rewardedVideo() = 0;
    /// A new interstitial, not loaded.
    virtual AdId createInterstitial() = 0;
    /// Asks `ad` to load for `unitId`; the outcome comes as a Loaded or FailedToLoad event.
    virtual void load(AdId ad, std::string_view unitId, const AdRequest& request) = 0;
    /// A load with a default request.
    void load(AdId ad, std::string_view unitId) { load(ad, unitId, AdRequest{}); }
    virtual bool isLoaded(AdId ad) const = 0;
    /// Shows `ad` when it is loaded (it is used up by the show); an ad not loaded does not appear.
    virtual void show(AdId ad) = 0;
    /// Ends an interstitial: it shows no more and its events are no longer delivered.
    virtual void destroy(AdId ad) = 0;

    /// Adds a listener of `ad`'s events, told on the main thread in the order added.
    void subscribe(AdId ad, Listener listener);

    /// The network of the engine alive now (the desktop one unless another was installed).
    static Ads& current();
    /// Replaces `engine`'s network; null puts the desktop one back.
    static void install(Engine& engine, std::unique_ptr<Ads> ads);
    /// The desktop implementation.
    static std::unique_ptr<Ads> makeDefault();

protected:
    /// Tells `event.ad`'s listeners. Call it on the main thread.
    void deliver(const AdEvent& event);
    /// Forgets `ad`'s listeners.
    void unsubscribe(AdId ad);

private:
    std::map<AdId, std::vector<Listener>> listeners_;
};

class DesktopAds final : public Ads {
public:
    enum class LoadOutcome { Loaded, NoFill, Error };
    struct LoadRequest {
        AdId ad = 0;
        AdFormat format = AdFormat::Rewarded;
        std::string unitId;
        std::vector<std::string> testDevices;
    };

    DesktopAds();
    ~DesktopAds() override;
    DesktopAds(const DesktopAds&) = delete;
    DesktopAds& operator=(const DesktopAds&) = delete;

    void initialize(std::string_view appId) override;
    bool isInitialized() const override;
    AdId rewardedVideo() override;
    AdId createInterstitial() override;
    /// Logs "Ads: load <format> for <unit>" (and the test devices when the request names any) and
    /// answers after the load delay.
    void load(AdId ad, std::string_view unitId, const AdRequest& request) override;
    using Ads::load;
    bool isLoaded(AdId ad) const override;
    /// A loaded ad raises opening, started, rewarded (a rewarded video watched to its end) and
    /// closed; an ad not loaded logs "Ads: <format> is not loaded, nothing shows".
    void show(AdId ad) override;
    void destroy(AdId ad) override;

    /// Real seconds from a load request to its answer (0 unless set).
    void setLoadDelay(double seconds);
    /// How later loads of `format` end (loaded unless set); `message` is the reason of a failure
    /// ("No fill" and "Network error" when empty).
    void setLoadOutcome(AdFormat format, LoadOutcome outcome, std::string message = {});
    /// Whether a rewarded video is watched to its end (true unless set).
    void setWatchedToEnd(bool watched);
    /// Raises `event` from the network's thread, as the network would.
    void raise(AdEvent event);
    /// Waits until the network's thread has raised every event due by now.
    void settle();

    std::string appId() const;
    /// Every load asked for, in order.
    std::vector<LoadRequest> loadRequests() const;
    /// The ads shown (loaded when shown), in order.
    std::vector<AdId> shows() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Job {
        Clock::time_point due;
        std::function<void()> run;  // on the network's thread, without the lock
    };
    struct Outcome {
        LoadOutcome outcome = LoadOutcome::Loaded;
        std::string message;
    };

    void schedule(Clock::time_point due, std::function<void()> run);
    void work();
    /// Hands `event` to the main thread, where it reaches the listeners unless this network or the
    /// ad is gone. From the network's thread.
    void post(AdEvent event);
    AdFormat formatOf(AdId ad) const;  // under the lock

    MainThread::Poster poster_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Job> jobs_;  // by due time, posting order among equals
    bool busy_ = false;
    bool stopping_ = false;

    std::string appId_;
    bool initialized_ = false;
    AdId rewarded_ = 0;
    AdId nextId_ = 1;
    std::map<AdId, AdFormat> ads_;  // the ads alive
    std::map<AdId, bool> loaded_;
    std::map<AdFormat, Outcome> outcomes_;
    double loadDelay_ = 0;
    bool watchedToEnd_ = true;
    std::vector<LoadRequest> loadRequests_;
    std::vector<AdId> shows_;

    std::thread worker_;  // last: it starts once everything above exists
};

} // namespace engine
