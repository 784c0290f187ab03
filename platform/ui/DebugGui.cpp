/*
 * Runs the pass that draws debug rows and matches queued presses to the buttons drawn. Labels wait
 * in queued_ until afterLateUpdate moves them to pressing_ and calls the clients; button takes a
 * matching label out as it draws. inPass_ marks the time when rows may be added to drawn_, which
 * stays readable until the next pass clears it.
 */
#include "ui/DebugGui.h"

#include "core/Component.h"
#include "log/Log.h"

#include <algorithm>

namespace engine {

void DebugGui::add(Behaviour& owner, GuiClient& client) {
    for (const Entry& e : clients_)
        if (e.owner.get() == &owner) return;
    clients_.push_back(Entry{Ref<Behaviour>(owner), &client});
}

void DebugGui::remove(const Behaviour& owner) {
    // Marked now, erased after the pass, so a client may remove itself while it draws.
    for (Entry& e : clients_)
        if (e.owner.get() == &owner) e.owner.reset();
}

Rect DebugGui::nextRow() {
    // The row number is the count of items drawn so far, so this must run before the new item is
    // stored: the third item gets y = 10 + 30 * 2 = 70.
    const float y = top + rowHeight * static_cast<float>(drawn_.size());
    return Rect{left, y, rowWidth, rowHeight};
}

bool DebugGui::button(std::string_view label) {
    if (!inPass_) {
        log::warning("DebugGui.button(\"{}\") outside the GUI pass draws nothing", label);
        return false;
    }
    Item item{Item::Kind::button, std::string(label), nextRow(), false};
    const auto hit = std::find(pressing_.begin(), pressing_.end(), label);
    if (hit != pressing_.end()) {
        // One queued press answers one button, so a second button with the same label needs a
        // second press.
        pressing_.erase(hit);
        item.pressed = true;
    }
    drawn_.push_back(std::move(item));
    return drawn_.back().pressed;
}

void DebugGui::label(std::string_view text) {
    if (!inPass_) {
        log::warning("DebugGui.label(\"{}\") outside the GUI pass draws nothing", text);
        return;
    }
    drawn_.push_back(Item{Item::Kind::label, std::string(text), nextRow(), false});
}

void DebugGui::press(std::string label) { queued_.push_back(std::move(label)); }

bool DebugGui::hasButton(std::string_view label) const {
    return std::any_of(drawn_.begin(), drawn_.end(),
                       [&](const Item& i) { return i.kind == Item::Kind::button && i.text == label; });
}

void DebugGui::afterLateUpdate() {
    drawn_.clear();
    pressing_.swap(queued_);
    queued_.clear();
    inPass_ = true;
    // By index: a client's onGUI may register another, which draws from the next pass on.
    const size_t count = clients_.size();
    for (size_t i = 0; i < count; ++i) {
        // The raw client pointer is used only while its owner still resolves; the owner reference
        // is what tells that the object exists.
        Behaviour* owner = clients_[i].owner.get();
        if (owner && owner->isActiveAndEnabled()) clients_[i].client->onGUI(*this);
    }
    inPass_ = false;
    for (const std::string& missed : pressing_) log::warning("DebugGui: no button \"{}\" to press", missed);
    pressing_.clear();
    std::erase_if(clients_, [](const Entry& e) { return !e.owner; });
}

} // namespace engine
