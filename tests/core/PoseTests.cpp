// World poses kept on transforms, checked against a walk of the parents' local values after every
// change: a kept value that a change above failed to refresh shows up as a mismatch.
#include "Probe.h"

#include "core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace coretest;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// The world values worked out from scratch, one parent at a time, in the order a walk from the
// node up (position) or from the root down (rotation, scale) takes them.
Vector3 walkPosition(const Transform& t) {
    Vector3 v = t.localPosition();
    for (const Transform* p = t.parent(); p; p = p->parent())
        v = p->localRotation() * engine::scale(p->localScale(), v) + p->localPosition();
    return v;
}

std::vector<const Transform*> rootDown(const Transform& t) {
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->parent()) chain.insert(chain.begin(), p);
    return chain;
}

Quaternion walkRotation(const Transform& t) {
    Quaternion q = engine::Quaternion::identity();
    bool first = true;
    for (const Transform* p : rootDown(t)) {
        q = first ? p->localRotation() : q * p->localRotation();
        first = false;
    }
    return q;
}

Vector3 walkScale(const Transform& t) {
    Vector3 s = Vector3::one();
    bool first = true;
    for (const Transform* p : rootDown(t)) {
        s = first ? p->localScale() : engine::scale(s, p->localScale());
        first = false;
    }
    return s;
}

bool near(Vector3 a, Vector3 b) {
    const float tolerance = 1e-4f * std::max(1.0f, b.magnitude());
    return (a - b).magnitude() <= tolerance;
}

// Exact: the kept values must be the very floats a walk gives. The matrix is composed from the
// parent's, so it agrees to rounding, shear from scaled and turned parents included.
void expectMatchesWalk(const Transform& t, const std::string& what) {
    SCOPED_TRACE(what + ": " + t.gameObject().name());
    EXPECT_EQ(t.position(), walkPosition(t));
    const Quaternion q = t.rotation(), wq = walkRotation(t);
    EXPECT_TRUE(q.x == wq.x && q.y == wq.y && q.z == wq.z && q.w == wq.w);
    EXPECT_EQ(t.lossyScale(), walkScale(t));
    const Vector3 probe{0.7f, -1.3f, 2.1f};
    EXPECT_TRUE(near(t.localToWorldMatrix().transformPoint3x4(probe), t.transformPoint(probe)));
    EXPECT_TRUE(near(t.localToWorldMatrix().position(), t.position()));
}

} // namespace

TEST(PoseCache, FollowsReparentingAndScalingAsAWalkOfTheParents) {
    EngineTest t;
    engine::GameObject& a = t.scene.createObject("a");
    engine::GameObject& b = t.scene.createObject("b", &a.transform());
    engine::GameObject& c = t.scene.createObject("c", &b.transform());
    engine::GameObject& d = t.scene.createObject("d", &c.transform());
    engine::GameObject& other = t.scene.createObject("other");
    const std::vector<Transform*> all = {&a.transform(), &b.transform(), &c.transform(), &d.transform(),
                                         &other.transform()};
    a.transform().setLocalPosition({1, 2, 3});
    b.transform().setLocalPosition({0, 1, 0});
    c.transform().setLocalPosition({2, 0, 0});
    d.transform().setLocalPosition({0, 0, 1});
    other.transform().setLocalPosition({-4, 0, 5});
    other.transform().setLocalEulerAngles({0, 30, 0});

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"as built", [] {}},
        {"root scaled unevenly", [&] { a.transform().setLocalScale({2, 1, 0.5f}); }},
        {"middle turned under the uneven scale", [&] { b.transform().setLocalEulerAngles({0, 90, 45}); }},
        {"middle scaled again", [&] { b.transform().setLocalScale({1, 3, 1}); }},
        {"world position set below a scaled parent", [&] { d.transform().setPosition({5, 5, 5}); }},
        {"moved under another root, world pose kept", [&] { c.transform().setParent(&other.transform()); }},
        {"new root turned", [&] { other.transform().setLocalEulerAngles({10, 200, 0}); }},
        {"moved back, local values kept", [&] { c.transform().setParent(&b.transform(), false); }},
        {"moved to the roots, world pose kept", [&] { c.transform().setParent(nullptr); }},
        {"moved under its old grandchild's sibling", [&] { b.transform().setParent(&c.transform()); }},
        {"world rotation set on a deep child", [&] { d.transform().setRotation(Quaternion::euler({0, 45, 0})); }},
        {"root scaled to nothing on one axis", [&] { c.transform().setLocalScale({1, 0, 1}); }},
    };
    for (const Step& s : steps) {
        s.change();
        // Read every node, so the next change starts from kept values.
        for (const Transform* n : all) expectMatchesWalk(*n, s.name);
    }
    // The kept world pose survives the moves that promised to keep it.
    EXPECT_TRUE(near(c.transform().position(), walkPosition(c.transform())));
}

