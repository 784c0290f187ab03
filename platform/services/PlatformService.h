#pragma once
// The slot an engine keeps for one platform interface I (toasts, attribution, the device, ...):
// I::makeDefault() (the desktop implementation) fills it on first use; tests and tools put their
// own in with install(). Each interface reaches its slot through its static current().
#include "core/Engine.h"

#include <memory>
#include <utility>

namespace engine {

template <class I> class PlatformService final : public EngineService {
public:
    /// The implementation in use; the default one is made on first use.
    I& get() {
        if (!impl_) impl_ = I::makeDefault();
        return *impl_;
    }
    /// Replaces the implementation; null puts the default back on the next use.
    void install(std::unique_ptr<I> impl) { impl_ = std::move(impl); }

private:
    std::unique_ptr<I> impl_;
};

} // namespace engine
