// The game-services glue: sign-in and sign-out through the hub, the achievements screen and
// achievement unlocks remembered in the save store.
#include "HubScene.h"

#include "frame/GameData.h"
#include "frame/GameServicesVantle.h"
#include "save/SaveStore.h"
#include "services/Alert.h"
#include "services/GameServices.h"

namespace qmr::test {
namespace {

engine::SaveStore& store() { return engine::SaveStore::current(); }
// The desktop alert records its messages instead of needing an answer. The cast to a reference
// throws std::bad_cast if another kind is in use.
const std::vector<engine::AlertMessage>& alerts() {
    return dynamic_cast<engine::DesktopAlert&>(engine::Alert::current()).shown();
}
engine::DesktopGameServices& kit() { return dynamic_cast<engine::DesktopGameServices&>(engine::GameServices::current()); }

class Counter : public engine::Behaviour {
public:
    int told = 0;
    void heard() { ++told; }
    static void describe(engine::Describer<Counter>&) {}
};
QMR_REGISTER(Counter);

class Glue : public HubTest {
public:
    // Login only sends the request; the answer arrives during the step. The ASSERT leaves only
    // this helper on failure, not the calling test.
    void startSignedIn() {
        start();
        glue().Login();
        world.step();
        ASSERT_TRUE(glue().IsAuthenticated());
    }
    // Needs the platform manager to be set, so call it after start().
    GameServicesVantle& glue() { return *UISceneManager::platformManager; }
    // The name under which an unlock is remembered: the fixed prefix followed by the title.
    std::string key(const std::string& title) { return GameServicesVantle::achievementCheck + title; }
};

TEST_F(Glue, AnAchievementUnlockedTwiceGoesToTheKitOnce) {
    startSignedIn();
    glue().UnlockAchievement("Temple Cleared");
    EXPECT_FALSE(store().exists(key("Temple Cleared"))) << "saved when the kit answers";
    world.step();
    EXPECT_TRUE(store().load<bool>(key("Temple Cleared"), false));
    // The entry saved after the first answer stops this call before it reaches the kit, yet the
    // title is still recorded as selected.
    glue().UnlockAchievement("Temple Cleared");
    world.step();
    EXPECT_EQ(kit().unlockRequests(), (std::vector<std::string>{"Temple Cleared"}));
    EXPECT_EQ(glue().selectedAchievement, "Temple Cleared");
}

TEST_F(Glue, AnUnlockWhileSignedOutIsDroppedAndGoesToTheKitAfterSignIn) {
    start();
    glue().UnlockAchievement("Temple Cleared");
    world.step();
    EXPECT_TRUE(world.log.contains("로그인되어있지 않아 업적을 등록할수 없습니다."));
    EXPECT_TRUE(kit().unlockRequests().empty());
    EXPECT_FALSE(store().exists(key("Temple Cleared")));
    glue().Login();
    world.step();
    // The earlier attempt was not queued, so the unlock has to be asked for again after signing
    // in.
    glue().UnlockAchievement("Temple Cleared");
    world.step();
    EXPECT_TRUE(store().load<bool>(key("Temple Cleared"), false));
}

TEST_F(Glue, AFailedUnlockIsNotSavedSoTheNextCallTriesAgain) {
    startSignedIn();
    kit().setUnlockSucceeds(false);
    glue().UnlockAchievement("Temple Cleared");
    world.step();
    // Checks that there is no entry at all, since that entry is what would hold back the retry.
    EXPECT_FALSE(store().exists(key("Temple Cleared")));
    kit().setUnlockSucceeds(true);
    glue().UnlockAchievement("Temple Cleared");
    world.step();
    // The failed request counts as well: one that failed and one that succeeded.
    EXPECT_EQ(kit().unlockRequests().size(), 2u);
    EXPECT_TRUE(store().load<bool>(key("Temple Cleared"), false));
}

TEST_F(Glue, AnAchievementTheKitDoesNotKnowIsLoggedAlertedAndNotSent) {
    // Set before signing in, so the list is in place when the first title is checked.
    kit().setAchievements({"Temple Cleared"});
    startSignedIn();
    glue().UnlockAchievement("Temple Cleared");
    world.step();
    EXPECT_TRUE(alerts().empty()) << "a known name raises no alert";
    glue().UnlockAchievement("Typo");
    world.step();
    EXPECT_TRUE(world.log.contains("title이 해당사항이 없습니다Typo"));
    EXPECT_EQ(alerts(), (std::vector<engine::AlertMessage>{{"Alert", "Please select an achievement to unlock.Typo"}}));
    // The unknown title clears the selection left by "Temple Cleared" instead of leaving it
    // standing.
    EXPECT_TRUE(glue().selectedAchievement.empty());
    EXPECT_EQ(kit().unlockRequests(), (std::vector<std::string>{"Temple Cleared"}));
    EXPECT_FALSE(store().exists(key("Typo")));
}

TEST_F(Glue, SigningOutTellsTheHubAndTheListenersTwice) {
    startSignedIn();
    engine::GameObject& o = world.engine.scenes().activeScene()->createObject("listener");
    Counter& listener = o.addComponent<Counter>();
    // Added after the sign-in, so told counts only what signing out causes.
    theHub().loginCallBack.add(listener, &Counter::heard);
    theHub().SocialLogout();
    EXPECT_FALSE(glue().IsAuthenticated());
    EXPECT_TRUE(world.log.contains("UI 로그아웃 성공"));
    // The default is true, so reading false proves that the entry was really written.
    EXPECT_FALSE(store().load<bool>(GameData::loginTag, true));
    // One sign-out reaches each listener twice, so a callback added here has to bear being
    // repeated.
    EXPECT_EQ(listener.told, 2);
    theHub().SocialLogout();
    EXPECT_EQ(listener.told, 2) << "signed out already: nothing";
}

TEST_F(Glue, TheAchievementsButtonSignsInWhenSignedOut) {
    start();
    // The same call has two outcomes: signed out it sends a sign-in request and shows no screen,
    // and after the answer it opens the screen.
    glue().ShowAchievementUI();
    EXPECT_EQ(kit().achievementScreens(), 0);
    EXPECT_EQ(kit().signInRequests(), 1);
    EXPECT_FALSE(world.log.contains("로그인 요청합니다")) << "this sign-in has no log line";
    world.step();
    glue().ShowAchievementUI();
    EXPECT_EQ(kit().achievementScreens(), 1);
    glue().Login();
    EXPECT_EQ(kit().signInRequests(), 1) << "signed in: Login does nothing";
}

TEST_F(Glue, WithoutAHubTheGlueSignsInButHasNobodyToTell) {
    // Replaces the start scene before start() loads it, leaving a glue component with no hub
    // around it.
    scenes[0].second = scene({object("loneGlue", {component("GameServicesVantle")})}, "Start");
    start();
    world.get<GameServicesVantle>("loneGlue").init();
    EXPECT_TRUE(world.log.containsPart("there is no hub to hand sign-in results to"));
    world.get<GameServicesVantle>("loneGlue").Login();
    world.step();
    // The sign-in itself succeeds at the kit; what is absent is the hub's own success line.
    EXPECT_TRUE(kit().isSignedIn());
    EXPECT_FALSE(world.log.contains("UI 로그인 성공"));
}

} // namespace
} // namespace qmr::test
