// The content folder: project.json, scenes by build-list name, data assets and `check`.
#include "Probes.h"

#include "reflect/JsonFile.h"
#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

using namespace sceneiotest;
using engine::Content;

namespace {

// An entry's position in "layers" is its layer number, so "Water" is 3, "UI" 5, "Player" 8 and
// "Trap" 9; the null entries only hold places. Tests below use these numbers directly, so
// inserting or removing an entry shifts their expected values.
const char* project = R"({
  "scenes": ["Title", "Temple"],
  "layers": ["Default", null, "", "Water", null, "UI", null, null, "Player", "Trap"],
  "layerMatrix": { "Player": ["Default", "Trap"], "Trap": ["Player"] },
  "tags": ["PLAYER", "FOLLOWCAM"],
  "screen": [1280, 720],
  "firstRun": { "LanguageCode": "ENG", "IsMusicMute": false },
  "version": "2.0.1"
})";

// The probe's label prefixes its journal entries, so this scene shows up as "title.awake",
// "title.onEnable" and so on. Its object sits on "UI", which the project's layer list turns into
// layer 5.
const char* titleScene = R"({ "scene": "Title", "objects": [
  { "id": "t", "layer": "UI", "components": [ { "type": "SceneIoProbe", "fields": { "label": "title" } } ] } ] })";

// Loading this scene also pulls in a data asset, because the probe's "data" field names
// Levels/One. The "Player" layer resolves to 8.
const char* templeScene = R"({ "scene": "Temple", "objects": [
  { "id": "p", "layer": "Player", "components": [ { "type": "SceneIoProbe",
      "fields": { "label": "temple", "data": { "asset": "Levels/One" } } } ] } ] })";

// A content folder with the two scenes and two linked assets.
void writeContent(const TempContent& c) {
    // Both scenes in the build list need their files as well, since opening the content reports a
    // listed scene that has no file.
    c.write("project.json", project);
    c.write("scenes/Title.json", titleScene);
    c.write("scenes/Temple.json", templeScene);
    // Levels/One and Levels/Two refer to each other, and they lie under different folders, assets/
    // and Resources/. The pair therefore covers both the reference loop and the lookup in the
    // second folder. Neither sets a title, which leaves the field's default visible to the asset
    // test.
    c.write("assets/Levels/One.json", R"({ "type": "SceneIoProbeData", "fields": { "level": 1, "next": { "asset": "Levels/Two" } } })");
    c.write("Resources/Levels/Two.json", R"({ "type": "SceneIoProbeData", "fields": { "level": 2, "next": { "asset": "Levels/One" } } })");
}

// Opens a folder that is expected to be valid. The error check is non-fatal so that the messages
// get printed, and the throw then ends the calling test before an empty optional is dereferenced.
// A fatal ASSERT is no option here because those need a function returning void.
Content openContent(const TempContent& c) {
    std::vector<std::string> errors;
    std::optional<Content> content = Content::open(c.root(), errors);
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    if (!content) throw std::runtime_error("content did not open");
    return *content;
}

} // namespace

