#pragma once
// Small components and assets for the scene-file tests, and a temporary content folder.
#include "core/Asset.h"
#include "core/GameObject.h"
#include "reflect/Describer.h"
#include "reflect/SerializedMap.h"
#include "support/World.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sceneiotest {

/// Life-cycle calls of every probe, as "label.call".
std::vector<std::string>& journal();

enum class SceneIoProbeMood : int32_t { calm = 0, cross = 1, glad = 5 };
constexpr auto enumEntries(SceneIoProbeMood) {
    return std::to_array<engine::EnumEntry<SceneIoProbeMood>>(
        {{SceneIoProbeMood::calm, "calm"}, {SceneIoProbeMood::cross, "cross"}, {SceneIoProbeMood::glad, "glad"}});
}

class SceneIoProbeData : public engine::Asset {
public:
    int level = 1;
    std::string title = "untitled";
    engine::Ref<SceneIoProbeData> next;
    static void describe(engine::Describer<SceneIoProbeData>& d);
};

struct SceneIoProbeRecord {
    std::string label;
    int count = 0;
    engine::Ref<engine::GameObject> target;
    static void describe(engine::Describer<SceneIoProbeRecord>& d);
};

/// Records its life-cycle calls; holds one field of each kind scene data can set.
class SceneIoProbe : public engine::Behaviour {
public:
    std::string label = "probe";
    engine::Ref<SceneIoProbe> other;
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::Transform> place;
    int number = 7;
    float speed = 1.5f;
    bool flag = false;
    std::string text = "init";
    SceneIoProbeMood mood = SceneIoProbeMood::calm;
    engine::Vector3 offset;
    engine::Color tint;
    std::vector<int> numbers;
    std::vector<engine::Ref<SceneIoProbe>> links;
    SceneIoProbeRecord record;
    std::vector<SceneIoProbeRecord> records;
    engine::SerializedMap<std::string, int> scores;
    engine::Ref<SceneIoProbeData> data;
    // Set in awake: the fields other objects hold were already set by then.
    std::string otherLabelAtAwake;

    void awake() override;
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void note(const std::string& what) { journal().push_back(label + "." + what); }
    static void describe(engine::Describer<SceneIoProbe>& d);
};

/// Destroys `victim` in its awake.
class SceneIoProbeKiller : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> victim;
    void awake() override;
    static void describe(engine::Describer<SceneIoProbeKiller>& d);
};

/// A data component (no enabled flag, no life cycle).
class SceneIoProbePlain : public engine::Component {
public:
    int weight = 3;
    engine::Ref<SceneIoProbe> probe;
    static void describe(engine::Describer<SceneIoProbePlain>& d);
};

/// One field of each number width, for range checks.
class SceneIoProbeNumbers : public engine::Component {
public:
    int whole = 0;
    uint8_t small = 0;
    uint32_t count = 0;
    int64_t big = 0;
    float single = 0;
    double precise = 0;
    SceneIoProbeMood mood = SceneIoProbeMood::calm;
    engine::Vector3 offset;
    static void describe(engine::Describer<SceneIoProbeNumbers>& d);
};

/// A record that holds records of its own kind: only the data bounds how deep it nests.
struct SceneIoProbeNode {
    int value = 0;
    std::vector<SceneIoProbeNode> kids;
    static void describe(engine::Describer<SceneIoProbeNode>& d);
};

class SceneIoProbeTree : public engine::Component {
public:
    SceneIoProbeNode root;
    static void describe(engine::Describer<SceneIoProbeTree>& d);
};

/// A described base class and a class derived from it, for references by kind and index.
class SceneIoProbeBase : public engine::Behaviour {
public:
    std::string label;
    static void describe(engine::Describer<SceneIoProbeBase>& d);
};

class SceneIoProbeKind : public SceneIoProbeBase {
public:
    static void describe(engine::Describer<SceneIoProbeKind>& d);
};

/// References typed by the base class and by the derived one.
class SceneIoProbeHolder : public engine::Component {
public:
    engine::Ref<SceneIoProbeBase> base;
    engine::Ref<SceneIoProbeKind> kind;
    engine::Ref<engine::GameObject> object;
    std::vector<engine::Ref<SceneIoProbeBase>> bases;
    static void describe(engine::Describer<SceneIoProbeHolder>& d);
};

/// A content folder under the system's temporary folder, removed afterwards.
class TempContent {
public:
    TempContent();
    ~TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;
    const std::filesystem::path& root() const { return root_; }
    /// Writes `text` to root/relative, making folders as needed.
    void write(const std::string& relative, const std::string& text) const;
    /// Makes a FIFO at root/relative (no writer ever opens it).
    void fifo(const std::string& relative) const;

private:
    std::filesystem::path root_;
};

/// A World with a cleared journal.
struct SceneIoWorld : qmr::test::World {
    SceneIoWorld() { journal().clear(); }
};

} // namespace sceneiotest
