// Trigger volumes: who hears of an entry first, one event per collider, and hidden objects.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "physics/colliders.h"
#include "physics/physics_world.h"

namespace dr {
namespace {

using Log = std::vector<std::string>;

// Writes "<self> enter <other>" / "<self> exit <other>" into a shared log.
class Recorder : public Component {
public:
  explicit Recorder(Log& log) : log_(&log) {}
  void onTriggerEnter(SceneObject& other) override { log_->push_back(object().name() + " enter " + other.name()); }
  void onTriggerExit(SceneObject& other) override { log_->push_back(object().name() + " exit " + other.name()); }

private:
  // Borrowed from the fixture. Recorders on different objects write to the same log, so the order
  // of its lines is the order in which the callbacks ran across objects.
  Log* log_;
};

// A coin that hides itself when something touches it.
class HideOnEnter : public Component {
public:
  // Hides the object from inside the callback, while the entry is still being reported to the two
  // sides.
  void onTriggerEnter(SceneObject&) override { object().setActive(false); }
};

// Each test describes a scene through build, moves or hides objects by hand, lets physics run with
// steps, and compares the whole log. Comparing the whole log catches extra and misordered events
// as well as absent ones.
class TriggerTest : public ::testing::Test {
protected:
  void build(std::function<void(Scene&)> builder) {
    engine.registerScene("T", std::move(builder));
    engine.loadSceneNow("T");
  }
  // Runs frames until n more physics steps have happened.
  void steps(int n) {
    // The target is taken from the engine's own counter, so steps run earlier do not count. Frames
    // are not counted because a 0.01 s frame need not bring a physics step.
    const auto target = engine.physicsSteps() + static_cast<uint64_t>(n);
    while (engine.physicsSteps() < target) engine.runFrame(0.01f);
  }
  // The name must exist in the current scene, as the result of find is dereferenced unchecked.
  SceneObject& obj(const char* name) { return *engine.scene()->find(name); }

  SceneObject& addTrigger(Scene& s, const char* name, glm::vec3 pos) {
    auto& o = s.create(name);
    o.localPosition = pos;
    auto& box = o.add<BoxCollider>();
    // Centred on pos, the volume reaches 2 m to each side. The tests rely on this when they place
    // a racer at 0.5 (inside) or at 20 (well outside).
    box.size = {4.0f, 4.0f, 4.0f};
    box.isTrigger = true;
    o.add<Recorder>(log);
    return o;
  }
  // A racer has a solid collider and no rigid body. Tests move it by writing localPosition, and
  // the next physics step notices the new overlap.
  SceneObject& addRacer(Scene& s, const char* name, glm::vec3 pos) {
    auto& o = s.create(name);
    o.localPosition = pos;
    o.add<BoxCollider>();
    o.add<Recorder>(log);
    return o;
  }

