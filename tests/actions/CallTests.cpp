// Calling methods by name from a chain.
#include "ActionProbes.h"

#include "actions/ActionCall.h"
#include "actions/ActionRecords.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "frame/I_Init.h"
#include "physics/Collider.h"
#include "interface/GimmickCloseBtn.h"
#include "reflect/Describer.h"
#include "support/GimmickKinds.h"

#include <memory>

namespace qmr::test {
namespace {

/// Logs "ping <object>" when its method "ping" is called by name.
class PingReceiver : public engine::Behaviour {
public:
    // The line carries the object's name, so calls to several receivers can be told apart and
    // their order read from a single log.
    void ping() { engine::log::info("ping {}", name()); }
    // The string registered here is what a node's fuctionName has to equal; the unknown-method
    // test uses "pong" to miss it.
    static void describe(engine::Describer<PingReceiver>& d) { d.method("ping", &PingReceiver::ping); }
};
QMR_REGISTER(PingReceiver);

/// Logs "init <object>" when initialised.
class InitProbe : public engine::Behaviour, public I_Init {
public:
    void init() override { engine::log::info("init {}", name()); }
    static void describe(engine::Describer<InitProbe>&) {}
};
QMR_REGISTER(InitProbe);

/// An input action whose drag reads the axes it is given.
class AxisProbe : public ActionEvent, public xyzCheck {
public:
    XYZ axes;
    XYZ getAngle() override { return axes; }
    static void describe(engine::Describer<AxisProbe>& d) {
        d.base<ActionEvent>();
        // Exposes the field to the graph data, so a test can choose the drag direction with
        // {"axes", {{"x", true}}}.
        d.field("axes", &AxisProbe::axes);
    }
};
QMR_REGISTER(AxisProbe);

// Returns the log texts that start with the prefix, in log order. Searching backwards from
// position 0 can match just at the start, so a text with the prefix further in is left out.
std::vector<std::string> logged(const World& world, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& t : world.logTexts())
        if (t.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
}

// Builds an object with one PingReceiver. The id doubles as the name, which is why the expected
// lines can read "ping a" for the object referred to as "a".
Json receiver(const std::string& id, bool active = true) {
    Json o = {{"id", id}, {"name", id}, {"active", active}, {"components", {{{"type", "PingReceiver"}}}}};
    return o;
}

// Collects method calls and the lines logged by junctions into one list, so a comparison checks
// the order between the calls and the chain as well as their number. Other messages, such as the
// one for a missing object, are dropped here and have to be looked up through world.log.
std::vector<std::string> pings(const World& world) {
    std::vector<std::string> out;
    for (const std::string& t : world.logTexts())
        if (t.rfind("ping ", 0) == 0 || t.rfind("액션 발동 : ", 0) == 0) out.push_back(t);
    return out;
}

// Builds the graph shared by the tests of this node: a list of "a", "off" and "b" with the middle
// one inactive, a separate target object, and a chain to "after". Passing "mainOff" as the target
// gives an inactive one. CONTENTS is text that turns up at the end of the node's missing-object
// message.
std::string sender(float delayTime, const char* target = "main") {
    return graph({nodeObject("send", "ActionCallSendFunction",
                             {{"list", {ref("a"), ref("off"), ref("b")}},
                              {"gameObject", ref(target)},
                              {"fuctionName", "ping"},
                              {"delayTime", delayTime},
                              {"CONTENTS", " (door)"},
                              {"nextAction", next({"after"})}}),
                  receiver("a"), receiver("off", false), receiver("b"), receiver("main"), receiver("mainOff", false),
                  junction("after")});
}

TEST(ActionCallSendFunction, CallsTheActiveListedObjectsThenItsObjectThenChains) {
    World world;
    world.load(sender(0));
    // With a delay of 0 the whole sequence runs inside this call, so the test reads the log
    // without stepping a frame. "off" sits between "a" and "b" in the list and leaves no line,
    // while the entries after it are still reached.
    world.get<ActionEvent>("send").action();
    EXPECT_EQ(pings(world), (std::vector<std::string>{"ping a", "ping b", "ping main", "액션 발동 : after"}));
}

TEST(ActionCallSendFunction, WithADelayCallsAfterScaledTimeAndChainsThen) {
    World world;
    world.load(sender(0.5f, "mainOff"));
    world.get<ActionEvent>("send").action();
    EXPECT_TRUE(pings(world).empty());
    // The second stepped at scale 0 is twice the 0.5 s delay, so a delay counted in real time
    // would show up here as early pings.
    world.engine.time().setTimeScale(0);
    world.stepSeconds(1);
    EXPECT_TRUE(pings(world).empty()) << "frozen while time is stopped";
    world.engine.time().setTimeScale(1);
    // These 0.6 s pass the 0.5 s delay by themselves; the stopped second before them adds nothing.
    // The list is called even though the node's own target is inactive, and the chain still runs.
    world.stepSeconds(0.6f);
    EXPECT_EQ(pings(world), (std::vector<std::string>{"ping a", "ping b", "액션 발동 : after"}));
    EXPECT_TRUE(world.log.contains("함수 실행할 오브젝트가 없음 (door)")) << "its own target was inactive";
}

TEST(ActionCallSendFunction, ATargetGivenByTheCallerIsCalledAloneAndOnlyWhenActive) {
    World world;
    // The delay of 2 s and the filled list are there to be ignored: no frame is stepped below, so
    // whatever the log holds was done at once.
    world.load(sender(2));
    ActionEvent& send = world.get<ActionEvent>("send");
    // Three calls give three "after" lines: the inactive "off" only chains, "b" is pinged and then
    // chains, and a null target only chains. Neither "a" nor "main" is pinged, so a given target
    // replaces the configured ones.
    send.actionTarget(&world.object("off").transform());
    send.actionTarget(&world.object("b").transform());
    send.actionTarget(nullptr);
    EXPECT_EQ(pings(world), (std::vector<std::string>{"액션 발동 : after", "ping b", "액션 발동 : after",
                                                      "액션 발동 : after"}))
        << "no delay and no lists for a given target";
}

TEST(ActionCallSendFunction, AnUnknownMethodIsLoggedNamingTheObjectAndTheMethodAndTheChainGoesOn) {
    World world;
    world.load(graph({nodeObject("send", "ActionCallSendFunction",
                                 {{"gameObject", ref("main")}, {"fuctionName", "pong"}, {"nextAction", next({"after"})}}),
                      receiver("main"), junction("after")}));
    world.get<ActionEvent>("send").action();
    EXPECT_TRUE(world.log.contains("main: no component has a method named pong"));
    EXPECT_EQ(pings(world), (std::vector<std::string>{"액션 발동 : after"}));
}

// Delayed calls by name belong to the node: they outlive its object's deactivation, not the node.
TEST(ActionCallSendFunction, ADelayedCallSurvivesDeactivationAndDiesWithTheNode) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "node destroyed" : "node's object deactivated");
        World world;
        world.load(sender(0.5f));
        world.get<ActionEvent>("send").action();
        // Both changes are made while the 0.5 s delay is still running, so the call is pending at
        // that moment.
        if (destroy) engine::destroy(world.object("send"));
        else world.object("send").setActive(false);
        world.stepSeconds(1);
        // The receivers and the "after" junction still exist when the node is destroyed. An empty
        // list therefore means that the pending calls and the chain both went with the node.
        if (destroy) EXPECT_TRUE(pings(world).empty());
        else EXPECT_EQ(pings(world), (std::vector<std::string>{"ping a", "ping b", "ping main", "액션 발동 : after"}));
    }
}

