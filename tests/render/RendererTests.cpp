/*
 * Checks materials and the renderers that show them, from scene text through to the state dump.
 * Material is first tested by itself as a set of named colours and keywords; later tests load
 * scenes into a fresh World, fetch a Renderer by object id and compare shownMaterial() with the
 * data. Reading through shownMaterial() leaves a shared asset in use, whereas material() gives the
 * renderer a copy of its own, so the order of those calls decides what a later change to the asset
 * reaches. The last tests pass a material through Codec and expect one error for a broken one.
 */
#include "render/Renderer.h"
#include "scene_io/SceneFile.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Material;
using engine::Renderer;

TEST(Material, HoldsNamedColoursAndKeywords) {
    Material m;
    EXPECT_EQ(m.color(), Color::white()) << "a new material is white";
    EXPECT_TRUE(m.hasProperty("_Color"));
    EXPECT_FALSE(m.hasProperty("_EmissionColor"));
    EXPECT_EQ(m.getColor("_EmissionColor"), Color::black()) << "an unset property reads opaque black";
    m.setColor("_EmissionColor", {2, 1, 0, 1});
    // The form without a name writes the same entry as "_Color", so the list below holds two
    // colours and not three, with "_Color" still first.
    m.setColor({0.5f, 0.5f, 0.5f, 0.2f});
    EXPECT_EQ(m.getColor("_EmissionColor"), Color(2, 1, 0, 1)) << "never clamped";
    EXPECT_EQ(m.getColor("_Color"), Color(0.5f, 0.5f, 0.5f, 0.2f));
    ASSERT_EQ(m.colors().size(), 2u);
    EXPECT_EQ(m.colors()[0].first, "_Color");

    m.enableKeyword("_EMISSION");
    // Keywords act as a set: the second enable adds nothing, so one disable is enough to clear it,
    // and disabling one that was not enabled changes nothing.
    m.enableKeyword("_EMISSION");
    EXPECT_TRUE(m.isKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.keywords().size(), 1u);
    m.disableKeyword("_EMISSION");
    m.disableKeyword("_NEVER_SET");
    EXPECT_FALSE(m.isKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(m.keywords().empty());
}

TEST(RendererData, SceneDataSetsEnabledAndTheMaterial) {
    qmr::test::World w;
    w.load(R"({ "objects": [
        { "id": "lamp", "components": [ { "type": "Renderer", "fields": {
            "enabled": false,
            "material": { "color": [1, 0, 0, 0.5],
                          "colors": [ { "key": "_EmissionColor", "value": [0, 1, 0] } ],
                          "keywords": [ "_EMISSION" ] } } } ] },
        { "id": "plain", "components": [ { "type": "Renderer" } ] } ] })");
    const Renderer& lamp = w.get<Renderer>("lamp");
    EXPECT_FALSE(lamp.enabled);
    EXPECT_EQ(lamp.shownMaterial().color(), Color(1, 0, 0, 0.5f));
    // The scene gives three numbers for this colour; a missing alpha reads as 1.
    EXPECT_EQ(lamp.shownMaterial().getColor("_EmissionColor"), Color(0, 1, 0, 1));
    EXPECT_TRUE(lamp.shownMaterial().isKeywordEnabled("_EMISSION"));
    const Renderer& plain = w.get<Renderer>("plain");
    EXPECT_TRUE(plain.enabled);
    // Without a fields object the renderer is enabled and its material equals a newly made one as
    // a whole.
    EXPECT_EQ(plain.shownMaterial(), Material());
}

TEST(RendererData, EachRendererHasItsOwnMaterial) {
    qmr::test::World w;
    w.load(R"({ "objects": [
        { "id": "a", "components": [ { "type": "Renderer",
                                       "fields": { "material": { "color": [0, 0, 1] } } } ] },
        { "id": "b", "components": [ { "type": "Renderer",
                                       "fields": { "material": { "color": [0, 0, 1] } } } ] } ] })");
    // Both materials come from identical text, so a loader that merged equal ones would turn b red
    // as well.
    w.get<Renderer>("a").material().setColor(Color::red());
    EXPECT_EQ(w.get<Renderer>("b").material().color(), Color::blue());
}

