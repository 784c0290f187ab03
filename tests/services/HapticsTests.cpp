// Haptic pulses: the desktop stand-in logs and keeps each pulse with the frame it came in.
#include "support/World.h"

#include "services/Haptics.h"

namespace qmr::test {
namespace {

TEST(DesktopHaptics, PulsesAreKeptWithTheirFrameInOrder) {
    World world;
    engine::Haptics::current().pulse(engine::HapticType::MediumImpact);
    world.step(2);
    engine::Haptics::current().pulse(engine::HapticType::Selection);
    const auto& desktop = dynamic_cast<engine::DesktopHaptics&>(engine::Haptics::current());
    ASSERT_EQ(desktop.pulses().size(), 2u);
    EXPECT_EQ(desktop.pulses()[0].type, engine::HapticType::MediumImpact);
    EXPECT_EQ(desktop.pulses()[1].type, engine::HapticType::Selection);
    EXPECT_EQ(desktop.pulses()[1].frame - desktop.pulses()[0].frame, 2);
    EXPECT_TRUE(world.log.contains("Haptic: MediumImpact"));
}

} // namespace
} // namespace qmr::test