TEST(ContentFolder, ProjectFileGivesBuildListLayersMatrixTagsScreenAndFirstRun) {
    TempContent folder;
    writeContent(folder);
    const Content c = openContent(folder);
    EXPECT_EQ(c.buildList(), (std::vector<std::string>{"Title", "Temple"}));
    EXPECT_EQ(c.layerIndex("Default"), 0);
    EXPECT_EQ(c.layerIndex("Player"), 8);
    EXPECT_EQ(c.layerIndex("Trap"), 9);
    EXPECT_EQ(c.layerIndex("Nowhere"), -1);
    EXPECT_EQ(c.layerName(3), "Water");
    // A null entry gives an unnamed layer, and asking for its name yields an empty string rather
    // than a failure.
    EXPECT_EQ(c.layerName(1), "");
    // The matrix is checked in both argument orders. Player's row lists Trap and Trap's row lists
    // Player, so both directions have to agree.
    EXPECT_TRUE(c.layersMeet(8, 9));
    EXPECT_TRUE(c.layersMeet(9, 8));
    // Default has no row of its own, so Player's row alone decides this pair. The same rule makes
    // the Water check below false: a layer without a row does not override the row of the other
    // one.
    EXPECT_TRUE(c.layersMeet(8, 0));
    EXPECT_FALSE(c.layersMeet(8, 3));  // Player's row leaves Water out
    EXPECT_FALSE(c.layersMeet(9, 0));  // Trap meets Player only
    EXPECT_TRUE(c.layersMeet(3, 5));   // layers without a row meet everything else
    EXPECT_EQ(c.tags(), (std::vector<std::string>{"PLAYER", "FOLLOWCAM"}));
    EXPECT_EQ(c.screenWidth(), 1280);
    EXPECT_EQ(c.screenHeight(), 720);
    EXPECT_EQ(c.firstRun()["LanguageCode"], "ENG");
    EXPECT_EQ(c.version(), "2.0.1");
    EXPECT_EQ(c.scenePath("Temple"), folder.root() / "scenes" / "Temple.json");
    EXPECT_EQ(c.assetPath("Levels/One"), folder.root() / "assets" / "Levels/One.json");
    // No Levels/Two.json exists under assets/, so the path resolves under Resources/.
    EXPECT_EQ(c.assetPath("Levels/Two"), folder.root() / "Resources" / "Levels/Two.json");
}

// Also covers the second form of "layers", an object whose keys are layer numbers. With { "8":
// "Player" } the name lands on 8 without padding entries for 0 to 7.
TEST(ContentFolder, DefaultsApplyWhenProjectFileIsNearlyEmpty) {
    TempContent folder;
    folder.write("project.json", R"({ "scenes": [], "layers": { "8": "Player" } })");
    const Content c = openContent(folder);
    EXPECT_EQ(c.screenWidth(), 1600);
    EXPECT_EQ(c.screenHeight(), 900);
    EXPECT_EQ(c.layerIndex("Player"), 8);
    // Without a "layerMatrix" no pair is restricted, not even one with an unnamed layer; 31 is the
    // highest layer index.
    EXPECT_TRUE(c.layersMeet(8, 31));
    // With no "firstRun" key the settings are still an object, so callers can look keys up without
    // first testing for null.
    EXPECT_TRUE(c.firstRun().is_object());
    EXPECT_EQ(c.version(), "");
}

// Opening goes on after a bad key, so one attempt lists all four problems. The vector is compared
// whole, which pins the order and rules out extra messages as well as the texts.
TEST(ContentFolder, EveryProblemOfTheProjectFileIsReported) {
    TempContent folder;
    folder.write("project.json", R"({ "scenes": ["Missing"], "screen": [0, 10], "layerMatrix": { "Ghost": [] },
                                      "layres": [] })");
    std::vector<std::string> errors;
    EXPECT_FALSE(Content::open(folder.root(), errors));
    const std::string file = (folder.root() / "project.json").string();
    // The messages come in alphabetical key order, not in the order of the file: layerMatrix,
    // layres, scenes, screen. The misspelt "layres" is reported instead of being skipped, and [0,
    // 10] fails on its zero width.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          file + ", key \"layerMatrix.Ghost\": unknown layer name \"Ghost\"",
                          file + ", key \"layres\": unknown key (project.json takes scenes, layers, layerMatrix, tags, screen, firstRun, banks, version)",
                          file + ", key \"scenes[0]\": scene \"Missing\" has no file " +
                              (folder.root() / "scenes" / "Missing.json").string(),
                          file + ", key \"screen\": expected [width, height] in whole pixels above 0"}));

    TempContent empty;
    // The vector is reused, so the four messages above are dropped before the exact comparison for
    // the empty folder.
    errors.clear();
    EXPECT_FALSE(Content::open(empty.root(), errors));
    EXPECT_EQ(errors, (std::vector<std::string>{(empty.root() / "project.json").string() + ": cannot be read (no such file)"}));
}

