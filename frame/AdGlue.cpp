/*
 * Turns ad events into log lines, recognises a no-fill reason by its text, and decides whether an
 * ad can be shown at once or must be asked for first.
 */
#include "frame/AdGlue.h"

#include "log/Log.h"

namespace qmr::adGlue {

// The search is case-sensitive and covers three spellings: "NO_FILL" and "No fill" match, "fILL"
// does not.
bool isNoFill(const std::string& message) {
    return message.find("FILL") != std::string::npos || message.find("Fill") != std::string::npos ||
           message.find("fill") != std::string::npos;
}

void logEvent(const engine::AdEvent& e) {
    using K = engine::AdEvent::Kind;
    switch (e.kind) {
    case K::Loaded: engine::log::info("광고 로드완료{}", e.text()); break;
    case K::FailedToLoad: engine::log::info("광고 로드실패{}", e.message); break;
    case K::Opening: engine::log::info("광고 표시 오픈{}", e.text()); break;
    case K::Started: engine::log::info("광고 재생 시작{}", e.text()); break;
    case K::Rewarded: engine::log::info("리워드 주세요{} : {}    {}", e.rewardType, e.rewardAmount, e.text()); break;
    case K::Closed: engine::log::info("광고 닫았습니다{}", e.text()); break;
    case K::LeavingApplication: engine::log::info("광고 클릭으로 애플리케이션 종료{}", e.text()); break;
    }
}

bool readyOrLoad(engine::AdId ad, const std::function<void()>& load) {
    if (engine::Ads::current().isLoaded(ad)) {
        engine::log::info("광고 보여줘요");
        return true;
    }
    engine::log::info("초기화 안되어있어서 광고 요청안돼요");
    // Calling an empty std::function throws, so the check lets a caller pass none. The answer
    // stays false even after load has run, so the caller must ask again later.
    if (load) load();
    return false;
}

} // namespace qmr::adGlue
