// Stopping navigation agents from a chain: the listed walkers and, when asked, the player.
#include "player/PlayerScene.h"

#include "actions/ActionCall.h"

#include <gtest/gtest.h>

namespace qmr::test {
namespace {

using engine::Vector3;

TEST(ActionCallAIMoveStop, ClearsTheListedPathsAndThePlayersOnlyWhenAsked) {
    // Both passes build a fresh stage, so a path cleared in the first cannot influence the second.
    for (const bool isPlayer : {false, true}) {
        SCOPED_TRACE(isPlayer ? "with the player" : "listed agents only");
        PlayerStage s;
        s.load({floorObject(), playerObject("player", {0, 0, -4}),
                object("walker", {component("NavMeshAgent", {{"radius", 0.3}, {"speed", 2}}), component("NavAgent")}, "",
                       {3, 0, -4}),
                object("stop", {component("ActionCallAIMoveStop", {{"list", {ref("walker")}}, {"isPlayer", isPlayer},
                                                                   {"nextAction", {ref("after")}}})}),
                object("after", {component("Action_Base", {{"debugText", "after the stop"}})})});
        // Both goals lie 8 units away. At speed 2 the walker covers at most 1 unit in the half
        // second, so its path is still open when the stop comes; the two asserts make sure a
        // missing path afterwards is the node's doing.
        s.world.get<NavAgent>("player").SetDestination(Vector3{0, 0, 4});
        s.world.get<NavAgent>("walker").SetDestination(Vector3{3, 0, 4});
        s.world.stepSeconds(0.5f);
        ASSERT_TRUE(s.nav("player").hasPath);
        ASSERT_TRUE(s.nav("walker").hasPath);
        s.world.get<ActionEvent>("stop").action();
        // No frame is stepped after the action, so clearing the paths and running the successor
        // must both happen within the call.
        EXPECT_FALSE(s.nav("walker").hasPath);
        EXPECT_EQ(s.nav("player").hasPath, !isPlayer);
        EXPECT_TRUE(s.world.log.contains("액션 발동 : after the stop"));
    }
}

} // namespace
} // namespace qmr::test
