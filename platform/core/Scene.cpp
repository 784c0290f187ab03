/*
 * Owns a scene's objects in numbered slots: adopting stores an object in a freed slot, or else a
 * new one, and records the index in it, so releasing needs no search.
 */
#include "core/Scene.h"

#include "core/Engine.h"

namespace engine {

Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name, Transform* parent) {
    return Engine::current().lifeCycle().createObject(*this, std::move(name), parent);
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    size_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        owned_[slot] = std::move(object);
    } else {
        slot = owned_.size();
        owned_.push_back(std::move(object));
    }
    owned_[slot]->slot_ = slot;
}

std::unique_ptr<GameObject> Scene::release(GameObject& object) {
    assert(object.scene_ == this && owned_[object.slot_].get() == &object && "released by a scene that does not own it");
    std::unique_ptr<GameObject> out = std::move(owned_[object.slot_]);
    // The slot stays in owned_ as null, so other objects' indices hold: release slot 1 of 3 and
    // the next adopt fills 1.
    freeSlots_.push_back(object.slot_);
    return out;
}

} // namespace engine
