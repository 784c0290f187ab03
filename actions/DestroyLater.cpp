#include "actions/DestroyLater.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Ref.h"

#include <vector>

namespace qmr {
namespace {

/// The pending requests of one engine; made on the first request and stepped at every frame's end.
class DestroyQueue final : public engine::EngineModule, public engine::EngineService {
public:
    struct Pending {
        engine::Ref<engine::GameObject> object;
        double due = 0;  // scaled clock
    };
    std::vector<Pending> pending;

    void endOfFrame() override {
        if (pending.empty()) return;
        const double now = engine::Engine::current().time().time();
        // Destroying runs no game code before the frame's end, so the list cannot change meanwhile.
        std::erase_if(pending, [now](const Pending& p) {
            engine::GameObject* object = p.object.get();
            if (!object) return true;
            if (now + 1e-9 < p.due) return false;
            engine::destroy(*object);
            return true;
        });
    }
};

} // namespace

void destroyAfter(engine::GameObject& object, float seconds) {
    if (seconds <= 0) {
        engine::destroy(object);
        return;
    }
    engine::Engine& engine = engine::Engine::current();
    engine.service<DestroyQueue>().pending.push_back({&object, engine.time().time() + seconds});
}

} // namespace qmr
