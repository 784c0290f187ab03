#pragma once
// Small records that components keep in their fields and lists. Scene data fills them; each lives
// inside its holder and is shared with no other component.
//
// The enable and many flag pairs (isEnable/isMany, enable/isMany, isChangeEnable/isChangeMany,
// isResetEnable/isResetMany) follow one rule: an entry runs only while its enable flag is set, and
// running it sets the enable flag to its many flag, so an entry without the many flag runs once.
//
// Index
//   axes and transform changes ... XYZ, ChangerXYZ, VectorSet, VectorSetAxis
//   entries that fire .......... ActionEvnetBasicSet, TransformActionSet, CountActionCall, checkBoolSet
//   state tests ................ ActiveActionSet, EnableActionSet, RangeCheckInOut
//   distance and angle tests ... DisCheckAction, DisCheckAction_Mummy, TransformDisCheckActionDictionary,
//                                DisCheckActionListStorage, TransformDisCheckActionListDictionary
//   rewiring ................... ChangeActionSet, TargetChangerSet, ComponentTAG, ActionChange, ActionChangeAni
//   animation .................. ActionAniComponent, ChangerCCDIK
//   objects .................... LayerChanger, enableObjects
#include "actions/ChangerFloat.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "creatures/BossState.h"
#include "frame/vantleTooth.h"
#include "gimmicks/DoTweenSet.h"
#include "gimmicks/GimmickRecords.h"
#include "math/AnimationCurve.h"
#include "math/Vector.h"
#include "player/AnimationRecords.h"
#include "reflect/SerializedMap.h"

#include <string>
#include <vector>

namespace engine {
class CCDIK;
class Collider;
class MeshCollider;
class Renderer;
}

namespace qmr {

class ActionEvent;
class GameObjectParent;
class dispersePixels;

/// An axis mask: which axes to change, lock, read or show.
struct XYZ {
    bool x = false;
    bool y = false;
    bool z = false;

    static void describe(engine::Describer<XYZ>& d);
};

/// An input action that turns something by dragging: the axes its drag reads, for the arrow hints.
class xyzCheck {
public:
    virtual ~xyzCheck() = default;
    virtual XYZ getAngle() = 0;
};

/// One changer per axis.
struct ChangerXYZ {
    ChangerFloat changerX;
    ChangerFloat changerY;
    ChangerFloat changerZ;

    static void describe(engine::Describer<ChangerXYZ>& d);
};

/// A change of position, rotation or scale: at once, or by the tween its settings describe.
struct VectorSet {
    bool isChange = false;
    bool isLocal = false;
    engine::Vector3 changeVector;
    DoTweenSet tweenSettings;

    static void describe(engine::Describer<VectorSet>& d);
};

/// For each of position, rotation and scale: the axes changed through per-axis changers and the curve they follow.
struct VectorSetAxis {
    XYZ posAxis;
    engine::AnimationCurve posCurve;
    XYZ rotAxis;
    engine::AnimationCurve rotCurve;
    XYZ ScaleAxis;
    engine::AnimationCurve scaleCurve;

    static void describe(engine::Describer<VectorSetAxis>& d);
};

/// An entry that fires while isEnable; firing keeps isEnable only when isMany.
struct ActionEvnetBasicSet {
    std::string CONTENT;  // designer's note
    engine::Ref<ActionEvent> actionEvent;
    bool isEnable = false;
    bool isMany = false;
    bool isOption = false;

    static void describe(engine::Describer<ActionEvnetBasicSet>& d);
};

/// Runs trueAction when target's active state in the hierarchy equals checkBool, else falseAction.
struct ActiveActionSet {
    engine::Ref<engine::GameObject> target;
    bool checkBool = false;
    engine::Ref<ActionEvent> trueAction;
    engine::Ref<ActionEvent> falseAction;

    void actionCall();
    static void describe(engine::Describer<ActiveActionSet>& d);
};

/// Runs trueAction when target's enabled flag equals checkBool, else falseAction.
struct EnableActionSet {
    engine::Ref<engine::Behaviour> target;
    bool checkBool = false;
    engine::Ref<ActionEvent> trueAction;
    engine::Ref<ActionEvent> falseAction;

    void actionCall();
    static void describe(engine::Describer<EnableActionSet>& d);
};

/// Runs inAction while the two transforms are within range of each other (range included), else outAction.
struct RangeCheckInOut {
    std::string tag;
    engine::Ref<engine::Transform> pivotTran;
    engine::Ref<engine::Transform> targetTran;
    float range = 0;  // metres
    engine::Ref<ActionEvent> inAction;
    engine::Ref<ActionEvent> outAction;
    float dis = 0;    // the last measured distance

    void checkAction();
    static void describe(engine::Describer<RangeCheckInOut>& d);
};

/// A named boolean condition with its action; in a value changer, a value to write.
struct checkBoolSet {
    std::string name;
    bool value = false;
    engine::Ref<ActionEvent> action;
    bool isEnable = false;
    bool isMany = false;

    static void describe(engine::Describer<checkBoolSet>& d);
};

/// A call-count condition (callNum, and callMin as the second bound when not 0) with its action.
struct CountActionCall {
    std::string Content;  // designer's note
    int32_t callNum = 0;
    int32_t callMin = 0;
    CheckType checkType = CheckType::UP;
    engine::Ref<ActionEvent> actionEvent;
    bool isEnable = false;
    bool isMany = false;

