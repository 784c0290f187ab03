/*
 * Checks how an Image is described by data: the values that scene JSON gives it, the fields its
 * type lists and the errors that wrong values cause. Every load goes into a World created for that
 * test or table case, so nothing carries over between them. A sprite reference is resolved through
 * installed content, so the test that needs one writes a small project to a temporary folder and
 * installs it before loading the scene.
 */
#include "support/World.h"
#include "ui/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Image;

TEST(ImageData, SceneDataSetsColourSpriteAndRaycastTarget) {
    qmr::test::TempFolder content;
    // The folders must exist first, as an ofstream does not create them. Each stream below is a
    // temporary, so its file is closed before the content is installed.
    std::filesystem::create_directories(content.path / "assets/UI");
    std::ofstream(content.path / "project.json") << R"({ "scenes": [] })";
    std::ofstream(content.path / "assets/UI/Arrow.json") << R"({ "type": "Sprite", "fields": { "name": "Arrow", "size": [64, 32] } })";
    qmr::test::World w;
    ASSERT_TRUE(w.installContent(content.path));
    w.load(R"({ "objects": [
        { "id": "icon", "components": [ { "type": "Image", "enabled": false, "fields": {
            "color": [1, 0.5, 0, 1.5], "sprite": { "asset": "UI/Arrow" }, "raycastTarget": false } } ] },
        { "id": "plain", "components": [ { "type": "Image" } ] } ] })");
    const Image& icon = w.get<Image>("icon");
    EXPECT_EQ(icon.color, Color(1, 0.5f, 0, 1.5f)) << "alpha is kept above 1";
    ASSERT_NE(icon.sprite.get(), nullptr);
    EXPECT_EQ(icon.sprite->name, "Arrow");
    EXPECT_EQ(icon.sprite->size, engine::Vector2(64, 32));
    EXPECT_FALSE(icon.raycastTarget);
    EXPECT_FALSE(icon.enabled());
    // With no fields given, this one shows the defaults, each of which differs from what "icon"
    // sets.
    const Image& plain = w.get<Image>("plain");
    EXPECT_EQ(plain.color, Color::white());
    EXPECT_EQ(plain.sprite.get(), nullptr);
    EXPECT_TRUE(plain.raycastTarget);
    EXPECT_TRUE(plain.enabled());
}

TEST(ImageData, DescribesTheGraphicFieldsFirst) {
    const engine::TypeInfo& info = engine::typeOf<Image>();
    std::vector<std::string> names;
    for (const engine::FieldInfo& f : info.fields) names.push_back(f.name);
    // The comparison depends on order: the fields shared by graphics come before Image's own
    // sprite.
    EXPECT_EQ(names, std::vector<std::string>({"color", "raycastTarget", "sprite"}));
    EXPECT_NE(engine::TypeRegistry::instance().find("Image"), nullptr);
    EXPECT_EQ(engine::TypeRegistry::instance().find("Graphic"), nullptr) << "only kinds that can be made are listed";
}

TEST(ImageData, WrongValueKindsAreErrors) {
    struct Case {
        const char* name;
        const char* fields;
        const char* field;
    };
    const Case cases[] = {
        {"colour with too few channels", R"({ "color": [1, 1] })", "color"},
        {"sprite that is not an asset", R"({ "sprite": 3 })", "sprite"},
        {"sprite that is missing", R"({ "sprite": { "asset": "UI/Nowhere" } })", "sprite"},
        {"raycast target that is not a bool", R"({ "raycastTarget": 1 })", "raycastTarget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmr::test::World w;
        // One bad field per case, so exactly one error is expected.
        const std::vector<std::string> errors = w.loadErrors(
            std::string(R"({ "objects": [ { "id": "icon", "components": [ { "type": "Image", "fields": )") + c.fields +
            " } ] } ] }");
        ASSERT_EQ(errors.size(), 1u);
        // The field is searched for with its quotes, so a message that merely uses the word does
        // not pass.
        EXPECT_NE(errors[0].find(std::string("\"") + c.field + "\""), std::string::npos) << errors[0];
    }
}

} // namespace