TEST(PoseCache, ManyRandomChangesMatchAWalk) {
    EngineTest t;
    std::mt19937 rng(20240611);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    auto anyVector = [&] { return Vector3{uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)}; };
    auto anyScale = [&] { return Vector3{uniform(0.5f, 1.5f), uniform(0.5f, 1.5f), uniform(-1.5f, -0.5f)}; };
    auto anyTurn = [&] { return Quaternion::euler({uniform(0, 360), uniform(0, 360), uniform(0, 360)}); };

    std::vector<engine::Ref<engine::GameObject>> nodes;
    auto grow = [&] {
        while (nodes.size() < 30) {
            Transform* parent = nodes.empty() || pick(4) == 0 ? nullptr : &nodes[pick(nodes.size())]->transform();
            nodes.emplace_back(&t.scene.createObject("n" + std::to_string(nodes.size()), parent));
        }
    };
    grow();
    for (int op = 0; op < 3000; ++op) {
        Transform& n = nodes[pick(nodes.size())]->transform();
        switch (pick(9)) {
        case 0: n.setLocalPosition(anyVector()); break;
        case 1: n.setLocalRotation(anyTurn()); break;
        case 2: n.setLocalScale(anyScale()); break;
        case 3: n.setPosition(anyVector()); break;
        case 4: n.setRotation(anyTurn()); break;
        case 5: n.lookAt(anyVector()); break;
        case 6: {
            Transform* to = pick(5) == 0 ? nullptr : &nodes[pick(nodes.size())]->transform();
            if (to && to->isChildOf(n)) to = nullptr;
            n.setParent(to, pick(2) == 0);
            break;
        }
        case 7: n.setSiblingIndex(pick(3)); break;
        default:
            // Slots of destroyed objects are reused by the ones made next.
            if (pick(4) == 0) {
                engine::destroyImmediate(n.gameObject());
                std::erase_if(nodes, [](const engine::Ref<engine::GameObject>& g) { return !g; });
                grow();
            }
            break;
        }
        // Read a few nodes between changes, so kept and stale values mix.
        for (int r = 0; r < 3; ++r) nodes[pick(nodes.size())]->transform().position();
        if (op % 50 == 49)
            for (const auto& g : nodes) expectMatchesWalk(g->transform(), "op " + std::to_string(op));
    }
}

TEST(LookAt, TurnsForwardToThePointWithWorldUpUnderATiltedParentAndAZeroVectorTurnsNothing) {
    EngineTest t;
    engine::GameObject& parent = t.scene.createObject("parent");
    parent.transform().setRotation(Quaternion::euler(0, 0, 40));  // rolled: local up is not world up
    engine::GameObject& looker = t.scene.createObject("looker", &parent.transform());
    looker.transform().setPosition({1, 2, 3});

    looker.transform().lookAt(Vector3{4, 2, 7});
    const Transform& l = looker.transform();
    EXPECT_NEAR(engine::distance(l.forward(), Vector3{0.6f, 0, 0.8f}), 0, 1e-5f);
    EXPECT_NEAR(l.up().y, 1, 1e-5f) << "world up, not the parent's";

    const Quaternion before = l.rotation();
    looker.transform().lookAt(l.position());
    EXPECT_EQ(l.rotation(), before);
}
