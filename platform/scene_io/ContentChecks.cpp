#include "scene_io/ContentChecks.h"

#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Transform.h"

namespace engine {
namespace {

// Filled by static initialisers of the game libraries, so it is made on first use.
std::vector<ContentCheck>& registeredChecks() {
    static std::vector<ContentCheck> checks;
    return checks;
}

} // namespace

void registerContentCheck(ContentCheck check) { registeredChecks().push_back(std::move(check)); }

void runContentChecks(const std::string& file, const std::vector<GameObject*>& roots) {
    if (registeredChecks().empty() || roots.empty()) return;
    // Depth first in hierarchy order, without recursion: a file may nest deeply.
    std::vector<GameObject*> objects;
    std::vector<GameObject*> toVisit(roots.rbegin(), roots.rend());
    while (!toVisit.empty()) {
        GameObject* o = toVisit.back();
        toVisit.pop_back();
        objects.push_back(o);
        const std::vector<Transform*>& children = o->transform().children();
        for (auto c = children.rbegin(); c != children.rend(); ++c) toVisit.push_back(&(*c)->gameObject());
    }
    for (const ContentCheck& check : registeredChecks())
        for (const std::string& warning : check(objects)) log::warning("{}: {}", file, warning);
}

} // namespace engine
