/*
 * Provides the engine's attribution service and a desktop version that cleans each token, keeps it
 * in memory, then appends it to a file. The memory copy comes first, so it survives a missing
 * folder or a failed write. The file is opened anew for each event, following the current save
 * store.
 */
#include "services/Attribution.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "save/SaveStore.h"
#include "services/PlatformService.h"

#include <fstream>

namespace engine {

Attribution& Attribution::current() { return Engine::current().service<PlatformService<Attribution>>().get(); }

void Attribution::install(Engine& engine, std::unique_ptr<Attribution> attribution) {
    engine.service<PlatformService<Attribution>>().install(std::move(attribution));
}

std::unique_ptr<Attribution> Attribution::makeDefault() { return std::make_unique<DesktopAttribution>(); }

void DesktopAttribution::trackEvent(std::string_view eventToken) {
    std::string line(eventToken);
    // One event a line, whatever the token holds.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    events_.push_back(line);

    SaveStore* store = SaveStore::tryCurrent();
    if (!store || store->folder().empty()) {
        log::error("Attribution event \"{}\" is not written to {}: the save store has no folder", line, fileName);
        return;
    }
    const std::filesystem::path file = store->folder() / fileName;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line << '\n';
    // Closing flushes the buffer, so the test below catches a failed open, write or flush alike.
    out.close();
    if (!out) log::error("Attribution event \"{}\" cannot be written to {}", line, file.string());
}

} // namespace engine