// Follows one world through the three ways of loading, in order. Each part starts from the scenes
// the previous one left, so the steps and the journal reset between them can't be reordered
// freely.
TEST(ContentScenes, BuildListNamesLoadNowNextFrameOrAsynchronously) {
    TempContent folder;
    writeContent(folder);
    SceneIoWorld w;
    // Installing the content is what gives the scene manager its build list; the names and indices
    // used below depend on it.
    engine::installContent(w.engine, openContent(folder));
    ASSERT_NE(engine::installedContent(), nullptr);
    EXPECT_EQ(engine::installedContent(w.engine)->screenWidth(), 1280);
    auto& scenes = w.engine.scenes();
    EXPECT_EQ(scenes.buildList(), (std::vector<std::string>{"Title", "Temple"}));

    engine::Scene* title = scenes.loadSceneNow("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->buildIndex, 0);
    EXPECT_EQ(w.object("t").layer(), 5);
    // An immediate load runs awake and onEnable before it returns. Start is absent because it
    // waits for the next step.
    EXPECT_EQ(journal(), (std::vector<std::string>{"title.awake", "title.onEnable"}));

    // A single load next frame replaces Title; the old scene goes before the new one wakes.
    journal().clear();
    // Index 1 is Temple. The call only accepts the request; the swap happens in the step that
    // follows.
    EXPECT_TRUE(scenes.loadScene(1));
    w.step();
    ASSERT_EQ(scenes.loadedScenes().size(), 1u);
    EXPECT_EQ(scenes.activeScene()->name(), "Temple");
    EXPECT_EQ(w.object("p").layer(), 8);
    // There is no "title.start" here: Title is replaced in the first step after it was loaded,
    // before its start would have run. Temple gets awake, onEnable and start all within that same
    // step.
    EXPECT_EQ(journal(), (std::vector<std::string>{"title.onDisable", "title.onDestroy", "temple.awake",
                                                   "temple.onEnable", "temple.start"}));

    auto op = scenes.loadSceneAsync("Title", engine::LoadSceneMode::additive);
    ASSERT_TRUE(op);
    // Has to be set before the first step, or the load could complete and activate on its own.
    op->allowSceneActivation = false;
    w.step(2);
    // While activation is held back, progress rests at 0.9 and the scene isn't counted as loaded,
    // however many steps pass; two are taken here. Allowing activation lets the next step finish
    // it.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(scenes.loadedScenes().size(), 1u);
    op->allowSceneActivation = true;
    w.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->succeeded());
    EXPECT_EQ(scenes.loadedScenes().size(), 2u);
    // An additive load keeps Temple loaded and active, although Title is the newer scene.
    EXPECT_EQ(scenes.activeScene()->name(), "Temple");
}

TEST(ContentScenes, ASceneFileOutsideTheBuildListLoadsByPath) {
    TempContent folder;
    writeContent(folder);
    // The file has no "scene" key, so the scene takes its name from the file name, "Side". Being
    // outside the build list gives it the build index -1.
    folder.write("extra/Side.json", R"({ "objects": [ { "id": "s" } ] })");
    SceneIoWorld w;
    engine::installContent(w.engine, openContent(folder));
    engine::Scene* s = w.engine.scenes().loadSceneNow((folder.root() / "extra/Side.json").string());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "Side");
    EXPECT_EQ(s->buildIndex, -1);
    EXPECT_EQ(s->path, (folder.root() / "extra/Side.json").string());

    // A name that is neither in the build list nor a scene file returns null and leaves its reason
    // in the log, not in an error list.
    EXPECT_EQ(w.engine.scenes().loadSceneNow("Nowhere"), nullptr);
    EXPECT_TRUE(w.log.contains("Scene Nowhere is not in the build list and is not a scene file"));
}

TEST(ContentScenes, ABrokenSceneIsRefusedBeforeTheLoadedOneIsTouched) {
    TempContent folder;
    writeContent(folder);
    // Replaces the good Temple.json with one holding two kinds of error: a layer name the project
    // doesn't have, and a string in a whole-number field. The folder still opens without errors,
    // so the scene's contents are first judged when it is loaded.
    folder.write("scenes/Temple.json", R"({ "scene": "Temple", "objects": [
        { "id": "p", "layer": "Lava", "components": [ { "type": "SceneIoProbe", "fields": { "label": "bad", "number": "x" } } ] } ] })");
    SceneIoWorld w;
    engine::installContent(w.engine, openContent(folder));
    ASSERT_NE(w.engine.scenes().loadSceneNow("Title"), nullptr);
    // Drops Title's awake and onEnable, so that whatever the refused load causes would stand out
    // below.
    journal().clear();
    // The refusal comes from the call itself, not from the next frame. The step afterwards proves
    // that no swap was left pending.
    EXPECT_FALSE(w.engine.scenes().loadScene("Temple"));
    w.step();
    EXPECT_EQ(w.engine.scenes().activeScene()->name(), "Title");
    // Title's own first start is the only entry. An onDisable or onDestroy here would mean the
    // running scene was torn down for one that can't load.
    EXPECT_EQ(journal(), (std::vector<std::string>{"title.start"}));
    const std::string file = (folder.root() / "scenes" / "Temple.json").string();
    // The shape error and the value error both reach the log.
    EXPECT_TRUE(w.log.contains(file + ": object \"p\", field \"layer\": unknown layer name \"Lava\""));
    EXPECT_TRUE(w.log.contains(file + ": object \"p\", component SceneIoProbe, field \"number\": expected a whole number, got a string"));
}

