#include "core/Object.h"

#include "core/Engine.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: the null id
    std::vector<uint32_t> free;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

Object* detail::lookup(ObjectId id) {
    Table& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

void detail::retire(Object& object) {
    if (object.retired_) return;
    object.retired_ = true;
    Table& t = table();
    Slot& s = t.slots[object.id_.index];
    s.object = nullptr;
    ++s.generation;
    t.free.push_back(object.id_.index);
}

Object::Object() {
    Table& t = table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
    creationSerial_ = Engine::takeCreationSerial();
}

Object::~Object() { detail::retire(*this); }

} // namespace engine
