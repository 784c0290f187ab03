/*
 * Places and sizes what the cameras show. The framing point turns the distance between two
 * subjects into a fraction on each late update, and two curves turn that fraction into its
 * position and the rig's camera size. Background layers list themselves with the GameManager and
 * then receive the rig's movement through playerMoveCheck. The quarter records switch object sets
 * and then run an action. Of the two screen fitters, which work in viewport fractions, one narrows
 * its own camera once, while the other refits cameras after scene loads from the viewports it
 * stored.
 */
#include "player/CameraHelpers.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/SceneManager.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "log/Log.h"
#include "player/FollowCam.h"
#include "reflect/Describer.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "resources/Resources.h"

#include <algorithm>

namespace qmr {

// ---- BetweenPos ----

void BetweenPos::awake() {
    _transform = &transform();
    // z is derived, so a value from the scene data is overwritten: a range of 2 to 10 gives a span
    // of 8. Code that changes x or y later must update z too, because btweenPercentCal divides by
    // it.
    btweenRange.z = btweenRange.y - btweenRange.x;
    if (btweenRange.z <= 0)
        engine::log::error("{}: BetweenPos.btweenRange has its farthest distance {} not beyond its nearest {}; "
                           "the distance fraction stays 0",
                           name(), btweenRange.y, btweenRange.x);
}

// Empty ends are filled only here. If isLife already comes set from the scene data, this returns
// before that step, so both ends must then be assigned in the data as well.
void BetweenPos::startFollow() {
    if (isLife) return;
    if (!playerTran || !targetTran) {
        GameManager* gm = GameManager::instens.get();
        engine::Transform* player = gm ? gm->getPlayerTran() : nullptr;
        if (!player) {
            engine::log::error("{}: BetweenPos finds no player to stand in for its empty ends; it does not follow",
                               name());
            return;
        }
        if (!playerTran) playerTran = player;
        if (!targetTran) targetTran = player;
    }
    // Two empty ends both became the player above and stop here, since their distance would stay
    // 0. The ends keep that assignment, so a later call does not look the player up again.
    if (playerTran.get() == targetTran.get()) return;
    nowRange = 0;
    // Allows one missing-rig message per follow, not one per frame.
    noRigLogged_ = false;
    isLife = true;
}

void BetweenPos::stopFollow() { isLife = false; }

// With a range of 2 to 10, a distance of 4 gives (4 - 2) / 8 = 0.25, and a distance of 12 is
// clamped to 10 and gives 1. Both curves read the result, so this has to run before posCorrection
// and scaleCorrection.
void BetweenPos::btweenPercentCal() {
    // Without a span the fraction would be a division by zero (or run backwards): it stays 0.
    if (btweenRange.z <= 0) {
        nowRange = btweenRange.x;
        betweenPercent = 0;
        return;
    }
    // std::clamp needs a lower bound that is not above the upper one; the span check above keeps a
    // reversed range from reaching it.
    nowRange = std::clamp(nowRange, btweenRange.x, btweenRange.y);
    betweenPercent = (nowRange - btweenRange.x) / btweenRange.z;
}

float BetweenPos::posCorrection() const { return posRangeCurve.evaluate(betweenPercent); }

float BetweenPos::scaleCorrection() const { return scaleRangeCurve.evaluate(betweenPercent); }

engine::Vector3 BetweenPos::lockCorrection(engine::Vector3 inputPos) const {
    const engine::Vector3 own = transform().position();
    if (posLock.x) inputPos.x = own.x;
    if (posLock.y) inputPos.y = own.y;
    if (posLock.z) inputPos.z = own.z;
    return inputPos;
}

// The steps depend on each other: nowRange feeds btweenPercentCal, whose fraction feeds both
// curves. Running late in the frame lets the subjects finish their own update movement first.
void BetweenPos::lateUpdate() {
    if (!isLife) return;
    engine::Transform* target = targetTran.get();
    engine::Transform* player = playerTran.get();
    if (!target || !player) {
        engine::log::warning("{}: an end of BetweenPos is gone; following stops", name());
        isLife = false;
        return;
    }
    nowRange = engine::distance(target->position(), player->position());
    btweenPercentCal();
    // A curve value of 0 puts the object on the target and 1 on the player. At distance 6 in a
    // range of 2 to 10 the fraction is 0.5, and a curve returning 0.5 there gives the midpoint.
    // Locked axes then fall back to the object's present coordinate.
    transform().setPosition(lockCorrection(engine::lerp(target->position(), player->position(), posCorrection())));

    // Only while one of the two is the character in control; another one keeps its own size.
    GameManager* gm = GameManager::instens.get();
    engine::Transform* current = gm ? gm->getPlayerTran() : nullptr;
    if (!current || (current != player && current != target)) return;
    if (FollowCam* rig = FollowCam::instens.get()) {
        rig->setCamSize(scaleCorrection());
    } else if (!noRigLogged_) {
        engine::log::error("{}: BetweenPos finds no camera rig to size", name());
        noRigLogged_ = true;
    }
}

void BetweenPos::describe(engine::Describer<BetweenPos>& d) {
    d.field("isLife", &BetweenPos::isLife);
    d.field("playerTran", &BetweenPos::playerTran);
    d.field("targetTran", &BetweenPos::targetTran);
    d.field("btweenRange", &BetweenPos::btweenRange);
    d.field("posRangeCurve", &BetweenPos::posRangeCurve);
    d.field("scaleRangeCurve", &BetweenPos::scaleRangeCurve);
    d.field("posLock", &BetweenPos::posLock);
    d.state("nowRange", &BetweenPos::nowRange);
    d.state("betweenPercent", &BetweenPos::betweenPercent);
    d.state("_transform", &BetweenPos::_transform);
    d.method("startFollow", &BetweenPos::startFollow);
    d.method("stopFollow", &BetweenPos::stopFollow);
}
QMR_REGISTER(BetweenPos);

// ---- BackGroundMove ----

void BackGroundMove::start() {
    _Tran = &transform();
    // The delayed call goes by name, so renaming the method means changing this string and its
    // entry in describe.
    if (isStartMove) invoke("onBackGroundMove", 0.1f);
}

// Unlists a layer that is still registered, so that the manager does not go on reporting to a
// destroyed object.
void BackGroundMove::onDestroy() {
    if (GameManager* gm = GameManager::instens.get(); gm && isLife) gm->removeMoveCheck(*this);
}

void BackGroundMove::onBackGroundMove() {
    // Listed once: a second listing would move the layer twice per report.
    if (isLife) return;
    GameManager* gm = GameManager::instens.get();
    if (!gm) {
        engine::log::error("{}: BackGroundMove finds no stage frame to hear the camera rig from", name());
        return;
    }
    // Set only once the manager is found, so a call that failed above can be repeated.
    isLife = true;
    gm->setMoveCheck(*this);
}

// Clearing isLife lets onBackGroundMove register the layer again. realMoveRange is not reset, so
// the count against the limits resumes where it stood.
void BackGroundMove::offBackGoundMove() {
    isLife = false;
    if (GameManager* gm = GameManager::instens.get()) gm->removeMoveCheck(*this);
}

// moveRange is the previous position minus the current one, so a rig moving +2 on x reports -2.
// With slowMag 4 and reverse off, the step is -2 / 4 * -1 = 0.5, along with the rig; with reverse
// on it is -0.5.
void BackGroundMove::playerMoveCheck(engine::Vector3 moveRange) {
    if (slowMag <= 0) return;
    reverseMag = reverse ? 1.f : -1.f;
    engine::Vector3 step = moveRange / slowMag * reverseMag;
    if (moveDirRevers.x) step.x = -step.x;
    if (moveDirRevers.y) step.y = -step.y;
    if (moveDirRevers.z) step.z = -step.z;
    // The offset counts every axis, locked or past a limit, so a layer held at a limit moves
    // again only once the camera has come back far enough.
    realMoveRange = realMoveRange + step;
    // The tested offset already includes this step, and a step that passes a limit is dropped
    // whole, not shortened: at offset 0.8 with an upper limit of 1, a step of 0.5 counts to 1.3
    // and the layer does not move. An offset exactly on a limit still moves.
    auto held = [](bool locked, float offset, float lower, float upper) {
        return locked || offset > upper || offset < lower;
    };
    if (held(moveDirRock.x, realMoveRange.x, minusMoveRange.x, plusMoveRange.x)) step.x = 0;
    if (held(moveDirRock.y, realMoveRange.y, minusMoveRange.y, plusMoveRange.y)) step.y = 0;
    if (held(moveDirRock.z, realMoveRange.z, minusMoveRange.z, plusMoveRange.z)) step.z = 0;
    engine::Transform& t = _Tran ? *_Tran : transform();
    // Locks, inversions and limits were applied before this rotation, so they refer to the layer's
    // own axes, not the world's.
    t.translate(t.transformDirection(step));
}

void BackGroundMove::describe(engine::Describer<BackGroundMove>& d) {
    d.field("reverse", &BackGroundMove::reverse);
    d.state("reverseMag", &BackGroundMove::reverseMag);
    d.field("isStartMove", &BackGroundMove::isStartMove);
    d.field("slowMag", &BackGroundMove::slowMag);
    d.field("moveDirRock", &BackGroundMove::moveDirRock);
    d.field("moveDirRevers", &BackGroundMove::moveDirRevers);
    d.field("plusMoveRange", &BackGroundMove::plusMoveRange);
    d.field("minusMoveRange", &BackGroundMove::minusMoveRange);
    d.state("realMoveRange", &BackGroundMove::realMoveRange);
    d.state("isLife", &BackGroundMove::isLife);
    d.state("_Tran", &BackGroundMove::_Tran);
    d.method("onBackGroundMove", &BackGroundMove::onBackGroundMove);
    d.method("offBackGoundMove", &BackGroundMove::offBackGoundMove);
}
QMR_REGISTER(BackGroundMove);

// ---- camera-quarter records ----

void CamAngleOn::inAction() const {
    if (ActionEvent* a = angle_In_action.get()) a->action();
}

void CamAngleOn::outAction() const {
    if (ActionEvent* a = angle_Out_action.get()) a->action();
}

// The off set is switched second and so has the last word on an object listed in both. The action
// comes last and finds the sets already switched; turnIn keeps the same order.
void CamAngleOn::turnOut() const {
    angle_Out_On.switchAll(true);
    angle_Out_Off.switchAll(false);
    outAction();
}

void CamAngleOn::turnIn() const {
    angle_In_On.switchAll(true);
    angle_In_Off.switchAll(false);
    inAction();
}

void CamAngleOn::describe(engine::Describer<CamAngleOn>& d) {
    d.field("angle_In_On", &CamAngleOn::angle_In_On);
    d.field("angle_In_Off", &CamAngleOn::angle_In_Off);
    d.field("angle_Out_On", &CamAngleOn::angle_Out_On);
    d.field("angle_Out_Off", &CamAngleOn::angle_Out_Off);
    d.field("angle_In_action", &CamAngleOn::angle_In_action);
    d.field("angle_Out_action", &CamAngleOn::angle_Out_action);
}

// The index counts steps of 90 degrees, so 2 selects camAngle_180. It is not wrapped: -1 or 4
// gives null, which callers must check. The pointer refers into this record and is valid only as
// long as the record is.
const CamAngleOn* CamAngle::quarter(int index) const {
    switch (index) {
    case 0: return &camAngle_0;
    case 1: return &camAngle_90;
    case 2: return &camAngle_180;
    case 3: return &camAngle_270;
    default: return nullptr;
    }
}

void CamAngle::describe(engine::Describer<CamAngle>& d) {
    d.field("camAngle_0", &CamAngle::camAngle_0);
    d.field("camAngle_90", &CamAngle::camAngle_90);
    d.field("camAngle_180", &CamAngle::camAngle_180);
    d.field("camAngle_270", &CamAngle::camAngle_270);
}

// ---- SetCameraRatio ----

engine::Rect SetCameraRatio::pillarbox(float ratio) {
    // The negated comparison also sends a NaN ratio to the full viewport.
    if (!(ratio > maxRatio)) return {0, 0, 1, 1};
    // A ratio of 2.375 gives a width of about 0.889, which leaves a strip of about 0.056 on each
    // side.
    const float width = maxRatio / ratio;  // 1 / a
    return {(1 - width) / 2, 0, width, 1};
}

void SetCameraRatio::awake() {
    engine::Camera* cam = gameObject().getComponent<engine::Camera>();
    if (!cam) {
        engine::log::error("{}: SetCameraRatio sits on an object without a Camera; nothing is fitted", name());
        return;
    }
    const engine::Screen& screen = engine::Screen::current();
    const float ratio = static_cast<float>(screen.width()) / static_cast<float>(screen.height());
    // On narrower screens the camera keeps the viewport it was designed with; it is not reset to
    // the full screen.
    if (ratio > maxRatio) cam->rect = pillarbox(ratio);
}

void SetCameraRatio::describe(engine::Describer<SetCameraRatio>&) {}
QMR_REGISTER(SetCameraRatio);

// ---- GameStart_Resolution ----

engine::Ref<GameStart_Resolution> GameStart_Resolution::self;

GameStart_Resolution::Fit GameStart_Resolution::fitFor(int width, int height) {
    // a = W / 3 against b = H / 2, compared in whole pixels so that exactly 3:2 is exact.
    const int64_t a2 = 2 * static_cast<int64_t>(width), b3 = 3 * static_cast<int64_t>(height);
    Fit out;
    if (a2 > b3) {
        // 1920 x 1080 gives a2 = 3840 and b3 = 3240, so c = 600 / 7680 = 0.078125. The area is
        // 0.84375 wide, or 1620 pixels, and 1620 / 1080 is 1.5.
        const float c = static_cast<float>(a2 - b3) / static_cast<float>(2 * a2);  // (a - b) / 2 / a
        out.area = {c, 0, 1 - 2 * c, 1};
        out.bars = {{0, 0, c, 1}, {1 - c, 0, c, 1}};
    } else if (a2 < b3) {
        // 1200 x 1200 gives g = 1200 / 7200, one sixth, so the area is 800 pixels high between two
        // bars of 200.
        const float g = static_cast<float>(b3 - a2) / static_cast<float>(2 * b3);  // (b - a) / 2 / b
        out.area = {0, g, 1, 1 - 2 * g};
        out.bars = {{0, 0, 1, g}, {0, 1 - g, 1, g}};
    }
    return out;
}

// A right half {0.5, 0, 0.5, 1} placed into {0.1, 0, 0.8, 1} becomes {0.5, 0, 0.4, 1}, so
// split-screen viewports keep their proportions within the area.
engine::Rect GameStart_Resolution::placeInto(const engine::Rect& viewport, const engine::Rect& area) {
    return {area.x + area.width * viewport.x, area.y + area.height * viewport.y, area.width * viewport.width,
            area.height * viewport.height};
}

void GameStart_Resolution::awake() {
    if (GameStart_Resolution* kept = self.get(); kept && kept != this) {
        engine::log::info("{}: a GameStart_Resolution is already kept; this one removes itself", name());
        engine::destroy(gameObject());
        return;
    }
    self = this;
    engine::dontDestroyOnLoad(gameObject());
    fit();
    // The callback captures this, so onDestroy has to remove it before the object goes away.
    engine::Engine::current().scenes().addSceneLoaded(*this, [this](engine::Scene& s) { sceneLoaded(s); });
}

void GameStart_Resolution::onDestroy() {
    if (engine::Engine* e = engine::Engine::tryCurrent()) e->scenes().removeSceneLoaded(*this);
    // A duplicate that removed itself in awake passes through here too; the comparison keeps it
    // from clearing the reference to the kept instance.
    if (self.get() == this) self = nullptr;
}

void GameStart_Resolution::sceneLoaded(engine::Scene&) {
    if (self.get() == this) fit();
}

void GameStart_Resolution::fit() {
    const engine::Screen& screen = engine::Screen::current();
    const Fit f = fitFor(screen.width(), screen.height());
    // Entries whose camera is gone are dropped first, so both lists hold only live cameras when
    // they are searched below.
    std::erase_if(designed_, [](const auto& entry) { return !entry.first; });
    std::erase_if(bars_, [](const engine::Ref<engine::Camera>& c) { return !c; });
    // At exactly 3:2 no camera is touched and no viewport is recorded.
    if (f.bars.empty()) return;
    for (engine::Camera* cam : engine::Camera::allCameras()) {
        // Bar cameras must keep their strips; fitting them would pull them into the picture area.
        if (std::any_of(bars_.begin(), bars_.end(), [&](const auto& bar) { return bar.get() == cam; })) continue;
        auto it = std::find_if(designed_.begin(), designed_.end(), [&](const auto& e) { return e.first.get() == cam; });
        // insert returns the position of the new entry, which stays usable even if the vector had
        // to grow.
        if (it == designed_.end()) it = designed_.insert(designed_.end(), {engine::Ref<engine::Camera>(cam), cam->rect});
        // Starting from the stored viewport makes repeated fits give the same result. Starting
        // from the current one would shrink a full-width camera at 16:9 from 0.84375 to about
        // 0.712 on the second fit.
        cam->rect = placeInto(it->second, f.area);
    }
    makeBars(f.bars);
}

// Makes one prefab copy per bar. The first failure ends the loop, since the next copy would come
// from the same prefab.
void GameStart_Resolution::makeBars(const std::vector<engine::Rect>& bars) {
    if (m_objBackScissor.empty()) {
        engine::log::error("{}: GameStart_Resolution.m_objBackScissor names no bar camera prefab; the screen has no bars",
                           name());
        return;
    }
    for (const engine::Rect& bar : bars) {
        engine::GameObject* made = engine::Resources::instantiate(m_objBackScissor);
        if (!made) return;  // logged by the loader
        engine::Camera* cam = made->getComponent<engine::Camera>();
        if (!cam) {
            engine::log::error("{}: GameStart_Resolution.m_objBackScissor \"{}\" has no Camera on its root; the bar "
                               "is removed",
                               name(), m_objBackScissor);
            engine::destroy(*made);
            return;
        }
        cam->rect = bar;
        // Remembered so that the next fit can tell this camera from the ones it has to place.
        bars_.emplace_back(cam);
    }
}

void GameStart_Resolution::describe(engine::Describer<GameStart_Resolution>& d) {
    d.field("m_objBackScissor", &GameStart_Resolution::m_objBackScissor);
}
QMR_REGISTER(GameStart_Resolution);

} // namespace qmr
