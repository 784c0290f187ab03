// The state dump: scene-file format, stable ids, and a faithful round trip.
#include "Probes.h"

#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

using namespace sceneiotest;
using nlohmann::json;

namespace {

// One scene covers many field kinds, and several entries differ on purpose from what the dump
// writes: "mood" is the number 5, "scores" are not in key order, "NoId" has no id and "lamp" has
// no name. The tests below lean on these details, so a change here alters their expected values.
const char* stateScene = R"({ "scene": "Temple", "objects": [
  { "id": "root", "name": "Root", "tag": "PLAYER", "layer": 3,
    "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2] },
    "components": [ { "type": "SceneIoProbe", "fields": { "label": "root", "other": { "ref": "kid" },
        "object": { "ref": "kid" }, "place": { "ref": "root" }, "links": [ { "ref": "kid" }, null ],
        "mood": 5, "numbers": [1, 2], "record": { "label": "r", "target": { "ref": "root" } },
        "records": [ { "count": 4 } ], "scores": [ { "key": "b", "value": 2 }, { "key": "a", "value": 1 } ],
        "tint": [1, 0.5, 0.25, 1], "offset": [0.1, 0.2, 0.3], "speed": 0.1 } },
      { "type": "SceneIoProbePlain", "fields": { "weight": 9, "probe": { "ref": "kid", "component": "SceneIoProbe" } } } ],
    "children": [
      { "id": "kid", "name": "Kid", "transform": { "position": [0, 0, 1], "rotation": [0, 0, 0] },
        "components": [ { "type": "SceneIoProbe", "enabled": false, "fields": { "label": "kid", "other": { "ref": "root" } } } ],
        "children": [ { "name": "NoId", "active": false } ] } ] },
  { "id": "lamp", "transform": { "position": [-4, 0, 0.5] } } ] })";

// Gives the dump as indented text, so that comparing two dumps also compares key order and the way
// numbers are printed.
std::string dumpText(engine::Engine& e) { return engine::dumpState(e).dump(2); }

} // namespace

TEST(DumpState, WritesEveryObjectInTheSceneFileFormatWithWorldTransforms) {
    SceneIoWorld w;
    w.load(stateScene);
    const json d = engine::dumpState(w.engine);
    // The scene for persistent objects is listed even when it holds nothing, so one loaded file
    // gives two entries.
    ASSERT_EQ(d["scenes"].size(), 2u);
    EXPECT_EQ(d["scenes"][0]["scene"], "Temple");
    EXPECT_EQ(d["scenes"][1]["scene"], "DontDestroyOnLoad");
    EXPECT_TRUE(d["scenes"][1]["objects"].empty());

    const json& root = d["scenes"][0]["objects"][0];
    EXPECT_EQ(root["id"], "root");
    EXPECT_EQ(root["name"], "Root");
    EXPECT_EQ(root["tag"], "PLAYER");
    EXPECT_EQ(root["layer"], 3);
    EXPECT_EQ(root["active"], true);
    // The numbers compare by value, so 1 here also matches a 1.0 in the dump. The "space" key
    // records that these are world values, where the input file gave local ones.
    EXPECT_EQ(root["transform"], json::parse(R"({ "position": [1, 2, 3], "rotation": [0, 90, 0],
                                                  "scale": [2, 2, 2], "space": "world" })"));
    ASSERT_EQ(root["components"].size(), 2u);
    const json& probe = root["components"][0];
    EXPECT_EQ(probe["type"], "SceneIoProbe");
    EXPECT_EQ(probe["enabled"], true);
    // The file gave only the id. The dump adds the component type because this field holds a
    // component; "object" and "place" below keep the bare id.
    EXPECT_EQ(probe["fields"]["other"], json::parse(R"({ "ref": "kid", "component": "SceneIoProbe" })"));
    EXPECT_EQ(probe["fields"]["object"], json::parse(R"({ "ref": "kid" })"));
    EXPECT_EQ(probe["fields"]["place"], json::parse(R"({ "ref": "root" })"));
    EXPECT_EQ(probe["fields"]["links"], json::parse(R"([ { "ref": "kid", "component": "SceneIoProbe" }, null ])"));
    // The file says 5, which is the number of glad; the dump writes the name instead.
    EXPECT_EQ(probe["fields"]["mood"], "glad");
    // The entries stay in file order, b before a, rather than being sorted by key.
    EXPECT_EQ(probe["fields"]["scores"], json::parse(R"([ { "key": "b", "value": 2 }, { "key": "a", "value": 1 } ])"));
    EXPECT_EQ(probe["fields"]["number"], 7);  // not in the file: its constructor value
    EXPECT_EQ(probe["fields"]["data"], nullptr);
    const json& plain = root["components"][1];
    // A component that is not a behaviour has no enabled flag, and the loader refuses the key on
    // one, so writing it would make the dump unloadable.
    EXPECT_FALSE(plain.contains("enabled"));
    EXPECT_EQ(plain["fields"]["weight"], 9);

    // The child: world position (1, 2, 3) + turned (0, 0, 2) = (3, 2, 3).
    const json& kid = root["children"][0];
    EXPECT_EQ(kid["transform"]["position"], json::parse("[3, 2, 3]"));
    // The child's own rotation is zero; the 90 degrees come from its parent.
    EXPECT_EQ(kid["transform"]["rotation"], json::parse("[0, 90, 0]"));
    EXPECT_EQ(kid["components"][0]["enabled"], false);
    const json& noId = kid["children"][0];
    // An object without an id gets one made from its name and a number.
    EXPECT_EQ(noId["id"], "NoId#1");
    EXPECT_EQ(noId["active"], false);
    EXPECT_EQ(d["scenes"][0]["objects"][1]["transform"]["position"], json::parse("[-4, 0, 0.5]"));
}

