#include "app/Runner.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "input/Input.h"
#include "input/InputScript.h"
#include "render/Screen.h"
#include "save/SaveStore.h"
#include "scene_io/SceneFile.h"
#include "services/Ads.h"
#include "services/GameServices.h"
#include "services/Permission.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace qmr::app {
namespace {

int failWith(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) engine::log::error("{}", e);
    return 1;
}

/// Makes the save folder; nothing (logged) when there is none to make.
std::optional<std::filesystem::path> prepareSaveDir(std::filesystem::path dir) {
    if (dir.empty()) dir = defaultSaveDir();
    if (dir.empty()) {
        engine::log::error("No save folder: give --save-dir, or set XDG_DATA_HOME or HOME");
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        engine::log::error("Save folder {} cannot be made: {}", dir.string(),
                           ec ? ec.message() : "a file of that name is in the way");
        return std::nullopt;
    }
    return dir;
}

/// The build-list name or scene file to load first; empty (logged) when there is none.
std::string firstScene(const std::string& requested, const engine::Content& content) {
    const std::vector<std::string>& buildList = content.buildList();
    if (requested.empty()) {
        if (buildList.empty())
            engine::log::error("{}: the build list has no scenes; give --scene", (content.root() / "project.json").string());
        return buildList.empty() ? std::string() : buildList.front();
    }
    if (std::find(buildList.begin(), buildList.end(), requested) != buildList.end()) return requested;
    // Not a scene of the content: a file, relative to where the command runs. Anything else goes
    // to the scene source as given, which names it in its error.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(requested, ec)) return requested;
    const std::filesystem::path file = std::filesystem::absolute(requested, ec);
    return ec ? requested : file.string();
}

/// Sleeps until the wall clock has caught up with the frames stepped so far. The runner's
/// --realtime is the one place the wall clock is read.
class FramePacer {
public:
    void frameDone(double frameSeconds) {
        using Clock = std::chrono::steady_clock;
        const auto now = Clock::now();
        if (!started_) {
            due_ = now;
            started_ = true;
        }
        due_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
        // A run that falls behind goes on from now rather than rushing to catch up.
        if (due_ < now) due_ = now;
        std::this_thread::sleep_until(due_);
    }

private:
    std::chrono::steady_clock::time_point due_;
    bool started_ = false;
};

/// Whether sign-ins succeed: the option, else the content's firstRun "signIn", else they do.
/// Nothing (logged) when the content's setting is not one of the two words.
std::optional<bool> signInSetting(const RunOptions& options, const engine::Content& content) {
    if (options.signIn) return options.signIn;
    const nlohmann::json& firstRun = content.firstRun();
    const auto it = firstRun.find("signIn");
    if (it == firstRun.end()) return true;
    std::optional<bool> value = it->is_string() ? parseSignIn(it->get<std::string>()) : std::nullopt;
    if (!value)
        engine::log::error("{}: firstRun \"signIn\" must be \"succeed\" or \"fail\"",
                           (content.root() / "project.json").string());
    return value;
}

/// The device's storage permission and the advertising network as the options set them; the
/// desktop ones stay when no option asks for anything else.
void installServices(engine::Engine& engine, const RunOptions& options) {
    if (options.permissionGranted || options.permissionAnswer) {
        auto permission = std::make_unique<engine::DesktopPermission>();
        permission->platform = "Android";
        permission->granted = options.permissionGranted.value_or(false);
        switch (options.permissionAnswer.value_or(PermissionReply::allowed)) {
        case PermissionReply::allowed: permission->answer = engine::PermissionAnswer::allowed; break;
        case PermissionReply::denied: permission->answer = engine::PermissionAnswer::denied; break;
        case PermissionReply::never: permission->answer = engine::PermissionAnswer::neverAskAgain; break;
        }
        engine::Permission::install(engine, std::move(permission));
    }
    if (options.adsLoad || options.adsDelay) {
        auto ads = std::make_unique<engine::DesktopAds>();
        using Outcome = engine::DesktopAds::LoadOutcome;
        const Outcome outcome = options.adsLoad == AdsLoad::nofill ? Outcome::NoFill
                                : options.adsLoad == AdsLoad::error ? Outcome::Error
                                                                    : Outcome::Loaded;
        for (engine::AdFormat format : {engine::AdFormat::Rewarded, engine::AdFormat::Interstitial})
            ads->setLoadOutcome(format, outcome);
        ads->setLoadDelay(options.adsDelay.value_or(0));
        engine::Ads::install(engine, std::move(ads));
    }
}

void stepRun(engine::Engine& engine, const RunOptions& options) {
    FramePacer pacer;
    // Whole frames until the seconds are covered, as Engine::stepSeconds steps.
    const double end = engine.time().unscaledTime() + options.seconds.value_or(0);
    const int64_t frames = options.frames.value_or(defaultFrames);
    for (int64_t stepped = 0; !engine.quitRequested(); ++stepped) {
        if (options.seconds ? engine::reached(engine.time().unscaledTime(), end) : stepped >= frames) break;
        engine.step();
        if (options.realtime) pacer.frameDone(engine.time().unscaledDeltaTime());
    }
}

/// The end of a run is the application quitting: the quit event first (unless the script's own
/// quit sent it), so quit savers run before the unload disables them; then the scenes unload
/// while the services they save through are still there.
void endRun(engine::Engine& engine) {
    if (!engine.quitRequested()) engine.applicationQuit();
    engine.scenes().unloadAll();
}

