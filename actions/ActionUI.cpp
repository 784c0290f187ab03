/*
 * Turns chain steps into requests to the UI hub, UISceneManager::instens, and adds two widget
 * fades that go straight to the tween system. A typical node gets the hub through hubFor, makes
 * its request and calls actionBase, so the chain goes on when the hub is missing and does not wait
 * for the panel to finish. Follow-up nodes travel with the request as pointers or closures. The
 * script node also listens to languageChanger while it is enabled, and the collection node reads
 * the save store in awake to put away what was already found. The describe functions at the end
 * bind the names to the members.
 */
#include "actions/ActionUI.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "frame/GameServicesVantle.h"
#include "frame/TextLocalizing.h"
#include "frame/TextTables.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "player/MovePoint.h"
#include "reflect/Describer.h"
#include "save/SaveStore.h"
#include "tween/TweenSystem.h"
#include "ui/Image.h"
#include "ui/Text.h"

#include <fmt/format.h>

namespace qmr {

namespace {

/// The hub, or null with a line naming the node and what it wanted.
UISceneManager* hubFor(const ActionEvent& node, const char* request) {
    UISceneManager* hub = UISceneManager::instens.get();
    if (!hub) engine::log::error("{}: there is no hub; {} is skipped", node.name(), request);
    return hub;
}

/// A call that runs `node` when it still exists; empty for no node.
PanelCall runs(const engine::Ref<ActionEvent>& node) {
    if (!node) return {};
    // The closure holds the reference and not a raw pointer, so a node destroyed before the panel
    // makes the call is passed over.
    return [node] {
        if (ActionEvent* n = node.get()) n->action();
    };
}

// Gives the enum value's name, or its number as text when it has none: an unnamed value 7 becomes
// "7".
template <class E> std::string valueName(E value) {
    if (const char* name = engine::enumName(value, nullptr)) return name;
    return std::to_string(static_cast<int>(value));
}

} // namespace

// ---- panel switches ----

void ActionUIEnable::action() {
    if (UISceneManager* hub = hubFor(*this, "switching panels")) {
        // Switching on comes before switching off, so for a panel in both lists the off request is
        // the last one.
        hub->uiActive(true, enableList);
        hub->uiActive(false, disableList);
    }
    actionBase();
}

// ---- panels ----

void ActionUIDialogueCall::action() {
    // Fills in the player only when the list has a Zuror entry and that entry is empty. The result
    // is written into scriptData itself, so later runs find the entry filled and do not ask
    // GameManager again while that transform exists.
    if (engine::Ref<engine::Transform>* speaker = scriptData.charList.find(characterKind::Zuror); speaker && !*speaker) {
        if (GameManager* manager = GameManager::instens.get()) *speaker = manager->getPlayerTran();
        else engine::log::error("{}: there is no GameManager to find the player speaking", name());
    }
    if (UISceneManager* hub = hubFor(*this, "setDialogueNum")) hub->setDialogueNum(scriptData);
    actionBase();
}

void ActionUIDialogueNext::action() {
    if (UISceneManager* hub = hubFor(*this, "callDialogueNext")) hub->callDialogueNext();
    actionBase();
}

void ActionUINarrationCall::action() {
    // The four callbacks go over as plain pointers, null where none is set, in the order fade-in
    // start, fade-in end, fade-out start, fade-out end. The stage-start and fade calls use the
    // same order.
    if (UISceneManager* hub = hubFor(*this, "setNarractionNum"))
        hub->setNarractionNum(scriptData, callBackActionFadeInStart.get(), callBackActionFadeInEnd.get(),
                              callBackActionFadeOutStart.get(), callBackActionFadeOutEnd.get());
    actionBase();
}

void ActionUIStageStartCall::action() {
    if (UISceneManager* hub = hubFor(*this, "setStageStartNum"))
        hub->setStageStartNum(static_cast<int>(stage), callBackActionFadeInStart.get(), callBackActionFadeInEnd.get(),
                              callBackActionFadeOutStart.get(), callBackActionFadeOutEnd.get());
    actionBase();
}

void ActionUITutorialCall::action() {
    // Unlike the narration and stage-start panels, this one takes closures, which look their node
    // up only when they are called.
    if (UISceneManager* hub = hubFor(*this, "setTutorialNum"))
        hub->setTutorialNum(callNum, runs(InStart), runs(InEnd), runs(OutStart), runs(OutEnd));
    actionBase();
}

void ActionUIGimmickCall::action() {
    // With isUnBlock off the hub is not looked up at all, so no missing-hub line is logged and the
    // end action runs at once through the else branch.
    UISceneManager* hub = isUnBlock ? hubFor(*this, "setGimmickNum") : nullptr;
    if (hub && hub->getGimmickManager) {
        // Here endAction is handed to the hub and not run by this node, while the chain itself
        // goes on at once through actionBase below.
        hub->setGimmickNum(gimmickNum, endAction.get());
        // The viewer releases the lock when it closes.
        if (MovePoint* input = MovePoint::instens.get()) input->inputLockOn();
        else engine::log::error("{}: there is no MovePoint to lock the input of", name());
    } else {
        // Without a viewer nothing would release a lock: the input stays free and the end runs now.
        if (hub) hub->setGimmickNum(gimmickNum, endAction.get());
        if (engine::Ref<ActionEvent> end = endAction) end->action();
    }
    actionBase();
}

void ActionUIFadeCall::action() {
    // The hub is read directly and not through hubFor, so a missing hub logs nothing here.
    if (UISceneManager* hub = UISceneManager::instens.get()) {
        // isUseCheck picks the request: false sends the full fade with colour, alpha and the four
        // callbacks, true sends only the fade-out time, so no callback goes with it. The node then
        // ends in useChange and not in a direct actionBase call like its neighbours.
        if (!isUseCheck)
            hub->setFadeOption(color, time, alpha, callBackActionFadeInStart.get(), callBackActionFadeInEnd.get(),
                               callBackActionFadeOutStart.get(), callBackActionFadeOutEnd.get());
        else hub->setFadeOut(time);
    }
    useChange();
}

engine::Routine ActionUIFadeCall::DebugFade() {
    // The loop walks pointers to the members, so each reference is read only when its turn comes,
    // after the wait. The callbacks run one by one without any fade, the first after one second
    // and the last after four; an empty one still takes up its second.
    for (engine::Ref<ActionEvent>* callback : {&callBackActionFadeInStart, &callBackActionFadeInEnd,
                                               &callBackActionFadeOutStart, &callBackActionFadeOutEnd}) {
        co_await engine::seconds(1);
        if (engine::Ref<ActionEvent> node = *callback) node->action();
    }
}

// Calling DebugFade alone only yields a routine; this wrapper hands it to startRoutine and gives
// describe a plain void method to bind.
void ActionUIFadeCall::startDebugFade() { startRoutine(DebugFade()); }

void ActionUICollectionGet::awake() {
    ActionEvent::awake();
    engine::SaveStore& store = engine::SaveStore::current();
    // Builds the save key from tag, piece and flag: a photoTag that prints as A with piece 3 and
    // "IsGet" gives "PhotoCollection?tag=A_3_IsGet". These strings address data already saved, so
    // changing the format loses sight of earlier finds.
    auto key = [this](int piece, const char* what) {
        return fmt::format("PhotoCollection?tag={0}_{1}_{2}", photoTag, piece, what);
    };
    const bool pieceFound = store.load<bool>(key(pieceNum, "IsGet"), false);
    // Piece number 0 is the entry for the photo as a whole; its flag counts as a find for every
    // piece of that tag.
    const bool photoFound = store.load<bool>(key(0, "IsGet"), false);
    if (!pieceFound && !photoFound) return;
    // Reached when the piece or the whole photo was found. Writing IsGet as well matters in the
    // second case, where the piece may have no flag of its own; afterwards it is recognised
    // without the photo's entry. Once IsOpen is stored, later loads write nothing.
    if (!store.load<bool>(key(pieceNum, "IsOpen"), false)) {
        store.save(key(pieceNum, "IsGet"), true);
        store.save(key(pieceNum, "IsOpen"), true);
    }
    // The object switched off is the grandparent, so this node must sit exactly two levels below
    // the root of the pickup. Another nesting depth would hide the wrong object or, with too few
    // levels, only log the error.
    engine::Transform* parent = transform().parent();
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    if (grandparent) grandparent->gameObject().setActive(false);
    else engine::log::error("{}: the found collection piece has no object two levels up to put away", name());
}

void ActionUICollectionGet::action() {
    if (UISceneManager* hub = hubFor(*this, "the collection pickup")) {
        // The tag and piece are sent even when there is no pickup panel; only stopping time and
        // onCollection depend on it.
        hub->setCollectionNum(photoTag, pieceNum);
        // Only the pickup panel's close starts time again: without it time is left running.
        if (hub->collectionManager) {
            if (GameManager* manager = GameManager::instens.get()) manager->stopTime();
            hub->onCollection();
        }
    }
    actionBase();
}

// ---- hints, rewards ----

void ActionUIHintSet::action() {
    // Only the first run sends the hint; later runs just chain while isSetCall stays true.
    if (!isSetCall) {
        isSetCall = true;
        // The hint number is the stage's numeric value plus the offset: a hintStage of value 20
        // with hintNum 3 asks for 23. Renumbering the enum therefore shifts the hints.
        if (UISceneManager* hub = hubFor(*this, "setHintNum"))
            hub->setHintNum(static_cast<int>(hintStage) + hintNum, isTimeReset, nextHintTime);
    }
    actionBase();
}

void ActionUIRewardCall::action() {
    engine::log::info("광고 보여주세요");
    if (UISceneManager* hub = hubFor(*this, "callReward")) {
        // The callbacks may run long after this action has returned, when the node itself may be
        // gone. They therefore capture copies of the references and the name, never this. The
        // failure callback looks the hub up again for the same reason.
        const engine::Ref<ActionEvent> success = callBackAction;
        const engine::Ref<ActionEvent> failure = failAction;
        const std::string who = name();
        hub->callReward(
            [success, who] {
                if (ActionEvent* n = success.get()) n->action();
                else engine::log::error("{}: ActionUIRewardCall.callBackAction is not set; the reward grants nothing", who);
            },
            [failure] {
                if (ActionEvent* n = failure.get()) n->action();
                else if (UISceneManager* h = UISceneManager::instens.get()) h->changeSceneLoad(StageNum::MidStage, true);
            },
            adtype);
    }
    // The chain goes on without waiting for the outcome; whatever depends on the reward belongs
    // behind callBackAction.
    actionBase();
}

// ---- progress ----

void ActionUISetStage::action() {
    // The argument is this node's own field, which shares its name with the hub's method.
    if (UISceneManager* hub = hubFor(*this, "setNextStage")) hub->setNextStage(setNextStage);
    actionBase();
}

void ActionUIAchievement::action() {
    if (GameServicesVantle* glue = UISceneManager::platformManager.get()) glue->UnlockAchievement(global_ID);
    else engine::log::error("{}: there is no game-services glue to unlock {} with", name(), global_ID);
    // The event needs the hub because the stage name is read from it; it is sent even when the
    // achievement above could not be unlocked. A stage value named MidStage gives "Clear Stage :
    // MidStage".
    if (UISceneManager* hub = hubFor(*this, "the stage-clear event"))
        vantleTooth::adJustEvent("Clear Stage : " + valueName(hub->thisStage));
    actionBase();
}

// ---- texts ----

namespace {

// Writes one table row into a text. A kind other than the two handled here, or a table that is
// null, leaves the text without a new row.
void writeText(qmr::TextLocalizing& text, ActionUIScriptSet::ScriptDataKind kind, int row) {
    using K = ActionUIScriptSet::ScriptDataKind;
    // Initialised before the tables are consulted, so a text is set up even when no row is found
    // for it.
    if (!text.IsInit()) text.init();
    // A row outside the table is logged by the table and writes nothing.
    if (kind == K::InGameUI) {
        if (InGameUI* table = UISceneManager::DataInGameUI())
            if (const InGameUIData* data = table->row(row)) text.setText(data);
    } else if (kind == K::GameStartUI) {
        if (GameStartUI* table = UISceneManager::DataGameStartUI())
            if (const GameStartUIData* data = table->row(row)) text.setText(data);
    }
}

} // namespace

// While listed, a language change calls setting directly, which rewrites the texts without
// advancing the chain; only action does both.
void ActionUIScriptSet::onEnable() { UISceneManager::languageChanger.add(*this, &ActionUIScriptSet::setting); }

void ActionUIScriptSet::onDisable() { UISceneManager::languageChanger.remove(*this, &ActionUIScriptSet::setting); }

// A component destroyed without being disabled first must not stay listed either.
void ActionUIScriptSet::onDestroy() { UISceneManager::languageChanger.remove(*this, &ActionUIScriptSet::setting); }

void ActionUIScriptSet::action() {
    setting();
    actionBase();
}

// Serves both forms of the node: the single TextLocalizing with the node's own dataKind and
// dataNum, then the entries of TextArr, each with its own. Either may be empty. It holds no
// progress, so it can be repeated at every language change.
void ActionUIScriptSet::setting() {
    if (qmr::TextLocalizing* text = TextLocalizing.get()) writeText(*text, dataKind, dataNum);
    for (const TextSetLocalizing& entry : TextArr) {
        qmr::TextLocalizing* text = entry.TextLocalizing.get();
        if (!text) continue;
        if (!text->IsInit()) text->init();
        // A negative number marks an entry that is only initialised. The test comes after init for
        // that reason, and it keeps the number from reaching the table, which would log it.
        if (entry.dataNum < 0) continue;
        writeText(*text, entry.dataKind, entry.dataNum);
    }
}

// ---- widget fades ----

void ActionFadeImage::action() {
    engine::Image* image = fadeImage.get();
    if (!image) {
        engine::log::error("{}: ActionFadeImage.fadeImage is not set; nothing fades", name());
    } else {
        // Switched on before the tween starts, so a fade-in works on an image that begins hidden.
        if (!image->gameObject().activeInHierarchy()) image->gameObject().setActive(true);
        // The alpha always comes from fadeValue; only red, green and blue depend on isColorChange.
        // An image coloured (1, 0.5, 0, 1) with fadeValue 0 and isColorChange off fades to (1,
        // 0.5, 0, 0). changeColor is overwritten with the same goal, so its own alpha has no
        // effect.
        engine::Color target = isColorChange ? changeColor : image->color;
        if (!isColorChange) changeColor = image->color;
        target.a = fadeValue;
        changeColor.a = fadeValue;
        engine::TweenSystem::current().color(*image, target, fadeTime);
    }
    // The timing is the same when fadeImage is missing: with isNotWaitAction off the chain still
    // waits fadeTime. The delayed call goes by name, so the string must match the one bound in
    // describe.
    if (isNotWaitAction) actionBase();
    else invoke("nextActionCall", fadeTime);
}

void ActionFadeImage::nextActionCall() { actionBase(); }

void ActionFadeText::action() {
    // delayTime is the length of the fade, not a wait before it, and the chain does not wait for
    // it.
    if (engine::Text* text = fadeText.get()) engine::TweenSystem::current().fade(*text, endValue, delayTime);
    else engine::log::error("{}: ActionFadeText.fadeText is not set; nothing fades", name());
    actionBase();
}

// ---- scene data ----

void ActionUIEnable::describe(engine::Describer<ActionUIEnable>& d) {
    d.base<ActionEvent>();
    d.field("enableList", &ActionUIEnable::enableList);
    d.field("disableList", &ActionUIEnable::disableList);
}
QMR_REGISTER(ActionUIEnable);

void ActionUIAchievement::describe(engine::Describer<ActionUIAchievement>& d) {
    d.base<ActionEvent>();
    d.field("global_ID", &ActionUIAchievement::global_ID);
}
QMR_REGISTER(ActionUIAchievement);

void ActionUICollectionGet::describe(engine::Describer<ActionUICollectionGet>& d) {
    d.base<ActionEvent>();
    d.field("photoTag", &ActionUICollectionGet::photoTag);
    d.field("pieceNum", &ActionUICollectionGet::pieceNum);
}
QMR_REGISTER(ActionUICollectionGet);

void ActionUIDialogueCall::describe(engine::Describer<ActionUIDialogueCall>& d) {
    d.base<ActionEvent>();
    d.field("scriptData", &ActionUIDialogueCall::scriptData);
}
QMR_REGISTER(ActionUIDialogueCall);

void ActionUIDialogueNext::describe(engine::Describer<ActionUIDialogueNext>& d) { d.base<ActionEvent>(); }
QMR_REGISTER(ActionUIDialogueNext);

void ActionUIFadeCall::describe(engine::Describer<ActionUIFadeCall>& d) {
    d.base<ActionEvent>();
    d.field("color", &ActionUIFadeCall::color);
    d.field("time", &ActionUIFadeCall::time);
    d.field("alpha", &ActionUIFadeCall::alpha);
    describeCallbacks(d);
    // Bound under the name DebugFade, but to the wrapper that starts the routine.
    d.method("DebugFade", &ActionUIFadeCall::startDebugFade);
}
QMR_REGISTER(ActionUIFadeCall);

void ActionUIGimmickCall::describe(engine::Describer<ActionUIGimmickCall>& d) {
    d.base<ActionEvent>();
    d.field("gimmickNum", &ActionUIGimmickCall::gimmickNum);
    d.field("endAction", &ActionUIGimmickCall::endAction);
    d.field("isUnBlock", &ActionUIGimmickCall::isUnBlock);
}
QMR_REGISTER(ActionUIGimmickCall);

void ActionUIHintSet::describe(engine::Describer<ActionUIHintSet>& d) {
    d.base<ActionEvent>();
    d.field("hintStage", &ActionUIHintSet::hintStage);
    d.field("hintNum", &ActionUIHintSet::hintNum);
    d.field("isTimeReset", &ActionUIHintSet::isTimeReset);
    d.field("nextHintTime", &ActionUIHintSet::nextHintTime);
    // Listed as state and not as a field because action sets it at run time.
    d.state("isSetCall", &ActionUIHintSet::isSetCall);
}
QMR_REGISTER(ActionUIHintSet);

void ActionUINarrationCall::describe(engine::Describer<ActionUINarrationCall>& d) {
    d.base<ActionEvent>();
    d.field("scriptData", &ActionUINarrationCall::scriptData);
    describeCallbacks(d);
}
QMR_REGISTER(ActionUINarrationCall);

void ActionUIRewardCall::describe(engine::Describer<ActionUIRewardCall>& d) {
    d.base<ActionEvent>();
    d.field("callBackAction", &ActionUIRewardCall::callBackAction);
    d.field("failAction", &ActionUIRewardCall::failAction);
    d.field("adtype", &ActionUIRewardCall::adtype);
}
QMR_REGISTER(ActionUIRewardCall);

// A plain record inside TextArr and not a node, so it has no ActionEvent base to describe.
void ActionUIScriptSet::TextSetLocalizing::describe(engine::Describer<TextSetLocalizing>& d) {
    d.field("dataKind", &TextSetLocalizing::dataKind);
    d.field("dataNum", &TextSetLocalizing::dataNum);
    d.field("TextLocalizing", &TextSetLocalizing::TextLocalizing);
}

void ActionUIScriptSet::describe(engine::Describer<ActionUIScriptSet>& d) {
    d.base<ActionEvent>();
    d.field("dataKind", &ActionUIScriptSet::dataKind);
    d.field("dataNum", &ActionUIScriptSet::dataNum);
    d.field("TextLocalizing", &ActionUIScriptSet::TextLocalizing);
    d.field("TextArr", &ActionUIScriptSet::TextArr);
    d.method("setting", &ActionUIScriptSet::setting);
}
QMR_REGISTER(ActionUIScriptSet);

void ActionUISetStage::describe(engine::Describer<ActionUISetStage>& d) {
    d.base<ActionEvent>();
    d.field("setNextStage", &ActionUISetStage::setNextStage);
}
QMR_REGISTER(ActionUISetStage);

void ActionUIStageStartCall::describe(engine::Describer<ActionUIStageStartCall>& d) {
    d.base<ActionEvent>();
    d.field("stage", &ActionUIStageStartCall::stage);
    describeCallbacks(d);
}
QMR_REGISTER(ActionUIStageStartCall);

void ActionUITutorialCall::describe(engine::Describer<ActionUITutorialCall>& d) {
    d.base<ActionEvent>();
    d.field("callNum", &ActionUITutorialCall::callNum);
    d.field("InStart", &ActionUITutorialCall::InStart);
    d.field("InEnd", &ActionUITutorialCall::InEnd);
    d.field("OutStart", &ActionUITutorialCall::OutStart);
    d.field("OutEnd", &ActionUITutorialCall::OutEnd);
}
QMR_REGISTER(ActionUITutorialCall);

void ActionFadeImage::describe(engine::Describer<ActionFadeImage>& d) {
    d.base<ActionEvent>();
    d.field("fadeValue", &ActionFadeImage::fadeValue);
    d.field("fadeTime", &ActionFadeImage::fadeTime);
    d.field("fadeImage", &ActionFadeImage::fadeImage);
    d.field("isColorChange", &ActionFadeImage::isColorChange);
    d.field("changeColor", &ActionFadeImage::changeColor);
    d.field("isNotWaitAction", &ActionFadeImage::isNotWaitAction);
    // This binding carries the name that action passes to invoke; rename both together.
    d.method("nextActionCall", &ActionFadeImage::nextActionCall);
}
QMR_REGISTER(ActionFadeImage);

void ActionFadeText::describe(engine::Describer<ActionFadeText>& d) {
    d.base<ActionEvent>();
    d.field("fadeText", &ActionFadeText::fadeText);
    d.field("endValue", &ActionFadeText::endValue);
    d.field("delayTime", &ActionFadeText::delayTime);
}
QMR_REGISTER(ActionFadeText);

} // namespace qmr
