/*
 * On its first frame the component claims the single live slot, starts the network, obtains the
 * rewarded video, subscribes to it and only then asks for a load, so that the load's events find a
 * listener. The button later shows the video or asks for another load.
 */
#include "frame/Admob_Vantle.h"

#include "frame/AdGlue.h"

namespace qmr {

engine::Ref<Admob_Vantle> Admob_Vantle::instance;

void Admob_Vantle::start() {
    if (!adGlue::claim(instance, *this)) return;
    engine::Ads& network = engine::Ads::current();
    network.initialize(appID);
    ad = network.rewardedVideo();
    adGlue::listen(*this, ad, &Admob_Vantle::onEvent);
    loadAd();
}

void Admob_Vantle::onDestroy() {
    // A duplicate that is destroyed must not clear the reference to the live wrapper.
    if (instance.get() == this) instance = nullptr;
}

void Admob_Vantle::loadAd() {
    engine::AdRequest request;
    // The test unit replaces unitID itself, so later loads keep using it even if isTest is
    // cleared.
    if (isTest && deviceID.empty()) unitID = engine::Ads::testRewardedUnit;
    else if (isTest) request.testDevices = {"SIMULATOR", deviceID};
    engine::Ads::current().load(ad, unitID, request);
}

void Admob_Vantle::OnBtnViewAdClicked() {
    if (adGlue::readyOrLoad(ad, [this] { loadAd(); })) engine::Ads::current().show(ad);
}

void Admob_Vantle::onEvent(engine::AdId, const engine::AdEvent& e) { adGlue::logEvent(e); }

void Admob_Vantle::describe(engine::Describer<Admob_Vantle>& d) {
    d.field("appID", &Admob_Vantle::appID);
    d.field("unitID", &Admob_Vantle::unitID);
    d.field("isTest", &Admob_Vantle::isTest);
    d.field("deviceID", &Admob_Vantle::deviceID);
    d.state("ad", &Admob_Vantle::ad);
    d.method("OnBtnViewAdClicked", &Admob_Vantle::OnBtnViewAdClicked);
}
QMR_REGISTER(Admob_Vantle);

} // namespace qmr