bool writeDump(engine::Engine& engine, const std::filesystem::path& file) {
    const std::string text = engine::dumpState(engine).dump(2) + "\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        engine::log::error("{}: the dump cannot be written", file.string());
        return false;
    }
    return true;
}

} // namespace

int run(RunOptions options) {
    std::vector<std::string> errors;
    if (options.seconds && !(std::isfinite(*options.seconds) && *options.seconds >= 0)) {
        engine::log::error("--seconds must be a number of seconds, 0 or more");
        return 1;
    }
    if (options.adsDelay && !(std::isfinite(*options.adsDelay) && *options.adsDelay >= 0)) {
        engine::log::error("--ads-delay must be a number of seconds, 0 or more");
        return 1;
    }
    if (options.frames && *options.frames < 0) {
        engine::log::error("--frames must be 0 or more");
        return 1;
    }
    // The script is read before anything runs, so a typo in it costs no run.
    std::optional<engine::InputScript> script;
    if (!options.input.empty()) {
        script = engine::InputScript::load(options.input, errors);
        if (!script) return failWith(errors);
    }
    std::optional<std::filesystem::path> saveDir = prepareSaveDir(options.saveDir);
    if (!saveDir) return 1;
    options.saveDir = *saveDir;

    engine::Engine engine;
    // One run per save folder, refused at once: two would write over each other's saves. The
    // first scene reads its saves as it wakes, so the store has its folder before that.
    engine::SaveStore& saves = engine.service<engine::SaveStore>();
    if (!saves.setFolder(options.saveDir)) return 1;
    if (!saves.lockFolder()) {
        engine::log::error("The run is refused: it must have its save folder to itself (give another with --save-dir)");
        return 1;
    }
    engine::Screen& screen = engine.service<engine::Screen>();
    engine::Input& input = engine.service<engine::Input>();

    std::optional<engine::Content> content = engine::Content::open(options.content, errors);
    if (!content) return failWith(errors);
    engine::installContent(engine, *content);
    screen.setSize(content->screenWidth(), content->screenHeight());
    if (options.screen && !screen.setSize(options.screen->width, options.screen->height)) return 1;
    if (options.seed) engine.random().seed(*options.seed);
    const std::optional<bool> signIn = signInSetting(options, *content);
    if (!signIn) return 1;
    auto services = std::make_unique<engine::DesktopGameServices>();
    services->setSignInSucceeds(*signIn);
    engine::GameServices::install(engine, std::move(services));
    installServices(engine, options);

    const std::string scene = firstScene(options.scene, *content);
    if (scene.empty()) return 1;
    // The loader logs every error, naming the file, the object and the field.
    if (!engine.scenes().loadSceneNow(scene)) return 1;

    if (script) input.play(std::move(*script));
    stepRun(engine, options);

    const bool dumped = options.dump.empty() || writeDump(engine, options.dump);
    endRun(engine);
    // Each fault was logged where it happened; a scene change that could not load fails the run.
    const std::vector<std::string>& faults = engine.faults();
    if (!faults.empty())
        engine::log::error("The run failed with {} fault(s); the first: {}", faults.size(), faults.front());
    return dumped && faults.empty() ? 0 : 1;
}

int check(const std::vector<std::filesystem::path>& files) {
    engine::Engine engine;
    bool clean = true;
    for (const std::filesystem::path& file : files) {
        const std::vector<std::string> errors = engine::checkSceneFile(engine, file);
        for (const std::string& e : errors) engine::log::error("{}", e);
        if (errors.empty()) engine::log::info("{}: no errors", file.string());
        clean = clean && errors.empty();
    }
    return clean ? 0 : 1;
}

std::filesystem::path defaultSaveDir() {
    // The XDG rule: a relative XDG_DATA_HOME is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "quillmoor";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quillmoor";
    return {};
}

std::optional<bool> parseSignIn(std::string_view text) {
    if (text == "succeed") return true;
    if (text == "fail") return false;
    return std::nullopt;
}

std::optional<bool> parsePermission(std::string_view text) {
    if (text == "granted") return true;
    if (text == "denied") return false;
    return std::nullopt;
}

std::optional<PermissionReply> parsePermissionReply(std::string_view text) {
    if (text == "allowed") return PermissionReply::allowed;
    if (text == "denied") return PermissionReply::denied;
    if (text == "never") return PermissionReply::never;
    return std::nullopt;
}

std::optional<AdsLoad> parseAdsLoad(std::string_view text) {
    if (text == "loaded") return AdsLoad::loaded;
    if (text == "nofill") return AdsLoad::nofill;
    if (text == "error") return AdsLoad::error;
    return std::nullopt;
}

std::optional<ScreenSize> parseScreenSize(std::string_view text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto whole = [](std::string_view part) -> std::optional<int> {
        int value = 0;
        const char* end = part.data() + part.size();
        auto [stop, ec] = std::from_chars(part.data(), end, value);
        if (part.empty() || ec != std::errc() || stop != end || value <= 0) return std::nullopt;
        return value;
    };
    const std::optional<int> w = whole(text.substr(0, x));
    const std::optional<int> h = whole(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return ScreenSize{*w, *h};
}

} // namespace qmr::app
