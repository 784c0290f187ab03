/*
 * Makes the interface panels known to the hub. Each init fetches the hub through hubFor and hands
 * over the panel itself; StageSelect_Vantle does the same from start. Without a hub the error is
 * logged and the panel stays unregistered, with no later retry here.
 */
#include "interface/HubPanels.h"

#include "actions/ActionEvent.h"
#include "frame/UISceneManager.h"
#include "log/Log.h"
#include "reflect/Describer.h"

namespace qmr {

namespace {

/// The hub to register with; null, logged, when there is none.
UISceneManager* hubFor(const engine::Component& panel) {
    // The hub is looked up anew at each registration, so it has to exist before a panel's init or
    // start runs.
    UISceneManager* hub = UISceneManager::instens.get();
    if (!hub) engine::log::error("{}: there is no hub to register this panel with", panel.name());
    return hub;
}

} // namespace

void ScriptData::describe(engine::Describer<ScriptData>& d) {
    d.field("callNum", &ScriptData::callNum);
    d.field("charList", &ScriptData::charList);
    d.field("callBackStart", &ScriptData::callBackStart);
    d.field("callBackEnd", &ScriptData::callBackEnd);
}

// A concrete panel that overrides init must still call this one, or the hub does not learn of it;
// the same goes for the other panels below.
void Hint_Confirm::init() {
    if (UISceneManager* hub = hubFor(*this)) hub->setHitnManager(this);
}
void PauseMenu::init() {
    if (UISceneManager* hub = hubFor(*this)) hub->setIngameMenuManager(this);
}
void DialogueMessage::init() {
    if (UISceneManager* hub = hubFor(*this)) hub->setDialogueMessage(this);
}
void NarrationMessage::init() {
    if (UISceneManager* hub = hubFor(*this)) hub->setNarraction(this);
}
void StageName::init() {
    if (UISceneManager* hub = hubFor(*this)) hub->setStageStart(this);
}
void TutorialControl::init() {
    if (UISceneManager* hub = hubFor(*this)) hub->tutorialManager = this;
}
void GimmickGetViewer::init() {
    if (UISceneManager* hub = hubFor(*this)) hub->setGetGimmickManager(this);
}
void CollectionGet::init() {
    if (UISceneManager* hub = hubFor(*this)) hub->setCollectionManager(this);
}
void FadeManager::init() {
    if (UISceneManager* hub = hubFor(*this)) hub->setFadeManager(this);
}
void InGame_ButtonManager::init() {
    if (UISceneManager* hub = hubFor(*this)) hub->setBtnManager(this);
}
// This class is no HubPanel, and its own init is left to the concrete screen, so registration sits
// in start.
void StageSelect_Vantle::start() {
    if (UISceneManager* hub = hubFor(*this)) hub->setStageSelect(this);
}

QMR_REGISTER(HubPanel);
QMR_REGISTER(Hint_Confirm);
QMR_REGISTER(PauseMenu);
QMR_REGISTER(DialogueMessage);
QMR_REGISTER(NarrationMessage);
QMR_REGISTER(StageName);
QMR_REGISTER(TutorialControl);
QMR_REGISTER(GimmickGetViewer);
QMR_REGISTER(CollectionGet);
QMR_REGISTER(FadeManager);
QMR_REGISTER(InGame_ButtonManager);
QMR_REGISTER(StageSelect_Vantle);
QMR_REGISTER(StageSelectManagerParent);

} // namespace qmr
