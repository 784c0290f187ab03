// The engine's own classes that scene data may name register themselves from their sources; the
// archives holding them are linked whole, so none is dropped from a program.
#include "reflect/TypeInfo.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string fullName(const std::type_index& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? d.get() : type.name();
}

} // namespace

TEST(EngineTypes, EveryEngineClassForSceneDataIsRegisteredAndCanBeMade) {
    std::vector<std::string> names;
    for (const engine::TypeInfo* t : engine::TypeRegistry::instance().all()) {
        if (!fullName(t->cppType).starts_with("engine::")) continue;
        names.push_back(t->name);
        EXPECT_TRUE(t->create || t->createAsset) << t->name << " is registered but cannot be made from scene data";
    }
    // A new engine class registers itself and joins this list.
    EXPECT_EQ(names, (std::vector<std::string>{"Animation", "AnimationClip", "Animator", "AnimatorController",
                                              "AudioClip", "AudioSource", "BoxCollider", "Button", "CCDIK", "Camera",
                                              "Canvas", "CapsuleCollider", "Font", "FractureChunk", "FracturedObject", "FullBodyIK", "HeadLookAtIK",
                                              "Image", "MaterialAsset", "MeshCollider", "NavMeshAgent",
                                              "NavMeshObstacle", "NavMeshSource", "ParticleSystem", "RectTransform",
                                              "Renderer", "Rigidbody", "SphereCollider", "Sprite", "Text", "Timeline",
                                              "TimelinePlayer", "VideoClip", "VideoPlayer"}));
}
