/*
 * Runs rewarded videos and interstitials and turns the network's events into a single success or
 * failure action. A caller sets the actions with setCallBack, then starts a show; startShow notes
 * the awaited kind in showing and shows the ad if it is loaded, otherwise the Loaded event does so
 * later. onEvent sorts the events, and a close or a failed load of the awaited ad ends in resolve,
 * which resets the state, loads the next ad and runs the action. Events of an ad that no show
 * waits on leave the actions alone.
 */
#include "frame/Reward_Vantle.h"

#include "core/GameObject.h"
#include "frame/AdGlue.h"
#include "frame/TextLocalizing.h"
#include "frame/UISceneManager.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "reflect/Describer.h"
#include "services/Permission.h"

namespace qmr {

namespace {

engine::Ads& network() { return engine::Ads::current(); }

/// The one platform with ids of its own; every other platform uses the Android ids.
constexpr const char* iOS = "iOS";

} // namespace

engine::Ref<Reward_Vantle> Reward_Vantle::instance;

void Reward_Vantle::init() {
    // When the claim is refused nothing below runs, so a second component neither starts the
    // network nor loads ads.
    if (!adGlue::claim(instance, *this)) return;
    const bool onIOS = engine::Permission::current().platformName() == iOS;
    appID = onIOS ? appID_IOS : appID_Android;
    unitID = onIOS ? unitID_IOS : unitID_Android;
    unitFrontID = onIOS ? unitIDStateStart_IOS : unitIDStateStart_Android;
    network().initialize(appID);
    ad = network().rewardedVideo();
    // ad must be set by now, since onEvent tells the video from an interstitial by comparing with
    // it. Listening starts before the first load so that its outcome is heard.
    adGlue::listen(*this, ad, &Reward_Vantle::onEvent);
    if (isTest) engine::log::info("\nAppID : {0} \nDeviceID : {1}\nUnitID : {2}", appID, deviceID, unitID);
    loadAd();
    loadAdFront();
}

void Reward_Vantle::onDestroy() {
    // Only the holder clears the pointer; destroying another component leaves the working one in
    // place.
    if (instance.get() == this) instance = nullptr;
}

// Replaces both actions, even with empty ones. resolve uses them up, so they have to be set again
// for each show.
void Reward_Vantle::setCallBack(Action callBack, Action failMain) {
    callBackSuccessAction = std::move(callBack);
    callBackFailAction = std::move(failMain);
}

void Reward_Vantle::callReward() {
    // A reward left from before must not count for this show.
    isReward = false;
    startShow(Showing::Reward);
}

void Reward_Vantle::callFront() { startShow(Showing::Front); }

void Reward_Vantle::startShow(Showing kind) {
    const bool front = kind == Showing::Front;
    // Both are set before a load can be asked for, because the Loaded event reads them to decide
    // whether a show is waiting.
    showing = kind;
    shown_ = false;
    adGlue::readyOrLoad(front ? interstitial_ad : ad, [this, front] {
        if (front) loadAdFront();
        else loadAd();
    });
    isFront = front;
    // The id is read again here, since loadAdFront replaces interstitial_ad with a new one.
    showAd(front ? interstitial_ad : ad);
}

void Reward_Vantle::showAd(engine::AdId id) {
    // One not loaded yet does not appear; it is shown when its load comes in (OnAdLoaded).
    if (!network().isLoaded(id)) return;
    // Marks the show as begun, so a later Loaded event does not show the ad a second time.
    shown_ = true;
    network().show(id);
}

void Reward_Vantle::loadAd() {
    engine::log::info("로드 리워드AD");
    if (isTest) {
        engine::log::info("테스트 리워드 광고");
        // Overwrites the id chosen in init, so later loads use the test unit as well.
        unitID = engine::Ads::testRewardedUnit;
    }
    network().load(ad, unitID);
}

void Reward_Vantle::loadAdFront() {
    engine::log::info("로드 전면AD");
    if (isTest) {
        engine::log::info("테스트 전면광고");
        unitFrontID = engine::Ads::testInterstitialUnit;
    }
    // Each load needs a new interstitial, and the old one is released first; 0 means that none has
    // been created yet.
    if (interstitial_ad != 0) network().destroy(interstitial_ad);
    interstitial_ad = network().createInterstitial();
    adGlue::listen(*this, interstitial_ad, &Reward_Vantle::onEvent);
    network().load(interstitial_ad, unitFrontID);
}

// Runs the success action but keeps it set, unlike resolve, so a close that succeeds later runs it
// again.
void Reward_Vantle::callBack() {
    if (callBackSuccessAction) callBackSuccessAction();
    else engine::log::info("리워드 보상이 비어있어요");
}

void Reward_Vantle::failAction() {
    if (callBackFailAction) callBackFailAction();
}

void Reward_Vantle::offActive() {
    // Only the success action is dropped; a failure action stays set.
    callBackSuccessAction = nullptr;
    gameObject().setActive(false);
}

void Reward_Vantle::onEvent(engine::AdId from, const engine::AdEvent& e) {
    using K = engine::AdEvent::Kind;
    const bool interstitial = from != ad;
    // Only the current interstitial speaks; one replaced meanwhile is no longer ours.
    if (interstitial && from != interstitial_ad) return;
    // Failures and closes are handled before the two kinds part, as both kinds finish a show in
    // the same way.
    if (e.kind == K::FailedToLoad) return OnAdFailedToLoad(e);
    if (e.kind == K::Closed) return OnAdClosed(e);
    // The interstitial reports only its close and failures; its load completes a waiting show.
    if (interstitial) {
        if (e.kind == K::Loaded) showIfWaiting(e);
        return;
    }
    switch (e.kind) {
    case K::Loaded: OnAdLoaded(e); break;
    case K::Opening: OnAdOpening(e); break;
    case K::Started: OnAdStarted(e); break;
    case K::Rewarded: OnAdRewarded(e); break;
    case K::LeavingApplication: OnAdLeavingApplication(e); break;
    default: break;
    }
}

// After callReward with nothing loaded, showing is Reward and shown_ is false, so the Loaded event
// shows the video. After a reload in the background showing is None, and the ad just stays ready.
void Reward_Vantle::showIfWaiting(const engine::AdEvent& e) {
    if (concernsShow(e) && !shown_) showAd(e.ad);
}

bool Reward_Vantle::concernsShow(const engine::AdEvent& e) const {
    if (showing == Showing::Reward) return e.ad == ad;
    if (showing == Showing::Front) return e.ad == interstitial_ad;
    return false;
}

void Reward_Vantle::resolve(bool succeeded) {
    // Kept because showing is reset below, yet still decides which ad to load again.
    const Showing shown = showing;
    // Taken before running: an action may start the next show.
    Action success = std::move(callBackSuccessAction);
    Action failure = std::move(callBackFailAction);
    // Moving from an action does not promise to leave it empty, so both are cleared explicitly.
    callBackSuccessAction = nullptr;
    callBackFailAction = nullptr;
    showing = Showing::None;
    isReward = false;
    isFront = false;
    shown_ = false;
    // Loading comes before the action, so a show started by the action finds the next load already
    // requested. After a failed load this is a single retry: showing is None by now, so another
    // failure is only logged and does not loop.
    if (shown == Showing::Front) loadAdFront();
    else loadAd();
    if (succeeded) {
        if (success) success();
        else engine::log::info("리워드 보상이 비어있어요");
    } else if (failure) {
        failure();
    }
}

void Reward_Vantle::OnAdLoaded(const engine::AdEvent& e) {
    adGlue::logEvent(e);
    showIfWaiting(e);
}

void Reward_Vantle::OnAdFailedToLoad(const engine::AdEvent& e) {
    adGlue::logEvent(e);
    if (!concernsShow(e)) {
        // A background load: nothing to resolve. The ad is asked for again when it is next shown.
        engine::log::info("No show waits on the failed {} load", e.ad == ad ? "rewarded video" : "interstitial");
        return;
    }
    if (adGlue::isNoFill(e.message)) {
        resolve(true);  // the caller is not held up by a missing ad
        return;
    }
    const StatusMessage* table = UISceneManager::DataStatusMessage();
    vantleTooth::ShowToast(TextLocalizing::getText(table ? table->row(failedToastRow) : nullptr));
    resolve(false);
}

void Reward_Vantle::OnAdOpening(const engine::AdEvent& e) { adGlue::logEvent(e); }

void Reward_Vantle::OnAdStarted(const engine::AdEvent& e) { adGlue::logEvent(e); }

// Only notes that the reward was earned; the success action waits until the video is closed.
void Reward_Vantle::OnAdRewarded(const engine::AdEvent& e) {
    adGlue::logEvent(e);
    if (!concernsShow(e)) {
        engine::log::info("A reward came with no rewarded video showing; nothing is granted");
        return;
    }
    vantleTooth::adJustEvent("Reward");
    isReward = true;
}

void Reward_Vantle::OnAdClosed(const engine::AdEvent& e) {
    adGlue::logEvent(e);
    if (!concernsShow(e)) {
        // Nothing to resolve, but the closed ad is used up.
        engine::log::info("No show waits on the closed ad; it is loaded again");
        if (e.ad == ad) loadAd();
        else loadAdFront();
        return;
    }
    // An interstitial succeeds by being closed. A video succeeds only if its reward came first:
    // Rewarded then Closed runs the success action, Closed alone the failure action.
    resolve(showing == Showing::Front || isReward);
}

void Reward_Vantle::OnAdLeavingApplication(const engine::AdEvent& e) { adGlue::logEvent(e); }

void Reward_Vantle::describe(engine::Describer<Reward_Vantle>& d) {
    d.field("appID_Android", &Reward_Vantle::appID_Android);
    d.field("unitID_Android", &Reward_Vantle::unitID_Android);
    d.field("unitIDStateStart_Android", &Reward_Vantle::unitIDStateStart_Android);
    d.field("appID_IOS", &Reward_Vantle::appID_IOS);
    d.field("unitID_IOS", &Reward_Vantle::unitID_IOS);
    d.field("unitIDStateStart_IOS", &Reward_Vantle::unitIDStateStart_IOS);
    d.field("isTest", &Reward_Vantle::isTest);
    d.field("deviceID", &Reward_Vantle::deviceID);
    d.state("isReward", &Reward_Vantle::isReward);
    d.state("isFront", &Reward_Vantle::isFront);
    d.state("ad", &Reward_Vantle::ad);
    d.state("interstitial_ad", &Reward_Vantle::interstitial_ad);
    d.state("appID", &Reward_Vantle::appID);
    d.state("unitID", &Reward_Vantle::unitID);
    d.state("unitFrontID", &Reward_Vantle::unitFrontID);
    d.state("showing", &Reward_Vantle::showing);
    d.method("callReward", &Reward_Vantle::callReward);
    d.method("callFront", &Reward_Vantle::callFront);
    d.method("loadAd", &Reward_Vantle::loadAd);
    d.method("loadAdFront", &Reward_Vantle::loadAdFront);
    d.method("callBack", &Reward_Vantle::callBack);
    d.method("failAction", &Reward_Vantle::failAction);
    d.method("offActive", &Reward_Vantle::offActive);
}
QMR_REGISTER(Reward_Vantle);

} // namespace qmr
