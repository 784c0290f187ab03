#include "nav/NavSystem.h"

#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Transform.h"
#include "nav/NavMeshAgent.h"
#include "nav/NavMeshSource.h"
#include "physics/Rigidbody.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kFirstCapacity = 64;
// Crowd agents larger than this still work; it sizes the crowd's neighbour grid.
constexpr float kCrowdAgentRadius = 2.0f;
// An agent this close to its goal beyond its stopping distance has arrived (the crowd only
// creeps toward the very end of a path).
constexpr float kArrivalSlack = 0.02f;
// A holding agent this much further from its goal than its stopping distance takes up its path again.
constexpr float kResumeDistance = 0.1f;

Vector3 toVec(const float* v) { return {v[0], v[1], v[2]}; }

// A following agent on a moving (non-kinematic) rigid body: physics carries the body, so the
// agent takes its position from the body instead of stepping it a second time.
bool bodyLeads(const NavMeshAgent& a) {
    if (!a.updatePosition) return false;
    const Rigidbody* body = a.getComponent<Rigidbody>();
    return body && !body->isKinematic;
}

dtCrowdAgentParams paramsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.0f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = std::max(p.radius * 30.0f, 1.0f);
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                    DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

} // namespace

NavSystem::NavSystem() : EngineModule(ModuleRank::navigation) {}

Vector3 NavSystem::searchExtents(const NavMeshAgent& a) {
    const float across = std::max(2.0f * a.radius, 1.0f);
    return {across, std::max(a.height, 2.0f), across};
}

NavSystem::~NavSystem() { dtFreeCrowd(crowd_); }

NavSystem& NavSystem::current() {
    Engine& e = Engine::current();
    return e.service<NavSystem>();
}

NavSystem* NavSystem::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<NavSystem>() : nullptr;
}

const NavMesh& NavSystem::mesh() {
    ready();
    return mesh_;
}

std::optional<NavMesh::Point> NavSystem::nearest(Vector3 p, Vector3 halfExtents) {
    ready();
    return mesh_.nearest(p, halfExtents);
}

void NavSystem::addSource(NavMeshSource& s) {
    sources_.push_back(&s);
    dirty_ = true;
}

void NavSystem::removeSource(NavMeshSource& s) {
    std::erase(sources_, &s);
    dirty_ = true;
}

void NavSystem::addAgent(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    a.pending_ = true;
    a.keepPosition_ = false;
}

void NavSystem::removeAgent(NavMeshAgent& a) {
    unplace(a);
    a.pending_ = false;
    std::erase(agents_, &a);
}

void NavSystem::ready() {
    if (dirty_) return rebuild();
    for (size_t i = 0; i < agents_.size(); ++i)
        if (agents_[i]->pending_) place(*agents_[i]);
}

void NavSystem::rebuild() {
    dirty_ = false;
    ++builds_;
    std::vector<NavBox> boxes;
    boxes.reserve(sources_.size());
    const NavMeshSource* first = nullptr;
    for (NavMeshSource* s : sources_) {
        boxes.push_back(s->box());
        if (!first && s->walkable) first = s;
    }
    std::string error;
    if (!mesh_.build(boxes, first ? first->settings : NavSettings{}, error))
        log::error("{}: the navigation mesh cannot be built: {}", first ? first->name() : std::string("NavMeshSource"), error);
    makeCrowd(std::max(kFirstCapacity, capacity_));
}

void NavSystem::makeCrowd(int capacity) {
    // Agents on the mesh are placed again where they stand, keeping where they were going.
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ >= 0) a->keepPosition_ = true;
        a->crowdIndex_ = -1;
        a->moving_ = false;
        a->pending_ = true;
    }
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    capacity_ = capacity;
    if (!mesh_.empty()) {
        crowd_ = dtAllocCrowd();
        if (!crowd_ || !crowd_->init(capacity, kCrowdAgentRadius, mesh_.detourMesh())) {
            log::error("The navigation crowd of {} agents cannot be made", capacity);
            dtFreeCrowd(crowd_);
            crowd_ = nullptr;
        }
    }
    for (size_t i = 0; i < agents_.size(); ++i)
        if (agents_[i]->pending_) place(*agents_[i]);
}

void NavSystem::place(NavMeshAgent& a) {
    a.pending_ = false;
    a.crowdIndex_ = -1;
    a.moving_ = false;
    const Vector3 from = a.keepPosition_ ? a.simulatedPosition : a.transform().position();
    a.simulatedPosition = from;
    a.keepPosition_ = false;
    if (!crowd_) return;
    const std::optional<NavMesh::Point> at = mesh_.nearest(from, searchExtents(a));
    if (!at) {
        log::warning("{}: the navigation agent is not near the navigation mesh at ({}, {}, {})", a.name(), from.x, from.y, from.z);
        return;
    }
    const dtCrowdAgentParams p = paramsOf(a);
    const float pos[3] = {at->position.x, at->position.y, at->position.z};
    const int index = crowd_->addAgent(pos, &p);
    if (index < 0) {
        // Full: a crowd twice the size takes every agent again, this one included.
        a.pending_ = true;
        return makeCrowd(capacity_ * 2);
    }
    a.crowdIndex_ = index;
    a.sent_ = {a.speed, a.acceleration, a.radius, a.height};
    a.simulatedPosition = at->position;
    a.velocity = Vector3::zero();
    a.steering = Vector3::zero();
    if (a.updatePosition) a.transform().setPosition(at->position);
    a.writtenPosition_ = a.transform().position();
    if (a.hasPath) startMoving(a);
}