TEST(ContentAssets, TheSamePathGivesTheSameObjectAndAssetsMayReferToEachOther) {
    TempContent folder;
    writeContent(folder);
    SceneIoWorld w;
    engine::installContent(w.engine, openContent(folder));
    ASSERT_NE(w.engine.scenes().loadSceneNow("Temple"), nullptr);
    auto& probe = w.get<SceneIoProbe>("p");
    ASSERT_TRUE(probe.data);
    EXPECT_EQ(probe.data->level, 1);
    // One.json gives no title, so this is the class's default, kept when a field is absent.
    EXPECT_EQ(probe.data->title, "untitled");
    EXPECT_EQ(probe.data->assetPath, "Levels/One");
    ASSERT_TRUE(probe.data->next);
    EXPECT_EQ(probe.data->next->level, 2);
    // Closes the loop One, Two, One. The second reference must yield the object already made for
    // Levels/One; building a new one for each reference would never end.
    EXPECT_EQ(probe.data->next->next.get(), probe.data.get());

    std::vector<std::string> errors;
    // Loading by path after the scene load hands back the very objects the probe holds, through
    // both the plain and the typed form. Pointers are compared, so an equal copy would fail.
    EXPECT_EQ(engine::loadAsset(w.engine, "Levels/One", errors), probe.data.get());
    EXPECT_EQ(engine::loadAsset<SceneIoProbeData>(w.engine, "Levels/Two", errors), probe.data->next.get());
    EXPECT_TRUE(errors.empty());
}

