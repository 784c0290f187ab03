#pragma once
// The glue to the game-services kit (sign-in, sign-out, the achievements screen, achievement
// unlocks). It sits in the hub's subtree, registers itself with the hub during the hub's start-up
// and routes the kit's sign-in results to the hub. Each achievement name that the kit unlocked is
// remembered in the save store, so it is sent at most once per installation.
#include "core/Component.h"
#include "frame/I_Init.h"
#include "core/GameObject.h"

#include <string>

namespace qmr {

class GameServicesVantle : public engine::Behaviour, public I_Init {
public:
    /// Save address prefix of the unlock outcome of an achievement name.
    static constexpr const char* achievementCheck = "AchievementCheck?tag=";

    std::string selectedAchievement;  // the achievement looked up last; empty when the kit did not know it

    /// Creation: starts the kit's runtime when it is not running yet.
    void awake() override;
    /// Registers with the hub and subscribes the hub's sign-in handlers to the kit's results.
    void init() override;

    /// Starts sign-in unless signed in.
    void Login();
    bool IsAuthenticated();
    /// Signs out and tells the hub; nothing when signed out.
    void SignOut();
    /// The kit's achievements screen, or sign-in when signed out.
    void ShowAchievementUI();
    /// Unlocks the named achievement once.
    void UnlockAchievement(std::string title);

    static void describe(engine::Describer<GameServicesVantle>& d);
};

} // namespace qmr