  Engine engine;
  Log log;
};

TEST_F(TriggerTest, TriggerHearsFirstThenTheEnteringObjectOnEnterAndExit) {
  build([this](Scene& s) {
    addTrigger(s, "Finish", {0, 0, 0});
    addRacer(s, "Racer", {20, 0, 0});
  });
  steps(2);
  EXPECT_TRUE(log.empty());
  obj("Racer").localPosition = {0.5f, 0, 0};
  steps(1);
  EXPECT_EQ(log, (Log{"Finish enter Racer", "Racer enter Finish"}));
  steps(3);  // staying inside says nothing more
  EXPECT_EQ(log.size(), 2u);
  obj("Racer").localPosition = {20, 0, 0};
  steps(1);
  EXPECT_EQ(log, (Log{"Finish enter Racer", "Racer enter Finish", "Finish exit Racer", "Racer exit Finish"}));
}

TEST_F(TriggerTest, EachColliderOfAnObjectInsideCountsOnce) {
  build([this](Scene& s) {
    addTrigger(s, "Gate", {0, 0, 0});
    auto& racer = addRacer(s, "Racer", {20, 0, 0});
    // A second collider on the same object. The object still has one Recorder, so two colliders
    // entering give two calls on each side, four lines in all.
    racer.add<SphereCollider>().center = {0, 0, 1.0f};
  });
  obj("Racer").localPosition = {0, 0, 0};
  steps(1);
  EXPECT_EQ(log, (Log{"Gate enter Racer", "Racer enter Gate", "Gate enter Racer", "Racer enter Gate"}));
  log.clear();
  // Only the sphere (1 m ahead of the box) is left inside after this move.
  obj("Racer").localPosition = {0, 0, -2.6f};
  // The volume ends at z = -2. The sphere's centre is now at -2.6 + 1 = -1.6, inside, while the
  // box's centre lies 0.6 m beyond the edge, further than the box reaches. One collider leaves, so
  // there is one pair of exits.
  steps(1);
  EXPECT_EQ(log, (Log{"Gate exit Racer", "Racer exit Gate"}));
}

TEST_F(TriggerTest, CoinHiddenOnEnterSendsNothingAfterwards) {
  build([this](Scene& s) {
    auto& coin = addTrigger(s, "Coin", {0, 0, 0});
    coin.add<HideOnEnter>();
    addRacer(s, "Racer", {20, 0, 0});
  });
  obj("Racer").localPosition = {0, 0, 0};
  steps(1);
  // The coin is hidden during its own callback, yet the racer still hears of the entry: a pair
  // already begun is delivered to both sides.
  EXPECT_EQ(log, (Log{"Coin enter Racer", "Racer enter Coin"}));
  EXPECT_FALSE(obj("Coin").activeSelf());
  // Leaving and coming back would add an exit pair and an enter pair if the hidden volume were
  // still watched.
  obj("Racer").localPosition = {20, 0, 0};
  steps(2);
  obj("Racer").localPosition = {0, 0, 0};
  steps(2);
  EXPECT_EQ(log.size(), 2u) << "a hidden coin neither exits nor enters";
}

TEST_F(TriggerTest, HidingInsideIsNoExitAndShowingInsideIsAFreshEnter) {
  build([this](Scene& s) {
    addTrigger(s, "Zone", {0, 0, 0});
    // Starts inside the volume, so the first step already reports an entry.
    addRacer(s, "Racer", {0, 0, 0});
  });
  steps(1);
  ASSERT_EQ(log, (Log{"Zone enter Racer", "Racer enter Zone"}));
  log.clear();
  obj("Racer").setActive(false);
  steps(3);
  EXPECT_TRUE(log.empty());
  // Hiding made the volume forget the racer without an exit, so being shown in the same place
  // counts as a new entry.
  obj("Racer").setActive(true);
  steps(1);
  EXPECT_EQ(log, (Log{"Zone enter Racer", "Racer enter Zone"}));
  log.clear();
  // The same for a hidden volume.
  obj("Zone").setActive(false);
  steps(2);
  obj("Zone").setActive(true);
  steps(1);
  EXPECT_EQ(log, (Log{"Zone enter Racer", "Racer enter Zone"}));
}

TEST_F(TriggerTest, TriggerVolumesFireInCreationOrder) {
  build([this](Scene& s) {
    // "B" is created before "A" so that creation order differs from the order of names. The racer
    // at x = 0.5 is equally far from both centres, so distance cannot decide the order either.
    addTrigger(s, "B", {0, 0, 0});
    addTrigger(s, "A", {1, 0, 0});
    addRacer(s, "Racer", {20, 0, 0});
  });
  obj("Racer").localPosition = {0.5f, 0, 0};
  steps(1);
  EXPECT_EQ(log, (Log{"B enter Racer", "Racer enter B", "A enter Racer", "Racer enter A"}));
}

// A crate: a rigid body whose collider sits on a child, "Part".
class BodyTriggerTest : public TriggerTest {
protected:
  void addCrate(Scene& s, glm::vec3 pos) {
    auto& crate = s.create("Crate");
    crate.localPosition = pos;
    auto& part = s.create("Part", &crate);
    // The collider and Recorder sit on the child, so events name "Part" and not "Crate". The
    // Bullet shape below is what the body itself collides with.
    part.add<BoxCollider>();
    part.add<Recorder>(log);
    shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    // Fills inertia for a mass of 10 and must run before the body is constructed from it; Bullet
    // treats zero inertia as a body that cannot be turned.
    shape->calculateLocalInertia(10.0f, inertia);
    body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(10.0f, nullptr, shape.get(), inertia));
    PhysicsWorld::of(s).addBody(crate, *body, nullptr, {0, 0, 0});
  }
  void TearDown() override { engine.loadSceneNow("T"); }  // the old scene ends before the body it refers to

