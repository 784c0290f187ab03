#include "core/Scene.h"

#include "core/Engine.h"

namespace engine {

Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
    GameObject& o = *object;
    o.constructing_ = constructing;
    o.attach(std::make_unique<Transform>(), typeOf<Transform>());
    o.transform_ = static_cast<Transform*>(o.components_.front().get());
    adopt(std::move(object));
    roots_.push_back(&o);
    if (parent) {
        o.transform_->setParent(parent, false);
    }
    Engine::current().structureChanged();
    return o;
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
    std::unique_ptr<GameObject> out = std::move(owned_[object.slot_]);
    freeSlots_.push_back(object.slot_);
    return out;
}

} // namespace engine
