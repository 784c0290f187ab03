// The enter, stay and exit channels that a door trigger and an action sensor share: admission,
// the count rule, one-shot and many-use channels, unset actions, and (for the sensor) callbacks
// after actions. Entrants are kinematic balls moved into and out of a trigger box.
#include "actions/ActionProbes.h"
#include "support/GimmickKinds.h"

#include "gimmicks/EventTriggerDoor.h"
#include "gimmicks/TriggerEvent.h"

namespace qmr::test {
namespace {

/// How a channel is set: off, live with its action (once or many times), or live without one.
enum Use { Off, Once, Many, BareOnce, BareMany };

// Builds the checkType record. The bare uses leave the action key out altogether. channels(Many,
// Off, BareMany), for instance, gives a live enter with isManyEnter and actionEnter, a stay that
// is not live, and a live exit with isManyExit but no actionExit.
Json channels(Use enter, Use stay, Use exit) {
    Json c = Json::object();
    auto put = [&c](const char* live, const char* many, const char* action, const char* node, Use use) {
        c[live] = use != Off;
        c[many] = use == Many || use == BareMany;
        if (use == Once || use == Many) c[action] = ref(node);
    };
    // The node names must match the action objects in loadGate, and fired() picks log lines by the
    // same prefixes.
    put("enter", "isManyEnter", "actionEnter", "onEnter", enter);
    put("stay", "isManyStay", "actionStay", "onStay", stay);
    put("exit", "isManyExit", "actionExit", "onExit", exit);
    return c;
}

// Where the gate stands. play() writes the same origin out by hand, so moving the gate means
// changing both.
const std::vector<float> inside = {0, 0, 0};

// A resting place well outside the gate, whose box ends 1 m from the origin. The list position
// sets x: a is at 20, b at 23, up to the marker at 32, so balls of radius 0.3 don't touch at home.
// An id that is not listed lands at 35.
std::vector<float> home(const std::string& id) {
    const std::vector<std::string> ids = {"a", "b", "c", "hero", "marker"};
    const auto at = std::find(ids.begin(), ids.end(), id) - ids.begin();
    return {20.f + 3.f * static_cast<float>(at), 0, 0};
}

// Kinematic, so a ball stays where play() puts it: gravity doesn't pull it down, and two balls
// inside at once don't push each other apart.
Json ball(const std::string& id, const std::string& tag = "") {
    Json o = placed(id, home(id),
                    {component("SphereCollider", {{"radius", 0.3f}}), component("Rigidbody", {{"isKinematic", true}})});
    if (!tag.empty()) o["tag"] = tag;
    return o;
}

/// A 2 m trigger box at the origin carrying `kind`, its three channel actions, the game manager
/// (it finds the player by tag), listed balls a and b, an unlisted c, the player and the tap marker.
void loadGate(World& world, const std::string& kind, Json fields) {
    // The marker is listed on purpose, so that it is refused in spite of being a target. A case
    // that brings its own targets keeps them.
    if (!fields.contains("targets")) fields["targets"] = next({"a", "b", "marker"});
    world.load(graph({placed("gm", {0, -50, 0}, {component("GameManager")}), ball("a"), ball("b"), ball("c"),
                      ball("hero", "PLAYER"), ball("marker", "MovePoint"), nodeObject("onEnter", "TestChannelAction"),
                      nodeObject("onStay", "TestChannelAction"), nodeObject("onExit", "TestChannelAction"),
                      placed("gate", inside,
                             {component("BoxCollider", {{"isTrigger", true}, {"size", {2, 2, 2}}}),
                              component(kind, std::move(fields))})}));
    world.step();
}

/// "+a" moves a in, "-a" moves it back home; each move is followed by 0.1 s of physics.
void play(World& world, const std::vector<std::string>& moves) {
    for (const std::string& m : moves) {
        const std::string id = m.substr(1);
        // Anything but '+' sends the ball home; the rest of the move is its id.
        world.object(id).transform().setPosition(m[0] == '+' ? engine::Vector3{0, 0, 0}
                                                             : engine::Vector3{home(id)[0], home(id)[1], home(id)[2]});
        // Long enough for several physics steps, which is why a live stay channel reports more
        // than once per move.
        world.stepSeconds(0.1f);
    }
}

/// What fired, in order: channel actions and sensor callbacks, with runs of the same stay line
/// merged (stay repeats on every physics step).
std::vector<std::string> fired(const World& world, bool* stayRepeated = nullptr) {
    std::vector<std::string> out;
    for (const std::string& t : world.logTexts()) {
        // Other log lines are dropped, so engine messages can't upset the comparison.
        if (!t.starts_with("onEnter") && !t.starts_with("onStay") && !t.starts_with("onExit") && !t.starts_with("seen "))
            continue;
        // Only a stay line directly after an identical one is merged. Repeated enter or exit lines
        // are kept, so a double firing shows. With +a, -a, +a the second visit's stay is listed
        // again, because an exit line stands between the two runs.
        const bool stay = t.starts_with("onStay") || t.starts_with("seen stay");
        if (stay && !out.empty() && out.back() == t) {
            // Set to true but not reset, so the caller has to start it at false.
            if (stayRepeated) *stayRepeated = true;
            continue;
        }
        out.push_back(t);
    }
    return out;
}

// Writes the one-shot flags as letters: x for enter, y for stay, z for exit. "xz" would mean that
// enter and exit are used up and stay is not.
std::string spent(const XYZ& flags) {
    return std::string(flags.x ? "x" : "") + (flags.y ? "y" : "") + (flags.z ? "z" : "");
}

// Each case plays moves against a fresh gate and compares three things: the order of actions and
// callbacks, whether stay repeated, and which one-shot flags ended up set. Most rules come as a
// door row and a sensor row with the same moves, so a difference between the two kinds stands out.
TEST(TriggerChannels, DoorAndSensorFireTheirChannelsByTheSameRules) {
    const char* door = "EventTriggerDoor";
    const char* sensor = "TriggerEventAction";
    using L = std::vector<std::string>;
    struct Case {
        const char* name;
        const char* kind;
        Json fields;            // besides checkType; targets default to a, b and the tap marker
        Json check;             // checkType
        std::string callbacks;  // the sensor's callbacks: e enter, s stay, x exit
        L moves;
        L fired;
        std::string spent;      // the one-shot flags set at the end
        bool stayRepeats = false;
    };
    // With isTargetAction the action is given the entrant, so its line reads "onEnter a"; without
    // it, as in the last case, just "onEnter". Under Count, +a, +b, -a, -b makes the number inside
    // 1, 2, 1, 0: enter fires on the step to 1, exit on the step to 0.
    const Json count = {{"triggerType", "Count"}, {"isMany", true}, {"isTargetAction", true}};
    const Json many = {{"isMany", true}, {"isTargetAction", true}};
    // isMany is left out, so the first firing switches the collider off. Neither the -a nor the +b
    // that follows is noticed, and no one-shot flag is set because the channels are many-use.
    const Json single = {{"isTargetAction", true}};
    const Case cases[] = {
        {"door Count: the first in fires enter, only the last out fires exit", door, count, channels(Many, Off, Many), "",
         {"+a", "+b", "-a", "-b"}, {"onEnter a", "onExit b"}, ""},
        {"sensor Count without an exit action: every leaver reaches the exit callback", sensor, count,
         channels(Many, Off, BareMany), "x", {"+a", "+b", "-a", "-b"}, {"onEnter a", "seen exit a", "seen exit b"}, ""},
        {"sensor Count with an exit action: only the last leaver", sensor, count, channels(Many, Off, Many), "x",
         {"+a", "+b", "-a", "-b"}, {"onEnter a", "onExit b", "seen exit b"}, ""},
        {"door: a one-shot enter fires once, exit goes on", door, many, channels(Once, Off, Many), "",
         {"+a", "-a", "+a", "-a"}, {"onEnter a", "onExit a", "onExit a"}, "x"},
        {"sensor: a one-shot enter fires once, exit goes on", sensor, many, channels(Once, Off, Many), "",
         {"+a", "-a", "+a", "-a"}, {"onEnter a", "onExit a", "onExit a"}, "x"},
        {"door: many-use enter with isMany off turns the collider off", door, single, channels(Many, Many, Many), "",
         {"+a", "-a", "+b"}, {"onEnter a"}, ""},
        {"sensor: many-use enter with isMany off turns the collider off", sensor, single, channels(Many, Many, Many), "esx",
         {"+a", "-a", "+b"}, {"onEnter a", "seen enter a"}, ""},
        {"door: an unset action neither fires nor spends the channel", door, many, channels(BareOnce, Off, Off), "",
         {"+a", "-a", "+a"}, {}, ""},
        {"sensor: a one-shot channel with action and callback fires only the action", sensor, many,
         channels(Once, Off, Off), "e", {"+a", "-a", "+a"}, {"onEnter a"}, "x"},
        {"sensor: a many-use channel fires action then callback every time", sensor, many, channels(Many, Off, Off), "e",
         {"+a", "-a", "+a"}, {"onEnter a", "seen enter a", "onEnter a", "seen enter a"}, ""},
        {"sensor: a callback without action follows the use rule", sensor, many, channels(BareOnce, Off, Off), "e",
         {"+a", "-a", "+a"}, {"seen enter a"}, "x"},
        {"sensor: stay reported on every step, a one-shot exit once", sensor, many, channels(Off, BareMany, BareOnce),
         "sx", {"+a", "-a", "+a", "-a"}, {"seen stay a", "seen exit a", "seen stay a"}, "z", true},
        {"door: the player is admitted unlisted; others and the tap marker are not", door,
         {{"isMany", true}, {"isTargetAction", true}, {"autoPlayerTargetsAdd", true}}, channels(Many, Off, Off), "",
         {"+c", "+marker", "+hero"}, {"onEnter hero"}, ""},
        {"door: the player is not admitted without autoPlayerTargetsAdd", door, many, channels(Many, Off, Off), "",
         {"+hero"}, {}, ""},
        {"door: without isTargetAction the action runs plain", door, {{"isMany", true}}, channels(Many, Off, Off), "",
         {"+a"}, {"onEnter"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // A copy, since the cases are const and checkType has to be added before loading.
        Json fields = c.fields;
        fields["checkType"] = c.check;
        loadGate(world, c.kind, fields);
        // Null for a door, which takes no callbacks. For a sensor they are set after loading but
        // before the first move, so no entry can be missed.
        if (auto* s = world.object("gate").getComponent<TriggerEventAction>()) {
            // A letter that is missing from `callbacks` gives an empty callback, which stands for
            // a channel without one.
            auto say = [&c](char key, std::string what) -> TriggerEventBase::Callback {
                if (c.callbacks.find(key) == std::string::npos) return nullptr;
                // Captures the word by value because the callback runs long after say() has
                // returned. It writes to the same log as the actions, which makes the order of
                // action and callback visible.
                return [what](engine::Transform* t) { engine::log::info("seen {} {}", what, t->gameObject().name()); };
            };
            s->setTriggerESE(say('e', "enter"), say('s', "stay"), say('x', "exit"));
        }
        play(world, c.moves);
        bool stayRepeated = false;
        // This call also fills in stayRepeated, so it has to come before the check of it.
        EXPECT_EQ(fired(world, &stayRepeated), c.fired);
        EXPECT_EQ(stayRepeated, c.stayRepeats);
        // Found through the type that both kinds share, so door and sensor are checked by the same
        // code.
        auto* gate = world.object("gate").getComponent<TriggerChannels>();
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(spent(gate->checkEnable), c.spent);
    }
}

// The channels are live but have no actions: who is inside must be tracked even when nothing
// fires.
TEST(TriggerChannels, InTargetHoldsWhoIsInsideOnceAndThePlayerIsAnsweredFromTheTargets) {
    for (const char* kind : {"EventTriggerDoor", "TriggerEventAction"}) {
        SCOPED_TRACE(kind);
        World world;
        loadGate(world, kind,
                 {{"isMany", true}, {"autoPlayerTargetsAdd", true}, {"checkType", channels(BareMany, BareMany, BareMany)}});
        auto* gate = world.object("gate").getComponent<TriggerChannels>();
        auto* answer = world.object("gate").getComponent<GetPlayerTran>();
        ASSERT_TRUE(gate && answer);
        // The player may enter here, yet the answer is "a", the head of the default target list a,
        // b, marker.
        EXPECT_EQ(answer->getPlayerTrans(nullptr), &world.object("a").transform()) << "the first target, not the player";

        play(world, {"+a", "+hero"});
        EXPECT_TRUE(gate->checkInTarget(&world.object("a").transform()));
        EXPECT_TRUE(gate->checkInPlayer());
        // a and the player, though each has been reported as staying over many physics steps.
        EXPECT_EQ(gate->getInTarget().size(), 2u) << "stay does not list anyone twice";
        play(world, {"-hero"});
        EXPECT_FALSE(gate->checkInPlayer());
        EXPECT_FALSE(gate->checkInTarget(&world.object("hero").transform()));
    }
    World world;
    // The default targets are still there; it is the missing autoPlayerTargetsAdd alone that makes
    // the answer null.
    loadGate(world, "EventTriggerDoor", {{"checkType", channels(Many, Off, Off)}});
    EXPECT_EQ(world.get<EventTriggerDoor>("gate").getPlayerTrans(nullptr), nullptr)
        << "without autoPlayerTargetsAdd there is nothing to give";
}

} // namespace
} // namespace qmr::test
