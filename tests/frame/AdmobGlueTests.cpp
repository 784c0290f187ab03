// The older rewarded-video wrapper: it starts the network on its first frame, loads for its unit
// (the test unit or test devices in test mode), shows from its button and only logs what the
// network tells it, resolving and granting nothing.
#include "StageScene.h"

#include "frame/Admob_Vantle.h"
#include "services/Ads.h"
#include "services/Attribution.h"

#include <functional>

namespace qmr::test {
namespace {

using engine::AdFormat;
using Outcome = engine::DesktopAds::LoadOutcome;

// The cast to a reference throws std::bad_cast when the current service is not the desktop one, so
// a wrong set-up fails the test at once.
engine::DesktopAds& ads() { return dynamic_cast<engine::DesktopAds&>(engine::Ads::current()); }

class AdmobGlue : public ::testing::Test {
protected:
    World world;

    // Both objects get the same fields, so with twice set nothing but their order in the scene and
    // their names tells the wrappers apart. The frames run here as well, so a test that calls
    // load() finds the wrapper started and its first request made.
    void load(Json fields, bool twice = false) {
        std::vector<Json> objects = {object("admob", {component("Admob_Vantle", fields)})};
        if (twice) objects.push_back(object("moreAdmob", {component("Admob_Vantle", fields)}));
        world.load(scene(objects));
        settleFrames();
    }
    // settle() comes before step() in each pass, so what one frame asks of the network is settled
    // at the start of the next pass. What the last frame asks for stays pending until
    // settleFrames() is called again.
    void settleFrames(int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            ads().settle();
            world.step();
        }
    }
    // The pointer is not checked here, so call load() first.
    Admob_Vantle& glue() { return *Admob_Vantle::instance; }
};

// isTest and deviceID go into the scene data; unit and testDevices are what the one load request
// must carry.
struct LoadCase {
    const char* name;
    bool isTest;
    const char* deviceID;
    std::string unit;
    std::vector<std::string> testDevices;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class AdmobLoad : public AdmobGlue, public ::testing::WithParamInterface<LoadCase> {};

// Outside test mode the device ID is ignored: "dev-7" is set in the first row, yet the request
// lists no test device. In test mode the ID decides: without one the test unit replaces
// "unit-old", with one the wrapper keeps "unit-old" and names the device.
const LoadCase loadCases[] = {
    {"live", false, "dev-7", "unit-old", {}},
    {"testWithoutADevice", true, "", engine::Ads::testRewardedUnit, {}},
    {"testOnADevice", true, "dev-7", "unit-old", {"SIMULATOR", "dev-7"}},
};

TEST_P(AdmobLoad, StartsTheNetworkAndLoadsForItsUnit) {
    const LoadCase& c = GetParam();
    load({{"appID", "app-old"}, {"unitID", "unit-old"}, {"isTest", c.isTest}, {"deviceID", c.deviceID}});
    EXPECT_EQ(ads().appId(), "app-old");
    const auto requests = ads().loadRequests();
    // An assert, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].format, AdFormat::Rewarded);
    EXPECT_EQ(requests[0].unitId, c.unit);
    EXPECT_EQ(requests[0].testDevices, c.testDevices);
}

// GoogleTest takes letters, digits and underscores in these names and needs them unique, so a new
// case name must have no spaces.
INSTANTIATE_TEST_SUITE_P(Loads, AdmobLoad, ::testing::ValuesIn(loadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClickCase {
    const char* name;
    std::function<void()> before;     // network settings before the wrapper starts
    bool shows;                       // the click shows the video
    std::vector<std::string> logged;  // lines (or their start) logged after the click
    std::vector<std::string> absent;  // lines (or their start) not logged
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class AdmobClick : public AdmobGlue, public ::testing::WithParamInterface<ClickCase> {};

// In notLoadedYet the delay of 60 has to outlast the nine passes of the test, three in load() and
// six after the click. Its absent entry is matched as a part, so it rules out the failure line "광고
// 로드실패" too.
const ClickCase clickCases[] = {
    {"watched", [] {}, true, {"광고 보여줘요", "광고 표시 오픈", "광고 재생 시작", "리워드 주세요coins : 1    ", "광고 닫았습니다"}, {}},
    {"closedEarly", [] { ads().setWatchedToEnd(false); }, true, {"광고 보여줘요", "광고 닫았습니다"}, {"리워드 주세요"}},
    {"notLoadedYet", [] { ads().setLoadDelay(60); }, false, {"초기화 안되어있어서 광고 요청안돼요"}, {"광고 로드"}},
    {"noFill", [] { ads().setLoadOutcome(AdFormat::Rewarded, Outcome::NoFill); }, false,
     {"광고 로드실패No fill", "초기화 안되어있어서 광고 요청안돼요"}, {"광고 보여줘요"}},
};

TEST_P(AdmobClick, LogsWhatTheNetworkSaysAndGrantsNothing) {
    const ClickCase& c = GetParam();
    // Runs before load(), because the first request goes out while load() steps its frames.
    c.before();
    load({{"appID", "app-old"}, {"unitID", "unit-old"}});
    // Counted after the start's own request, so the difference below is what the click adds: one
    // when no ad is ready, none when the video shows.
    const size_t loadsBefore = ads().loadRequests().size();
    glue().OnBtnViewAdClicked();
    settleFrames(6);
    EXPECT_EQ(ads().shows().size(), c.shows ? 1u : 0u);
    EXPECT_EQ(ads().loadRequests().size(), loadsBefore + (c.shows ? 0 : 1)) << "a click on an ad not loaded loads it";
    for (const std::string& line : c.logged) EXPECT_TRUE(world.log.containsPart(line)) << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(world.log.containsPart(line)) << line;
    // This holds for the watched case too, where the reward line is logged: the reward gets as far
    // as the log and no attribution event follows.
    const auto& events = dynamic_cast<engine::DesktopAttribution&>(engine::Attribution::current()).events();
    EXPECT_TRUE(events.empty()) << "no reward event";
}

INSTANTIATE_TEST_SUITE_P(Clicks, AdmobClick, ::testing::ValuesIn(clickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdmobGlue, ASecondWrapperDestroysItselfOnItsFirstFrame) {
    load({{"appID", "app-old"}, {"unitID", "unit-old"}}, true);
    // The wrapper listed first in the scene keeps the static instance; the later one gives way.
    EXPECT_EQ(glue().name(), "admob");
    EXPECT_EQ(engine::GameObject::find("moreAdmob"), nullptr);
    EXPECT_EQ(ads().loadRequests().size(), 1u) << "only the live wrapper loads";
}

} // namespace
} // namespace qmr::test
