/*
 * Turns mouse or stick input into a position for this object, the marker, and lets pointState
 * decide what that position means. Each update runs the mouse or the stick path. Both place the
 * marker, and taps, drags and box pushes then go through checkMoveState to the handler for the
 * current state, which reads the marker back to walk the player or steer the held gimmick, ride or
 * selectable object. The held objects are kept in separate references, and onGimmic accepts a
 * state change just from an object already held, so a hold must be stored before its gimmick is
 * called. Walk callbacks wait in moveCheck and fire once, while highlights run as routines until
 * highlightsOff ends them.
 */
#include "player/MovePoint.h"

#include "log/Log.h"

#include "anim/Animator.h"
#include "core/Engine.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "input/Input.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "player/FollowCam.h"
#include "player/Mirror.h"
#include "player/NavAgent.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

#include <cmath>

namespace qmr {

namespace {

constexpr float sampleEvery = 0.2f;  // seconds of game time between samples of a held press
constexpr float castRange = 1000;
constexpr const char* noPlayerLog = "플레이어가 없습니다 지금은 입력이 불가능해요";

double gameTime() { return engine::Engine::current().time().time(); }
float frameTime() { return engine::Engine::current().time().deltaTime(); }

// A null transform gives null, so lookups can be chained as onTransform<X>(transformOf(held)) with
// one test on the final pointer.
template <class T> T* onTransform(engine::Transform* t) { return t ? t->gameObject().getComponent<T>() : nullptr; }

// The dynamic_cast reaches the component from whichever static type the caller holds; a null
// argument, or an object that is no component, gives null.
template <class T> engine::Transform* transformOf(T* held) {
    auto* c = held ? dynamic_cast<engine::Component*>(held) : nullptr;
    return c ? &c->transform() : nullptr;
}

template <class T> engine::GameObject* objectOf(T* held) {
    auto* c = held ? dynamic_cast<engine::Component*>(held) : nullptr;
    return c ? &c->gameObject() : nullptr;
}

std::string nameOf(engine::Transform* t) { return t ? t->gameObject().name() : std::string("없음"); }

bool tagged(engine::Transform* t, std::string_view tag) { return t && t->gameObject().compareTag(tag); }

// Layers that `state` accepts, one bit per layer number. The pointer ray and the marker's trigger
// both use it, so mouse and stick can select the same objects.
uint32_t maskOf(PointState state) {
    auto& list = MoveMask::maskList();
    auto it = list.find(state);
    // A state the scene registered no mask for casts against every layer.
    return it == list.end() ? 0xFFFFFFFFu : it->second;
}

/// The first GameObjectParent on the object with outline renderers.
GameObjectParent* outlined(engine::GameObject& object) {
    for (GameObjectParent* p : object.getComponents<GameObjectParent>())
        if (!p->outLineRenderer.empty()) return p;
    return nullptr;
}

// Viewport position of a pixel, the space in which the rotate box gets its start, move and end
// points. Without a main camera it is zero.
engine::Vector3 pointerViewport(engine::Vector2 pixel) {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->screenToViewportPoint({pixel.x, pixel.y, 0}) : engine::Vector3::zero();
}

/// The cursor's layout: it sits beside the object's transform, not in its place.
engine::RectTransform* cursorLayout(engine::Image* cursor) {
    return cursor ? cursor->gameObject().getComponent<engine::RectTransform>() : nullptr;
}

/// Where the aiming cursor shows. Interface objects are laid out in screen pixels, so their rect
/// says it; a cursor that is a scene object is projected through the camera.
engine::Vector2 cursorScreenPoint(engine::Image& cursor, engine::Camera& cam) {
    if (engine::RectTransform* rt = cursorLayout(&cursor)) return rt->screenPivot();
    const engine::Vector3 screen = cam.worldToScreenPoint(cursor.transform().position());
    return {screen.x, screen.y};
}

/// The stick turned into camera space, flat on the floor: by the rig's direction object (zero when
/// the rig has none), or by the main camera's heading in a scene without a rig; zero without either.
engine::Vector3 camAngleDir(engine::Vector3 stick) {
    if (const FollowCam* rig = FollowCam::instens.get()) {
        engine::Vector3 turned = rig->camAngleDir(stick);
        turned.y = 0;
        return turned;
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return engine::Vector3::zero();
    engine::Vector3 fwd = cam->transform().forward();
    fwd.y = 0;
    if (fwd.magnitude() < 1e-5f) {  // looking straight down: the top of the view is ahead
        fwd = cam->transform().up();
        fwd.y = 0;
    }
    // No horizontal direction is left to normalise. The callers take a zero result as no heading
    // and leave the marker where it is.
    if (fwd.magnitude() < 1e-5f) return engine::Vector3::zero();
    fwd = fwd.normalized();
    // The flat heading turned a quarter to the right: facing (0, 0, 1) gives (1, 0, 0), so a stick
    // pushed right moves the marker to the right of the view.
    const engine::Vector3 right{fwd.z, 0, -fwd.x};
    engine::Vector3 turned = right * stick.x + fwd * stick.z;
    turned.y = 0;
    return turned;
}

} // namespace

// ---------------------------------------------------------------- records

std::map<PointState, uint32_t>& MoveMask::maskList() {
    // One map shared by the whole process and built on first use, so maskOf can read it without
    // knowing which MovePoint filled it.
    static std::map<PointState, uint32_t> list;
    return list;
}

// Assigns rather than inserts: when two masks name the same state, the later one in the list
// counts.
void MoveMask::setMoveMask() const { maskList()[pointState] = layer; }

void MoveMask::describe(engine::Describer<MoveMask>& d) {
    d.field("pointState", &MoveMask::pointState);
    d.field("layer", &MoveMask::layer);
}

void OutLineH::setRenderer(GameObjectParent*, engine::Collider*) {}
void OutLineH::resetRenderer() {}

void OutLineH::describe(engine::Describer<OutLineH>& d) {
    d.field("target", &OutLineH::target);
    d.field("coll", &OutLineH::coll);
}
QMR_REGISTER(OutLineH);

// ---------------------------------------------------------------- life

engine::Ref<MovePoint> MovePoint::instens;
bool MovePoint::isGimmickSelect = false;

// Takes over the shared instance and resets the static state, which outlives a single MovePoint.
// checkInputTypeInit comes after the collider lookup because it switches that collider on or off.
void MovePoint::awake() {
    instens = this;
    myColl = getComponent<engine::Collider>();
    isGimmickSelect = false;
    checkInputTypeInit();
    pointRay = engine::Ray();
    // The table is keyed by renderer address and keeps the first colour it sees, so entries left
    // from earlier objects could hand a wrong colour to a new renderer at the same address.
    OutlineVantle::matColorSet::rememberColor().clear();
    for (const MoveMask& m : masks) m.setMoveMask();
    if (isMovieREC)
        if (engine::Animator* ani = aniPointer.get()) ani->gameObject().setActive(false);
}

void MovePoint::onDestroy() {
    // Clears the slot only if it still points here; if another MovePoint has already taken over,
    // its registration survives this one's destruction.
    if (instens == this) instens.reset();
}

// Prepares for the chosen input type. The stick finds its targets through objects entering the
// marker's collider, so that collider is switched on; the mouse finds them by ray and switches it
// off.
void MovePoint::checkInputTypeInit() {
    switch (inputType) {
    case InputTypeState::joypad:
        if (engine::Camera* cam = engine::Camera::main()) {
            mainCamTran = &cam->transform();
            const engine::Rect px = cam->pixelRect();
            screenWidth = px.width;
            screenHeight = px.height;
        }
        // A hundredth of the view in each direction, the unit of cursor movement, so the aiming
        // cursor crosses a large and a small view in the same time. Without a main camera the
        // sizes keep their earlier values.
        screenWidthUnit = screenWidth / 100;
        screenHeightUnit = screenHeight / 100;
        joyState = JoyState::Idle;
        moveCollOn();
        selectColliderIndex.clear();
        break;
    case InputTypeState::mouse:
        pointRay = engine::Ray();
        moveCollOff();
        break;
    }
}

void MovePoint::update() {
    if (inputType == InputTypeState::joypad) inputJoypadControl();
    else if (inputType == InputTypeState::mouse) inputMouseControl();
    else engine::log::info("초능력으로 조종중");
}

// ---------------------------------------------------------------- pointer path

bool MovePoint::IsPointerOverUIObject() const {
    engine::EventSystem* events = engine::EventSystem::tryCurrent();
    // Without an event system there is no interface to hit, so the press goes on to the scene.
    if (!events) return false;
    return !events->raycastInterface(engine::Input::current().pointerPosition()).empty();
}

// Casts a pixel through the main camera against the layers of the current state. On a hit it
// stores pointHitPoint and fills both transforms; on a miss or without a camera it returns false
// and leaves the point and the transforms as they were, so callers must test the result before
// using them.
bool MovePoint::castPointer(engine::Vector2 pixel, engine::Transform*& hitBody, engine::Transform*& hitCollider) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::log::error("{}: MovePoint finds no main camera to cast the pointer through", name());
        return false;
    }
    pointRay = cam->screenPointToRay(pixel);
    auto hit = engine::physics::raycast(pointRay, castRange, {maskOf(pointState), true});
    if (!hit) return false;
    pointHitPoint = hit->point;
    hitCollider = &hit->collider->transform();
    // A collider may sit on a child of the body that moves it, in which case the two transforms
    // differ. A collider without a rigid body stands for both.
    hitBody = hit->rigidbody() ? &hit->rigidbody()->transform() : hitCollider;
    return true;
}

