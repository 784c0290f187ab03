#pragma once
// The on-screen button that passes control from one playable character to the next, and the
// scene's one switching authority. It keeps, per character, the camera pivot, size and follow
// speed the rig had while that character was in control, and the section the character is in.
// Within a section the camera travels to the next character; across sections the screen fades to
// black, the rig is placed at the next character at once and the screen clears.
//
// Index
//   PlayerChangeSet .. one switchable character and its camera state
//   PlayerChangeBtn .. the button: switching, the camera hand-over, the fade, the lock rules
#include "core/GameObject.h"
#include "core/Ref.h"
#include "gimmicks/DoTweenSet.h"
#include "time/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Image;
class Transform;
} // namespace engine

namespace qmr {

class ActionEvent;
class PlayerCtrl;

struct PlayerChangeSet {
    engine::Ref<PlayerCtrl> player;
    engine::Ref<engine::Transform> camPivot;  // what the rig follows for this character
    float camSize = 0;                        // the camera's orthographic size
    float camSpeed = 0;                       // the rig's follow factor
    std::string SectionName;                  // the area the character is in
    engine::Ref<ActionEvent> lookAtAction;    // run when control leaves this character

    static void describe(engine::Describer<PlayerChangeSet>& d);
};

class PlayerChangeBtn : public engine::Behaviour {
public:
    static engine::Ref<PlayerChangeBtn> instens;

    engine::Ref<engine::Image> btnImage;   // hidden while switching is locked
    DoTweenSet camTweenSettings;           // the size tween handed to the rig; eases in-out cubic
    std::vector<PlayerChangeSet> players;  // at least two; with fewer the button stays locked
    int32_t playerNum = 0;                 // the entry in control
    engine::Ref<engine::Image> fadeImage;  // full-screen image faded for switches across sections
    bool isChangeLock = false;             // presses do nothing while set

    void awake() override;
    void onDestroy() override;
    /// The lock rules, once per frame.
    void update() override;

    /// The press: the entry after the current one, the first after the last.
    void playerChange();
    /// Switches to entry `nextPlayerNum`; nothing while locked, a logged refusal outside the list.
    void playerChange(int nextPlayerNum);
    void lockOff();
    /// Hands the camera and the player role to the current entry.
    void camChange();

    /// The current entry's section; an empty name is logged and stored all the same.
    void sectionSet(const std::string& sectionName);
    /// The section of every entry of `player`.
    void sectionSet(PlayerCtrl* player, const std::string& sectionName);
    void camSetting(engine::Transform* camFollower, float camSize, float camSpeed);
    void camSettingSpeed(float camSpeed);
    void camSettingSize(float camSize);
    void camSettingFollow(engine::Transform* camFollower);

    static void describe(engine::Describer<PlayerChangeBtn>& d);

private:
    /// The entry at `index`, or null (logged, naming `what`) outside the list.
    PlayerChangeSet* entry(int index, const char* what);
    engine::Routine fade(int incoming);
    void setLocked(bool locked, bool hide);
};

} // namespace qmr