void NavSystem::unplace(NavMeshAgent& a) {
    if (crowd_ && a.crowdIndex_ >= 0) crowd_->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.moving_ = false;
    a.velocity = Vector3::zero();
    a.steering = Vector3::zero();
}

void NavSystem::startMoving(NavMeshAgent& a) {
    if (!crowd_ || a.crowdIndex_ < 0) return;
    const std::optional<NavMesh::Point> goal = mesh_.nearest(a.destination, searchExtents(a));
    if (!goal) {
        a.hasPath = false;
        stopMoving(a);
        return;
    }
    a.destination = goal->position;
    const float pos[3] = {goal->position.x, goal->position.y, goal->position.z};
    a.moving_ = crowd_->requestMoveTarget(a.crowdIndex_, static_cast<dtPolyRef>(goal->poly), pos);
}

void NavSystem::stopMoving(NavMeshAgent& a) {
    if (crowd_ && a.crowdIndex_ >= 0) crowd_->resetMoveTarget(a.crowdIndex_);
    a.moving_ = false;
}

void NavSystem::moveAlongSurface(NavMeshAgent& a, Vector3 to) {
    if (!crowd_ || a.crowdIndex_ < 0 || !std::isfinite(to.x + to.y + to.z)) return;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    const float target[3] = {to.x, to.y, to.z};
    ag->corridor.movePosition(target, mesh_.query(), &mesh_.filter());
    dtVcopy(ag->npos, ag->corridor.getPos());
    a.simulatedPosition = toVec(ag->npos);
}

// Remaining length of the crowd's path when its corners reach the end; negative when they do not.
static float cornersToEnd(const dtCrowdAgent& ag) {
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return -1;
    if (ag.ncorners == 0) return 0;
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return -1;
    float length = distance(toVec(ag.npos), toVec(&ag.cornerVerts[0]));
    for (int i = 1; i < ag.ncorners; ++i) length += distance(toVec(&ag.cornerVerts[3 * (i - 1)]), toVec(&ag.cornerVerts[3 * i]));
    return length;
}

void NavSystem::syncParams(NavMeshAgent& a) {
    const NavMeshAgent::Sent now{a.speed, a.acceleration, a.radius, a.height};
    if (now == a.sent_) return;
    a.sent_ = now;
    const dtCrowdAgentParams p = paramsOf(a);
    crowd_->updateAgentParameters(a.crowdIndex_, &p);
}

void NavSystem::decide(NavMeshAgent& a) {
    syncParams(a);
    if (!a.hasPath || a.isStopped) {
        if (a.moving_) stopMoving(a);
        return;
    }
    if (a.moving_) {
        const dtCrowdAgent& ag = *crowd_->getAgent(a.crowdIndex_);
        const float left = cornersToEnd(ag);
        if (left >= 0 && left <= a.stoppingDistance + kArrivalSlack) {
            // A goal out of reach becomes the nearest point the path reached, so the agent does
            // not keep asking for it again.
            if (ag.partial) a.destination = toVec(ag.corridor.getTarget());
            stopMoving(a);
        }
    } else if (distance(a.simulatedPosition, a.destination) > a.stoppingDistance + kResumeDistance) {
        startMoving(a);  // pushed (or carried) away from its goal
    }
}

void NavSystem::follow(NavMeshAgent& a, float dt) {
    // The crowd stepped a body-led agent along its path; it goes back to where the body is, keeping
    // the velocity the crowd chose for it.
    if (a.bodyLed_) moveAlongSurface(a, a.simulatedPosition);
    const dtCrowdAgent& ag = *crowd_->getAgent(a.crowdIndex_);
    a.simulatedPosition = toVec(ag.npos);
    a.velocity = toVec(ag.vel);
    a.steering = a.moving_ ? toVec(ag.nvel) : Vector3::zero();
    Transform& t = a.transform();
    if (a.updatePosition) {
        t.setPosition(a.simulatedPosition);
        a.writtenPosition_ = t.position();
    }
    if (a.updateRotation && a.velocity.x * a.velocity.x + a.velocity.z * a.velocity.z > 1e-4f) {
        const float yaw = std::atan2(a.velocity.x, a.velocity.z) * 57.29577951308232f;
        t.setRotation(rotateTowards(t.rotation(), Quaternion::euler(0, yaw, 0), std::max(0.0f, a.angularSpeed) * dt));
    }
}

void NavSystem::afterUpdate() {
    ready();
    if (!crowd_) return;
    // A transform moved by someone else pulls its following agent along the surface; a body-led
    // agent always starts from its body.
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        a->bodyLed_ = bodyLeads(*a);
        if (a->bodyLed_ || (a->updatePosition && a->transform().position() != a->writtenPosition_)) {
            moveAlongSurface(*a, a->transform().position());
            a->writtenPosition_ = a->transform().position();
        }
    }
    const float dt = Engine::current().time().deltaTime();
    if (!(dt > 0)) return;
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0) decide(*a);
    crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0) follow(*a, dt);
}

} // namespace engine