// Every case fails for a different reason and names the file at fault. The loads share one world,
// so the count at the end also shows that no earlier case left an asset behind.
TEST(ContentAssets, BadAssetsReportTheirFileAndLeaveNothingBehind) {
    TempContent folder;
    writeContent(folder);
    folder.write("assets/Bad/Field.json", R"({ "type": "SceneIoProbeData", "fields": { "level": "high" } })");
    folder.write("assets/Bad/Object.json", R"({ "type": "SceneIoProbeData", "fields": { "next": { "ref": "p" } } })");
    // SceneIoProbe is a registered component type but no asset class, so the name is known and
    // still refused here.
    folder.write("assets/Bad/Type.json", R"({ "type": "SceneIoProbe", "fields": {} })");
    folder.write("assets/Bad/Chain.json", R"({ "type": "SceneIoProbeData", "fields": { "next": { "asset": "Bad/Tail" } } })");
    folder.write("assets/Bad/Tail.json", R"({ "type": "SceneIoProbeData", "fields": { "title": 3 } })");
    SceneIoWorld w;
    engine::installContent(w.engine, openContent(folder));
    const std::string dir = (folder.root() / "assets").string() + "/";
    struct Case {
        const char* path;
        std::vector<std::string> errors;
    };
    // For a nested failure the innermost file reports first: Bad/Chain gives Tail's field error,
    // then Chain's own message that Tail could not be loaded. In Bad/Huge, column 52 is the first
    // character of 1e400, counted from 1.
    const Case cases[] = {
        {"Bad/Field", {dir + "Bad/Field.json, component SceneIoProbeData, field \"level\": expected a whole number, got a string"}},
        {"Bad/Object", {dir + "Bad/Object.json, component SceneIoProbeData, field \"next\": only assets can be referenced here, not object \"p\""}},
        {"Bad/Type", {dir + "Bad/Type.json, key \"type\": SceneIoProbe is not an asset class"}},
        {"Bad/Chain", {dir + "Bad/Tail.json, component SceneIoProbeData, field \"title\": expected a string, got a whole number",
                       dir + "Bad/Chain.json, component SceneIoProbeData, field \"next\": asset \"Bad/Tail\" could not be loaded"}},
        {"Bad/Nothing", {"asset \"Bad/Nothing\": no file " + dir + "Bad/Nothing.json (nor under Resources/)"}},
        {"../project", {"asset \"../project\": an asset path is relative to the content folder, without \"..\""}},
        {"Bad/Pipe", {dir + "Bad/Pipe.json: cannot be read (not a regular file)"}},
        {"Bad/Huge", {dir + "Bad/Huge.json: line 1, column 52: number too large for a double: 1e400"}},
    };
    // These files are written after the content was installed and are still found, because an
    // asset's file is looked up when it is loaded. They only have to exist before the loop below.
    folder.fifo("assets/Bad/Pipe.json");
    folder.write("assets/Bad/Huge.json", R"({ "type": "SceneIoProbeData", "fields": { "level": 1e400 } })");
    // Each asset of the chain loads inside the load of the one before it.
    for (int i = 0; i <= 64; ++i)
        folder.write("assets/Chain/" + std::to_string(i) + ".json",
                     R"({ "type": "SceneIoProbeData", "fields": { "next": { "asset": "Chain/)" + std::to_string(i + 1) + R"(" } } })");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> errors;
        EXPECT_EQ(engine::loadAsset(w.engine, c.path, errors), nullptr);
        EXPECT_EQ(errors, c.errors);
    }
    // A chain of assets each loading the next stops at the limit; every link above names the one below.
    std::vector<std::string> errors;
    EXPECT_EQ(engine::loadAsset(w.engine, "Chain/0", errors), nullptr);
    // Chain/0 to Chain/63 are 64 nested loads, and Chain/64 is the one too many. That makes one
    // depth error plus one "could not be loaded" for each of the 64 links above it. From index 1
    // on, entry k belongs to Chain/(64 - k): entry 1 to Chain/63, entry 64 to Chain/0. Chain/64
    // has a file, so its error comes from the depth and not from a missing asset.
    ASSERT_EQ(errors.size(), 65u);
    EXPECT_EQ(errors[0], "asset \"Chain/64\": assets refer to assets more than 64 deep");
    EXPECT_EQ(errors[1], dir + "Chain/63.json, component SceneIoProbeData, field \"next\": asset \"Chain/64\" could not be loaded");
    EXPECT_EQ(errors[64], dir + "Chain/0.json, component SceneIoProbeData, field \"next\": asset \"Chain/1\" could not be loaded");
    // The tail loaded fine inside the chain's load, but the failed load keeps none of its assets.
    auto* source = dynamic_cast<engine::ContentSceneSource*>(w.engine.scenes().source());
    // The cast gives null if the scene manager's source is not the content's own, and the next
    // check would dereference it.
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->assets().size(), 0u);
}

