/*
 * Steps the engine's tweens and writes their values. A maker adds a record to active_ and, if it
 * has a target, to the index by object. In afterUpdate the listed ids go to advance, which turns
 * clock time into a position, has moveTo write the value and ends with finish. Seeks and
 * completions use the same moveTo with play off. A sequence splits its move into loops and
 * segments and moves its children, which no longer step by themselves. Callbacks may kill or make
 * tweens, so records are looked up again by id afterwards, and a Busy guard delays freeing them.
 */
#include "tween/TweenSystem.h"

#include "core/GameObject.h"
#include "log/Log.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {
namespace {

// A short loop under a long frame replays each loop it passes (its callbacks run) up to this many;
// beyond that the loops in between are skipped.
constexpr long long maxReplayedLoops = 64;
// Below 0 so that a callback at time 0 still lies ahead of a sequence that has not started.
constexpr double beforeStart = -1;
// The index by object is pruned once its stale entries pass this many and outnumber the rest.
constexpr size_t minStaleToPrune = 64;

// This form gives exactly a at 0 and exactly b at 1, which a + (b - a) * e may miss by rounding.
// An e outside [0, 1] extrapolates.
float blend(float a, float b, float e) { return a * (1 - e) + b * e; }

Quaternion toQuaternion(const std::array<float, 4>& v) { return {v[0], v[1], v[2], v[3]}; }
std::array<float, 4> fromQuaternion(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
std::array<float, 4> fromVector(const Vector3& v) { return {v.x, v.y, v.z, 0}; }
std::array<float, 4> fromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }

/// Slerp along the shorter arc that also extrapolates (t outside [0, 1]) for overshooting eases.
Quaternion slerpUnclamped(const Quaternion& a, Quaternion b, float t) {
    double d = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z +
               static_cast<double>(a.w) * b.w;
    // q and -q are the same rotation; a negative dot product means the other sign is nearer, and
    // without the flip the turn would take the long way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    double wa = 1.0 - t;
    double wb = t;
    // Close to parallel, the sine of the angle nears 0 and the division loses accuracy. From
    // 0.9999 up, a turn of less than about 1.6 degrees, plain weights do and the final normalizing
    // restores unit length.
    if (d < 0.9999) {
        const double angle = std::acos(std::min(d, 1.0));
        const double s = std::sin(angle);
        wa = std::sin((1.0 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    const Quaternion q{static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                       static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)};
    return q.normalized();
}

struct Where {
    long long loop = 0;
    double raw = 0;  // seconds into that loop, before a yoyo turns it round
};

/// Which loop `position` falls in; a loop's end belongs to that loop, not to the next one (also
/// when summed frame lengths overshoot it by a hair).
Where where(double duration, int loops, double position) {
    if (duration <= 0 || position <= 0) return {};
    auto loop = static_cast<long long>(std::floor(position / duration));
    double raw = position - static_cast<double>(loop) * duration;
    // With 2 s loops, position 4 divides into loop 2 at 0 s and is handed back as loop 1 at 2 s.
    // Otherwise a restarting tween would show its start value at the moment a loop ends.
    if (raw <= clockTolerance && loop > 0) {
        --loop;
        raw = duration;
    }
    if (loops > 0 && loop >= loops) {
        loop = loops - 1;
        raw = duration;
    }
    return {loop, std::clamp(raw, 0.0, static_cast<double>(duration))};
}

bool runsBackward(LoopType type, long long loop) { return type == LoopType::yoyo && loop % 2 == 1; }

} // namespace

TweenSystem::TweenSystem() : EngineModule(ModuleRank::tween) {}
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::current() { return Engine::current().service<TweenSystem>(); }

TweenSystem* TweenSystem::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? &e->service<TweenSystem>() : nullptr;
}

// Guards nest. The outermost one does the freeing, so Record pointers taken inside a nested call
// stay good until the whole operation is over.
TweenSystem::Busy::~Busy() {
    if (--system.busy_ == 0) system.flushFrees();
}

// ---- records ----

TweenSystem::Record* TweenSystem::live(TweenId id) { return records_.get(id); }

const TweenSystem::Record* TweenSystem::live(TweenId id) const { return records_.get(id); }

TweenSystem::Record* TweenSystem::controllable(TweenId id, std::string_view doing) {
    Record* r = live(id);
    if (r && r->parent.index != 0) {
        log::error("A tween inside a sequence is driven by its sequence; it cannot {}", doing);
        return nullptr;
    }
    return r;
}

TweenSystem::Record* TweenSystem::reshapable(TweenId id, std::string_view doing) {
    Record* r = live(id);
    if (!r) return nullptr;
    if (r->parent.index != 0) {
        log::error("A tween inside a sequence keeps its place; it cannot {}", doing);
        return nullptr;
    }
    // Set at the first step, even while the delay is still running, so a delay cannot change once
    // it counts.
    if (r->started) {
        log::error("A tween that has started cannot {}", doing);
        return nullptr;
    }
    return r;
}

// Shared start of the makers. A negative duration becomes 0. The id joins the end of active_, so
// tweens step in the order they were made, and the serial lets killTweensOf restore that order.
TweenId TweenSystem::make(Kind kind, float duration, Object* target) {
    const TweenId id = records_.emplace();
    Record& r = *records_.get(id);
    r.kind = kind;
    r.serial = nextSerial_++;
    r.duration = std::max(0.0f, duration);
    if (target) {
        r.target = Ref<Object>(target);
        index(*target, id);
    }
    active_.push_back(id);
    return id;
}

// Entries are not taken out when a tween dies or changes its link; they are counted as stale and
// dropped in bulk by pruneIndex or killTweensOf.
void TweenSystem::index(const Object& object, TweenId id) {
    byObject_[object.id().key()].push_back(id);
    ++indexEntries_;
}

void TweenSystem::link(TweenId id, const Object& owner) {
    Record* r = live(id);
    if (!r) return;
    if (r->link.id() == owner.id()) return;
    if (r->link.wasSet()) ++staleEntries_;
    r->link = Ref<Object>(const_cast<Object*>(&owner));
    index(owner, id);
}

void TweenSystem::pruneIndex() {
    indexEntries_ = 0;
    for (auto it = byObject_.begin(); it != byObject_.end();) {
        const uint64_t key = it->first;
        // An entry stays while its tween lives and still has this object as target or link. The
        // total is counted anew here, and the stale count goes back to 0.
        std::erase_if(it->second, [&](TweenId id) {
            const Record* r = live(id);
            return !r || (r->target.id().key() != key && r->link.id().key() != key);
        });
        indexEntries_ += it->second.size();
        it = it->second.empty() ? byObject_.erase(it) : std::next(it);
    }
    staleEntries_ = 0;
}

bool TweenSystem::durationOk(float duration, std::string_view what) const {
    if (std::isfinite(duration)) return true;
    log::error("A {} tween needs a finite duration, not {}; no tween is made", what, duration);
    return false;
}

// Ends a tween without running its callbacks, and a sequence takes its children with it. An id
// that is already gone is ignored, which lets killTween call this after a completion that killed
// the tween.
void TweenSystem::destroy(TweenId id) {
    Record* r = live(id);
    if (!r) return;
    Busy busy(*this);  // the record is read below and its children die first
    records_.retire(id);
    // A child was counted when place gave it a parent; counting it again would set off the
    // compaction too early.
    if (r->parent.index == 0) ++leftActive_;
    staleEntries_ += (r->target.wasSet() ? 1 : 0) + (r->link.wasSet() ? 1 : 0);
    for (const Placement& p : r->children) destroy(p.child);
}

void TweenSystem::flushFrees() {
    records_.releaseRetired();
    // Compacting only once half the list has left keeps a kill from walking every tween.
    if (leftActive_ > 0 && leftActive_ * 2 >= active_.size()) {
        std::erase_if(active_, [this](TweenId id) {
            const Record* r = live(id);
            return !r || r->parent.index != 0;
        });
        leftActive_ = 0;
    }
    if (staleEntries_ >= minStaleToPrune && staleEntries_ * 2 >= indexEntries_) pruneIndex();
}

// ---- making tweens ----

Tween TweenSystem::tweenFloat(float from, float to, float duration, std::function<void(float)> setter) {
    if (!durationOk(duration, "float")) return {};
    // write calls the setter without a test, and an empty std::function throws when called.
    if (!setter) {
        log::error("A float tween needs a setter; no tween is made");
        return {};
    }
    const TweenId id = make(Kind::value, duration, nullptr);
    Record& r = *live(id);
    r.setter = std::move(setter);
    r.from[0] = from;
    r.to[0] = to;
    r.captured = true;
    return Tween(id);
}

Tween TweenSystem::makeTransformTween(Kind kind, Transform& target, Vector3 to, float duration) {
    if (!durationOk(duration, target.name() + " transform")) return {};
    const TweenId id = make(kind, duration, &target);
    Record& r = *live(id);
    // Rotation ends are kept as quaternions, so a turn takes the shorter arc: from 0, 270 degrees
    // about one axis runs as 90 the other way. The start value is not read here but at the first
    // write.
    if (kind == Kind::rotation || kind == Kind::localRotation) r.to = fromQuaternion(Quaternion::euler(to));
    else r.to = fromVector(to);
    return Tween(id);
}

Tween TweenSystem::move(Transform& target, Vector3 to, float duration) {
    return makeTransformTween(Kind::position, target, to, duration);
}
Tween TweenSystem::moveLocal(Transform& target, Vector3 to, float duration) {
    return makeTransformTween(Kind::localPosition, target, to, duration);
}
// `end` is asked once now for a first goal and again at each write, so what it refers to must last
// as long as the tween.
Tween TweenSystem::moveFollowing(Transform& target, std::function<Vector3()> end, float duration) {
    if (!end) {
        log::error("A following move of {} needs its end; no tween is made", target.name());
        return {};
    }
    Tween t = makeTransformTween(Kind::position, target, end(), duration);
    if (Record* r = live(t.id())) r->end = std::move(end);
    return t;
}

Tween TweenSystem::follow(Transform& target, const Transform& goal, float duration) {
    // The closure remembers the goal's last position, so once the goal no longer resolves the move
    // carries on to where it was last seen.
    return moveFollowing(target, [goal = Ref<const Transform>(&goal), last = goal.position()]() mutable {
        if (const Transform* g = goal.get()) last = g->position();
        return last;
    }, duration);
}

Tween TweenSystem::rotate(Transform& target, Vector3 eulerDegrees, float duration) {
    return makeTransformTween(Kind::rotation, target, eulerDegrees, duration);
}
Tween TweenSystem::rotateLocal(Transform& target, Vector3 eulerDegrees, float duration) {
    return makeTransformTween(Kind::localRotation, target, eulerDegrees, duration);
}
Tween TweenSystem::scale(Transform& target, Vector3 to, float duration) {
    return makeTransformTween(Kind::localScale, target, to, duration);
}

Tween TweenSystem::color(Renderer& target, Color to, float duration, std::string_view property) {
    if (!durationOk(duration, target.name() + " renderer colour")) return {};
    const TweenId id = make(Kind::rendererColor, duration, &target);
    Record& r = *live(id);
    r.property = property;
    r.to = fromColor(to);
    return Tween(id);
}

Tween TweenSystem::fade(Renderer& target, float alpha, float duration, std::string_view property) {
    if (!durationOk(duration, target.name() + " renderer alpha")) return {};
    const TweenId id = make(Kind::rendererAlpha, duration, &target);
    Record& r = *live(id);
    r.property = property;
    r.to[0] = alpha;
    return Tween(id);
}

Tween TweenSystem::color(Graphic& target, Color to, float duration) {
    if (!durationOk(duration, target.name() + " graphic colour")) return {};
    const TweenId id = make(Kind::graphicColor, duration, &target);
    live(id)->to = fromColor(to);
    return Tween(id);
}

Tween TweenSystem::fade(Graphic& target, float alpha, float duration) {
    if (!durationOk(duration, target.name() + " graphic alpha")) return {};
    const TweenId id = make(Kind::graphicAlpha, duration, &target);
    live(id)->to[0] = alpha;
    return Tween(id);
}

Tween TweenSystem::orthographicSize(Camera& target, float size, float duration) {
    if (!durationOk(duration, target.name() + " camera size")) return {};
    const TweenId id = make(Kind::cameraSize, duration, &target);
    live(id)->to[0] = size;
    return Tween(id);
}

Tween TweenSystem::sequence() { return Tween(make(Kind::sequence, 0, nullptr)); }

// ---- many at once ----

int TweenSystem::killTweensOf(const Object& target, bool complete) {
    Busy busy(*this);
    const ObjectId want = target.id();
    const auto found = byObject_.find(want.key());
    if (found == byObject_.end()) return 0;
    // The list leaves the index before completions run, because a callback may start a new tween
    // on the same object and change the index. Such a new tween is not in this list and survives.
    std::vector<TweenId> ids = std::move(found->second);
    byObject_.erase(found);
    indexEntries_ -= ids.size();
    // Entries of tweens that are gone (or were linked elsewhere) leave the index with this key.
    const size_t before = ids.size();
    std::erase_if(ids, [&](TweenId id) {
        const Record* r = live(id);
        return !r || (r->target.id() != want && r->link.id() != want);
    });
    staleEntries_ -= std::min(staleEntries_, before - ids.size());
    // A tween whose target and link are both `target` is listed twice; completions go in the
    // order the tweens were made.
    std::sort(ids.begin(), ids.end(), [&](TweenId a, TweenId b) { return live(a)->serial < live(b)->serial; });
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<TweenId> inner;
    int killed = 0;
    for (TweenId id : ids) {
        const Record* r = live(id);
        if (!r) continue;
        if (r->parent.index != 0) {
            // Tweens inside a sequence wait until the outer ones are done: a sequence that is to
            // complete still needs its children to write their end values.
            inner.push_back(id);
            continue;
        }
        ++killed;
        killTween(id, complete);
    }
    // Children of a sequence just killed are gone by now and not counted; the others stop where
    // they are, whatever `complete` says.
    for (TweenId id : inner) {
        if (!live(id)) continue;
        ++killed;
        destroy(id);
    }
    return killed;
}

int TweenSystem::killAll(bool complete) {
    Busy busy(*this);
    // A copy, since completion callbacks may add to active_; tweens they make are left alive.
    const std::vector<TweenId> all = active_;
    int killed = 0;
    for (TweenId id : all) {
        const Record* r = live(id);
        if (!r || r->parent.index != 0) continue;
        ++killed;
        killTween(id, complete);
    }
    return killed;
}

int TweenSystem::tweenCount() const {
    int n = 0;
    for (TweenId id : active_)
        if (const Record* r = live(id); r && r->parent.index == 0) ++n;
    return n;
}

// ---- values ----

double TweenSystem::fullDuration(const Record& r) {
    // Zero length wins over endless looping, so such a tween ends as soon as its delay is over.
    // Otherwise 1.5 s with 4 loops gives 6.
    if (r.duration <= 0) return 0;
    if (r.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(r.duration) * r.loops;
}

double TweenSystem::loopElapsed(const Record& r) { return where(r.duration, r.loops, r.position).raw; }

bool TweenSystem::targetGone(const Record& r) const {
    for (const Ref<Object>* ref : {&r.target, &r.link}) {
        if (!ref->wasSet()) continue;
        const Object* o = ref->get();
        if (!o || o->markedDestroyed()) return true;
    }
    return false;
}

// Reads the start value just before the first write, not when the tween is made, so a tween placed
// after another in a sequence starts from where that one left the target. The casts rely on the
// makers pairing each kind with its target type, and on moveTo having checked the target.
void TweenSystem::capture(Record& r) {
    r.captured = true;
    Object* o = r.target.get();
    switch (r.kind) {
    case Kind::position: r.from = fromVector(static_cast<Transform*>(o)->position()); break;
    case Kind::localPosition: r.from = fromVector(static_cast<Transform*>(o)->localPosition()); break;
    case Kind::localScale: r.from = fromVector(static_cast<Transform*>(o)->localScale()); break;
    case Kind::rotation: r.from = fromQuaternion(static_cast<Transform*>(o)->rotation()); break;
    case Kind::localRotation: r.from = fromQuaternion(static_cast<Transform*>(o)->localRotation()); break;
    case Kind::rendererColor: r.from = fromColor(static_cast<Renderer*>(o)->material().getColor(r.property)); break;
    case Kind::rendererAlpha: r.from[0] = static_cast<Renderer*>(o)->material().getColor(r.property).a; break;
    case Kind::graphicColor: r.from = fromColor(static_cast<Graphic*>(o)->color); break;
    case Kind::graphicAlpha: r.from[0] = static_cast<Graphic*>(o)->color.a; break;
    case Kind::cameraSize: r.from[0] = static_cast<Camera*>(o)->orthographicSize; break;
    case Kind::value:
    case Kind::sequence: break;
    }
}

void TweenSystem::write(Record& r, float e) {
    Object* o = r.target.get();
    if (r.end) r.to = fromVector(r.end());
    auto vector = [&] {
        return Vector3{blend(r.from[0], r.to[0], e), blend(r.from[1], r.to[1], e), blend(r.from[2], r.to[2], e)};
    };
    auto colour = [&] {
        return Color{blend(r.from[0], r.to[0], e), blend(r.from[1], r.to[1], e), blend(r.from[2], r.to[2], e),
                     blend(r.from[3], r.to[3], e)};
    };
    auto turn = [&] {
        if (e == 0) return toQuaternion(r.from);
        if (e == 1) return toQuaternion(r.to);
        return slerpUnclamped(toQuaternion(r.from), toQuaternion(r.to), e);
    };
    switch (r.kind) {
    case Kind::value: r.setter(blend(r.from[0], r.to[0], e)); break;
    case Kind::position: static_cast<Transform*>(o)->setPosition(vector()); break;
    case Kind::localPosition: static_cast<Transform*>(o)->setLocalPosition(vector()); break;
    case Kind::localScale: static_cast<Transform*>(o)->setLocalScale(vector()); break;
    case Kind::rotation: static_cast<Transform*>(o)->setRotation(turn()); break;
    case Kind::localRotation: static_cast<Transform*>(o)->setLocalRotation(turn()); break;
    case Kind::rendererColor: static_cast<Renderer*>(o)->material().setColor(r.property, colour()); break;
    case Kind::rendererAlpha: {
        // Reads the colour back and changes just the alpha, so red, green and blue set by others
        // meanwhile survive.
        Material& m = static_cast<Renderer*>(o)->material();
        Color c = m.getColor(r.property);
        c.a = blend(r.from[0], r.to[0], e);
        m.setColor(r.property, c);
        break;
    }
    case Kind::graphicColor: static_cast<Graphic*>(o)->color = colour(); break;
    case Kind::graphicAlpha: static_cast<Graphic*>(o)->color.a = blend(r.from[0], r.to[0], e); break;
    case Kind::cameraSize: static_cast<Camera*>(o)->orthographicSize = blend(r.from[0], r.to[0], e); break;
    case Kind::sequence: break;
    }
}

// ---- moving along the time line ----

void TweenSystem::moveTo(TweenId id, double position, bool before, bool play) {
    // `before` puts the tween back to its start value, as when a sequence is rewound past it.
    // `play` lets callbacks run; seeks and completions pass false and call runUpdate themselves,
    // so the tween they address updates once and its children stay silent.
    Record* r = live(id);
    if (!r) return;
    if (r->kind == Kind::sequence) {
        moveSequence(id, position, before, play);
    } else {
        if (targetGone(*r)) return destroy(id);
        r->position = position;
        r->before = before;
        r->touched = true;
        if (!r->captured) capture(*r);
        float e = 0;
        if (!before) {
            if (r->duration <= 0) {
                // Asks the ease for its end instead of taking 1, since a flash with an even count
                // ends at 0.
                e = easeValue(r->ease, 1, r->easeParams);
            } else {
                const Where w = where(r->duration, r->loops, position);
                const double u = w.raw / r->duration;
                // In a yoyo with 2 s loops, position 2.5 is loop 1 at 0.5 s: u is 0.25 and t is
                // 0.75 on the way back.
                const double t = runsBackward(r->loopType, w.loop) ? 1 - u : u;
                e = easeValue(r->ease, static_cast<float>(t), r->easeParams);
            }
        }
        write(*r, e);
    }
    if (play) runUpdate(id);
}

void TweenSystem::moveSequence(TweenId id, double position, bool before, bool play) {
    Record* r = live(id);
    if (targetGone(*r)) return destroy(id);
    const double duration = r->duration;
    // An untouched sequence counts as before its start, so its first step also takes in callbacks
    // at time 0.
    const bool wasBefore = r->before || !r->touched;
    const double oldPosition = r->position;
    r->position = position;
    r->before = before;
    r->touched = true;
    const LoopType type = r->loopType;
    const int loops = r->loops;
    // Local time on the sequence's line: -1 before its start, else [0, duration].
    auto local = [&](double p, bool isBefore) {
        if (isBefore) return beforeStart;
        if (duration <= 0) return 0.0;
        const Where w = where(duration, loops, p);
        return runsBackward(type, w.loop) ? duration - w.raw : w.raw;
    };
    const double s0 = local(oldPosition, wasBefore);
    const double s1 = local(position, before);
    const long long l0 = wasBefore ? 0 : where(duration, loops, oldPosition).loop;
    const long long l1 = before ? 0 : where(duration, loops, position).loop;
    // Without play only where the children end up matters, and that depends on s1 alone.
    if (!play || duration <= 0 || l1 <= l0) return segment(id, s0, s1, play);

    auto endOf = [&](long long loop) { return runsBackward(type, loop) ? 0.0 : duration; };
    // A restarting loop begins before time 0, so that its time-0 callbacks run in each replayed
    // loop. A yoyo loop begins where the one before it ended.
    auto startOf = [&](long long loop) {
        if (type == LoopType::restart) return beforeStart;
        return runsBackward(type, loop) ? duration : 0.0;
    };
    segment(id, s0, endOf(l0), true);
    double at = endOf(l0);
    // From loop 0 to 65, the 64 loops between are replayed; to 66 there are 65, and the run goes
    // straight to the last.
    const long long first = l1 - l0 - 1 > maxReplayedLoops ? l1 : l0 + 1;
    for (long long loop = first; loop <= l1; ++loop) {
        if (!live(id)) return;
        const double begin = startOf(loop);
        // Rewinds without callbacks. A restarting 2 s sequence going from 1.5 to 2.5 plays 1.5 to
        // 2, jumps from 2 to -1, then plays -1 to 0.5.
        if (begin != at) segment(id, at, begin, false);
        const double end = loop == l1 ? s1 : endOf(loop);
        segment(id, begin, end, true);
        at = end;
    }
}

void TweenSystem::segment(TweenId id, double s0, double s1, bool play) {
    Record* r = live(id);
    if (!r || s0 == s1) return;
    if (!play || r->calls.empty()) return moveChildren(id, s0, s1, play);
    const bool forward = s1 > s0;
    double at = s0;
    const size_t n = r->calls.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = forward ? k : n - 1 - k;
        r = live(id);
        if (!r) return;
        const double t = r->calls[i].time;
        // The starting point is left out and the end point counted, in both directions. A callback
        // at 1 runs in the step from 0.5 to 1 and not in the step after it, and one at a yoyo's
        // turning point runs once.
        const bool inside = forward ? (t > s0 && t <= s1) : (t >= s1 && t < s0);
        if (!inside) continue;
        // Children go to the callback's own time first, so the callback sees them as they are at
        // that moment and not at the end of the step.
        moveChildren(id, at, t, true);
        at = t;
        r = live(id);
        if (!r) return;
        // Calls never change once the sequence runs, and records stay put while busy.
        const std::function<void()>& callback = r->calls[i].callback;
        if (callback) callback();
    }
    moveChildren(id, at, s1, true);
}

void TweenSystem::moveChildren(TweenId id, double s0, double s1, bool play) {
    Record* r = live(id);
    if (!r || s0 == s1) return;
    const size_t n = r->children.size();
    if (s1 > s0) {
        for (size_t i = 0; i < n; ++i) {
            r = live(id);
            if (!r) return;
            const Placement p = r->children[i];
            if (p.start > s1) break;
            Record* c = live(p.child);
            if (!c) continue;
            const double full = fullDuration(*c);
            const double local = std::min(s1 - p.start, full);
            // A child already in place is not written again. Without this a finished child would
            // keep writing over whatever else moves the same target.
            if (c->touched && !c->before && c->position == local) continue;
            // True once per arrival: a 2 s child placed at 1, moved from sequence time 2.5 to 3.5,
            // goes from 1.5 to its end at 2. It is not destroyed, so the sequence can still run
            // back over it.
            const bool reachedEnd = local >= full && (c->before || !c->touched || c->position < full);
            moveTo(p.child, local, false, play);
            if (play && reachedEnd) runCallback(p.child, &Record::onComplete);
        }
    } else {
        for (size_t k = 0; k < n; ++k) {
            r = live(id);
            if (!r) return;
            // Backwards, the last child is undone first, so where two children share a target the
            // earlier one's start value is written last.
            const Placement p = r->children[n - 1 - k];
            Record* c = live(p.child);
            if (!c || !c->touched) continue;
            const double raw = s1 - p.start;
            // A child at 1 with the sequence at 0.4 gets -0.6: it goes back to its start value and
            // counts as not begun.
            const bool before = raw < 0;
            const double local = std::clamp(raw, 0.0, fullDuration(*c));
            if (c->before == before && c->position == local) continue;
            moveTo(p.child, local, before, play);
        }
    }
}

void TweenSystem::runCallback(TweenId id, std::function<void()> Record::*which) {
    Record* r = live(id);
    if (!r || !(r->*which)) return;
    // Moved out for the call, so that a callback that sets a new one does not destroy the function
    // while it runs. It goes back afterwards unless the slot was refilled.
    std::function<void()> callback = std::move(r->*which);
    r->*which = nullptr;
    callback();
    r = live(id);
    if (r && !(r->*which)) r->*which = std::move(callback);
}

void TweenSystem::finish(TweenId id) {
    Record* r = live(id);
    if (!r) return;
    // Set before the callback, so that it sees the tween as complete. autoKill is read after it,
    // so the callback can still decide to keep the tween.
    r->complete = true;
    r->playing = false;
    runCallback(id, &Record::onComplete);
    r = live(id);
    if (r && r->autoKill) destroy(id);
}

void TweenSystem::advance(TweenId id, float deltaTime, float unscaledDeltaTime) {
    Record* r = live(id);
    if (!r || r->parent.index != 0 || !r->playing || r->complete) return;
    if (targetGone(*r)) return destroy(id);
    double dt = static_cast<double>(r->clock == TweenClock::unscaled ? unscaledDeltaTime : deltaTime) * r->timeScale;
    r->started = true;
    if (r->delayElapsed < r->delay) {
        r->delayElapsed += dt;
        if (!reached(r->delayElapsed, r->delay)) return;
        // Time beyond the delay goes into the tween: a 0.5 s delay at 0.48 with a step of 0.05
        // leaves 0.03 to play.
        dt = std::max(0.0, r->delayElapsed - r->delay);
        r->delayElapsed = r->delay;
    }
    const double full = fullDuration(*r);
    // On a stopped clock nothing is written, but a tween of no length goes through and completes.
    if (dt <= 0 && full > 0) return;
    double position = std::min(r->position + dt, full);
    // Summed steps can stop a hair short, such as 0.99999998 of 1 s; without the snap the tween
    // would need one more frame.
    if (reached(position, full)) position = full;
    moveTo(id, position, false, true);
    if (position >= full) finish(id);
}

void TweenSystem::seekTo(TweenId id, double position, bool andPlay) {
    Record* r = controllable(id, "seek");
    if (!r) return;
    if (targetGone(*r)) return destroy(id);
    const double full = fullDuration(*r);
    position = position > 0 ? std::min(position, full) : 0.0;  // NaN goes to 0
    r->delayElapsed = r->delay;
    r->started = true;
    // Clearing this lets a kept tween run again; advance and play skip a complete one.
    r->complete = false;
    r->playing = andPlay;
    moveTo(id, position, false, false);
    runUpdate(id);
    // finish clears playing, so `andPlay` does not keep a tween running after a seek to its end.
    if (position >= full) finish(id);
}

void TweenSystem::completeTween(TweenId id) {
    Record* r = controllable(id, "complete");
    if (!r || r->complete) return;
    double end = fullDuration(*r);
    // An endless tween ends with its current loop: 2 s loops at position 5 are in loop 2, so the
    // end is 6.
    if (std::isinf(end)) end = static_cast<double>(where(r->duration, r->loops, r->position).loop + 1) * r->duration;
    if (targetGone(*r)) return destroy(id);
    r->delayElapsed = r->delay;
    r->started = true;
    moveTo(id, end, false, false);
    runUpdate(id);
    finish(id);
}

void TweenSystem::killTween(TweenId id, bool complete) {
    if (!live(id)) return;
    // A child cannot complete on its own, so it is just stopped. For the others the record may be
    // gone afterwards through auto-kill, which destroy tolerates.
    if (complete && live(id)->parent.index == 0) completeTween(id);
    destroy(id);
}

void TweenSystem::afterUpdate() {
    Busy busy(*this);
    const Time& time = Engine::current().time();
    const float dt = time.deltaTime();
    const float unscaled = time.unscaledDeltaTime();
    // A copy is walked because callbacks may add tweens to active_; those take their first step in
    // a later frame.
    stepList_ = active_;
    for (TweenId id : stepList_) advance(id, dt, unscaled);
}

// ---- sequences ----

void TweenSystem::place(TweenId sequence, TweenId child, double at, bool usesLast) {
    Busy busy(*this);
    Record* s = reshapable(sequence, "take more tweens");
    if (!s) return;
    if (s->kind != Kind::sequence) {
        log::error("Only a sequence takes tweens");
        return;
    }
    if (usesLast) at = s->lastPlaced;
    if (!(at >= 0) || !std::isfinite(at)) {
        log::error("A tween is placed in a sequence at a time of 0 or more, not {}", at);
        return;
    }
    Record* c = live(child);
    if (!c) {
        log::error("A sequence cannot take a tween that no longer exists");
        return;
    }
    // Self-placing is refused here; deeper circles cannot form, because both sides must have no
    // parent at this point.
    if (child == sequence) {
        log::error("A sequence cannot hold itself");
        return;
    }
    if (c->parent.index != 0) {
        log::error("A tween already inside a sequence cannot go into another");
        return;
    }
    if (c->started) {
        log::error("A tween that has started cannot go into a sequence");
        return;
    }
    if (c->loops < 0) {
        log::error("A tween inside a sequence cannot loop for ever; it plays once");
        c->loops = 1;
    }
    // The delay becomes part of the place: at 2 with a delay of 0.5 and 1 s of length the child
    // runs from 2.5 to 3.5. lastPlaced keeps the 2, so a join starts there.
    const double start = at + c->delay;
    c->delay = 0;
    c->delayElapsed = 0;
    c->parent = sequence;
    c->playing = true;
    ++leftActive_;
    // Equal starts keep the order they were added in. moveChildren stops at the first later start,
    // so the list must stay sorted.
    const auto pos = std::upper_bound(s->children.begin(), s->children.end(), start,
                                      [](double t, const Placement& p) { return t < p.start; });
    s->children.insert(pos, Placement{child, start});
    s->duration = static_cast<float>(std::max(static_cast<double>(s->duration), start + fullDuration(*c)));
    s->lastPlaced = at;
}

void TweenSystem::placeCall(TweenId sequence, double at, std::function<void()> callback) {
    Record* s = reshapable(sequence, "take more callbacks");
    if (!s) return;
    if (s->kind != Kind::sequence) {
        log::error("Only a sequence takes callbacks at a time");
        return;
    }
    if (!(at >= 0) || !std::isfinite(at)) {
        log::error("A callback is placed in a sequence at a time of 0 or more, not {}", at);
        return;
    }
    // segment walks this list in order, so callbacks at one time run in the order added, and in
    // reverse on the way back. The sequence is not lengthened, so a callback at 5 in a sequence of
    // 3 s is not reached.
    const auto pos = std::upper_bound(s->calls.begin(), s->calls.end(), at,
                                      [](double t, const TimedCall& c) { return t < c.time; });
    s->calls.insert(pos, TimedCall{at, std::move(callback)});
}

} // namespace engine
