/*
 * Mirrors the engine's colliders and rigid bodies into a Bullet world, steps it and carries the
 * results back. Both kinds live in slot arrays, and Bullet objects carry the slot number in their
 * user indices, so a contact or ray hit can be traced to its collider. A step runs sync,
 * pushDynamics, stepSimulation, writeBack and updateContacts in that order: shapes and poses go
 * in, velocities and forces follow, transforms come out, and only then are behaviours called. Ray
 * and sphere queries run sync first as well, so they see changes made since the last step.
 */
#include "physics/PhysicsWorld.h"

#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
// Unlike rigidbody(), this needs a collider: an empty hit has no transform to return.
Transform& RaycastHit::transform() const { return collider->transform(); }

namespace detail {
namespace {

// Rigidbody holds its angular velocity in degrees per second while Bullet works in radians;
// pushDynamics and writeBack convert with these two.
constexpr float degToRad = 0.017453292519943295f;
constexpr float radToDeg = 57.29577951308232f;
// Shapes closer than this (metres) touch. Resting bodies sink a little into what holds them up,
// so the slop keeps a resting contact from flickering.
constexpr float contactSlop = 0.001f;
// An unlimited ray stops here (metres): Bullet wants a finite segment.
constexpr float longestRay = 1.0e5f;

// Bullet objects say what they stand for in their user indices.
constexpr int kindCollider = 1;  // userIndex: collider slot
constexpr int kindBody = 2;      // userIndex: body slot

btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
Vector3 absVec(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float maxOf(Vector3 v) { return std::max(v.x, std::max(v.y, v.z)); }

// What a collider's shape was built from; a change rebuilds it.
struct ShapeKey {
    int kind = 0;  // 1 box, 2 sphere, 3 capsule, 4 mesh, 5 convex mesh
    // Fields that a kind does not use stay at their defaults, so the comparison sees no difference
    // in them.
    Vector3 size;
    float radius = 0;
    float height = 0;
    int direction = 0;
    // The scale is worked into the shape's dimensions, so a change of scale means a new shape.
    Vector3 scale;
    bool operator==(const ShapeKey&) const = default;
};

// none is out of the Bullet world, alone has a collision object of its own, inBody is a child of
// its body's compound shape.
enum class Placement { none, alone, inBody };

// What was last handed to Bullet for one collider. placeCollider compares the live collider with
// it to find out what has to be redone. Bullet gets raw pointers to the shape and object, so they
// may be replaced only while the collider is out of the world.
struct ColliderEntry {
    Collider* collider = nullptr;  // null: free slot
    Placement placement = Placement::none;
    // Also set for a trigger or mesh that stands alone but is attached to a body; contact
    // filtering relies on it.
    uint32_t body = 0;             // body slot + 1 of the attached body, 0 for none
    bool trigger = false;          // as placed
    int layer = 0;                 // as placed
    ShapeKey key;
    // The key holds no mesh data, so these copies are what reveals an edit of the vertex or index
    // list.
    std::vector<Vector3> meshVertices;  // as built
    std::vector<int> meshTriangles;
    // The triangle shape reads its triangles from here without owning them. Declared before the
    // shape, so it is destroyed after it.
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // when alone
    btTransform relative = btTransform::getIdentity();  // pose in its body, when inBody
    Vector3 placedPosition;
    Quaternion placedRotation;
};

// The Bullet side of one rigid body. The rigid object is made on the first pass that finds the
// body active, and later changes update it in place.
struct BodyEntry {
    Rigidbody* body = nullptr;  // null: free slot
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    // A body without colliders still needs a shape. Held by pointer, so its address stays the same
    // when the vector of entries grows.
    std::unique_ptr<btEmptyShape> empty = std::make_unique<btEmptyShape>();
    // A child index reported by Bullet is looked up here, so this order has to match the
    // compound's.
    std::vector<uint32_t> children;     // collider slots in compound child order
    std::vector<uint32_t> childrenNow;  // gathered by this pass
    bool inWorld = false;
    bool kinematic = false;
    float mass = 0;
    int layer = 0;
    bool reshaped = false;  // some child changed this pass
    // The pose last exchanged with the transform. If the transform now differs, something other
    // than the physics moved it.
    Vector3 writtenPosition;
    Quaternion writtenRotation;
    Vector3 velocityBefore;  // at the start of the last step: what collisions report
};

// Two touching colliders, with A the one created first, so a pair has one form whichever way round
// Bullet reports it. Ids are kept instead of pointers because a behaviour may destroy a collider
// before the pair is dispatched or compared again.
struct Pair {
    uint64_t orderA = 0;
    uint64_t orderB = 0;
    ObjectId a;
    ObjectId b;
    bool trigger = false;
    Vector3 point;
    Vector3 normalForA;  // from B towards A
    Vector3 relativeForA;  // B's velocity minus A's, before the step
    bool operator<(const Pair& o) const { return orderA != o.orderA ? orderA < o.orderA : orderB < o.orderB; }
    bool samePair(const Pair& o) const { return orderA == o.orderA && orderB == o.orderB; }
};

struct RawHit {
    uint32_t slot;
    float distance;
    Vector3 normal;
};

} // namespace

struct PhysicsState;

namespace {
// Bullet asks this when two bounds begin to overlap and then keeps the pair. A collider that
// changes layer or body is therefore taken out and added again, which makes Bullet ask anew.
struct PairFilter final : btOverlapFilterCallback {
    PhysicsState* state = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};
} // namespace

// All state behind PhysicsWorld. The Bullet world keeps pointers to the config, dispatcher,
// broadphase and solver, so these are declared before it and outlive it.
struct PhysicsState {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<ColliderEntry> colliders;
    std::vector<uint32_t> freeColliders;
    std::vector<BodyEntry> bodies;
    std::vector<uint32_t> freeBodies;
    // Starts at 1, which leaves 0 for a collider that was never added.
    uint64_t nextOrder = 1;
    // Bit b of row a says whether layers a and b meet. Only the row of the first argument is read,
    // so the rows should be symmetric.
    std::array<uint32_t, 32> matrix;
    std::vector<Pair> pairs;  // contacts after the last step, sorted