TEST(DumpState, ADumpLoadsBackToTheSameState) {
    std::string first;
    json sceneOfDump;
    {
        // The first world ends with this block, so nothing in the second one can be reached
        // through objects left over from the first.
        SceneIoWorld w;
        w.load(stateScene);
        const json d = engine::dumpState(w.engine);
        first = d.dump(2);
        // A scene file takes only "scene" and "objects" at its top, so one entry of "scenes" is
        // loadable while the whole dump is not.
        sceneOfDump = d["scenes"][0];
    }
    SceneIoWorld again;
    again.load(sceneOfDump.dump(), "dump.json");
    // Equal text also means that the world positions were not applied as local ones, and that a
    // made-up id such as "NoId#1" was read back and written again unchanged.
    EXPECT_EQ(dumpText(again.engine), first);
    // The references were rebuilt, not just copied as text.
    EXPECT_EQ(again.get<SceneIoProbe>("root").other.get(), &again.get<SceneIoProbe>("kid"));
    EXPECT_FALSE(again.get<SceneIoProbe>("kid").enabled());
}

TEST(DumpState, RunTimeObjectsAndRepeatedFileIdsGetUniqueIdsThatReferencesUse) {
    SceneIoWorld w;
    w.load(stateScene);
    // The clone has the same file ids behind it as its source, and "root" and "kid" are already
    // taken, so the dump must find other ids for the copies.
    engine::GameObject& copy = engine::instantiate(w.object("root"));
    engine::GameObject& made = w.engine.scenes().activeScene()->createObject("Lamp");
    made.addComponent<SceneIoProbe>().other = copy.getComponent<SceneIoProbe>();
    // The move comes after the reference is set, which leaves a reference that crosses from the
    // persistent scene into the loaded one.
    engine::dontDestroyOnLoad(made);

    const json d = engine::dumpState(w.engine);
    const json& objects = d["scenes"][0]["objects"];
    // These are root, lamp and the clone; the made object has left this scene.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]["id"], "root");
    EXPECT_EQ(objects[2]["id"], "Root#1");  // the clone
    EXPECT_EQ(objects[2]["children"][0]["id"], "Kid#1");
    // The clone's reference leads to its own child, not to the source's "kid", and uses the same
    // made-up id that the child is written with.
    EXPECT_EQ(objects[2]["components"][0]["fields"]["other"]["ref"], "Kid#1");
    const json& persistent = d["scenes"][1]["objects"];
    ASSERT_EQ(persistent.size(), 1u);
    EXPECT_EQ(persistent[0]["id"], "Lamp#1");
    EXPECT_EQ(persistent[0]["components"][0]["fields"]["other"]["ref"], "Root#1");

    // Ids are unique across the whole dump.
    std::vector<std::string> ids;
    // A lambda cannot call itself by name, so it receives itself as its first argument in order to
    // go down through the children.
    auto collect = [&](auto& self, const json& o) -> void {
        ids.push_back(o["id"]);
        for (const json& c : o["children"]) self(self, c);
    };
    for (const json& s : d["scenes"])
        for (const json& o : s["objects"]) collect(collect, o);
    std::vector<std::string> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts equal ids side by side, so a search for equal neighbours finds a repeat
    // anywhere in the dump.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << testing::PrintToString(ids);
}

TEST(DumpState, TheSameRunTwiceGivesTheSameDump) {
    auto run = [] {
        SceneIoWorld w;
        w.load(stateScene);
        // The clone needs a made-up id, so the test would fail if id numbers carried on from one
        // world to the next.
        engine::instantiate(w.object("kid"));
        w.step(3);
        return dumpText(w.engine);
    };
    EXPECT_EQ(run(), run());
}

