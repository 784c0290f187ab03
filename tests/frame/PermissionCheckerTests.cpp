// The storage permission flow: the start on each platform, the screen, the request popups and the
// answers, the refusal popup's settings link and the return from the settings page.
#include "GlueTables.h"

#include "frame/GameData.h"
#include "frame/PermissionChecker.h"
#include "save/SaveStore.h"
#include "services/Device.h"
#include "services/Permission.h"
#include "ui/Image.h"

#include <optional>

namespace qmr::test {
namespace {

using engine::PermissionAnswer;

// Loads nothing by itself. A test first sets the platform, the grant, the system language or a
// saved key, then calls load() or toScreen(), so the flow meets those values when it starts.
class PermissionFlow : public GlueTest {
protected:
    // A cast to a reference throws std::bad_cast when the current service is not the desktop one,
    // so a wrong setup ends the test here and not in a misleading check later. device() relies on
    // the same rule.
    engine::DesktopPermission& permission() {
        return dynamic_cast<engine::DesktopPermission&>(engine::Permission::current());
    }
    engine::DesktopDevice& device() { return dynamic_cast<engine::DesktopDevice&>(engine::Device::current()); }
    PermissionChecker& checker() { return world.get<PermissionChecker>("checker"); }
    engine::SaveStore& store() { return engine::SaveStore::current(); }

