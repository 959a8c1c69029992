// Trigger and collision events: who gets them, what they name, when pairs begin and end, and
// colliders that go away in the middle of a contact.
#include <unordered_map>

#include "PhysicsTestSupport.h"
#include "platform/core/Time.h"

namespace {

using ::testing::ElementsAre;

// Moves its kinematic body along x by `speed` units a second.
class Slider : public Component {
public:
    float speed = 3.0f;
    void FixedUpdate() override {
        // Starts from the node's current position each step, so at 60 steps a second a speed of 3
        // advances it 0.05 units, and 120 steps carry it 6 units.
        GetComponent<Rigidbody>()->MovePosition(GetNode().Position() +
                                                glm::vec3(speed * Time::FixedDeltaTime(), 0, 0));
    }
};

// Selects whether the wall comes with a Rigidbody; a kinematic trigger has to report both kinds in
// the same way.
enum class Obstacle { Static, Dynamic };

class TriggerPassTest : public PhysicsTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(TriggerPassTest, KinematicTriggerEntersStaysAndLeaves) {
    // The wall spans x = -0.5 to 0.5 and the chip reaches 0.5 to each side of its centre, so they
    // overlap while the chip's centre is between -1 and 1.
    Node* wall = GetParam() == Obstacle::Static ? StaticBox("Wall", {0, 0, 0}, {1, 4, 4})
                                                : DynamicBox("Wall", {0, 0, 0}, {1, 4, 4});
    // A static wall has no Rigidbody, so the lookup gives null and is skipped. A dynamic wall
    // would fall without this and miss the position check at the end.
    if (auto* body = wall->GetComponent<Rigidbody>()) body->UseGravity(false);
    Node* chip = KinematicTrigger("Chip", {-3, 0, 0}, {1, 1, 1});
    auto* chipLog = chip->AddComponent<EventLog>();
    auto* wallLog = wall->AddComponent<EventLog>();
    chip->AddComponent<Slider>();
    StepSeconds(2.0f);  // from x = -3 to x = 3, through the wall