    PhysicsState() {
        matrix.fill(0xFFFFFFFFu);
        filter.state = this;
        // With a callback set, Bullet no longer compares collision groups and masks; the layer
        // matrix decides instead.
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Only moved objects get new bounds; body-less colliders are updated when placed.
        world.setForceUpdateAllAabbs(false);
    }

    bool meet(int a, int b) const {
        // Shifting by more than 31 would be undefined, and the -1 that layerOf gives for an
        // unknown object fails here too. With row 2 holding binary 1001, layer 2 meets layers 0
        // and 3.
        if (a < 0 || a > 31 || b < 0 || b > 31) return false;
        return (matrix[a] >> b) & 1u;
    }

    // The collider a Bullet object (and child index) stands for, or -1.
    int64_t colliderOf(const btCollisionObject* o, int index) const {
        if (o->getUserIndex2() == kindCollider) return o->getUserIndex();
        if (o->getUserIndex2() != kindBody) return -1;
        const BodyEntry& b = bodies[o->getUserIndex()];
        // With a single child there is nothing to choose, whatever index came along.
        if (b.children.size() == 1) return b.children[0];
        if (index >= 0 && static_cast<size_t>(index) < b.children.size()) return b.children[index];
        return -1;
    }

    uint32_t bodyOf(const btCollisionObject* o) const {
        // Slot plus one, so that 0 can mean no body: the body in slot 0 answers 1.
        if (o->getUserIndex2() == kindBody) return o->getUserIndex() + 1;
        if (o->getUserIndex2() == kindCollider) return colliders[o->getUserIndex()].body;
        return 0;
    }

    int layerOf(const btCollisionObject* o) const {
        // A body has one entry in the broadphase and answers with its own object's layer. Children
        // on other layers are checked one by one in updateContacts.
        if (o->getUserIndex2() == kindBody) return bodies[o->getUserIndex()].layer;
        if (o->getUserIndex2() == kindCollider) return colliders[o->getUserIndex()].layer;
        return -1;
    }

    void sync();
    void placeCollider(uint32_t slot);
    void takeOut(uint32_t slot, bool dropContacts);
    void takeOutBody(BodyEntry& b);
    void buildShape(ColliderEntry& e, const ShapeKey& key);
    void syncBody(uint32_t slot);
    void pushDynamics(float dt);
    void writeBack();
    void updateContacts();
    void dispatch(const Pair& p, int event);
    // Forgets the pairs without an exit call. Colliders that still touch after the next step are
    // then reported as entering.
    void dropContactsOf(uint64_t order) {
        std::erase_if(pairs, [&](const Pair& p) { return p.orderA == order || p.orderB == order; });
    }
    bool liveCollider(const Collider& c) const {
        return c.isActiveAndEnabled() && !c.markedDestroyed();
    }
    std::vector<RawHit> castRay(const Ray& ray, float maxDistance, const QueryFilter& filter);
    bool passes(const ColliderEntry& e, const QueryFilter& f) const {
        if (!e.collider || e.placement == Placement::none) return false;
        if (e.trigger && !f.hitTriggers) return false;
        // One mask bit per layer: a mask of binary 101 lets layers 0 and 2 through.
        const int layer = e.collider->gameObject().layer();
        return (f.layerMask >> layer) & 1u;
    }
};

namespace {
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const uint32_t b0 = state->bodyOf(o0);
    const uint32_t b1 = state->bodyOf(o1);
    // Nothing meets without a body on one side, and a body never meets itself.
    if (b0 == 0 && b1 == 0) return false;
    // Also catches a trigger or mesh that stands alone but is attached to the body it overlaps.
    if (b0 == b1) return false;
    return state->meet(state->layerOf(o0), state->layerOf(o1));
}
} // namespace

// Replaces the collider's shape with one built from the key, scale included. The collider must be
// out of the world by now, since the old shape is destroyed first. A compound that listed the old
// shape is rebuilt in syncBody, because takeOut marked its body as reshaped.
void PhysicsState::buildShape(ColliderEntry& e, const ShapeKey& key) {
    e.shape.reset();
    e.mesh.reset();
    Collider& c = *e.collider;
    e.key = key;
    switch (key.kind) {
    case 1: {
        // Bullet wants half extents, and a mirrored scale must not make them negative: size (2, 1,
        // 4) at scale (1, -2, 1) gives (1, 1, 2).
        const Vector3 half = absVec(Vector3{key.size.x * key.scale.x, key.size.y * key.scale.y, key.size.z * key.scale.z}) * 0.5f;
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // A thin box keeps its outer faces: the margin may not exceed the smallest half extent.
        const float smallest = std::min(half.x, std::min(half.y, half.z));
        // Bullet's default margin is 0.04 m. A plate 0.02 m thick has a half extent of 0.01 and
        // gets a margin of 0.01.
        if (smallest < 0.04f) box->setMargin(std::max(smallest, 1e-4f));
        e.shape = std::move(box);
        break;
    }
    // A ball cannot be stretched, so the largest axis scale counts: radius 0.5 at scale (1, 3, 2)
    // gives 1.5. The lower bound keeps a zero radius from making a degenerate shape.
    case 2: e.shape = std::make_unique<btSphereShape>(std::max(std::fabs(key.radius) * maxOf(absVec(key.scale)), 1e-4f)); break;
    case 3: {
        const Vector3 s = absVec(key.scale);
        const int axis = key.direction;
        const float along = axis == 0 ? s.x : axis == 2 ? s.z : s.y;
        const float across = axis == 0 ? std::max(s.y, s.z) : axis == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z);
        const float radius = std::max(std::fabs(key.radius) * across, 1e-4f);
        // Bullet takes the length between the two cap centres, not end to end. Radius 0.5 and
        // height 2 along y at scale (1, 2, 3) give a radius of 1.5 and a cylinder of 4 - 3 = 1; a
        // height too small for the caps gives 0, a ball.
        const float cylinder = std::max(std::fabs(key.height) * along - 2 * radius, 0.0f);
        if (axis == 0) e.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        else if (axis == 2) e.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        else e.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        break;
    }
    default: {
        // The cast holds because placeCollider gives kinds 4 and 5 only to a collider that is no
        // box, sphere or capsule.
        auto& mc = static_cast<MeshCollider&>(c);
        e.meshVertices = mc.vertices;
        e.meshTriangles = mc.triangles;
        const Vector3 s = key.scale;
        auto scaled = [&](Vector3 v) { return btVector3(v.x * s.x, v.y * s.y, v.z * s.z); };
        if (key.kind == 5) {
            auto hull = std::make_unique<btConvexHullShape>();
            // The false puts off the bounds, which are then computed once after the last point
            // instead of once per point.
            for (Vector3 v : mc.vertices) hull->addPoint(scaled(v), false);
            hull->recalcLocalAabb();
            if (mc.vertices.empty()) { e.shape = std::make_unique<btEmptyShape>(); break; }
            e.shape = std::move(hull);
            break;
        }
        auto mesh = std::make_unique<btTriangleMesh>();
        bool bad = mc.triangles.size() % 3 != 0;
        const int count = static_cast<int>(mc.vertices.size());
        // Seven indices give two triangles; the leftover index only sets the error flag.
        for (size_t i = 0; i + 2 < mc.triangles.size(); i += 3) {
            const int a = mc.triangles[i], b = mc.triangles[i + 1], d = mc.triangles[i + 2];
            if (a < 0 || b < 0 || d < 0 || a >= count || b >= count || d >= count) { bad = true; continue; }
            mesh->addTriangle(scaled(mc.vertices[a]), scaled(mc.vertices[b]), scaled(mc.vertices[d]));
        }
        if (bad)
            log::error("{}: MeshCollider.triangles has indices outside its {} vertices or a partial triangle; those are skipped",
                       c.name(), count);
        // A mesh left without triangles gets a shape that touches nothing, so no tree is built
        // over an empty list.
        if (mesh->getNumTriangles() == 0) { e.shape = std::make_unique<btEmptyShape>(); break; }
        e.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        e.mesh = std::move(mesh);
        break;
    }
    }
}

