// Buttons: a click runs the bindings by name with their arguments, only on the topmost element
// under the pointer; a button that is not interactable runs nothing and still keeps the press from
// what lies behind it.
#include "support/World.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

#include "input/Input.h"
#include "reflect/Describer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using Calls = std::vector<std::string>;

// One log serves each Receiver and test here. It is a function static, so it outlives any single
// world and must be emptied between tests, or calls from an earlier test would show up in the next
// one's expectations.
Calls& calls() {
    static Calls log;
    return log;
}

/// Records the calls its bindings make.
class Receiver : public engine::Behaviour {
public:
    void plain() { calls().push_back(name() + " plain"); }
    void number(int n) { calls().push_back(name() + " number " + std::to_string(n)); }
    void text(std::string s) { calls().push_back(name() + " text " + s); }
    // A binding may pass no object, so null is logged as "none" and never dereferenced.
    void thing(engine::GameObject* o) { calls().push_back(name() + " thing " + (o ? o->name() : "none")); }
    static void describe(engine::Describer<Receiver>& d) {
        // The strings given here are the names that the "method" entries in the scene JSON must
        // match.
        d.method("plain", &Receiver::plain);
        d.method("number", &Receiver::number);
        d.method("text", &Receiver::text);
        d.method("thing", &Receiver::thing);
    }
};
QMR_REGISTER(Receiver);

// The braces hold pairs that start with a string, so nlohmann::json builds an object from them.
// The default is Json::object() because a default-made Json would be null, not {}.
Json rect(Json fields = Json::object()) { return {{"type", "RectTransform"}, {"fields", fields}}; }

/// A full-screen button "back" and a 200 x 200 button "front" over the centre, on one canvas, and
/// the receiver "r". Each button's first binding names itself.
std::string buttons(Json frontFields) {
    // The id doubles as the text argument, so a log entry such as "r text front" tells which
    // button ran.
    auto button = [](const std::string& id, Json layout, Json fields) {
        Json bindings = Json::array({{{"target", {{"ref", "r"}}}, {"method", "text"}, {"argument", "String"},
                                      {"stringArgument", id}}});
        // The caller's bindings go after the naming one, and the joined list then replaces
        // onClick. With "plain" added, a click on front logs "r text front", then "r plain".
        if (fields.contains("onClick"))
            for (const Json& b : fields["onClick"]) bindings.push_back(b);
        fields["onClick"] = bindings;
        return Json{{"id", id}, {"name", id},
                    {"components", {rect(layout), {{"type", "Image"}}, {{"type", "Button"}, {"fields", fields}}}}};
    };
    // Back fills the canvas through its anchors and front comes after it among the children; the
    // tests expect front to be on top where they overlap.
    Json canvas = {{"id", "canvas"}, {"components", {{{"type", "Canvas"}}, rect()}},
                   {"children", {button("back", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}, Json::object()),
                                 button("front", {{"sizeDelta", {200, 200}}}, frontFields)}}};
    // The receiver sits outside the canvas and later in the object list, so the buttons reach it
    // only through the reference "r".
    Json receiver = {{"id", "r"}, {"name", "r"}, {"components", {{{"type", "Receiver"}}}}};
    return Json{{"objects", {canvas, receiver}}}.dump();
}

struct ButtonWorld : qmr::test::World {
    ButtonWorld() { calls().clear(); }
    // Press and release are both given before the single step, so a whole click has to be
    // recognised within one frame.
    void tap(float x, float y) {
        engine::Input& in = engine.service<engine::Input>();
        in.pointerDown(x, y);
        in.pointerUp(x, y);
        step();
    }
};

TEST(Button, AClickRunsTheTopmostButtonsBindingsInOrderWithTheirArguments) {
    ButtonWorld w;
    Json more = Json::array({{{"target", {{"ref", "r"}}}, {"method", "plain"}},
                             {{"target", {{"ref", "r"}}}, {"method", "number"}, {"argument", "Int"}, {"intArgument", 7}},
                             {{"target", {{"ref", "r"}}}, {"method", "thing"}, {"argument", "Object"},
                              {"objectArgument", {{"ref", "canvas"}}}}});
    w.load(buttons({{"onClick", more}}));
    // This point is meant as the centre, where both buttons lie. At one unit per pixel front spans
    // x 700 to 900 and y 350 to 550, so the later tap at (100, 100) can only hit back.
    w.tap(800, 450);
    EXPECT_EQ(calls(), (Calls{"r text front", "r plain", "r number 7", "r thing canvas"}))
        << "the button behind gets nothing";
    calls().clear();
    w.tap(100, 100);
    EXPECT_EQ(calls(), Calls{"r text back"});
}

TEST(Button, APressThatEndsElsewhereClicksNothing) {
    ButtonWorld w;
    w.load(buttons(Json::object()));
    engine::Input& in = w.engine.service<engine::Input>();
    in.pointerDown(800, 450);
    w.step();
    EXPECT_TRUE(w.get<engine::Button>("front").isPressed);
    // The release falls on back, which never got the press, while front got the press but not the
    // release. Since each button logs its own name, an empty log clears both of them.
    in.pointerUp(100, 100);
    w.step();
    EXPECT_FALSE(w.get<engine::Button>("front").isPressed);
    EXPECT_TRUE(calls().empty());
}

TEST(Button, NotInteractableItRunsNothingAndStillShieldsWhatLiesBehind) {
    ButtonWorld w;
    w.load(buttons({{"interactable", false}}));
    w.tap(800, 450);
    EXPECT_TRUE(calls().empty());
    // Tapping the same point again with the flag on shows that the tap does reach front, so the
    // silence before came from the flag and not from a missed position.
    w.get<engine::Button>("front").interactable = true;
    w.tap(800, 450);
    EXPECT_EQ(calls(), Calls{"r text front"});
}

TEST(Button, BindingsWithoutATargetOrWithAnUnknownNameAreLoggedAndTheRestRun) {
    ButtonWorld w;
    // The valid binding comes last, so "r plain" in the log proves that the run carries on past
    // both the missing target and the unknown method.
    Json more = Json::array({{{"method", "plain"}}, {{"target", {{"ref", "r"}}}, {"method", "nothingLikeThis"}},
                             {{"target", {{"ref", "r"}}}, {"method", "plain"}}});
    w.load(buttons({{"onClick", more}}));
    w.tap(800, 450);
    EXPECT_EQ(calls(), (Calls{"r text front", "r plain"}));
    EXPECT_TRUE(w.log.containsPart("has no target; plain is skipped"));
    EXPECT_TRUE(w.log.containsPart("nothingLikeThis"));
}

} // namespace
