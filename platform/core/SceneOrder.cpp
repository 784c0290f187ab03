#include "core/SceneOrder.h"

#include "core/GameObject.h"
#include "core/Scene.h"

#include <algorithm>
#include <cassert>
#include <compare>

namespace engine::detail {
namespace {

// Labels live in [0, 2^62), so every range size below fits in 64 bits.
constexpr unsigned labelBits = 62;
constexpr uint64_t labelLimit = uint64_t{1} << labelBits;
// Appending at the end leaves this much room, so long runs of appends seldom relabel.
constexpr uint64_t tailStep = uint64_t{1} << 32;
// A chunk splits above maxChunk; one below minChunk joins its neighbour when they fit together.
constexpr size_t maxChunk = 256;
constexpr size_t minChunk = 32;

} // namespace

SceneOrder::Key SceneOrder::keyOf(const Behaviour& b) { return {b.owner_->orderLabel_, b.orderSeq_}; }

namespace {

bool chunkBefore(const std::shared_ptr<SceneOrder::HookList::Chunk>& chunk, const SceneOrder::Key& k) {
    return SceneOrder::keyOf(*chunk->back()) < k;
}

bool entryBefore(const Behaviour* b, const SceneOrder::Key& k) { return SceneOrder::keyOf(*b) < k; }

// Chunks hold their whole room from the start: no reallocation while objects are made, which
// would scatter the objects' own memory between the chunks' old buffers.
template <class It> std::shared_ptr<SceneOrder::HookList::Chunk> chunkOf(It begin, It end) {
    auto c = std::make_shared<SceneOrder::HookList::Chunk>();
    c->reserve(maxChunk + 1);
    c->assign(begin, end);
    return c;
}

} // namespace

// ---- HookList ----

SceneOrder::HookList::Chunk& SceneOrder::HookList::writable(size_t chunk) {
    std::shared_ptr<Chunk>& c = chunks_[chunk];
    if (c.use_count() > 1) c = chunkOf(c->begin(), c->end());
    return *c;
}

void SceneOrder::HookList::insert(Behaviour& b) {
    const Key k = keyOf(b);
    ++size_;
    if (chunks_.empty()) {
        Behaviour* const only[] = {&b};
        chunks_.push_back(chunkOf(std::begin(only), std::end(only)));
        return;
    }
    // The first chunk that ends above k; past every chunk, the last one takes it.
    size_t i = static_cast<size_t>(std::lower_bound(chunks_.begin(), chunks_.end(), k, chunkBefore) - chunks_.begin());
    if (i == chunks_.size()) --i;
    Chunk& c = writable(i);
    c.insert(std::lower_bound(c.begin(), c.end(), k, entryBefore), &b);
    if (c.size() > maxChunk) {
        const auto half = c.begin() + static_cast<std::ptrdiff_t>(c.size() / 2);
        auto upper = chunkOf(half, c.end());
        c.erase(half, c.end());
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(upper));
    }
}

void SceneOrder::HookList::erase(Behaviour& b) {
    const Key k = keyOf(b);
    const size_t i = static_cast<size_t>(std::lower_bound(chunks_.begin(), chunks_.end(), k, chunkBefore) - chunks_.begin());
    assert(i < chunks_.size() && "erasing a behaviour that is not in the list");
    if (i >= chunks_.size()) return;
    Chunk& c = writable(i);
    const auto at = std::lower_bound(c.begin(), c.end(), k, entryBefore);
    assert(at != c.end() && *at == &b && "erasing a behaviour that is not in the list");
    if (at == c.end() || *at != &b) return;
    c.erase(at);
    --size_;
    const auto pos = chunks_.begin() + static_cast<std::ptrdiff_t>(i);
    if (c.empty()) {
        chunks_.erase(pos);
    } else if (c.size() < minChunk && i + 1 < chunks_.size() && c.size() + chunks_[i + 1]->size() <= maxChunk) {
        const Chunk& following = *chunks_[i + 1];
        c.insert(c.end(), following.begin(), following.end());
        chunks_.erase(pos + 1);
    }
}

void SceneOrder::HookList::snapshot(Snapshot& out) const { out.insert(out.end(), chunks_.begin(), chunks_.end()); }

// ---- the object list ----

GameObject* SceneOrder::next(const GameObject& o) { return o.orderNext_; }

GameObject& SceneOrder::lastBelow(GameObject& o) {
    GameObject* at = &o;
    while (!at->transform().children().empty()) at = &at->transform().children().back()->gameObject();
    return *at;
}