TEST(SceneCheck, ReportsEveryErrorOfAFileWithoutWakingAnything) {
    TempContent folder;
    writeContent(folder);
    // Object "a" has a dangling reference; "b" has an unknown layer, a wrong value and an unknown
    // component type. The errors are spread over two objects and both stages of checking, so
    // stopping at the first bad object or stage would lose some.
    folder.write("scenes/Broken.json", R"({ "objects": [
        { "id": "a", "layer": "Player", "components": [ { "type": "SceneIoProbe", "fields": { "label": "a", "other": { "ref": "zz" } } } ] },
        { "id": "b", "layer": "Lava", "components": [ { "type": "SceneIoProbe", "fields": { "label": "b", "speed": "fast" } },
                                                     { "type": "SceneIoUnknown" } ] } ] })");
    folder.write("scenes/Fine.json", R"({ "objects": [ { "id": "a", "layer": "Trap", "components": [
        { "type": "SceneIoProbe", "fields": { "label": "fine", "other": { "ref": "a" }, "data": { "asset": "Levels/One" } } } ] } ] })");
    SceneIoWorld w;
    // No content installed: the folder holding the file gives layer names and assets.
    const std::string file = (folder.root() / "scenes" / "Broken.json").string();
    const std::vector<std::string> errors = engine::checkSceneFile(w.engine, folder.root() / "scenes" / "Broken.json");
    // Errors in the file's shape (component type, layer) come first for the whole file, then
    // errors in field values. That is why "b" is reported before "a", and then again after it.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          file + ": object \"b\", field \"components[1].type\": unknown component type \"SceneIoUnknown\"",
                          file + ": object \"b\", field \"layer\": unknown layer name \"Lava\"",
                          file + ": object \"a\", component SceneIoProbe, field \"other\": dangling reference: no object has the id \"zz\"",
                          file + ": object \"b\", component SceneIoProbe, field \"speed\": expected a number, got a string"}));
    EXPECT_TRUE(engine::checkSceneFile(w.engine, folder.root() / "scenes" / "Fine.json").empty());
    EXPECT_TRUE(journal().empty()) << testing::PrintToString(journal());
    EXPECT_TRUE(w.engine.scenes().loadedScenes().empty());
    // The check of Fine.json had to resolve a reference to "a", yet no such object can be found
    // afterwards.
    EXPECT_EQ(engine::GameObject::find("a"), nullptr);
    // A step would run any awake or start that the check had merely left queued, so the journal is
    // tested again after it.
    w.step();
    EXPECT_TRUE(journal().empty());
}

TEST(SceneCheck, UnreadableFilesSyntaxPrefabRootsAndAssetFiles) {
    TempContent folder;
    writeContent(folder);
    folder.write("scenes/Syntax.json", "{ \"objects\": [\n  { \"id\": \"a\" }\n  { \"id\": \"b\" } ] }");
    // Nothing in the text marks this as a prefab; the prefabs/ folder does. The same two roots
    // would be fine in a scene file.
    folder.write("prefabs/Pair.json", R"({ "objects": [ { "id": "a" }, { "id": "b" } ] })");
    folder.write("assets/Odd.json", R"({ "type": "SceneIoProbeData", "fields": { "levl": 2 } })");
    // An audio bank lies in assets/ just as Odd.json does, so the folder alone doesn't tell the
    // two apart. The misspelt "lenght" costs two errors: the required key is missing, and the one
    // given is unknown.
    folder.write("assets/Bank.json", R"({ "events": [ { "path": "event:/Door", "lenght": 1 } ] })");
    folder.fifo("scenes/Pipe.json");
    folder.write("scenes/Big.json", "{");
    // The cap is 64 MiB, 67108864 bytes, and a file of exactly one byte more must be refused. The
    // expected message speaks of size and not of the unfinished JSON inside.
    std::filesystem::resize_file(folder.root() / "scenes/Big.json", engine::maxFileBytes + 1);  // sparse
    folder.write("scenes/Huge.json", "{ \"objects\": [\n  { \"id\": \"a\", \"layer\": 1e400 } ] }");
    // The first "[" stands at column 14 and is level 2, inside the outer object. Level 10001 is
    // thus the 10000th bracket, at column 14 + 9999 = 10013, which is where the error points.
    folder.write("scenes/Deep.json", "{ \"objects\": " + std::string(20000, '[') + std::string(20000, ']') + " }");
    SceneIoWorld w;
    const auto root = folder.root();
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"unreadable", root / "scenes/None.json", {(root / "scenes/None.json").string() + ": cannot be read (no such file)"}},
        {"syntax", root / "scenes/Syntax.json",
         {(root / "scenes/Syntax.json").string() +
          ": line 3, column 3: JSON syntax error: syntax error while parsing array - unexpected '{'; expected ']'"}},
        {"prefab with two roots", root / "prefabs/Pair.json",
         {(root / "prefabs/Pair.json").string() + ": a prefab holds exactly one root object, this file has 2"}},
        {"asset file", root / "assets/Odd.json",
         {(root / "assets/Odd.json").string() + ", component SceneIoProbeData, field \"levl\": unknown field of SceneIoProbeData"}},
        {"a FIFO, never waited on", root / "scenes/Pipe.json",
         {(root / "scenes/Pipe.json").string() + ": cannot be read (not a regular file)"}},
        {"a device", "/dev/zero", {"/dev/zero: cannot be read (not a regular file)"}},
        {"a file past the size cap", root / "scenes/Big.json",
         {(root / "scenes/Big.json").string() + ": cannot be read (too large: 67108865 bytes, files are read up to 64 MiB)"}},
        {"a number too large for a double", root / "scenes/Huge.json",
         {(root / "scenes/Huge.json").string() + ": line 2, column 25: number too large for a double: 1e400"}},
        {"nesting past the JSON limit", root / "scenes/Deep.json",
         {(root / "scenes/Deep.json").string() + ": line 1, column 10013: JSON nests deeper than 10000 levels"}},
        {"audio bank", root / "assets/Bank.json",
         {"Audio bank " + (root / "assets/Bank.json").string() + ": event event:/Door: a one-shot needs a \"length\" in seconds",
          "Audio bank " + (root / "assets/Bank.json").string() + ": event event:/Door: unknown key \"lenght\""}},
    };
    // One world without installed content serves all cases, and the trace adds the case's name to
    // a failure, since every one fails on the same line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::checkSceneFile(w.engine, c.file), c.errors);
    }
}