// May be called for a body that is already out. inWorld is set only once the rigid object exists,
// so the pointer is valid past the check.
void PhysicsState::takeOutBody(BodyEntry& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.rigid.get());
    b.inWorld = false;
}

// Removes a collider from Bullet but keeps its shape and object for reuse. With dropContacts its
// pairs are forgotten, as for a collider switched off. Without it they stay, so a mere rebuild
// does not make a lasting contact enter a second time.
void PhysicsState::takeOut(uint32_t slot, bool dropContacts) {
    ColliderEntry& e = colliders[slot];
    if (e.placement == Placement::alone) world.removeCollisionObject(e.object.get());
    if (e.placement == Placement::inBody && e.body) {
        // A compound cannot change while its body is in the world, so the whole body comes out;
        // reshaped makes syncBody rebuild and add it again.
        BodyEntry& b = bodies[e.body - 1];
        takeOutBody(b);
        b.reshaped = true;
    }
    e.placement = Placement::none;
    if (dropContacts && e.collider) dropContactsOf(e.collider->creationOrder());
}

// Puts one collider where it belongs this pass: out, alone, or among its body's shapes.
void PhysicsState::placeCollider(uint32_t slot) {
    ColliderEntry& e = colliders[slot];
    Collider& c = *e.collider;
    if (!liveCollider(c)) {
        if (e.placement != Placement::none) takeOut(slot, true);
        return;
    }
    Rigidbody* rb = c.attachedRigidbody();
    uint32_t body = 0;
    // A body that is not registered, or is being destroyed, counts as none, and the collider then
    // stands alone.
    if (rb && rb->world_ && !rb->markedDestroyed()) body = rb->slot_ + 1;
    const bool kinematic = body && rb->isKinematic;

    // Gathers what the shape depends on, so comparing keys tells whether to rebuild. A mesh is
    // kind 5 on a dynamic body and 4 elsewhere, so switching isKinematic rebuilds it.
    ShapeKey key;
    key.scale = c.transform().lossyScale();
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) { key.kind = 1; key.size = box->size; }
    else if (auto* ball = dynamic_cast<SphereCollider*>(&c)) { key.kind = 2; key.radius = ball->radius; }
    else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        key.kind = 3; key.radius = cap->radius; key.height = cap->height;
        key.direction = cap->direction == 0 || cap->direction == 2 ? cap->direction : 1;
    } else key.kind = body && !kinematic ? 5 : 4;

    // Triggers and triangle meshes stand alone (a compound cannot tell triangle hits from its children).
    const Placement want = body && !c.isTrigger && key.kind != 4 ? Placement::inBody : Placement::alone;
    const int layer = c.gameObject().layer();
    bool meshChanged = false;
    if (key.kind >= 4) {
        auto& mc = static_cast<MeshCollider&>(c);
        // Both lists are compared in full on each pass, at a cost that grows with the mesh.
        meshChanged = mc.vertices != e.meshVertices || mc.triangles != e.meshTriangles;
    }
    const bool reshape = !e.shape || !(key == e.key) || meshChanged;
    // For changes other than the pose, the collider leaves before its shape is replaced, because
    // Bullet still points at the old one. Its contacts are kept, as it returns within this same
    // pass.
    if (e.placement != Placement::none &&
        (reshape || want != e.placement || body != e.body || c.isTrigger != e.trigger || layer != e.layer))
        takeOut(slot, false);
    if (reshape) buildShape(e, key);

    const Transform& t = c.transform();
    const Quaternion rot = t.rotation();
    // The centre is scaled, then rotated, then moved: centre (1, 0, 0) at scale 2, under a
    // rotation that turns x into y, on an object at (5, 0, 0), ends up at (5, 2, 0).
    const Vector3 pos = t.position() + rot * Vector3{c.center.x * key.scale.x, c.center.y * key.scale.y, c.center.z * key.scale.z};
    e.body = body;
    e.trigger = c.isTrigger;
    e.layer = layer;

    if (want == Placement::inBody) {
        BodyEntry& b = bodies[body - 1];
        btTransform rel;
        if (&b.body->gameObject() == &c.gameObject()) {
            // Exact on the body's own object, where the pose in the body is only the centre.
            rel = btTransform(btQuaternion::getIdentity(), toBt(Vector3{c.center.x * key.scale.x, c.center.y * key.scale.y,
                                                                        c.center.z * key.scale.z}));
        } else {
            const Transform& bt = b.body->transform();
            // World pose taken back into the body's frame. The body's scale plays no part, since
            // the shape already carries the collider's full scale.
            const Quaternion inv = bt.rotation().inverse();
            rel = btTransform(toBt(inv * rot), toBt(inv * (pos - bt.position())));
        }
        // A child's pose in its body picks up rounding as the body turns; only a real move reshapes.
        const bool moved = (rel.getOrigin() - e.relative.getOrigin()).length2() > 1e-10f ||
                           std::fabs(std::fabs(rel.getRotation().dot(e.relative.getRotation())) - 1) > 1e-6f;
        // The first limit is a squared length, so a shift beyond 0.01 mm counts as a move. The
        // rotation test uses the absolute dot product because q and -q are the same rotation.
        if (e.placement == Placement::inBody && moved) {
            takeOutBody(b);
            b.reshaped = true;
        }
        // The child list may hold the same slots as before while the shape behind one is new, so
        // the list alone would not show the change.
        if (e.placement != Placement::inBody) b.reshaped = true;
        e.relative = rel;
        e.placement = Placement::inBody;
        // sync visits colliders in slot order, so an unchanged set gives the same list on each
        // pass and compares equal in syncBody.
        b.childrenNow.push_back(slot);
        return;
    }

    // Made once and kept while the collider goes in and out. Its user index stays right because an
    // entry does not change slot.
    if (!e.object) {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setUserIndex(static_cast<int>(slot));
        e.object->setUserIndex2(kindCollider);
        e.object->setActivationState(DISABLE_DEACTIVATION);
    }
    btCollisionObject& o = *e.object;
    const bool fresh = e.placement != Placement::alone;
    // The comparison is exact, so a collider that has not moved costs no broadphase update.
    if (fresh || !(pos == e.placedPosition) || !(rot == e.placedRotation)) {
        o.setWorldTransform(btTransform(toBt(rot), toBt(pos)));
        o.setInterpolationWorldTransform(o.getWorldTransform());
        e.placedPosition = pos;
        e.placedRotation = rot;
        // A newly added object gets its bounds from addCollisionObject below; one already in the
        // world needs them refreshed here.
        if (!fresh) world.updateSingleAabb(&o);
    }
    if (fresh) {
        o.setCollisionShape(e.shape.get());
        // Static even when attached to a moving body: such a trigger or mesh is simply placed
        // again on each pass. Without contact response Bullet still finds a trigger's contacts but
        // does not push.
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        e.placement = Placement::alone;
    }
}