    // Story shows a run of equal entries once: the forty or so stays counted below appear here as
    // a single TriggerStay.
    EXPECT_THAT(chipLog->Story(), ElementsAre("TriggerEnter Wall", "TriggerStay Wall", "TriggerExit Wall"));
    EXPECT_THAT(wallLog->Story(), ElementsAre("TriggerEnter Chip", "TriggerStay Chip", "TriggerExit Chip"));
    // Overlapping from x = -1 to x = 1: about 2/3 s at 3 units a second.
    EXPECT_NEAR(chipLog->Count("TriggerStay"), 40, 3);
    EXPECT_EQ(chipLog->Count("CollisionEnter") + wallLog->Count("CollisionEnter"), 0);
    EXPECT_NEAR(glm::length(wall->Position()), 0.0f, 1e-4f);  // a trigger pushes nothing
}

INSTANTIATE_TEST_SUITE_P(Obstacles, TriggerPassTest, ::testing::Values(Obstacle::Static, Obstacle::Dynamic),
                         [](const auto& info) {
                             // The returned text becomes the suffix of the test's name, where
                             // GoogleTest accepts only letters, digits and underscores.
                             return info.param == Obstacle::Static ? "Static" : "Dynamic";
                         });

using EventsTest = PhysicsTest;

TEST_F(EventsTest, RestingKinematicTriggerKeepsReportingItsOverlap) {
    StaticBox("Field", {0, 0, 0}, {2, 2, 2});
    Node* chip = KinematicTrigger("Chip", {0, 0, 0}, {1, 1, 1});
    auto* log = chip->AddComponent<EventLog>();
    StepSeconds(5.0f);  // far longer than bodies take to fall asleep
    // Dropping the five seconds of earlier entries makes the count below cover exactly the ten
    // steps that follow, one stay for each.
    log->entries.clear();
    Step(10);
    EXPECT_EQ(log->Count("TriggerStay"), 10);
    // At x = 5 the chip's near side is at 4.5, well clear of the field's side at 1, so a single
    // step is enough to end the pair. The stay in the story below is left from the ten steps
    // before.
    chip->Position({5, 0, 0});
    Step();
    EXPECT_THAT(log->Story(), ElementsAre("TriggerStay Field", "TriggerExit Field"));
}

TEST_F(EventsTest, StaticTriggerSeesOnlyBodies) {
    Node* zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<BoxCollider>()->IsTrigger(true);
    auto* log = zone->AddComponent<EventLog>();
    // The rock lies wholly inside the zone, but neither has a Rigidbody, so the pair must leave no
    // entry. The ball in the same place does have one and is reported.
    StaticBox("Rock", {0, 0, 0}, {1, 1, 1});
    Node* ball = DynamicBall("Ball", {0, 0, 0});
    ball->GetComponent<Rigidbody>()->UseGravity(false);
    Step();
    // After one step there is an enter and no stay: the first stay of a pair belongs to a later
    // step than its enter.
    EXPECT_THAT(log->Story(), ElementsAre("TriggerEnter Ball"));
}

TEST_F(EventsTest, ContactBeginsAndEndsWithPointsNamingBothColliders) {
    Node* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Node* ball = DynamicBall("Ball", {0, 2, 0});
    auto* ballLog = ball->AddComponent<EventLog>();
    auto* groundLog = ground->AddComponent<EventLog>();
    // Falling 1.5 units takes about 0.55 s, which leaves nearly a second of resting contact to
    // produce the stays.
    StepSeconds(1.5f);

    const EventLog::Entry* enter = ballLog->Last("CollisionEnter");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->other, "Ground");
    EXPECT_FALSE(enter->otherHasBody);
    ASSERT_FALSE(enter->contacts.empty());
    EXPECT_EQ(enter->thisCollider, "Ball");
    EXPECT_EQ(enter->otherCollider, "Ground");
    // The ball fell about 1.5 units: it met the ground at about 5.4 units a second.
    EXPECT_LT(enter->relativeVelocity.y, -4.0f);
    for (const ContactPoint& p : enter->contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground toward the ball
    }
    // The same contact as the ground tells it: this and other swap places, and both the normal and
    // the relative velocity change sign, so -y for the ball is +y here.
    const EventLog::Entry* seen = groundLog->Last("CollisionEnter");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->other, "Ball");
    EXPECT_TRUE(seen->otherHasBody);
    ASSERT_FALSE(seen->contacts.empty());
    EXPECT_EQ(seen->thisCollider, "Ground");
    EXPECT_EQ(seen->otherCollider, "Ball");
    EXPECT_NEAR(seen->contacts.front().normal.y, -1.0f, 1e-3f);
    EXPECT_GT(seen->relativeVelocity.y, 4.0f);

    // Moving the ball far above the ground parts the pair without a bounce, so the exit is due in
    // the very next step.
    ball->Position({0, 5, 0});
    Step();
    const EventLog::Entry* exit = ballLog->Last("CollisionExit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->other, "Ground");
    ASSERT_FALSE(exit->contacts.empty());  // the points of the last step together
    EXPECT_EQ(exit->otherCollider, "Ground");
    // A single enter before the stays also shows that the resting ball did not lose and regain its
    // contact on the way.
    EXPECT_THAT(ballLog->Story(),
                ElementsAre("CollisionEnter Ground", "CollisionStay Ground", "CollisionExit Ground"));
    EXPECT_THAT(groundLog->Story(),
                ElementsAre("CollisionEnter Ball", "CollisionStay Ball", "CollisionExit Ball"));
}

TEST_F(EventsTest, ColliderOfAChildNodeReportsToItsNodeAndToTheBody) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Node* body = scene->CreateNode("Body");
    body->Position({0, 1, 0});
    body->AddComponent<Rigidbody>();
    // The foot has the only collider under the body and no Rigidbody of its own, so its contacts
    // count as the body's.
    Node* foot = StaticBox("Foot", {0, 0.5f, 0}, {1, 1, 1}, body);
    auto* bodyLog = body->AddComponent<EventLog>();
    auto* footLog = foot->AddComponent<EventLog>();
    StepSeconds(1.0f);
    ASSERT_NE(bodyLog->Last("CollisionEnter"), nullptr);
    // The body's log names the foot as its own side of the contact, which lets a handler on the
    // body tell which child was hit.
    EXPECT_EQ(bodyLog->Last("CollisionEnter")->thisCollider, "Foot");
    ASSERT_NE(footLog->Last("CollisionEnter"), nullptr);
    EXPECT_EQ(footLog->Last("CollisionEnter")->other, "Ground");
}

