/*
 * Supplies the components the scene tests load, a journal of their life-cycle calls, and a
 * temporary folder for content files. The describe functions tie the keys used under "fields" in
 * the JSON to members, and registration goes with the types that files name directly. The journal
 * is one list shared by the whole process, so a test clears it before the step it wants to look
 * at. The temporary folder is deleted with its object, which must therefore outlive any reading of
 * its files.
 */
#include "Probes.h"

#include "reflect/Describer.h"

#include <atomic>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sceneiotest {

// The list is created on first use, and callers get a reference to it, so they can clear it as
// well as read it.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

void SceneIoProbe::awake() {
    // Reading through the reference at this moment records whether both it and the target's label
    // were already set. An empty reference gives an empty text instead of a crash.
    otherLabelAtAwake = other ? other->label : "";
    note("awake");
}

void SceneIoProbeKiller::awake() {
    journal().push_back("killer.awake");
    // Runs while a scene is still waking, so a victim later in the order is gone before its own
    // awake is due.
    if (victim) engine::destroy(*victim);
}

TempContent::TempContent() {
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart, and the counter separates
    // folders within one process: the third folder of process 812 is "qmr-sceneio-812-2".
    root_ = std::filesystem::temp_directory_path() /
            ("qmr-sceneio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a run that ended without its destructor may have left a folder of
    // this name with old files in it.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

TempContent::~TempContent() {
    std::error_code ec;
    // The error code form does not throw. An exception leaving a destructor would end the whole
    // test program.
    std::filesystem::remove_all(root_, ec);
}

void TempContent::write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = root_ / relative;
    // Lets a test write "prefabs/Props/Crate.json" straight into an empty folder.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read as soon as write() returns. An existing file is replaced.
    std::ofstream(file, std::ios::binary) << text;
}

void TempContent::fifo(const std::string& relative) const {
    const std::filesystem::path file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // ASSERT_EQ returns from the enclosing function without a value, so this function has to
    // return void. The caller goes on after a failure.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
}

void SceneIoProbeData::describe(engine::Describer<SceneIoProbeData>& d) {
    d.field("level", &SceneIoProbeData::level);
    d.field("title", &SceneIoProbeData::title);
    d.field("next", &SceneIoProbeData::next);
}
QMR_REGISTER(SceneIoProbeData);

// Described but not registered: records are read as values inside a probe's fields, not named as a
// "type".
void SceneIoProbeRecord::describe(engine::Describer<SceneIoProbeRecord>& d) {
    d.field("label", &SceneIoProbeRecord::label);
    d.field("count", &SceneIoProbeRecord::count);
    d.field("target", &SceneIoProbeRecord::target);
}

void SceneIoProbe::describe(engine::Describer<SceneIoProbe>& d) {
    d.field("label", &SceneIoProbe::label);
    d.field("other", &SceneIoProbe::other);
    d.field("object", &SceneIoProbe::object);
    d.field("place", &SceneIoProbe::place);
    d.field("number", &SceneIoProbe::number);
    d.field("speed", &SceneIoProbe::speed);
    d.field("flag", &SceneIoProbe::flag);
    d.field("text", &SceneIoProbe::text);
    d.field("mood", &SceneIoProbe::mood);
    d.field("offset", &SceneIoProbe::offset);
    d.field("tint", &SceneIoProbe::tint);
    d.field("numbers", &SceneIoProbe::numbers);
    d.field("links", &SceneIoProbe::links);
    d.field("record", &SceneIoProbe::record);
    d.field("records", &SceneIoProbe::records);
    d.field("scores", &SceneIoProbe::scores);
    d.field("data", &SceneIoProbe::data);
    d.field("otherLabelAtAwake", &SceneIoProbe::otherLabelAtAwake);
}
QMR_REGISTER(SceneIoProbe);

void SceneIoProbeKiller::describe(engine::Describer<SceneIoProbeKiller>& d) {
    d.field("victim", &SceneIoProbeKiller::victim);
}
QMR_REGISTER(SceneIoProbeKiller);

void SceneIoProbePlain::describe(engine::Describer<SceneIoProbePlain>& d) {
    d.field("weight", &SceneIoProbePlain::weight);
    d.field("probe", &SceneIoProbePlain::probe);
}
QMR_REGISTER(SceneIoProbePlain);

void SceneIoProbeNumbers::describe(engine::Describer<SceneIoProbeNumbers>& d) {
    d.field("whole", &SceneIoProbeNumbers::whole);
    d.field("small", &SceneIoProbeNumbers::small);
    d.field("count", &SceneIoProbeNumbers::count);
    d.field("big", &SceneIoProbeNumbers::big);
    d.field("single", &SceneIoProbeNumbers::single);
    d.field("precise", &SceneIoProbeNumbers::precise);
    d.field("mood", &SceneIoProbeNumbers::mood);
    d.field("offset", &SceneIoProbeNumbers::offset);
}
QMR_REGISTER(SceneIoProbeNumbers);

void SceneIoProbeNode::describe(engine::Describer<SceneIoProbeNode>& d) {
    d.field("value", &SceneIoProbeNode::value);
    d.field("kids", &SceneIoProbeNode::kids);
}

void SceneIoProbeTree::describe(engine::Describer<SceneIoProbeTree>& d) { d.field("root", &SceneIoProbeTree::root); }
QMR_REGISTER(SceneIoProbeTree);

void SceneIoProbeBase::describe(engine::Describer<SceneIoProbeBase>& d) { d.field("label", &SceneIoProbeBase::label); }
QMR_REGISTER(SceneIoProbeBase);

// Takes over the "label" field from the base class, which is how the files can set a label on this
// type as well.
void SceneIoProbeKind::describe(engine::Describer<SceneIoProbeKind>& d) { d.base<SceneIoProbeBase>(); }
QMR_REGISTER(SceneIoProbeKind);

void SceneIoProbeHolder::describe(engine::Describer<SceneIoProbeHolder>& d) {
    d.field("base", &SceneIoProbeHolder::base);
    d.field("kind", &SceneIoProbeHolder::kind);
    d.field("object", &SceneIoProbeHolder::object);
    d.field("bases", &SceneIoProbeHolder::bases);
}
QMR_REGISTER(SceneIoProbeHolder);

} // namespace sceneiotest