// Handles press, release and hold in that order and returns after the first that applies. A press
// acts as a tap, while a hold is sampled at intervals and dispatched as a drag.
void MovePoint::inputMouseControl() {
    if (isInputLock) return;
    const engine::Input& in = engine::Input::current();
    const bool hasPlayer = ctrlPlayer && ctrlPlayer->agent;
    if (in.pointerDown() && !isTimeStop) {
        // Set before the checks below, so a press at time 10.0 lets no drag sample through until
        // game time has passed 10.2, even if the press itself is refused.
        dragTime = gameTime() + sampleEvery;
        if (!hasPlayer) {
            engine::log::info(noPlayerLog);
            return;
        }
        if (IsPointerOverUIObject()) return;
        engine::Transform* body = nullptr;
        engine::Transform* coll = nullptr;
        if (!castPointer(in.pointerPosition(), body, coll)) return;
        moveMarker(pointHitPoint);
        // The highlight is looked up on the rigid body's object, whereas the tap below is judged
        // by the tag of the collider's own object. The two need not be the same.
        if (GameObjectParent* p = outlined(body->gameObject()); p && !isMovieREC) setOutLine(p->outLineRenderer);
        checkMoveState(coll, false);
        return;
    }
    // A release ends the gesture of the held object, each in its own coordinates: the rotate box
    // takes viewport points, an AniRotate item screen pixels and a MoveBox item the marker's world
    // position. sItemCtrl and rotateGimmicCtrl use the same spaces for the start of the gesture,
    // so they have to change together.
    if ((pointState == PointState::SItem || pointState == PointState::RotateGimmick) && in.pointerUp()) {
        if (EventObjectRotateBox* box = rotateGimmic.get()) box->endPos(pointerViewport(in.pointerPosition()));
        if (SEventObject* s = ctrlVantleGimmic.get()) {
            if (s->sType == SObjectType::AniRotate) s->endPos({in.pointerPosition().x, in.pointerPosition().y, 0});
            else if (s->sType == SObjectType::MoveBox) s->endPos(transform().position());
        }
        return;
    }
    if (!in.pointerHeld()) return;
    if (!hasPlayer) {
        engine::log::info(noPlayerLog);
        return;
    }
    // Turning follows the pointer on each held frame, before the sampling limit below, and needs
    // no ray because it works on the viewport point alone.
    if (pointState == PointState::RotateGimmick) {
        if (EventObjectRotateBox* box = rotateGimmic.get()) box->ingPos(pointerViewport(in.pointerPosition()));
        return;
    }
    // Limits the ray cast and the new destination to one per interval. sItemCtrl sets dragTime
    // back to the present when an item needs a faster rate.
    if (!(gameTime() > dragTime)) return;
    dragTime = gameTime() + sampleEvery;
    engine::Transform* body = nullptr;
    engine::Transform* coll = nullptr;
    if (!castPointer(in.pointerPosition(), body, coll)) return;
    moveMarker(pointHitPoint);
    checkMoveState(body, true);
}

// The marker is this object's own transform. The handlers read their destination from it, so it
// has to be moved before checkMoveState or walkToMarker is called.
void MovePoint::moveMarker(engine::Vector3 point) { transform().setPosition(point); }

// ---------------------------------------------------------------- stick path

