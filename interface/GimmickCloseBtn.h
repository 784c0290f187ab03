#pragma once
// The overlay shown while the player drags a selected gimmick: arrows for the drag axes and a
// close control that ends the use of the gimmick. It lives in its stage scene and registers with
// that scene's GameManager, which shows and hides it for actions and gimmicks.
#include "actions/ActionRecords.h"
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"

#include <vector>

namespace qmr {

class GimmickCloseBtn : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> parentTran;                // the overlay root
    engine::Ref<engine::GameObject> closeBtn;                  // the close control
    std::vector<engine::Ref<engine::GameObject>> upDown;       // arrows for vertical drags
    std::vector<engine::Ref<engine::GameObject>> rightLeft;    // arrows for horizontal drags
    bool isCancleBtnOn = false;                                // the overlay is in use

    /// Creation: the arrows, the close control and the overlay start hidden.
    void awake() override;
    /// Registers with the scene's GameManager (when there is one) and hides the close control.
    void onEnable() override;

    /// Shows the overlay with the arrows for `angle` and the close control.
    void closeBtnOn(XYZ angle);
    /// Shows the overlay with the arrows for `angle`, without the close control.
    void closeBtnOff(XYZ angle);
    /// Hides the whole overlay.
    void closeBtnOff();
    /// The close control's press: the scene's GameManager ends the use of the gimmick.
    void gimmickClose();
    /// Hide and show the overlay root while the game is paused; the pause menu calls them only
    /// while isCancleBtnOn is set.
    void pauseOn();
    void pauseOff();

    static void describe(engine::Describer<GimmickCloseBtn>& d);

private:
    void showArrows(XYZ angle);
};

} // namespace qmr