TEST_F(EventsTest, DisablingAColliderEndsItsPairsSilently) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Node* box = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* log = box->AddComponent<EventLog>();
    StepSeconds(0.5f);
    auto* ground = scene->Find("Ground")->GetComponent<BoxCollider>();
    // The crate has been resting on the ground for half a second, so a touching pair exists at the
    // moment the collider is switched off.
    ground->Enabled(false);
    log->entries.clear();
    Step(3);
    EXPECT_EQ(log->Count("CollisionExit"), 0);
    EXPECT_EQ(log->Count("CollisionStay"), 0);
    EXPECT_LT(box->Position().y, 0.5f);  // it falls through where the ground was
    // Three steps of falling have lowered the crate and given it speed. Restoring the height and
    // clearing the velocity puts it back just touching the ground's top at y = 0.
    box->Position({0, 0.5f, 0});
    box->GetComponent<Rigidbody>()->Velocity({0, 0, 0});
    ground->Enabled(true);
    Step();
    // The pair was forgotten when the collider was disabled, so contact starts over with an enter
    // and does not carry on with a stay.
    EXPECT_EQ(log->Count("CollisionEnter"), 1);
}

// Destroys the other collider's node at once when it is touched.
class Smasher : public Component {
public:
    // The other node is gone before this handler returns, so whatever delivers the event must
    // check the collider again before calling the next listener.
    void OnCollisionEnter(const Collision& c) override { DestroyImmediate(&c.OtherNode()); }
};

TEST_F(EventsTest, ColliderDestroyedMidContactGetsNoMoreEvents) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Node* a = DynamicBox("A", {-2, 0.5f, 0}, {1, 1, 1});
    Node* b = DynamicBox("B", {2, 0.5f, 0}, {1, 1, 1});
    auto* groundLog = scene->Find("Ground")->AddComponent<EventLog>();
    StepSeconds(0.5f);
    groundLog->entries.clear();

    // The pointer to the first box is dead from here on, so the loop below recognises it by name
    // alone.
    DestroyImmediate(a);  // resting on the ground
    Destroy(b);           // at the end of the frame
    Step(3);
    // Only A is ruled out, because B lives until the end of the frame and may still be reported
    // until then.
    for (const EventLog::Entry& e : groundLog->entries)
        EXPECT_NE(e.other, "A") << e.what;
    EXPECT_EQ(groundLog->Count("CollisionExit"), 0);
    // The two boxes were all that touched the ground, so a count of zero shows that neither way of
    // destroying leaves a pair behind.
    EXPECT_EQ(world->GetCensus().touchingPairs, 0);
}

TEST_F(EventsTest, ColliderDestroyedByAnEventHandlerIsNotReachedAgain) {
    Node* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Node* ball = DynamicBall("Ball", {0, 0.5f, 0});
    ball->AddComponent<EventLog>();
    // The smasher has to be added before the log: the test depends on the ball being gone by the
    // time the log's turn comes.
    ground->AddComponent<Smasher>();  // destroys the ball when they meet
    auto* groundLog = ground->AddComponent<EventLog>();
    Step(3);
    // Looked up by name, since the ball pointer no longer refers to a living node.
    EXPECT_EQ(scene->Find("Ball"), nullptr);
    // The log after the smasher on the ground's node was skipped: its other collider had gone.
    EXPECT_EQ(groundLog->Count("CollisionEnter"), 0);
    EXPECT_EQ(world->GetCensus().touchingPairs, 0);
}

