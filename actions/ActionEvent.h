#pragma once
// The action node designers wire into graphs: it does its own work when run, then runs its
// successors (nextAction) the way nextStyle says. Every action kind derives from it.
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "math/Vector.h"
#include "player/MoveStates.h"
#include "time/Routine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace qmr {

class SEventObject;

/// Successor calls one chain may nest before it is stopped: far deeper than any graph a
/// designer draws, far shallower than the stack.
inline constexpr int maxChainDepth = 256;

/// How actionBase runs the successors. Any other stored value runs nothing.
enum class NextActionStyle : int32_t {
    none = 0,      // the entry at nextNum
    rotation = 1,  // the entry at nextNum, then nextNum moves on (wrapping)
    recall = 2,    // always entry 0
    all = 3,       // every entry in order
    dont = 4,      // none, with a log line
};

constexpr auto enumEntries(NextActionStyle) {
    using S = NextActionStyle;
    return std::to_array<engine::EnumEntry<NextActionStyle>>(
        {{S::none, "none"}, {S::rotation, "rotation"}, {S::recall, "recall"}, {S::all, "all"}, {S::dont, "dont"}});
}

/// Receives a vector from a sender and answers the vector it uses.
class SendVector {
public:
    virtual ~SendVector() = default;
    virtual engine::Vector3 setVector3(engine::Vector3 value) = 0;
};

/// Touch phases handed on by the input hub and selectable objects.
class MoveRotateGimmick {
public:
    virtual ~MoveRotateGimmick() = default;
    virtual void startPos(engine::Vector3 pos) = 0;
    virtual void ingPos(engine::Vector3 pos) = 0;
    virtual void endPos(engine::Vector3 pos) = 0;
    virtual void focusOutAction() = 0;
};

class ActionEvent : public GameObjectParent, public SendVector, public MoveRotateGimmick {
public:
    std::vector<engine::Ref<ActionEvent>> nextAction;  // empty entries are skipped
    NextActionStyle nextStyle = NextActionStyle::none;
    engine::Ref<SEventObject> baseSObject;  // the selectable object on the same object, found at creation
    int32_t nextNum = 0;            // successor run by none and rotation
    bool isUseCheck = false;        // toggle state: which of its two behaviours a toggle runs next
    bool reCall = false;            // set by a toggle's first use since the last reset
    bool notReCall = false;         // every run starts as a first use
    bool isReset = true;            // has not run since its last reset
    bool rememberUseCheck = false;  // isUseCheck at creation

    /// Creation step: finds the selectable object this node belongs to and remembers the scene's
    /// isUseCheck. A kind with its own creation step replaces it.
    void awake() override;
    /// Makes `action` the only successor; `tag` and nextNum are left alone.
    void changeAction(const std::string& tag, ActionEvent* action) override;

    virtual void actionTarget(engine::Transform* target);
    /// Runs the node: its own work (none here), then its successors.
    virtual void action();
    /// Run by a sender (a selectable object passes itself and its phase); the default ignores both.
    virtual void action(engine::Object* sender, int actionType);
    /// Back to the state after creation, then the successors that ran; stops at nodes already reset.
    virtual void reset();
    virtual void targetChange(engine::Transform* target);
    virtual void playerChange(engine::Transform* target);
    /// A joypad button (0 for A, 1 for B); answers the next stick state.
    virtual JoyState inputJoyBtn(int btn, JoyState nowJoyState, engine::Transform* option);
    engine::Vector3 setVector3(engine::Vector3 value) override;
    void startPos(engine::Vector3 pos) override;
    void ingPos(engine::Vector3 pos) override;
    void endPos(engine::Vector3 pos) override;
    void focusOutAction() override;
    virtual void actionStop();
    /// Whether every call may run the successors before it returns. Kinds that wait first, or
    /// let only some calls through (a cooldown, a counted gate), answer false: a loop of nodes
    /// through them cannot go round within one call. `quillmoor check` warns about the others.
    virtual bool chainsAtOnce() const { return true; }

    /// Runs the successors by nextStyle (the chain step every kind ends with). A chain nested
    /// deeper than maxChainDepth successor calls (one that calls itself without a wait) stops
    /// there with an error naming the node, and the frame goes on.
    void actionBase();
    /// The end of a toggle kind's action: flips isUseCheck and chains as the toggle rules say.
    void useChange();
    /// The latching form some kinds use instead: the first use sets isUseCheck and chains, the
    /// next clears it and chains only for rotation and recall (so with none or all the later uses
    /// repeat the first direction without chaining).
    void latchUse();
    /// Chains again for rotation and recall; reached by method name from scene data.
    void reCallnextAction();
    /// Waits `time` scaled seconds (frozen while time is stopped), then chains. Start it with startRoutine.
    engine::Routine waitAction(float time);
    int getNextActionCount() const;
    void changeNextAction(std::vector<engine::Ref<ActionEvent>> changeActions);

    static void describe(engine::Describer<ActionEvent>& d);

protected:
    ActionEvent() = default;

private:
    void runEntry(size_t index);
    void logNoHandler() const;
};

/// The plain node: logs its note and runs its successors (a junction in a graph).
class Action_Base : public ActionEvent {
public:
    std::string debugText;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<Action_Base>& d);
};

} // namespace qmr
