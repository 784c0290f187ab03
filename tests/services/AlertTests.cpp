// Native alerts: the desktop stand-in logs each one and keeps it; a stand-in of the test's own can
// take its place, and each engine starts with a fresh one.
#include "support/World.h"

#include "services/Alert.h"

namespace qmr::test {
namespace {

class CountingAlert final : public engine::Alert {
public:
    explicit CountingAlert(int& count) : count_(count) {}
    void show(std::string_view, std::string_view) override { ++count_; }

private:
    int& count_;
};

TEST(DesktopAlert, AlertsAreLoggedAndKeptInOrder) {
    {
        World world;
        engine::Alert::current().show("Alert", "first");
        engine::Alert::current().show("Notice", "");
        const auto& desktop = dynamic_cast<engine::DesktopAlert&>(engine::Alert::current());
        EXPECT_EQ(desktop.shown(),
                  (std::vector<engine::AlertMessage>{{"Alert", "first"}, {"Notice", ""}}));
        EXPECT_TRUE(world.log.contains("Alert: Alert: first"));
    }
    World fresh;
    EXPECT_TRUE(dynamic_cast<engine::DesktopAlert&>(engine::Alert::current()).shown().empty())
        << "a new engine starts with no alerts";
}

TEST(DesktopAlert, AnInstalledAlertTakesOverUntilRemoved) {
    World world;
    int count = 0;
    engine::Alert::install(world.engine, std::make_unique<CountingAlert>(count));
    engine::Alert::current().show("Alert", "x");
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(world.log.contains("Alert: Alert: x"));
    engine::Alert::install(world.engine, nullptr);
    engine::Alert::current().show("Alert", "y");
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(world.log.contains("Alert: Alert: y")) << "null puts the desktop alert back";
}

} // namespace
} // namespace qmr::test