// Brings one body up to date, after all colliders have been placed and childrenNow is complete. A
// structural change rebuilds the compound and adds the body again; otherwise only the pose is
// passed on.
void PhysicsState::syncBody(uint32_t slot) {
    BodyEntry& b = bodies[slot];
    Rigidbody& rb = *b.body;
    const bool live = !rb.markedDestroyed() && rb.gameObject().activeInHierarchy();
    if (!live) {
        takeOutBody(b);
        return;
    }
    // Bullet reads a mass of 0 as immovable. That suits a kinematic body, while a dynamic one with
    // no positive mass gets a tiny mass so that it still moves.
    const float mass = rb.isKinematic ? 0.0f : (rb.mass > 0 ? rb.mass : 1e-7f);
    const int layer = rb.gameObject().layer();
    if (b.childrenNow != b.children || b.reshaped || !b.rigid || b.kinematic != rb.isKinematic || b.mass != mass ||
        b.layer != layer) {
        takeOutBody(b);
        b.children = b.childrenNow;
        // Built anew from all children, so every shape pointer and pose in it is current. The
        // body's origin remains the centre of mass wherever the children lie.
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
        for (uint32_t c : b.children) b.compound->addChildShape(colliders[c].relative, colliders[c].shape.get());
        btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(b.empty.get()) : b.compound.get();
        btVector3 inertia(0, 0, 0);
        // Left at zero for a body without colliders, which Bullet takes as no turning under
        // torque.
        if (mass > 0 && !b.children.empty()) shape->calculateLocalInertia(mass, inertia);
        if (!b.rigid) {
            // No motion state is given, so poses go in and out through the world transform
            // directly.
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            b.rigid = std::make_unique<btRigidBody>(info);
            b.rigid->setUserIndex(static_cast<int>(slot));
            b.rigid->setUserIndex2(kindBody);
            // The body never falls asleep, so a velocity or force set by a behaviour takes effect
            // without waking it.
            b.rigid->setActivationState(DISABLE_DEACTIVATION);
            // Otherwise adding the body to the world would give it the world's gravity;
            // pushDynamics sets gravity for each body according to useGravity.
            b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.rigid->setSleepingThresholds(0, 0);
        } else {
            b.rigid->setCollisionShape(shape);
            b.rigid->setMassProps(mass, inertia);
            b.rigid->updateInertiaTensor();
        }
        // Bullet marks a body of mass 0 as static. The mark is cleared here so that a kinematic
        // body is kinematic only, and one turned dynamic is neither.
        int flags = b.rigid->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.rigid->setCollisionFlags(flags);
        b.kinematic = rb.isKinematic;
        b.mass = mass;
        b.layer = layer;
        const Transform& t = rb.transform();
        const btTransform pose(toBt(t.rotation()), toBt(t.position()));
        // Set before the body is added, because its bounds are computed then. With both transforms
        // equal, the rebuild itself is not taken for a movement.
        b.rigid->setWorldTransform(pose);
        b.rigid->setInterpolationWorldTransform(pose);
        b.writtenPosition = t.position();
        b.writtenRotation = t.rotation();
        world.addRigidBody(b.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.inWorld = true;
    }
    b.reshaped = false;
    const Transform& t = rb.transform();
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();
    if (rb.isKinematic) {
        // Kinematic bodies follow their transform; Bullet takes their velocity from the move.
        b.rigid->setWorldTransform(btTransform(toBt(rot), toBt(pos)));
        // The interpolation transform is left at the old pose on purpose: Bullet gets the velocity
        // from the difference between the two, and setting both would lose it.
        world.updateSingleAabb(b.rigid.get());
    } else if (!(pos == b.writtenPosition) || !(rot == b.writtenRotation)) {
        // Moved from outside since the last step: placed there.
        const btTransform pose(toBt(rot), toBt(pos));
        // Both transforms are set, so the jump adds no speed; the body keeps the velocity it had.
        b.rigid->setWorldTransform(pose);
        b.rigid->setInterpolationWorldTransform(pose);
        b.writtenPosition = pos;
        b.writtenRotation = rot;
        world.updateSingleAabb(b.rigid.get());
    }
}

// Makes the Bullet world match the engine's objects. Colliders go first because they fill the
// childrenNow lists that syncBody reads. Queries call this between steps too, so a second run with
// nothing changed must have no effect.
void PhysicsState::sync() {
    for (BodyEntry& b : bodies) b.childrenNow.clear();
    for (uint32_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].collider) placeCollider(i);
    for (uint32_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].body) syncBody(i);
}

