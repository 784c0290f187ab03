/*
 * Runs a button's click bindings as calls by name on other objects. A click event and a direct
 * call of press take the same path: value() picks one argument for each binding, and sendMessage
 * passes it with the method name to the target. The down, up and disable handlers only keep
 * isPressed, which press does not read.
 */
#include "ui/Button.h"

#include "log/Log.h"
#include "reflect/Describer.h"

namespace engine {

Value ButtonBinding::value() const {
    // The argument kind alone decides which field is read: with Int, intArgument 3 and
    // floatArgument 2.5 the result is 3. None gives an empty Value.
    switch (argument) {
    case ButtonArgument::Int: return intArgument;
    case ButtonArgument::Float: return floatArgument;
    case ButtonArgument::String: return stringArgument;
    case ButtonArgument::Bool: return boolArgument;
    case ButtonArgument::Object: return static_cast<Object*>(objectArgument.get());
    default: return {};
    }
}

void ButtonBinding::describe(Describer<ButtonBinding>& d) {
    d.field("target", &ButtonBinding::target);
    d.field("method", &ButtonBinding::method);
    d.field("argument", &ButtonBinding::argument);
    d.field("intArgument", &ButtonBinding::intArgument);
    d.field("floatArgument", &ButtonBinding::floatArgument);
    d.field("stringArgument", &ButtonBinding::stringArgument);
    d.field("boolArgument", &ButtonBinding::boolArgument);
    d.field("objectArgument", &ButtonBinding::objectArgument);
}

Button::~Button() = default;

void Button::press() {
    // Tested once, before the loop: a binding that switches the button off does not stop the
    // bindings after it.
    if (!interactable || !isActiveAndEnabled()) return;
    // A binding may switch this button off or destroy it; the list is copied first.
    const std::vector<ButtonBinding> calls = onClick;
    for (const ButtonBinding& call : calls) {
        GameObject* target = call.target.get();
        if (!target) {
            log::error("{}: a click binding of Button has no target; {} is skipped", name(), call.method);
            continue;
        }
        target->sendMessage(call.method, call.value());
    }
}

void Button::onPointerDown(PointerEventData&) { isPressed = interactable; }

void Button::onPointerUp(PointerEventData&) { isPressed = false; }

void Button::onPointerClick(PointerEventData&) { press(); }

// A disabled button takes no pointer events, so the release of a held press would not clear the
// flag.
void Button::onDisable() { isPressed = false; }

void Button::describe(Describer<Button>& d) {
    d.field("interactable", &Button::interactable);
    d.field("onClick", &Button::onClick);
    d.state("isPressed", &Button::isPressed);
}
QMR_REGISTER(Button);

} // namespace engine
