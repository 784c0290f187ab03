/*
 * Writes a texture as a PNG under root()/album and reports how that went. A save checks
 * permission, makes the folder, looks for a free name and then writes; a return at one of the
 * earlier steps leaves saved_ as it was. Sharing takes a separate path that only logs and records.
 */
#include "services/Gallery.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "render/Texture.h"
#include "save/SaveStore.h"
#include "services/Permission.h"
#include "services/PlatformService.h"

#include <system_error>

namespace engine {

const char* toString(GalleryResult result) {
    switch (result) {
    case GalleryResult::saved: return "Granted";
    case GalleryResult::denied: return "Denied";
    case GalleryResult::failed: return "Failed";
    }
    // Reached only by a value outside the three enumerators.
    return "Failed";
}

Gallery& Gallery::current() { return Engine::current().service<PlatformService<Gallery>>().get(); }

void Gallery::install(Engine& engine, std::unique_ptr<Gallery> gallery) {
    engine.service<PlatformService<Gallery>>().install(std::move(gallery));
}

std::unique_ptr<Gallery> Gallery::makeDefault() { return std::make_unique<DesktopGallery>(); }

std::filesystem::path DesktopGallery::root() const {
    if (!folder.empty()) return folder;
    return SaveStore::current().folder() / "Gallery";
}

namespace {

// Replaces the first "{0}" only; a pattern without one comes back unchanged.
std::string numbered(const std::string& pattern, const std::string& number) {
    std::string name = pattern;
    if (const size_t at = name.find("{0}"); at != std::string::npos) name.replace(at, 3, number);
    return name;
}

} // namespace

GalleryResult DesktopGallery::saveImage(const Texture& picture, const std::string& album, const std::string& fileName) {
    // Checked first, so a denied save makes no folder.
    if (!Permission::current().isGranted()) return GalleryResult::denied;
    const std::filesystem::path dir = root() / album;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        log::error("Cannot make the gallery folder {}: {}", dir.string(), ec.message());
        return GalleryResult::failed;
    }
    // Without a "{0}" the name cannot be numbered, so an existing file refuses the save.
    std::filesystem::path file = dir / numbered(fileName, "");
    // With "shot{0}.png" the names tried are "shot.png", "shot (1).png", "shot (2).png" and so on,
    // until one is free.
    for (int n = 1; std::filesystem::exists(file); ++n) {
        if (fileName.find("{0}") == std::string::npos) {
            log::error("The gallery holds {} already", file.string());
            return GalleryResult::failed;
        }
        file = dir / numbered(fileName, " (" + std::to_string(n) + ")");
    }
    if (!picture.savePng(file)) return GalleryResult::failed;
    // Recorded only after the PNG is written, under the numbered name actually used.
    saved_.push_back(file);
    return GalleryResult::saved;
}

void DesktopGallery::share(const Texture& picture, const std::string& name, const std::string& title,
                           const std::string& message) {
    log::info("Share: {} \"{}\"", name, title);
    shared_.push_back({name, title, message, picture.width(), picture.height()});
}

} // namespace engine
