#pragma once
// DebugGui: a headless immediate-mode layer for developer buttons and labels.
//
// Once a frame, after lateUpdate (in the after-late-update work), the GUI pass calls onGUI of every
// registered client whose behaviour is active and enabled, in registration order. A client draws
// by calling button() and label() during its onGUI; each call takes the next row of an automatic
// layout that stacks rows from the top-left of the screen, rowHeight points apart. Nothing is
// rendered: the pass keeps what it drew (drawn()) for tests and tools to read.
//
// Presses. press(label) presses the button of that label at the next pass: the first button()
// drawn there with exactly that label returns true. A press no button took is dropped at the end
// of that pass, with a warning. A press made during a pass waits for the following one.
//
// Clients. A behaviour that wants rows derives from GuiClient and calls DebugGui::add(*this, *this)
// once (start is a good place). A destroyed client is dropped at the next pass; remove() takes one
// out at once. Adding one twice changes nothing.
#include "core/Engine.h"
#include "core/Ref.h"
#include "math/Rect.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Behaviour;
class DebugGui;

/// A behaviour that draws debug rows in the GUI pass.
class GuiClient {
public:
    virtual ~GuiClient() = default;
    virtual void onGUI(DebugGui& gui) = 0;
};

class DebugGui : public EngineModule, public EngineService {
public:
    static constexpr float left = 10;       // points from the screen's left edge
    static constexpr float top = 10;        // points from the screen's top edge
    static constexpr float rowWidth = 200;  // points
    static constexpr float rowHeight = 30;  // points, the distance between rows

    /// One row drawn in the last pass.
    struct Item {
        enum class Kind { button, label } kind = Kind::button;
        std::string text;
        Rect rect;  // top-left origin, points
        bool pressed = false;
    };

    DebugGui() : EngineModule(ModuleRank::interface) {}
    /// The engine's GUI layer, made on first use.
    static DebugGui& current() { return Engine::current().service<DebugGui>(); }

    void add(Behaviour& owner, GuiClient& client);
    void remove(const Behaviour& owner);

    /// During onGUI: a button in the next row; true in the pass that takes its press.
    bool button(std::string_view label);
    /// During onGUI: a line of text in the next row.
    void label(std::string_view text);

    /// Presses the button labelled `label` at the next pass.
    void press(std::string label);
    /// The rows of the last pass, top to bottom.
    const std::vector<Item>& drawn() const { return drawn_; }
    /// Whether the last pass drew a button with this label.
    bool hasButton(std::string_view label) const;

    void afterLateUpdate() override;

private:
    struct Entry {
        Ref<Behaviour> owner;
        GuiClient* client = nullptr;
    };
    Rect nextRow();

    std::vector<Entry> clients_;
    std::vector<Item> drawn_;
    std::vector<std::string> queued_;   // presses for the next pass
    std::vector<std::string> pressing_; // presses this pass may take
    bool inPass_ = false;
};

} // namespace engine
