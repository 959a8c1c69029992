// A caller's mistake with a handle or a component stops a Debug build at once with a line that
// names it, instead of reading freed or missing memory somewhere later.
#include <gtest/gtest.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace {

// Checks that a debug build aborts, with a message naming the type, when code uses an empty
// handle, a handle whose object is gone, or a component that has no node. Gauge is the small
// component these mistakes are tried on, and the fixture skips the tests when NDEBUG is defined.
// The last test takes the same accessors through a live handle and expects ordinary results.
class Gauge : public Component {
public:
    int Value = 7;
};
REGISTER_COMPONENT(Gauge, Component, [](FieldTable<Gauge>& f) { f.Field("Value", &Gauge::Value); });

class CallerMistakesTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef NDEBUG
        GTEST_SKIP() << "Release builds compile these checks away";
#endif
        // With this style each EXPECT_DEATH starts the test program afresh for its child process,
        // so the lines before it in the test body run again there.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(CallerMistakesTest, AnEmptyHandleNamesItsTypeWhenDereferenced) {
    Ref<Node> none;
    EXPECT_DEATH((void)none->Name(), "Ref<Node>: dereferenced while empty");
    EXPECT_DEATH((void)(*none).Name(), "Ref<Node>: dereferenced while empty");
}

TEST_F(CallerMistakesTest, AHandleOfADestroyedObjectSaysSoWhenDereferenced) {
    Engine engine;
    Node* node = engine.NewScene("t").CreateNode("Meter");
    Ref<Gauge> gauge(node->AddComponent<Gauge>());
    engine.DestroyImmediate(*gauge);
    ASSERT_FALSE(gauge);
    // The ".*" leaves room for a qualifier before Gauge, which lives in an unnamed namespace.
    EXPECT_DEATH((void)gauge->Value, "Ref<.*Gauge>: dereferenced after its object was destroyed");
}

TEST_F(CallerMistakesTest, AComponentWithoutANodeSaysSoWhenItsNodeIsAsked) {
    Gauge loose;
    EXPECT_DEATH((void)loose.GetNode(), "Gauge: component used without a node");
    EXPECT_DEATH((void)loose.GetComponent<Gauge>(), "Gauge: component used without a node");
}

TEST_F(CallerMistakesTest, CheckedHandlesStillReadAsUsual) {
    Engine engine;
    Node* node = engine.NewScene("t").CreateNode("Meter");
    Ref<Gauge> gauge(node->AddComponent<Gauge>());
    EXPECT_EQ(gauge->Value, 7);
    EXPECT_EQ(&(*gauge).GetNode(), node);
    EXPECT_EQ(gauge->GetComponent<Gauge>(), gauge.Get());
}

}  // namespace