// Hands Bullet what was set on the rigid bodies since the last step: constraints, requested moves,
// drag, gravity, velocities and pushes. It relies on sync having settled which bodies are in the
// world.
void PhysicsState::pushDynamics(float dt) {
    for (BodyEntry& b : bodies) {
        if (!b.body) continue;
        Rigidbody& rb = *b.body;
        if (!b.inWorld) {
            // Out of the world (inactive): pushes given meanwhile are dropped, not kept for later.
            rb.pendingForce_ = {};
            rb.pendingVelocity_ = {};
            rb.pendingTorque_ = {};
            continue;
        }
        btRigidBody& r = *b.rigid;
        const int k = rb.constraints;
        // A frozen axis gets factor 0: freezePositionY alone gives (1, 0, 1).
        const btVector3 linear(k & freezePositionX ? 0 : 1, k & freezePositionY ? 0 : 1, k & freezePositionZ ? 0 : 1);
        const btVector3 angular(k & freezeRotationX ? 0 : 1, k & freezeRotationY ? 0 : 1, k & freezeRotationZ ? 0 : 1);
        r.setLinearFactor(linear);
        r.setAngularFactor(angular);
        b.velocityBefore = {};
        if (rb.isKinematic) {
            // The target is set before the step, so Bullet derives a velocity from the move and
            // the body pushes what it meets. The transform follows in writeBack.
            if (rb.movePosition_ || rb.moveRotation_) {
                btTransform target = r.getWorldTransform();
                if (rb.movePosition_) target.setOrigin(toBt(*rb.movePosition_));
                if (rb.moveRotation_) target.setRotation(toBt(*rb.moveRotation_));
                r.setWorldTransform(target);
            }
            // Pushes do not act on a kinematic body, and are cleared so they do not burst out when
            // it becomes dynamic.
            rb.pendingForce_ = {};
            rb.pendingVelocity_ = {};
            rb.pendingTorque_ = {};
            continue;
        }
        // For a dynamic body a requested move is a jump: both transforms are set and no velocity
        // comes of it.
        if (rb.movePosition_ || rb.moveRotation_) {
            btTransform target = r.getWorldTransform();
            if (rb.movePosition_) target.setOrigin(toBt(*rb.movePosition_));
            if (rb.moveRotation_) target.setRotation(toBt(*rb.moveRotation_));
            r.setWorldTransform(target);
            r.setInterpolationWorldTransform(target);
        }
        // Drag as a factor per step: v' = v / (1 + drag * dt), which Bullet's damping reproduces.
        auto damping = [dt](float drag) {
            if (drag <= 0) return 0.0f;
            // Bullet multiplies the velocity by (1 - damping)^dt. For drag 2 and dt 0.02 the
            // damping is 1 - 1.04^-50, about 0.859, and 0.141^0.02 gives back 1 / 1.04, about
            // 0.96.
            return static_cast<float>(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt));
        };
        r.setDamping(std::clamp(damping(rb.drag), 0.0f, 1.0f), std::clamp(damping(rb.angularDrag), 0.0f, 1.0f));
        r.setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
        // Bullet applies the linear factor to forces and impulses but not to a velocity set
        // directly, so frozen axes are zeroed by hand.
        r.setLinearVelocity(toBt(rb.velocity + rb.pendingVelocity_) * linear);
        // Taken before the solver changes it, so a collision reports the speed of approach and not
        // what is left after the impact.
        b.velocityBefore = fromBt(r.getLinearVelocity());
        r.setAngularVelocity(toBt(rb.angularVelocity * degToRad) * angular);
        if (rb.pendingForce_.sqrMagnitude() > 0) r.applyCentralForce(toBt(rb.pendingForce_));
        if (rb.pendingTorque_.sqrMagnitude() > 0) r.applyTorque(toBt(rb.pendingTorque_));
        rb.pendingForce_ = {};
        rb.pendingVelocity_ = {};
        rb.pendingTorque_ = {};
    }
}