void MovePoint::inputJoypadControl() {
    if (isInputLock) return;
    const engine::Input& in = engine::Input::current();
    engine::Vector3 stick{in.axis("moveX"), 0, in.axis("moveY")};
    // Drops how far the stick is tilted and keeps the direction: (0.3, 0, 0.4) becomes (0.6, 0,
    // 0.8). Below the small threshold the stick counts as at rest, which also avoids dividing by a
    // length near zero.
    stick = stick.magnitude() > 1e-5f ? stick.normalized() : engine::Vector3::zero();
    axisValue = stick;
    const bool atRest = stick == engine::Vector3::zero();
    // Either 0 or 1, and agoMoveRange stores the value of the previous pass, so once stored the
    // comparison below holds whenever the stick is off rest.
    const float range = atRest ? 0.0f : 1.0f;
    const bool btnA = in.buttonDown("BtnA");
    const bool btnB = in.buttonDown("BtnB");

    if (!isJoyMoveLock && !atRest && range >= agoMoveRange) {
        // Remembers that a push has begun, so the return to rest is handled once, in the branch
        // further down, and not on each idle frame.
        isJoyCancle = true;
        switch (joyState) {
        case JoyState::Idle:
        case JoyState::Item: {
            axisValue = camAngleDir(stick);
            if (axisValue.x == 0 && axisValue.z == 0) break;
            PlayerCtrl* player = ctrlPlayer.get();
            NavAgent* agent = player ? player->agent.get() : nullptr;
            if (!agent) {
                engine::log::info(noPlayerLog);
                break;
            }
            // Listeners waiting on the previous walk are told before the agent gets its new
            // destination.
            fireMoveCheck();
            // The marker runs ahead of the agent by the turned stick and is set anew on each
            // pushed frame. An agent at (4, 0, 2) with direction (1, 0, 0) is sent to (5, 0, 2),
            // and further on as it advances.
            moveMarker(agent->transform().position() + axisValue);
            agent->SetDestination(transform().position());
            break;
        }
        case JoyState::MoveBox: {
            axisValue = camAngleDir(stick);
            engine::Transform* box = transformOf(ctrlVantleGimmic.get());
            // Here the held object leads, not the player: the marker is set one step from the box,
            // and the handler of the current state decides what to do with it.
            if ((axisValue.x != 0 || axisValue.z != 0) && box) {
                moveMarker(box->position() + axisValue);
                checkMoveState(&transform(), false);
            }
            break;
        }
        case JoyState::RotateBox:
            // The rotate box gets the raw stick direction; unlike walking and pushing, it is not
            // turned into camera space.
            if (EventObjectRotateBox* r = rotateGimmic.get()) r->joyRotate(stick);
            break;
        case JoyState::ItemThrow:
            if (engine::RectTransform* rt = cursorLayout(cursor.get())) {
                // Scaled by frame time, so the speed does not depend on the frame rate. With a
                // view 1900 wide the unit is 19, and a stick held right at cursorSpeed 10 moves
                // the cursor 190 per second.
                const float x = stick.x * screenWidthUnit * frameTime() * cursorSpeed;
                const float z = stick.z * screenHeightUnit * frameTime() * cursorSpeed;
                rt->setAnchoredPosition(rt->anchoredPosition() + engine::Vector2{x, z});
            }
            break;
        }
    } else if (isJoyCancle && atRest) {
        isJoyCancle = false;
        if (joyState == JoyState::RotateBox)
            if (EventObjectRotateBox* r = rotateGimmic.get()) r->joyRotateEnd(stick);
    }

    // Runs while aiming even if the stick is at rest, so the thrower's facing and the highlight
    // follow whatever is now under a cursor that has not moved.
    if (joyState == JoyState::ItemThrow && cursor) {
        if (engine::Camera* cam = engine::Camera::main()) {
            engine::Transform* body = nullptr;
            engine::Transform* coll = nullptr;
            if (castPointer(cursorScreenPoint(*cursor, *cam), body, coll)) {
                // castPointer has just written pointHitPoint, so the character turns to the spot
                // under the cursor.
                if (ctrlPlayer && ctrlPlayer->agent) ctrlPlayer->agent->lookAtYSynk(pointHitPoint);
                GameObjectParent* p = outlined(body->gameObject());
                if (p && !isMovieREC) setOutLine(p->outLineRenderer);
                else highlightsOff();
            }
        }
    }
    // Stored after the test above, so the next frame compares against this one, and before the
    // button code, which may return early.
    agoMoveRange = range;

    if (btnA) {
        engine::log::info("버튼 눌림 A");
        // Button A goes to the object that getTargetCollider picks for the current state. An
        // object without a JoyPadInput lets the press pass without effect.
        indexGameObj = getTargetCollider();
        JoyPadInput* pad = indexGameObj ? indexGameObj->getComponent<JoyPadInput>() : nullptr;
        if (pad) {
            // The gimmick is given the current state and answers with the one it wants. Only
            // ItemThrow is adopted here. joyState is compared after the call, so a gimmick that
            // has already set it through onGimmic and returns the same value counts as unchanged.
            const JoyState next = pad->inputJoyBtn(BtnType::A, joyState);
            if (next == joyState) return;  // the gimmick kept the state: B waits for another frame
            if (next == JoyState::ItemThrow && cursor) {
                // Each aim starts from the cursor's anchor and not from where the last throw left
                // it.
                if (engine::RectTransform* rt = cursorLayout(cursor.get())) rt->setAnchoredPosition({0, 0});
                cursor->gameObject().setActive(true);
                joyState = JoyState::ItemThrow;
            }
        }
    }
    if (btnB) {
        engine::log::info("버튼 눌림 B");
        indexGameObj = getTargetCollider();
        JoyPadInput* pad = indexGameObj ? indexGameObj->getComponent<JoyPadInput>() : nullptr;
        if (pad) {
            const JoyState next = pad->inputJoyBtn(BtnType::B, joyState);
            // B answered with Idle while Idle drops the holds directly, without the focusOut and
            // selectCancle calls that dropHeld makes, and releases the waiting walk listeners.
            if (next == joyState && next == JoyState::Idle) {
                ctrlGimmic.reset();
                rotateGimmic.reset();
                ctrlVantleGimmic.reset();
                fireMoveCheck();
            } else if (next == JoyState::Item && joyState == JoyState::ItemThrow) {
                // Leaves aiming but keeps the item: the cursor is hidden and the stick walks the
                // player again, as Idle and Item share that branch.
                if (cursor) cursor->gameObject().setActive(false);
                joyState = JoyState::Item;
            }
        }
    }
}