  // Declared before body because the body keeps a raw pointer to it: members are destroyed in
  // reverse order, so the body goes first.
  std::unique_ptr<btBoxShape> shape;
  std::unique_ptr<btRigidBody> body;
};

// A rigid body's colliders (here on a child) follow it into a volume lying on the ground.
TEST_F(BodyTriggerTest, FallingBodyEntersVolumeThroughItsChildCollider) {
  build([&](Scene& s) {
    // 11 samples 2 m apart starting at -10 cover -10 to 10 on both axes, flat at y = 0.
    PhysicsWorld::of(s).addHeightfield(std::vector<float>(11 * 11, 0.0f), 11, 11, 2.0f, {-10, 0, -10});
    auto& pad = addTrigger(s, "Pad", {0, 0.5f, 0});
    // Flattened to 1 m high, so it spans y = 0 to 1. The crate's centre starts at y = 6 and comes
    // to rest at 0.5, half its height, inside the pad.
    pad.get<BoxCollider>()->size = {4, 1, 4};
    addCrate(s, {0, 6, 0});
  });
  steps(10);
  EXPECT_TRUE(log.empty()) << "still falling";
  steps(100);
  EXPECT_NEAR(obj("Crate").position().y, 0.5f, 0.1f) << "came to rest on the heightfield";
  EXPECT_EQ(log, (Log{"Pad enter Part", "Part enter Pad"}));
}

// Volumes that move, show up again or are switched back on are found where they are now by a
// body resting still.
TEST_F(BodyTriggerTest, AVolumeMovedShownOrSwitchedOnOverARestingBodyFindsIt) {
  build([&](Scene& s) {
    PhysicsWorld::of(s).addHeightfield(std::vector<float>(41 * 41, 0.0f), 41, 41, 2.0f, {-40, 0, -40});
    addTrigger(s, "Gate", {30, 0.5f, 30});
    addCrate(s, {0, 0.5f, 0});
  });
  steps(20);
  ASSERT_TRUE(log.empty());
  const struct {
    const char* what;
    std::function<void(SceneObject&)> change;
    Log expected;
  } cases[] = {
      {"moved onto it", [](SceneObject& g) { g.localPosition = {0, 0.5f, 0}; }, {"Gate enter Part", "Part enter Gate"}},
      {"moved off it", [](SceneObject& g) { g.localPosition = {-30, 0.5f, 0}; }, {"Gate exit Part", "Part exit Gate"}},
      {"hidden there", [](SceneObject& g) { g.setActive(false); }, {}},
      {"shown back on it",
       [](SceneObject& g) {
         g.localPosition = {0, 0.5f, 0};
         g.setActive(true);
       },
       {"Gate enter Part", "Part enter Gate"}},
      {"switched off there", [](SceneObject& g) { g.get<BoxCollider>()->enabled = false; }, {}},
      {"switched back on", [](SceneObject& g) { g.get<BoxCollider>()->enabled = true; }, {"Gate enter Part", "Part enter Gate"}},
  };
  // The cases form a sequence: each starts from where the last left the gate, so they cannot be
  // reordered. Hiding the gate or switching off its collider is expected to log nothing, even with
  // the crate inside.
  for (const auto& c : cases) {
    log.clear();
    c.change(obj("Gate"));
    steps(2);
    EXPECT_EQ(log, c.expected) << c.what;
  }
}

TEST(PhysicsWorldQueries, GroundHeightFollowsTheHeightfieldAndRaysIgnoreTriggers) {
  Engine engine;
  engine.registerScene("T", [](Scene& s) {
    auto& w = PhysicsWorld::of(s);
    std::vector<float> h(21 * 21);
    // x runs fastest within the array. The two slopes differ, so a mix-up of the axes shows in the
    // query at x = 111, where it would give 6.8 instead of 6.875.
    for (int z = 0; z < 21; ++z)
      for (int x = 0; x < 21; ++x) h[z * 21 + x] = 0.25f * x + 0.1f * z;
    w.addHeightfield(std::move(h), 21, 21, 2.0f, {100, 5, 200});
    auto& t = s.create("Cloud");
    // The cloud spans y = 19 to 21, right in the path of the ray cast down from y = 50 below.
    t.localPosition = {110, 20, 210};
    auto& box = t.add<BoxCollider>();
    box.size = {10, 2, 10};
    box.isTrigger = true;
  });
  engine.loadSceneNow("T");
  engine.runFrame(0.02f);
  auto& w = PhysicsWorld::of(*engine.scene());
  // x = 110 -> sample 5, z = 210 -> sample 5.
  EXPECT_NEAR(w.groundHeight(110.0f, 210.0f), 5.0f + 0.25f * 5 + 0.1f * 5, 1e-3f);
  // Halfway between samples 5 and 6, so the height must be interpolated: 5 + 1.375 + 0.5 = 6.875.
  EXPECT_NEAR(w.groundHeight(111.0f, 210.0f), 5.0f + 0.25f * 5.5f + 0.1f * 5, 1e-3f);
  // The field begins at x = 100, z = 200, so this point is off it and gives the marker value, not
  // a height.
  EXPECT_EQ(w.groundHeight(50.0f, 50.0f), PhysicsWorld::kNoGround);
  auto hit = w.raycast({110, 50, 210}, {110, -50, 210});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->pointWS.y, 6.75f, 1e-3f) << "the trigger volume above the ground is not hit";
}

