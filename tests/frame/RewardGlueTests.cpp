// The advertising glue: one outcome per show, decided by the kind of ad showing, the status toast
// of a failed load, and a reload after every show.
#include "HubScene.h"

#include "frame/Reward_Vantle.h"
#include "services/Ads.h"
#include "services/Attribution.h"
#include "services/Permission.h"
#include "services/Toast.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

namespace qmr::test {
namespace {

using engine::AdFormat;
using Outcome = engine::DesktopAds::LoadOutcome;

// The cast is to a reference, so it throws std::bad_cast if the current service is not the desktop
// one; a wrong set-up ends the test instead of passing a null on.
engine::DesktopAds& ads() { return dynamic_cast<engine::DesktopAds&>(engine::Ads::current()); }
const std::vector<std::string>& toasts() { return dynamic_cast<engine::DesktopToast&>(engine::Toast::current()).shown(); }
const std::vector<std::string>& attribution() {
    return dynamic_cast<engine::DesktopAttribution&>(engine::Attribution::current()).events();
}

class RewardGlue : public HubTest {
public:
    // Everything here is only prepared: the scene entry and the status table are in place before
    // start() runs the hub. The wrapper gets Android ids only, and a test that needs other fields
    // replaces scenes[0] again before it starts.
    RewardGlue() {
        Json h = hub();
        h["children"].push_back(object("ads", {component("Reward_Vantle", {{"appID_Android", "app-a"},
                                                                          {"unitID_Android", "unit-reward"},
                                                                          {"unitIDStateStart_Android", "unit-front"}})}));
        scenes[0].second = scene({h}, "Start");
        // Number 5 is the row a failed show is expected to speak. With English in use the toast is
        // its "eng" text, "No ad for now"; rows 0 to 4 read "status 0" to "status 4", so a wrong
        // row would show up as a different text.
        Json row = {{"messagenumber", 5}, {"messageexplanation", "ad failed"}, {"eng", "No ad for now"},
                    {"kor", "광고 없음"}};
        Json rows = Json::array();
        for (int i = 0; i < 5; ++i) rows.push_back({{"messagenumber", i}, {"eng", "status " + std::to_string(i)}});
        rows.push_back(row);
        // An output stream does not create missing directories, so the folder has to exist before
        // the file is opened.
        std::filesystem::create_directories(content.path / "Resources/DiscriptionFolder");
        // The stream is a temporary that is destroyed at the end of this statement, so the table
        // is flushed and closed before anything can read it.
        std::ofstream(content.path / "Resources/DiscriptionFolder/StatusMessage.json")
            << Json{{"type", "StatusMessage"}, {"fields", {{"dataArray", rows}}}}.dump();
    }
    /// Lets the network's thread raise what is due and the main thread deliver it.
    void settleFrames(int frames = 3) {
        // Each round settles first and steps second, so an event raised in a round can be
        // delivered in the same one. What the delivery sets off, such as a reload, needs a further
        // round, which is why tests with a show ask for six.
        for (int i = 0; i < frames; ++i) {
            ads().settle();
            world.step();
        }
    }
    /// Starts the hub and lets the start-up loads come in.
    void startLoaded() {
        start();
        settleFrames();
    }
    Reward_Vantle& glue() { return *Reward_Vantle::instance; }
    // The actions count instead of setting a flag, so an outcome that is resolved twice gives 2
    // and fails the test. They hold a pointer to the fixture, which outlives the show.
    void expectOutcome() {
        glue().setCallBack([this] { ++successes; }, [this] { ++failures; });
    }
    // Counts the requests made since the network began, the start-up ones included, so a test has
    // to compare with a number taken earlier. The comparison adds 1 for a matching format and 0
    // otherwise.
    int loads(AdFormat format) {
        int n = 0;
        for (const auto& r : ads().loadRequests()) n += r.format == format;
        return n;
    }
    int successes = 0;
    int failures = 0;
};

TEST_F(RewardGlue, StartsTheNetworkWithItsSettingsAndLoadsBothAds) {
    startLoaded();
    EXPECT_EQ(UISceneManager::reward(), &glue());
    EXPECT_EQ(ads().appId(), "app-a");
    // The requests are checked by position: the rewarded video is asked for first and the
    // interstitial second. The size is asserted before, as indexing a shorter list would be
    // undefined.
    const auto requests = ads().loadRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].unitId, "unit-reward");
    EXPECT_EQ(requests[1].unitId, "unit-front");
    EXPECT_TRUE(ads().isLoaded(glue().ad));
    EXPECT_TRUE(ads().isLoaded(glue().interstitial_ad));
    EXPECT_TRUE(world.log.containsPart("광고 로드완료"));
}