TEST(ActionCallSendTargetFunction, CallsTheTargetAfterTheDelayAndItsPlainActionOnlyChains) {
    World world;
    world.load(graph({nodeObject("send", "ActionCallSendTargetFunction",
                                 {{"fuctionName", "ping"}, {"delayTime", 0.5f}, {"nextAction", next({"after"})}}),
                      receiver("a"), receiver("b"), junction("after")}));
    ActionEvent& send = world.get<ActionEvent>("send");
    send.action();
    EXPECT_EQ(pings(world), (std::vector<std::string>{"액션 발동 : after"})) << "no target: chains at once";
    // Drops the "after" line of the plain action, so the lists below hold just what the targeted
    // calls produce.
    world.log.clear();
    send.actionTarget(&world.object("a").transform());
    world.stepSeconds(0.2f);
    // Sent 0.2 s after the first target, so this call and the null one fall due at about 0.7 s
    // while "a" is due at 0.5 s. The waits overlap, and a later target must not replace or restart
    // an earlier one.
    send.actionTarget(&world.object("b").transform());
    send.actionTarget(nullptr);
    EXPECT_TRUE(pings(world).empty());
    // Brings the clock to about 0.6 s, between the two due times; the next 0.4 s take it to about
    // 1.0 s, past the second.
    world.stepSeconds(0.4f);
    EXPECT_EQ(pings(world), (std::vector<std::string>{"ping a", "액션 발동 : after"}));
    world.stepSeconds(0.4f);
    EXPECT_EQ(pings(world), (std::vector<std::string>{"ping a", "액션 발동 : after", "ping b", "액션 발동 : after",
                                                      "액션 발동 : after"}))
        << "each target in its turn; a missing one only chains";
}

