#pragma once
// The device gallery and the system share sheet, for pictures the game made. The desktop
// implementation writes PNG files into a folder (by default "Gallery" in the save folder, one
// subfolder per album) and records what it was asked to share.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Texture;

/// What became of a save to the gallery.
enum class GalleryResult { saved, denied, failed };
const char* toString(GalleryResult result);

class Gallery {
public:
    virtual ~Gallery() = default;
    /// Saves `picture` in `album` as `fileName`, whose "{0}" becomes nothing, or a number when a
    /// file of that name exists already, so no file is overwritten.
    virtual GalleryResult saveImage(const Texture& picture, const std::string& album, const std::string& fileName) = 0;
    /// Offers `picture` to the share sheet.
    virtual void share(const Texture& picture, const std::string& name, const std::string& title,
                       const std::string& message) = 0;

    static Gallery& current();
    static void install(Engine& engine, std::unique_ptr<Gallery> gallery);
    static std::unique_ptr<Gallery> makeDefault();
};

class DesktopGallery final : public Gallery {
public:
    struct Shared {
        std::string name;
        std::string title;
        std::string message;
        int width = 0;
        int height = 0;
    };

    /// Denied when the permission service says no; failed (logged) when the file cannot be written.
    GalleryResult saveImage(const Texture& picture, const std::string& album, const std::string& fileName) override;
    void share(const Texture& picture, const std::string& name, const std::string& title,
               const std::string& message) override;

    /// The gallery's folder: `folder` when set, else "Gallery" in the save store's folder.
    std::filesystem::path root() const;
    const std::vector<Shared>& shared() const { return shared_; }
    /// Files written, in order.
    const std::vector<std::filesystem::path>& saved() const { return saved_; }

    std::filesystem::path folder;

private:
    std::vector<Shared> shared_;
    std::vector<std::filesystem::path> saved_;
};

} // namespace engine