// Copies the outcome of the step to the transforms and rigid bodies, then clears the requested
// moves so that each is carried out once.
void PhysicsState::writeBack() {
    for (BodyEntry& b : bodies) {
        if (!b.body || !b.inWorld) continue;
        Rigidbody& rb = *b.body;
        Transform& t = rb.transform();
        if (rb.isKinematic) {
            // The requested pose is used as it was given, and a kinematic body without a request
            // keeps the transform it has.
            if (rb.movePosition_) t.setPosition(*rb.movePosition_);
            if (rb.moveRotation_) t.setRotation(*rb.moveRotation_);
        } else {
            const btTransform& pose = b.rigid->getWorldTransform();
            t.setPosition(fromBt(pose.getOrigin()));
            t.setRotation(fromBt(pose.getRotation()));
            // Read back from the transform, not from Bullet's pose: setting a world pose under a
            // parent may round it, and the exact comparison in syncBody would take the difference
            // for an outside move.
            b.writtenPosition = t.position();
            b.writtenRotation = t.rotation();
            rb.velocity = fromBt(b.rigid->getLinearVelocity());
            rb.angularVelocity = fromBt(b.rigid->getAngularVelocity()) * radToDeg;
        }
        rb.movePosition_.reset();
        rb.moveRotation_.reset();
    }
}

// Turns Bullet's contact points into one sorted list of touching pairs, compares it with the list
// of the previous step, and sends enter, stay and exit calls for the difference.
void PhysicsState::updateContacts() {
    std::vector<Pair> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Bullet also keeps points for shapes that are near but apart; those do not count as
            // touching.
            if (p.getDistance() > contactSlop) continue;
            const int64_t s0 = colliderOf(m->getBody0(), p.m_index0);
            const int64_t s1 = colliderOf(m->getBody1(), p.m_index1);
            if (s0 < 0 || s1 < 0 || s0 == s1) continue;
            const ColliderEntry& e0 = colliders[s0];
            const ColliderEntry& e1 = colliders[s1];
            if (!e0.collider || !e1.collider) continue;
            // The rule of PairFilter again, now for the single colliders involved.
            if ((e0.body == 0 && e1.body == 0) || e0.body == e1.body) continue;
            // The broadphase knew only the body's layer, and the matrix may have changed since the
            // pair began to overlap.
            if (!meet(e0.layer, e1.layer)) continue;
            Pair pair;
            const bool firstIsA = e0.collider->creationOrder() < e1.collider->creationOrder();
            const ColliderEntry& a = firstIsA ? e0 : e1;
            const ColliderEntry& b = firstIsA ? e1 : e0;
            pair.orderA = a.collider->creationOrder();
            pair.orderB = b.collider->creationOrder();
            pair.a = a.collider->id();
            pair.b = b.collider->id();
            pair.trigger = a.trigger || b.trigger;
            pair.point = fromBt(p.getPositionWorldOnB());
            // The normal on body 1 points towards body 0.
            pair.normalForA = fromBt(firstIsA ? p.m_normalWorldOnB : -p.m_normalWorldOnB);
            // A kinematic body's velocity is the one Bullet took from its move in this step.
            auto before = [&](const ColliderEntry& e) {
                if (!e.body) return Vector3{};
                const BodyEntry& owner = bodies[e.body - 1];
                return owner.kinematic ? fromBt(owner.rigid->getLinearVelocity()) : owner.velocityBefore;
            };
            // Linear velocities only. If A falls at (0, -5, 0) onto something at rest, A sees the
            // other side coming at (0, 5, 0).
            pair.relativeForA = before(b) - before(a);
            now.push_back(pair);
        }
    }
    // A box resting on four corners gives four equal pairs. The stable sort keeps them in Bullet's
    // order, so the first one found supplies the point and normal.
    std::stable_sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const Pair& x, const Pair& y) { return x.samePair(y); }), now.end());

    // 0 enter, 1 stay, 2 exit; in pair order.
    std::vector<std::pair<Pair, int>> events;
    size_t i = 0, j = 0;
    // Walks both sorted lists together. With 1-2 and 1-4 before and 1-2 and 2-3 now, 1-2
    // continues, 1-4 exits and 2-3 enters.
    while (i < pairs.size() || j < now.size()) {
        if (j == now.size() || (i < pairs.size() && pairs[i] < now[j])) {
            events.emplace_back(pairs[i++], 2);
        } else if (i == pairs.size() || now[j] < pairs[i]) {
            events.emplace_back(now[j++], 0);
        } else {
            // A collider became or stopped being a trigger while touching: the old kind of contact
            // ends and the new kind begins. A lasting contact that is not a trigger gives no
            // event.
            if (pairs[i].trigger != now[j].trigger) {
                events.emplace_back(pairs[i], 2);
                events.emplace_back(now[j], 0);
            } else if (now[j].trigger) {
                events.emplace_back(now[j], 1);
            }
            ++i;
            ++j;
        }
    }
    // Stored before any behaviour is called. A call may switch a collider off, which removes its
    // pairs from this list; storing afterwards would bring them back. The events are a separate
    // copy, so the loop is not disturbed.
    pairs = std::move(now);
    for (const auto& [pair, event] : events) dispatch(pair, event);
}

