#pragma once
// The game's own helper library, all class-wide: numeric rules whose boundaries many components
// rely on, turning toward targets, stage save names, subtree searches, component copies, and thin
// wrappers over platform services (toast, attribution event, the device's system language).
//
// Index
//   waits ............... WaitFrame
//   numbers ............. absFloat, directionFloat, ratio, roundingOff, checkRange, MinMaxRange, Angle180
//   vectors and turns ... distanceXZ, lookAtTarget, rotateTargetRotate
//   random .............. RandomIndex
//   stages .............. getStageName, getRealStageNum
//   languages ........... ToCountryCode, ToCountryCodeSetLanguage
//   screen .............. screenPoint, CalsPixel
//   objects ............. getChildsComponent, initCall, CopyComponent, newGizmo, setGizmo
//   services ............ ShowToast, adJustEvent
#include "core/Component.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Transform.h"
#include "frame/StageNum.h"
#include "math/Vector.h"
#include "reflect/Codec.h"
#include "services/Device.h"
#include "time/Routine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmr {

class TestGizmo;

/// How a value is compared with a bound in range tests; any other stored value tests false.
enum class CheckType : int32_t { UP = 0, DOWN = 1, EQUAL = 2, UP_AND_EQUAL = 3, DOWN_AND_EQUAL = 4 };

constexpr auto enumEntries(CheckType) {
    using C = CheckType;
    return std::to_array<engine::EnumEntry<CheckType>>({{C::UP, "UP"},
                                                        {C::DOWN, "DOWN"},
                                                        {C::EQUAL, "EQUAL"},
                                                        {C::UP_AND_EQUAL, "UP_AND_EQUAL"},
                                                        {C::DOWN_AND_EQUAL, "DOWN_AND_EQUAL"}});
}

namespace VantleLibray {

/// The inspector's label, range and tooltip for a designer field. Nothing reads it at run time.
struct VantleName {
    std::string name;
    bool range = false;  // min and max were given
    float min = 0;
    float max = 0;
    bool isDevelop = false;  // a developer-only field
    std::string tooltip;

    explicit VantleName(bool isDevelop = false) : isDevelop(isDevelop) {}
    explicit VantleName(const char* name, bool isDevelop = false) : name(name), isDevelop(isDevelop) {}
    VantleName(const char* name, const char* tooltip, bool isDevelop = false)
        : name(name), isDevelop(isDevelop), tooltip(tooltip) {}
    VantleName(const char* name, float min, float max, bool isDevelop = false)
        : name(name), range(true), min(min), max(max), isDevelop(isDevelop) {}
    VantleName(const char* name, float min, float max, const char* tooltip, bool isDevelop = false)
        : name(name), range(true), min(min), max(max), isDevelop(isDevelop), tooltip(tooltip) {}
};

} // namespace VantleLibray

class vantleTooth {
public:
    vantleTooth() = delete;

    /// Computed on the first read of CalsPixel and kept; (0, 0) until then.
    static engine::Vector2 calsPixel;

    // ---- waits ----
    /// The end-of-frame wait every routine yields: `co_await vantleTooth::WaitFrame();`. A plain
    /// marker value, so any number of routines may wait on it at once.
    static engine::WaitAwaiter WaitFrame() { return engine::endOfFrame(); }

    // ---- numbers ----
    static float absFloat(float value);
    /// 0, 1 or -1 by the sign of `value`.
    static int directionFloat(float value);
    /// value / baseValue, unguarded: a zero base gives an infinite or undefined result.
    static float ratio(float value, float baseValue);
    /// value over the distance between the two bounds, unguarded.
    static float ratio(float value, float startValue, float endValue);
    /// `value` rounded to a multiple of `unit`, halves toward zero. Multiples are counted in the
    /// unit's decimal form (0.1 as a tenth), so a value on the grid comes back as itself and a
    /// value within float error of a half counts as a half. A unit of 0 or less (or not a number)
    /// is logged and gives `value` back unchanged (0 stays 0 without a log line).
    static float roundingOff(float value, float unit);
    /// `value` clamped to [min, max] (min wins when the bounds cross).
    static float checkRange(float value, float min, float max);
    static float MinMaxRange(float min, float max, float value);
    /// Compares `dis` with `range` by `checkType`; a non-zero `rangeMin` closes the range on the
    /// other side (an upper bound for the up kinds, a lower bound for the down kinds, a second
    /// accepted value for EQUAL). Float equality is exact.
    static bool checkRange(CheckType checkType, float dis, float range, float rangeMin);
    static bool checkRange(CheckType checkType, int dis, int range, int rangeMin);
    /// Degrees: angle when below 180, else angle - 360, applied once.
    static float Angle180(float angle);

