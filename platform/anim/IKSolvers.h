#pragma once
// IK solvers: components that turn a model's bone transforms in the IK pass (frame phase 5, after
// lateUpdate and the animators' onAnimatorIK hooks), in scene order.
//
// Each solve starts from the unsolved pose: the bone rotations the solver found before its last
// write. A bone that something else turned since then keeps that new rotation as its unsolved
// pose. A weight of 0 (or no target) leaves the pose as it is; switching a solver off puts back
// the unsolved pose of the bones it still holds.
//
//   HeadLookAtIK  the spine bones, the head and the eyes turn their forward (z) toward the target,
//                 each by weight × its part's weight (spine bones also by the spine curve over
//                 their place from the first, 0, to the last, 1); a clamp weight c cuts a turn of
//                 angle a by c × s(a / 180), s a smoothstep applied clampSmoothing times.
//   FullBodyIK    each hand effector's chain (shoulder to hand) reaches the effector's target by
//                 CCD, mixed with the unsolved pose by the effector's position weight.
//   CCDIK         its bone chain (root to tip) reaches the target the same way, by IKPositionWeight.
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Transform.h"
#include "math/AnimationCurve.h"
#include "math/Quaternion.h"
#include "reflect/Describer.h"

#include <cstdint>
#include <vector>

namespace engine {

class IKSolver : public Behaviour {
public:
    ~IKSolver() override;
    void onEnable() override;
    void onDisable() override;
    /// One solve from the unsolved pose (the IK phase calls it).
    void solveIK();

protected:
    /// The bones the solver turns, parents first.
    virtual void collectBones(std::vector<Transform*>& out) const = 0;
    virtual void solve() = 0;

private:
    struct Pose {
        ObjectId bone;
        Quaternion unsolved, written;
    };
    void restore();
    std::vector<Pose> pose_;
    std::vector<Pose> nextPose_;  // kept between solves
    std::vector<Transform*> bones_;
};

/// Turns the spine, head and eyes toward a target.
class HeadLookAtIK final : public IKSolver {
public:
    Ref<Transform> target;
    float weight = 0;  // overall
    float bodyWeight = 0.5f;
    float headWeight = 1;
    float eyesWeight = 1;
    float clampWeight = 0.5f;
    float clampWeightHead = 0.5f;
    float clampWeightEyes = 0.5f;
    int32_t clampSmoothing = 2;
    AnimationCurve spineWeightCurve = AnimationCurve::linear(0, 0.3f, 1, 1);
    std::vector<Ref<Transform>> spine;  // first (lowest) to last
    Ref<Transform> head;
    std::vector<Ref<Transform>> eyes;

    ~HeadLookAtIK() override;
    static void describe(Describer<HeadLookAtIK>& d);

protected:
    void collectBones(std::vector<Transform*>& out) const override;
    void solve() override;
};

/// One hand of the full-body solver: its chain reaches `target` by `positionWeight`.
struct IKEffector {
    Ref<Transform> target;
    float positionWeight = 0;
    std::vector<Ref<Transform>> bones;  // shoulder to hand; the last one reaches
    static void describe(Describer<IKEffector>& d);
};

class FullBodyIK final : public IKSolver {
public:
    IKEffector leftHandEffector;
    IKEffector rightHandEffector;
    int32_t iterations = 8;

    ~FullBodyIK() override;
    static void describe(Describer<FullBodyIK>& d);

protected:
    void collectBones(std::vector<Transform*>& out) const override;
    void solve() override;
};

/// A limb chain that reaches its target by cyclic coordinate descent.
class CCDIK final : public IKSolver {
public:
    Ref<Transform> target;
    float IKPositionWeight = 1;  // 0 to 1
    std::vector<Ref<Transform>> bones;  // root to tip; the tip reaches
    int32_t maxIterations = 8;
    float tolerance = 0.001f;  // metres from the target that count as reached

    ~CCDIK() override;
    /// The weight, kept within 0 to 1.
    void setIKPositionWeight(float w);
    float getIKPositionWeight() const { return IKPositionWeight; }
    static void describe(Describer<CCDIK>& d);

protected:
    void collectBones(std::vector<Transform*>& out) const override;
    void solve() override;
};

} // namespace engine
