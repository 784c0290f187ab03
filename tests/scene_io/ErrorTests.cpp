// Bad scene data: every error names the file, the object and the field, and all are reported.
#include "Probes.h"

#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

using namespace sceneiotest;

namespace {

// One object "a" (Alpha) with one SceneIoProbe whose fields are `fields`, plus an object "b".
std::string withFields(const std::string& fields) {
    return R"({ "objects": [ { "id": "a", "name": "Alpha", "components": [ { "type": "SceneIoProbe", "fields": )" +
           fields + R"( } ] }, { "id": "b" } ] })";
}

// One object "a" (Alpha) with `keys` added to it.
std::string withKeys(const std::string& keys) {
    return R"({ "objects": [ { "id": "a", "name": "Alpha", )" + keys + R"( } ] })";
}

} // namespace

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneIoWorld w;
        const std::vector<std::string> errors = w.loadErrors(c.json, "bad.json");
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
        EXPECT_TRUE(w.engine.scenes().loadedScenes().empty());
        EXPECT_EQ(w.engine.scenes().activeScene(), nullptr);
    }
}

TEST(SceneErrors, EveryErrorIsReportedNotJustTheFirst) {
    SceneIoWorld w;
    const std::vector<std::string> errors = w.loadErrors(R"({ "objects": [
        { "id": "a", "layer": "Nowhere", "components": [ { "type": "SceneIoProbe", "fields": {
            "number": "x", "text": 5, "other": { "ref": "ghost" } } }, { "type": "SceneIoMissing" } ] },
        { "id": "a", "children": [ { "id": "c", "components": [ { "type": "SceneIoProbe", "fields": { "nope": 1 } } ] } ] } ] })",
                                                         "many.json");
    ASSERT_EQ(errors.size(), 7u) << testing::PrintToString(errors);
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
    for (const std::string& e : errors) EXPECT_EQ(e.rfind("many.json", 0), 0u) << e;
}

TEST(SceneErrors, AFailedLoadWakesNothingAndKeepsTheOtherScenes) {
    SceneIoWorld w;
    engine::Scene& good = w.load(R"({ "scene": "Good", "objects": [ { "id": "g", "components": [
        { "type": "SceneIoProbe", "fields": { "label": "g" } } ] } ] })");
    journal().clear();
    const auto errors = w.loadErrors(R"({ "scene": "Bad", "objects": [ { "id": "p", "components": [
        { "type": "SceneIoProbe", "fields": { "label": "p", "number": false } } ] } ] })");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(journal().empty()) << testing::PrintToString(journal());
    ASSERT_EQ(w.engine.scenes().loadedScenes().size(), 1u);
    EXPECT_EQ(w.engine.scenes().loadedScenes()[0], &good);
    EXPECT_EQ(w.engine.scenes().activeScene(), &good);
    EXPECT_EQ(engine::GameObject::find("p"), nullptr);
    w.step();
    EXPECT_EQ(journal(), (std::vector<std::string>{"g.start"}));
}