TEST(ActionCallSObjectCallAction, RunsThePhaseOfTheObjectItIsAimedAtAndFallsBackToTheRemembered) {
    World world;
    // Makes a selectable object whose select-on action is the object named after it with "Phase"
    // added, so "first" runs "firstPhase". The call to ref is qualified because its argument is a
    // std::string, for which argument-dependent lookup would consider std::ref too.
    const auto item = [](const std::string& id) {
        return nodeObject(id, "TestSItem", {{"isActionCheck", {{"isSelectOn", true}, {"selectOnAction", qmr::test::ref(id + "Phase")}}}});
    };
    world.load(graph({nodeObject("call", "ActionCallSObjectCallAction",
                                 {{"sObject", ref("first")}, {"actionType", "SelectOn"}, {"delayTime", 0.2f},
                                  {"nextAction", next({"after"})}}),
                      item("first"), item("second"), nodeObject("firstPhase", "TestAction"),
                      nodeObject("secondPhase", "TestAction"), receiver("plain"), junction("after")}));
    ActionEvent& call = world.get<ActionEvent>("call");
    // Returns the calls recorded so far by the named action. The list is copied, because a deduced
    // lambda return type is not a reference.
    auto phases = [&](const char* id) { return world.get<TestAction>(id).calls; };
    // Aims the node at "second" although its sObject field names "first", so the expected phase
    // shows that the new aim wins over the wired one.
    call.targetChange(&world.object("second").transform());
    call.action();
    EXPECT_TRUE(phases("secondPhase").empty()) << "waits first";
    world.stepSeconds(0.3f);
    EXPECT_EQ(phases("secondPhase"), (std::vector<std::string>{"action second 2"}));
    EXPECT_EQ(runsOf(world, "after"), 1);
    // "plain" has a PingReceiver but no selectable component. The node then uses "first" from its
    // sObject field, not "second" from the previous aim, which is why secondPhase stays at one
    // call.
    call.playerChange(&world.object("plain").transform());
    call.action();
    world.stepSeconds(0.3f);
    EXPECT_EQ(phases("firstPhase"), (std::vector<std::string>{"action first 2"})) << "no selectable object there";
    EXPECT_EQ(phases("secondPhase").size(), 1u);
}