// The object that receives button presses. With the player or the mirror in control it is the
// outliner's current target, otherwise the object held for that state. Null means there is nobody
// to ask, and the press is ignored.
engine::GameObject* MovePoint::getTargetCollider() const {
    switch (pointState) {
    case PointState::Player:
    case PointState::Mirror: {
        OutLineH* o = outliner.get();
        GameObjectParent* t = o ? o->target.get() : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    case PointState::MoveGimmick:
    case PointState::ButtonGimmick:
    case PointState::ItemGimmick: return objectOf(ctrlGimmic.get());
    case PointState::RotateGimmick: return objectOf(rotateGimmic.get());
    case PointState::Ride: return objectOf(rideObject.get());
    case PointState::SItem: return objectOf(ctrlVantleGimmic.get());
    }
    return nullptr;
}

void MovePoint::joyCheckState(engine::Transform* target) {
    // Locked before the dispatch, since a handler can lift the lock again. sItemCtrl without an
    // item calls resetPlayer, for instance, and locking afterwards would leave the stick blocked.
    isJoyMoveLock = true;
    checkMoveState(target, false);
}

bool MovePoint::isOutlineObj() const { return outliner && outliner->target; }

void MovePoint::outLineActionCall() {
    // Treats the outliner's target as if it had been tapped; without a target nothing happens.
    if (!isOutlineObj()) return;
    checkMoveState(&outliner->target->transform(), false);
}

void MovePoint::moveCollOn() {
    if (engine::Collider* c = myColl.get()) c->setEnabled(true);
}

void MovePoint::moveCollOff() {
    if (engine::Collider* c = myColl.get()) c->setEnabled(false);
}

// Does for the stick what the ray does for the mouse: a tagged object other than the player, on a
// layer the state accepts and with outline renderers, is highlighted and listed when the marker
// touches it.
void MovePoint::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.tag().empty() || o.compareTag("Untagged") || o.compareTag("PLAYER")) return;
    // Layer 8 tests bit 1 << 8 = 256, so a mask of 256 lets in that layer alone.
    if (!(maskOf(pointState) & (1u << o.layer()))) return;
    GameObjectParent* p = outlined(o);
    if (!p || isMovieREC) return;
    setOutLine(p->outLineRenderer);
    // An object with several colliders can enter more than once; it is listed a single time, so
    // one erase in onTriggerExit removes it.
    for (const auto& s : selectColliderIndex)
        if (s.get() == &o) return;
    selectColliderIndex.emplace_back(&o);
}

void MovePoint::onTriggerExit(engine::Collider& other) {
    engine::GameObject* o = &other.gameObject();
    auto it = std::find_if(selectColliderIndex.begin(), selectColliderIndex.end(),
                           [o](const auto& r) { return r.get() == o; });
    // Objects that onTriggerEnter turned down were not listed, so their exit leaves the present
    // highlight alone.
    if (it == selectColliderIndex.end()) return;
    highlightsOff();
    selectColliderIndex.erase(it);
    if (indexGameObj.get() == o) indexGameObj.reset();
}

// ---------------------------------------------------------------- dispatch

void MovePoint::checkMoveState(engine::Transform* target, bool drag) {
    // Hands a tap or drag to the handler of the current state. pointState is read once, so a
    // handler that changes it affects the next input and not this one. The cases return, which
    // leaves the lines after the switch for a value outside them.
    switch (pointState) {
    case PointState::Player: playerCtrl(target, drag); return;
    case PointState::MoveGimmick: moveGimmicCtrl(target, drag); return;
    case PointState::ButtonGimmick: buttonGimmicCtrl(target, drag); return;
    case PointState::RotateGimmick: rotateGimmicCtrl(target, drag); return;
    case PointState::ItemGimmick: itemGimmicCtrl(target, drag); return;
    case PointState::Ride: rideGimmicCtrl(target, drag); return;
    case PointState::SItem: sItemCtrl(target, drag); return;
    case PointState::Mirror: mirrorCtrl(target, drag); return;
    }
    highlightsOff();
    engine::log::info("무브포인트에 외계인이 왔어!");
}

// Lets go of gimmick, rotate box and item. Each hold is cleared before its callback, so code
// reached from focusOut or selectCancle already finds the object no longer held.
void MovePoint::dropHeld() {
    if (EventObject* g = ctrlGimmic.get()) {
        ctrlGimmic.reset();
        g->focusOut();
    }
    rotateGimmic.reset();
    if (SEventObject* s = ctrlVantleGimmic.get()) {
        ctrlVantleGimmic.reset();
        s->selectCancle();
    }
}

void MovePoint::fireMoveCheck() {
    // Copied and cleared before the call, so each listener fires once. One that registers again,
    // or causes another fireMoveCheck from inside its call, finds an empty list and not the one
    // being run.
    const Multicast<> fired = moveCheck;
    moveCheck.clear();
    fired.invoke();
}

// The character a walk order applies to. If the stage frame is missing, or its player transform
// has no PlayerCtrl, ctrlPlayer is used as in the other states.
PlayerCtrl* MovePoint::movedPlayer() const {
    // In Mirror control may sit on the twin without the hub being re-bound: the stage frame knows.
    if (pointState == PointState::Mirror)
        if (GameManager* gm = GameManager::instens.get())
            if (engine::Transform* t = gm->getPlayerTran())
                if (PlayerCtrl* p = t->gameObject().getComponent<PlayerCtrl>()) return p;
    return ctrlPlayer.get();
}

// Sends the controlled character's agent to the marker's present position. Outside Mirror that is
// ctrlPlayer; without a player or agent it logs and leaves the marker where it is.
void MovePoint::walkToMarker() {
    PlayerCtrl* player = movedPlayer();
    NavAgent* agent = player ? player->agent.get() : nullptr;
    if (!agent) {
        engine::log::error("{}: MovePoint has no controlled player to walk to the marker", name());
        return;
    }
    agent->SetDestination(transform().position());
}

// Free-walk state. A tap is sorted by tag into gimmick, movable gimmick, item or ride, and
// anything else is ground to walk to. The holds are recorded here but pointState stays as it is;
// the hand-over methods change it once the object takes control.
void MovePoint::playerCtrl(engine::Transform* target, bool drag) {
    PlayerCtrl* player = ctrlPlayer.get();
    NavAgent* agent = player ? player->agent.get() : nullptr;
    engine::Transform* agentTran = agent ? &agent->transform() : nullptr;
    PlayerCtrl* agentPlayer = agent ? agent->getComponent<PlayerCtrl>() : nullptr;
    // A drag walks whatever lies under the pointer, so sweeping across a gimmick selects nothing.
    // The old walk's listeners fire before the new destination is set.
    if (drag) {
        dropHeld();
        fireMoveCheck();
        walkToMarker();
        pointerAni();
        return;
    }
    if (tagged(target, "TRIGGER_ON")) {
        isGimmickSelect = true;
        EventObject* g = onTransform<EventObject>(target);
        // A second tap on the gimmick already held is ignored, so its walk and click are not
        // started again.
        if (ctrlGimmic && ctrlGimmic.get() == g) return;
        // A walk still pending towards the old gimmick ends before the new one starts.
        fireMoveCheck();
        // Stored before movePointClick, because onGimmic refuses a gimmick that is not the one
        // held here.
        ctrlGimmic = g;
        if (g) g->movePointClick(agentTran);
        return;
    }
    if (tagged(target, "MOVEGIMMICK")) {
        isGimmickSelect = true;
        ctrlGimmic = onTransform<EventObject>(target);
        if (EventObject* g = ctrlGimmic.get()) g->movePointClick(agentTran);
        return;
    }
    if (tagged(target, "SItem")) {
        isGimmickSelect = true;
        SEventObject* s = onTransform<SEventObject>(target);
        // As with gimmicks, tapping the item that is already held does not select it twice.
        if (ctrlVantleGimmic && ctrlVantleGimmic.get() == s) return;
        ctrlVantleGimmic = s;
        if (s) s->selectOn(agentPlayer);
        return;
    }
    if (tagged(target, "RIDE")) {
        isGimmickSelect = true;
        rideObject = onTransform<RideParent>(target);
        // A RIDE object without a RideParent falls through to the code below and is walked to like
        // ground.
        if (RideParent* r = rideObject.get()) {
            r->rideChoice(agentPlayer);
            return;
        }
    }
    // Plain ground: the holds are released first, then the player walks and the gimmick flag set
    // by an earlier tap is cleared.
    dropHeld();
    walkToMarker();
    isGimmickSelect = false;
    pointerAni();
}

