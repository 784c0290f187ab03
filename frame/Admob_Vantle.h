#pragma once
// The older rewarded-video wrapper. It starts the network on its first frame, loads one rewarded
// video and shows it from a button; its handlers only log. It resolves no outcome and grants
// nothing: no code of the game calls it.
//
// In test mode a load without a device id asks for the network's test unit; one with a device id
// keeps the unit and marks "SIMULATOR" and that device as test devices.
#include "core/Component.h"
#include "core/Ref.h"
#include "reflect/Describer.h"
#include "services/Ads.h"

#include <string>

namespace qmr {

class Admob_Vantle : public engine::Behaviour {
public:
    /// The one live wrapper; a later one destroys its object on its first frame.
    static engine::Ref<Admob_Vantle> instance;

    engine::AdId ad = 0;  // the network's rewarded video
    std::string appID;
    std::string unitID;
    bool isTest = false;
    std::string deviceID;

    void start() override;
    void onDestroy() override;

    /// Shows the video when it is loaded, else asks for it.
    void OnBtnViewAdClicked();

    static void describe(engine::Describer<Admob_Vantle>& d);

private:
    void loadAd();
    /// Every event of the network only writes its log line.
    void onEvent(engine::AdId from, const engine::AdEvent& e);
};

} // namespace qmr
