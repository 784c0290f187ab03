/*
 * Leads the player from the first check to a granted permission or a way out. PermissionFirstStart
 * either runs checkAction at once or starts screenRoutine, which ends at the permission button or
 * at the refusal popup. From there the popup methods swap one popup for the next, and request
 * routes the platform's answer to one of the On handlers. A grant ends in nextAction, while the
 * saved dontAskKey decides where the next start's screen begins.
 */
#include "frame/PermissionChecker.h"

#include "actions/ActionEvent.h"
#include "frame/GameData.h"
#include "frame/TextLocalizing.h"
#include "frame/TextTables.h"
#include "frame/UISceneManager.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "reflect/Describer.h"
#include "save/SaveStore.h"
#include "services/Device.h"
#include "services/Permission.h"
#include "tween/TweenSystem.h"

#include <exception>

namespace qmr {

namespace {

constexpr const char* android = "Android";

// An unset or destroyed action is skipped silently, so the flow simply ends there.
void run(const engine::Ref<ActionEvent>& action) {
    if (ActionEvent* a = action.get()) a->action();
}

void show(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->setActive(active);
}

/// Three texts from rows of the start-screen table.
void setRows(const engine::Ref<TextLocalizing>& a, int rowA, const engine::Ref<TextLocalizing>& b, int rowB,
             const engine::Ref<TextLocalizing>& c, int rowC) {
    const GameStartUI* table = UISceneManager::DataGameStartUI();
    // The pairs hold addresses, so the references are not copied. A missing text is skipped; a
    // missing table still calls setText, with a null row.
    for (auto [text, row] : {std::pair{&a, rowA}, std::pair{&b, rowB}, std::pair{&c, rowC}})
        if (TextLocalizing* t = text->get()) t->setText(table ? table->row(row) : nullptr);
}

bool isAndroid() { return engine::Permission::current().platformName() == android; }

} // namespace

void PermissionChecker::PermissionFirstStart() {
    isDebug = false;
    engine::SaveStore& store = engine::SaveStore::current();
    if (!isAndroid()) {
        store.save(grantedKey, true);
        store.save(dontAskKey, false);
        engine::log::info("안드로이드 아님 낫플렛폼");
        run(checkAction);
        return;
    }
    // Written only when absent: a true left by an earlier "never ask again" must survive until
    // screenRoutine reads it.
    if (!store.exists(dontAskKey)) store.save(dontAskKey, false);
    if (engine::Permission::current().isGranted()) {
        run(checkAction);
        return;
    }
    engine::log::info("안드로이드 퍼미션 요청");
    // The system language stands in only until the first run's settings are made; after that
    // the saved language is the player's.
    if (!store.load<bool>(GameData::isFirstSetting, false))
        vantleTooth::ToCountryCodeSetLanguage(engine::Device::current().systemLanguage());
    startRoutine(screenRoutine());
}

// Brings in the screen and picks its first step. The texts are set here, after
// PermissionFirstStart has settled the language.
engine::Routine PermissionChecker::screenRoutine() {
    vantleTooth::initCall(&gameObject());
    setRows(title, 2, mid, 1, bottem, 7);
    if (engine::Image* background = backGroundImage.get()) engine::TweenSystem::current().fade(*background, 0, 0.2f);
    // Slightly longer than the 0.2 second fade, so the fade has run its time before the colour is
    // set outright.
    co_await engine::seconds(0.21f);
    // Looked up again because the image may have been destroyed during the wait.
    if (engine::Image* background = backGroundImage.get()) background->color = engine::Color{1, 1, 1, 0};
    const bool neverAsk = engine::SaveStore::current().load<bool>(dontAskKey).value_or(false);
    // The grant is asked for afresh after the wait. With a saved true and no grant, the refusal
    // popup comes up directly; with a saved true but a grant given since, the button is shown, and
    // permissionPopupCall then goes straight on.
    if (!neverAsk || engine::Permission::current().isGranted())
        show(permissionBtn, true);
    else
        permissionReCancel();
}

void PermissionChecker::permissionPopupCall() {
    // The permission may have been granted since the screen came up, in which case there is
    // nothing to ask.
    if (engine::Permission::current().isGranted()) {
        run(nextAction);
        return;
    }
    setRows(callContent, 8, callConfirm, 4, callCancel, 5);
    show(permissionBtn, false);
    show(permissionPopup, true);
}

// Shared by both rounds of asking, which differ only in where a plain refusal leads. All three
// popups are hidden first, so it does not matter which one was open.
void PermissionChecker::request(void (PermissionChecker::*onDenied)()) {
    show(permissionPopup, false);
    show(permissionRePopup, false);
    show(permissionDenyPopup, false);
    // The answer comes in a later frame; the checker may be gone by then.
    engine::Ref<PermissionChecker> self(this);
    // Wraps a handler in a callback that holds a Ref instead of this, so an answer arriving after
    // the checker is destroyed does nothing.
    auto answer = [self](void (PermissionChecker::*op)()) {
        return [self, op] {
            if (PermissionChecker* c = self.get()) (c->*op)();
        };
    };
    engine::Permission::current().request(answer(&PermissionChecker::OnAllow), answer(onDenied),
                                          answer(&PermissionChecker::OnDenyAndNeverAskAgain));
}

// First round: a refusal goes through OnDeny to permissionCancel, which offers the second popup.
void PermissionChecker::permissionCall() { request(&PermissionChecker::OnDeny); }

// Second round: a refusal goes through OnReDeny to permissionReCancel, so the player is not asked
// a third time in a row.
void PermissionChecker::permissionReCall() { request(&PermissionChecker::OnReDeny); }

void PermissionChecker::permissionCancel() {
    setRows(callReContent, 6, callReConfirm, 4, callReCancel, 5);
    show(permissionPopup, false);
    show(permissionRePopup, true);
}

// The last stop of every refusal: reached from a second refusal, from "never ask again" and from
// screenRoutine. permissionPopup is not hidden here, because request has already hidden it before
// an answer arrives.
void PermissionChecker::permissionReCancel() {
    setRows(exitContent, 11, exitConfirm, 13, exitSetting, 12);
    show(permissionRePopup, false);
    show(permissionDenyPopup, true);
}

void PermissionChecker::exitApplication() { engine::Engine::current().applicationQuit(); }

void PermissionChecker::permissionLink() {
    try {
        engine::Device& device = engine::Device::current();
        engine::Intent intent;
        intent.action = "android.settings.APPLICATION_DETAILS_SETTINGS";
        // The settings page is chosen by package: a package named "a.b" gives "package:a.b".
        intent.data = "package:" + device.packageName();
        intent.categories.push_back("android.intent.category.DEFAULT");
        intent.flags = 0x10000000;  // a new task
        device.startActivity(intent);
    } catch (const std::exception& e) {
        engine::log::error("{}", e.what());
    }
}

void PermissionChecker::OnAllow() {
    engine::log::info("퍼미션 허용");
    engine::SaveStore& store = engine::SaveStore::current();
    store.save(grantedKey, true);
    // Clears an earlier "never ask again", so that if the grant is withdrawn later, the next start
    // offers the button and not the refusal popup.
    store.save(dontAskKey, false);
    run(nextAction);
}

void PermissionChecker::OnDeny() { permissionCancel(); }

void PermissionChecker::OnReDeny() { permissionReCancel(); }

void PermissionChecker::OnDenyAndNeverAskAgain() {
    permissionReCancel();
    // This true sends the next start directly to the refusal popup for as long as the grant is
    // missing.
    engine::SaveStore::current().save(dontAskKey, true);
}

// The focus argument is ignored, so losing focus runs the same test as gaining it. The visible
// refusal popup limits this to players who were refused, and the grant must really be there before
// the flow goes on.
void PermissionChecker::onApplicationFocus(bool) {
    const engine::GameObject* deny = permissionDenyPopup.get();
    if (deny && deny->activeInHierarchy() && engine::Permission::current().isGranted()) OnAllow();
}

void PermissionChecker::describe(engine::Describer<PermissionChecker>& d) {
    d.field("isDebug", &PermissionChecker::isDebug);
    d.field("backGroundImage", &PermissionChecker::backGroundImage);
    d.field("checkAction", &PermissionChecker::checkAction);
    d.field("nextAction", &PermissionChecker::nextAction);
    d.field("permissionBtn", &PermissionChecker::permissionBtn);
    d.field("title", &PermissionChecker::title);
    d.field("mid", &PermissionChecker::mid);
    d.field("bottem", &PermissionChecker::bottem);
    d.field("permissionPopup", &PermissionChecker::permissionPopup);
    d.field("callContent", &PermissionChecker::callContent);
    d.field("callConfirm", &PermissionChecker::callConfirm);
    d.field("callCancel", &PermissionChecker::callCancel);
    d.field("permissionRePopup", &PermissionChecker::permissionRePopup);
    d.field("callReContent", &PermissionChecker::callReContent);
    d.field("callReConfirm", &PermissionChecker::callReConfirm);
    d.field("callReCancel", &PermissionChecker::callReCancel);
    d.field("permissionDenyPopup", &PermissionChecker::permissionDenyPopup);
    d.field("exitContent", &PermissionChecker::exitContent);
    d.field("exitConfirm", &PermissionChecker::exitConfirm);
    d.field("exitSetting", &PermissionChecker::exitSetting);
    d.method("PermissionFirstStart", &PermissionChecker::PermissionFirstStart);
    d.method("permissionPopupCall", &PermissionChecker::permissionPopupCall);
    d.method("permissionCall", &PermissionChecker::permissionCall);
    d.method("permissionCancel", &PermissionChecker::permissionCancel);
    d.method("permissionReCall", &PermissionChecker::permissionReCall);
    d.method("permissionReCancel", &PermissionChecker::permissionReCancel);
    d.method("exitApplication", &PermissionChecker::exitApplication);
    d.method("permissionLink", &PermissionChecker::permissionLink);
    d.method("OnAllow", &PermissionChecker::OnAllow);
    d.method("OnDeny", &PermissionChecker::OnDeny);
    d.method("OnReDeny", &PermissionChecker::OnReDeny);
    d.method("OnDenyAndNeverAskAgain", &PermissionChecker::OnDenyAndNeverAskAgain);
}
QMR_REGISTER(PermissionChecker);

// The marker carries no data and no methods, so there is nothing to describe.
void PermissionCheck::describe(engine::Describer<PermissionCheck>&) {}
QMR_REGISTER(PermissionCheck);

} // namespace qmr
