#pragma once
// The game-services kit: sign-in, sign-out, the achievements screen and achievement unlocks.
// Results (sign-in outcomes, unlock outcomes) reach the game on the main thread in a later frame,
// never inside the call that asked for them.
//
// The desktop implementation signs in or fails as it is set to (DesktopGameServices::
// setSignInSucceeds) and remembers unlocked achievements in "achievements.txt" in the save
// store's folder, one name a line, so they stay unlocked across runs.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

/// An achievement as the kit knows it.
struct Achievement {
    std::string name;
    bool unlocked = false;
};

class GameServices {
public:
    using Listener = std::function<void()>;
    using Outcome = std::function<void(bool succeeded)>;

    virtual ~GameServices() = default;

    /// Starts the kit's runtime; later calls do nothing.
    virtual void initialize() = 0;
    virtual bool isInitialized() const = 0;
    /// Starts the runtime when needed, then signs in. The outcome reaches the sign-in listeners.
    virtual void signIn() = 0;
    virtual bool isSignedIn() const = 0;
    /// Signs out at once; nothing when signed out. No listener is told.
    virtual void signOut() = 0;
    /// Opens the kit's achievements screen.
    virtual void showAchievements() = 0;
    /// The achievement called `name`, or nothing when the kit does not know it.
    virtual std::optional<Achievement> findAchievement(std::string_view name) const = 0;
    /// Asks the kit to unlock `name`; `outcome` gets the kit's answer. An unknown name or a
    /// signed-out user answers false.
    virtual void unlockAchievement(std::string_view name, Outcome outcome) = 0;

    /// Listeners of every sign-in that succeeds or fails, kept for the kit's life and told in the
    /// order added.
    void addSignInSucceeded(Listener listener);
    void addSignInFailed(Listener listener);

    /// The kit of the engine alive now (the desktop one unless another was installed).
    static GameServices& current();
    /// Replaces `engine`'s kit; null puts the desktop one back.
    static void install(Engine& engine, std::unique_ptr<GameServices> services);
    /// The desktop implementation.
    static std::unique_ptr<GameServices> makeDefault();

protected:
    /// Tells the listeners of `succeeded`'s kind. Call it on the main thread.
    void notifySignIn(bool succeeded);

private:
    std::vector<Listener> succeeded_;
    std::vector<Listener> failed_;
};

class DesktopGameServices final : public GameServices {
public:
    /// Where unlocked achievements are kept, in the save folder.
    static constexpr const char* fileName = "achievements.txt";

    void initialize() override;
    bool isInitialized() const override { return initialized_; }
    /// Answers as setSignInSucceeds says, through the main thread; nothing when signed in.
    void signIn() override;
    bool isSignedIn() const override { return signedIn_; }
    void signOut() override;
    /// Logs "Achievements screen" and counts the opening.
    void showAchievements() override;
    std::optional<Achievement> findAchievement(std::string_view name) const override;
    /// Answers true for a known name while signed in (unless set to fail), and then keeps the
    /// name in the file; false otherwise. Through the main thread.
    void unlockAchievement(std::string_view name, Outcome outcome) override;

    /// Whether the next sign-ins succeed (true unless set).
    void setSignInSucceeds(bool succeeds) { signInSucceeds_ = succeeds; }
    /// Whether unlocks succeed (true unless set).
    void setUnlockSucceeds(bool succeeds) { unlockSucceeds_ = succeeds; }
    /// The achievements the kit knows. Until this is called it knows every name.
    void setAchievements(std::vector<std::string> names);

    int signInRequests() const { return signInRequests_; }
    int achievementScreens() const { return achievementScreens_; }
    /// Every unlock asked for, in order.
    const std::vector<std::string>& unlockRequests() const { return unlockRequests_; }
    /// The names kept as unlocked (from the file, when the save store has a folder).
    std::set<std::string> unlocked() const;

private:
    std::optional<std::filesystem::path> file() const;
    void keepUnlocked(const std::string& name);

    bool initialized_ = false;
    bool signedIn_ = false;
    bool signInPending_ = false;
    bool signInSucceeds_ = true;
    bool unlockSucceeds_ = true;
    std::optional<std::set<std::string>> known_;
    std::set<std::string> unlockedInMemory_;  // without a save folder
    int signInRequests_ = 0;
    int achievementScreens_ = 0;
    std::vector<std::string> unlockRequests_;
    // Results posted to the main thread check it, so a kit replaced meanwhile is never reached.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace engine
