#pragma once
// Base of everything the engine owns and game code refers to: objects, components, assets.
// Each object has an id (slot index + generation) in one HandleTable, so a reference can tell in
// one compare whether its target still exists.
#include <cstdint>
#include <string>

namespace engine {

/// Slot index plus generation. A default id refers to nothing.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    uint64_t key() const { return (static_cast<uint64_t>(generation) << 32) | index; }
};

class Object;

namespace detail {
/// The live object in `id`'s slot, or null once it was destroyed.
Object* lookup(ObjectId id);
/// Frees `object`'s slot ahead of its memory, so references read null from now on.
void retire(Object& object);
} // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    /// Order of making within the engine, from 1; never reused, unlike the id's slot. 0 for an
    /// object made while no engine runs.
    uint64_t creationSerial() const { return creationSerial_; }
    /// True once destroy was asked for this object or an object above it; the object still
    /// exists until the destroy runs at the end of the frame.
    bool markedDestroyed() const { return markedDestroyed_; }

private:
    friend class LifeCycle;
    friend void detail::retire(Object&);
    ObjectId id_;
    uint64_t creationSerial_ = 0;
    bool retired_ = false;
    bool markedDestroyed_ = false;
    bool destroyAsked_ = false;  // asked for this object itself, not only for an object above it
};

} // namespace engine
