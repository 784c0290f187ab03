#pragma once
// Asset: shared data loaded from a content file (content/assets/<path>.json or
// content/Resources/<path>.json), such as GameData or a text table. The installed content's asset
// store owns every asset it loaded; the same path always gives the same object.
#include "core/Object.h"

#include <string>

namespace engine {

class ReadContext;

class Asset : public Object {
public:
    /// The path it was loaded by (under assets/ or Resources/, without ".json"); "" when made in code.
    std::string assetPath;

    /// Called once the asset's fields are read from its file without error: records through
    /// `ctx` an error (naming the field) for each value the asset cannot work with, and the load
    /// then keeps nothing. Values that only make sense together (names that must match) are
    /// checked here.
    virtual void checkLoaded(ReadContext& ctx) { (void)ctx; }
};

} // namespace engine
