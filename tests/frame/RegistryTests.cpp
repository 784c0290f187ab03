// The game's classes are known to scene data by name, and the typed maps read from it in order.
#include "StageScene.h"

#include "frame/SceneMaps.h"
#include "reflect/Describer.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace qmr::test {
namespace {

/// Holds one map of each kind, for reading them from a scene.
class MapHolder : public engine::Behaviour {
public:
    IntActionDictionary actions;
    IntTransformDictionary models;
    StageNumStringDictionary stageNames;
    StringGameObjectDictionary things;
    StringLIstStringDictionary scripts;
    StringUISetDictionary uiTags;
    StringSceneObjectDictionary named;
    TagActionEventDictionary tagged;
    GameObjectActionEventDictionary byObject;
    // The names given here are the keys used in the scene data of the tests below. A map left out
    // of this list could not be filled from a scene.
    static void describe(engine::Describer<MapHolder>& d) {
        d.field("actions", &MapHolder::actions);
        d.field("models", &MapHolder::models);
        d.field("stageNames", &MapHolder::stageNames);
        d.field("things", &MapHolder::things);
        d.field("scripts", &MapHolder::scripts);
        d.field("uiTags", &MapHolder::uiTags);
        d.field("named", &MapHolder::named);
        d.field("tagged", &MapHolder::tagged);
        d.field("byObject", &MapHolder::byObject);
    }
};
// Makes the holder available to scenes by name, which is what component("MapHolder") depends on.
QMR_REGISTER(MapHolder);

TEST(Registry, EveryGameClassIsKnownByItsName) {
    for (const char* name : {"GameObjectParent", "GameManager", "UISceneManager", "StudioEventEmitter", "ActionEvent",
                             "Action_Base", "MovePoint", "FollowCam", "PlayerCtrl", "GimmickCloseBtn",
                             "ScriptReaderManagerPrevious", "GameData", "ES2Vantle", "FMODSoundManager",
                             "FModSoundMute", "FMODSoundListener", "TriggerFootFSound", "TestGizmo", "GameServicesVantle",
                             "ActionUIEnable", "ActionCallSendFunction", "Vantle_GoogleDatabase", "VersionCheckText",
                             "VersionChecker"}) {
        SCOPED_TRACE(name);
        const engine::TypeInfo* type = engine::TypeRegistry::instance().find(name);
        ASSERT_NE(type, nullptr);
        // Compares the name stored in the entry with the one used to look it up, so a class
        // registered under a different name than it carries fails here.
        EXPECT_EQ(type->name, name);
    }
    // Both lookups from here on use the result without checking it. That works because ActionEvent
    // and Action_Base are in the list above, where a missing type ends the test.
    const engine::TypeInfo* node = engine::TypeRegistry::instance().find("ActionEvent");
    EXPECT_EQ(node->create, nullptr) << "the node itself is abstract; scenes use its kinds";
    EXPECT_NE(engine::TypeRegistry::instance().find("Action_Base")->findMethod("reCallnextAction"), nullptr);
}

TEST(SceneMaps, ReadFromSceneDataInTheirOrder) {
    World world;
    // Every map is written as a list of key and value pairs, not as a JSON object. That keeps the
    // order and allows keys that are not strings: numbers, stage names and references to objects.
    Json fields = {
        {"actions", {{{"key", 3}, {"value", ref("n")}}, {{"key", 1}, {"value", ref("n")}}}},
        {"models", {{{"key", 7}, {"value", ref("m")}}}},
        {"stageNames", {{{"key", "MidStage"}, {"value", "Lobby"}}, {{"key", 3}, {"value", "Pyramid_01"}}}},
        {"scripts", {{{"key", "intro"}, {"value", {{"data", {"a1", "a2"}}}}}}},
        {"uiTags",
         {{{"key", "title"}, {"value", {{"textUI", {{"ref", "label"}, {"component", "Text"}}}, {"imageUI", {ref("pic"), ref("label")}}}}},
          {{"key", "bare"}, {"value", Json::object()}}}},
        {"named", {{{"key", "door"}, {"value", ref("m")}}}},
        {"tagged", {{{"key", "Step"}, {"value", ref("n")}}}},
        {"byObject", {{{"key", ref("m")}, {"value", ref("n")}}}},
    };
    world.load(scene({object("holder", {component("MapHolder", fields)}), node("n", "x"), object("m", {}),
                      object("label", {component("Text"), component("Image")}), object("pic", {component("Image")})}));
    MapHolder& h = world.get<MapHolder>("holder");
    ASSERT_EQ(h.actions.size(), 2u);
    // Key 3 comes before key 1 as written, so the map does not sort its keys, and find(1) still
    // reaches the second entry.
    EXPECT_EQ(h.actions.entries[0].first, 3) << "entries keep the scene's order";
    EXPECT_EQ(h.actions.find(1)->get(), world.object("n").getComponent<ActionEvent>());
    EXPECT_EQ(h.models.find(7)->get(), &world.object("m").transform());
    EXPECT_EQ(*h.stageNames.find(StageNum::MidStage), "Lobby");
    // This entry was written with the number 3 and the one before it with the name "MidStage"; a
    // stage key can be read from either form.
    EXPECT_EQ(*h.stageNames.find(StageNum::PYRAMID), "Pyramid_01");
    EXPECT_EQ(h.scripts.find("intro")->data, (std::vector<std::string>{"a1", "a2"}));
    const UISet* title = h.uiTags.find("title");
    ASSERT_NE(title, nullptr);
    // The object label carries both a Text and an Image. The same reference gives the Text here
    // and the Image in imageUI below, because the type of the field decides which component is
    // taken.
    EXPECT_EQ(title->textUI.get(), world.object("label").getComponent<engine::Text>());
    ASSERT_EQ(title->imageUI.size(), 2u);
    EXPECT_EQ(title->imageUI[0].get(), world.object("pic").getComponent<engine::Image>());
    EXPECT_EQ(title->imageUI[1].get(), world.object("label").getComponent<engine::Image>());
    // The entry itself exists although its value was an empty object, so find() gives a result to
    // read from.
    EXPECT_FALSE(h.uiTags.find("bare")->textUI) << "a field left out stays empty";
    EXPECT_EQ(h.named.find("door")->get(), &world.object("m"));
    EXPECT_TRUE(h.tagged.contains("Step"));
    // String keys are compared with regard to case.
    EXPECT_FALSE(h.tagged.contains("step"));
    // The key is the object itself, so the lookup takes its address and not its name.
    EXPECT_EQ(h.byObject.find(&world.object("m"))->get(), world.object("n").getComponent<ActionEvent>());
}

TEST(SceneMaps, AnUnknownStageNameIsALoadError) {
    World world;
    // A stage name that matches no value must not quietly become some default stage. It is
    // reported once, and the message quotes the name so that it can be found in the scene.
    auto errors = world.loadErrors(
        scene({object("holder", {component("MapHolder", {{"stageNames", {{{"key", "Atlantis"}, {"value", "x"}}}}})})}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("unknown value \"Atlantis\""), std::string::npos) << errors[0];
}

} // namespace
} // namespace qmr::test
