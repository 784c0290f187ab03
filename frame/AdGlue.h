#pragma once
// What the two advertising wrappers share: claiming the one live wrapper, listening to an ad
// through a reference (so a destroyed wrapper is never called), the log lines of the network's
// events and the step that shows a loaded ad or asks for it first.
#include "core/GameObject.h"
#include "core/Ref.h"
#include "services/Ads.h"

#include <functional>
#include <string>

namespace qmr::adGlue {

/// The network's reason names the lack of an ad to deliver.
bool isNoFill(const std::string& message);

/// The event's log line as both wrappers write it ("광고 로드완료" and the event data, ...).
void logEvent(const engine::AdEvent& e);

/// Logs whether `ad` can show now; when it cannot, runs `load`. True when it is loaded.
bool readyOrLoad(engine::AdId ad, const std::function<void()>& load);

/// Makes `wrapper` the live one in `instance`; when another is live, destroys `wrapper`'s object
/// and answers false.
template <class W> bool claim(engine::Ref<W>& instance, W& wrapper) {
    if (W* live = instance.get(); live && live != &wrapper) {
        engine::destroy(wrapper.gameObject());
        return false;
    }
    instance = &wrapper;
    return true;
}

/// Hands `id`'s events to `wrapper`'s `on` while the wrapper lives.
template <class W> void listen(W& wrapper, engine::AdId id, void (W::*on)(engine::AdId, const engine::AdEvent&)) {
    engine::Ref<W> self = &wrapper;
    engine::Ads::current().subscribe(id, [self, id, on](const engine::AdEvent& e) {
        if (W* w = self.get()) (w->*on)(id, e);
    });
}

} // namespace qmr::adGlue
