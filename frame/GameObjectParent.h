#pragma once
// Base of almost every game component: the stop and start hooks that GameManager drives, the
// designer's note and, on the first frame, the registration for stopping time.
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Renderer;
}

namespace qmr {

class ActionEvent;

class GameObjectParent : public engine::Behaviour {
public:
    bool checkCONTENTS = false;  // editor switch for showing the note
    std::string CONTENTS;        // designer's note, appended to log lines
    bool isTimeStop = false;     // between a timeStop and the next timeStart
    bool isGuiTest = false;      // editor switch for debug drawing
    /// Outlined by the input hub when the player taps this object; empty means no outline.
    std::vector<engine::Ref<engine::Renderer>> outLineRenderer;
    bool firstStart = false;     // registered with a GameManager

    /// First frame: startSet. A kind with its own first-frame step calls this one too.
    void start() override;

    virtual void timeStop();
    virtual void timeStart();
    virtual void guiSetting();
    /// Replaces the action run for `tag`; kinds without replaceable actions only log.
    virtual void changeAction(const std::string& tag, ActionEvent* action);

    /// Registers timeStop and timeStart with the scene's GameManager, once per component.
    void startSet();

    static void describe(engine::Describer<GameObjectParent>& d);
};

} // namespace qmr
