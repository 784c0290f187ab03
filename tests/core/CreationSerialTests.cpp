// Creation serials: the order things were made in, for the rules that go by creation order.
// Ids reuse the slots of destroyed objects; serials never come back.
#include "Probe.h"

#include "core/Asset.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace coretest;

TEST(CreationSerial, RisesWithEveryObjectComponentAndAssetMade) {
    EngineTest t;
    engine::GameObject& first = t.scene.createObject("first");
    Probe& probe = t.probe(first, "probe");
    auto asset = std::make_unique<engine::Asset>();
    engine::GameObject& second = t.scene.createObject("second");
    const std::vector<uint64_t> inOrder = {first.creationSerial(), first.transform().creationSerial(),
                                           probe.creationSerial(), asset->creationSerial(),
                                           second.creationSerial()};
    for (size_t i = 1; i < inOrder.size(); ++i) EXPECT_LT(inOrder[i - 1], inOrder[i]) << "made " << i;
}

TEST(CreationSerial, IsNotReusedWhenADestroyedObjectsSlotIs) {
    EngineTest t;
    std::set<uint32_t> slots;
    std::vector<uint64_t> serials;
    for (int i = 0; i < 10; ++i) {
        engine::GameObject& o = t.scene.createObject("short-lived");
        slots.insert(o.id().index);
        serials.push_back(o.creationSerial());
        if (i % 2 == 0) {
            engine::destroyImmediate(o);
        } else {
            engine::destroy(o);
            t.engine.step();
        }
    }
    EXPECT_LT(slots.size(), serials.size()) << "the table reuses freed slots";
    for (size_t i = 1; i < serials.size(); ++i) EXPECT_LT(serials[i - 1], serials[i]);
}

TEST(CreationSerial, CountsFromOneInEachEngine) {
    // Counted per engine, so a run gives the same serials every time it is replayed.
    engine::log::setConsoleEnabled(false);
    for (int run = 0; run < 2; ++run) {
        engine::Engine engine;
        engine::GameObject& o = engine.scenes().createScene("run").createObject("first");
        EXPECT_EQ(o.creationSerial(), 1u) << "run " << run;
        EXPECT_EQ(o.transform().creationSerial(), 2u);
    }
    engine::log::setConsoleEnabled(true);
}