TEST_F(RewardGlue, TestModeUsesTheNetworksTestUnitsAndLogsTheIds) {
    // This replaces the scene made by the constructor, because the wrapper needs isTest and a
    // device id from its very start. The unit in the data is still the one logged, while the
    // network is asked for its own test units.
    scenes[0].second = scene({[] {
        Json h = hub();
        h["children"].push_back(object("ads", {component("Reward_Vantle", {{"appID_Android", "app-a"},
                                                                          {"unitID_Android", "unit-reward"},
                                                                          {"isTest", true},
                                                                          {"deviceID", "dev-1"}})}));
        return h;
    }()}, "Start");
    startLoaded();
    EXPECT_TRUE(world.log.contains("\nAppID : app-a \nDeviceID : dev-1\nUnitID : unit-reward"));
    const auto requests = ads().loadRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].unitId, engine::Ads::testRewardedUnit);
    EXPECT_EQ(requests[1].unitId, engine::Ads::testInterstitialUnit);
}

// The platform to pretend and the three ids that must reach the network on it.
struct PlatformCase {
    const char* platform;
    const char* app;
    const char* rewarded;
    const char* front;
};

class RewardPlatform : public RewardGlue, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(RewardPlatform, TakesTheIdsOfItsPlatform) {
    const PlatformCase& c = GetParam();
    // The platform is changed before the hub starts, since the ids are already in use for the
    // start-up loads.
    dynamic_cast<engine::DesktopPermission&>(engine::Permission::current()).platform = c.platform;
    Json h = hub();
    h["children"].push_back(object("ads", {component("Reward_Vantle", {{"appID_Android", "app-a"},
                                                                      {"unitID_Android", "unit-a"},
                                                                      {"unitIDStateStart_Android", "front-a"},
                                                                      {"appID_IOS", "app-i"},
                                                                      {"unitID_IOS", "unit-i"},
                                                                      {"unitIDStateStart_IOS", "front-i"}})}));
    scenes[0].second = scene({h}, "Start");
    startLoaded();
    EXPECT_EQ(ads().appId(), c.app);
    const auto requests = ads().loadRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].unitId, c.rewarded);
    EXPECT_EQ(requests[1].unitId, c.front);
}

// "Linux" has no ids of its own in the scene data and must get the Android set, which makes it the
// fallback case.
const PlatformCase platformCases[] = {
    {"Android", "app-a", "unit-a", "front-a"},
    {"iOS", "app-i", "unit-i", "front-i"},
    {"Linux", "app-a", "unit-a", "front-a"},
};

INSTANTIATE_TEST_SUITE_P(Platforms, RewardPlatform, ::testing::ValuesIn(platformCases),
                         [](const auto& info) { return std::string(info.param.platform); });

