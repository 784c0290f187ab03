// The desktop advertising network: loads answered after their delay with the outcome set, shows
// of loaded ads, and every event raised on the network's thread and delivered on the main thread.
#include "support/World.h"

#include "services/Ads.h"

#include <set>
#include <thread>

namespace qmr::test {
namespace {

using engine::AdEvent;
using engine::AdFormat;
using Outcome = engine::DesktopAds::LoadOutcome;

// Each test gets its own world with a freshly installed desktop network. Events take two hops to
// reach heard: the network's thread raises them, then a frame of the world delivers them. A test
// that checks heard without both hops sees nothing.
class Ads : public ::testing::Test {
public:
    Ads() {
        engine::Ads::install(world.engine, std::make_unique<engine::DesktopAds>());
        ads().initialize("app");
    }
    // The reference cast throws std::bad_cast if some other network is installed, so a wrong
    // set-up ends the test at once.
    engine::DesktopAds& ads() { return dynamic_cast<engine::DesktopAds&>(engine::Ads::current()); }
    /// Records every event of `ad` with the thread it reached the listener on.
    void listen(engine::AdId ad) {
        ads().subscribe(ad, [this](const AdEvent& e) {
            heard.push_back(e);
            // The flag latches: a single event on another thread turns it false for good, so one
            // check after the last case covers all events heard.
            onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
        });
    }
    // The order matters. Settling first gives the network's thread its chance to raise what is
    // due, and the step then hands it to the listeners. Stepping first could leave the events
    // waiting for another frame.
    void settleStep() {
        ads().settle();
        world.step();
    }
    std::vector<AdEvent::Kind> kinds() const {
        std::vector<AdEvent::Kind> out;
        for (const AdEvent& e : heard) out.push_back(e.kind);
        return out;
    }

    World world;
    std::vector<AdEvent> heard;
    bool onMainThread = true;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(Ads, ALoadAnswersWithItsOutcomeOnTheMainThreadInALaterFrame) {
    struct Case {
        Outcome outcome;
        std::string message;
        AdEvent::Kind kind;
        std::string reason;
    };
    // An error without a message of its own is reported as "Network error", while "Timed out"
    // replaces that text. No fill has its own fixed reason.
    const Case cases[] = {
        {Outcome::Loaded, "", AdEvent::Kind::Loaded, ""},
        {Outcome::NoFill, "", AdEvent::Kind::FailedToLoad, "No fill"},
        {Outcome::Error, "", AdEvent::Kind::FailedToLoad, "Network error"},
        {Outcome::Error, "Timed out", AdEvent::Kind::FailedToLoad, "Timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        heard.clear();
        // The outcome has to be set before the load that it answers. A new interstitial for each
        // case means that each id gets just one listener.
        ads().setLoadOutcome(AdFormat::Interstitial, c.outcome, c.message);
        const engine::AdId ad = ads().createInterstitial();
        listen(ad);
        ads().load(ad, "unit");
        ads().settle();
        EXPECT_TRUE(heard.empty()) << "never inside the call or before the next frame";
        world.step();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].kind, c.kind);
        EXPECT_EQ(heard[0].message, c.reason);
        EXPECT_EQ(ads().isLoaded(ad), c.outcome == Outcome::Loaded);
    }
    EXPECT_TRUE(onMainThread);
    // Requests are recorded whatever their outcome: four cases with one load each give 4, though
    // only one ad was loaded.
    EXPECT_EQ(ads().loadRequests().size(), 4u);
}

TEST_F(Ads, AShowOfALoadedAdRaisesItsEventsInOrderAndUsesItUp) {
    using K = AdEvent::Kind;
    struct Case {
        bool rewarded;
        bool watched;
        std::vector<K> events;
    };
    std::set<engine::AdId> listened;
    // The reward needs both a rewarded ad and a watch to the end. The last case is watched to the
    // end too, but an interstitial gives no Rewarded event.
    const Case cases[] = {
        {true, true, {K::Loaded, K::Opening, K::Started, K::Rewarded, K::Closed}},
        {true, false, {K::Loaded, K::Opening, K::Started, K::Closed}},
        {false, true, {K::Loaded, K::Opening, K::Started, K::Closed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rewarded << c.watched);
        heard.clear();
        ads().setWatchedToEnd(c.watched);
        const engine::AdId ad = c.rewarded ? ads().rewardedVideo() : ads().createInterstitial();
        // The first two cases share the one rewarded video id. A second subscription would make
        // the second case hear every event twice, so only the first insertion of an id listens.
        if (listened.insert(ad).second) listen(ad);
        ads().load(ad, "unit");
        settleStep();
        ads().show(ad);
        // The ad is used up inside the show call, before any of its events has been delivered.
        EXPECT_FALSE(ads().isLoaded(ad));
        settleStep();
        EXPECT_EQ(kinds(), c.events);
        // The list is not cleared here, so a second show that raised anything would lengthen it:
        // the first case must still hold its five events.
        ads().show(ad);
        settleStep();
        EXPECT_EQ(kinds(), c.events) << "a used-up ad shows nothing";
    }
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(ads().rewardedVideo(), ads().rewardedVideo()) << "one rewarded video for the run";
}

TEST_F(Ads, ADestroyedInterstitialIsNoLongerHeard) {
    const engine::AdId ad = ads().createInterstitial();
    listen(ad);
    ads().load(ad, "unit");
    // The load has been asked for but not delivered. Destroying the ad silences that answer, and
    // the later show is not even recorded.
    ads().destroy(ad);
    settleStep();
    ads().show(ad);
    settleStep();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(ads().shows().empty());
}

TEST_F(Ads, ALoadWithADelayIsNotAnsweredBeforeIt) {
    ads().setLoadDelay(60);
    const engine::AdId ad = ads().rewardedVideo();
    listen(ad);
    ads().load(ad, "unit");
    settleStep();
    // With the frame inside settleStep this makes six frames. Settling does not force an answer
    // that is not yet due.
    world.step(5);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(ads().isLoaded(ad));
    // The network goes away with the load still waiting; its thread ends without raising it.
}

} // namespace
} // namespace qmr::test