// While a movable gimmick has control, a tap on the player gives control back, and other input
// hands the marker to the gimmick as its goal.
void MovePoint::moveGimmicCtrl(engine::Transform* target, bool drag) {
    if (!drag && tagged(target, "PLAYER")) {
        highlightsOff();
        invoke("playerOutLineClear", 0.6f);
        // focusOut runs while ctrlGimmic is still set, so an onPlayer call for this gimmick made
        // from inside it would still be accepted.
        if (EventObject* g = onTransform<EventObject>(transformOf(ctrlGimmic.get()))) g->focusOut();
        pointState = PointState::Player;
        ctrlGimmic.reset();
        return;
    }
    // The MoveGimmic is looked up through the object that carries the held EventObject, so the two
    // may be separate components. It receives the marker's transform and not a copied point.
    if (MoveGimmic* m = onTransform<MoveGimmic>(transformOf(ctrlGimmic.get()))) m->moveBoxPosInput(&transform());
    pointerAni();
}

void MovePoint::buttonGimmicCtrl(engine::Transform* target, bool drag) {
    if (drag) engine::log::info("버튼 기믹은 드래그 기능이 필요없습니다");
    // With a button gimmick in control, only a hit on the player counts; other targets cause no
    // walk and no tap animation.
    if (!tagged(target, "PLAYER")) return;
    highlightsOff();
    engine::log::info("버튼 기믹 사용중인데 여기 들어옵니까?   플레이어 선택");
    if (EventObject* g = onTransform<EventObject>(transformOf(ctrlGimmic.get()))) g->focusOut();
    ctrlGimmic.reset();
    pointState = PointState::Player;
}

void MovePoint::rotateGimmicCtrl(engine::Transform* target, bool drag) {
    const engine::Vector3 viewport = pointerViewport(engine::Input::current().pointerPosition());
    if (drag) {
        // Passes a viewport point, the same space as the ingPos and endPos calls in
        // inputMouseControl, so the gesture can be measured from start to end.
        if (EventObjectRotateBox* r = rotateGimmic.get()) r->startPos(viewport);
        return;
    }
    highlightsOff();
    if (tagged(target, "PLAYER")) {
        if (EventObjectRotateBox* r = rotateGimmic.get()) {
            engine::log::info("플레이어 선택");
            invoke("playerOutLineClear", 0.6f);
            // The local pointer `r` keeps the box at hand while the hub lets go of it, so
            // focusOutAction already runs with rotateGimmic empty.
            rotateGimmic.reset();
            r->focusOutAction();
            // This method does not lift the lock, so input stays off until inputLockOff or a
            // resetPlayer that unlocks is called.
            isInputLock = true;
        } else {
            engine::log::info("여기서 이게 없으면 안돼");
        }
        pointState = PointState::Player;
        return;
    }
    if (EventObjectRotateBox* r = rotateGimmic.get()) r->startPos(viewport);
}

void MovePoint::itemGimmicCtrl(engine::Transform* target, bool drag) {
    engine::Transform* held = transformOf(ctrlGimmic.get());
    if (!drag && tagged(target, "PLAYER")) {
        // The held item can veto the hand-over: while its GetIsCheck reports true, a tap on the
        // player is swallowed and the item stays in control.
        if (GetIsCheck* c = onTransform<GetIsCheck>(held); c && c->getIsCheck()) return;
        invoke("playerOutLineClear", 0.6f);
        highlightsOff();
        if (EventObject* g = onTransform<EventObject>(held)) g->focusOut();
        ctrlGimmic.reset();
        pointState = PointState::Player;
        return;
    }
    if (!drag && tagged(target, "NPC")) {
        // A tapped NPC is passed on as its ThrowItem, which is null if it has none. An item hold
        // without an EventObjectItem ignores the tap.
        if (EventObjectItem* item = onTransform<EventObjectItem>(held)) item->itemAction(onTransform<ThrowItem>(target));
        return;
    }
    // Elsewhere the player walks with the item; ctrlGimmic and pointState are kept.
    walkToMarker();
    pointerAni();
}

void MovePoint::rideGimmicCtrl(engine::Transform* target, bool drag) {
    // The newer kind of ride decides for itself: it gets the target and the drag flag as they
    // came, and the code below is not reached.
    if (I_PlayableSet* n = rideObjectNew.get()) {
        n->SetDestination(target, drag);
        return;
    }
    RideParent* ride = rideObject.get();
    PlayerCtrl* player = ctrlPlayer && ctrlPlayer->agent ? ctrlPlayer->agent->getComponent<PlayerCtrl>() : nullptr;
    if (!drag) {
        if (!ride) {
            engine::log::info("탑승 오브젝트 비어있음 플레이어 컨트롤로 전환함 ");
            // The tap is used up by falling back to the Player state; the next one walks.
            pointState = PointState::Player;
            return;
        }
        if (tagged(target, "TRIGGER_ON")) {
            ScorpionGimmick* g = onTransform<ScorpionGimmick>(target);
            if (!g) {
                engine::log::info("사용작용을 할수 없는다른거 선택했어요");
                return;
            }
            // tuch answers with the point the ride should go to, and a zero vector means no move.
            // The rider is set before that test, so it is assigned even when the ride stays where
            // it is.
            const engine::Vector3 point = g->tuch(transformOf(ride));
            if (RiderModel* rider = onTransform<RiderModel>(target)) rider->setRiderPlayer(player);
            if (point == engine::Vector3::zero()) return;
            moveMarker(point);
            ride->SetDestination(transform().position());
            return;
        }
        if (tagged(target, "SItem")) {
            ctrlVantleGimmic = onTransform<SEventObject>(target);
            if (SEventObject* s = ctrlVantleGimmic.get()) s->selectOn(player);
            return;
        }
    }
    if (!ride) {
        engine::log::info("탑승 오브젝트 비어있음 플레이어 컨트롤로 전환함 ");
        pointState = PointState::Player;
        return;
    }
    // Drags, and taps on anything not handled above, steer the ride to the marker.
    ride->SetDestination(transform().position());
    pointerAni();
}

