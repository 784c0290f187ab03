#pragma once
// The per-scene manager of every playable scene: finds the player and the camera rig, starts the
// stage at its checkpoint or section, stops and starts time for every registered component, drives
// the music parameters and switches the gimmick close button. Menu and logo scenes have none.
#include "actions/ActionRecords.h"
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/SceneManager.h"
#include "frame/Multicast.h"
#include "frame/StageNum.h"
#include "gimmicks/GetPlayerTran.h"
#include "math/Color.h"
#include "math/Vector.h"
#include "player/PlayerCtrl.h"
#include "time/Routine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
}

namespace qmr {

class ActionEvent;
class BackGroundMoveInterface;
class FollowCam;
class GimmickCloseBtn;
class ScriptReaderManagerPrevious;
class StudioEventEmitter;
class UISceneManager;

/// A checkpoint start: the action that resumes the stage at section `tag`.
struct LoadSceneAction {
    std::string CONTENT;  // designer's note
    std::string tag;
    engine::Ref<ActionEvent> action;

    static void describe(engine::Describer<LoadSceneAction>& d);
};

class GameManager : public engine::Behaviour, public GetPlayerTran {
public:
    static engine::Ref<GameManager> instens;
    /// Checkpoint section to resume at in the next stage scene; empty for a fresh start. Survives scenes.
    static std::string sectionTag;

    engine::Ref<engine::Transform> playerTran;  // found by tag "PLAYER"
    engine::Ref<FollowCam> camera;              // found by tag "FOLLOWCAM"
    engine::Ref<ScriptReaderManagerPrevious> scriptManager;
    int sectionNum = 0;  // which sectionAction entry starts the stage
    std::vector<ActionEvnetBasicSet> sectionAction;
    std::vector<LoadSceneAction> loadAction;
    Multicast<> stopeMathod;         // every registered timeStop, in registration order
    Multicast<> startMathod;         // every registered timeStart, same order
    float rememberTimeScale = 1;     // what startTime restores
    bool isTimeCtrl = false;         // a slow-motion action controls the time scale
    bool isRestoreHeld = false;      // a startTime came during a camera turn; the turn's end restores
    Multicast<engine::Vector3> backGroundMovingObj;  // told of the camera rig's movement
    engine::Ref<engine::GameObject> useNavMesh;      // the navigation-mesh object in use
    std::shared_ptr<engine::AsyncOperation> asy;     // the held developer reload
    engine::Ref<StudioEventEmitter> bgmEmitter;      // the scene's music
    float deadFMOD_Parameter = 0;  // what "dead" returns to after a pause
    engine::Ref<engine::GameObject> btnMenu;
    std::vector<engine::Ref<engine::GameObject>> btnOptions;
    bool isMenu = false;
    engine::Ref<engine::Image> fadeImage;     // the scene's own full-screen fade, optional
    engine::Ref<ActionEvent> gameOverAction;  // run before a developer reload or full reset
    engine::Ref<GimmickCloseBtn> gimmickCloseButton;
    bool isSceneChange = false;  // a developer reload is running

    /// Creation: frame rate 30, the instance, the player and the camera rig.
    void awake() override;
    /// A saved mute forces the emitters' switch of that kind on; unmuted settings leave it.
    void onEnable() override;
    /// First frame: the stage start.
    void start() override;
    void onDestroy() override;

    // ---- time ----
    /// Freezes the scene: time scale 0 and every registered timeStop.
    void stopTime();
    /// Restores the remembered time scale (not during a camera turn) and calls every registered timeStart.
    void startTime();
    /// The camera rig's turn has ended: a restore that startTime held back during it happens now.
    void turnEnded();

    // ---- player and camera ----
    /// The player; looked up again by tag when it was lost.
    engine::Transform* getPlayerTran();
    /// The stage's player, or null when the scene has no stage frame (or the frame no player).
    static engine::Transform* stagePlayer();
    engine::Transform* getPlayerTrans(engine::Transform* trans) override;
    engine::Transform* getPlayerHipTran();
    engine::Transform* getPlayerIKTranModel(PlayerBody iK);
    engine::Transform* getPlayerIKTran(PlayerBody iK);
    ScriptReaderManagerPrevious* getScriptManager();
    /// Hands the player's PlayerCtrl to the input hub.
    void setMovePlayer();
    void setCamPlayer();
    void changePlayer(PlayerCtrl* nextPlayer, bool agoPlayerUnActive, bool resetMovePoint, bool resetCamFollow);
    /// Switches to another navigation-mesh object; only objects tagged "NAVIGATION" are taken.
    void changeNav(engine::GameObject* nav);
    void setMoveCheck(BackGroundMoveInterface& listener);
    void removeMoveCheck(BackGroundMoveInterface& listener);

    // ---- music parameters ----
    void bgmSceneChangeOn();
    void bgmSceneChangeOff();
    void pauseOn();
    void pauseOff();
    void bgmTimeSlowOn();
    void bgmTimeSlowOff();

    // ---- scene changes ----
    /// Plain change to `name`'s scene through the hub; ignored while the hub changes scenes.
    void loding_Scene(StageNum name);
    /// Change to `name`'s scene with activation held until it is ready; ignored while this
    /// manager reloads its own scene.
    void lodingSceneUnTimeStop(StageNum name);
    /// Back to the menu scene.
    void unloadThisScene();

    // ---- resets ----
    /// Full reset to the first scene of the build; refused while the hub changes scenes.
    void resetAllCall();
    /// Developer reload of the active scene.
    void resetGameCall();
    /// Developer reload of the active scene with activation held until the load is ready.
    void deathResetGameCall();
    void loadActionCall(const std::string& tag, GameManager* agoManager);

    // ---- older interface menu ----
    void MenuCall();
    void closeCall();
    /// Hide or show the menu button, every option button and the fade image's object.
    void MenuDisable();
    void MenuEnable();
    /// The scene's own fade: the fade image from `ago` to `next` and every image below it from
    /// clear to opaque white, over `time` unscaled seconds. `isEnable` has no effect.
    void fadeOn(engine::Color ago, engine::Color next, float time, bool isEnable);

    // ---- gimmick close button ----
    void setGimmickCloseButton(GimmickCloseBtn* closeBtn);
    void gimmickCloseOn(XYZ angle, bool closeBtnOn);
    void gimmickCloseOff();
    /// The close button's press.
    void gimmickCloseCall();

    static void describe(engine::Describer<GameManager>& d);

private:
    void startStage();
    /// Stops the playing emitters and runs gameOverAction, before a reset or reload.
    void leaveScene();
    /// The developer reloads' common start: refused while one runs; else the scene is left (sound
    /// stopped, game-over action run) and the active scene's name returned.
    std::optional<std::string> sceneToReload();
    void setMusicParameter(const char* name, float value);
    void setMenuObjects(bool menuButton, bool options);
    void setFadeImageActive(bool active);
    /// The hub that changes scenes; null, logged, when there is none.
    UISceneManager* sceneChanger();
    engine::Routine Loading_Func(std::string name);
    engine::Routine Loding_UnTimeStopScene(std::string name);
};

} // namespace qmr
