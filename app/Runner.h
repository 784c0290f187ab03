#pragma once
// The two commands of the `quillmoor` executable, callable in-process: options in, exit code out.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmr::app {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

/// How the player answers the storage permission request.
enum class PermissionReply { allowed, denied, never };
/// How the advertising network's loads end.
enum class AdsLoad { loaded, nofill, error };

struct RunOptions {
    std::filesystem::path content;     // content folder
    std::string scene;                 // a build-list name or a scene file; empty: the first scene
    std::optional<int64_t> frames;     // frames to step; 300 when neither this nor seconds is set
    std::optional<double> seconds;     // unscaled seconds to step
    std::filesystem::path input;       // input script; empty for none
    std::filesystem::path saveDir;     // save folder, made when missing; empty: defaultSaveDir()
    std::optional<ScreenSize> screen;  // pixels; overrides the content's size
    std::optional<uint32_t> seed;      // seeds the engine's random source
    std::filesystem::path dump;        // state written after the last frame; empty for none
    bool realtime = false;             // pace frames to the wall clock
    std::optional<bool> signIn;        // game-services sign-ins succeed; empty: the content's firstRun "signIn"
    // Either of the two puts the run on a device that asks for the storage permission: granted
    // already or not (not unless set), and the player's answer to a request (allowed unless set).
    std::optional<bool> permissionGranted;
    std::optional<PermissionReply> permissionAnswer;
    std::optional<AdsLoad> adsLoad;    // how ad loads end; empty: they load
    std::optional<double> adsDelay;    // real seconds from an ad request to its answer; empty: 0
};

/// Frames stepped when neither frames nor seconds is given: 10 seconds at 30 frames a second.
inline constexpr int64_t defaultFrames = 300;

/// Runs the content headless; its end is the application quitting (the quit event, then the
/// scenes unload). 0 when the run went through; 1 when it could not start (content, scene, input
/// script, save folder, sign-in setting or ad delay), when the engine reported a fault during it (a scene
/// change whose scene could not load) or when its dump could not be written. The dump is written
/// whenever the frames ran. Errors go to the log.
int run(RunOptions options);

/// Checks scene or prefab files without running them and logs every error. 1 when any was found.
int check(const std::vector<std::filesystem::path>& files);

/// $XDG_DATA_HOME/quillmoor, else $HOME/.local/share/quillmoor; empty when neither is set.
std::filesystem::path defaultSaveDir();

/// "succeed" or "fail" as true or false, or nothing.
std::optional<bool> parseSignIn(std::string_view text);

/// "granted" or "denied" as true or false, or nothing.
std::optional<bool> parsePermission(std::string_view text);
/// "allowed", "denied" or "never", or nothing.
std::optional<PermissionReply> parsePermissionReply(std::string_view text);
/// "loaded", "nofill" or "error", or nothing.
std::optional<AdsLoad> parseAdsLoad(std::string_view text);

/// "1600x900" (an 'x' or 'X' between two positive whole numbers), or nothing.
std::optional<ScreenSize> parseScreenSize(std::string_view text);

} // namespace qmr::app
