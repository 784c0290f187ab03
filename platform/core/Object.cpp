#include "core/Object.h"

#include "core/Engine.h"
#include "core/HandleTable.h"

namespace engine {
namespace {

// The table holds no object: each object enters it as it is made and leaves it as it dies.
HandleTable<Object*, ObjectId>& table() {
    static HandleTable<Object*, ObjectId> t;
    return t;
}

} // namespace

Object* detail::lookup(ObjectId id) {
    Object* const* found = table().get(id);
    return found ? *found : nullptr;
}

void detail::retire(Object& object) {
    if (object.retired_) return;
    object.retired_ = true;
    table().erase(object.id_);
}

Object::Object() : id_(table().insert(this)), creationSerial_(Engine::takeCreationSerial()) {}

Object::~Object() { detail::retire(*this); }

} // namespace engine