TEST(GimmickRelayCalls, RunTheRelayOnTheirObjectOrTheOneWiredIn) {
    World world;
    // The same relay description goes onto both the "story" and the "reset" object. These are two
    // components, but they refer to the same onAction and onEnd objects, so the calls of all three
    // nodes gather in two lists.
    const Json relay = {{"type", "StoryManagerBase"},
                        {"fields", {{"eventActionSet", {{"gimmickAction", ref("onAction")}, {"gimmickEnd", ref("onEnd")}}}}}};
    Json story = nodeObject("story", "ActionCallActionStory", {{"callActionKind", "gimmickEnd"}, {"nextAction", next({"after"})}});
    story["components"].push_back(relay);
    // The negative delay is on purpose: loading logs a message and leaves the field at 0, as
    // checked below before any action runs.
    Json event = nodeObject("event", "ActionCallActionEvent", {{"delayTime", -1}});
    // The event node has no relay on its own object and is wired to the one on "story", the other
    // way of finding a relay that this test covers.
    event["components"][0]["fields"]["storyManager"] = {{"ref", "story"}, {"component", "StoryManagerBase"}};
    event["components"][0]["fields"]["nextAction"] = next({"after"});
    // The nextAction given here is reported when the graph loads, and the count of "after" must
    // still be 2 once the reset has run.
    Json reset = nodeObject("reset", "ActionCallStoryActionRESET", {{"nextAction", next({"after"})}});
    reset["components"].push_back(relay);
    world.load(graph({story, event, reset, nodeObject("onAction", "TestAction"), nodeObject("onEnd", "TestAction"),
                      junction("after")}));
    EXPECT_TRUE(world.log.contains("대기시간이 0보다 작아서는 안됨"));
    EXPECT_FLOAT_EQ(world.get<ActionCallActionEvent>("event").delayTime, 0);
    EXPECT_TRUE(world.log.contains("리셋 액션에서는 다음 액션을 실행할수 없습니다"));

    // callActionKind is "gimmickEnd", so this reaches onEnd and leaves onAction alone. The event
    // node below names no kind and reaches onAction.
    world.get<ActionEvent>("story").action();
    EXPECT_EQ(world.get<TestAction>("onEnd").calls, (std::vector<std::string>{"action"}));
    EXPECT_EQ(runsOf(world, "after"), 1);
    world.get<ActionEvent>("event").action();
    EXPECT_TRUE(world.get<TestAction>("onAction").calls.empty()) << "a routine: the call comes a frame later";
    world.step();
    EXPECT_EQ(world.get<TestAction>("onAction").calls, (std::vector<std::string>{"action"}));
    EXPECT_EQ(runsOf(world, "after"), 2);
    world.get<ActionEvent>("reset").action();
    // Each list keeps its earlier entry: "action" came from the event node here and from the story
    // node in onEnd. The reset adds one "reset" to both, so it covers both actions of the relay.
    EXPECT_EQ(world.get<TestAction>("onAction").calls, (std::vector<std::string>{"action", "reset"}));
    EXPECT_EQ(world.get<TestAction>("onEnd").calls, (std::vector<std::string>{"action", "reset"}));
    EXPECT_EQ(runsOf(world, "after"), 2) << "the reset never chains";
}

TEST(ActionCallScriptReader, OnceSendsUntilAResetThatRestoresThePackAgainSendsEveryTime) {
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "againReader" : "oneReader");
        World world;
        Json gm = nodeObject("gm", "GameManager");
        // The reader is wired into the GameManager only; the node has no reference of its own and
        // has to pick it up from there.
        gm["components"][0]["fields"]["scriptManager"] = {{"ref", "reader"}, {"component", "ScriptReaderManagerPrevious"}};
        world.load(graph({gm, nodeObject("reader", "ScriptReaderManagerPrevious"),
                          nodeObject("read", "ActionCallScriptReader",
                                     {{"readTyep", again ? "againReader" : "oneReader"},
                                      {"readerPack", {{"callIntro", true}, {"codeIntro", "I01"}, {"callScript", true},
                                                      {"codeScript", "S07"}}},
                                      {"nextAction", next({"after"})}}),
                          junction("after")}));
        // The node has no reader until this first frame has run, so the action must not be called
        // before it.
        world.step();
        auto& read = world.get<ActionCallScriptReader>("read");
        auto& reader = world.get<ScriptReaderManagerPrevious>("reader");
        ASSERT_EQ(read.scriptManager.get(), &reader) << "taken from the GameManager on the first frame";
        read.action();
        EXPECT_EQ(reader.textCode, "I01") << "the first requested kind";
        // The reader uses the pack up as it reads.
        read.readerPack.callIntro = false;
        // Emptied so that a second send can be told from the first: an untouched textCode would
        // still read "I01".
        reader.textCode.clear();
        read.action();
        // With callIntro off, the script request is next in the pack, hence "S07" when the node
        // sends again. In the once mode nothing is sent and the text stays empty.
        EXPECT_EQ(reader.textCode, again ? "S07" : "");
        EXPECT_EQ(runsOf(world, "after"), 2) << "chains every time";
        // The message appears once per action in both modes, even when nothing is sent, so it
        // can't serve as proof of a send.
        EXPECT_EQ(world.log.count("대사를 읽어주세요!"), 2);
        // Does two things the next action depends on: it lets the once mode send again, and it
        // turns callIntro back on, so the intro code comes before the script code as it did at
        // first.
        read.reset();
        EXPECT_TRUE(read.readerPack.callIntro) << "the reset restores the requests";
        reader.textCode.clear();
        read.action();
        EXPECT_EQ(reader.textCode, "I01") << "sent again after the reset";
    }
}

