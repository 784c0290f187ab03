// Loading scene files: the two passes, life-cycle order, and every field kind.
#include "Probes.h"

#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

using namespace sceneiotest;
using engine::GameObject;
using engine::Vector3;

using Journal = std::vector<std::string>;

TEST(SceneLoad, ReferencesResolveBothWaysInACycle) {
    SceneIoWorld w;
    // "a" refers to "b" before "b" has appeared in the file, and "b" refers back, so no order of
    // objects would let a single pass resolve everything.
    w.load(R"({ "scene": "Cycle", "objects": [
        { "id": "a", "name": "Alpha", "components": [ { "type": "SceneIoProbe",
            "fields": { "label": "a", "other": { "ref": "b" }, "object": { "ref": "b" }, "place": { "ref": "b" } } } ] },
        { "id": "b", "name": "Beta", "components": [ { "type": "SceneIoProbe",
            "fields": { "label": "b", "other": { "ref": "a", "component": "SceneIoProbe" },
                        "place": { "ref": "a", "component": "Transform" } } } ] } ] })");
    auto& a = w.get<SceneIoProbe>("a");
    auto& b = w.get<SceneIoProbe>("b");
    EXPECT_EQ(a.other.get(), &b);
    EXPECT_EQ(b.other.get(), &a);
    // The same { "ref": "b" } gives a probe, a game object or a transform, depending on the type
    // of the field it is read into. "b" names the component outright for its two references and
    // gets the same kinds of result.
    EXPECT_EQ(a.object.get(), &w.object("b"));
    EXPECT_EQ(a.place.get(), &w.object("b").transform());
    EXPECT_EQ(b.place.get(), &w.object("a").transform());
    // Both fields were set before either awake ran.
    EXPECT_EQ(a.otherLabelAtAwake, "b");
    EXPECT_EQ(b.otherLabelAtAwake, "a");
    EXPECT_EQ(w.object("a").name(), "Alpha");
    EXPECT_EQ(w.object("a").fileId, "a");
}

TEST(SceneLoad, AwakeAndOnEnableRunInSceneOrderForActiveObjectsOnly) {
    SceneIoWorld w;
    w.load(R"({ "objects": [
        { "id": "p", "components": [ { "type": "SceneIoProbe", "fields": { "label": "p1" } },
                                     { "type": "SceneIoProbe", "fields": { "label": "p2" } } ],
          "children": [ { "id": "c", "components": [ { "type": "SceneIoProbe", "fields": { "label": "c" } } ] } ] },
        { "id": "off", "active": false, "components": [ { "type": "SceneIoProbe", "fields": { "label": "off" } } ],
          "children": [ { "id": "under", "components": [ { "type": "SceneIoProbe", "fields": { "label": "under" } } ] } ] },
        { "id": "q", "components": [ { "type": "SceneIoProbe", "enabled": false, "fields": { "label": "q" } } ] } ] })");
    // The walk goes depth first: all components of "p", then its child "c", then the next root.
    // Each component gets awake and onEnable together before its neighbour gets awake. "under" has
    // no active flag of its own set to false, yet it is skipped because its parent is inactive.
    // "q" is active but disabled, so it gets awake alone.
    EXPECT_EQ(journal(), (Journal{"p1.awake", "p1.onEnable", "p2.awake", "p2.onEnable", "c.awake", "c.onEnable",
                                  "q.awake"}));
    EXPECT_FALSE(w.get<SceneIoProbe>("q").enabled());

    journal().clear();
    // start waits for the first step instead of running during the load, and "q" gets none because
    // it is still disabled.
    w.step();
    EXPECT_EQ(journal(), (Journal{"p1.start", "p2.start", "c.start"}));

    // The inactive object's components wake when it is first activated.
    journal().clear();
    // Switching on the parent also wakes "under", which was only held back by it. Their start
    // calls are not in the journal yet, since no step has run since.
    w.object("off").setActive(true);
    EXPECT_EQ(journal(), (Journal{"off.awake", "off.onEnable", "under.awake", "under.onEnable"}));
}