TEST(RendererData, ASharedMaterialIsCopiedOnFirstUseAndTheCopyIsTheRenderersAlone) {
    qmr::test::TempFolder content;
    auto write = [&](const std::string& file, const std::string& text) {
        // An ofstream does not make folders, so the parent path has to exist before the file is
        // opened.
        std::filesystem::create_directories((content.path / file).parent_path());
        std::ofstream(content.path / file, std::ios::binary) << text;
    };
    write("project.json", R"({ "scenes": [] })");
    write("assets/Materials/Glow.json", R"({ "type": "MaterialAsset", "fields": { "material": {
        "colors": [ { "key": "_EmissionColor", "value": [0, 0, 0, 1] } ] } } })");
    qmr::test::World w;
    // Content is installed before the scene loads, because the scene names the asset.
    // "Materials/Glow" is the path below assets, without .json.
    ASSERT_TRUE(w.installContent(content.path));
    const std::string glow = R"("sharedMaterial": { "asset": "Materials/Glow" })";
    w.load(R"({ "objects": [
        { "id": "a", "components": [ { "type": "Renderer", "fields": { )" + glow + R"( } } ] },
        { "id": "b", "components": [ { "type": "Renderer", "fields": { )" + glow + R"( } } ] },
        { "id": "c", "components": [ { "type": "Renderer", "fields": { )" + glow + R"(,
            "material": { "color": [0, 1, 0] } } } ] } ] })");
    Renderer& a = w.get<Renderer>("a");
    Renderer& b = w.get<Renderer>("b");
    ASSERT_NE(a.sharedMaterial.get(), nullptr);
    // The same pointer in both means one loaded asset; the later steps depend on it, as a change
    // made through a must reach b.
    EXPECT_EQ(a.sharedMaterial.get(), b.sharedMaterial.get());
    EXPECT_FALSE(a.hasOwnMaterial());
    EXPECT_TRUE(a.shownMaterial().hasProperty("_EmissionColor"));

    // The first material() call copies the asset and the next one returns that copy, so colour and
    // keyword both land on a alone.
    a.material().setColor("_EmissionColor", Color::white());
    a.material().enableKeyword("_EMISSION");
    EXPECT_TRUE(a.hasOwnMaterial());
    EXPECT_EQ(b.shownMaterial().getColor("_EmissionColor"), Color::black()) << "the asset is untouched";
    EXPECT_FALSE(b.shownMaterial().isKeywordEnabled("_EMISSION"));

    // This writes to the asset itself. b follows it, but a took its copy while the asset was still
    // white and so stays white.
    a.sharedMaterial->material.setColor(Color::red());
    EXPECT_EQ(b.shownMaterial().color(), Color::red()) << "a renderer without a copy shows the asset";
    EXPECT_EQ(a.shownMaterial().color(), Color::white()) << "a copy no longer follows the asset";
    EXPECT_EQ(w.get<Renderer>("c").shownMaterial().color(), Color::green()) << "a material in scene data is the copy";

    const nlohmann::json dump = engine::dumpState(w.engine);
    const std::string text = dump.dump();
    // Glow has no keywords and neither has the scene text, so this word can come from nowhere but
    // a's copy.
    EXPECT_NE(text.find("\"_EMISSION\""), std::string::npos) << "a's copy is in the dump";
    EXPECT_NE(text.find("Materials/Glow"), std::string::npos) << "the shared asset is named";
}

TEST(RendererData, DumpWritesTheMaterialSoItLoadsBack) {
    qmr::test::World w;
    w.load(R"({ "objects": [ { "id": "lamp", "components": [ { "type": "Renderer", "fields": {
        "material": { "colors": [ { "key": "_EmissionColor", "value": [0.25, 0.5, 1, 1] } ],
                      "keywords": [ "_EMISSION" ] }
        } } ] } ] })");
    Renderer& lamp = w.get<Renderer>("lamp");
    lamp.enabled = false;
    engine::WriteContext out;
    const nlohmann::json written = engine::Codec<Material>::write(lamp.shownMaterial(), out);
    // The main colour is written even at its default white, and it stays out of "colors"; in both
    // places at once it would be an error when read back.
    EXPECT_EQ(written, nlohmann::json::parse(R"({ "color": [1, 1, 1, 1],
        "colors": [ { "key": "_EmissionColor", "value": [0.25, 0.5, 1, 1] } ], "keywords": [ "_EMISSION" ] })"));

    const nlohmann::json dump = engine::dumpState(w.engine);
    EXPECT_NE(dump.dump().find("\"_EmissionColor\""), std::string::npos);
    std::vector<std::string> errors;
    engine::ReadContext in;
    in.errors = &errors;
    Material back;
    engine::Codec<Material>::read(written, back, in);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(back, lamp.shownMaterial());
}

TEST(RendererData, BrokenMaterialsAreErrors) {
    struct Case {
        const char* name;
        const char* material;
        const char* messagePart;
    };
    const Case cases[] = {
        {"an unknown key", R"({ "colour": [1, 0, 0] })", "unknown material key"},
        {"the main colour twice", R"({ "color": [1, 0, 0], "colors": [ { "key": "_Color", "value": [0, 1, 0] } ] })",
         "both as \"color\" and in \"colors\""},
        {"a property twice",
         R"({ "colors": [ { "key": "_Glow", "value": [1, 1, 1] }, { "key": "_Glow", "value": [0, 0, 0] } ] })",
         "given twice"},
        {"a colour that is not numbers", R"({ "color": "red" })", "numbers"},
        {"not an object", "[1, 0, 0]", "expected a material object"},
        {"keywords that are not strings", R"({ "keywords": [ 5 ] })", "string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmr::test::World w;
        const std::string scene = std::string(R"({ "objects": [ { "id": "lamp", "components": [ { "type": "Renderer",
            "fields": { "material": )") + c.material + " } } ] } ] }";
        const std::vector<std::string> errors = w.loadErrors(scene);
        // One error is required before errors[0] is read. Its text must also name the component
        // and the field, so that the mistake can be found in the scene.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.messagePart), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Renderer"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("material"), std::string::npos) << errors[0];
    }
}

} // namespace
