// Play state: what the run itself sets is described, so a dump shows it and scene data can start
// from it, and a component copy leaves it at the copy's defaults so the copy starts unplayed.
#include "StageScene.h"

#include "actions/ActionCheckSpatial.h"
#include "actions/ActionWait.h"
#include "frame/vantleTooth.h"
#include "render/Renderer.h"
#include "scene_io/SceneFile.h"

namespace qmr::test {
namespace {

// Returns a reference, so an unknown name needs an object that outlives the call: the static empty
// type. The failure is reported with EXPECT because the ASSERT macros only work in functions that
// return void.
const engine::TypeInfo& typeNamed(const char* name) {
    const engine::TypeInfo* type = engine::TypeRegistry::instance().find(name);
    EXPECT_NE(type, nullptr) << name;
    static const engine::TypeInfo none;
    return type ? *type : none;
}

// Resolves these four through their C++ types and hands every other name to the registry. A new
// row in the table below for a type that is not registered by name needs its own line here.
const engine::TypeInfo& recordType(const char* name) {
    if (std::string(name) == "RangeCheckInOut") return engine::typeOf<RangeCheckInOut>();
    if (std::string(name) == "DisCheckAction") return engine::typeOf<DisCheckAction>();
    if (std::string(name) == "ChangerFloat") return engine::typeOf<ChangerFloat>();
    if (std::string(name) == "DoTweenSet") return engine::typeOf<DoTweenSet>();
    return typeNamed(name);
}

TEST(PlayState, RunTimeFieldsAreDescribedAsPlayStateAndDesignerFieldsAreNot) {
    // Fields under playState must carry the flag and those under designer must not. A field in
    // neither list goes unchecked, so a new field on a class has to be added here to be covered.
    struct Case {
        const char* type;
        std::vector<const char*> playState;
        std::vector<const char*> designer;
    };
    // Names must match the described ones letter for letter, odd spellings included. Close names
    // can fall on opposite sides: in ActionCallWait, callCount is play state and waitCallCount is
    // designer data; in DoTweenSet, isInUse is play state and isUse is not.
    const Case cases[] = {
        {"GameObjectParent", {"isTimeStop", "firstStart"}, {"checkCONTENTS", "CONTENTS", "isGuiTest", "outLineRenderer"}},
        {"Action_Base", {"isTimeStop", "firstStart", "reCall", "isReset"},
         {"nextAction", "nextStyle", "nextNum", "isUseCheck", "notReCall", "rememberUseCheck", "debugText"}},
        {"GameManager",
         {"playerTran", "camera", "stopeMathod", "startMathod", "rememberTimeScale", "isTimeCtrl",
          "isRestoreHeld", "backGroundMovingObj", "asy", "deadFMOD_Parameter", "isMenu", "gimmickCloseButton", "isSceneChange"},
         {"sectionNum", "sectionAction", "loadAction", "useNavMesh", "bgmEmitter", "btnMenu", "btnOptions", "fadeImage",
          "gameOverAction"}},
        {"UISceneManager",
         {"dataArchievement", "dataTutorial", "loginCallBack", "isTwoPlay", "thisStage", "hintTime", "hintTimer",
          "isSceneChange", "isWaitNextScene"},
         {"isNewUI", "fonts", "gameData", "inGameMenu", "fadeImage", "deathFadeAction"}},
        {"StudioEventEmitter", {"hasTriggered"}, {"CONTENT", "isMute", "targetPos", "Event", "TriggerOnce", "Params"}},
        {"FMODSoundManager", {"tagList", "changeTagLIst"}, {"callList", "changeList"}},
        {"FModSoundMute", {"fmodEmitterList", "isFirstSetting"}, {"targetList"}},
        {"FMODSoundListener", {"_transform", "posTran", "rotTran"}, {}},
        {"TextLocalizing", {"isInit", "thisFontStyle"}, {"defualtSize", "fontSize", "myText"}},
        {"GameServicesVantle", {"selectedAchievement"}, {}},
        {"GimmickCloseBtn", {"isCancleBtnOn"}, {"parentTran", "closeBtn", "upDown", "rightLeft"}},
        {"ActionWait", {"callCount"}, {"isBlock", "delayTime"}},
        {"ActionAutoCall", {"isQuit"}, {"actionList", "isRealTime", "checkFun"}},
        {"ActionCallWait", {"callCount"}, {"waitCallCount", "waitMaxCallCount", "waitType", "falseAction"}},
        {"ActionCallWaitLock", {"isCallOn"}, {"delayTime"}},
        {"ActionCallCountAction", {"callCount"}, {"maxCount", "callList"}},
        {"ActionCheckCount", {"inCount"}, {"enterAction", "exitAction"}},
        {"ActionCheckAngle", {"keyList"}, {"checkList", "isNextActionFalseCall"}},
        {"ActionCheckRange", {"keyList", "watchers"}, {"loopAction", "checkList"}},
        {"RangeCheckInOut", {"dis"}, {"tag", "pivotTran", "targetTran", "range", "inAction", "outAction"}},
        {"DisCheckAction", {"checkValue"}, {"range", "rangeMin", "checkType", "isEnable", "isMany"}},
        {"ChangerFloat",
         {"tweener", "mid", "aniStart", "aniMid", "aniEnd", "aniTimeStart", "aniTimeMid", "aniTimeEnd", "realValue",
          "timeValue", "isFirstSet"},
         {"isDebug", "useTween", "ease", "changeCurve", "time", "start", "end", "isMaxEndValue"}},
        {"DoTweenSet", {"tweener", "isInUse"}, {"startValue", "endValue", "delayTime", "ease", "isUse"}},
        {"FollowCam", {"turning", "turningStop", "camRoatateNum", "_followOn", "isFirstUpdate", "isAngleReset"},
         {"followObj", "followRange", "rotateSpeed", "followSpeed"}},
        {"MovePoint", {"pointState", "ctrlPlayer", "isInputLock", "selectColliderIndex", "indexGameObj", "joyState",
                       "isJoyMoveLock"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const engine::TypeInfo& type = recordType(c.type);
        for (const char* name : c.playState) {
            const engine::FieldInfo* f = type.findField(name);
            // Guards the dereference below and ends the whole test, so types further down are not
            // checked after a missing field. A wrong flag is only an EXPECT, and the loop goes on
            // to report the others.
            ASSERT_NE(f, nullptr) << name << " is not described";
            EXPECT_TRUE(f->playState) << name;
        }
        for (const char* name : c.designer) {
            const engine::FieldInfo* f = type.findField(name);
            ASSERT_NE(f, nullptr) << name << " is not described";
            EXPECT_FALSE(f->playState) << name;
        }
    }
}

class CopyTest : public StageTest {};

TEST_F(CopyTest, ACopiedNodeRegistersForStoppingTimeOnItsOwnFirstFrame) {
    world.load(scene({object("gm", {component("GameManager")}), node("original", "x"), object("dest", {})}));
    // The first frame is when a node registers with the manager and sets firstStart. Without this
    // step stopTime() would have no node to stop.
    world.step();
    Action_Base& original = world.get<Action_Base>("original");
    ASSERT_TRUE(original.firstStart);
    manager().stopTime();
    ASSERT_TRUE(original.isTimeStop);
    // Time runs again before the copy is made, so this first copy is taken from a registered node
    // that is not currently stopped.
    manager().startTime();

    Action_Base* copy = vantleTooth::CopyComponent(&original, &world.object("dest"));
    ASSERT_NE(copy, nullptr);
    // firstStart marks a node as registered. Had the copy taken over the original's true, it would
    // count as registered without having an entry of its own in stopeMathod, and stopping time
    // would pass it by.
    EXPECT_FALSE(copy->firstStart) << "the copy has not registered yet";
    world.step();
    EXPECT_TRUE(copy->firstStart);
    // One entry for the original and one for the copy. A third would mean that a node had
    // registered twice.
    EXPECT_EQ(manager().stopeMathod.size(), 2u);
    manager().stopTime();
    EXPECT_TRUE(copy->isTimeStop) << "the copy takes part in stopping time";

    // Copied while time is stopped, a copy is not stopped before it registers.
    Action_Base* late = vantleTooth::CopyComponent(&original, &world.object("dest"));
    EXPECT_FALSE(late->isTimeStop);
}

TEST_F(CopyTest, ACopyTakesDesignerFieldsAndLeavesPlayStateAtItsDefaults) {
    // The scene sets designer values that can be told from play state later: a delay of 2.5, the
    // style "all", a reference to n, and one range record with a tag, a range and a pivot.
    world.load(scene({object("wait", {component("ActionWait", {{"delayTime", 2.5}, {"nextStyle", "all"},
                                                              {"nextAction", {ref("n")}}})}),
                      object("ranges", {component("ActionCheckRangeInOut",
                                                  {{"list", {{{"tag", "near"}, {"range", 3}, {"pivotTran", ref("n")}}}}})}),
                      node("n", "next"), object("dest", {})}));
    ActionWait& wait = world.get<ActionWait>("wait");
    wait.action();
    wait.action();
    // Three seconds outlast the delay of 2.5, so the last of the two calls has chained to the next
    // node. That leaves callCount at 2 and isReset at false, both different from the values a
    // fresh component has.
    world.stepSeconds(3);
    // These preconditions give the later checks their meaning: if the original still held 0 and
    // true, a copy with 0 and true would prove nothing.
    ASSERT_EQ(wait.callCount, 2);
    ASSERT_FALSE(wait.isReset) << "the last call chained";
    ActionCheckRangeInOut& ranges = world.get<ActionCheckRangeInOut>("ranges");
    // Set by hand to a value other than the default 0, so that a copied distance would be noticed.
    ranges.list[0].dis = 7;

    ActionWait* waitCopy = vantleTooth::CopyComponent(&wait, &world.object("dest"));
    ASSERT_NE(waitCopy, nullptr);
    EXPECT_FLOAT_EQ(waitCopy->delayTime, 2.5f);
    EXPECT_EQ(waitCopy->nextStyle, NextActionStyle::all);
    ASSERT_EQ(waitCopy->nextAction.size(), 1u);
    // The copied reference points to the same node in the scene as the original's; the target
    // itself is not duplicated.
    EXPECT_EQ(waitCopy->nextAction[0].get(), world.object("n").getComponent<ActionEvent>());
    EXPECT_EQ(waitCopy->callCount, 0);
    EXPECT_TRUE(waitCopy->isReset);

    ActionCheckRangeInOut* rangesCopy = vantleTooth::CopyComponent(&ranges, &world.object("dest"));
    ASSERT_NE(rangesCopy, nullptr);
    // The list counts as designer data and arrives with its record, yet the play state inside that
    // record is dropped. The rule is applied field by field within nested records, not only on the
    // component.
    ASSERT_EQ(rangesCopy->list.size(), 1u);
    EXPECT_EQ(rangesCopy->list[0].tag, "near");
    EXPECT_FLOAT_EQ(rangesCopy->list[0].range, 3);
    EXPECT_EQ(rangesCopy->list[0].pivotTran.get(), &world.object("n").transform());
    EXPECT_FLOAT_EQ(rangesCopy->list[0].dis, 0) << "a record's play state is left out too";
    for (const std::string& line : world.logTexts())
        EXPECT_EQ(line.find("CopyComponent"), std::string::npos) << "nothing to report: " << line;
}

TEST_F(CopyTest, PlayStateIsDumpedAndLoadable) {
    // Play state can be given in scene data like any other field, which lets a scene begin in the
    // middle of a run: a sound that has already triggered, and a wait that has been called four
    // times.
    world.load(scene({object("sound", {component("StudioEventEmitter", {{"TriggerOnce", true}, {"hasTriggered", true}})}),
                      object("wait", {component("ActionWait", {{"callCount", 4}, {"isReset", false}})})}));
    EXPECT_TRUE(world.get<StudioEventEmitter>("sound").hasTriggered);
    EXPECT_EQ(world.get<ActionWait>("wait").callCount, 4);
    // Raises callCount from the loaded 4 to 5, so the dump below must show the live value and not
    // repeat the scene data.
    world.get<ActionWait>("wait").action();
    const std::string dump = engine::dumpState(world.engine).dump();
    // The searches run over the text of the whole dump and depend on its compact form, with no
    // space after the colon. They do not tell which component a value belongs to.
    EXPECT_NE(dump.find("\"hasTriggered\":true"), std::string::npos);
    EXPECT_NE(dump.find("\"callCount\":5"), std::string::npos);
    EXPECT_NE(dump.find("\"isReset\":false"), std::string::npos);
}

TEST_F(CopyTest, OutlineRenderersAreSceneDataAndTravelWithACopy) {
    world.load(scene({object("box", {component("Action_Base", {{"outLineRenderer", {ref("lid"), ref("body")}}})}),
                      object("lid", {component("Renderer")}), object("body", {component("Renderer")}),
                      object("dest", {})}));
    Action_Base& box = world.get<Action_Base>("box");
    ASSERT_EQ(box.outLineRenderer.size(), 2u);
    // Each reference names an object and resolves to the Renderer on it, in the order of the scene
    // data: lid first, then body.
    EXPECT_EQ(box.outLineRenderer[0].get(), world.object("lid").getComponent<engine::Renderer>());
    EXPECT_EQ(box.outLineRenderer[1].get(), world.object("body").getComponent<engine::Renderer>());
    Action_Base* copy = vantleTooth::CopyComponent(&box, &world.object("dest"));
    ASSERT_EQ(copy->outLineRenderer.size(), 2u);
    // The copy shares the renderers of the original, since the list is designer data and its
    // references keep their targets.
    EXPECT_EQ(copy->outLineRenderer[1].get(), world.object("body").getComponent<engine::Renderer>());
    EXPECT_NE(engine::dumpState(world.engine).dump().find("\"outLineRenderer\""), std::string::npos);

    // Object y exists but carries no Renderer, so the reference cannot be resolved. That must give
    // exactly one error, and it must name the field so the scene can be corrected.
    auto errors = world.loadErrors(scene({object("x", {component("Action_Base", {{"outLineRenderer", {ref("y")}}})}),
                                          object("y", {})}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("outLineRenderer"), std::string::npos) << errors[0];
}

} // namespace
} // namespace qmr::test
