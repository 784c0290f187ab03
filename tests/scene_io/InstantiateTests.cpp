// Clones and prefab instances: references inside the copy point at the copy, others stay.
#include "Probes.h"

#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

using namespace sceneiotest;
using engine::GameObject;
using engine::Vector3;
using Journal = std::vector<std::string>;

namespace {

// "tpl" points both inward (at "tplKid" and at itself) and outward (at "outside"), through a
// component field, an object field, a transform field, a list and a nested record, so each of
// those field shapes has to be followed when copying. "tplOff" is inactive and its probe is
// disabled as well, which are two separate flags to carry over.
const char* templateScene = R"({ "objects": [
  { "id": "outside", "components": [ { "type": "SceneIoProbe", "fields": { "label": "outside" } } ] },
  { "id": "tpl", "name": "Template", "tag": "Trap", "layer": 4,
    "transform": { "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [1, 2, 1] },
    "components": [
      { "type": "SceneIoProbe", "fields": { "label": "tpl", "number": 12, "mood": "cross",
          "other": { "ref": "tplKid" }, "object": { "ref": "outside" }, "place": { "ref": "tpl" },
          "links": [ { "ref": "tplKid" }, { "ref": "outside" }, null ],
          "record": { "target": { "ref": "tplKid" } },
          "scores": [ { "key": "k", "value": 3 } ] } },
      { "type": "SceneIoProbePlain", "fields": { "probe": { "ref": "outside" } } } ],
    "children": [
      { "id": "tplKid", "components": [ { "type": "SceneIoProbe", "fields": { "label": "kid", "other": { "ref": "tpl" } } } ] },
      { "id": "tplOff", "active": false, "components": [ { "type": "SceneIoProbe", "enabled": false,
          "fields": { "label": "off" } } ] } ] } ] })";

} // namespace

TEST(Instantiate, InternalReferencesPointAtTheCopiesAndExternalOnesStay) {
    SceneIoWorld w;
    w.load(templateScene);
    GameObject& tpl = w.object("tpl");
    // Loading the scene already woke the originals and logged them. Without this clear, the exact
    // journal comparison at the end would contain their entries too.
    journal().clear();
    GameObject& copy = engine::instantiate(tpl);

    ASSERT_NE(&copy, &tpl);
    EXPECT_EQ(&copy.scene(), &tpl.scene());
    // Fatal on failure, because child(0) and child(1) are used below. The children keep their file
    // order: 0 is the copy of "tplKid", 1 the copy of "tplOff".
    ASSERT_EQ(copy.transform().childCount(), 2u);
    GameObject& kidCopy = copy.transform().child(0).gameObject();
    auto& p = *copy.getComponent<SceneIoProbe>();
    auto& kid = *kidCopy.getComponent<SceneIoProbe>();
    auto& outside = w.get<SceneIoProbe>("outside");

    // The two probes point at each other, so whichever copy has its fields filled first refers to
    // a component on the other. Comparing addresses matters here: the original kid has the same
    // label, so a label check would pass even with a wrong target.
    EXPECT_EQ(p.other.get(), &kid);
    EXPECT_EQ(kid.other.get(), &p);
    // "place" refers to the transform of the very object that holds the probe, so a self-reference
    // must move to the copy as well.
    EXPECT_EQ(p.place.get(), &copy.transform());
    EXPECT_EQ(p.object.get(), &w.object("outside"));
    ASSERT_EQ(p.links.size(), 3u);
    // List entries are mapped one by one: entry 0 lies inside the copied tree and moves to the
    // kid's copy, entry 1 lies outside and stays, and entry 2 stays empty without shortening the
    // list.
    EXPECT_EQ(p.links[0].get(), &kid);
    EXPECT_EQ(p.links[1].get(), &outside);
    EXPECT_FALSE(p.links[2]);
    // The reference sits inside a record and names an object rather than a component, so the
    // mapping has to reach into nested values and cover game objects too.
    EXPECT_EQ(p.record.target.get(), &kidCopy);
    EXPECT_EQ(copy.getComponent<SceneIoProbePlain>()->probe.get(), &outside);
    EXPECT_EQ(p.number, 12);
    EXPECT_EQ(p.mood, SceneIoProbeMood::cross);
    EXPECT_EQ(*p.scores.find("k"), 3);
    // The original is untouched.
    EXPECT_EQ(w.get<SceneIoProbe>("tpl").other.get(), &w.get<SceneIoProbe>("tplKid"));

    // Names, tag, layer, flags; every field was set before the copies woke.
    EXPECT_EQ(copy.name(), "Template");
    EXPECT_EQ(copy.tag(), "Trap");
    EXPECT_EQ(copy.layer(), 4);
    // The file id is not carried over with the other properties. The copy has an empty one, just
    // like an object loaded from a file without an id.
    EXPECT_EQ(copy.fileId, "");
    GameObject& offCopy = copy.transform().child(1).gameObject();
    EXPECT_FALSE(offCopy.activeSelf());
    EXPECT_FALSE(offCopy.getComponent<SceneIoProbe>()->enabled());
    // awake() writes this value afresh from the "other" reference. An unset reference would leave
    // it empty, and a kid whose label was not yet set would not give "kid", so the text shows that
    // both were in place before the first copy woke.
    EXPECT_EQ(p.otherLabelAtAwake, "kid");
    EXPECT_EQ(kid.otherLabelAtAwake, "tpl");
    // Parent first, with onEnable directly after its own awake, then the child. The copy of
    // "tplOff" is inactive and adds nothing.
    EXPECT_EQ(journal(), (Journal{"tpl.awake", "tpl.onEnable", "kid.awake", "kid.onEnable"}));
}

