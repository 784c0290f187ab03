#pragma once
// Font: a named typeface asset (content/assets/<path>.json). Headless runs draw nothing, so a font
// carries only what the game reads of it: its name. Widgets hold fonts as Refs; the installed
// content owns them.
#include "core/Asset.h"
#include "reflect/Describer.h"

#include <string>

namespace engine {

class Font : public Asset {
public:
    /// The typeface's name, as the designers gave it ("" when unnamed).
    std::string name;

    ~Font() override;
    static void describe(Describer<Font>& d);
};

} // namespace engine
