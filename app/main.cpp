// quillmoor run   [--content DIR] [--scene NAME|FILE] [--frames N | --seconds S] [--input FILE]
//                 [--save-dir DIR] [--screen WxH] [--seed N] [--dump FILE] [--realtime]
//                 [--sign-in succeed|fail] [--permission granted|denied]
//                 [--permission-answer allowed|denied|never] [--ads loaded|nofill|error] [--ads-delay S]
// quillmoor check FILE...
#include "app/Runner.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App cli{"Quillmoor: runs the game's content headless, or checks scene files."};
    // Exactly one of run and check must be named; with neither, the parse throws and the program
    // exits 2.
    cli.require_subcommand(1);

    qmr::app::RunOptions options;
    // Set before --content is added, since capture_default_str copies the value held at that
    // moment into the help text.
    options.content = QMR_DEFAULT_CONTENT;
    // The screen, sign-in, permission and ads values stay text during the parse and are converted
    // after it. An empty string means the option was absent, which leaves its optional unset so
    // that run picks the default.
    std::string screen;
    CLI::App* run = cli.add_subcommand("run", "Runs the content's first scene (or --scene) for a number of frames.");
    run->add_option("--content", options.content, "Content folder")->capture_default_str();
    run->add_option("--scene", options.scene, "A scene name of the build list, or a scene file");
    CLI::Option* frames = run->add_option("--frames", options.frames, "Frames to step (default 300)")
                              ->check(CLI::NonNegativeNumber);
    CLI::Option* seconds = run->add_option("--seconds", options.seconds, "Seconds of the run's clock to step")
                               ->check(CLI::NonNegativeNumber);
    // Giving both is a usage error; otherwise stepRun would go by the seconds and ignore the
    // frames.
    frames->excludes(seconds);
    run->add_option("--input", options.input, "Input script, one event a line");
    run->add_option("--save-dir", options.saveDir, "Save folder (default $XDG_DATA_HOME/quillmoor)");
    run->add_option("--screen", screen, "Screen size in pixels, WxH")->check(
        [](const std::string& text) {
            // A check accepts by returning an empty string and refuses by returning a message.
            // Sharing the parser with the later conversion keeps the two in step: "1600x" has no
            // height, so it is refused here with exit 2.
            return qmr::app::parseScreenSize(text) ? std::string() : std::string("expected WxH, such as 1600x900");
        },
        "WxH");
    run->add_option("--seed", options.seed, "Seed of the random source");
    run->add_option("--dump", options.dump, "Writes the state after the last frame to this JSON file");
    run->add_flag("--realtime", options.realtime, "Paces frames to the wall clock");
    std::string signIn;
    // The words listed must match those parseSignIn knows: one accepted here but unknown there
    // would leave the option unset without an error. The same holds for the three word lists
    // below.
    run->add_option("--sign-in", signIn, "Game-services sign-ins succeed or fail (default: the content's firstRun \"signIn\", else succeed)")
        ->check(CLI::IsMember({"succeed", "fail"}));
    std::string permission, permissionAnswer, ads;
    run->add_option("--permission", permission,
                    "Runs on a device that asks for the storage permission, granted already or not")
        ->check(CLI::IsMember({"granted", "denied"}));
    // Given alone, this leaves permissionGranted unset, which installServices takes as not
    // granted.
    run->add_option("--permission-answer", permissionAnswer,
                    "The player's answer to the storage permission request (default allowed; implies a device that asks)")
        ->check(CLI::IsMember({"allowed", "denied", "never"}));
    run->add_option("--ads", ads, "How the advertising network's loads end (default loaded)")
        ->check(CLI::IsMember({"loaded", "nofill", "error"}));
    run->add_option("--ads-delay", options.adsDelay, "Real seconds from an ad request to its answer (default 0)")
        ->check(CLI::NonNegativeNumber);

    std::vector<std::filesystem::path> files;
    CLI::App* check = cli.add_subcommand("check", "Reports every error in scene or prefab files without running them.");
    check->add_option("files", files, "Scene or prefab files")->required();

    try {
        // A request for help also arrives as a ParseError, with code 0, so it ends as success.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Usage errors exit 2, apart from the 1 of a failed run or check.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    // A subcommand tests true once it was parsed, so false here means run was named.
    if (*check) return qmr::app::check(files);
    if (!screen.empty()) options.screen = qmr::app::parseScreenSize(screen);
    if (!signIn.empty()) options.signIn = qmr::app::parseSignIn(signIn);
    if (!permission.empty()) options.permissionGranted = qmr::app::parsePermission(permission);
    if (!permissionAnswer.empty()) options.permissionAnswer = qmr::app::parsePermissionReply(permissionAnswer);
    if (!ads.empty()) options.adsLoad = qmr::app::parseAdsLoad(ads);
    return qmr::app::run(std::move(options));
}
