#pragma once
// The state request every second-generation creature answers: a text naming one of its states.
// The text is either the exact name of an entry of the state enumeration (case matters) or plain
// decimal digits giving an entry's number. Anything else (an unknown name, a number no entry has,
// digits beyond an int, signs, spaces) names no state.
#include "reflect/Codec.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine {
class Component;
}

namespace qmr {

/// The entry of E that `text` names, by the rules above; nothing when it names none.
template <class E> std::optional<E> parseStateRequest(std::string_view text) {
    for (const auto& e : enumEntries(E{}))
        if (text == e.name) return e.value;
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int32_t number = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (err != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    for (const auto& e : enumEntries(E{}))
        if (static_cast<int32_t>(e.value) == number) return e.value;
    return std::nullopt;
}

/// The error line of a request that names no state: it names the creature and the text.
void logUnknownState(const engine::Component& creature, std::string_view text);

/// Sets `nextState` to the state `text` names; otherwise leaves it and logs the error line.
/// True when the request was taken.
template <class E> bool requestState(const engine::Component& creature, std::string_view text, E& nextState) {
    if (const std::optional<E> s = parseStateRequest<E>(text)) {
        nextState = *s;
        return true;
    }
    logUnknownState(creature, text);
    return false;
}

} // namespace qmr