// The object just before `o` in hierarchy order: the last one below its previous sibling, else
// its parent. Siblings are searched from the end, where new and moved objects usually land.
GameObject* SceneOrder::predecessor(const GameObject& o) const {
    const Transform* parent = o.transform().parent();
    GameObject* previous = nullptr;
    if (parent) {
        const auto& siblings = parent->children();
        const auto it = std::find(siblings.rbegin(), siblings.rend(), &o.transform());
        assert(it != siblings.rend());
        if (it != siblings.rend() && std::next(it) != siblings.rend()) previous = &(*std::next(it))->gameObject();
    } else {
        const auto& roots = o.scene().rootObjects();
        const auto it = std::find(roots.rbegin(), roots.rend(), &o);
        assert(it != roots.rend());
        if (it != roots.rend() && std::next(it) != roots.rend()) previous = *std::next(it);
    }
    if (previous) return &lastBelow(*previous);
    return parent ? &parent->gameObject() : nullptr;
}

void SceneOrder::place(GameObject& o, GameObject* after) {
    GameObject* following = after ? after->orderNext_ : head_;
    o.orderPrev_ = after;
    o.orderNext_ = following;
    (after ? after->orderNext_ : head_) = &o;
    (following ? following->orderPrev_ : tail_) = &o;
    o.ordered_ = true;
    const uint64_t lo = after ? after->orderLabel_ : 0;
    const uint64_t hi = following ? following->orderLabel_ : labelLimit;
    if (hi - lo >= 2) {
        const uint64_t gap = (hi - lo) / 2;
        o.orderLabel_ = lo + (following ? gap : std::min(gap, tailStep));
        return;
    }
    o.orderLabel_ = lo;
    relabel(o);
}

// No room next to `o`: spread the labels of the smallest aligned range around it that is sparse
// enough (at most count * 1.5^bits <= 2^bits), which keeps the amortised cost logarithmic.
void SceneOrder::relabel(GameObject& o) {
    GameObject* first = &o;
    GameObject* last = &o;
    uint64_t count = 1;
    double growth = 1;
    for (unsigned bits = 1; bits <= labelBits; ++bits) {
        const uint64_t size = uint64_t{1} << bits;
        const uint64_t base = o.orderLabel_ & ~(size - 1);
        growth *= 1.5;
        while (first->orderPrev_ && first->orderPrev_->orderLabel_ >= base) {
            first = first->orderPrev_;
            ++count;
        }
        while (last->orderNext_ && last->orderNext_->orderLabel_ - base < size) {
            last = last->orderNext_;
            ++count;
        }
        const bool sparse = bits == labelBits ? count < size : static_cast<double>(count) * growth <= static_cast<double>(size);
        if (!sparse) continue;
        const uint64_t step = size / count;
        uint64_t label = base + step / 2;
        for (GameObject* g = first;; g = g->orderNext_) {
            g->orderLabel_ = label;
            label += step;
            if (g == last) break;
        }
        return;
    }
    assert(false && "a scene holds more objects than its order can label");
}

void SceneOrder::linkRun(GameObject& first, GameObject& last) {
    GameObject* after = predecessor(first);
    for (GameObject* g = &first;;) {
        GameObject* chained = g == &last ? nullptr : g->orderNext_;
        place(*g, after);
        after = g;
        if (!chained) break;
        g = chained;
    }
    for (GameObject* g = &first;; g = g->orderNext_) {
        for (const auto& c : g->components_)
            if (c->behaviour_) add(*c->behaviour_);
        if (g == &last) break;
    }
    ++version_;
}

void SceneOrder::unlinkRun(GameObject& first, GameObject& last) {
    for (GameObject* g = &first;; g = g->orderNext_) {
        for (const auto& c : g->components_)
            if (c->behaviour_) remove(*c->behaviour_);
        g->ordered_ = false;
        if (g == &last) break;
    }
    GameObject* before = first.orderPrev_;
    GameObject* after = last.orderNext_;
    (before ? before->orderNext_ : head_) = after;
    (after ? after->orderPrev_ : tail_) = before;
    first.orderPrev_ = nullptr;
    last.orderNext_ = nullptr;
    ++version_;
}

namespace {

template <class F> void forEachHook(const Behaviour& b, F&& f) {
    const uint32_t hooks = b.type().hooks;
    if (hooks & hookFixedUpdate) f(FrameHook::fixedUpdate);
    if (hooks & hookUpdate) f(FrameHook::update);
    if (hooks & hookLateUpdate) f(FrameHook::lateUpdate);
}

} // namespace

void SceneOrder::add(Behaviour& b) {
    forEachHook(b, [&](FrameHook h) { hooks(h).insert(b); });
}

void SceneOrder::remove(Behaviour& b) {
    forEachHook(b, [&](FrameHook h) { hooks(h).erase(b); });
}

} // namespace engine::detail
