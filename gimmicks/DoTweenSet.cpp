#include "gimmicks/DoTweenSet.h"

#include "log/Log.h"
#include "core/Transform.h"
#include "reflect/Describer.h"
#include "tween/TweenSystem.h"

namespace qmr {

DoTweenSet::DoTweenSet(const DoTweenSet& other) { copySettings(other); }

DoTweenSet& DoTweenSet::operator=(const DoTweenSet& other) {
    if (this != &other) copySettings(other);
    return *this;
}

DoTweenSet::DoTweenSet(DoTweenSet&& other) noexcept
    : tweener(other.tweener), startValue(other.startValue), endValue(other.endValue), delayTime(other.delayTime),
      ease(other.ease), isUse(other.isUse), isInUse(other.isInUse), self(std::move(other.self)) {
    other.tweener.reset();
    other.isInUse = false;
    if (self) *self = this;
}

DoTweenSet& DoTweenSet::operator=(DoTweenSet&& other) noexcept {
    if (this == &other) return *this;
    if (self) *self = nullptr;
    tweener = other.tweener;
    startValue = other.startValue;
    endValue = other.endValue;
    delayTime = other.delayTime;
    ease = other.ease;
    isUse = other.isUse;
    isInUse = other.isInUse;
    self = std::move(other.self);
    other.tweener.reset();
    other.isInUse = false;
    if (self) *self = this;
    return *this;
}

DoTweenSet::~DoTweenSet() {
    if (self) *self = nullptr;
}

void DoTweenSet::copySettings(const DoTweenSet& other) {
    startValue = other.startValue;
    endValue = other.endValue;
    delayTime = other.delayTime;
    ease = other.ease;
    isUse = other.isUse;
}

engine::Tween DoTweenSet::DOMove(engine::Transform& target, engine::Vector3 goal, float time, engine::Ease moveEase) {
    // A paused tween is stopped too: forgetting it would leave it holding the target for good.
    if (tweener.valid()) tweenStop();
    return hold(engine::TweenSystem::current().move(target, goal, time).setEase(moveEase));
}

engine::Tween DoTweenSet::hold(engine::Tween started) {
    tweener = started;
    isInUse = tweener.valid();
    if (!self) self = std::make_shared<DoTweenSet*>(this);
    tweener.onComplete([weak = std::weak_ptr<DoTweenSet*>(self), started] {
        std::shared_ptr<DoTweenSet*> owner = weak.lock();
        if (!owner || !*owner) return;
        DoTweenSet& set = **owner;
        if (!(set.tweener == started)) return;
        set.tweener.reset();
        set.isInUse = false;
    });
    return tweener;
}

void DoTweenSet::tweenStop() {
    if (!tweener.valid()) return;
    tweener.kill();
    tweener.reset();
    isInUse = false;
}

engine::Routine DoTweenSet::tweenerEnd() {
    if (!tweener.valid()) {
        engine::log::info("트위너 사용이 없습니다");
        co_return;
    }
    engine::Tween held = tweener;
    co_await engine::seconds(delayTime);
    // A tween no longer than the wait is over by now but for the order of this frame's steps: it
    // ends at its goal instead of one step short of it.
    held.kill(held.delay() + held.duration() <= delayTime);
    // A newer tween placed during the wait is the owner's business, not this routine's.
    if (tweener == held || !tweener.valid()) {
        tweener.reset();
        isInUse = false;
    }
}

void DoTweenSet::describe(engine::Describer<DoTweenSet>& d) {
    d.state("tweener", &DoTweenSet::tweener);
    d.field("startValue", &DoTweenSet::startValue);
    d.field("endValue", &DoTweenSet::endValue);
    d.field("delayTime", &DoTweenSet::delayTime);
    d.field("ease", &DoTweenSet::ease);
    d.field("isUse", &DoTweenSet::isUse);
    d.state("isInUse", &DoTweenSet::isInUse);
}

} // namespace qmr