TEST(DumpState, AssetReferencesWriteTheirPath) {
    TempContent folder;
    folder.write("project.json", R"({ "scenes": [] })");
    folder.write("assets/Game/Data.json", R"({ "type": "SceneIoProbeData", "fields": { "level": 3 } })");
    SceneIoWorld w;
    std::vector<std::string> errors;
    auto content = engine::Content::open(folder.root(), errors);
    ASSERT_TRUE(content);
    // Content has to be installed before the load, because an asset field cannot be resolved
    // without it. The reference is the path below "assets" without its extension.
    engine::installContent(w.engine, *content);
    w.load(R"({ "objects": [ { "id": "p", "components": [ { "type": "SceneIoProbe", "fields": { "data": { "asset": "Game/Data" } } } ] } ] })");
    const json d = engine::dumpState(w.engine);
    EXPECT_EQ(d["scenes"][0]["objects"][0]["components"][0]["fields"]["data"], json::parse(R"({ "asset": "Game/Data" })"));
}

TEST(DumpState, AReferenceToALaterComponentOfItsKindKeepsItsIndex) {
    // An index counts the components that fit the type asked for. In a list of bases, index 1 on
    // "x" counts b0 then k0 and gives k0; among SceneIoProbeKind it counts k0 then k1 and gives
    // k1.
    const char* scene = R"({ "objects": [
      { "id": "x", "components": [ { "type": "SceneIoProbeBase", "fields": { "label": "b0" } },
                                   { "type": "SceneIoProbeKind", "fields": { "label": "k0" } },
                                   { "type": "SceneIoProbeKind", "fields": { "label": "k1" } } ] },
      { "id": "h", "components": [ { "type": "SceneIoProbeHolder", "fields": {
          "base": { "ref": "x", "component": "SceneIoProbeKind", "index": 1 }, "kind": { "ref": "x", "index": 1 },
          "bases": [ { "ref": "x" }, { "ref": "x", "index": 1 } ] } } ] } ] })";
    json sceneOfDump;
    {
        SceneIoWorld w;
        w.load(scene);
        const json d = engine::dumpState(w.engine);
        const json& fields = d["scenes"][0]["objects"][1]["components"][0]["fields"];
        // Both fields reach k1, so both are written alike: the component's own type, and its place
        // among the components of that type.
        const json second = json::parse(R"({ "ref": "x", "component": "SceneIoProbeKind", "index": 1 })");
        EXPECT_EQ(fields["base"], second);
        EXPECT_EQ(fields["kind"], second);
        // The first of a kind keeps the short form.
        EXPECT_EQ(fields["bases"], json::parse(R"([ { "ref": "x", "component": "SceneIoProbeBase" },
                                                    { "ref": "x", "component": "SceneIoProbeKind" } ])"));
        sceneOfDump = d["scenes"][0];
    }
    SceneIoWorld again;
    again.load(sceneOfDump.dump(), "dump.json");
    const auto& holder = again.get<SceneIoProbeHolder>("h");
    // The labels show which component each reference reached, since a lost index would give k0
    // here.
    EXPECT_EQ(holder.base->label, "k1");
    EXPECT_EQ(holder.kind->label, "k1");
    EXPECT_EQ(holder.bases[1]->label, "k0");
}

TEST(DumpState, NamesThatAreNotUtf8AreWrittenWithReplacementCharacters) {
    SceneIoWorld w;
    // The file has no "scene" key, so the scene is named after the file without its extension. The
    // byte E9 opens a longer UTF-8 sequence that never follows.
    engine::Scene& s = w.load(R"({ "objects": [ { "id": "p", "components": [ { "type": "SceneIoProbe" } ] } ] })",
                              "Caf\xE9.json");
    // The engine keeps the raw byte; the replacement happens in the dump.
    ASSERT_EQ(s.name(), "Caf\xE9");
    w.object("p").setName("cut \xED\x95");  // a Korean syllable cut short
    w.get<SceneIoProbe>("p").text = "\xC0\xAF overlong, \xF4\x90\x80\x80 past U+10FFFF, kept: \xED\x95\x9C";
    const json d = engine::dumpState(w.engine);
    const std::string text = d.dump();  // throws on a string that is not UTF-8
    const json back = json::parse(text);
    EXPECT_EQ(back["scenes"][0]["scene"], "Caf\xEF\xBF\xBD");
    const json& p = back["scenes"][0]["objects"][0];
    // Each byte of a broken sequence gets its own replacement character, so the two bytes left of
    // the syllable become two.
    EXPECT_EQ(p["name"], "cut \xEF\xBF\xBD\xEF\xBF\xBD");
    // The overlong pair gives two replacements and the four bytes past the last code point give
    // four, while the complete syllable at the end passes through unchanged.
    EXPECT_EQ(p["components"][0]["fields"]["text"],
              "\xEF\xBF\xBD\xEF\xBF\xBD overlong, \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD past U+10FFFF, kept: \xED\x95\x9C");
}
