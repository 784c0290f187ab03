#pragma once
// The first-start check for the storage permission that screenshots need. On a platform without
// runtime permissions it only records the grant and goes on. Otherwise, without the grant, it shows
// a permission screen and asks; after a refusal it asks once more; after a second refusal or a
// "never ask again" it offers to quit or to open the application's settings page, and a return
// from there with the grant goes on. The answers are saved under "Permission".
//
// Index
//   flow ........ PermissionFirstStart, permissionPopupCall
//   popups ...... permissionCall, permissionCancel, permissionReCall, permissionReCancel
//   refusal ..... exitApplication, permissionLink, onApplicationFocus
//   answers ..... OnAllow, OnDeny, OnReDeny, OnDenyAndNeverAskAgain
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "time/Routine.h"
#include "ui/Image.h"

namespace qmr {

class ActionEvent;
class TextLocalizing;

class PermissionChecker : public engine::Behaviour {
public:
    static constexpr const char* grantedKey = "Permission?tag=Yes";
    static constexpr const char* dontAskKey = "Permission?tag=dont";

    bool isDebug = false;                       // forced false when the flow starts
    engine::Ref<engine::Image> backGroundImage; // faded out as the screen comes in
    engine::Ref<ActionEvent> checkAction;       // runs when no request is needed
    engine::Ref<ActionEvent> nextAction;        // runs once the flow is granted the permission
    engine::Ref<engine::GameObject> permissionBtn;
    engine::Ref<TextLocalizing> title, mid, bottem;
    engine::Ref<engine::GameObject> permissionPopup;
    engine::Ref<TextLocalizing> callContent, callConfirm, callCancel;
    engine::Ref<engine::GameObject> permissionRePopup;
    engine::Ref<TextLocalizing> callReContent, callReConfirm, callReCancel;
    engine::Ref<engine::GameObject> permissionDenyPopup;
    engine::Ref<TextLocalizing> exitContent, exitConfirm, exitSetting;

    void PermissionFirstStart();
    void permissionPopupCall();
    void permissionCall();
    void permissionCancel();
    void permissionReCall();
    void permissionReCancel();
    void exitApplication();
    /// Opens the application's settings page; a failure is logged and the refusal popup stays.
    void permissionLink();
    void OnAllow();
    void OnDeny();
    void OnReDeny();
    void OnDenyAndNeverAskAgain();
    /// Back from the settings page with the grant: OnAllow.
    void onApplicationFocus(bool focused) override;

    static void describe(engine::Describer<PermissionChecker>& d);

private:
    engine::Routine screenRoutine();
    /// Hides the popups and asks; a plain refusal goes to `onDenied`.
    void request(void (PermissionChecker::*onDenied)());
};

/// Marks a start-up object; does nothing.
class PermissionCheck : public engine::Behaviour {
public:
    static void describe(engine::Describer<PermissionCheck>& d);
};

} // namespace qmr
