/*
 * Turns scene, prefab, asset and audio bank files into live objects or lists of errors. Scene text
 * goes through detail::parseSceneText to a plan, detail::buildScene makes objects from the plan,
 * and Engine::finishConstruction gets them only when no error was added. Most steps judge success
 * by comparing the length of `errors` before and after, so entries the caller already had do not
 * count. ContentSceneSource splits the same path into prepare and instantiate and keeps parsed
 * prefabs. The prefab and asset functions find it again by casting the engine's scene source, so
 * installContent has to come first.
 */
#include "scene_io/SceneFile.h"

#include "services/Application.h"

#include "audio/AudioSystem.h"
#include "log/Log.h"
#include "physics/PhysicsWorld.h"
#include "scene_io/ContentChecks.h"
#include "scene_io/SceneLoader.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Carries the JSON document together with its plan from prepare to instantiate. The plan's field
// pointers lead into that document, so the two must live until the objects are built.
struct PreparedFile final : PreparedScene {
    std::unique_ptr<detail::ParsedFile> parsed;
};

// "scenes/Temple.json" gives "Temple". Where the path has no stem, as with an empty string, the
// input comes back unchanged.
std::string stem(const std::string& fileName) {
    const std::string s = fs::path(fileName).stem().string();
    return s.empty() ? fileName : s;
}

// Builds into a scratch scene that is never part of the frame, then discards everything.
// With `contentChecks`, the game's registered checks see the objects before they go.
void trialBuild(const detail::ScenePlan& plan, const detail::LoadEnv& env, std::vector<std::string>& errors,
                bool contentChecks = false) {
    Scene scratch(plan.sceneName.empty() ? stem(plan.file) : plan.sceneName);
    // Stays set until the scratch scene is destroyed: these roots are never handed to
    // finishConstruction, so the trial ends without waking them.
    scratch.constructing = true;
    std::vector<GameObject*> roots;
    detail::buildScene(plan, scratch, nullptr, env, roots, errors);
    if (contentChecks) runContentChecks(plan.file, roots);
    // The whole scratch scene goes: at once, so a large file costs no more than its size.
    Engine::current().lifeCycle().destroyRoots(scratch);
}