TEST(Instantiate, WithoutAParentTheCopyTakesTheWorldPoseAndWithOneTheLocalPose) {
    SceneIoWorld w;
    w.load(templateScene);
    // A second scene whose only object is raised to y = 10, so that both the choice of scene and
    // the parent's offset show up in the results below.
    engine::Scene& other = w.load(R"({ "scene": "Other", "objects": [ { "id": "holder",
        "transform": { "position": [0, 10, 0] } } ] })");
    GameObject& kid = w.object("tplKid");
    // Makes the local and world poses differ on both compared axes. "tpl" stands at (1, 0, 0)
    // turned 90 degrees about y, so local (0, 0, 1) becomes world (1 + 1, 0, 0) = (2, 0, 0). A
    // copy that kept the local values would sit at x = 0, z = 1 and fail.
    kid.transform().setLocalPosition({0, 0, 1});

    GameObject& loose = engine::instantiate(kid);
    EXPECT_EQ(loose.transform().parent(), nullptr);
    const Vector3 world = kid.transform().position();
    EXPECT_NEAR(loose.transform().position().x, world.x, 1e-5);
    EXPECT_NEAR(loose.transform().position().z, world.z, 1e-5);

    // With a parent given, the copy goes into the parent's scene, not the original's, and keeps
    // its local numbers as they are.
    GameObject& held = engine::instantiate(kid, &w.object("holder").transform());
    EXPECT_EQ(&held.scene(), &other);
    EXPECT_EQ(held.transform().localPosition(), Vector3(0, 0, 1));
    // The holder's y of 10 plus the copy's local y of 0. The kid's old world pose has no part in
    // this.
    EXPECT_NEAR(held.transform().position().y, 10, 1e-5);
}

TEST(Instantiate, AnInactiveOriginalGivesAnInactiveCopyThatWakesWhenActivated) {
    SceneIoWorld w;
    w.load(templateScene);
    journal().clear();
    // The original sits under an active parent, but the copy is a root of its own, so only its own
    // active flag keeps it asleep.
    GameObject& copy = engine::instantiate(w.object("tplOff"));
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_TRUE(journal().empty());
    // The first activation triggers the awake that was held back at copying. The component's
    // enabled flag was copied as false, so no onEnable follows.
    copy.setActive(true);
    // Disabled: awake only.
    EXPECT_EQ(journal(), (Journal{"off.awake"}));
}