    static void describe(engine::Describer<CountActionCall>& d);
};

/// A distance or angle condition with its actions.
struct DisCheckAction {
    std::string Content;  // designer's note
    std::string tag;
    float range = 0;
    float rangeMin = -1;  // the second bound when not 0
    engine::Ref<ActionEvent> action;
    engine::Ref<ActionEvent> actionFalse;
    CheckType checkType = CheckType::UP;
    engine::Ref<engine::Transform> target;
    bool isOnlyTarget = true;
    bool isEnable = true;
    bool isMany = true;
    float checkValue = 0;  // the last measured value

    static void describe(engine::Describer<DisCheckAction>& d);
};

/// The same condition tied to a boss state.
struct DisCheckAction_Mummy : DisCheckAction {
    BossState state = BossState::Idle;
    bool nextCheck = false;

    static void describe(engine::Describer<DisCheckAction_Mummy>& d);
};

/// Key: the transform measured from.
using TransformDisCheckActionDictionary = engine::SerializedMap<engine::Ref<engine::Transform>, DisCheckAction>;

/// One list of conditions kept as one map value.
struct DisCheckActionListStorage {
    std::vector<DisCheckAction> data;

    static void describe(engine::Describer<DisCheckActionListStorage>& d);
};

/// Several conditions per key.
using TransformDisCheckActionListDictionary =
    engine::SerializedMap<engine::Ref<engine::Transform>, DisCheckActionListStorage>;

/// A point with its action.
struct TransformActionSet {
    engine::Ref<engine::Transform> target;
    engine::Ref<ActionEvent> actionEvent;
    bool isMany = true;
    bool enable = true;
    bool isOption = false;

    /// Runs actionEvent; enable becomes isMany.
    void action();
    static void describe(engine::Describer<TransformActionSet>& d);
};

/// One rewiring or retagging.
struct ChangeActionSet {
    std::string tag;
    engine::Ref<ActionEvent> action;
    engine::Ref<GameObjectParent> target;

    static void describe(engine::Describer<ChangeActionSet>& d);
};

/// One receiver of a target change.
struct TargetChangerSet {
    engine::Ref<ActionEvent> target;
    bool isTargetChange = true;
    bool isPlayerChange = true;
    bool isChangeTran = false;
    engine::Ref<engine::GameObject> targetChanger;

    static void describe(engine::Describer<TargetChangerSet>& d);
};

/// A component and the tag to send it.
struct ComponentTAG {
    engine::Ref<engine::Component> component;
    std::string tag;

    static void describe(engine::Describer<ComponentTAG>& d);
};

/// The two actions one gimmick phase switches between.
struct ActionChange {
    GimmickActionType type = GimmickActionType::none;
    engine::Ref<ActionEvent> beforeAction;
    engine::Ref<ActionEvent> afterAction;

    static void describe(engine::Describer<ActionChange>& d);
};

/// The two actions one animation-event tag switches between.
struct ActionChangeAni {
    std::string tag;
    engine::Ref<ActionEvent> beforeAction;
    engine::Ref<ActionEvent> afterAction;

    static void describe(engine::Describer<ActionChangeAni>& d);
};

/// An animation-event tag and the action it runs, optionally only while animator parameters hold
/// given values (check; isOr: any one of them, else all). Runs once unless isMany.
struct ActionAniComponent {
    std::string CONTENTS;  // designer's note
    bool isMany = false;
    bool isEnable = true;
    std::string tag;
    engine::Ref<ActionEvent> action;
    bool check = false;
    bool isOr = false;
    std::vector<AniParameter> parameters;

    static void describe(engine::Describer<ActionAniComponent>& d);
};

/// One weight ramp of a CCD limb solver: where it points, how its weight runs, what follows.
struct ChangerCCDIK {
    std::string tag;
    engine::Ref<engine::Transform> target;
    bool isPlayerTarget = false;  // aim at the player's hip when there is no target
    bool isChangePos = false;
    engine::Vector3 targetPos = engine::Vector3::zero();  // the target's local position with isChangePos
    engine::Ref<engine::CCDIK> targetIK;
    ChangerFloat STween;  // the weight over time
    float delayTime = 0;  // scaled seconds before the ramp
    engine::Ref<ActionEvent> action;  // run when the ramp ends

    /// Points the solver at its target (see the source). False, with a log line naming the entry,
    /// when the entry has no solver, or must move a target it does not have: the entry is skipped.
    bool targetCheck();
    static void describe(engine::Describer<ChangerCCDIK>& d);
};

/// A layer switch and its way back.
struct LayerChanger {
    std::string Content;  // designer's note
    engine::Ref<engine::GameObject> target;
    int32_t changeLayer = 0;
    engine::Ref<ActionEvent> changeAction;
    bool isChangeEnable = false;
    bool isChangeMany = false;
    int32_t agoLayer = 0;
    engine::Ref<ActionEvent> resetAction;
    bool isResetEnable = false;
    bool isResetMany = false;

    static void describe(engine::Describer<LayerChanger>& d);
};

/// The objects one switch turns on or off.
struct enableObjects {
    std::vector<engine::Ref<engine::Transform>> activeObj;         // objects activated or deactivated
    std::vector<engine::Ref<engine::Collider>> colliderObj;        // colliders enabled or disabled
    std::vector<engine::Ref<engine::MeshCollider>> meshColliderObj;
    std::vector<engine::Ref<engine::Renderer>> meshRendererObj;    // renderers shown or hidden
    std::vector<engine::Ref<dispersePixels>> disperseObj;          // enabling one runs its effect
    std::vector<engine::Ref<engine::Behaviour>> componentObj;      // components enabled or disabled

    /// Activates (on) or deactivates the objects of activeObj, then enables or disables the
    /// colliders, mesh colliders, renderers, dispersal effects and components, in that order.
    /// Entries that are empty or gone are passed over.
    void switchAll(bool on) const;
    static void describe(engine::Describer<enableObjects>& d);
};

} // namespace qmr
