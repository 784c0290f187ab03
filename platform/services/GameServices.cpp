/*
 * Turns sign-in and unlock requests into MainThread tasks that carry an answer fixed when the
 * request was made. A sign-in task updates signedIn_ and then tells the listeners; an unlock task
 * keeps the name and then calls its outcome. Unlocked names go to a file in the save folder,
 * unlockedInMemory_ holds those that could not go there, and unlocked() joins the two.
 */
#include "services/GameServices.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "save/SaveStore.h"
#include "services/MainThread.h"
#include "services/PlatformService.h"

#include <fstream>

namespace engine {

GameServices& GameServices::current() { return Engine::current().service<PlatformService<GameServices>>().get(); }

void GameServices::install(Engine& engine, std::unique_ptr<GameServices> services) {
    engine.service<PlatformService<GameServices>>().install(std::move(services));
}

std::unique_ptr<GameServices> GameServices::makeDefault() { return std::make_unique<DesktopGameServices>(); }

void GameServices::addSignInSucceeded(Listener listener) {
    if (listener) succeeded_.push_back(std::move(listener));
}

void GameServices::addSignInFailed(Listener listener) {
    if (listener) failed_.push_back(std::move(listener));
}

void GameServices::notifySignIn(bool succeeded) {
    // A copy: a listener may add listeners.
    const std::vector<Listener> listeners = succeeded ? succeeded_ : failed_;
    for (const Listener& l : listeners) l();
}

// ---- desktop ----

namespace {

// The file holds one name a line, so a name with a line feed would read back as two.
bool oneLine(std::string_view name) { return name.find_first_of("\r\n") == std::string_view::npos; }

} // namespace

void DesktopGameServices::initialize() {
    if (initialized_) return;
    initialized_ = true;
    log::info("Game services started");
}

void DesktopGameServices::signIn() {
    ++signInRequests_;
    initialize();
    // Repeated calls are still counted above, but only one sign-in is in flight at a time, so
    // listeners hear one answer for it.
    if (signedIn_ || signInPending_) return;
    signInPending_ = true;
    // Read now, so a later setSignInSucceeds does not change a sign-in already posted.
    const bool succeeds = signInSucceeds_;
    std::weak_ptr<int> alive = alive_;
    MainThread::current().post([this, alive, succeeds] {
        // Must come before any member is touched: the kit may have been replaced since the post,
        // and then `this` dangles.
        if (alive.expired()) return;
        // Both flags change before the listeners run, so a listener sees the new state and may
        // call signIn again after a failure.
        signInPending_ = false;
        signedIn_ = succeeds;
        log::info("{}", succeeds ? "Game services: signed in" : "Game services: sign-in failed");
        notifySignIn(succeeds);
    });
}

void DesktopGameServices::signOut() {
    if (!signedIn_) return;
    signedIn_ = false;
    log::info("Game services: signed out");
}

void DesktopGameServices::showAchievements() {
    ++achievementScreens_;
    log::info("Achievements screen");
}

void DesktopGameServices::setAchievements(std::vector<std::string> names) {
    // An empty list still sets known_, so no name is known then, unlike before the first call,
    // when every name is.
    known_ = std::set<std::string>(names.begin(), names.end());
}

std::optional<Achievement> DesktopGameServices::findAchievement(std::string_view name) const {
    const std::string key(name);
    if (known_ && !known_->contains(key)) return std::nullopt;
    return Achievement{key, unlocked().contains(key)};
}

void DesktopGameServices::unlockAchievement(std::string_view name, Outcome outcome) {
    const std::string key(name);
    unlockRequests_.push_back(key);
    // Decided at the request: signing out before the task runs does not turn a true answer into
    // false.
    const bool succeeds = signedIn_ && unlockSucceeds_ && findAchievement(key).has_value();
    std::weak_ptr<int> alive = alive_;
    MainThread::current().post([this, alive, key, succeeds, outcome = std::move(outcome)] {
        if (alive.expired()) return;
        // Kept before the outcome is called, so the callback already finds the achievement
        // unlocked.
        if (succeeds) keepUnlocked(key);
        if (outcome) outcome(succeeds);
    });
}

std::optional<std::filesystem::path> DesktopGameServices::file() const {
    const SaveStore* store = SaveStore::tryCurrent();
    if (!store || store->folder().empty()) return std::nullopt;
    return store->folder() / fileName;
}

std::set<std::string> DesktopGameServices::unlocked() const {
    std::set<std::string> names = unlockedInMemory_;
    const std::optional<std::filesystem::path> path = file();
    if (!path) return names;
    std::ifstream in(*path, std::ios::binary);
    // A missing file leaves the stream failed, so the loop ends at once and only the names in
    // memory remain.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

void DesktopGameServices::keepUnlocked(const std::string& name) {
    const std::optional<std::filesystem::path> path = file();
    if (!path || !oneLine(name)) {
        if (!path) log::error("Achievement \"{}\" is not written to {}: the save store has no folder", name, fileName);
        else log::error("Achievement \"{}\" is not written to {}: a name must be one line", name, fileName);
        unlockedInMemory_.insert(name);
        return;
    }
    // Keeps a repeated unlock from appending a second line for the same name.
    if (unlocked().contains(name)) return;
    std::ofstream out(*path, std::ios::binary | std::ios::app);
    out << name << '\n';
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    out.close();
    if (!out) {
        log::error("Achievement \"{}\" cannot be written to {}", name, path->string());
        unlockedInMemory_.insert(name);
    }
}

} // namespace engine