    /// The checker with its screen and three popups, each popup with its three texts.
    void load() {
        // Popups start inactive, so one that active() later reports was opened by the flow and not
        // by the scene.
        auto popup = [](const std::string& id, std::vector<std::string> texts) {
            Json o = object(id, {});
            for (const std::string& t : texts) o["children"].push_back(text(t));
            o["active"] = false;
            return o;
        };
        Json fields = {{"backGroundImage", {{"ref", "background"}, {"component", "Image"}}},
                       {"checkAction", ref("check")},
                       {"nextAction", ref("next")},
                       {"permissionBtn", ref("button")}};
        // Each of these names serves twice, as the field on PermissionChecker and as the name of
        // the object it refers to. Renaming a field means renaming its object in the children
        // below as well.
        for (const char* t : {"title", "mid", "bottem", "callContent", "callConfirm", "callCancel", "callReContent",
                              "callReConfirm", "callReCancel", "exitContent", "exitConfirm", "exitSetting"})
            fields[t] = {{"ref", t}, {"component", "TextLocalizing"}};
        for (const char* p : {"permissionPopup", "permissionRePopup", "permissionDenyPopup"}) fields[p] = ref(p);
        Json checker = object("checker", {component("PermissionChecker", fields)});
        Json button = object("button", {});
        // Inactive like the popups, so that a shown button proves the fade has ended and a hidden
        // one proves the screen was skipped.
        button["active"] = false;
        checker["children"] = {object("background", {component("Image")}), text("title"), text("mid"), text("bottem"),
                               button,
                               popup("permissionPopup", {"callContent", "callConfirm", "callCancel"}),
                               popup("permissionRePopup", {"callReContent", "callReConfirm", "callReCancel"}),
                               popup("permissionDenyPopup", {"exitContent", "exitConfirm", "exitSetting"})};
        // The two action nodes record different words: checkAction leaves "checked" and nextAction
        // leaves "granted". ran() therefore tells which way the flow went on, and how often.
        start({checker, node("check", "checked"), node("next", "granted")});
    }
    /// Android without the grant, the flow started and the screen faded in.
    void toScreen() {
        permission().platform = "Android";
        permission().granted = false;
        load();
        checker().PermissionFirstStart();
        // Long enough for the background fade to finish: the tests find its alpha at 0 and the
        // button shown after this step.
        world.stepSeconds(0.3f);
    }
    /// Which popup shows; "" for none.
    std::string popupShown() {
        // Joins the names of all open popups. Two open at once give a string that equals no single
        // name, so comparing with one popup also checks that the other two are hidden.
        std::string out;
        for (const char* p : {"permissionPopup", "permissionRePopup", "permissionDenyPopup"})
            if (active(p)) out += p;
        return out;
    }
    // An absent key gives nullopt, which keeps "never saved" apart from "saved as false". The
    // tests need the difference: a refusal leaves grantedKey absent, while dontAskKey is saved as
    // false.
    std::optional<bool> key(const char* address) {
        if (!store().exists(address)) return std::nullopt;
        return store().load<bool>(address);
    }
};

TEST_F(PermissionFlow, OffAndroidTheGrantIsRecordedAndTheCheckActionRunsAtOnce) {
    load();
    checker().PermissionFirstStart();
    // Exactly one entry: checkAction ran once, without a step of the world, and nextAction did not
    // run.
    EXPECT_EQ(ran(), (std::vector<std::string>{"checked"}));
    EXPECT_EQ(key(PermissionChecker::grantedKey), true);
    EXPECT_EQ(key(PermissionChecker::dontAskKey), false);
    EXPECT_EQ(world.log.count("안드로이드 아님 낫플렛폼"), 1);
    EXPECT_EQ(permission().requests(), 0);
}

TEST_F(PermissionFlow, AndroidWithTheGrantGoesOnWithoutScreenOrLanguageChange) {
    permission().platform = "Android";
    // Differs from the ENG expected at the end, so the last check is about the flow leaving the
    // language alone and not about both happening to be English.
    device().setSystemLanguage(engine::SystemLanguage::French);
    load();
    checker().PermissionFirstStart();
    // Longer than the 0.3 seconds toScreen() gives the fade, so a screen started by mistake would
    // have had time to show its button.
    world.stepSeconds(0.5f);
    EXPECT_EQ(ran(), (std::vector<std::string>{"checked"}));
    EXPECT_EQ(key(PermissionChecker::dontAskKey), false) << "created when missing";
    // Unlike the start off Android, this path does not save the grant; it only runs checkAction
    // and makes sure dontAskKey exists.
    EXPECT_EQ(key(PermissionChecker::grantedKey), std::nullopt);
    EXPECT_FALSE(active("button"));
    EXPECT_EQ(UISceneManager::instens->GameDataManager()->LanguageCode, Language::ENG);
}

TEST_F(PermissionFlow, TheScreenTakesTheSystemLanguageOnlyBeforeTheFirstRunsSettings) {
    permission().platform = "Android";
    permission().granted = false;
    device().setSystemLanguage(engine::SystemLanguage::Japanese);
    load();
    checker().PermissionFirstStart();
    world.stepSeconds(0.3f);
    EXPECT_EQ(UISceneManager::instens->GameDataManager()->LanguageCode, Language::JPN);
    // The same field reads "eng 2" when the language is English, so the row stays 2 and only the
    // language part follows the system.
    EXPECT_EQ(shown("title"), "jpn 2");

    // After the first run's settings the saved language is the player's own.
    UISceneManager::instens->GameDataManager()->firstSetting();
    UISceneManager::instens->GameDataManager()->changeLanguage(static_cast<int>(Language::Ger));
    checker().PermissionFirstStart();
    world.stepSeconds(0.3f);
    EXPECT_EQ(UISceneManager::instens->GameDataManager()->LanguageCode, Language::Ger);
}

TEST_F(PermissionFlow, TheScreenFadesItsBackgroundThenOffersTheButtonWithItsTexts) {
    toScreen();
    EXPECT_EQ(world.log.count("안드로이드 퍼미션 요청"), 1);
    const engine::Color c = world.get<engine::Image>("background").color;
    // Only alpha ends at 0 while the colour channels stand at 1, so the background is left fully
    // transparent.
    EXPECT_EQ(c, (engine::Color{1, 1, 1, 0}));
    EXPECT_TRUE(active("button"));
    EXPECT_EQ(popupShown(), "");
    // The rows are 2, 1 and 7, which do not follow the order of the fields; mixing up two texts
    // would show here.
    EXPECT_EQ((std::vector{shown("title"), shown("mid"), shown("bottem")}),
              (std::vector<std::string>{"eng 2", "eng 1", "eng 7"}));
    // With the screen up, the flow waits for the button: neither action may run before the player
    // has answered.
    EXPECT_TRUE(ran().empty());
}

TEST_F(PermissionFlow, ASavedNeverAskAgainGoesStraightToTheRefusalPopup) {
    // Saved before toScreen(), because the start reads this key to choose between the button and
    // the refusal popup.
    store().save(PermissionChecker::dontAskKey, true);
    toScreen();
    EXPECT_EQ(popupShown(), "permissionDenyPopup");
    EXPECT_FALSE(active("button"));
    EXPECT_EQ(permission().requests(), 0);
    EXPECT_EQ((std::vector{shown("exitContent"), shown("exitConfirm"), shown("exitSetting")}),
              (std::vector<std::string>{"eng 11", "eng 13", "eng 12"}));
}

// One row of the answers table. The length of answers drives the test: one entry means a single
// request, two mean that the repeat popup must appear in between, and the length is also the
// expected number of requests. At least one entry is needed, since the first is read
// unconditionally.
struct AnswerCase {
    const char* name;
    std::vector<PermissionAnswer> answers;  // to the first request, then to the repeated one
    const char* popup;                      // shown at the end
    std::optional<bool> granted, dontAsk;   // saved at the end
    std::vector<std::string> ran;
};

class PermissionAnswers : public PermissionFlow, public testing::WithParamInterface<AnswerCase> {};

TEST_P(PermissionAnswers, LeadWhereTheyShould) {
    const AnswerCase& c = GetParam();
    toScreen();
    checker().permissionPopupCall();
    EXPECT_EQ(popupShown(), "permissionPopup");
    EXPECT_FALSE(active("button"));
    EXPECT_EQ((std::vector{shown("callContent"), shown("callConfirm"), shown("callCancel")}),
              (std::vector<std::string>{"eng 8", "eng 4", "eng 5"}));
    // The answer has to be in place before the call that makes the request. It takes effect during
    // the steps that follow, which is why no popup shows directly after the call.
    permission().answer = c.answers[0];
    checker().permissionCall();
    EXPECT_EQ(popupShown(), "") << "the popups hide while the system asks";
    world.step(2);
    if (c.answers.size() > 1) {
        // Stops the case if the repeat popup is missing, as a second request made from any other
        // state would say nothing about this path.
        ASSERT_EQ(popupShown(), "permissionRePopup");
        EXPECT_EQ((std::vector{shown("callReContent"), shown("callReConfirm"), shown("callReCancel")}),
                  (std::vector<std::string>{"eng 6", "eng 4", "eng 5"}));
        permission().answer = c.answers[1];
        checker().permissionReCall();
        world.step(2);
    }
    // For DeniedThenNever, the first answer opens permissionRePopup and the second saves dontAsk
    // as true. The case ends on permissionDenyPopup with no granted key, no action run and two
    // requests.
    EXPECT_EQ(popupShown(), c.popup);
    EXPECT_EQ(key(PermissionChecker::grantedKey), c.granted);
    EXPECT_EQ(key(PermissionChecker::dontAskKey), c.dontAsk);
    EXPECT_EQ(ran(), c.ran);
    EXPECT_EQ(permission().requests(), static_cast<int>(c.answers.size()));
}

// Two plain denials still leave dontAsk at false; only neverAskAgain turns it to true. The last
// argument names each case after its row, and these names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Flow, PermissionAnswers,
    testing::Values(
        AnswerCase{"Allowed", {PermissionAnswer::allowed}, "", true, false, {"granted"}},
        AnswerCase{"DeniedTwice", {PermissionAnswer::denied, PermissionAnswer::denied}, "permissionDenyPopup",
                   std::nullopt, false, {}},
        AnswerCase{"NeverAtOnce", {PermissionAnswer::neverAskAgain}, "permissionDenyPopup", std::nullopt, true, {}},
        AnswerCase{"DeniedThenAllowed", {PermissionAnswer::denied, PermissionAnswer::allowed}, "", true, false,
                   {"granted"}},
        AnswerCase{"DeniedThenNever", {PermissionAnswer::denied, PermissionAnswer::neverAskAgain},
                   "permissionDenyPopup", std::nullopt, true, {}}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(PermissionFlow, TheCancelButtonsStepThroughThePopupsWithoutAsking) {
    toScreen();
    checker().permissionPopupCall();
    // Cancelling leads along the same popups as denied answers do, first to the repeat popup and
    // then to the refusal popup, but the request count stays at 0.
    checker().permissionCancel();
    EXPECT_EQ(popupShown(), "permissionRePopup");
    checker().permissionReCancel();
    EXPECT_EQ(popupShown(), "permissionDenyPopup");
    EXPECT_EQ(permission().requests(), 0);
    checker().exitApplication();
    EXPECT_TRUE(world.engine.quitRequested());
}

TEST_F(PermissionFlow, TheSettingsLinkOpensTheAppPageAndAGrantThereGoesOnAtTheReturn) {
    store().save(PermissionChecker::dontAskKey, true);
    toScreen();
    checker().permissionLink();
    ASSERT_EQ(device().intents.size(), 1u);
    const engine::Intent& intent = device().intents[0];
    EXPECT_EQ(intent.action, "android.settings.APPLICATION_DETAILS_SETTINGS");
    EXPECT_EQ(intent.data, "package:" + device().package);
    EXPECT_EQ(intent.categories, (std::vector<std::string>{"android.intent.category.DEFAULT"}));
    EXPECT_EQ(intent.flags, 0x10000000);

    // Back without the grant: the popup stays.
    world.engine.applicationFocus(true);
    EXPECT_EQ(popupShown(), "permissionDenyPopup");
    EXPECT_TRUE(ran().empty());

    // Changing the grant alone triggers nothing, as no request is pending to answer; the next
    // focus event picks it up and runs nextAction, not checkAction.
    permission().granted = true;
    world.engine.applicationFocus(true);
    EXPECT_EQ(ran(), (std::vector<std::string>{"granted"}));
    EXPECT_EQ(world.log.count("퍼미션 허용"), 1);
    EXPECT_EQ(key(PermissionChecker::grantedKey), true);
    // The test saved true at its beginning, so the grant has to reset the key; left at true, it
    // would still record a refusal that no longer holds.
    EXPECT_EQ(key(PermissionChecker::dontAskKey), false);
}

TEST_F(PermissionFlow, AFailedSettingsLinkIsLoggedAndTheRefusalPopupStays) {
    store().save(PermissionChecker::dontAskKey, true);
    toScreen();
    // Makes the device refuse the intent. permissionLink() must turn that into a log line and
    // return normally, leaving the popup open with its choices.
    device().failIntents = true;
    checker().permissionLink();
    EXPECT_EQ(world.log.count("No activity found to handle android.settings.APPLICATION_DETAILS_SETTINGS"), 1);
    EXPECT_EQ(popupShown(), "permissionDenyPopup");
}

} // namespace
} // namespace qmr::test
