/*
 * Looks objects up by name and by tag across two scenes while a sanitizer hook counts heap
 * allocations, and expects none. In builds without the address sanitizer the test skips itself.
 */
#include "Probe.h"

#include <gtest/gtest.h>

using namespace coretest;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocation hooks: every heap allocation in this process is counted.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
size_t allocations = 0;
// Only increments, since anything here that allocated would be counted too.
void countMalloc(const volatile void*, size_t) { ++allocations; }
void ignoreFree(const volatile void*) {}
} // namespace
#endif

TEST(Find, WalksTheLoadedScenesWithoutAllocating) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocations are counted through the address sanitizer";
#else
    EngineTest t;
    engine::Scene& other = t.engine.scenes().createScene("other");
    // Builds 20 chains of 11 objects, 220 in all, which the lookups must pass before reaching the
    // second scene.
    for (int i = 0; i < 20; ++i) {
        engine::GameObject& root = t.scene.createObject("root");
        engine::Transform* at = &root.transform();
        for (int depth = 0; depth < 10; ++depth) at = &t.scene.createObject("node", at).transform();
    }
    // Same name and tag as the target but inactive and made earlier, so a lookup that failed to
    // skip it would return it.
    engine::GameObject& hidden = other.createObject("target");
    hidden.setTag("TARGET");
    hidden.setActive(false);
    engine::GameObject& target = other.createObject("target", &other.createObject("holder").transform());
    target.setTag("TARGET");
    ASSERT_EQ(__sanitizer_install_malloc_and_free_hooks(countMalloc, ignoreFree), 1);
    allocations = 0;
    engine::GameObject* byName = engine::GameObject::find("target");
    engine::GameObject* byTag = engine::GameObject::findWithTag("TARGET");
    // A name nobody has forces the walk through to the end. The results are checked only after the
    // allocation count.
    engine::GameObject* missing = engine::GameObject::find("nothing");
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(byName, &target);
    EXPECT_EQ(byTag, &target);
    EXPECT_EQ(missing, nullptr);
#endif
}
