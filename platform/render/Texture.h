#pragma once
// Texture: a picture in memory, RGBA with 8 bits a channel, rows from the bottom up like the
// screen. The engine's Textures keep every texture made at run time (screen captures) until they
// are freed; objects made from a texture (sprites) go with it.
//
// Each engine has one store, made on first use: Textures::current().
#include "core/Engine.h"
#include "core/Object.h"
#include "math/Color.h"
#include "math/Rect.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Texture final : public Object {
public:
    Texture(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    /// The pixel at (x, y) from the bottom left; clear black outside the picture.
    Color getPixel(int x, int y) const;
    /// Lays `color` over the pixels inside `area` (pixels from the bottom left), blending by its alpha.
    void blend(Rect area, Color color);
    const std::vector<uint8_t>& rgba() const { return rgba_; }

    /// Writes the picture as a PNG file, top row first. False, logged, when the file cannot be written.
    bool savePng(const std::filesystem::path& file) const;
    /// Reads a PNG file written by savePng (or any 8-bit PNG); nothing, logged, when it cannot.
    static std::optional<std::vector<uint8_t>> readPng(const std::filesystem::path& file, int& width, int& height);

private:
    int width_;
    int height_;
    std::vector<uint8_t> rgba_;
};

class Textures final : public EngineService {
public:
    static Textures& current();

    /// A new texture, transparent black, kept until freed.
    Texture& create(int width, int height);
    /// Hands `dependent` to `texture`: it is destroyed with it. False (and `dependent` dropped)
    /// when the texture is not one of this store's.
    bool attach(const Texture& texture, std::unique_ptr<Object> dependent);
    /// Frees a texture and what was made from it; references to them read null. Null or an
    /// unknown texture does nothing.
    void destroy(Texture* texture);
    /// Textures alive now.
    size_t count() const { return entries_.size(); }

private:
    struct Entry {
        std::unique_ptr<Texture> texture;
        std::vector<std::unique_ptr<Object>> dependents;
    };
    std::vector<Entry> entries_;
};

/// Captures the screen into a new texture of the screen's size. Headless, so the picture is a small
/// software pass: black, then each enabled camera's viewport in its background colour, lowest depth
/// first, then the interface over it (the interface library installs that pass).
class ScreenCapture {
public:
    ScreenCapture() = delete;
    static Texture& capture();
    /// The pass that lays the interface over the cameras; none leaves the cameras only.
    using Painter = void (*)(Texture& target);
    static void setInterfacePainter(Painter painter);
};

} // namespace engine