TEST(SceneLoad, AComponentDestroyedByAnEarlierAwakeGetsNoCalls) {
    SceneIoWorld w;
    // The order of the objects matters: "k" wakes first and destroys the probe on "v" before its
    // turn comes. "after" shows that the walk carries on past the destroyed component.
    w.load(R"({ "objects": [
        { "id": "k", "components": [ { "type": "SceneIoProbeKiller", "fields": { "victim": { "ref": "v" } } } ] },
        { "id": "v", "components": [ { "type": "SceneIoProbe", "fields": { "label": "v" } } ] },
        { "id": "after", "components": [ { "type": "SceneIoProbe", "fields": { "label": "after" } } ] } ] })");
    // Steps twice so that a late start for the destroyed probe would also be seen. "after.start"
    // appears once although two steps ran.
    w.step(2);
    EXPECT_EQ(journal(), (Journal{"killer.awake", "after.awake", "after.onEnable", "after.start"}));
}

TEST(SceneLoad, SceneIsNamedByItsKeyElseTheFileAndBecomesActiveOnlyWhenNoneIs) {
    SceneIoWorld w;
    engine::Scene& first = w.load(R"({ "objects": [] })", "levels/Cavern.json");
    // Without a "scene" key the name is the file name with neither folder nor extension:
    // "levels/Cavern.json" gives "Cavern". The path keeps the full text.
    EXPECT_EQ(first.name(), "Cavern");
    EXPECT_EQ(first.path, "levels/Cavern.json");
    EXPECT_EQ(w.engine.scenes().activeScene(), &first);
    engine::Scene& second = w.load(R"({ "scene": "Temple", "objects": [] })", "other.json");
    // The key wins over the file name, which would have given "other".
    EXPECT_EQ(second.name(), "Temple");
    // Loading adds the scene next to the first one and leaves the active scene alone. Code that
    // relies on the active scene keeps working with the first.
    EXPECT_EQ(w.engine.scenes().activeScene(), &first);
    EXPECT_EQ(w.engine.scenes().loadedScenes().size(), 2u);
}

TEST(SceneLoad, ObjectKeysSetNameTagLayerActiveAndTheLocalTransform) {
    SceneIoWorld w;
    w.load(R"({ "objects": [
        { "id": "root", "tag": "PLAYER", "layer": 8,
          "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2] },
          "children": [ { "id": "kid", "name": "Kid", "active": false, "transform": { "position": [0, 0, 1] } },
                        { "id": "kid2" } ] } ] })");
    GameObject& root = w.object("root");
    EXPECT_EQ(root.name(), "root");  // no name: the id
    EXPECT_EQ(root.tag(), "PLAYER");
    EXPECT_EQ(root.layer(), 8);
    GameObject& kid = w.object("kid");
    EXPECT_EQ(kid.transform().parent(), &root.transform());
    EXPECT_EQ(root.transform().child(1).gameObject().fileId, "kid2");
    EXPECT_FALSE(kid.activeSelf());
    // The tag is not taken over from the parent: the root is "PLAYER", while a child that names no
    // tag gets the default.
    EXPECT_EQ(kid.tag(), "Untagged");
    // Local (0, 0, 1) under a parent turned 90 degrees and scaled 2: world (1 + 2, 2, 3).
    const Vector3 p = kid.transform().position();
    // Compared with a tolerance, since the rotation is worked out in floating point and need not
    // give whole numbers.
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
}

TEST(SceneLoad, AnObjectWithoutAnIdLoadsButCannotBeReferenced) {
    SceneIoWorld w;
    engine::Scene& s = w.load(R"({ "objects": [ { "name": "Anonymous" } ] })");
    // With no id to look up, the object can only be reached through the scene's list of roots.
    ASSERT_EQ(s.rootObjects().size(), 1u);
    EXPECT_EQ(s.rootObjects()[0]->name(), "Anonymous");
    EXPECT_EQ(s.rootObjects()[0]->fileId, "");
}

