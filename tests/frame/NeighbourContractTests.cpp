// What gimmicks, triggers, selectable objects and creatures rely on from the stage frame: the
// scene's manager and its player lookup, and the first-frame registration for stopping time.
#include "StageScene.h"

#include "player/PlayerCtrl.h"

#include <functional>

namespace qmr::test {
namespace {

// One row of the contract. `act` runs after the scene's first frame and `expect` right after it,
// so an action that needs a frame to take effect must step the world itself.
struct FrameCase {
    const char* member;
    bool withManager;
    std::function<void(World&)> act;
    std::function<void(World&)> expect;
};

// Compares whole texts, so a longer message that merely contains `text` does not count.
bool logged(const World& world, const std::string& text) {
    for (const std::string& t : world.logTexts())
        if (t == text) return true;
    return false;
}

TEST(FrameContract, FrameServicesKeepWhatTheirCallersRelyOn) {
    // This is static and not part of a World, so a value left by an earlier test would carry over
    // into the cases.
    GameManager::sectionTag.clear();
    // Gives the transform's address, so the checks compare identity and not position. Some cases
    // capture it by reference, which holds because they run before this function returns.
    const auto tran = [](World& w, const char* id) { return &w.object(id).transform(); };
    const std::vector<FrameCase> cases = {
        {"GameManager.instens is the stage's manager", true, [](World&) {},
         [](World& w) { EXPECT_EQ(GameManager::instens.get(), &w.get<GameManager>("gm")); }},
        {"GameManager.instens reads as absent once its object is gone", true,
         [](World& w) {
             // The object is gone only after the step, and the static reference must then read as
             // null and not dangle.
             engine::destroy(w.object("gm"));
             w.step();
         },
         [](World&) { EXPECT_EQ(GameManager::instens.get(), nullptr); }},
        {"getPlayerTran is the object tagged PLAYER at start", true, [](World&) {},
         [&](World& w) { EXPECT_EQ(GameManager::instens->getPlayerTran(), tran(w, "player")); }},
        {"getPlayerTran follows a character change", true,
         [](World& w) { GameManager::instens->changePlayer(&w.get<PlayerCtrl>("twin"), false, false, false); },
         [&](World& w) { EXPECT_EQ(GameManager::instens->getPlayerTran(), tran(w, "twin")); }},
        {"getPlayerTran looks the tag up again once the player is lost", true,
         [](World& w) {
             engine::destroy(w.object("player"));
             // The tag moves to "twin" before the step, so a lookup made once the old player is
             // gone has exactly one object to find.
             w.object("twin").setTag("PLAYER");
             w.step();
         },
         [&](World& w) { EXPECT_EQ(GameManager::instens->getPlayerTran(), tran(w, "twin")); }},
        {"the first frame registers timeStop and timeStart once", true,
         [](World& w) {
             // The first frame has already registered the probe, so this is a second attempt. With
             // a double registration, stopTime() would raise `stops` to 2 instead of 1.
             w.get<TimeProbe>("probe").startSet();
             GameManager::instens->stopTime();
         },
         [](World& w) {
             TimeProbe& p = w.get<TimeProbe>("probe");
             EXPECT_TRUE(p.firstStart);
             EXPECT_EQ(p.stops, 1);
             EXPECT_TRUE(p.isTimeStop);
             // Done in the check and not in `act`, so that the stopped state can be examined
             // before time starts again.
             GameManager::instens->startTime();
             EXPECT_EQ(p.starts, 1);
             EXPECT_FALSE(p.isTimeStop);
         }},
        {"without a manager the first frame logs and registers nothing", false, [](World&) {},
         [](World& w) {
             // The log text ends with the object's name, here "probe". firstStart stays false
             // because the registration was not made.
             EXPECT_TRUE(logged(w, "게임오브젝트가 없어요probe"));
             EXPECT_FALSE(w.get<TimeProbe>("probe").firstStart);
         }},
        {"changeAction of a kind without replaceable actions only logs", true,
         [](World& w) { w.get<TimeProbe>("probe").changeAction("any", nullptr); },
         [](World& w) { EXPECT_TRUE(logged(w, "이것은 액션 변경 장치가 없습니다")); }},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.member);
        // A new world for each row keeps a destroyed manager or a changed player from reaching the
        // next one.
        World w;
        std::vector<Json> objects = {object("player", {component("PlayerCtrl")}, "PLAYER"),
                                     object("twin", {component("PlayerCtrl")}), object("probe", {component("TimeProbe")})};
        // The manager goes to the front of the object list, ahead of the player and the probe that
        // depend on it.
        if (c.withManager) objects.insert(objects.begin(), object("gm", {component("GameManager")}));
        w.load(scene(objects));
        // This is the first frame, in which the probe registers with the manager. Without it the
        // time cases would have nothing to stop.
        w.step();
        c.act(w);
        c.expect(w);
    }
}

} // namespace
} // namespace qmr::test