namespace {
// Looks the collider up by id each time, so one destroyed by an earlier call gives null instead of
// a stale pointer.
Collider* liveColliderAt(ObjectId id) {
    auto* c = dynamic_cast<Collider*>(detail::lookup(id));
    return c && !c->markedDestroyed() ? c : nullptr;
}

// Calls the behaviours on one side's object whose type declares the matching hook.
void sendTo(Collider& self, Collider& other, const Pair& p, int event, bool selfIsA) {
    const uint32_t hook = p.trigger ? hookTrigger : hookCollision;
    // Ids are collected before the first call, because a behaviour may add or remove components
    // and upset a loop over the live list.
    std::vector<ObjectId> targets;
    for (const auto& comp : self.gameObject().components())
        if (!comp->markedDestroyed() && (comp->type().hooks & hook)) targets.push_back(comp->id());
    for (ObjectId id : targets) {
        auto* b = dynamic_cast<Behaviour*>(detail::lookup(id));
        if (!b || b->markedDestroyed()) continue;
        // A call before this one may have switched either side off: its contacts end silently.
        Collider* s = liveColliderAt(self.id());
        Collider* o = liveColliderAt(other.id());
        if (!s || !o || !s->isActiveAndEnabled() || !o->isActiveAndEnabled()) return;
        if (p.trigger) {
            if (event == 0) b->onTriggerEnter(other);
            else if (event == 1) b->onTriggerStay(other);
            else b->onTriggerExit(other);
        } else {
            Collision c;
            c.collider = &other;
            c.rigidbody = other.attachedRigidbody();
            // The pair is stored as A sees it; for B the velocity and the normal are turned round.
            c.relativeVelocity = selfIsA ? p.relativeForA : -p.relativeForA;
            c.point = p.point;
            c.normal = selfIsA ? p.normalForA : -p.normalForA;
            if (event == 0) b->onCollisionEnter(c);
            else if (event == 2) b->onCollisionExit(c);
        }
    }
}
} // namespace

// A's side hears of the event first. Both colliders are looked up again before B's turn, since A's
// behaviours may have destroyed either. If one side is gone there is no call at all, not even an
// exit.
void PhysicsState::dispatch(const Pair& p, int event) {
    Collider* a = liveColliderAt(p.a);
    Collider* b = liveColliderAt(p.b);
    if (!a || !b) return;
    sendTo(*a, *b, p, event, true);
    a = liveColliderAt(p.a);
    b = liveColliderAt(p.b);
    if (!a || !b) return;
    sendTo(*b, *a, p, event, false);
}

namespace {
// Collects every collider hit along a ray that passes the query filter. It does not shorten the
// ray, so Bullet may report the hits in any order and castRay has to sort them.
struct RayCollect final : btCollisionWorld::RayResultCallback {
    const PhysicsState& state;
    const QueryFilter& filter;
    std::vector<RawHit>& hits;
    float length;
    RayCollect(const PhysicsState& s, const QueryFilter& f, std::vector<RawHit>& h, float len)
        : state(s), filter(f), hits(h), length(len) {}
    // Switches off Bullet's group test; passes() decides instead.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound this field holds the child index. For a triangle mesh it is the triangle
        // number, which colliderOf ignores because the mesh stands alone.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int64_t slot = state.colliderOf(r.m_collisionObject, index);
        if (slot < 0 || !state.passes(state.colliders[slot], filter)) return m_closestHitFraction;
        btVector3 n = r.m_hitNormalLocal;
        if (!normalInWorldSpace) n = r.m_collisionObject->getWorldTransform().getBasis() * n;
        // The fraction runs from 0 to 1 along the segment: 0.25 on a 40 m ray is 10 m.
        hits.push_back({static_cast<uint32_t>(slot), static_cast<float>(r.m_hitFraction) * length, fromBt(n.normalized())});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

// Collects the slots of colliders that touch a probe. The probe can be either side of a reported
// contact, so the other side and its child index are picked each time. A slot may be added more
// than once.
struct OverlapCollect final : btCollisionWorld::ContactResultCallback {
    const PhysicsState& state;
    const btCollisionObject* probe;
    std::vector<uint32_t>& found;
    OverlapCollect(const PhysicsState& s, const btCollisionObject* p, std::vector<uint32_t>& f) : state(s), probe(p), found(f) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const int64_t slot = state.colliderOf(other, probeFirst ? index1 : index0);
        if (slot >= 0) found.push_back(static_cast<uint32_t>(slot));
        return 0;
    }
};
} // namespace

// Casts one segment and returns the sorted hits as slots. Entries that pass the filter always have
// a collider, so the sort may use it.
std::vector<RawHit> PhysicsState::castRay(const Ray& ray, float maxDistance, const QueryFilter& filter) {
    std::vector<RawHit> hits;
    // Written as a negation so that a NaN distance is refused along with zero and negative ones. A
    // ray without direction hits nothing.
    if (!(maxDistance > 0) || ray.direction().sqrMagnitude() == 0) return hits;
    sync();
    const float length = std::min(maxDistance, longestRay);
    const btVector3 from = toBt(ray.origin);
    const btVector3 to = toBt(ray.getPoint(length));
    RayCollect collect(*this, filter, hits, length);
    world.rayTest(from, to, collect);
    // Nearest first; equal distances in creation order; one hit per collider (its nearest).
    std::sort(hits.begin(), hits.end(), [&](const RawHit& x, const RawHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return colliders[x.slot].collider->creationOrder() < colliders[y.slot].collider->creationOrder();
    });
    // The hits are sorted already, so the first one seen for a slot is its nearest.
    std::vector<RawHit> unique;
    for (const RawHit& h : hits)
        if (std::none_of(unique.begin(), unique.end(), [&](const RawHit& u) { return u.slot == h.slot; })) unique.push_back(h);
    return unique;
}

namespace {
// A fresh entry: a freed slot when there is one, else a new one at the end.
template <class Entry> uint32_t takeSlot(std::vector<Entry>& entries, std::vector<uint32_t>& freed) {
    if (freed.empty()) {
        // Growing the vector may move all entries, so no reference to one may be kept across an
        // add. What Bullet points at sits behind unique_ptr and does not move.
        entries.emplace_back();
        return static_cast<uint32_t>(entries.size() - 1);
    }
    // The slot freed last is reused first, so slot numbers say nothing about age; creationOrder_
    // does.
    const uint32_t slot = freed.back();
    freed.pop_back();
    entries[slot] = Entry{};
    return slot;
}
} // namespace

} // namespace detail

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : EngineModule(ModuleRank::physics), state_(std::make_unique<detail::PhysicsState>()) {}