TEST(SceneFields, EveryValueKindReads) {
    SceneIoWorld w;
    // "t" exists only as a target for the record's object reference. The probe's links refer to
    // the probe's own object, which is allowed.
    w.load(R"({ "objects": [
        { "id": "t", "name": "Target" },
        { "id": "p", "components": [ { "type": "SceneIoProbe", "fields": {
            "number": 42, "speed": 0.25, "flag": true, "text": "hello", "mood": "glad",
            "offset": [1, 2, 3], "tint": [0.5, 0.25, 1],
            "numbers": [3, 1, 2],
            "links": [ { "ref": "p" }, null, { "ref": "p" } ],
            "record": { "label": "solo", "count": 2, "target": { "ref": "t" } },
            "records": [ { "label": "x" }, { "count": 9 } ],
            "scores": [ { "key": "zeta", "value": 1 }, { "key": "alpha", "value": 2 } ] } } ] } ] })");
    auto& p = w.get<SceneIoProbe>("p");
    EXPECT_EQ(p.number, 42);
    EXPECT_FLOAT_EQ(p.speed, 0.25f);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.text, "hello");
    EXPECT_EQ(p.mood, SceneIoProbeMood::glad);
    EXPECT_EQ(p.offset, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(p.tint.g, 0.25f);
    // The file gives three numbers for the tint, and alpha is then 1, fully opaque.
    EXPECT_FLOAT_EQ(p.tint.a, 1.0f);
    // Out of numerical order on purpose, so that sorting on the way in would be noticed.
    EXPECT_EQ(p.numbers, (std::vector<int>{3, 1, 2}));
    // The null takes up a slot of its own, so the second real reference is at index 2 and not 1.
    ASSERT_EQ(p.links.size(), 3u);
    EXPECT_EQ(p.links[0].get(), &p);
    EXPECT_FALSE(p.links[1].wasSet());  // empty slots stay empty slots
    EXPECT_EQ(p.links[2].get(), &p);
    EXPECT_EQ(p.record.label, "solo");
    EXPECT_EQ(p.record.target.get(), &w.object("t"));
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].label, "x");
    // Each record in a list starts from its own defaults: the first has no count and reads 0, and
    // the 9 of the second does not leak into it.
    EXPECT_EQ(p.records[0].count, 0);
    EXPECT_EQ(p.records[1].count, 9);
    // Map entries keep file order.
    ASSERT_EQ(p.scores.size(), 2u);
    // "zeta" comes before "alpha" in the file, so a container that sorted its keys would swap the
    // two.
    EXPECT_EQ(p.scores.entries[0].first, "zeta");
    EXPECT_EQ(p.scores.entries[1].first, "alpha");
    EXPECT_EQ(*p.scores.find("alpha"), 2);
}

TEST(SceneFields, EnumsReadByNameAndByNumber) {
    struct Case {
        const char* value;
        SceneIoProbeMood mood;
    };
    // The values are pasted into the JSON as they stand, so a name carries its own quotes while a
    // number has none. "cross" and 1 lead to the same enumerator by the two routes.
    const Case cases[] = {{"\"calm\"", SceneIoProbeMood::calm}, {"\"cross\"", SceneIoProbeMood::cross},
                          {"5", SceneIoProbeMood::glad}, {"1", SceneIoProbeMood::cross}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A new world for each case, because each one loads an object with the same id "p".
        SceneIoWorld w;
        w.load(std::string(R"({ "objects": [ { "id": "p", "components": [ { "type": "SceneIoProbe", "fields": { "mood": )") +
               c.value + " } } ] } ] }");
        EXPECT_EQ(w.get<SceneIoProbe>("p").mood, c.mood);
    }
}

TEST(SceneFields, AFieldLeftOutKeepsItsConstructorValue) {
    SceneIoWorld w;
    w.load(R"({ "objects": [ { "id": "p", "components": [ { "type": "SceneIoProbe", "fields": { "number": 1 } } ] },
                             { "id": "q", "components": [ { "type": "SceneIoProbe" } ] } ] })");
    auto& p = w.get<SceneIoProbe>("p");
    // The one field given in the file changes from its initial 7 to 1, and the others keep what
    // the constructor set. "q" has no "fields" key at all, which is valid and leaves everything at
    // its initial value.
    EXPECT_EQ(p.number, 1);
    EXPECT_FLOAT_EQ(p.speed, 1.5f);
    EXPECT_EQ(p.text, "init");
    EXPECT_EQ(w.get<SceneIoProbe>("q").number, 7);
}