TEST_F(EventsTest, ColliderIdsAreNeverReused) {
    std::unordered_map<ColliderId, int> numbers;
    Node* first = StaticBox("Pocket", {0, 0, 0}, {1, 1, 1});
    // The value 17 is arbitrary; what matters is that the key outlives its collider, as it would
    // in a game's own table. A reused id would find this old entry.
    numbers[first->GetComponent<BoxCollider>()->Id()] = 17;
    DestroyImmediate(first);
    for (int i = 0; i < 50; ++i) {
        Node* again = StaticBox("Pocket", {0, 0, 0}, {1, 1, 1});
        EXPECT_FALSE(numbers.contains(again->GetComponent<BoxCollider>()->Id()));
        // Destroying each box before the next is made gives the new collider every chance to take
        // over the old one's place, and its id must still differ.
        DestroyImmediate(again);
    }
}

// The wheel turns inside the bowl: they share space but must never touch, while the ball
// meets both.
struct LayerCase {
    const char* name;
    bool ignore;
};

class LayerFilterTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerFilterTest, IgnoredLayersPassThroughEachOther) {
    constexpr int kWheelLayer = 8, kBowlLayer = 9;
    // Set before the colliders exist, so the pair is filtered from the first step.
    // IgnoringLayersLaterEndsTheirContacts covers a rule that arrives during a contact.
    if (GetParam().ignore) world->IgnoreLayerCollision(kWheelLayer, kBowlLayer);
    Node* bowl = StaticBox("Bowl", {0, 0, 0}, {6, 1, 6});
    bowl->Layer(kBowlLayer);
    // The bowl's top is at y = 0.5 and the wheel's underside at 0.35, so they start 0.15 deep in
    // each other.
    Node* wheel = DynamicBox("Wheel", {0, 0.6f, 0}, {2, 0.5f, 2});  // its lower part in the bowl
    wheel->Layer(kWheelLayer);
    auto* wheelBody = wheel->GetComponent<Rigidbody>();
    wheelBody->UseGravity(false);
    Node* pocket = StaticBox("Pocket", {0, 0.4f, 0}, {0.5f, 0.5f, 0.5f}, wheel);
    pocket->Layer(kWheelLayer);
    pocket->GetComponent<BoxCollider>()->IsTrigger(true);
    auto* wheelLog = wheel->AddComponent<EventLog>();
    // At x = 2.5 the ball is beyond the wheel's edge at 1 but over the bowl, which ends at 3. It
    // falls 0.25 units to the bowl in about 0.23 s, within the 30 steps.
    Node* ball = DynamicBall("Ball", {2.5f, 1, 0}, 0.25f);
    auto* ballLog = ball->AddComponent<EventLog>();
    Step(30);

    if (GetParam().ignore) {
        EXPECT_TRUE(wheelLog->entries.empty());
        // With gravity off, only a push from the bowl could move the wheel, so an unchanged height
        // means there was no contact response.
        EXPECT_NEAR(wheel->Position().y, 0.6f, 1e-5f);
    } else {
        EXPECT_GT(wheelLog->Count("CollisionEnter"), 0);
        EXPECT_GT(wheelLog->Count("TriggerEnter"), 0);
        EXPECT_GT(wheel->Position().y, 0.65f);  // pushed out of the bowl
    }
    ASSERT_NE(ballLog->Last("CollisionEnter"), nullptr);
    EXPECT_EQ(ballLog->Last("CollisionEnter")->other, "Bowl");  // the ball meets the bowl either way
    EXPECT_EQ(world->GetIgnoreLayerCollision(kWheelLayer, kBowlLayer), GetParam().ignore);
    // The rule was set with the wheel's layer first; asking in the other order must give the same
    // answer.
    EXPECT_EQ(world->GetIgnoreLayerCollision(kBowlLayer, kWheelLayer), GetParam().ignore);
}

INSTANTIATE_TEST_SUITE_P(Layers, LayerFilterTest,
                         ::testing::Values(LayerCase{"Ignored", true}, LayerCase{"Colliding", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, IgnoringLayersLaterEndsTheirContacts) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10})->Layer(3);
    Node* crate = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    crate->Layer(4);
    StepSeconds(0.5f);
    world->IgnoreLayerCollision(3, 4);
    StepSeconds(0.5f);
    // Half a second of free fall is about 1.2 units, taking the crate from 0.5 to roughly -0.7. It
    // gets there only if the resting contact is dropped and the crate starts moving again.
    EXPECT_LT(crate->Position().y, 0.0f);
}

}  // namespace
