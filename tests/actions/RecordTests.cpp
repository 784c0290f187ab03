// The small records as scene data fills them (their defaults included), the operations a few of
// them carry, and the action kinds scene data can name.
#include "ActionProbes.h"

#include "actions/ActionRecords.h"
#include "actions/ActionCheck.h"
#include "actions/ActionFollowTurn.h"
#include "actions/ActionTrigger.h"
#include "gimmicks/dispersePixels.h"
#include "actions/ActionWait.h"
#include "reflect/Describer.h"
#include "physics/Collider.h"
#include "reflect/TypeInfo.h"
#include "render/Renderer.h"

namespace qmr::test {

/// Holds one record of each kind, for reading them from a scene.
class RecordHolder : public engine::Behaviour {
public:
    // Records are held by value, so a world that loads this component owns them and a test reads
    // them through the holder. A record left out of the scene keeps what its own initialisers gave
    // it.
    VectorSet pos;
    VectorSetAxis axis;
    ChangerXYZ changers;
    DisCheckAction dis;
    DisCheckAction_Mummy mummy;
    TransformDisCheckActionListDictionary multi;
    TransformActionSet point;
    TargetChangerSet receiver;
    ComponentTAG sendTag;
    ChangeActionSet rewire;
    ActionChange story;
    ActionChangeAni ani;
    LayerChanger layer;
    enableObjects switchSet;
    CountActionCall counted;
    checkBoolSet named;
    // The string in each entry is the key that the JSON in these tests uses. A record added above
    // needs an entry here too, or scene data has no key by which to fill it.
    static void describe(engine::Describer<RecordHolder>& d) {
        d.field("pos", &RecordHolder::pos);
        d.field("axis", &RecordHolder::axis);
        d.field("changers", &RecordHolder::changers);
        d.field("dis", &RecordHolder::dis);
        d.field("mummy", &RecordHolder::mummy);
        d.field("multi", &RecordHolder::multi);
        d.field("point", &RecordHolder::point);
        d.field("receiver", &RecordHolder::receiver);
        d.field("sendTag", &RecordHolder::sendTag);
        d.field("rewire", &RecordHolder::rewire);
        d.field("story", &RecordHolder::story);
        d.field("ani", &RecordHolder::ani);
        d.field("layer", &RecordHolder::layer);
        d.field("switchSet", &RecordHolder::switchSet);
        d.field("counted", &RecordHolder::counted);
        d.field("named", &RecordHolder::named);
    }
};
QMR_REGISTER(RecordHolder);

namespace {

// Leaving data out is tried at three depths: pos, dis and mummy are given with one key each, point
// and receiver as empty objects, and story is missing altogether. In all three cases the untouched
// fields must hold their initial values.
TEST(ActionRecords, FieldsLeftOutOfSceneDataKeepTheirDefaults) {
    World world;
    world.load(graph({nodeObject("holder", "RecordHolder",
                                 {{"pos", {{"isChange", true}}}, {"dis", {{"tag", "near"}}}, {"mummy", {{"range", 2}}},
                                  {"point", Json::object()}, {"receiver", Json::object()}})}));
    RecordHolder& h = world.get<RecordHolder>("holder");
    EXPECT_TRUE(h.pos.isChange);
    EXPECT_EQ(h.pos.changeVector, engine::Vector3());
    EXPECT_EQ(h.pos.tweenSettings.startValue, -1);
    EXPECT_EQ(h.pos.tweenSettings.endValue, -1);
    EXPECT_EQ(h.pos.tweenSettings.delayTime, -1);
    EXPECT_FALSE(h.pos.tweenSettings.isUse);
    // DisCheckAction_Mummy derives from DisCheckAction. The cast gives both pointers one type,
    // which the braced list needs to compile, and the loop then proves that the derived record
    // does not change the defaults it inherits.
    for (const DisCheckAction* e : {&h.dis, static_cast<DisCheckAction*>(&h.mummy)}) {
        EXPECT_EQ(e->rangeMin, -1);
        EXPECT_TRUE(e->isOnlyTarget);
        EXPECT_TRUE(e->isEnable);
        EXPECT_TRUE(e->isMany);
    }
    // The values that were given must sit beside the defaults checked above, so filling one key
    // does not reset or replace the rest of the record.
    EXPECT_EQ(h.dis.tag, "near");
    EXPECT_EQ(h.mummy.range, 2);
    EXPECT_EQ(h.mummy.state, BossState::Idle);
    EXPECT_TRUE(h.point.isMany);
    EXPECT_TRUE(h.point.enable);
    EXPECT_FALSE(h.point.isOption);
    EXPECT_TRUE(h.receiver.isTargetChange);
    EXPECT_TRUE(h.receiver.isPlayerChange);
    EXPECT_FALSE(h.receiver.isChangeTran);
    // The holder's JSON has no story key, so this value comes from construction alone.
    EXPECT_EQ(h.story.type, GimmickActionType::none);
}

TEST(ActionRecords, SceneDataFillsNestedRecordsMapsAndEnums) {
    World world;
    // Enums are written by their names, and the dictionary as an array of key and value pairs,
    // because its keys are object references, which a JSON object key could not hold.
    Json fields = {
        {"mummy", {{"checkType", "DOWN_AND_EQUAL"}, {"state", "Fire"}, {"nextCheck", true}, {"target", ref("a")}}},
        {"multi", {{{"key", ref("b")}, {"value", {{"data", {{{"tag", "x"}}, {{"tag", "y"}}}}}}},
                   {{"key", ref("a")}, {"value", {{"data", Json::array()}}}}}},
        {"axis", {{"posAxis", {{"x", true}}}, {"scaleCurve", {{"keys", {{0, 1}, {1, 2}}}}}}},
        {"changers", {{"changerY", {{"start", 1}, {"end", 3}, {"time", 2}, {"changeCurve", {{"keys", {{0, 0}, {1, 1}}}}}}}}},
        {"story", {{"type", "gimmickEnd"}, {"afterAction", ref("n")}}},
        {"sendTag", {{"component", {{"ref", "n"}, {"component", "Action_Base"}}}, {"tag", "Wake"}}},
        {"switchSet", {{"activeObj", next({"a", "b"})}, {"componentObj", {{{"ref", "n"}, {"component", "Action_Base"}}}}}},
        {"counted", {{"checkType", "EQUAL"}, {"callNum", 2}}},
    };
    // The holder stands before the objects it refers to. The pointers checked below are set all
    // the same, so references have to be resolved independently of the order in which objects are
    // listed.
    world.load(graph({nodeObject("holder", "RecordHolder", fields), {{"id", "a"}, {"name", "a"}}, {{"id", "b"}, {"name", "b"}},
                      junction("n")}));
    RecordHolder& h = world.get<RecordHolder>("holder");
    EXPECT_EQ(h.mummy.checkType, CheckType::DOWN_AND_EQUAL);
    EXPECT_EQ(h.mummy.state, BossState::Fire);
    EXPECT_TRUE(h.mummy.nextCheck);
    // The scene names an object, but the field is a transform, so the reference must resolve to
    // that object's own transform and not to a copy.
    EXPECT_EQ(h.mummy.target.get(), &world.object("a").transform());
    // ASSERT stops the test here on a wrong size, because the next checks index into the entries.
    ASSERT_EQ(h.multi.size(), 2u);
    // The scene lists b before a, so a container sorted by name would fail this check.
    EXPECT_EQ(h.multi.entries[0].first.get(), &world.object("b").transform()) << "kept in scene order";
    ASSERT_EQ(h.multi.entries[0].second.data.size(), 2u);
    EXPECT_EQ(h.multi.entries[0].second.data[1].tag, "y");
    EXPECT_TRUE(h.axis.posAxis.x);
    // The curve has keys (0, 1) and (1, 2), so half way between them it reads 1.5.
    EXPECT_FLOAT_EQ(h.axis.scaleCurve.evaluate(0.5f), 1.5f);
    // With start 1, end 3 and time 2, the argument 1 is half the time. The curve from (0, 0) to
    // (1, 1) then stands at one half, and 1 + (3 - 1) * 0.5 gives 2.
    EXPECT_FLOAT_EQ(h.changers.changerY.changeValue(1), 2);
    EXPECT_EQ(h.story.type, GimmickActionType::gimmickEnd);
    EXPECT_EQ(h.sendTag.tag, "Wake");
    // This reference names a component type as well as an object, so the check fails if n is found
    // but its Action_Base is not.
    EXPECT_NE(h.sendTag.component.get(), nullptr);
    EXPECT_EQ(h.switchSet.activeObj.size(), 2u);
    ASSERT_EQ(h.switchSet.componentObj.size(), 1u);
    EXPECT_NE(h.switchSet.componentObj[0].get(), nullptr);
    EXPECT_EQ(h.counted.callNum, 2);
}

TEST(TransformActionSet, RunsItsActionAndKeepsItsEnableOnlyWhenMany) {
    struct Case {
        const char* name;
        bool isMany;
        bool withAction;
        bool enableAfter;
        bool logged;
    };
    // In these rows enable ends up equal to isMany, whether or not an action was set. The missing
    // action shows up only in the log.
    const Case cases[] = {
        {"a one-shot point switches itself off", false, true, false, false},
        {"a many-times point stays on", true, true, true, false},
        {"a point without an action says so and still follows isMany", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row keeps the log lines and run counts of one case out of the
        // next.
        World world;
        Json point = {{"isMany", c.isMany}};
        // The key is added only when wanted, so the last row tests a reference that the scene
        // never mentions.
        if (c.withAction) point["actionEvent"] = ref("n");
        world.load(graph({nodeObject("holder", "RecordHolder", {{"point", point}}), junction("n")}));
        RecordHolder& h = world.get<RecordHolder>("holder");
        h.point.action();
        // Nothing in the row sets enable, and its default is true, so a false value here was
        // written by action().
        EXPECT_EQ(h.point.enable, c.enableAfter);
        EXPECT_EQ(runsOf(world, "n"), c.withAction ? 1 : 0);
        EXPECT_EQ(world.log.contains("액션을 체우지 않았어요"), c.logged);
    }
}

TEST(enableObjects, SwitchesObjectsCollidersRenderersAndComponentsAndPassesOverWhatIsGone) {
    World world;
    // The reference carries the component type because lid has three components that different
    // lists must tell apart.
    auto with = [](const std::string& id, const std::string& type) { return Json{{"ref", id}, {"component", type}}; };
    // Two kinds of hole are placed among the live entries: references to an object destroyed
    // further down, and a plain null. Neither may stop the entries after it from being switched.
    Json set = {{"activeObj", next({"lamp", "gone"})},
                {"colliderObj", {with("lid", "BoxCollider"), with("gone", "SphereCollider"), nullptr}},
                {"meshColliderObj", {with("rock", "MeshCollider")}},
                {"meshRendererObj", {with("lid", "Renderer")}},
                {"disperseObj", {with("lid", "dispersePixels")}},
                {"componentObj", {with("n", "Action_Base")}}};
    world.load(graph({nodeObject("holder", "RecordHolder", {{"switchSet", set}}), placed("lamp", {0, 0, 0}),
                      placed("lid", {0, 0, 0}, {component("BoxCollider"), component("Renderer"), component("dispersePixels")}),
                      placed("rock", {0, 0, 0}, {component("MeshCollider")}),
                      placed("gone", {0, 0, 0}, {component("SphereCollider")}), junction("n")}));
    // Destruction has to follow the load, so that the references first resolve and then go stale.
    // It must also take effect at once, because switchAll runs in this same test without a frame
    // in between.
    engine::destroyImmediate(world.object("gone"));
    // The record is const here: switchAll changes the things it refers to and leaves the lists
    // themselves alone.
    const enableObjects& switchSet = world.get<RecordHolder>("holder").switchSet;
    // Off comes first, so the true values of the second pass must come from switching back on and
    // cannot be left over from loading.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        switchSet.switchAll(on);
        EXPECT_EQ(world.object("lamp").activeSelf(), on);
        EXPECT_EQ(world.get<engine::BoxCollider>("lid").enabled(), on);
        EXPECT_EQ(world.get<engine::MeshCollider>("rock").enabled(), on);
        EXPECT_EQ(world.get<engine::Renderer>("lid").enabled, on);
        EXPECT_EQ(world.get<dispersePixels>("lid").enabled(), on);
        EXPECT_EQ(world.get<Action_Base>("n").enabled(), on);
    }
}

TEST(ActionKinds, EveryKindIsKnownByItsName) {
    // Scene data finds these kinds by string, so renaming a class or dropping its registration
    // breaks scenes without a compile error. This list turns that into a test failure.
    for (const char* name : {"ActionWait", "ActionAutoCall", "ActionCallWait", "ActionCallWaitLock", "ActionCallCountAction",
                             "ActionCallRandom", "ActionCallDestroy", "ActionCallStop", "ActionCallBack", "ActionCheckAngle",
                             "ActionCheckAngleMulti", "ActionCheckCount", "ActionCheckEnable", "ActionCheckParent",
                             "ActionCheckPlayer", "ActionCheckRange", "ActionCheckRangeInOut", "ActionCheckTrap",
                             "ActionCheckValue", "ActionChangeValueCheker", "ActionEaseSaveCheck", "selfDestroy",
                             "ParticleManager", "ActionAutoFollow", "ActionTurn", "ActionChangeAutoLookAt",
                             "ActionTriggerMoving", "ActionTriggerPlayerRotateLock"}) {
        SCOPED_TRACE(name);
        const engine::TypeInfo* type = engine::TypeRegistry::instance().find(name);
        // A failed ASSERT leaves the whole test, not just the loop. The lookups below dereference
        // their result unchecked and depend on this, so the three kinds they use must stay in the
        // list.
        ASSERT_NE(type, nullptr);
        EXPECT_NE(type->create, nullptr);
    }
    const engine::TypeInfo* count = engine::TypeRegistry::instance().find("ActionCheckCount");
    // Methods are looked up by name as well, so it is not enough that they exist in C++: they must
    // also be described under exactly this spelling.
    EXPECT_NE(count->findMethod("minusCount"), nullptr);
    EXPECT_NE(count->findMethod("plusCount"), nullptr);
    EXPECT_NE(engine::TypeRegistry::instance().find("ActionAutoFollow")->findMethod("stopFollow"), nullptr);
    EXPECT_NE(engine::TypeRegistry::instance().find("ActionChangeAutoLookAt")->findMethod("lookingEnd"), nullptr);
}

TEST(ActionKinds, ConstructorDefaultsHoldWithoutSceneData) {
    World world;
    // The nodes are given no fields at all, so what is read below is what construction left
    // behind.
    world.load(graph({nodeObject("lock", "ActionCallWaitLock"), nodeObject("trap", "ActionCheckTrap"),
                      nodeObject("save", "ActionEaseSaveCheck"), nodeObject("auto", "ActionAutoCall"),
                      nodeObject("turn", "ActionTurn"), nodeObject("move", "ActionTriggerMoving")}));
    EXPECT_TRUE(world.get<ActionCallWaitLock>("lock").isCallOn);
    EXPECT_EQ(world.get<ActionCheckTrap>("trap").tagTrap, GameOverType::Trap);
    EXPECT_EQ(world.get<ActionEaseSaveCheck>("save").parentTag, "saveData?tag=");
    EXPECT_EQ(world.get<ActionAutoCall>("auto").checkFun, CheckFun::none);
    EXPECT_TRUE(world.get<ActionAutoCall>("auto").isReset);
    EXPECT_TRUE(world.get<ActionTurn>("turn").isChanger);
    EXPECT_FLOAT_EQ(world.get<ActionTriggerMoving>("move").stopRange, 0.3f);
}

} // namespace
} // namespace qmr::test
