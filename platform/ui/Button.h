#pragma once
// Button: a control that runs its click bindings when the pointer is pressed and released on it.
// It takes pointer events through the EventSystem like any handler, so it needs a graphic with
// raycastTarget set on its object (or below it) to be hit; that graphic also keeps the press from
// reaching anything behind it (the world included), whether the button is interactable or not.
//
// A binding is a call by name from scene data: the target object, the method name and an optional
// argument. It reaches every component of the target that registered the name (sendMessage); an
// unknown name logs one error naming the object and the method.
#include "core/GameObject.h"
#include "core/Ref.h"
#include "reflect/Codec.h"
#include "ui/PointerEvents.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Which argument a binding passes.
enum class ButtonArgument : int32_t { None = 0, Int = 1, Float = 2, String = 3, Bool = 4, Object = 5 };

constexpr auto enumEntries(ButtonArgument) {
    using A = ButtonArgument;
    return std::to_array<EnumEntry<ButtonArgument>>(
        {{A::None, "None"}, {A::Int, "Int"}, {A::Float, "Float"}, {A::String, "String"}, {A::Bool, "Bool"}, {A::Object, "Object"}});
}

/// One call a button makes.
struct ButtonBinding {
    Ref<GameObject> target;
    std::string method;
    ButtonArgument argument = ButtonArgument::None;
    int32_t intArgument = 0;
    float floatArgument = 0;
    std::string stringArgument;
    bool boolArgument = false;
    Ref<GameObject> objectArgument;

    /// The argument as a call by name takes it.
    Value value() const;
    static void describe(Describer<ButtonBinding>& d);
};

class Button final : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    /// Off: presses do nothing (they still stop at the button's graphic).
    bool interactable = true;
    /// Run in order on each click; a binding whose target is gone is skipped.
    std::vector<ButtonBinding> onClick;
    /// True between a press on the button and its release.
    bool isPressed = false;

    ~Button() override;

    /// Runs the bindings, as a click does; nothing when not interactable or not active and enabled.
    void press();

    void onPointerDown(PointerEventData& event) override;
    void onPointerUp(PointerEventData& event) override;
    void onPointerClick(PointerEventData& event) override;
    void onDisable() override;

    static void describe(Describer<Button>& d);
};

} // namespace engine
