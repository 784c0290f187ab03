/*
 * Keeps pictures as packed RGBA bytes, moves them to and from PNG files through libpng, and paints
 * a simplified screen capture. capture takes a new texture from the engine's store, lays black and
 * the camera backgrounds over it with blend, then hands it to the installed interface pass. Rows
 * in memory run bottom up while PNG rows run top down, so savePng walks them backwards. A texture
 * in the store stays there until destroy is called for it or the store itself goes.
 */
#include "render/Texture.h"

#include "log/Log.h"
#include "render/Camera.h"
#include "render/Screen.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Clamping comes first, so a value outside 0 to 1 saturates instead of wrapping; 0.5 gives 127.5,
// which rounds to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

// A negative side becomes 0 and gives an empty picture. rgba_ is declared after both sides, so it
// is sized from the clamped values.
Texture::Texture(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      rgba_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

Color Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color{0, 0, 0, 0};
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::blend(Rect area, Color color) {
    // A pixel belongs to the area when its centre does.
    const int x0 = std::max(0, static_cast<int>(std::ceil(area.x - 0.5f)));
    // A bottom edge at 0.5 gives 0 and keeps row 0, whose centre is at 0.5; an edge at 0.6 gives 1
    // and leaves that row out. The far edges round the same way, so two areas that meet at an edge
    // do not both paint a pixel there.
    const int y0 = std::max(0, static_cast<int>(std::ceil(area.y - 0.5f)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(area.x + area.width - 0.5f)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(area.y + area.height - 0.5f)));
    const float a = std::clamp(color.a, 0.0f, 1.0f);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
            const Color under = getPixel(x, y);
            p[0] = toByte(color.r * a + under.r * (1 - a));
            p[1] = toByte(color.g * a + under.g * (1 - a));
            p[2] = toByte(color.b * a + under.b * (1 - a));
            p[3] = toByte(a + under.a * (1 - a));
        }
}

bool Texture::savePng(const std::filesystem::path& file) const {
    std::unique_ptr<FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out || width_ == 0 || height_ == 0) {
        log::error("Cannot write the picture to {}", file.string());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so a failure in any png call below
    // ends in this branch. The file is owned by out, made before the jump point, and is closed on
    // either way out.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        log::error("Cannot write the picture to {}", file.string());
        return false;
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The file runs from the top row down.
    for (int y = height_ - 1; y >= 0; --y)
        png_write_row(png, &rgba_[static_cast<size_t>(y) * static_cast<size_t>(width_) * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Rows come back top first, the reverse of rgba(), and width and height are set only on success.
std::optional<std::vector<uint8_t>> Texture::readPng(const std::filesystem::path& file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        log::error("Cannot read the picture {}", file.string());
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        log::error("Cannot read the picture {}", file.string());
        png_image_free(&image);
        return std::nullopt;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

Textures& Textures::current() { return Engine::current().service<Textures>(); }

// The texture sits on the heap behind its entry, so the reference stays good while entries_ grows
// and moves its entries.
Texture& Textures::create(int width, int height) {
    entries_.push_back({std::make_unique<Texture>(width, height), {}});
    return *entries_.back().texture;
}

bool Textures::attach(const Texture& texture, std::unique_ptr<Object> dependent) {
    for (Entry& e : entries_)
        if (e.texture.get() == &texture) {
            e.dependents.push_back(std::move(dependent));
            return true;
        }
    return false;
}

void Textures::destroy(Texture* texture) {
    std::erase_if(entries_, [&](const Entry& e) { return texture && e.texture.get() == texture; });
}

namespace {
ScreenCapture::Painter interfacePainter = nullptr;
} // namespace

void ScreenCapture::setInterfacePainter(Painter painter) { interfacePainter = painter; }

Texture& ScreenCapture::capture() {
    const Screen& screen = Screen::current();
    Texture& picture = Textures::current().create(screen.width(), screen.height());
    picture.blend(Rect{0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())}, Color::black());
    std::vector<Camera*> cameras = Camera::allCameras();
    // Cameras of equal depth keep the order allCameras gave them, so the later one covers the
    // earlier where they overlap.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (const Camera* camera : cameras) {
        Color background = camera->backgroundColor;
        // Full alpha makes the viewport replace what lies under it, whatever alpha the camera's
        // colour has.
        background.a = 1;
        picture.blend(camera->pixelRect(), background);
    }
    if (interfacePainter) interfacePainter(picture);
    return picture;
}

} // namespace engine
