#pragma once
// Scene order, kept up to date as the hierarchy changes. Every object of a scene sits in one list,
// depth first in hierarchy order, with a label that grows along the list; the behaviours that take
// a per-frame call sit in one sorted list per call, keyed by (object label, place among the
// object's components). A change costs what it moves, never the size of the scene.
//
// Only the life cycle changes the order; frame phases and walks read it.
#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Behaviour;
class GameObject;

namespace detail {

/// The per-frame calls that walk behaviours in scene order.
enum class FrameHook { fixedUpdate, update, lateUpdate };

class SceneOrder {
public:
    /// Behaviours of one scene that take one per-frame call, in scene order. Held in chunks, so a
    /// frame phase can hold a snapshot unchanged while the calls it makes add and remove behaviours.
    class HookList {
    public:
        using Chunk = std::vector<Behaviour*>;
        using Snapshot = std::vector<std::shared_ptr<const Chunk>>;
        void insert(Behaviour& b);
        void erase(Behaviour& b);
        size_t size() const { return size_; }
        /// Appends the chunks as they are now; a chunk held there is copied before it changes.
        void snapshot(Snapshot& out) const;

    private:
        Chunk& writable(size_t chunk);
        std::vector<std::shared_ptr<Chunk>> chunks_;
        size_t size_ = 0;
    };

    SceneOrder() = default;
    SceneOrder(const SceneOrder&) = delete;
    SceneOrder& operator=(const SceneOrder&) = delete;

    /// First object in hierarchy order, or null; follow with next().
    GameObject* first() const { return head_; }
    static GameObject* next(const GameObject& o);
    /// The last object of `o`'s subtree in hierarchy order (`o` itself when it has no children).
    static GameObject& lastBelow(GameObject& o);

    /// Puts a run at its place: `first` is in the hierarchy of this scene and out of every order,
    /// and the run is `first` and everything below it, chained by unlinkRun (or `first` alone, new).
    /// Every other object of the scene must be in the order.
    void linkRun(GameObject& first, GameObject& last);
    /// Takes `first` and everything below it (ending at `last`) out, behaviours too. The run stays
    /// chained for linkRun.
    void unlinkRun(GameObject& first, GameObject& last);
    /// A behaviour attached to an object that is in the order, or leaving it.
    void add(Behaviour& b);
    void remove(Behaviour& b);

    HookList& hooks(FrameHook h) { return lists_[static_cast<size_t>(h)]; }
    /// Where a behaviour sorts within its scene: its object's label, then its place among the
    /// object's components. Valid until the scene's order next changes.
    struct Key {
        uint64_t label;
        uint32_t seq;
        auto operator<=>(const Key&) const = default;
    };
    static Key keyOf(const Behaviour& b);
    /// Bumps with every change of the object list (walks use it to catch changes made under them).
    uint64_t version() const { return version_; }

private:
    GameObject* predecessor(const GameObject& o) const;
    void place(GameObject& o, GameObject* after);
    void relabel(GameObject& o);

    GameObject* head_ = nullptr;
    GameObject* tail_ = nullptr;
    HookList lists_[3];
    uint64_t version_ = 0;
};

} // namespace detail
} // namespace engine
