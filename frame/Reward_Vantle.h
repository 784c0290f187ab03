#pragma once
// The glue to the advertising network. It sits in the hub's subtree, starts the network during
// the hub's start-up and keeps one rewarded video and one interstitial loaded. A show takes the
// caller's success and failure actions (setCallBack) and resolves exactly one of them for that
// show: a watched rewarded video, a closed interstitial and a load that found no ad succeed; a
// rewarded video closed early and any other load failure (with the status toast) fail. Which
// outcome applies is decided by the kind of ad showing, and events that arrive with no show
// pending only lead to a reload. After each show the kind shown is loaded again.
//
// The network's events come through the main thread, so every handler runs there.
#include "core/Component.h"
#include "core/Ref.h"
#include "frame/I_Init.h"
#include "reflect/Describer.h"
#include "services/Ads.h"

#include <array>
#include <functional>
#include <string>

namespace qmr {

class Reward_Vantle : public engine::Behaviour, public I_Init {
public:
    using Action = std::function<void()>;
    /// Which ad a pending show is waiting on.
    enum class Showing { None, Reward, Front };

    /// The status-message row shown as a toast when an ad fails to load.
    static constexpr int failedToastRow = 5;
    /// The one live wrapper; a later one destroys its object in init.
    static engine::Ref<Reward_Vantle> instance;

    bool isReward = false;  // the rewarded video now showing granted its reward
    bool isFront = false;   // an interstitial is being shown
    Action callBackSuccessAction;
    Action callBackFailAction;
    engine::AdId ad = 0;               // the rewarded video, one for the run
    engine::AdId interstitial_ad = 0;  // replaced at every interstitial load
    std::string appID_Android, unitID_Android, unitIDStateStart_Android;
    std::string appID_IOS, unitID_IOS, unitIDStateStart_IOS;
    std::string appID, unitID, unitFrontID;  // the ids in use
    bool isTest = false;  // the network's test units, and the ids logged
    std::string deviceID;
    Showing showing = Showing::None;

    /// Start-up: becomes the instance, takes the ids of its platform (the iOS ids on iOS, the
    /// Android ids anywhere else), starts the network, loads both ads.
    void init() override;
    void onDestroy() override;

    /// The actions the next show resolves (success, failure).
    void setCallBack(Action callBack, Action failMain);
    /// Shows the rewarded video, loading it first when it is not loaded; then it shows once loaded.
    void callReward();
    /// Shows the interstitial, loading it first when it is not loaded; then it shows once loaded.
    void callFront();
    void loadAd();
    /// A new interstitial in place of the old one, loading.
    void loadAdFront();
    /// Runs the success action; logs when there is none.
    void callBack();
    /// Runs the failure action when there is one.
    void failAction();
    /// Forgets the success action and deactivates this object.
    void offActive();

    // Handlers of the network's events.
    void OnAdLoaded(const engine::AdEvent& e);
    void OnAdFailedToLoad(const engine::AdEvent& e);
    void OnAdOpening(const engine::AdEvent& e);
    void OnAdStarted(const engine::AdEvent& e);
    void OnAdRewarded(const engine::AdEvent& e);
    void OnAdClosed(const engine::AdEvent& e);
    void OnAdLeavingApplication(const engine::AdEvent& e);

    static void describe(engine::Describer<Reward_Vantle>& d);

private:
    /// Routes one event of `from` to its handler; the interstitial only reports close and failure.
    void onEvent(engine::AdId from, const engine::AdEvent& e);
    /// The pending show is about the ad `e` came from.
    bool concernsShow(const engine::AdEvent& e) const;
    /// Ends the pending show with one outcome, forgetting both actions, and reloads the kind shown.
    void resolve(bool succeeded);
    /// Shows the ad of `kind` now, or once the load it asks for comes in.
    void startShow(Showing kind);
    void showAd(engine::AdId id);
    /// A show asked before its ad loaded appears once the load comes in.
    void showIfWaiting(const engine::AdEvent& e);

    bool shown_ = false;  // the pending show's ad appeared
};

constexpr auto enumEntries(Reward_Vantle::Showing) {
    using S = Reward_Vantle::Showing;
    return std::to_array<engine::EnumEntry<S>>({{S::None, "None"}, {S::Reward, "Reward"}, {S::Front, "Front"}});
}

} // namespace qmr