// The nearest folder at or above `file`'s folder that holds a project.json.
std::optional<fs::path> contentFolderOf(const fs::path& file) {
    // The error_code overloads make a file system failure count as "not found" instead of
    // throwing. An empty path from a failed absolute() skips the loop and gives nullopt.
    std::error_code ec;
    fs::path dir = fs::absolute(file, ec).parent_path();
    for (int i = 0; i < 64 && !dir.empty(); ++i) {
        if (fs::exists(dir / "project.json", ec)) return dir;
        // A root folder is its own parent, so the climb ends here; the limit of 64 folders bounds
        // it in any case.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

bool underPrefabs(const fs::path& file) {
    // Compares whole folder names at any depth: prefabs/huts/a.json counts, while a file called
    // prefabs.json or a folder called myprefabs does not.
    for (const auto& part : file.parent_path())
        if (part == "prefabs") return true;
    return false;
}

void checkPrefabRoots(const detail::ScenePlan& plan, std::vector<std::string>& errors) {
    // Entries that are not JSON objects never become roots, so an "objects" array of one object
    // and the number 5 passes here, and the 5 is reported by planning. An empty array fails with a
    // count of 0.
    if (plan.roots.size() != 1)
        errors.push_back(plan.file + ": a prefab holds exactly one root object, this file has " +
                         std::to_string(plan.roots.size()));
}

} // namespace

Scene* loadSceneFromString(Engine& engine, std::string_view json, const std::string& fileName,
                           std::vector<std::string>& errors) {
    // Taken before parsing, so the test after the build covers planning errors and value errors
    // alike. The build runs even after planning errors, to report both kinds in one load.
    const size_t before = errors.size();
    const detail::LoadEnv env = detail::installedEnv(engine);
    std::unique_ptr<detail::ParsedFile> parsed = detail::parseSceneText(json, fileName, env, errors);
    if (!parsed) return nullptr;
    const detail::ScenePlan& plan = parsed->plan;
    Scene& scene = engine.scenes().createScene(plan.sceneName.empty() ? stem(fileName) : plan.sceneName);
    scene.path = fileName;
    scene.constructing = true;
    std::vector<GameObject*> roots;
    detail::buildScene(plan, scene, nullptr, env, roots, errors);
    // Cleared on both paths, before the scene is either unloaded or handed to finishConstruction.
    // Since finishConstruction comes after the error test, a failed load wakes nothing.
    scene.constructing = false;
    if (errors.size() != before) {
        engine.scenes().unloadSceneNow(scene);
        return nullptr;
    }
    engine.finishConstruction(roots);
    return &scene;
}

// ---- ContentSceneSource ----

ContentSceneSource::ContentSceneSource(Content content) : content_(std::move(content)) {}

// Defined here because the header only forward-declares detail::ParsedFile, and destroying the
// prefab map's unique_ptrs needs the complete type.
ContentSceneSource::~ContentSceneSource() = default;

std::unique_ptr<PreparedScene> ContentSceneSource::prepare(const std::string& nameOrPath,
                                                           std::vector<std::string>& errors) {
    const auto& list = content_.buildList();
    // The build list wins over the file system: a listed name is looked up in the content folder
    // even if a file of that name exists in the working directory.
    const bool listed = std::find(list.begin(), list.end(), nameOrPath) != list.end();
    fs::path file;
    if (listed) {
        file = content_.scenePath(nameOrPath);
    } else {
        std::error_code ec;
        if (!fs::is_regular_file(nameOrPath, ec)) {
            errors.push_back("Scene " + nameOrPath + " is not in the build list and is not a scene file");
            return nullptr;
        }
        file = nameOrPath;
    }
    const std::string where = file.string();
    std::string text;
    if (!readText(file, where, text, errors)) return nullptr;
    // Counts from after the read, so only parsing, planning and the name comparison below decide
    // whether the scene is refused.
    const size_t before = errors.size();
    const detail::LoadEnv env{&content_, &assets_};
    auto prepared = std::make_unique<PreparedFile>();
    prepared->parsed = detail::parseSceneText(text, where, env, errors);
    if (!prepared->parsed) return nullptr;
    const detail::ScenePlan& plan = prepared->parsed->plan;
    prepared->path = where;
    if (listed) {
        prepared->name = nameOrPath;
        // A listed scene keeps its build-list name. The file may leave out "scene", but a
        // different name there is an error, since the scene would otherwise go by two names.
        if (!plan.sceneName.empty() && plan.sceneName != nameOrPath)
            errors.push_back(where + ", key \"scene\": the file names the scene \"" + plan.sceneName +
                             "\" but the build list names it \"" + nameOrPath + "\"");
    } else {
        prepared->name = plan.sceneName.empty() ? file.stem().string() : plan.sceneName;
    }
    if (errors.size() != before) {
        // Report the value errors too, without touching the loaded scenes.
        trialBuild(plan, env, errors);
        return nullptr;
    }
    return prepared;
}

bool ContentSceneSource::instantiate(const PreparedScene& prepared, Scene& into, std::vector<std::string>& errors) {
    // Another source's PreparedScene fails the cast and is refused with an error instead of being
    // read as this type.
    const auto* file = dynamic_cast<const PreparedFile*>(&prepared);
    if (!file || !file->parsed) {
        errors.push_back("Scene " + prepared.name + " was not prepared by this content");
        return false;
    }
    std::vector<GameObject*> roots;
    // On failure the objects made so far stay in `into`; this method neither removes nor wakes
    // them, so both are left to the caller.
    const bool ok = detail::buildScene(file->parsed->plan, into, nullptr, {&content_, &assets_}, roots, errors);
    return ok;
}

const detail::ParsedFile* ContentSceneSource::prefab(const std::string& path, std::vector<std::string>& errors) {
    // Only prefabs without errors are kept, so a failing path is read and reported again on the
    // next call. The returned pointer stays good as the map grows, because each file sits behind
    // its own unique_ptr.
    if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second.get();
    if (!detail::safeContentPath(path)) {
        errors.push_back("prefab \"" + path + "\": a prefab path is relative to the content folder, without \"..\"");
        return nullptr;
    }
    const fs::path file = content_.prefabPath(path);
    const std::string where = file.string();
    std::string text;
    if (!readText(file, where, text, errors)) return nullptr;
    const size_t before = errors.size();
    std::unique_ptr<detail::ParsedFile> parsed = detail::parseSceneText(text, where, {&content_, &assets_}, errors);
    if (!parsed) return nullptr;
    checkPrefabRoots(parsed->plan, errors);
    if (errors.size() != before) {
        trialBuild(parsed->plan, {&content_, &assets_}, errors);
        return nullptr;
    }
    return prefabs_.emplace(path, std::move(parsed)).first->second.get();
}

void installContent(Engine& engine, const Content& content) {
    engine.scenes().setSource(std::make_unique<ContentSceneSource>(content));
    engine.scenes().setBuildList(content.buildList());
    // Row a has bit b set when layers a and b meet: if 3 meets 5, rows[3] gets 1u << 5 = 32. The
    // unsigned 1 keeps the shift to bit 31 well defined.
    std::array<uint32_t, 32> rows{};
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (content.layersMeet(a, b)) rows[a] |= 1u << b;
    engine.service<PhysicsWorld>().setLayerMatrix(rows);
    engine.service<Application>().setVersion(content.version());
    if (!content.banks().empty()) {
        AudioSystem& audio = engine.service<AudioSystem>();
        // Through the content's own reader, so a bank that changed since the content opened is
        // refused as any file is.
        for (const std::string& bank : content.banks()) {
            const std::string where = content.bankPath(bank).string();
            // A fresh list for each bank: one that cannot be read logs its errors, and the loop
            // goes on to the next.
            std::vector<std::string> errors;
            json doc;
            if (readJsonFile(where, where, doc, errors)) audio.loadBank(doc, where);
            for (const std::string& e : errors) log::error("{}", e);
        }
    }
}

const Content* installedContent(Engine& engine) {
    auto* source = dynamic_cast<ContentSceneSource*>(engine.scenes().source());
    return source ? &source->content() : nullptr;
}

const Content* installedContent() {
    Engine* engine = Engine::tryCurrent();
    return engine ? installedContent(*engine) : nullptr;
}

// ---- check ----

std::vector<std::string> checkSceneFile(Engine& engine, const fs::path& file) {
    std::vector<std::string> errors;
    const std::string where = file.string();
    json doc;
    if (!readJsonFile(file, where, doc, errors)) return errors;

    // Installed content takes precedence over the file's own folder. `local` is declared outside
    // the branch because `env` points into it until the function returns.
    detail::LoadEnv env = detail::installedEnv(engine);
    std::unique_ptr<ContentSceneSource> local;  // the file's own content folder, when none is installed
    if (!env.content)
        if (std::optional<fs::path> root = contentFolderOf(file)) {
            if (std::optional<Content> c = Content::open(*root, errors)) {
                local = std::make_unique<ContentSceneSource>(std::move(*c));
                env = {&local->content(), &local->assets()};
            }
        }

    // The kind of file is told by its keys. "objects" decides for a scene whatever else is there;
    // without it, "events" means an audio bank and "type" an asset. Anything else is planned as a
    // scene, which reports the missing "objects".
    if (doc.is_object() && doc.contains("events") && !doc.contains("objects")) {
        // An audio bank: read it into a scratch system and collect what it logs, quietly.
        log::LogCapture capture;
        const bool console = log::consoleEnabled();
        log::setConsoleEnabled(false);
        AudioSystem scratch;
        scratch.loadBank(doc, where);
        log::setConsoleEnabled(console);
        for (const log::Line& line : capture.lines())
            if (line.level == log::Level::error) errors.push_back(line.text);
        return errors;
    }
    if (doc.is_object() && doc.contains("type") && !doc.contains("objects")) {
        if (env.assets) {
            env.assets->readFile(doc, where, errors);
        } else {
            // Without content, references to other assets cannot load; the fields are still checked.
            Content none;
            AssetStore scratch(none);
            scratch.readFile(doc, where, errors);
        }
        return errors;
    }
    detail::ScenePlan plan;
    detail::planScene(doc, where, env, plan, errors);
    if (underPrefabs(file)) checkPrefabRoots(plan, errors);
    // Runs even when planning found errors, so bad field values show up in the same report.
    trialBuild(plan, env, errors, true);
    return errors;
}

// ---- prefabs and assets ----

GameObject* instantiatePrefab(Engine& engine, const std::string& path, Transform* parent,
                              std::vector<std::string>& errors) {
    auto* source = dynamic_cast<ContentSceneSource*>(engine.scenes().source());
    if (!source) {
        errors.push_back("prefab \"" + path + "\" cannot be instantiated: no content is installed");
        return nullptr;
    }
    const detail::ParsedFile* parsed = source->prefab(path, errors);
    if (!parsed) return nullptr;
    Scene* scene = parent ? &parent->gameObject().scene() : engine.scenes().activeScene();
    if (!scene) {
        errors.push_back("prefab \"" + path + "\" cannot be instantiated: no scene is active");
        return nullptr;
    }
    const size_t before = errors.size();
    // The scene may already be under construction when a prefab is added to it, so the earlier
    // value is put back rather than false.
    const bool wasConstructing = scene->constructing;
    scene->constructing = true;
    std::vector<GameObject*> roots;
    detail::buildScene(parsed->plan, *scene, parent, {&source->content(), &source->assets()}, roots, errors);
    scene->constructing = wasConstructing;
    // Errors found while reading values surface only here, since prefab() checks the plan alone.
    // The new objects are then discarded before any of them wakes.
    if (errors.size() != before || roots.size() != 1) {
        detail::discardObjects(roots);
        return nullptr;
    }
    engine.finishConstruction(roots);
    return roots.front();
}

Asset* loadAsset(Engine& engine, const std::string& path, std::vector<std::string>& errors) {
    auto* source = dynamic_cast<ContentSceneSource*>(engine.scenes().source());
    if (!source) {
        errors.push_back("asset \"" + path + "\" cannot be loaded: no content is installed");
        return nullptr;
    }
    return source->assets().load(path, errors);
}

} // namespace engine
