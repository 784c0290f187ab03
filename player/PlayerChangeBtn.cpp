/*
 * Passes control from one playable character to another and takes the camera along. Each frame the
 * lock rules decide whether a press counts. An accepted press locks input through the hub, then
 * either hands over at once or, when the two section names differ, runs the fade routine first.
 * Both paths go through camChange and end in a delayed lockOff. Camera reports from outside are
 * written into the entry that playerNum names, so playerNum has to change before the camera is
 * handed over.
 */
#include "player/PlayerChangeBtn.h"

#include "actions/ActionEvent.h"
#include "core/Engine.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "player/FollowCam.h"
#include "player/MovePoint.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"
#include "ui/Image.h"

namespace qmr {

engine::Ref<PlayerChangeBtn> PlayerChangeBtn::instens;

namespace {

engine::Time& clock() { return engine::Engine::current().time(); }

/// Fade progress per scaled second: each half of the fade takes about a third of a second.
constexpr float fadeRate = 3;
/// Scaled seconds from the camera hand-over (or the end of the fade) to input coming back.
constexpr float unlockDelay = 0.5f;
/// Length of the size tween within a section, seconds.
constexpr float travelSizeTime = 1;

// Accepts null, so a switch with no fade image runs through the same loops and takes the same
// time.
void setAlpha(engine::Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

// An entry with no player counts as not over, so an empty reference does not lock the button by
// itself.
bool gameOver(const PlayerChangeSet& set) { return set.player && set.player->isGameOver; }

} // namespace

void PlayerChangeSet::describe(engine::Describer<PlayerChangeSet>& d) {
    d.field("player", &PlayerChangeSet::player);
    d.field("camPivot", &PlayerChangeSet::camPivot);
    d.field("camSize", &PlayerChangeSet::camSize);
    d.field("camSpeed", &PlayerChangeSet::camSpeed);
    d.field("SectionName", &PlayerChangeSet::SectionName);
    d.field("lookAtAction", &PlayerChangeSet::lookAtAction);
}

// ---- life cycle ----

void PlayerChangeBtn::awake() {
    instens = this;
    camTweenSettings.ease = engine::Ease::InOutCubic;
}

// A later button's awake may already have taken instens; only the current holder clears it.
void PlayerChangeBtn::onDestroy() {
    if (instens.get() == this) instens.reset();
}

// The first matching branch wins. While a switch holds the hub's move lock, presses are refused
// but the image stays as it was; the other locking rules also hide it. When no rule applies any
// more, a lock still set is cleared and the image comes back.
void PlayerChangeBtn::update() {
    MovePoint* hub = MovePoint::instens.get();
    // The rule reads the first two entries, so a shorter list cannot be switched at all.
    const bool tooFew = players.size() < 2;
    // tooFew is tested first, so entries 0 and 1 are read only when both exist. The time limit is
    // inclusive: a scale of 0.5 locks, 0.6 does not.
    if (tooFew || gameOver(players[0]) || gameOver(players[1]) || (hub && hub->getPointState() != PointState::Player) ||
        clock().timeScale() <= 0.5f) {
        setLocked(true, true);
    } else if (hub && hub->getMoveLockCheck()) {
        isChangeLock = true;
    } else if (MovePoint::isGimmickSelect) {
        setLocked(true, true);
    } else if (isChangeLock) {
        setLocked(false, false);
    }
}

void PlayerChangeBtn::setLocked(bool locked, bool hide) {
    isChangeLock = locked;
    if (engine::Image* image = btnImage.get()) image->setEnabled(!hide);
}

// ---- switching ----

PlayerChangeSet* PlayerChangeBtn::entry(int index, const char* what) {
    // The sign is tested before the cast, because -1 as size_t would be a huge index. With two
    // entries, 0 and 1 pass and 2 is refused.
    if (index >= 0 && static_cast<size_t>(index) < players.size()) return &players[static_cast<size_t>(index)];
    engine::log::error("{}: PlayerChangeBtn.{} names entry {} of players, which has {} entries; ignored", name(), what,
                       index, players.size());
    return nullptr;
}

// Wraps at the end: with three entries, 1 leads to 2 and 2 leads back to 0.
void PlayerChangeBtn::playerChange() {
    const int next = playerNum + 1;
    playerChange(next >= static_cast<int>(players.size()) ? 0 : next);
}

void PlayerChangeBtn::playerChange(int nextPlayerNum) {
    if (isChangeLock) return;
    if (players.size() < 2) {
        engine::log::error("{}: PlayerChangeBtn needs at least two players to switch between; it has {}", name(),
                           players.size());
        return;
    }
    // Both entries are resolved before anything changes, so a bad index leaves playerNum, the lock
    // and the input as they were.
    PlayerChangeSet* out = entry(playerNum, "playerNum");
    PlayerChangeSet* in = entry(nextPlayerNum, "playerChange");
    if (!out || !in) return;
    playerNum = nextPlayerNum;
    // Held until the rules see the input lock on the next frame, so a second call now is refused.
    isChangeLock = true;
    if (MovePoint* hub = MovePoint::instens.get()) {
        hub->inputLockOn();
        hub->followObjStop(true);
    } else {
        engine::log::error("{}: there is no input hub (MovePoint); input stays unlocked during the switch", name());
    }
    // playerNum already names the incoming entry here, so a section or camera report made by this
    // action lands there. The section names are compared only afterwards.
    if (ActionEvent* look = out->lookAtAction.get()) look->action();
    if (out->SectionName != in->SectionName) {
        // The size tween gets no length, because the change happens behind the black image.
        camTweenSettings.delayTime = 0;
        startRoutine(fade(nextPlayerNum));
        return;
    }
    // Set again on each switch, since the fade path leaves its own start value and length in the
    // shared settings.
    camTweenSettings.startValue = -1;
    camTweenSettings.delayTime = travelSizeTime;
    camChange();
    // Runs by name through the registration in describe; until then the hub keeps input locked.
    invoke("lockOff", unlockDelay);
}

void PlayerChangeBtn::lockOff() {
    if (MovePoint* hub = MovePoint::instens.get()) hub->inputLockOff();
}

// Relies on playerNum alone, so it can also be called by name to hand over to the current entry
// again. A missing rig or manager skips only its own half.
void PlayerChangeBtn::camChange() {
    PlayerChangeSet* e = entry(playerNum, "playerNum");
    if (!e) return;
    // The rig reports each change back into this same entry, with the values it is given.
    const PlayerChangeSet& target = *e;
    if (FollowCam* rig = FollowCam::instens.get()) {
        rig->followSpeedChange(0.5f, 0, target.camSpeed, engine::Ease::InOutCubic);
        camTweenSettings.endValue = target.camSize;
        rig->camSizeChange(camTweenSettings);
        rig->setFollower(target.camPivot.get());
    } else {
        engine::log::error("{}: there is no camera rig (FollowCam); the camera stays", name());
    }
    if (GameManager* gm = GameManager::instens.get()) gm->changePlayer(target.player.get(), false, true, false);
    else engine::log::error("{}: there is no GameManager to hand the player role to", name());
}

// Runs in two halves around the hand-over. At 60 frames per second each frame adds 3/60 = 0.05, so
// a half takes about 20 frames. The image is fetched anew for each write because it may go away
// between frames.
engine::Routine PlayerChangeBtn::fade(int incoming) {
    engine::Image* image = fadeImage.get();
    if (!image) engine::log::error("{}: PlayerChangeBtn has no fadeImage; the switch across sections is not faded", name());
    float a = 0;
    if (image) image->setEnabled(true);
    setAlpha(image, 0);
    while (a < 1) {
        a += fadeRate * clock().deltaTime();
        setAlpha(fadeImage.get(), a);
        co_await vantleTooth::WaitFrame();
    }
    FollowCam* rig = FollowCam::instens.get();
    // Starts the size tween from the size the rig has now, read once the screen is black.
    camTweenSettings.startValue = rig ? rig->isCamSize() : -1;
    camChange();
    // Comes after camChange has set the new pivot: the rig is put at that position while the image
    // still covers the screen.
    if (PlayerChangeSet* e = entry(incoming, "playerChange"); e && rig && e->camPivot) rig->followPosSet(e->camPivot->position());
    while (a > 0) {
        a -= fadeRate * clock().deltaTime();
        setAlpha(fadeImage.get(), a);
        co_await vantleTooth::WaitFrame();
    }
    // The loop ends on a value at or below 0, so the exact 0 is written and held for one frame
    // before the image is switched off.
    setAlpha(fadeImage.get(), 0);
    co_await vantleTooth::WaitFrame();
    if (engine::Image* img = fadeImage.get()) img->setEnabled(false);
    invoke("lockOff", unlockDelay);
}

// ---- what the rig and the actions report ----

void PlayerChangeBtn::sectionSet(const std::string& sectionName) {
    if (sectionName.empty()) engine::log::error("섹션 정보가 입력되지 않앗습니다");
    if (PlayerChangeSet* e = entry(playerNum, "playerNum")) e->SectionName = sectionName;
}

// Does not depend on who is in control, so a waiting character's section can be updated too. A
// null player matches nothing.
void PlayerChangeBtn::sectionSet(PlayerCtrl* player, const std::string& sectionName) {
    for (PlayerChangeSet& e : players)
        if (player && e.player.get() == player) e.SectionName = sectionName;
}

void PlayerChangeBtn::camSetting(engine::Transform* camFollower, float camSize, float camSpeed) {
    if (PlayerChangeSet* e = entry(playerNum, "playerNum")) {
        e->camPivot = camFollower;
        e->camSize = camSize;
        e->camSpeed = camSpeed;
    }
}

void PlayerChangeBtn::camSettingSpeed(float camSpeed) {
    if (PlayerChangeSet* e = entry(playerNum, "playerNum")) e->camSpeed = camSpeed;
}

void PlayerChangeBtn::camSettingSize(float camSize) {
    if (PlayerChangeSet* e = entry(playerNum, "playerNum")) e->camSize = camSize;
}

void PlayerChangeBtn::camSettingFollow(engine::Transform* camFollower) {
    if (PlayerChangeSet* e = entry(playerNum, "playerNum")) e->camPivot = camFollower;
}

void PlayerChangeBtn::describe(engine::Describer<PlayerChangeBtn>& d) {
    d.field("btnImage", &PlayerChangeBtn::btnImage);
    d.state("camTweenSettings", &PlayerChangeBtn::camTweenSettings);
    d.field("players", &PlayerChangeBtn::players);
    d.field("playerNum", &PlayerChangeBtn::playerNum);
    d.field("fadeImage", &PlayerChangeBtn::fadeImage);
    d.state("isChangeLock", &PlayerChangeBtn::isChangeLock);
    // The casts pick one overload each; both are registered under the same name and differ in
    // their arguments.
    d.method("playerChange", static_cast<void (PlayerChangeBtn::*)()>(&PlayerChangeBtn::playerChange));
    d.method("playerChange", static_cast<void (PlayerChangeBtn::*)(int)>(&PlayerChangeBtn::playerChange));
    // playerChange and fade call this through invoke, so the string has to match theirs.
    d.method("lockOff", &PlayerChangeBtn::lockOff);
    d.method("camChange", &PlayerChangeBtn::camChange);
    d.method("sectionSet",
             static_cast<void (PlayerChangeBtn::*)(const std::string&)>(&PlayerChangeBtn::sectionSet));
    d.method("camSettingSpeed", &PlayerChangeBtn::camSettingSpeed);
    d.method("camSettingSize", &PlayerChangeBtn::camSettingSize);
    d.method("camSettingFollow", &PlayerChangeBtn::camSettingFollow);
}
QMR_REGISTER(PlayerChangeBtn);

} // namespace qmr