    // ---- vectors and turns ----
    static engine::Vector3 distanceXZ(engine::Vector3 vector);
    /// Turns rotateTarget's world yaw to face lookTarget; pitch and roll are kept.
    static void lookAtTarget(engine::Transform* rotateTarget, engine::Transform* lookTarget);
    /// One turning step of `rotate` toward `look` at rotateSpeedReal degrees per scaled second;
    /// true while still turning. Pitch and roll become 0 on every step that turns.
    static bool rotateTargetRotate(engine::Transform* look, engine::Transform* rotate, float rotateSpeedReal);
    static bool rotateTargetRotate(engine::Vector3 look, engine::Transform* rotate, float rotateSpeedReal);

    // ---- random ----
    /// An index in [0, length) from the engine's random source; not uniform (0 comes out more
    /// often). 0 for a length of 1 or less.
    static int RandomIndex(int length);

    // ---- stages ----
    /// The name a stage's checkpoint and replay state are saved under; "None" for non-stages.
    static std::string getStageName(StageNum stageNumber);
    /// The scene that continues a stage from a checkpoint; other values come back unchanged.
    static StageNum getRealStageNum(StageNum stageNumber);

    // ---- languages ----
    /// The culture code of a system language ("ko-KR"); "zz-US" for a language without one.
    static std::string ToCountryCode(engine::SystemLanguage language);
    /// Sets and saves the game's language from a system language, through the hub's GameData.
    static void ToCountryCodeSetLanguage(engine::SystemLanguage language);

    // ---- screen ----
    /// A pixel position as a fraction of the screen size.
    static engine::Vector2 screenPoint(engine::Vector2 clickPos);
    /// (2 - width / 1600, 2 - height / 900) of the screen at the first read, then kept.
    static engine::Vector2 CalsPixel();

    // ---- objects ----
    /// Appends every T of target's subtree to `list`, depth first: an object's components in
    /// order, then each child in order with its whole subtree. Inactive objects and disabled
    /// components are included. Returns `list`.
    template <class T> static std::vector<T*>& getChildsComponent(engine::Transform& target, std::vector<T*>& list) {
        for (T* found : target.gameObject().template getComponentsInChildren<T>(true)) list.push_back(found);
        return list;
    }
    /// Calls init on every I_Init of the target's subtree, in getChildsComponent order.
    static void initCall(engine::GameObject* target);
    /// Adds to `destination` a new component of the run-time class of `original` and copies every
    /// described designer field into it (references, lists and assets shared, not duplicated).
    /// Play state (described with `state`, records' included) and the enabled flag are not
    /// copied: the copy starts as if it had never run. The copy wakes before its fields are set,
    /// as any added component. Null, logged, when either is missing or the class cannot be made.
    template <class T> static T* CopyComponent(T* original, engine::GameObject* destination) {
        const engine::Component* source = dynamic_cast<const engine::Component*>(original);
        if (!source || !destination) {
            engine::log::error("CopyComponent needs a component to copy and an object to copy it to");
            return nullptr;
        }
        return dynamic_cast<T*>(copyComponent(*source, *destination));
    }
    /// A new object in the active scene carrying a fresh marker; null, logged, without a scene.
    static TestGizmo* newGizmo();
    /// A fresh marker added to target's object; null, logged, without a target.
    static TestGizmo* setGizmo(engine::Transform* target);

    // ---- services ----
    /// Shows `msg` as a short native toast.
    static void ShowToast(const std::string& msg);
    /// Sends the attribution event named `eventName`.
    static void adJustEvent(const std::string& eventName);

private:
    static engine::Component* copyComponent(const engine::Component& original, engine::GameObject& destination);
};

} // namespace qmr