// A held item gets the input according to its sType. Taps on the player, an NPC, a ride or another
// item have their own meaning; drags skip those tests, so a gesture may pass over them.
void MovePoint::sItemCtrl(engine::Transform* target, bool drag) {
    SEventObject* s = ctrlVantleGimmic.get();
    const engine::Vector2 px = engine::Input::current().pointerPosition();
    const engine::Vector3 pixel{px.x, px.y, 0};
    const engine::Vector3 marker = transform().position();
    if (!s) {
        engine::log::info("아이템 오브젝트 비어있음 플레이어 컨트롤로 전환함 ");
        // An item may have gone while the state still says SItem. The full reset returns to the
        // Player state, releases the rotation lock and unlocks input after a short delay.
        resetPlayer(true, true, 0, true);
        return;
    }
    auto elsewhere = [&](bool isDrag) {
        switch (s->sType) {
        case SObjectType::None:
        case SObjectType::Move:
            s->SetDestination(marker);
            pointerAni();
            break;
        case SObjectType::AniRotate:
            if (isDrag) {
                // Brings the next sample forward: the mouse path has just set dragTime 0.2 s
                // ahead, and setting it to now lets the next held frame through as soon as game
                // time advances. Turning is thus smooth instead of five steps a second.
                dragTime = gameTime();
                s->ingPos(pixel);
            } else {
                s->startPos(pixel);
                dragTime = gameTime();
            }
            break;
        case SObjectType::MoveBox:
            if (isDrag) {
                s->ingPos(marker);
            } else {
                // startPos comes before pointerAni, so the item has its starting point when the
                // walk listeners fire.
                s->startPos(marker);
                pointerAni();
            }
            break;
        }
    };
    if (drag) {
        elsewhere(true);
        return;
    }
    PlayerCtrl* player = ctrlPlayer && ctrlPlayer->agent ? ctrlPlayer->agent->getComponent<PlayerCtrl>() : nullptr;
    if (tagged(target, "PLAYER")) {
        // Locked while the item is being put away; a later inputLockOff or an unlocking
        // resetPlayer opens input again.
        isInputLock = true;
        engine::log::info("플레이어 누름{}", nameOf(target));
        // An unfinished gesture is closed before selectOff, with pixels for AniRotate and the
        // marker for MoveBox, matching the points it was started with.
        if (s->sType == SObjectType::AniRotate) {
            engine::log::info("AniRotate 해제할때 들어오는 구간");
            s->endPos(pixel);
        } else if (s->sType == SObjectType::MoveBox) {
            s->endPos(marker);
        }
        highlightsOff();
        invoke("playerOutLineClear", 0.6f);
        if (SEventObject* own = onTransform<SEventObject>(transformOf(s))) own->selectOff();
        return;
    }
    if (tagged(target, "NPC")) {
        s->optionCall(target);
        return;
    }
    if (tagged(target, "RIDE")) {
        // Boarding from an item: the ride is stored and chosen first, then the item learns of it
        // through optionCall.
        rideObject = onTransform<RideParent>(target);
        if (RideParent* r = rideObject.get()) r->rideChoice(player);
        s->optionCall(target);
        return;
    }
    if (tagged(target, "SItem")) {
        engine::log::info("SItem 누름{}", nameOf(target));
        s->optionCall(target);
        return;
    }
    elsewhere(false);
}

void MovePoint::mirrorCtrl(engine::Transform*, bool) {
    MirrorAgent* m = mirrorAgent.get();
    if (!m) return;
    // The twin gets its share inside this call, and the marker moves to the point returned for the
    // controlled character. walkToMarker must come after it, or that character would walk to the
    // raw tap.
    moveMarker(m->SetDestinationMirror(transform().position()));
    walkToMarker();
    pointerAni();
}

// Does more than play the tap animation: it also ends the highlights and fires the waiting
// moveCheck listeners, so a caller that must keep those waiting cannot use it.
void MovePoint::pointerAni() {
    highlightsOff();
    fireMoveCheck();
    if (engine::Animator* ani = aniPointer.get()) ani->setTrigger("Tuch");
}

// ---------------------------------------------------------------- hand-over

bool MovePoint::holds(engine::Transform* tran) const {
    // An absent component equals an absent hold.
    return onTransform<EventObject>(tran) == ctrlGimmic.get() || onTransform<SEventObject>(tran) == ctrlVantleGimmic.get();
}

void MovePoint::reenterMarker() {
    // Off and on again so objects inside the marker enter again; a switched-off marker stays off.
    if (engine::Collider* c = myColl.get(); c && c->enabled()) {
        c->setEnabled(false);
        c->setEnabled(true);
    }
}

void MovePoint::onGimmic(engine::Transform* gimmickTran, const std::string& tag) {
    highlightsOff();
    EventObject* g = onTransform<EventObject>(gimmickTran);
    // Cast to the base type so both holds can be compared with the gimmick's EventObject.
    EventObject* rotateAsGimmick = rotateGimmic ? static_cast<EventObject*>(rotateGimmic.get()) : nullptr;
    if (g != ctrlGimmic.get() && g != rotateAsGimmick) {
        if (gimmickTran) engine::log::info("이건 뭔가 잘못됐어{}", nameOf(gimmickTran));
        else engine::log::info("이건 뭔가 잘못됐어없음 컨트롤중인 기믹 {}", nameOf(transformOf(ctrlGimmic.get())));
        return;
    }
    // An unknown tag leaves pointState unchanged. This overload does not touch joyState; the one
    // below sets both together.
    if (tag == "MoveGimmick") pointState = PointState::MoveGimmick;
    else if (tag == "ButtonGimmick") pointState = PointState::ButtonGimmick;
    else if (tag == "RotateGimmick") pointState = PointState::RotateGimmick;
    else if (tag == "ItemGimmick") pointState = PointState::ItemGimmick;
}

// Gives control to the gimmick, item or transform that asks, and reports whether it was accepted.
// A request for the state already in force is refused too, so this call cannot change joyState
// alone. Highlights end in either case.
bool MovePoint::onGimmic(engine::Transform* gimmickTran, PointState pState, JoyState jState) {
    highlightsOff();
    const bool held = holds(gimmickTran);
    if (pState == pointState || !held) {
        engine::log::info("주제를 모르는 애송이{}", nameOf(gimmickTran));
        return false;
    }
    pointState = pState;
    joyState = jState;
    return true;
}

void MovePoint::setVantleGimmick(SEventObject* sItem) {
    ctrlVantleGimmic = sItem;
    // Passing null gives control back to the player, so one call serves for selecting and
    // releasing.
    pointState = sItem ? PointState::SItem : PointState::Player;
}

void MovePoint::setRide(RideParent* rideCtrl) {
    rideObject = rideCtrl;
    pointState = PointState::Ride;
}

