// Calling methods by name from a chain.
#include "ActionGraph.h"

#include "actions/ActionCall.h"
#include "core/Transform.h"
#include "reflect/Describer.h"

namespace qmr::test {
namespace {

/// Logs "ping <object>" when its method "ping" is called by name.
class PingReceiver : public engine::Behaviour {
public:
    void ping() { engine::log::info("ping {}", name()); }
    static void describe(engine::Describer<PingReceiver>& d) { d.method("ping", &PingReceiver::ping); }
};
QMR_REGISTER(PingReceiver);

Json receiver(const std::string& id, bool active = true) {
    Json o = {{"id", id}, {"name", id}, {"active", active}, {"components", {{{"type", "PingReceiver"}}}}};
    return o;
}

std::vector<std::string> pings(const World& world) {
    std::vector<std::string> out;
    for (const std::string& t : world.logTexts())
        if (t.rfind("ping ", 0) == 0 || t.rfind("액션 발동 : ", 0) == 0) out.push_back(t);
    return out;
}

std::string sender(float delayTime, const char* target = "main") {
    return graph({nodeObject("send", "ActionCallSendFunction",
                             {{"list", {ref("a"), ref("off"), ref("b")}},
                              {"gameObject", ref(target)},
                              {"fuctionName", "ping"},
                              {"delayTime", delayTime},
                              {"CONTENTS", " (door)"},
                              {"nextAction", next({"after"})}}),
                  receiver("a"), receiver("off", false), receiver("b"), receiver("main"), receiver("mainOff", false),
                  junction("after")});
}

TEST(ActionCallSendFunction, CallsTheActiveListedObjectsThenItsObjectThenChains) {
    World world;
    world.load(sender(0));
    world.get<ActionEvent>("send").action();
    EXPECT_EQ(pings(world), (std::vector<std::string>{"ping a", "ping b", "ping main", "액션 발동 : after"}));
}

TEST(ActionCallSendFunction, WithADelayCallsAfterScaledTimeAndChainsThen) {
    World world;
    world.load(sender(0.5f, "mainOff"));
    world.get<ActionEvent>("send").action();
    EXPECT_TRUE(pings(world).empty());
    world.engine.time().setTimeScale(0);
    world.stepSeconds(1);
    EXPECT_TRUE(pings(world).empty()) << "frozen while time is stopped";
    world.engine.time().setTimeScale(1);
    world.stepSeconds(0.6f);
    EXPECT_EQ(pings(world), (std::vector<std::string>{"ping a", "ping b", "액션 발동 : after"}));
    EXPECT_TRUE(world.log.contains("함수 실행할 오브젝트가 없음 (door)")) << "its own target was inactive";
}

TEST(ActionCallSendFunction, ATargetGivenByTheCallerIsCalledAloneAndOnlyWhenActive) {
    World world;
    world.load(sender(2));
    ActionEvent& send = world.get<ActionEvent>("send");
    send.actionTarget(&world.object("off").transform());
    send.actionTarget(&world.object("b").transform());
    send.actionTarget(nullptr);
    EXPECT_EQ(pings(world), (std::vector<std::string>{"액션 발동 : after", "ping b", "액션 발동 : after",
                                                      "액션 발동 : after"}))
        << "no delay and no lists for a given target";
}

} // namespace
} // namespace qmr::test
