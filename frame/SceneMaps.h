#pragma once
// Typed maps that designers fill in scene data. Each is an ordered list of { "key", "value" }
// entries; a reader that can meet a missing key tests with contains() first.
#include "actions/ActionEvent.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "frame/StageNum.h"
#include "reflect/Describer.h"
#include "reflect/SerializedMap.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace qmr {

/// A list of strings kept as one map value.
struct ListStringArrayStorage {
    std::vector<std::string> data;
    static void describe(engine::Describer<ListStringArrayStorage>& d) {
        d.field("data", &ListStringArrayStorage::data);
    }
};

/// The interface pieces behind one tag of a script reader: the text it writes and its images.
struct UISet {
    engine::Ref<engine::Text> textUI;
    std::vector<engine::Ref<engine::Image>> imageUI;
    static void describe(engine::Describer<UISet>& d);
};

using IntActionDictionary = engine::SerializedMap<int, engine::Ref<ActionEvent>>;
using IntTransformDictionary = engine::SerializedMap<int, engine::Ref<engine::Transform>>;
using StageNumStringDictionary = engine::SerializedMap<StageNum, std::string>;
using StringGameObjectDictionary = engine::SerializedMap<std::string, engine::Ref<engine::Object>>;
using StringLIstStringDictionary = engine::SerializedMap<std::string, ListStringArrayStorage>;
using StringUISetDictionary = engine::SerializedMap<std::string, UISet>;
using StringSceneObjectDictionary = engine::SerializedMap<std::string, engine::Ref<engine::GameObject>>;
using TagActionEventDictionary = engine::SerializedMap<std::string, engine::Ref<ActionEvent>>;
using GameObjectActionEventDictionary = engine::SerializedMap<engine::Ref<engine::GameObject>, engine::Ref<ActionEvent>>;

} // namespace qmr
