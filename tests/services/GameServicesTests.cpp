// The desktop game-services kit: sign-in outcomes as set, results a frame later, unlocks kept in
// the save folder across runs.
#include "support/World.h"

#include "save/SaveStore.h"
#include "services/GameServices.h"

#include <fstream>

namespace qmr::test {
namespace {

// Looks up the current kit on each call, so after an install it gives the new kit and not a stale
// reference.
engine::DesktopGameServices& kit() { return dynamic_cast<engine::DesktopGameServices&>(engine::GameServices::current()); }

// Counts sign-in answers. The callbacks capture this object, so it must stay where it is for as
// long as the kit may still answer.
struct Heard {
    int succeeded = 0;
    int failed = 0;
    void listen() {
        kit().addSignInSucceeded([this] { ++succeeded; });
        kit().addSignInFailed([this] { ++failed; });
    }
};

TEST(DesktopGameServices, SignInAnswersAsSetOneFrameLater) {
    struct Case {
        const char* name;
        bool succeeds;
        int succeeded, failed;
    };
    const Case cases[] = {{"set to succeed", true, 1, 0}, {"set to fail", false, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Heard heard;
        heard.listen();
        kit().setSignInSucceeds(c.succeeds);
        kit().signIn();
        // Asked again while the first request is still open. Both calls share one answer, so the
        // expected counts add up to 1 and not 2.
        kit().signIn();
        EXPECT_TRUE(kit().isInitialized()) << "signing in starts the runtime";
        EXPECT_EQ(heard.succeeded + heard.failed, 0) << "never inside the call";
        world.step();
        EXPECT_EQ(heard.succeeded, c.succeeded) << "a sign-in already under way is not asked again";
        EXPECT_EQ(heard.failed, c.failed);
        EXPECT_EQ(kit().isSignedIn(), c.succeeds);
    }
}

TEST(DesktopGameServices, SigningInWhileSignedInAndSigningOutTellNobody) {
    World world;
    Heard heard;
    heard.listen();
    kit().signIn();
    world.step();
    // Already signed in, so this raises no second success. The two sign-outs cover leaving and
    // then leaving again when already out; after the step the counts are still 1 and 0.
    kit().signIn();
    kit().signOut();
    kit().signOut();
    world.step();
    EXPECT_EQ(heard.succeeded, 1);
    EXPECT_EQ(heard.failed, 0);
    EXPECT_FALSE(kit().isSignedIn());
}

TEST(DesktopGameServices, UnlocksAreAnsweredLaterAndKeptInTheSaveFolderForTheNextRun) {
    // Declared outside the block so that the folder outlives the first world. Only the file in it
    // links the two runs.
    TempFolder saves;
    {
        World world;
        // The folder is set before anything is unlocked. The second world must point at the same
        // folder before it looks anything up.
        ASSERT_TRUE(engine::SaveStore::current().setFolder(saves.path));
        kit().signIn();
        world.step();
        std::vector<bool> outcomes;
        kit().unlockAchievement("Temple Cleared", [&](bool ok) { outcomes.push_back(ok); });
        EXPECT_TRUE(outcomes.empty());
        world.step();
        EXPECT_EQ(outcomes, (std::vector<bool>{true}));
    }
    World next;
    ASSERT_TRUE(engine::SaveStore::current().setFolder(saves.path));
    const std::optional<engine::Achievement> found = kit().findAchievement("Temple Cleared");
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->unlocked);
    // An achievement that was never unlocked is still found, only marked as locked.
    EXPECT_FALSE(kit().findAchievement("Museum Cleared")->unlocked);
    std::ifstream file(saves.path / engine::DesktopGameServices::fileName);
    // The file is plain text with the achievement's name on its line, so changing that format
    // breaks this check as well as reading earlier saves.
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "Temple Cleared");
}

TEST(DesktopGameServices, UnlocksFailSignedOutForUnknownNamesOrWhenSetToFail) {
    struct Case {
        const char* name;
        bool signIn;
        bool knownName;
        bool unlockSucceeds;
        bool outcome;
    };
    // Each of the first three rows breaks exactly one condition, and the last meets all three, so
    // a failing row points at the condition that was ignored.
    const Case cases[] = {
        {"signed out", false, true, true, false},
        {"an unknown name", true, false, true, false},
        {"set to fail", true, true, false, false},
        {"signed in, known, set to succeed", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        kit().setAchievements({"Known"});
        kit().setUnlockSucceeds(c.unlockSucceeds);
        if (c.signIn) kit().signIn();
        // The sign-in answer arrives in this frame. Without the step even the signed-in rows would
        // still be signed out when they unlock.
        world.step();
        std::optional<bool> outcome;
        kit().unlockAchievement(c.knownName ? "Known" : "Other", [&](bool ok) { outcome = ok; });
        world.step();
        // A refused unlock must still call back. The optional tells "answered false" apart from
        // "never answered".
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(*outcome, c.outcome);
        EXPECT_EQ(kit().unlocked().contains("Known"), c.outcome);
    }
}

TEST(DesktopGameServices, AKitReplacedWhileAResultIsOnItsWayIsNeverReached) {
    World world;
    kit().signIn();
    // Null puts a fresh desktop kit in place while the old kit's sign-in answer is still waiting.
    // The step would deliver that answer, and it must not sign in the new kit.
    engine::GameServices::install(world.engine, nullptr);
    world.step();
    EXPECT_FALSE(kit().isSignedIn()) << "the fresh kit was never asked";
}

} // namespace
} // namespace qmr::test
