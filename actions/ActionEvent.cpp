#include "actions/ActionEvent.h"

#include "core/GameObject.h"
#include "gimmicks/SEventObject.h"
#include "log/Log.h"
#include "reflect/Describer.h"
#include "scene_io/ContentChecks.h"
#include "time/Routine.h"

#include <algorithm>
#include <unordered_map>

namespace qmr {
namespace {

// Chain steps (actionBase calls that run successors) nested on the stack now, and whether the
// chain they belong to was stopped. Chains run on the frame's one thread and unwind before they
// return, so between chains these are always 0 and false: they carry nothing from one chain,
// frame or engine to the next.
int chainDepth = 0;
bool chainStopped = false;

// One chain step. A stopped chain stays stopped until its outermost step returns, so a fan-out
// anywhere in the loop cannot start it again.
class ChainStep {
public:
    ChainStep() { ++chainDepth; }
    ~ChainStep() {
        if (--chainDepth == 0) chainStopped = false;
    }
    ChainStep(const ChainStep&) = delete;
    ChainStep& operator=(const ChainStep&) = delete;
};

} // namespace

void ActionEvent::awake() {
    baseSObject = gameObject().getComponent<SEventObject>();
    rememberUseCheck = isUseCheck;
}

void ActionEvent::changeAction(const std::string&, ActionEvent* action) { nextAction = {engine::Ref<ActionEvent>(action)}; }

void ActionEvent::actionTarget(engine::Transform*) { action(); }

void ActionEvent::action() { actionBase(); }

void ActionEvent::action(engine::Object*, int) { action(); }

void ActionEvent::reset() {
    if (isReset) return;
    reCall = false;
    isReset = true;
    isUseCheck = rememberUseCheck;
    nextNum = 0;
    // A successor's reset may rewire this node; walk what was wired when the reset began.
    const std::vector<engine::Ref<ActionEvent>> next = nextAction;
    for (const engine::Ref<ActionEvent>& n : next)
        if (n) n->reset();
}

void ActionEvent::targetChange(engine::Transform*) { engine::log::info("이 액션은 타겟 변동이 없습니다"); }

void ActionEvent::playerChange(engine::Transform*) { engine::log::info("이 액션은 타겟 변동이 없습니다"); }

JoyState ActionEvent::inputJoyBtn(int, JoyState nowJoyState, engine::Transform*) { return nowJoyState; }

engine::Vector3 ActionEvent::setVector3(engine::Vector3 value) { return value; }

void ActionEvent::startPos(engine::Vector3) { logNoHandler(); }
void ActionEvent::ingPos(engine::Vector3) { logNoHandler(); }
void ActionEvent::endPos(engine::Vector3) { logNoHandler(); }
void ActionEvent::focusOutAction() { logNoHandler(); }
void ActionEvent::actionStop() { logNoHandler(); }

void ActionEvent::actionBase() {
    isReset = false;
    if (notReCall) {
        reCall = false;
        isUseCheck = rememberUseCheck;
    }
    if (nextAction.empty()) return;
    const ChainStep step;
    switch (nextStyle) {
    case NextActionStyle::none: {
        if (nextNum < 0 || static_cast<size_t>(nextNum) >= nextAction.size()) {
            engine::log::info("{}: nextNum {} is outside its {} next actions; nothing runs", name(), nextNum,
                              nextAction.size());
            return;
        }
        runEntry(static_cast<size_t>(nextNum));
        return;
    }
    case NextActionStyle::rotation: {
        // A list replaced by a shorter one leaves nextNum past its end: start over from the first entry.
        if (nextNum < 0 || static_cast<size_t>(nextNum) >= nextAction.size()) nextNum = 0;
        runEntry(static_cast<size_t>(nextNum));
        // The successor may have reset this node, re-entered it or replaced its list: read again.
        if (isReset) return;
        const int64_t next = static_cast<int64_t>(nextNum) + 1;
        nextNum = next >= static_cast<int64_t>(nextAction.size()) ? 0 : static_cast<int32_t>(next);
        return;
    }
    case NextActionStyle::recall:
        runEntry(0);
        return;
    case NextActionStyle::all:
        // The length is read before every entry, so a list replaced during the run goes on from the next index.
        for (size_t i = 0; i < nextAction.size(); ++i) runEntry(i);
        return;
    case NextActionStyle::dont:
        engine::log::info("다음 액션을 사용하지 않습니다");
        return;
    }
}

void ActionEvent::useChange() {
    if (!reCall) {
        reCall = true;
        isUseCheck = !isUseCheck;
        actionBase();
        return;
    }
    isReset = false;
    isUseCheck = !isUseCheck;
    if (nextStyle == NextActionStyle::rotation || nextStyle == NextActionStyle::recall) {
        reCall = false;
        actionBase();
    }
}

void ActionEvent::latchUse() {
    if (!reCall) {
        isUseCheck = true;
        reCall = true;
        actionBase();
        return;
    }
    isUseCheck = false;
    isReset = false;
    if (nextStyle == NextActionStyle::rotation || nextStyle == NextActionStyle::recall) {
        reCall = false;
        actionBase();
    }
}

void ActionEvent::reCallnextAction() {
    isReset = false;
    if (nextStyle == NextActionStyle::rotation || nextStyle == NextActionStyle::recall) {
        reCall = false;
        actionBase();
    }
}

engine::Routine ActionEvent::waitAction(float time) {
    co_await engine::seconds(time);
    actionBase();
}

int ActionEvent::getNextActionCount() const { return static_cast<int>(nextAction.size()); }

void ActionEvent::changeNextAction(std::vector<engine::Ref<ActionEvent>> changeActions) {
    nextAction = std::move(changeActions);
}

void ActionEvent::runEntry(size_t index) {
    if (index >= nextAction.size()) return;
    // Keep the target, not the slot: the successor may replace this node's list while it runs.
    engine::Ref<ActionEvent> next = nextAction[index];
    if (!next || chainStopped) return;
    // The outermost step belongs to the node the chain started at; each further one to a successor.
    if (chainDepth > maxChainDepth) {
        chainStopped = true;
        engine::log::error("{}: {} stops its chain after {} nested action calls; the chain calls itself without a wait",
                           name(), type().name, maxChainDepth);
        return;
    }
    next->action();
}

void ActionEvent::logNoHandler() const {
    engine::log::info("{} : 설정되어잇는 액션이없습니다 : {}", CONTENTS, name());
}

void ActionEvent::describe(engine::Describer<ActionEvent>& d) {
    d.base<GameObjectParent>();
    d.field("nextAction", &ActionEvent::nextAction);
    d.field("nextStyle", &ActionEvent::nextStyle);
    d.state("baseSObject", &ActionEvent::baseSObject);
    d.field("nextNum", &ActionEvent::nextNum);
    d.field("isUseCheck", &ActionEvent::isUseCheck);
    d.state("reCall", &ActionEvent::reCall);
    d.field("notReCall", &ActionEvent::notReCall);
    d.state("isReset", &ActionEvent::isReset);
    d.field("rememberUseCheck", &ActionEvent::rememberUseCheck);
    d.method("action", static_cast<void (ActionEvent::*)()>(&ActionEvent::action));
    d.method("reCallnextAction", &ActionEvent::reCallnextAction);
}
QMR_REGISTER(ActionEvent);

// ---- check: chains that call themselves ----

namespace {

// The successors a call of `node` may run before it returns, as actionBase picks them by style.
std::vector<const ActionEvent*> immediateSuccessors(const ActionEvent& node) {
    std::vector<const ActionEvent*> out;
    if (!node.chainsAtOnce()) return out;
    const std::vector<engine::Ref<ActionEvent>>& next = node.nextAction;
    auto add = [&](size_t i) {
        if (i < next.size())
            if (const ActionEvent* n = next[i].get()) out.push_back(n);
    };
    switch (node.nextStyle) {
    case NextActionStyle::none:
        if (node.nextNum >= 0) add(static_cast<size_t>(node.nextNum));
        break;
    case NextActionStyle::recall:
        add(0);
        break;
    case NextActionStyle::rotation:  // every entry comes in turn
    case NextActionStyle::all:
        for (size_t i = 0; i < next.size(); ++i) add(i);
        break;
    case NextActionStyle::dont:
        break;
    }
    return out;
}

// Groups of nodes that reach each other (strongly connected components, Tarjan's method without
// recursion, so a long chain in a file cannot exhaust the stack), each in node order; only groups
// that loop: two or more nodes, or one that is its own successor.
std::vector<std::vector<size_t>> loops(const std::vector<std::vector<size_t>>& edges) {
    constexpr size_t unseen = static_cast<size_t>(-1);
    const size_t count = edges.size();
    std::vector<size_t> order(count, unseen), low(count, 0);
    std::vector<bool> onStack(count, false);
    std::vector<size_t> stack;
    std::vector<std::pair<size_t, size_t>> walk;  // node, next edge to follow
    std::vector<std::vector<size_t>> found;
    size_t seen = 0;
    auto enter = [&](size_t v) {
        order[v] = low[v] = seen++;
        stack.push_back(v);
        onStack[v] = true;
        walk.emplace_back(v, 0);
    };
    for (size_t root = 0; root < count; ++root) {
        if (order[root] != unseen) continue;
        enter(root);
        while (!walk.empty()) {
            const size_t v = walk.back().first;
            if (walk.back().second < edges[v].size()) {
                const size_t w = edges[v][walk.back().second++];
                if (order[w] == unseen) enter(w);
                else if (onStack[w]) low[v] = std::min(low[v], order[w]);
                continue;
            }
            walk.pop_back();
            if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[v]);
            if (low[v] != order[v]) continue;
            std::vector<size_t> group;
            size_t w = unseen;
            do {
                w = stack.back();
                stack.pop_back();
                onStack[w] = false;
                group.push_back(w);
            } while (w != v);
            const bool selfLoop = std::find(edges[v].begin(), edges[v].end(), v) != edges[v].end();
            if (group.size() < 2 && !selfLoop) continue;
            std::sort(group.begin(), group.end());
            found.push_back(std::move(group));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string nodeName(const ActionEvent& node) { return node.name() + " (" + node.type().name + ")"; }

// One warning per loop of nodes that run each other without a wait: at run time such a chain
// goes round until it is stopped at maxChainDepth.
std::vector<std::string> warnAboutCallLoops(const std::vector<engine::GameObject*>& objects) {
    std::vector<const ActionEvent*> nodes;
    std::unordered_map<const ActionEvent*, size_t> indexOf;
    for (engine::GameObject* o : objects)
        for (const ActionEvent* node : o->getComponents<ActionEvent>()) {
            indexOf.emplace(node, nodes.size());
            nodes.push_back(node);
        }
    std::vector<std::vector<size_t>> edges(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        for (const ActionEvent* next : immediateSuccessors(*nodes[i]))
            if (auto it = indexOf.find(next); it != indexOf.end()) edges[i].push_back(it->second);

    // A loop of many nodes is named by its first few; the rest are counted.
    constexpr size_t namedNodes = 8;
    std::vector<std::string> warnings;
    for (const std::vector<size_t>& loop : loops(edges)) {
        const size_t shown = loop.size() > namedNodes ? namedNodes : loop.size();
        std::string names;
        for (size_t k = 0; k < shown; ++k)
            names += (k == 0 ? "" : k + 1 == loop.size() ? " and " : ", ") + nodeName(*nodes[loop[k]]);
        if (shown < loop.size()) names += " and " + std::to_string(loop.size() - shown) + " more";
        warnings.push_back(names + (loop.size() == 1 ? " runs itself" : " run each other") +
                           " without a wait; a run stops such a chain after " + std::to_string(maxChainDepth) +
                           " nested calls");
    }
    return warnings;
}

[[maybe_unused]] const bool callLoopCheckRegistered = (engine::registerContentCheck(warnAboutCallLoops), true);

} // namespace

void Action_Base::action() {
    engine::log::info("액션 발동 : {}", debugText);
    actionBase();
}

void Action_Base::describe(engine::Describer<Action_Base>& d) {
    d.base<ActionEvent>();
    d.field("debugText", &Action_Base::debugText);
}
QMR_REGISTER(Action_Base);

} // namespace qmr