// A timeline made in code: 4 seconds, one signal at 3 s that pings the "cue" object.
std::unique_ptr<engine::Timeline> fourSecondTimeline() {
    auto t = std::make_unique<engine::Timeline>();
    t->duration = 4;
    engine::TimelineTrack cue;
    // Has to equal the "track" entry in the player's bindings, which ties the signal to the object
    // it calls.
    cue.name = "Cue";
    cue.type = engine::TimelineTrackType::Signal;
    engine::TimelineSignal s;
    s.time = 3;
    s.method = "ping";
    cue.signals.push_back(s);
    t->tracks.push_back(cue);
    return t;
}

TEST(ActionCallTimeLine, TheManualClockStepsAtItsSpeedAndStaysAtTheEnd) {
    World world;
    Json director = nodeObject("director", "TimelinePlayer",
                               {{"bindings", {{{"track", "Cue"}, {"target", ref("cue")}}}}});
    // The player starts disabled, so finding it enabled later shows that the action switched it
    // on.
    director["components"][0]["enabled"] = false;
    world.load(graph({nodeObject("play", "ActionCallTimeLine",
                                 {{"director", {{"ref", "director"}, {"component", "TimelinePlayer"}}},
                                  {"agoDirector", {{"ref", "old"}, {"component", "TimelinePlayer"}}},
                                  {"speed", 2}, {"updateMethod", "Manual"}, {"wrapMode", "None"},
                                  {"nextAction", next({"after"})}}),
                      director, nodeObject("old", "TimelinePlayer"), receiver("cue"), junction("after")}));
    // The test owns the timeline and hands the node a plain pointer, so it has to stay alive
    // through all the stepping below.
    const std::unique_ptr<engine::Timeline> timeline = fourSecondTimeline();
    auto& play = world.get<ActionCallTimeLine>("play");
    auto& player = world.get<engine::TimelinePlayer>("director");
    play.timelineAsset = timeline.get();
    play.action();
    EXPECT_EQ(runsOf(world, "after"), 1) << "chains at once";
    EXPECT_TRUE(player.enabled());
    EXPECT_FALSE(world.get<engine::TimelinePlayer>("old").enabled());
    EXPECT_EQ(player.timeline.get(), timeline.get());
    EXPECT_EQ(player.updateMethod, engine::TimelineUpdateMode::Manual);
    EXPECT_EQ(player.wrapMode, engine::TimelineWrapMode::None);
    world.stepSeconds(1);
    // One second at speed 2 gives 2, still short of the signal at 3. The margin is just over one
    // frame's advance at 30 frames a second, 2 / 30 = 0.067.
    EXPECT_NEAR(player.time, 2, 0.07);
    EXPECT_EQ(world.log.count("ping cue"), 0) << "the signal at 3 s has not passed";
    world.stepSeconds(1);
    EXPECT_NEAR(player.time, 4, 1e-4) << "2 s of game time at speed 2";
    EXPECT_EQ(world.log.count("ping cue"), 1) << "stepping fires the signal it passes";
    // Without the stop at the end this second would carry the time to 6.
    world.stepSeconds(1);
    EXPECT_DOUBLE_EQ(player.time, 4) << "stays at the duration";
}

TEST(ActionCallTimeLine, WithoutADirectorOnlyChains) {
    World world;
    world.load(graph({nodeObject("play", "ActionCallTimeLine", {{"nextAction", next({"after"})}}), junction("after")}));
    world.get<ActionEvent>("play").action();
    EXPECT_EQ(runsOf(world, "after"), 1);
}