void MovePoint::setRideNew(I_PlayableSet* rideCtrlNew) {
    // rideGimmicCtrl and getPlayer ask rideObjectNew before rideObject, so this ride takes
    // precedence if both are set.
    rideObjectNew = rideCtrlNew;
    pointState = PointState::Ride;
}

// Control returns to the player at the request of the gimmick in use; others are refused, so a
// gimmick that finishes late cannot interrupt the current one. A held item is not released here,
// that is removeSEventObject's part.
void MovePoint::onPlayer(engine::Transform* gimmickTran) {
    highlightsOff();
    const bool held = holds(gimmickTran);
    if (!held) {
        engine::log::info("사용하던 기믹이 아니라 플레이어에게 주도권을 돌려줄수 없음");
        return;
    }
    joyState = JoyState::Idle;
    ctrlGimmic.reset();
    rotateGimmic.reset();
    isJoyMoveLock = false;
    pointState = PointState::Player;
    isGimmickSelect = false;
}

void MovePoint::removeSEventObject(engine::Transform* sGimmick) {
    highlightsOff();
    // Only the item being held can remove itself. pointState is left alone, so a tap that still
    // arrives in SItem finds no item and takes the reset path in sItemCtrl.
    if (ctrlVantleGimmic && transformOf(ctrlVantleGimmic.get()) == sGimmick) {
        joyState = JoyState::Idle;
        ctrlVantleGimmic.reset();
        return;
    }
    engine::log::info("어떤놈이 중간에 방해를하냐?{}", nameOf(sGimmick));
}

// Full reset of hub and player. Holds are dropped without telling their objects; the stage frame
// is told through gimmickCloseOff. The flags choose whether input and rotation are unlocked and
// whether the player's own resetPlayer runs.
void MovePoint::resetPlayer(bool moveUnLock, bool rotateUnLock, float outLineOffDelay, bool isResetIK) {
    invoke("outLineOff", outLineOffDelay);
    indexGameObj.reset();
    ctrlGimmic.reset();
    ctrlVantleGimmic.reset();
    rotateGimmic.reset();
    rideObject.reset();
    rideObjectNew.reset();
    if (GameManager* manager = GameManager::instens.get()) manager->gimmickCloseOff();
    // Emptied before the marker is re-entered, so objects still inside it are listed anew.
    selectColliderIndex.clear();
    isJoyMoveLock = false;
    reenterMarker();
    if (PlayerCtrl* player = ctrlPlayer.get()) {
        if (isResetIK) player->resetPlayer("All");
        player->resetNavAgent();
        player->gripOff();
        if (rotateUnLock) player->rotationLockOff();
    } else {
        engine::log::error("{}: MovePoint.ctrlPlayer is not set; resetPlayer releases no player", name());
    }
    if (moveUnLock) inputLockOff(0.3f);
    // Called while pointState still has its old value, so a reset from Mirror does not reset the
    // agent's path here. It also fires the waiting walk listeners.
    followObjStop(true);
    joyState = JoyState::Idle;
    pointState = PointState::Player;
    isGimmickSelect = false;
}

// Short form that keeps the rotation lock. Input is unlocked after the given delay; zero or less
// leaves the input lock as it is.
void MovePoint::resetPlayer(float moveLockOffDelay) {
    resetPlayer(false, false, 0, true);
    if (moveLockOffDelay > 0) inputLockOff(moveLockOffDelay);
}

// Clears the hub's side only: the player's path and grip, the input lock and the waiting moveCheck
// listeners stay, which is the difference from resetPlayer.
void MovePoint::resetMovePoint() {
    pointState = PointState::Player;
    joyState = JoyState::Idle;
    highlightsOff();
    indexGameObj.reset();
    rideObject.reset();
    rideObjectNew.reset();
    ctrlVantleGimmic.reset();
    rotateGimmic.reset();
    ctrlGimmic.reset();
    selectColliderIndex.clear();
    isJoyMoveLock = false;
    reenterMarker();
}

void MovePoint::checkMoveStateSandPlayer() {
    PlayerCtrl* player = ctrlPlayer.get();
    if (!player) {
        engine::log::error("{}: MovePoint has no controlled player to hand the tap to", name());
        return;
    }
    // Counts as a tap on the controlled character. If its object is tagged PLAYER, the gimmick and
    // item handlers take that as the wish to give control back.
    checkMoveState(&player->transform(), false);
}

// The transform of whatever is being controlled: the ride in Ride, otherwise the agent of the
// moved player. It is null when that object is missing, so callers must check.
engine::Transform* MovePoint::getPlayer() const {
    if (pointState == PointState::Ride) {
        if (I_PlayableSet* n = rideObjectNew.get()) return n->getTransfrom();
        return transformOf(rideObject.get());
    }
    PlayerCtrl* player = movedPlayer();
    NavAgent* agent = player ? player->agent.get() : nullptr;
    return agent ? &agent->transform() : nullptr;
}

// ---------------------------------------------------------------- moving the marker from code

void MovePoint::setMovingPoint(engine::Transform* targetTran) {
    // Acts like a tap at the target's position, with the marker itself as the tapped object, so
    // the current state's handler decides what follows.
    if (!targetTran) return;
    moveMarker(targetTran->position());
    checkMoveState(&transform(), false);
}

// Skips the state handlers and gives the destination straight to the ride or the player, so holds,
// highlights and walk listeners stay untouched. In Mirror the marker moves but nobody is sent.
void MovePoint::setMovingPointEnforcement(engine::Transform* targetTran) {
    if (!targetTran) return;
    moveMarker(targetTran->position());
    if (pointState == PointState::Ride) {
        if (I_PlayableSet* n = rideObjectNew.get()) n->SetDestination(&transform(), false);
        else if (RideParent* r = rideObject.get()) r->SetDestination(transform().position());
        return;
    }
    if (pointState == PointState::Mirror) return;
    walkToMarker();
}

void MovePoint::goMovePoint() { walkToMarker(); }

// Clears the path of the ride or the player, depending on the state; in Mirror no path is cleared.
// With moveCheckReset the waiting listeners fire as well, otherwise they remain for the next walk.
void MovePoint::followObjStop(bool moveCheckReset) {
    highlightsOff();
    if (pointState == PointState::Ride) {
        if (RideParent* r = rideObject.get()) r->ResetPath();
    } else if (pointState != PointState::Mirror) {
        if (PlayerCtrl* player = ctrlPlayer.get())
            if (NavAgent* agent = player->agent.get()) agent->ResetPath();
    }
    if (moveCheckReset) fireMoveCheck();
}

// ---------------------------------------------------------------- locks

void MovePoint::inputLockOn() { isInputLock = true; }

void MovePoint::inputLockOff() { isInputLock = false; }