namespace {

// Writes one content folder for both prefab tests. "Twins" and "Broken" are faulty on purpose, and
// opening the content is still expected to succeed with them present; their errors come when they
// are instantiated.
void writePrefabContent(const TempContent& c) {
    // Gives layer 6 the name "Props". The crate prefab uses that name, and the first test checks
    // that it arrives as the number 6.
    c.write("project.json", R"({ "scenes": ["Main"], "layers": { "6": "Props" } })");
    c.write("scenes/Main.json", R"({ "objects": [ { "id": "shelf", "transform": { "position": [5, 0, 0] } } ] })");
    // Crate and lid refer to each other by id. Two instances of this prefab therefore repeat the
    // same ids, and each has to resolve them within its own objects.
    c.write("prefabs/Props/Crate.json", R"({ "objects": [
      { "id": "crate", "name": "Crate", "layer": "Props", "components": [ { "type": "SceneIoProbe", "fields": {
          "label": "crate", "other": { "ref": "lid" }, "data": { "asset": "CrateData" } } } ],
        "children": [ { "id": "lid", "name": "Lid", "transform": { "position": [0, 1, 0] },
          "components": [ { "type": "SceneIoProbe", "fields": { "label": "lid", "other": { "ref": "crate" } } } ] } ] } ] })");
    c.write("Resources/ES2Init.json", R"({ "objects": [ { "id": "init", "components": [ { "type": "SceneIoProbePlain" } ] } ] })");
    c.write("prefabs/Twins.json", R"({ "objects": [ { "id": "a" }, { "id": "b" } ] })");
    c.write("prefabs/Broken.json", R"({ "objects": [ { "id": "a", "components": [ { "type": "SceneIoProbe",
        "fields": { "other": { "ref": "b" } } } ] } ] })");
    c.write("assets/CrateData.json", R"({ "type": "SceneIoProbeData", "fields": { "title": "crate" } })");
}

} // namespace

TEST(InstantiatePrefab, EachInstanceIsWiredWithinItselfAndWakes) {
    TempContent folder;
    writePrefabContent(folder);
    SceneIoWorld w;
    std::vector<std::string> errors;
    auto content = engine::Content::open(folder.root(), errors);
    ASSERT_TRUE(content) << testing::PrintToString(errors);
    engine::installContent(w.engine, *content);
    // An instance without a parent needs an active scene to go into. The shelf in "Main" has no
    // components, so loading it adds nothing to the journal.
    ASSERT_NE(w.engine.scenes().loadSceneNow("Main"), nullptr);

    GameObject* first = engine::instantiatePrefab(w.engine, "Props/Crate", nullptr, errors);
    GameObject* second = engine::instantiatePrefab(w.engine, "Props/Crate", &w.object("shelf").transform(), errors);
    ASSERT_TRUE(errors.empty()) << testing::PrintToString(errors);
    ASSERT_TRUE(first && second);
    // The same four entries twice: each call wakes its whole instance, crate before lid, before
    // the next instance is made.
    EXPECT_EQ(journal(), (Journal{"crate.awake", "crate.onEnable", "lid.awake", "lid.onEnable", "crate.awake",
                                  "crate.onEnable", "lid.awake", "lid.onEnable"}));
    EXPECT_EQ(first->name(), "Crate");
    EXPECT_EQ(first->layer(), 6);
    EXPECT_EQ(&first->scene(), w.engine.scenes().activeScene());
    auto* a = first->getComponent<SceneIoProbe>();
    auto* b = second->getComponent<SceneIoProbe>();
    EXPECT_EQ(a->other.get(), first->transform().child(0).gameObject().getComponent<SceneIoProbe>());
    EXPECT_EQ(b->other.get(), second->transform().child(0).gameObject().getComponent<SceneIoProbe>());
    // Going from the crate to its lid and back must end at the same crate. If the second instance
    // had picked up the first one's objects, this would lead to a instead of b.
    EXPECT_EQ(b->other->other.get(), b);
    // Both share the one asset.
    ASSERT_TRUE(a->data);
    // Unlike references between objects, an asset reference is not made anew for each instance:
    // both probes hold the same address.
    EXPECT_EQ(a->data.get(), b->data.get());
    EXPECT_EQ(a->data->title, "crate");
    EXPECT_EQ(second->transform().parent(), &w.object("shelf").transform());
    // The shelf stands at x = 5, and both the crate and the lid have a local x of 0, so the lid
    // ends up at 5 + 0 + 0 = 5.
    EXPECT_NEAR(second->transform().child(0).position().x, 5, 1e-5);

    // Resources/ holds prefabs too.
    GameObject* init = engine::instantiatePrefab(w.engine, "ES2Init", nullptr, errors);
    ASSERT_NE(init, nullptr);
    EXPECT_NE(init->getComponent<SceneIoProbePlain>(), nullptr);
}

