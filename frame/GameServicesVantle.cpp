/*
 * Passes sign-in, sign-out and achievement requests to the kit and carries sign-in results back to
 * the hub. awake readies the kit and init subscribes the hub; later requests ask the kit whether
 * the player is signed in, so no copy of that state is kept here.
 */
#include "frame/GameServicesVantle.h"

#include "log/Log.h"
#include "reflect/Describer.h"
#include "frame/UISceneManager.h"
#include "save/SaveStore.h"
#include "services/Alert.h"
#include "services/GameServices.h"

namespace qmr {

namespace {

engine::GameServices& kit() { return engine::GameServices::current(); }

} // namespace

void GameServicesVantle::awake() {
    if (!kit().isInitialized()) kit().initialize();
}

void GameServicesVantle::init() {
    // Set ahead of the hub check, so the static pointer is filled even when no hub exists.
    UISceneManager::platformManager = this;
    UISceneManager* hub = UISceneManager::instens.get();
    if (!hub) {
        engine::log::error("{}: there is no hub to hand sign-in results to", name());
        return;
    }
    // Results come on the main thread; the hub may be gone by then in a test world.
    engine::Ref<UISceneManager> target = hub;
    kit().addSignInSucceeded([target] {
        if (UISceneManager* h = target.get()) h->loginCallBackFun();
    });
    kit().addSignInFailed([target] {
        if (UISceneManager* h = target.get()) h->logoutCallBackFun();
    });
}

void GameServicesVantle::Login() {
    if (IsAuthenticated()) return;
    engine::log::info("로그인 요청합니다");
    kit().signIn();
}

bool GameServicesVantle::IsAuthenticated() { return kit().isSignedIn(); }

void GameServicesVantle::SignOut() {
    if (!IsAuthenticated()) return;
    kit().signOut();
    UISceneManager* hub = UISceneManager::instens.get();
    if (!hub) {
        engine::log::error("{}: signed out, but there is no hub to tell", name());
        return;
    }
    hub->logoutCallBackFun();
    // These listeners run after a sign-out too, once the hub's own logout handling is done, so a
    // call alone does not prove a sign-in.
    if (!hub->loginCallBack.empty()) hub->loginCallBack.invoke();
}

void GameServicesVantle::ShowAchievementUI() {
    // Signed out, this only starts sign-in; the screen is not opened afterwards and has to be
    // asked for again.
    if (IsAuthenticated()) kit().showAchievements();
    else kit().signIn();
}

void GameServicesVantle::UnlockAchievement(std::string title) {
    if (!IsAuthenticated()) {
        engine::log::info("로그인되어있지 않아 업적을 등록할수 없습니다.");
        return;
    }
    const std::optional<engine::Achievement> found = kit().findAchievement(title);
    // Updated before the saved outcome is checked, so it also follows a title that was unlocked
    // earlier.
    selectedAchievement = found ? found->name : std::string();
    const std::string key = achievementCheck + title;
    // Only the key's presence counts, not its value. For the title "First" the key is
    // "AchievementCheck?tag=First".
    if (engine::SaveStore::current().exists(key)) return;
    if (!found) {
        engine::log::info("title이 해당사항이 없습니다{}", title);
        engine::Alert::current().show("Alert", "Please select an achievement to unlock." + title);
        return;
    }
    // Only a success is kept: a failed unlock is tried again on the next call.
    kit().unlockAchievement(title, [key, title](bool unlocked) {
        // Key and title are captured by value because the answer may come after this call has
        // returned; the component itself is not needed.
        if (unlocked) engine::SaveStore::current().save(key, true);
        else engine::log::info("Achievement {} was not unlocked; it is tried again next time", title);
    });
}

void GameServicesVantle::describe(engine::Describer<GameServicesVantle>& d) {
    d.state("selectedAchievement", &GameServicesVantle::selectedAchievement);
    d.method("Login", &GameServicesVantle::Login);
    d.method("SignOut", &GameServicesVantle::SignOut);
    d.method("ShowAchievementUI", &GameServicesVantle::ShowAchievementUI);
    d.method("UnlockAchievement", &GameServicesVantle::UnlockAchievement);
}
QMR_REGISTER(GameServicesVantle);

} // namespace qmr
