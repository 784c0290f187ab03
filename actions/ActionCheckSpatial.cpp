/*
 * Measures where targets stand relative to key transforms and picks the actions that follow. The
 * angle nodes finish inside one action(): a first pass refreshes keyList and normalises the
 * entries, a second measures them and gathers an AngleOutcome that decides on the chain. The range
 * node spreads its test over frames: start() must have filled keyList, action() starts a coroutine
 * per key, and watchers records them so that reset() can stop them. Actions run here may change
 * the maps being walked, hence the copied keys and repeated lookups.
 */
#include "actions/ActionCheckSpatial.h"

#include "log/Log.h"
#include "frame/GameManager.h"
#include "frame/vantleTooth.h"
#include "reflect/Describer.h"

#include <cmath>
#include <limits>
#include <utility>

namespace qmr {
namespace {

/// rangeMin 0 becomes -range, the bounds are put in order and a missing target becomes the player.
void normalise(DisCheckAction& entry, engine::Transform* player) {
    // Range 30 with rangeMin 0 becomes -30 to 30. Range -30 first gets rangeMin 30, which the swap
    // below turns into -30 to 30 too.
    if (entry.rangeMin == 0) entry.rangeMin = -entry.range;
    if (entry.range < entry.rangeMin) std::swap(entry.range, entry.rangeMin);
    if (!entry.target && player) entry.target = player;
}

/// Degrees in [-180, 180]: 0 straight ahead of `key`, positive to its right.
float bearing(const engine::Transform& key, const engine::Transform& target) {
    // The target in the key's own axes, with height (y) ignored: local (1, 0, 1) gives atan2(1,
    // 1), 45 degrees, and (-1, 0, 1) gives -45.
    const engine::Vector3 local = key.inverseTransformPoint(target.position());
    return std::atan2(local.x, local.z) * 57.29578f;
}

struct AngleOutcome {
    bool matched = false;  // some entry passed
    bool missing = false;  // some entry could not be measured
};

// Takes the reference by value, since the action may remove the entry that held it.
void runAction(engine::Ref<ActionEvent> action) {
    if (action) action->action();
}

/// One entry: measure, then its true action or actionFalse. `entry` is not touched after an action runs.
void testBearing(const ActionEvent& node, const engine::Ref<engine::Transform>& keyRef, DisCheckAction& entry,
                 AngleOutcome& outcome) {
    // A disabled entry sets neither flag, so a run with only such entries counts as unmatched and
    // chains.
    if (!entry.isEnable) return;
    engine::Transform* key = keyRef.get();
    engine::Transform* target = entry.target.get();
    if (!key || !target) {
        engine::log::info("{}: the angle entry \"{}\" has no {}; its test fails", node.name(), entry.tag,
                          key ? "target" : "key transform");
        outcome.missing = true;
        runAction(entry.actionFalse);
        return;
    }
    entry.checkValue = bearing(*key, *target);
    if (vantleTooth::checkRange(entry.checkType, entry.checkValue, entry.range, entry.rangeMin)) {
        // Set before the action runs, so an entry with isMany false is already off if its action
        // fires this node again.
        entry.isEnable = entry.isMany;
        outcome.matched = true;
        runAction(entry.action);
    } else {
        runAction(entry.actionFalse);
    }
}

/// A watcher's id while its routine runs to its first wait.
constexpr engine::RoutineId startingWatcher = std::numeric_limits<engine::RoutineId>::max();

} // namespace

// ---- ActionCheckAngle ----

void ActionCheckAngle::action() {
    engine::Transform* player = GameManager::stagePlayer();
    keyList.clear();
    for (auto& [key, entry] : checkList) {
        keyList.push_back(key);
        normalise(entry, player);
    }
    AngleOutcome outcome;
    // By index: an entry's action may change the map.
    for (size_t i = 0; i < checkList.size(); ++i) {
        const engine::Ref<engine::Transform> key = checkList.entries[i].first;
        testBearing(*this, key, checkList.entries[i].second, outcome);
    }
    if (outcome.missing) return;
    if (!outcome.matched || !isNextActionFalseCall) actionBase();
}

// ---- ActionCheckAngleMulti ----

void ActionCheckAngleMulti::action() {
    engine::Transform* player = GameManager::stagePlayer();
    keyList.clear();
    for (auto& [key, storage] : checkList) {
        keyList.push_back(key);
        for (DisCheckAction& entry : storage.data) normalise(entry, player);
    }
    // One outcome for all keys: a single entry that cannot be measured keeps the whole node from
    // chaining.
    AngleOutcome outcome;
    for (size_t i = 0; i < checkList.size(); ++i) {
        const engine::Ref<engine::Transform> key = checkList.entries[i].first;
        // i is tested again because an action may shrink the map, and entries[i] would then be out
        // of bounds.
        for (size_t j = 0; i < checkList.size() && j < checkList.entries[i].second.data.size(); ++j)
            testBearing(*this, key, checkList.entries[i].second.data[j], outcome);
    }
    if (outcome.missing) return;
    if (!outcome.matched || !isNextActionFalseCall) actionBase();
}

// ---- ActionCheckRange ----

void ActionCheckRange::start() {
    // action() walks this list, not checkList, so a key added to the map later gets no watcher
    // unless it is listed here too.
    keyList.clear();
    for (const auto& [key, entry] : checkList) keyList.push_back(key);
    ActionEvent::start();
}

void ActionCheckRange::action() {
    // A watcher's first step runs inside startRoutine and may run actions that change keyList; the
    // copy keeps this loop valid.
    const std::vector<engine::Ref<engine::Transform>> keys = keyList;
    for (const engine::Ref<engine::Transform>& key : keys) {
        DisCheckAction* entry = entryOf(key);
        if (!entry || !entry->isEnable) continue;
        if (watcherRuns(key)) {
            engine::log::info("코루틴이 있습니다{}", entry->tag);
            continue;
        }
        forgetWatcher(key);
        // Listed before it starts: the watcher may pass, and unlist itself, before startRoutine returns.
        watchers.entries.emplace_back(key, startingWatcher);
        const engine::RoutineId id = startRoutine(watch(key));
        // Only a record still holding the placeholder gets the id. A watcher that has already
        // passed removed its record, and nothing is added back.
        for (auto& [k, running] : watchers)
            if (k.id() == key.id() && running == startingWatcher) running = id;
    }
    actionBase();
}

void ActionCheckRange::reset() {
    // A placeholder marks a watcher that has no id yet to stop it by. Entries keep their isEnable,
    // so one that is used up stays off after a reset.
    for (const auto& [key, id] : watchers)
        if (id != startingWatcher) stopRoutine(id);
    watchers.entries.clear();
    ActionEvent::reset();
}

// The key comes by value because the coroutine outlives the caller's list.
engine::Routine ActionCheckRange::watch(engine::Ref<engine::Transform> key) {
    for (bool first = true;; first = false) {
        if (!first) co_await vantleTooth::WaitFrame();
        // Looked up anew each round, as the pointer might not survive a change of checkList during
        // the wait.
        DisCheckAction* entry = entryOf(key);
        engine::Transform* from = key.get();
        engine::Transform* to = entry ? entry->target.get() : nullptr;
        if (!entry || !from || !to) {
            engine::log::info("{}: the range watch \"{}\" lost its {}; it ends", name(), entry ? entry->tag : "",
                              from ? "target" : "key transform");
            forgetWatcher(key);
            co_return;
        }
        const float dis = engine::distance(from->position(), to->position());
        entry->checkValue = dis;
        if (!first) engine::log::info("{} CheckRange의 dis 값{}", entry->Content, dis);
        if (vantleTooth::checkRange(entry->checkType, dis, entry->range, entry->rangeMin)) {
            // The watcher ends after one pass either way; isMany only leaves the entry enabled, so
            // that a later action() can start a new one.
            entry->isEnable = entry->isMany;
            const std::string tag = entry->tag;
            runAction(entry->action);
            // Unlisted only once the action has returned: if it fires this node again, action()
            // still finds this watcher's record for the key.
            forgetWatcher(key);
            engine::log::info("코루틴 리스트에서 제거{}", tag);
            co_await vantleTooth::WaitFrame();
            co_return;
        }
        runAction(loopAction);
    }
}

// The pointer holds only until checkList changes, so callers must not keep it across a wait or an
// action.
DisCheckAction* ActionCheckRange::entryOf(const engine::Ref<engine::Transform>& key) {
    for (auto& [k, entry] : checkList)
        if (k.id() == key.id()) return &entry;
    return nullptr;
}

bool ActionCheckRange::watcherRuns(const engine::Ref<engine::Transform>& key) const {
    for (const auto& [k, id] : watchers)
        if (k.id() == key.id()) return id == startingWatcher || isRoutineRunning(id);
    return false;
}

void ActionCheckRange::forgetWatcher(const engine::Ref<engine::Transform>& key) {
    std::erase_if(watchers.entries, [&](const auto& w) { return w.first.id() == key.id(); });
}

// ---- ActionCheckRangeInOut ----

void ActionCheckRangeInOut::action() {
    // The size is read again each round, so a list changed by a pair's action is not overrun.
    for (size_t i = 0; i < list.size(); ++i) list[i].checkAction();
    actionBase();
}

// ---- descriptions ----

void ActionCheckAngle::describe(engine::Describer<ActionCheckAngle>& d) {
    d.base<ActionEvent>();
    d.field("checkList", &ActionCheckAngle::checkList);
    d.field("isNextActionFalseCall", &ActionCheckAngle::isNextActionFalseCall);
    d.state("keyList", &ActionCheckAngle::keyList);
}
QMR_REGISTER(ActionCheckAngle);

void ActionCheckAngleMulti::describe(engine::Describer<ActionCheckAngleMulti>& d) {
    d.base<ActionEvent>();
    d.field("checkList", &ActionCheckAngleMulti::checkList);
    d.field("isNextActionFalseCall", &ActionCheckAngleMulti::isNextActionFalseCall);
    d.state("keyList", &ActionCheckAngleMulti::keyList);
}
QMR_REGISTER(ActionCheckAngleMulti);

void ActionCheckRange::describe(engine::Describer<ActionCheckRange>& d) {
    d.base<ActionEvent>();
    d.field("loopAction", &ActionCheckRange::loopAction);
    d.field("checkList", &ActionCheckRange::checkList);
    d.state("keyList", &ActionCheckRange::keyList);
    d.state("watchers", &ActionCheckRange::watchers);
}
QMR_REGISTER(ActionCheckRange);

void ActionCheckRangeInOut::describe(engine::Describer<ActionCheckRangeInOut>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionCheckRangeInOut::list);
}
QMR_REGISTER(ActionCheckRangeInOut);

} // namespace qmr