TEST(InstantiatePrefab, BadPrefabsGiveNothingAndNameTheProblem) {
    TempContent folder;
    writePrefabContent(folder);
    SceneIoWorld w;
    std::vector<std::string> errors;
    auto content = engine::Content::open(folder.root(), errors);
    ASSERT_TRUE(content);

    // The content is open but not yet installed in the engine, and opening alone is not enough.
    // The steps below meet one precondition at a time, so each call fails for a single known
    // reason.
    EXPECT_EQ(engine::instantiatePrefab(w.engine, "Props/Crate", nullptr, errors), nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"prefab \"Props/Crate\" cannot be instantiated: no content is installed"}));

    engine::installContent(w.engine, *content);
    errors.clear();
    EXPECT_EQ(engine::instantiatePrefab(w.engine, "Props/Crate", nullptr, errors), nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"prefab \"Props/Crate\" cannot be instantiated: no scene is active"}));

    ASSERT_NE(w.engine.scenes().loadSceneNow("Main"), nullptr);
    // Counted after "Main" is loaded and compared at the end, so a failed call that left a
    // half-built object in the scene would be noticed.
    const size_t objects = w.engine.scenes().activeScene()->objectCount();
    const std::string dir = (folder.root() / "prefabs").string() + "/";
    struct Case {
        const char* path;
        std::vector<std::string> errors;
    };
    // Messages begin with the full file path. In "Huge" the column counts from 1 and marks the
    // start of the number: the text up to and including the space after "layer": takes 37
    // characters, so 1e400 starts at column 38.
    const Case cases[] = {
        {"Twins", {dir + "Twins.json: a prefab holds exactly one root object, this file has 2"}},
        {"Broken", {dir + "Broken.json: object \"a\", component SceneIoProbe, field \"other\": dangling reference: no object has the id \"b\""}},
        {"Missing", {dir + "Missing.json: cannot be read (no such file)"}},
        {"Pipe", {dir + "Pipe.json: cannot be read (not a regular file)"}},
        {"Huge", {dir + "Huge.json: line 1, column 38: number too large for a double: 1e400"}},
    };
    // Opening a pipe for reading normally blocks until a writer appears, so the loader must find
    // out the file type first or this test would hang. Both this file and "Huge" are made after
    // the content was opened, so prefabs have to be looked up on disk when asked for.
    folder.fifo("prefabs/Pipe.json");
    folder.write("prefabs/Huge.json", R"({ "objects": [ { "id": "a", "layer": 1e400 } ] })");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errors.clear();
        EXPECT_EQ(engine::instantiatePrefab(w.engine, c.path, nullptr, errors), nullptr);
        EXPECT_EQ(errors, c.errors);
    }
    // "Broken" holds an active object with a probe, so waking it before its references were
    // checked would have left an entry here.
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(w.engine.scenes().activeScene()->objectCount(), objects);
}

TEST(Instantiate, AReferenceToTheSecondComponentOfAKindPointsAtTheCopysSecond) {
    SceneIoWorld w;
    w.load(R"({ "objects": [ { "id": "x", "components": [ { "type": "SceneIoProbe", "fields": { "label": "first" } },
                                                         { "type": "SceneIoProbe", "fields": { "label": "second" } } ] } ] })");
    const std::vector<SceneIoProbe*> probes = w.object("x").getComponents<SceneIoProbe>();
    ASSERT_EQ(probes.size(), 2u);
    // Crosses the references between two components of the same type on one object. Knowing the
    // object and the type is not enough to map them; the position among the components counts as
    // well.
    probes[0]->other = probes[1];
    probes[1]->other = probes[0];
    probes[0]->links = {probes[1], probes[0]};

    GameObject& copy = engine::instantiate(w.object("x"));
    const std::vector<SceneIoProbe*> copies = copy.getComponents<SceneIoProbe>();
    ASSERT_EQ(copies.size(), 2u);
    // A mapping that took the first probe of the copied object would make copies[0] point at
    // itself here.
    EXPECT_EQ(copies[0]->other.get(), copies[1]);
    EXPECT_EQ(copies[1]->other.get(), copies[0]);
    ASSERT_EQ(copies[0]->links.size(), 2u);
    EXPECT_EQ(copies[0]->links[0].get(), copies[1]);
    EXPECT_EQ(copies[0]->links[1].get(), copies[0]);
}