void MovePoint::inputLockOff(float time) { startRoutine(delayedUnlock(time)); }

engine::Routine MovePoint::delayedUnlock(float time) {
    // Waits in real seconds and not in game time, so the unlock does not depend on how fast game
    // time runs.
    co_await engine::realSeconds(time);
    isInputLock = false;
}

// ---------------------------------------------------------------- highlight

std::map<const engine::Renderer*, engine::Color>& MovePoint::OutlineVantle::matColorSet::rememberColor() {
    static std::map<const engine::Renderer*, engine::Color> colors;
    return colors;
}

MovePoint::OutlineVantle::matColorSet::matColorSet(engine::Renderer& mat) : rememberMat(mat) {
    // Keeps the first colour recorded. If a renderer is highlighted again while it still glows,
    // say at 0.6 white, that tint does not replace the original colour to be restored.
    rememberColor().try_emplace(&mat, mat.material().getColor("_EmissionColor"));
    mat.material().enableKeyword("_EMISSION");
}

void MovePoint::OutlineVantle::matColorSet::resetMatColor() const {
    engine::Renderer* r = rememberMat.get();
    if (!r) return;
    // The entry can be absent after awake has emptied the table; the material then keeps its
    // present colour.
    auto it = rememberColor().find(r);
    if (it != rememberColor().end()) r->material().setColor("_EmissionColor", it->second);
}

// Takes the renderer in if its material has an emission colour. The highlight counts as on even
// for a null or unsuitable renderer; its routine then runs over an empty list until it is switched
// off.
void MovePoint::OutlineVantle::outlineSet(engine::Renderer* renderer) {
    if (renderer) {
        if (renderer->material().hasProperty("_EmissionColor")) matList.emplace_back(*renderer);
        else engine::log::info("이미션값이 없는 메터리얼입니다{}", renderer->gameObject().name());
    }
    isOutline = true;
}

void MovePoint::OutlineVantle::outlineOff() { isOutline = false; }

// Pulses the emission between white and black until isOutline is cleared, then restores the
// colours. It works on this object's members, so the object has to live until finished is set.
engine::Routine MovePoint::OutlineVantle::outLiner() {
    const engine::Color white = engine::Color::white();
    bool isWhite = false;
    float range = 1;
    // With this wait, a highlight switched off in the frame it was started goes straight to the
    // restore and does not flash.
    co_await engine::endOfFrame();
    while (isOutline) {
        // Starts at 1 and dims first, one unit per second, so a full pulse takes about two
        // seconds. With frames of 0.25 s the values are 0.75, 0.5, 0.25, 0, then the direction
        // flips and 0.25 follows.
        range += isWhite ? frameTime() : -frameTime();
        for (const matColorSet& m : matList)
            if (engine::Renderer* r = m.rememberMat.get()) r->material().setColor("_EmissionColor", white * range);
        if ((isWhite && range >= 1) || (!isWhite && range <= 0)) isWhite = !isWhite;
        co_await engine::endOfFrame();
    }
    for (const matColorSet& m : matList) m.resetMatColor();
    finished = true;
}

void MovePoint::setOutLine(const std::vector<engine::Ref<engine::Renderer>>& outlineObjs) {
    highlightsOff();
    // Only finished highlights are freed. One that was just switched off still needs its list at
    // the next end of frame to restore the colours.
    std::erase_if(outlines_, [](const auto& v) { return v->finished; });
    for (const auto& r : outlineObjs) {
        // Allocated one by one, because the running routine refers to the object and its address
        // must hold when outlines_ grows.
        auto v = std::make_unique<OutlineVantle>();
        v->outlineSet(r.get());
        startRoutine(v->outLiner());
        outlines_.push_back(std::move(v));
    }
}

void MovePoint::outLineOff() { highlightsOff(); }

// Only asks the highlights to stop; each restores its colour when its routine next resumes. The
// outLineCheck listeners are told on each call, lit or not, and unlike those of moveCheck they
// stay registered.
void MovePoint::highlightsOff() {
    for (const auto& v : outlines_) v->outlineOff();
    outLineCheck.invoke();
}

// ---------------------------------------------------------------- description

void MovePoint::describe(engine::Describer<MovePoint>& d) {
    d.base<GameObjectParent>();
    d.field("inputType", &MovePoint::inputType);
    d.state("pointState", &MovePoint::pointState);
    d.field("aniPointer", &MovePoint::aniPointer);
    d.state("ctrlPlayer", &MovePoint::ctrlPlayer);
    d.state("ctrlVantleGimmic", &MovePoint::ctrlVantleGimmic);  // the selected selectable object, shown in dumps
    d.state("isInputLock", &MovePoint::isInputLock);
    d.state("moveCheck", &MovePoint::moveCheck);
    d.field("mirrorAgent", &MovePoint::mirrorAgent);
    d.field("masks", &MovePoint::masks);
    d.field("outliner", &MovePoint::outliner);
    d.field("isMovieREC", &MovePoint::isMovieREC);
    d.state("dragTime", &MovePoint::dragTime);
    d.state("agoMoveRange", &MovePoint::agoMoveRange);
    d.state("isJoyCancle", &MovePoint::isJoyCancle);
    d.state("selectColliderIndex", &MovePoint::selectColliderIndex);
    d.state("indexGameObj", &MovePoint::indexGameObj);
    d.state("joyState", &MovePoint::joyState);
    d.state("isJoyMoveLock", &MovePoint::isJoyMoveLock);
    d.field("cursor", &MovePoint::cursor);
    d.field("cursorSpeed", &MovePoint::cursorSpeed);
    d.state("outLineCheck", &MovePoint::outLineCheck);
    d.method("inputLockOn", &MovePoint::inputLockOn);
    // Two overloads share this name, one immediate and one with a delay; the cast picks which is
    // meant.
    d.method("inputLockOff", static_cast<void (MovePoint::*)()>(&MovePoint::inputLockOff));
    d.method("inputLockOff", static_cast<void (MovePoint::*)(float)>(&MovePoint::inputLockOff));
    d.method("outLineOff", static_cast<void (MovePoint::*)()>(&MovePoint::outLineOff));
    d.method("playerOutLineClear", &MovePoint::playerOutLineClear);
    d.method("resetPlayer", static_cast<void (MovePoint::*)(float)>(&MovePoint::resetPlayer));
    d.method("goMovePoint", &MovePoint::goMovePoint);
    d.method("moveCollOn", &MovePoint::moveCollOn);
    d.method("moveCollOff", &MovePoint::moveCollOff);
    d.method("joyMoveLockOn", &MovePoint::joyMoveLockOn);
    d.method("joyMoveLockOff", &MovePoint::joyMoveLockOff);
    d.method("checkMoveStateSandPlayer", &MovePoint::checkMoveStateSandPlayer);
}
QMR_REGISTER(MovePoint);

} // namespace qmr