TEST(SceneFields, DataComponentsReadTheirFieldsToo) {
    SceneIoWorld w;
    w.load(R"({ "objects": [ { "id": "p", "components": [ { "type": "SceneIoProbe", "fields": { "label": "p" } },
        { "type": "SceneIoProbePlain", "fields": { "weight": 11, "probe": { "ref": "p" } } } ] } ] })");
    auto& plain = w.get<SceneIoProbePlain>("p");
    EXPECT_EQ(plain.weight, 11);
    // The reference names the object that carries this component too; the field's type picks the
    // probe on it.
    EXPECT_EQ(plain.probe.get(), &w.get<SceneIoProbe>("p"));
}

TEST(SceneLoad, AReferencePicksAComponentByItsKindAndItsIndexAmongThatKind) {
    struct Case {
        const char* name;
        const char* ref;
        const char* label;
    };
    // The components on "x" are b0, k0, b1, k1 in that order, and an index counts only those that
    // match the kind asked for. For the base class all four count, so index 1 is k0 and index 3 is
    // k1. For SceneIoProbeKind only k0 and k1 count, so index 1 is k1.
    const Case cases[] = {
        {"no type: the first of the field's kind", R"({ "ref": "x" })", "b0"},
        {"no type, an index among the field's kind", R"({ "ref": "x", "index": 1 })", "k0"},
        {"a base-class name takes the first of that kind", R"({ "ref": "x", "component": "SceneIoProbeBase" })", "b0"},
        {"a base-class name counts derived classes too", R"({ "ref": "x", "component": "SceneIoProbeBase", "index": 3 })", "k1"},
        {"the class itself", R"({ "ref": "x", "component": "SceneIoProbeKind" })", "k0"},
        {"the second of the class", R"({ "ref": "x", "component": "SceneIoProbeKind", "index": 1 })", "k1"},
    };
    const std::string object = R"({ "id": "x", "components": [
        { "type": "SceneIoProbeBase", "fields": { "label": "b0" } }, { "type": "SceneIoProbeKind", "fields": { "label": "k0" } },
        { "type": "SceneIoProbeBase", "fields": { "label": "b1" } }, { "type": "SceneIoProbeKind", "fields": { "label": "k1" } } ] })";
    // "x" and "h" are loaded anew for each case, so each needs a world of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneIoWorld w;
        w.load(R"({ "objects": [ )" + object + R"(, { "id": "h", "components": [ { "type": "SceneIoProbeHolder",
            "fields": { "base": )" + c.ref + " } } ] } ] }");
        const auto& holder = w.get<SceneIoProbeHolder>("h");
        ASSERT_TRUE(holder.base);
        EXPECT_EQ(holder.base->label, c.label);
    }

    // A field of the derived class counts its own kind; a base-class pick must still be one.
    SceneIoWorld w;
    // With no component named, the field's own type decides what is counted. Index 1 among k0 and
    // k1 is k1, while the same index in the "base" field above gave k0.
    w.load(R"({ "objects": [ )" + object + R"(, { "id": "h", "components": [ { "type": "SceneIoProbeHolder",
        "fields": { "kind": { "ref": "x", "index": 1 } } } ] } ] })");
    EXPECT_EQ(w.get<SceneIoProbeHolder>("h").kind->label, "k1");
    // Counting by the base class, index 2 is b1. That component exists but is not of the derived
    // class the field needs, so the load reports an error instead of leaving the field empty
    // without a word.
    EXPECT_EQ(w.loadErrors(R"({ "objects": [ )" + object + R"(, { "id": "h", "components": [ { "type": "SceneIoProbeHolder",
        "fields": { "kind": { "ref": "x", "component": "SceneIoProbeBase", "index": 2 } } } ] } ] })", "bad.json"),
              std::vector<std::string>{"bad.json: object \"h\", component SceneIoProbeHolder, field \"kind\": component "
                                       "SceneIoProbeBase at index 2 of object \"x\" is not a SceneIoProbeKind"});
}