// Here the file's shape is right and only the reference points nowhere, so the fault lies in a
// field value. The load must then drop the whole scene: null is returned, no probe wakes and the
// list of loaded scenes stays empty.
TEST(ContentScenes, AValueErrorFoundWhileCreatingDiscardsTheSceneWithoutWakingIt) {
    TempContent folder;
    writeContent(folder);
    folder.write("scenes/Temple.json", R"({ "scene": "Temple", "objects": [
        { "id": "p", "components": [ { "type": "SceneIoProbe", "fields": { "label": "bad", "other": { "ref": "gone" } } } ] } ] })");
    SceneIoWorld w;
    engine::installContent(w.engine, openContent(folder));
    EXPECT_EQ(w.engine.scenes().loadSceneNow("Temple", engine::LoadSceneMode::additive), nullptr);
    EXPECT_TRUE(w.log.contains((folder.root() / "scenes" / "Temple.json").string() +
                               ": object \"p\", component SceneIoProbe, field \"other\": dangling reference: no object has the id \"gone\""));
    EXPECT_TRUE(journal().empty()) << testing::PrintToString(journal());
    EXPECT_TRUE(w.engine.scenes().loadedScenes().empty());
}

TEST(ContentScenes, TheInstalledContentGoesWithItsEngine) {
    TempContent folder;
    writeContent(folder);
    {
        SceneIoWorld w;
        engine::installContent(w.engine, openContent(folder));
        EXPECT_NE(engine::installedContent(), nullptr);
    }
    EXPECT_EQ(engine::installedContent(), nullptr);
    // A new engine starts without content; nothing carries over from the one before.
    SceneIoWorld fresh;
    EXPECT_EQ(engine::installedContent(fresh.engine), nullptr);
}