TEST(ActionSetInit, InitsTheTargetsOrTheirWholeSubtrees) {
    for (const bool children : {false, true}) {
        SCOPED_TRACE(children ? "with children" : "targets only");
        World world;
        Json a = nodeObject("a", "InitProbe");
        Json a1 = nodeObject("a1", "InitProbe");
        // Inactive on purpose: with children included, both this object and the one below it must
        // still be initialised.
        a1["active"] = false;
        a1["children"] = Json::array({nodeObject("a11", "InitProbe")});
        a["children"] = Json::array({a1});
        // A target without an InitProbe of its own. It adds nothing when only targets are
        // initialised, but its child "bare1" is reached when subtrees are included.
        Json bare = {{"id", "bare"}, {"name", "bare"}, {"children", Json::array({nodeObject("bare1", "InitProbe")})}};
        world.load(graph({nodeObject("init", "ActionSetInit",
                                     {{"initTargets", {ref("bare"), ref("a"), ref("b")}}, {"isChildInit", children},
                                      {"nextAction", next({"after"})}}),
                          a, bare, nodeObject("b", "InitProbe"), junction("after")}));
        world.get<ActionEvent>("init").action();
        // The order follows initTargets, so "bare" comes before "a" although the graph holds them
        // the other way round. Inside a subtree a parent comes before its children: a, a1, a11.
        const std::vector<std::string> expected =
            children ? std::vector<std::string>{"init bare1", "init a", "init a1", "init a11", "init b"}
                     : std::vector<std::string>{"init a", "init b"};
        EXPECT_EQ(logged(world, "init "), expected);
        EXPECT_EQ(runsOf(world, "after"), 1);
    }
}

TEST(ActionSetVantleGimmick, HandsOverAndShowsTheCloseButtonWithTheInputActionsArrows) {
    struct Case {
        const char* name;
        bool withAxes;
        // The positions must match the id list used to read the objects back after the action.
        std::vector<bool> shown;  // root, close, up, down, right, left
    };
    const Case cases[] = {
        {"a horizontal drag: left and right arrows", true, {true, true, false, false, true, true}},
        {"no axis component: the close button without arrows", false, {true, true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Json item = nodeObject("item", "TestSItem", {{"isActionCheck", {{"inputAction", ref("input")}}}});
        item["components"].push_back({{"type", "BoxCollider"}});
        // AxisProbe reports its axes through xyzCheck; with x alone set, the right and left arrows
        // are expected and the up and down ones are not. TestAction stands for an input action
        // that reports no axes.
        Json input = c.withAxes ? nodeObject("input", "AxisProbe", {{"axes", {{"x", true}}}}) : nodeObject("input", "TestAction");
        std::vector<Json> objects = {
            nodeObject("gm", "GameManager"), nodeObject("hub", "MovePoint"),
            nodeObject("btn", "GimmickCloseBtn",
                       {{"parentTran", ref("root")}, {"closeBtn", ref("close")}, {"upDown", {ref("up"), ref("down")}},
                        {"rightLeft", {ref("right"), ref("left")}}}),
            nodeObject("hand", "ActionSetVantleGimmick",
                       {{"sItem", {{"ref", "item"}, {"component", "TestSItem"}}}, {"isGimmickOffBtn", true},
                        {"isColliderOff", true}, {"nextAction", next({"after"})}}),
            item, input, junction("after")};
        for (const char* id : {"root", "close", "up", "down", "right", "left"}) objects.push_back({{"id", id}, {"name", id}});
        world.load(graph(objects));
        world.step();
        world.get<ActionEvent>("hand").action();
        std::vector<bool> shown;
        // Reads each object's own flag. The six objects are not nested in one another, so a hidden
        // one can't affect what is read for the rest.
        for (const char* id : {"root", "close", "up", "down", "right", "left"}) shown.push_back(world.object(id).activeSelf());
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(world.object("item").getComponent<engine::Collider>()->enabled());
        EXPECT_EQ(runsOf(world, "after"), 1);
    }
}

} // namespace
} // namespace qmr::test