// Clears the back pointers of colliders and bodies that are still registered, then empties the
// Bullet world while the shapes and objects it points to still exist.
PhysicsWorld::~PhysicsWorld() {
    for (auto& e : state_->colliders)
        if (e.collider) e.collider->world_ = nullptr;
    for (auto& b : state_->bodies)
        if (b.body) b.body->world_ = nullptr;
    for (uint32_t i = 0; i < state_->colliders.size(); ++i)
        if (state_->colliders[i].collider) state_->takeOut(i, false);
    for (auto& b : state_->bodies) state_->takeOutBody(b);
}

void PhysicsWorld::setLayerMatrix(const std::array<uint32_t, 32>& rows) { state_->matrix = rows; }
bool PhysicsWorld::layersMeet(int a, int b) const { return state_->meet(a, b); }

// Only registers the collider; it enters the Bullet world on the next sync.
void PhysicsWorld::add(Collider& collider) {
    auto& s = *state_;
    const uint32_t slot = detail::takeSlot(s.colliders, s.freeColliders);
    s.colliders[slot].collider = &collider;
    collider.world_ = this;
    collider.slot_ = slot;
    collider.creationOrder_ = s.nextOrder++;
}

void PhysicsWorld::remove(Collider& collider) {
    auto& s = *state_;
    assert(collider.world_ == this);
    const uint32_t slot = collider.slot_;
    // Must come before the entry is reset, which destroys the shape and object that Bullet would
    // otherwise still point to. The contacts end without an exit call.
    s.takeOut(slot, true);
    s.colliders[slot] = detail::ColliderEntry{};
    s.freeColliders.push_back(slot);
    collider.world_ = nullptr;
}

void PhysicsWorld::endContacts(Collider& collider) { state_->dropContactsOf(collider.creationOrder()); }

void PhysicsWorld::add(Rigidbody& body) {
    auto& s = *state_;
    const uint32_t slot = detail::takeSlot(s.bodies, s.freeBodies);
    s.bodies[slot].body = &body;
    body.world_ = this;
    body.slot_ = slot;
}

void PhysicsWorld::remove(Rigidbody& body) {
    auto& s = *state_;
    assert(body.world_ == this);
    const uint32_t slot = body.slot_;
    detail::BodyEntry& b = s.bodies[slot];
    s.takeOutBody(b);
    // Its colliders are placed again next pass, alone.
    for (uint32_t c : b.children)
        if (s.colliders[c].collider && s.colliders[c].placement == detail::Placement::inBody)
            s.colliders[c].placement = detail::Placement::none;
    // Attached triggers and meshes are not among the children but hold the body number as well.
    // Left in place, it would tie them to whichever body gets this slot next.
    for (auto& e : s.colliders)
        if (e.body == slot + 1) e.body = 0;
    b.body = nullptr;
    b.rigid.reset();
    b.compound.reset();
    b.children.clear();
    b.childrenNow.clear();
    b.inWorld = false;
    s.freeBodies.push_back(slot);
    body.world_ = nullptr;
}

// One fixed step. Transforms are written before contacts are dispatched, so behaviours see the
// poses after the move.
void PhysicsWorld::physicsStep() {
    auto& s = *state_;
    const float dt = Engine::current().time().fixedDeltaTime();
    // Set on each step so that a changed gravity takes effect, and before pushDynamics, which
    // copies it to the bodies.
    s.world.setGravity(detail::toBt(gravity));
    s.sync();
    s.pushDynamics(dt);
    // With 0 substeps allowed, Bullet advances by exactly dt in one step and carries no remainder
    // over.
    s.world.stepSimulation(dt, 0, dt);
    s.writeBack();
    s.updateContacts();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, const QueryFilter& filter) {
    // Gathers and sorts all hits to take the first, so it costs as much as raycastAll.
    auto hits = raycastAll(ray, maxDistance, filter);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, const QueryFilter& filter) {
    std::vector<RaycastHit> out;
    for (const detail::RawHit& h : state_->castRay(ray, maxDistance, filter))
        out.push_back({state_->colliders[h.slot].collider, ray.getPoint(h.distance), h.normal, h.distance});
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vector3 center, float radius, const QueryFilter& filter) {
    std::vector<Collider*> out;
    // Refuses negative and NaN radii. A radius of 0 is allowed and becomes a ball of 0.1 mm.
    if (!(radius >= 0)) return out;
    auto& s = *state_;
    s.sync();
    btSphereShape ball(std::max(radius, 1e-4f));
    // Lives on the stack and is never added to the world; contactTest only compares it with what
    // is there.
    btCollisionObject probe;
    probe.setCollisionShape(&ball);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::toBt(center)));
    std::vector<uint32_t> found;
    detail::OverlapCollect collect(s, &probe, found);
    s.world.contactTest(&probe, collect);
    for (uint32_t slot : found)
        if (s.passes(s.colliders[slot], filter)) out.push_back(s.colliders[slot].collider);
    // Creation orders are unique, so sorting puts repeats of a collider side by side, where unique
    // can remove them. Repeats arise when one shape touches the ball at several points.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->creationOrder() < b->creationOrder(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

namespace physics {
// These three forward to the PhysicsWorld of the current engine, so callers need no reference to
// it.
std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, const QueryFilter& filter) {
    return Engine::current().service<PhysicsWorld>().raycast(ray, maxDistance, filter);
}
std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance, const QueryFilter& filter) {
    return Engine::current().service<PhysicsWorld>().raycastAll(ray, maxDistance, filter);
}
std::vector<Collider*> overlapSphere(Vector3 center, float radius, const QueryFilter& filter) {
    return Engine::current().service<PhysicsWorld>().overlapSphere(center, radius, filter);
}
} // namespace physics

} // namespace engine