// One show from the network's settings to its result. In every row successes and failures add up
// to 1, the rule that a show has a single outcome.
struct ShowCase {
    const char* name;
    std::function<void()> before;  // network settings before the hub starts
    bool front;                    // an interstitial, else a rewarded video
    int successes;
    int failures;
    bool rewardEvent;                  // the attribution event "Reward" is sent
    std::optional<std::string> toast;  // the toast shown
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failing case
// would be printed as raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class RewardShow : public RewardGlue, public ::testing::WithParamInterface<ShowCase> {};

// The network settings sit inside lambdas because this table is built during static
// initialization, before a fixture exists. A missing fill counts as a success for both kinds but
// sends no "Reward" event, whereas another load error counts as a failure and shows a toast. Only
// a video watched to its end sends the event.
const ShowCase showCases[] = {
    {"watched", [] {}, false, 1, 0, true, std::nullopt},
    {"closedEarly", [] { ads().setWatchedToEnd(false); }, false, 0, 1, false, std::nullopt},
    {"interstitialClosed", [] {}, true, 1, 0, false, std::nullopt},
    {"noFill", [] { ads().setLoadOutcome(AdFormat::Rewarded, Outcome::NoFill); }, false, 1, 0, false, std::nullopt},
    {"interstitialNoFill", [] { ads().setLoadOutcome(AdFormat::Interstitial, Outcome::NoFill, "NO FILL"); }, true, 1,
     0, false, std::nullopt},
    {"otherFailure", [] { ads().setLoadOutcome(AdFormat::Rewarded, Outcome::Error, "Timed out"); }, false, 0, 1,
     false, "No ad for now"},
};

TEST_P(RewardShow, ResolvesOneOutcomeAndLoadsItsKindAgain) {
    const ShowCase& c = GetParam();
    // The settings must precede the start, so that in the failing cases the start-up load fails
    // already.
    c.before();
    startLoaded();
    const AdFormat format = c.front ? AdFormat::Interstitial : AdFormat::Rewarded;
    // Taken after the start-up loads, so any increase seen later belongs to the show.
    const int loadsBefore = loads(format);
    EXPECT_TRUE(toasts().empty()) << "a start-up load failure resolves nothing and shows nothing";
    expectOutcome();
    if (c.front) glue().callFront();
    else glue().callReward();
    EXPECT_EQ(successes + failures, 0) << "the outcome waits for the network";
    // Six rounds leave time for the show, its outcome and the new load that follows it.
    settleFrames(6);
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(std::count(attribution().begin(), attribution().end(), "Reward"), c.rewardEvent ? 1 : 0);
    EXPECT_EQ(toasts(), c.toast ? std::vector<std::string>{*c.toast} : std::vector<std::string>{});
    // Only an increase is required, not a fixed number of loads, so the same check serves the rows
    // where loading fails.
    EXPECT_GT(loads(format), loadsBefore) << "loaded again after the show";
    EXPECT_EQ(glue().showing, Reward_Vantle::Showing::None);
    EXPECT_FALSE(glue().isFront);
    EXPECT_FALSE(glue().callBackSuccessAction) << "the actions are forgotten once resolved";
    EXPECT_FALSE(glue().callBackFailAction);
    // Later events (the reload's outcome) resolve nothing more.
    settleFrames(3);
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(failures, c.failures);
}

INSTANTIATE_TEST_SUITE_P(Shows, RewardShow, ::testing::ValuesIn(showCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardGlue, AnEventWithNoShowPendingRunsNoActionAndReloadsTheAd) {
    startLoaded();
    expectOutcome();
    const int before = loads(AdFormat::Rewarded);
    // The actions are set but no show was asked for, so neither event may run them, and the failed
    // load may show no toast. The two events together lead to exactly one further load, not one
    // each.
    ads().raise({engine::AdEvent::Kind::Closed, glue().ad, AdFormat::Rewarded});
    ads().raise({engine::AdEvent::Kind::FailedToLoad, glue().ad, AdFormat::Rewarded, "No fill"});
    settleFrames();
    EXPECT_EQ(successes + failures, 0);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(loads(AdFormat::Rewarded), before + 1);
    EXPECT_TRUE(world.log.containsPart("광고 닫았습니다"));
}

TEST_F(RewardGlue, AWatchedVideoLeavesNoRewardForTheNextShows) {
    startLoaded();
    expectOutcome();
    glue().callReward();
    settleFrames(6);
    ASSERT_EQ(successes, 1);
    // An interstitial next, then a rewarded video closed early: each decided by its own kind.
    glue().setCallBack([this] { ++successes; }, [this] { ++failures; });
    glue().callFront();
    settleFrames(6);
    EXPECT_EQ(successes, 2);
    // From here on videos are closed early. If the reward of the first video were still
    // remembered, this show would succeed and give 3 successes, where 2 successes and 1 failure
    // are expected.
    ads().setWatchedToEnd(false);
    expectOutcome();
    glue().callReward();
    settleFrames(6);
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(failures, 1);
}

TEST_F(RewardGlue, AShowAskedBeforeTheAdLoadedAppearsOnceItLoads) {
    // The delay has to be set before the start so that it applies to the start-up loads.
    ads().setLoadDelay(60);  // the start-up loads stay out
    startLoaded();
    expectOutcome();
    glue().callReward();
    EXPECT_TRUE(world.log.contains("초기화 안되어있어서 광고 요청안돼요"));
    EXPECT_TRUE(ads().shows().empty()) << "nothing to show yet";
    // Only a new load gets the shorter delay, so loadAd asks for one. callReward is not called a
    // second time: the one show recorded below is the request made earlier, kept until an ad came
    // in.
    ads().setLoadDelay(0);
    glue().loadAd();
    settleFrames(6);
    EXPECT_EQ(ads().shows().size(), 1u);
    EXPECT_EQ(successes, 1);
}

TEST_F(RewardGlue, WithoutActionsASuccessIsLoggedAndASecondWrapperDestroysItself) {
    Json h = hub();
    // Each object uses its name as its unit id. The first one, "ads", stays the instance, and the
    // object of the second is gone after the start.
    for (const char* name : {"ads", "moreAds"})
        h["children"].push_back(object(name, {component("Reward_Vantle", {{"unitID_Android", name}})}));
    scenes[0].second = scene({h}, "Start");
    startLoaded();
    EXPECT_EQ(glue().name(), "ads");
    EXPECT_EQ(engine::GameObject::find("moreAds"), nullptr);
    // No actions were set, so the success has to be noticed as empty and logged; calling an empty
    // std::function would throw std::bad_function_call.
    glue().callFront();
    settleFrames(6);
    EXPECT_TRUE(world.log.contains("리워드 보상이 비어있어요"));
}

} // namespace
} // namespace qmr::test
