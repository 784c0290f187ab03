// Bad scene data: every error names the file, the object and the field, and all are reported.
#include "Probes.h"

#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

#include <limits>

using namespace sceneiotest;

namespace {

// One object "a" (Alpha) with one SceneIoProbe whose fields are `fields`, plus an object "b".
std::string withFields(const std::string& fields) {
    // The text is pasted in as it stands, so a case can pass values of the wrong kind or even
    // broken nesting. Object "b" has no components, which makes it a target that exists but lacks
    // the component a reference wants.
    return R"({ "objects": [ { "id": "a", "name": "Alpha", "components": [ { "type": "SceneIoProbe", "fields": )" +
           fields + R"( } ] }, { "id": "b" } ] })";
}

// One object "a" (Alpha) with `keys` added to it.
std::string withKeys(const std::string& keys) {
    // The pasted text follows a comma, so it must hold at least one key and must not end with a
    // comma.
    return R"({ "objects": [ { "id": "a", "name": "Alpha", )" + keys + R"( } ] })";
}

} // namespace

// Each case holds one mistake and is compared with the full message, so a change of wording in the
// loader has to be made here as well.
TEST(SceneErrors, EachKindNamesTheFileTheObjectAndTheField) {
    struct Case {
        const char* name;
        std::string json;
        std::string error;
    };
    const Case cases[] = {
        {"syntax error with line and column", "{ \"objects\": [\n  { \"id\": \"a\" ,, } ] }",
         "bad.json: line 2, column 16: JSON syntax error: syntax error while parsing object key - unexpected ','; expected string literal"},
        {"unknown component type", withKeys(R"("components": [ { "type": "SceneIoNoSuchThing" } ])"),
         "bad.json: object \"a\" (Alpha), field \"components[0].type\": unknown component type \"SceneIoNoSuchThing\""},
        {"unknown field", withFields(R"({ "nubmer": 3 })"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbe, field \"nubmer\": unknown field of SceneIoProbe"},
        {"wrong value kind", withFields(R"({ "number": "three" })"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbe, field \"number\": expected a whole number, got a string"},
        {"wrong kind inside a list", withFields(R"({ "numbers": [1, true] })"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbe, field \"numbers[1]\": expected a whole number, got a bool"},
        {"wrong kind inside a record", withFields(R"({ "record": { "count": 1.5 } })"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbe, field \"record.count\": expected a whole number, got a number"},
        {"unknown enum name", withFields(R"({ "mood": "grumpy" })"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbe, field \"mood\": unknown value \"grumpy\" (one of: calm, cross, glad)"},
        {"dangling reference", withFields(R"({ "other": { "ref": "nobody" } })"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbe, field \"other\": dangling reference: no object has the id \"nobody\""},
        {"reference to an object without the component", withFields(R"({ "other": { "ref": "b" } })"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbe, field \"other\": object \"b\" has no component that is a SceneIoProbe"},
        {"duplicate id", R"({ "objects": [ { "id": "a", "name": "Alpha" }, { "id": "a", "name": "Again" } ] })",
         "bad.json: object \"a\" (Again), field \"id\": duplicate id \"a\" (also the id of object \"Alpha\")"},
        {"empty id", R"({ "objects": [ { "id": "", "name": "Alpha" } ] })",
         "bad.json: object \"Alpha\", field \"objects[0].id\": an id is a non-empty string, got \"\""},
        {"unknown layer name", withKeys(R"("layer": "Floor")"),
         "bad.json: object \"a\" (Alpha), field \"layer\": unknown layer name \"Floor\" (no content is installed to name layers)"},
        {"layer out of range", withKeys(R"("layer": 40)"),
         "bad.json: object \"a\" (Alpha), field \"layer\": layer 40 is outside 0..31"},
        {"bad transform vector", withKeys(R"("transform": { "position": [1, 2] })"),
         "bad.json: object \"a\" (Alpha), field \"transform.position\": expected an array of 3 finite numbers, got an array"},
        {"transform value too large for a float", withKeys(R"("transform": { "scale": [1, 1e39, 1] })"),
         "bad.json: object \"a\" (Alpha), field \"transform.scale\": expected an array of 3 finite numbers, got an array"},
        {"unknown transform key", withKeys(R"("transform": { "postion": [1, 2, 3] })"),
         "bad.json: object \"a\" (Alpha), field \"transform.postion\": unknown key (a transform takes position, rotation, scale, space)"},
        {"unknown object key", withKeys(R"("activ": true)"),
         "bad.json: object \"a\" (Alpha), field \"activ\": unknown key (an object takes id, name, tag, layer, active, transform, components, children)"},
        {"unknown top-level key", R"({ "objects": [], "object": [] })",
         "bad.json, key \"object\": unknown key (a scene file takes scene, objects)"},
        {"enabled on a data component", withKeys(R"("components": [ { "type": "SceneIoProbePlain", "enabled": false } ])"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbePlain: SceneIoProbePlain is not a behaviour; it has no \"enabled\" flag"},
        {"a Transform in the component list", withKeys(R"("components": [ { "type": "Transform" } ])"),
         "bad.json: object \"a\" (Alpha), field \"components[0].type\": the Transform is set by the object's \"transform\" key"},
        {"asset without content", withFields(R"({ "data": { "asset": "Levels/One" } })"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbe, field \"data\": asset \"Levels/One\" cannot be loaded: no content is installed"},
        {"a scene file without objects", R"({ "scene": "Empty" })", "bad.json: a scene file needs \"objects\""},
        {"objects that are not a list", R"({ "objects": {} })",
         "bad.json, key \"objects\": expected an array, got an object"},
        {"a scene name that is not a string", R"({ "scene": 3, "objects": [] })",
         "bad.json, key \"scene\": expected a scene name, got a whole number"},
        {"a file that is not a scene object", R"([ { "id": "a" } ])",
         "bad.json: expected a scene object { \"scene\": ..., \"objects\": [...] }, got an array"},
        {"a component index past the last of its kind", withFields(R"({ "other": { "ref": "a", "component": "SceneIoProbe", "index": 1 } })"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbe, field \"other\": object \"a\" has no component SceneIoProbe at index 1 (it has 1)"},
        {"a component index that is not a whole number from 0", withFields(R"({ "other": { "ref": "a", "index": -1 } })"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbe, field \"other\": \"index\" is a whole number from 0, got -1"},
        {"a component index on an object field", withFields(R"({ "object": { "ref": "a", "index": 0 } })"),
         "bad.json: object \"a\" (Alpha), component SceneIoProbe, field \"object\": \"index\" picks a component, and this field holds an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps a scene or an id from one case out of the next.
        SceneIoWorld w;
        const std::vector<std::string> errors = w.loadErrors(c.json, "bad.json");
        // Comparing the whole list also proves that one mistake does not set off further errors.
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
        // A failed load must leave no half-built scene behind, neither in the list nor as the
        // active scene.
        EXPECT_TRUE(w.engine.scenes().loadedScenes().empty());
        EXPECT_EQ(w.engine.scenes().activeScene(), nullptr);
    }
}

TEST(SceneErrors, EveryErrorIsReportedNotJustTheFirst) {
    SceneIoWorld w;
    // The mistakes sit at different depths and belong to different checks. The second "a" is a
    // duplicate, yet its child must still be examined for the "nope" error to appear, and the
    // dangling reference must be reported although other fields have failed.
    const std::vector<std::string> errors = w.loadErrors(R"({ "objects": [
        { "id": "a", "layer": "Nowhere", "components": [ { "type": "SceneIoProbe", "fields": {
            "number": "x", "text": 5, "other": { "ref": "ghost" } } }, { "type": "SceneIoMissing" } ] },
        { "id": "a", "children": [ { "id": "c", "components": [ { "type": "SceneIoProbe", "fields": { "nope": 1 } } ] } ] } ] })",
                                                         "many.json");
    // The first object gives five errors: layer, number, text, other and the missing type. The
    // repeated id and the unknown field on "c" make seven.
    ASSERT_EQ(errors.size(), 7u) << testing::PrintToString(errors);
    // Searches all errors for a part of the text, so the test does not depend on the order in
    // which they are reported.
    auto has = [&](const std::string& part) {
        for (const std::string& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("field \"layer\": unknown layer name \"Nowhere\""));
    EXPECT_TRUE(has("field \"components[1].type\": unknown component type \"SceneIoMissing\""));
    EXPECT_TRUE(has("field \"id\": duplicate id \"a\""));
    EXPECT_TRUE(has("object \"c\", component SceneIoProbe, field \"nope\": unknown field"));
    EXPECT_TRUE(has("field \"number\": expected a whole number"));
    EXPECT_TRUE(has("field \"text\": expected a string"));
    EXPECT_TRUE(has("field \"other\": dangling reference"));
    // A search backwards from position 0 can match only at the start, so this checks that each
    // message begins with the file name.
    for (const std::string& e : errors) EXPECT_EQ(e.rfind("many.json", 0), 0u) << e;
}

TEST(SceneErrors, AFailedLoadWakesNothingAndKeepsTheOtherScenes) {
    SceneIoWorld w;
    engine::Scene& good = w.load(R"({ "scene": "Good", "objects": [ { "id": "g", "components": [
        { "type": "SceneIoProbe", "fields": { "label": "g" } } ] } ] })");
    // Loading the good scene may have written to the journal already; clearing it means that later
    // entries come from the failed load or from the step.
    journal().clear();
    const auto errors = w.loadErrors(R"({ "scene": "Bad", "objects": [ { "id": "p", "components": [
        { "type": "SceneIoProbe", "fields": { "label": "p", "number": false } } ] } ] })");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(journal().empty()) << testing::PrintToString(journal());
    ASSERT_EQ(w.engine.scenes().loadedScenes().size(), 1u);
    // The same scene object must remain, not a reloaded one, so the address is compared.
    EXPECT_EQ(w.engine.scenes().loadedScenes()[0], &good);
    EXPECT_EQ(w.engine.scenes().activeScene(), &good);
    EXPECT_EQ(engine::GameObject::find("p"), nullptr);
    // The good probe has not started yet, so this step shows both that it still runs and that
    // nothing from the failed scene was queued to start.
    w.step();
    EXPECT_EQ(journal(), (std::vector<std::string>{"g.start"}));
}

namespace {

// One object "n" with a SceneIoProbeNumbers whose fields are `fields`.
std::string numbers(const std::string& fields) {
    return R"({ "objects": [ { "id": "n", "components": [ { "type": "SceneIoProbeNumbers", "fields": )" + fields +
           " } ] } ] }";
}

// `levels` objects, each the only child of the one before: n1 > n2 > ... .
std::string nestedObjects(size_t levels) {
    // All the levels are opened first and then closed, which leaves an empty child list in the
    // innermost object. The text is built in a loop, so a depth of 3000 needs no recursion here.
    std::string text = R"({ "objects": [ )";
    for (size_t i = 1; i <= levels; ++i) text += R"({ "id": "n)" + std::to_string(i) + R"(", "children": [ )";
    for (size_t i = 1; i <= levels; ++i) text += "] } ";
    return text + "] }";
}

// A SceneIoProbeTree on object "t" whose root has a chain of `levels` nodes below it.
std::string nestedValues(size_t levels) {
    // Built from the inside out: the deepest node comes first with the value `levels`, then each
    // pass wraps it in a parent numbered one less, down to 0 at the root. A chain of 2 therefore
    // has three nodes, 0 > 1 > 2.
    std::string node = R"({ "value": )" + std::to_string(levels) + " }";
    for (size_t i = levels; i-- > 0;) node = R"({ "value": )" + std::to_string(i) + R"(, "kids": [ )" + node + " ] }";
    return R"({ "objects": [ { "id": "t", "components": [ { "type": "SceneIoProbeTree", "fields": { "root": )" + node +
           " } } ] } ] }";
}

} // namespace

// A plain cast would hide these mistakes: 300 in a uint8 would become 44, and 2^32 in a uint32
// would become 0.
TEST(SceneErrors, ANumberOutsideItsFieldsRangeIsAnErrorNotAWrappedValue) {
    struct Case {
        const char* name;
        std::string fields;
        std::string error;  // after "field "
    };
    const std::string ints = " is outside -2147483648..2147483647";
    const std::string floats = " is outside the range of a float (-3.40282e+38..3.40282e+38)";
    // The message shows the number as it was parsed: 3e9 is a floating value and prints as
    // 3000000000.0, while 2147483648 is an integer and prints without a point. 2^63 is tried in
    // both forms because the top of int64 has no exact double; it rounds up to 2^63, so a
    // comparison made in doubles could let that value through. A fraction is an error of kind, not
    // of range. An enum is checked first against its underlying type and then against its known
    // values.
    const Case cases[] = {
        {"int given 3e9", R"({ "whole": 3e9 })", "\"whole\": number 3000000000.0" + ints},
        {"int given 1e300", R"({ "whole": 1e300 })", "\"whole\": number 1e+300" + ints},
        {"int given -1e20", R"({ "whole": -1e20 })", "\"whole\": number -1e+20" + ints},
        {"int given one past its top", R"({ "whole": 2147483648 })", "\"whole\": number 2147483648" + ints},
        {"int given one below its bottom", R"({ "whole": -2147483649 })", "\"whole\": number -2147483649" + ints},
        {"int given a fraction", R"({ "whole": 2.5 })", "\"whole\": expected a whole number, got a number"},
        {"uint8 given 300", R"({ "small": 300 })", "\"small\": number 300 is outside 0..255"},
        {"uint8 given -1", R"({ "small": -1 })", "\"small\": number -1 is outside 0..255"},
        {"uint32 given 2^32", R"({ "count": 4294967296 })", "\"count\": number 4294967296 is outside 0..4294967295"},
        {"int64 given 2^63", R"({ "big": 9223372036854775808 })",
         "\"big\": number 9223372036854775808 is outside -9223372036854775808..9223372036854775807"},
        {"int64 given 2^63 as a float", R"({ "big": 9.223372036854775808e18 })",
         "\"big\": number 9.223372036854776e+18 is outside -9223372036854775808..9223372036854775807"},
        {"float given 1e39", R"({ "single": 1e39 })", "\"single\": number 1e+39" + floats},
        {"vector entry given -1e39", R"({ "offset": [0, -1e39, 0] })", "\"offset\": entry 1: number -1e+39" + floats},
        {"enum given a number no value has", R"({ "mood": 99 })",
         "\"mood\": no value has the number 99 (one of: calm = 0, cross = 1, glad = 5)"},
        {"enum given a number beyond its type", R"({ "mood": 3000000000 })", "\"mood\": number 3000000000" + ints},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneIoWorld w;
        // The common start of the message is added here, so the table holds just the part after
        // "field ".
        EXPECT_EQ(w.loadErrors(numbers(c.fields), "bad.json"),
                  std::vector<std::string>{"bad.json: object \"n\", component SceneIoProbeNumbers, field " + c.error});
    }
}

// The counterpart of the test above: limits that are one too strict would pass there and fail
// here.
TEST(SceneValues, TheEndsOfEachRangeLoadExactly) {
    {
        SceneIoWorld w;
        // A number written with a decimal point is accepted for an integer field as long as its
        // value is whole, as with 4294967295.0. 3.4e38 lies just below the largest float, about
        // 3.40282e38.
        w.load(numbers(R"({ "whole": -2147483648, "small": 255, "count": 4294967295.0, "big": -9223372036854775808,
                           "single": 3.4e38, "precise": 1e300, "mood": 5, "offset": [-3.4e38, 2.0, 0] })"));
        const auto& low = w.get<SceneIoProbeNumbers>("n");
        EXPECT_EQ(low.whole, std::numeric_limits<int>::min());
        EXPECT_EQ(low.small, 255);
        EXPECT_EQ(low.count, std::numeric_limits<uint32_t>::max());
        EXPECT_EQ(low.big, std::numeric_limits<int64_t>::min());
        EXPECT_FLOAT_EQ(low.single, 3.4e38f);
        // This field is a double, so a value far outside the range of a float must arrive
        // unchanged.
        EXPECT_EQ(low.precise, 1e300);
        EXPECT_EQ(low.mood, SceneIoProbeMood::glad);
        EXPECT_EQ(low.offset, engine::Vector3(-3.4e38f, 2, 0));
    }
    // A field can hold one value per load, so the upper ends need a second world.
    SceneIoWorld w;
    w.load(numbers(R"({ "whole": 2147483647.0, "big": 9223372036854775807, "mood": "cross" })"));
    EXPECT_EQ(w.get<SceneIoProbeNumbers>("n").whole, std::numeric_limits<int>::max());
    EXPECT_EQ(w.get<SceneIoProbeNumbers>("n").big, std::numeric_limits<int64_t>::max());
}

TEST(SceneErrors, NestingPastTheLimitsIsAnErrorNamingTheFileAndTheObject) {
    // The error names the last object that is still allowed, n256, because its "children" key
    // would open level 257. A depth of 3000 gives the same message, which shows that the loader
    // stops there instead of reporting every deeper level.
    const std::string tooDeep = "bad.json: object \"n256\", field \"children\": objects nest deeper than 256 levels";
    struct Case {
        const char* name;
        std::string json;
        std::string errorStart;  // the error's first part; "" when the file loads
        std::string errorEnd;
    };
    // Each step down the tree adds two levels of values, a list and an object. A chain of 31 has
    // 32 objects and 31 lists, 63 levels in all; a chain of 32 has 33 and 32, which makes 65 and
    // passes the limit of 64. The error texts are split in two because the path or column between
    // the parts is not spelled out.
    const Case cases[] = {
        {"objects 256 levels deep load", nestedObjects(256), "", ""},
        {"one level more is refused", nestedObjects(257), tooDeep, ""},
        {"children 3,000 deep are refused at the same level", nestedObjects(3000), tooDeep, ""},
        {"values 63 levels deep load", nestedValues(31), "", ""},
        {"values past 64 levels are refused", nestedValues(32),
         "bad.json: object \"t\", component SceneIoProbeTree, field \"root.kids[0]", ": values nest deeper than 64 levels"},
        {"an array 100,000 deep is refused before it is parsed",
         withFields(R"({ "numbers": )" + std::string(100000, '[') + std::string(100000, ']') + " }"),
         "bad.json: line 1, column ", ": JSON nests deeper than 10000 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneIoWorld w;
        const std::vector<std::string> errors = w.loadErrors(c.json, "bad.json");
        // An empty start marks a case that must load without errors, so there is no message to
        // compare.
        if (c.errorStart.empty()) {
            EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
            continue;
        }
        EXPECT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        // A missing error has already been recorded as a failure; moving on avoids reading the
        // first entry of an empty list and still lets the remaining cases run.
        if (errors.empty()) continue;
        EXPECT_EQ(errors[0].rfind(c.errorStart, 0), 0u) << errors[0];
        // An empty end matches every text, so cases that give just a start are checked by the line
        // above.
        EXPECT_TRUE(errors[0].ends_with(c.errorEnd)) << errors[0];
    }
}

TEST(SceneErrors, ANumberTooLargeForADoubleIsAnErrorAtItsLineAndColumn) {
    struct Case {
        const char* name;
        std::string value;
        std::string error;
    };
    const Case cases[] = {
        {"1e400", "1e400", "line 3, column 14: number too large for a double: 1e400"},
        {"-1e400", "-1e400", "line 3, column 14: number too large for a double: -1e400"},
        {"an integer of 400 digits", "1" + std::string(399, '0'),
         "line 3, column 14: number too large for a double: 1" + std::string(399, '0')},
        {"inside a list", "[1, 2e308]", "line 3, column 18: number too large for a double: 2e308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneIoWorld w;
        // The same text inside a string above it is not the number.
        const std::string json = "{ \"objects\": [ { \"id\": \"a\", \"components\": [ { \"type\": \"SceneIoProbe\",\n"
                                 "  \"fields\": { \"text\": \"" + c.value + "\",\n"
                                 "    \"speed\": " + c.value + " } } ] } ] }";
        EXPECT_EQ(w.loadErrors(json, "bad.json"), std::vector<std::string>{"bad.json: " + c.error});
    }
}
