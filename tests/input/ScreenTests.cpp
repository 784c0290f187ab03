/*
 * Checks that the screen size is a service of the running engine, with a landscape default and a
 * setter that refuses sides of zero or less.
 */
#include "core/Engine.h"
#include "log/Log.h"
#include "render/Screen.h"

#include <gtest/gtest.h>

TEST(ScreenSize, IsLandscape1600By900UntilSetAndRefusesANonPositiveSide) {
    engine::log::LogCapture log;
    engine::log::setConsoleEnabled(false);
    // Has to run before the engine is built, since the service exists only from then on.
    EXPECT_EQ(engine::Screen::tryCurrent(), nullptr);
    engine::Engine e;
    engine::Screen& screen = engine::Screen::current();
    EXPECT_EQ(&e.service<engine::Screen>(), &screen);
    EXPECT_EQ(screen.width(), 1600);
    EXPECT_EQ(screen.height(), 900);
    EXPECT_TRUE(screen.setSize(1280, 720));
    EXPECT_FALSE(screen.setSize(0, 720));
    EXPECT_FALSE(screen.setSize(1280, -1));
    // Both refused calls must leave the last accepted size whole, including the side that was
    // valid.
    EXPECT_EQ(screen.width(), 1280);
    EXPECT_EQ(screen.height(), 720);
    EXPECT_EQ(log.count("Screen size 0 x 720 refused: both sides must be positive"), 1);
    engine::log::setConsoleEnabled(true);
}