TEST(ContentFolder, AProjectKeyOfTheWrongKindIsAnErrorNamingTheKey) {
    // 64 nested arrays plus the settings object around them make 65 levels, one more than the 64
    // allowed.
    std::string deepSettings = R"({ "firstRun": { "a": )" + std::string(64, '[') + std::string(64, ']') + " } }";
    struct Case {
        const char* name;
        std::string project;
        std::string error;  // after the file's path
    };
    // Each row breaks a single rule, and its one message must be the only one. A layer key that
    // isn't a number ("x") and a number out of range ("40") have separate texts. Rows of the
    // matrix may be keyed by layer number, which lets "0" work without any layer names.
    const Case cases[] = {
        {"not an object", "[]", ": expected an object, got an array"},
        {"scenes", R"({ "scenes": "Title" })", ", key \"scenes\": expected an array of scene names, got a string"},
        {"a scene name", R"({ "scenes": [3] })", ", key \"scenes[0]\": expected a scene name, got a whole number"},
        {"a scene twice", R"({ "scenes": ["Title", "Title"] })", ", key \"scenes[1]\": scene \"Title\" is listed twice"},
        {"layers", R"({ "layers": 5 })", ", key \"layers\": expected an array or an object of layer names, got a whole number"},
        {"a layer name", R"({ "layers": [3] })", ", key \"layers[0]\": expected a layer name, got a whole number"},
        {"a layer index", R"({ "layers": { "x": "Water" } })", ", key \"layers.x\": a layer index is a number 0..31"},
        {"a layer past 31", R"({ "layers": { "40": "Water" } })", ", key \"layers.40\": layers are 0..31"},
        {"a layer name twice", R"({ "layers": ["Water", "Water"] })", ", key \"layers[1]\": layer name \"Water\" is used twice"},
        {"layerMatrix", R"({ "layerMatrix": [] })",
         ", key \"layerMatrix\": expected an object of { layer: [layers it meets] }, got an array"},
        {"a layerMatrix row", R"({ "layerMatrix": { "0": 1 } })", ", key \"layerMatrix.0\": expected an array of layers, got a whole number"},
        {"a layer the row meets", R"({ "layerMatrix": { "0": [40] } })", ", key \"layerMatrix.0\": layer 40 is outside 0..31"},
        {"tags", R"({ "tags": {} })", ", key \"tags\": expected an array of tag names, got an object"},
        {"a tag", R"({ "tags": [1] })", ", key \"tags[0]\": expected a tag name, got a whole number"},
        {"screen", R"({ "screen": [1600] })", ", key \"screen\": expected [width, height] in whole pixels above 0"},
        {"version", R"({ "version": 3 })", ", key \"version\": expected a version string such as \"1.2.3\", got a whole number"},
        {"an empty version", R"({ "version": "" })", ", key \"version\": expected a version string such as \"1.2.3\", got an empty string"},
        {"firstRun", R"({ "firstRun": [] })", ", key \"firstRun\": expected an object of settings, got an array"},
        {"firstRun nesting too deep to copy", deepSettings, ", key \"firstRun\": settings nest deeper than 64 levels"},
        {"a number too large for a double", R"({ "screen": [1e400, 900] })", ": line 1, column 14: number too large for a double: 1e400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempContent folder;
        // Needed for the cases that list Title: without the file, "Title" listed twice would also
        // be reported as a scene that has no file, and the comparison with a single error would
        // fail.
        folder.write("scenes/Title.json", titleScene);
        folder.write("project.json", c.project);
        std::vector<std::string> errors;
        EXPECT_FALSE(Content::open(folder.root(), errors));
        EXPECT_EQ(errors, std::vector<std::string>{(folder.root() / "project.json").string() + c.error});
    }

    TempContent pipe;
    // Opening a FIFO for reading normally blocks until a writer appears, so the kind of file has
    // to be found out before it is opened; otherwise this test would hang instead of failing.
    pipe.fifo("project.json");
    std::vector<std::string> errors;
    EXPECT_FALSE(Content::open(pipe.root(), errors));
    EXPECT_EQ(errors, std::vector<std::string>{(pipe.root() / "project.json").string() + ": cannot be read (not a regular file)"});
}

// Opening the content succeeds for both files, as openContent expects no errors; the mismatch
// surfaces only when the scene is loaded by name.
TEST(ContentScenes, ABuildListSceneWhoseFileDoesNotFitIsRefusedNamingTheFile) {
    struct Case {
        const char* name;
        std::string scene;
        std::string error;  // after the file's path
    };
    // The second scene carries the right name, so it gets past the name check and fails only for
    // its missing "objects".
    const Case cases[] = {
        {"the file names another scene", R"({ "scene": "Title", "objects": [] })",
         ", key \"scene\": the file names the scene \"Title\" but the build list names it \"Temple\""},
        {"a scene file without objects", R"({ "scene": "Temple" })", ": a scene file needs \"objects\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempContent folder;
        writeContent(folder);
        // Overwrites the valid Temple.json that writeContent just made, so it has to come after
        // that call.
        folder.write("scenes/Temple.json", c.scene);
        SceneIoWorld w;
        engine::installContent(w.engine, openContent(folder));
        EXPECT_EQ(w.engine.scenes().loadSceneNow("Temple"), nullptr);
        EXPECT_TRUE(w.log.contains((folder.root() / "scenes" / "Temple.json").string() + c.error)) << testing::PrintToString(w.logTexts());
        EXPECT_TRUE(w.engine.scenes().loadedScenes().empty());
    }
}
