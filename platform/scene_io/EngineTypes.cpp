/*
 * Registers the engine's component classes under the names that scene data uses, once per process
 * however often it is called.
 */
#include "scene_io/EngineTypes.h"

#include "nav/NavMeshAgent.h"
#include "nav/NavMeshSource.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "reflect/Describer.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "ui/Canvas.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace engine {

void registerEngineTypes() {
    // The initialiser of a function-local static runs on the first call only, and threads arriving
    // meanwhile wait until it is done. A new component class belongs inside it, so that it too is
    // registered just once.
    static const bool done = [] {
        registerType<Renderer>("Renderer");
        registerType<Camera>("Camera");
        registerType<Image>("Image");
        registerType<Text>("Text");
        registerType<Font>("Font");
        registerType<RectTransform>("RectTransform");
        registerType<Canvas>("Canvas");
        registerType<NavMeshSource>("NavMeshSource");
        registerType<NavMeshAgent>("NavMeshAgent");
        registerType<BoxCollider>("BoxCollider");
        registerType<SphereCollider>("SphereCollider");
        registerType<CapsuleCollider>("CapsuleCollider");
        registerType<MeshCollider>("MeshCollider");
        registerType<Rigidbody>("Rigidbody");
        return true;
    }();
    (void)done;
}

} // namespace engine