// A solid collider switched off, hidden or moved is ground no more, or ground elsewhere, from
// the next step on, whatever else changed or did not.
TEST(PhysicsWorldQueries, GroundFollowsSolidCollidersSwitchedOffHiddenOrMoved) {
  Engine engine;
  engine.registerScene("T", [](Scene& s) {
    PhysicsWorld::of(s).addHeightfield(std::vector<float>(11 * 11, 0.0f), 11, 11, 2.0f, {-10, 0, -10});
    auto& crate = s.create("Crate");
    crate.localPosition = {0, 1, 0};
    // A 2 m cube centred at y = 1 has its top at y = 2 and covers x from -1 to 1, so x = 5 sees
    // bare ground until the crate moves there.
    crate.add<BoxCollider>().size = {2, 2, 2};
  });
  engine.loadSceneNow("T");
  SceneObject& crate = *engine.scene()->find("Crate");
  auto& w = PhysicsWorld::of(*engine.scene());
  const struct {
    const char* what;
    std::function<void()> change;
    float groundAt0, groundAt5;
  } cases[] = {
      {"standing", [] {}, 2.0f, 0.0f},
      {"switched off", [&] { crate.get<BoxCollider>()->enabled = false; }, 0.0f, 0.0f},
      {"switched on", [&] { crate.get<BoxCollider>()->enabled = true; }, 2.0f, 0.0f},
      {"hidden", [&] { crate.setActive(false); }, 0.0f, 0.0f},
      {"shown", [&] { crate.setActive(true); }, 2.0f, 0.0f},
      {"moved", [&] { crate.localPosition.x = 5.0f; }, 0.0f, 2.0f},
  };
  for (const auto& c : cases) {
    c.change();
    // The change reaches the ground queries through a physics step, so a frame must run before
    // asking.
    engine.runFrame(0.02f);
    EXPECT_NEAR(w.groundHeight(0.0f, 0.0f), c.groundAt0, 1e-3f) << c.what;
    EXPECT_NEAR(w.groundHeight(5.0f, 0.0f), c.groundAt5, 1e-3f) << c.what;
  }
}

}  // namespace
}  // namespace dr
