/*
 * Drives a real Engine through small scenes built in code and checks the order and number of
 * callbacks it makes. Recorder components write a line per callback into a shared Journal, and the
 * tests compare those lines, often as an exact list. A test first registers a scene builder, then
 * loads the scene, then runs frames of a chosen length; clearing the journal between steps narrows
 * a check to the frame that follows. Pointer tests add buttons that write to the same journal, so
 * clicks can be ordered against frame callbacks. The last tests cover when the preference store is
 * written and what it returns for absent or mistyped keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "support/recording_backend.h"

namespace dr {
namespace {

// Records every callback it receives, with the object's name.
struct Journal {
  std::vector<std::string> lines;
  void add(const std::string& s) { lines.push_back(s); }
  // Matches a whole line and says nothing of order or count; tests that need those compare the
  // full list or use std::count.
  bool has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
};

class Recorder : public Component {
public:
  explicit Recorder(Journal& j) : j_(j) {}
  void awake() override { j_.add(object().name() + ".awake"); }
  void start() override { j_.add(object().name() + ".start"); }
  void update() override { j_.add(object().name() + ".update"); }
  void lateUpdate() override { j_.add(object().name() + ".late"); }
  void fixedUpdate() override { j_.add(object().name() + ".fixed"); }
  void onTriggerEnter(SceneObject& o) override { j_.add(object().name() + ".enter:" + o.name()); }
  void Later() { j_.add(object().name() + ".Later"); }
  // The table lets invoke("Later", delay) find the method by its string. It has to be static
  // because the returned span only points at it; a plain local array would be gone when the caller
  // reads it.
  std::span<const NamedOperation> operations() const override {
    static constexpr NamedOperation ops[] = {{"Later", &op<Recorder, &Recorder::Later>}};
    return ops;
  }

private:
  Journal& j_;
};

struct EngineFixture : ::testing::Test {
  Engine engine;
  Journal j;
  // Only registers the builder. It runs when the scene is loaded, so object pointers that a test
  // captures inside it stay null until loadSceneNow.
  void scene(const std::string& name, std::function<void(Scene&)> build) { engine.registerScene(name, std::move(build)); }
  // The default frame of 1/60 s is shorter than the 0.02 s physics step, so such a frame holds no
  // step or one, depending on what earlier frames left over. Tests that need an exact count pass
  // their own dt or allow for this.
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
  }
};

// Each phase finishes for both objects, in creation order, before the next phase begins. Awake
// belongs to the load itself, while start waits for the first frame and comes ahead of that
// frame's physics step.
TEST_F(EngineFixture, CallbacksRunInFrameOrder) {
  scene("S", [&](Scene& s) {
    s.create("A").add<Recorder>(j);
    s.create("B").add<Recorder>(j);
  });
  engine.loadSceneNow("S");
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A.awake", "B.awake"}));
  j.lines.clear();
  engine.runFrame(0.025f);  // one physics step in this frame
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A.start", "B.start", "A.fixed", "B.fixed", "A.update", "B.update",
                                               "A.late", "B.late"}));
  j.lines.clear();
  engine.runFrame(0.01f);  // 0.005 + 0.01 < 0.02: no step in this frame
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A.update", "B.update", "A.late", "B.late"}));
}

// A delayed call sees what every update of its frame did (a countdown that passed zero this
// frame), and every lateUpdate sees what the call did.
TEST_F(EngineFixture, DueDelayedCallsRunAfterEveryUpdateAndBeforeEveryLateUpdate) {
  Recorder *a = nullptr, *b = nullptr;
  scene("S", [&](Scene& s) {
    a = &s.create("A").add<Recorder>(j);
    b = &s.create("B").add<Recorder>(j);
  });
  engine.loadSceneNow("S");
  frames(1);
  // Both delays are shorter than one 1/60 s frame (about 0.0167 s), so both calls fall due in the
  // next frame. B gets the shorter one although A was created and updated first, so B.Later before
  // A.Later shows that due time decides.
  b->invoke("Later", 0.01f);
  a->invoke("Later", 0.012f);
  j.lines.clear();
  frames(1);
  // Two frames of 1/60 s add up to 0.033 s, enough for a physics step. Those lines are dropped
  // because only the place of the delayed calls is under test.
  std::erase(j.lines, "A.fixed");
  std::erase(j.lines, "B.fixed");
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"A.update", "B.update", "B.Later", "A.Later", "A.late", "B.late"}));
}

TEST_F(EngineFixture, HiddenObjectWakesWhenFirstShownAndStartsBeforeItsFirstUpdate) {
  SceneObject* hidden = nullptr;
  scene("S", [&](Scene& s) {
    auto& parent = s.create("P");
    hidden = &s.create("H", &parent);
    hidden->add<Recorder>(j);
    // The parent is hidden while the scene is being built, so H is inactive through its parent
    // before the load could wake it.
    parent.setActive(false);
  });
  engine.loadSceneNow("S");
  frames(2);
  EXPECT_TRUE(j.lines.empty());
  hidden->scene().find("P")->setActive(true);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"H.awake"}));  // synchronously inside the show
  frames(1);
  std::erase(j.lines, "H.fixed");  // the frame may or may not hold a physics step
  EXPECT_EQ(j.lines, (std::vector<std::string>{"H.awake", "H.start", "H.update", "H.late"}));
  // Hiding and showing again must not repeat awake or start: each belongs to an object's first
  // time only.
  hidden->scene().find("P")->setActive(false);
  hidden->scene().find("P")->setActive(true);
  frames(1);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "H.awake"), 1);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "H.start"), 1);
}

TEST_F(EngineFixture, AnAwakeMayAddComponentsAndChildrenToItsOwnObject) {
  struct Grower : Component {
    Journal& j;
    explicit Grower(Journal& jj) : j(jj) {}
    void awake() override {
      // Eight additions make the object's components grow while one of them is still inside its
      // awake. The count of exactly 8 below catches a newcomer that is skipped as well as one
      // woken twice.
      for (int i = 0; i < 8; ++i) object().add<Recorder>(j);
      scene().create("Child", &object()).add<Recorder>(j);
    }
  };
  scene("S", [&](Scene& s) {
    auto& g = s.create("G");
    g.add<Grower>(j);
    // Hidden during the build so that the awake runs from setActive(true) below, not from the
    // load.
    g.setActive(false);
  });
  engine.loadSceneNow("S");
  engine.scene()->find("G")->setActive(true);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "G.awake"), 8);
  EXPECT_TRUE(j.has("Child.awake"));
}

TEST_F(EngineFixture, LoadRequestedMidFrameLetsTheRestOfTheFrameRun) {
  struct Loader : Component {
    Journal& j;
    explicit Loader(Journal& jj) : j(jj) {}
    void update() override {
      if (engine().sceneName() == "S") engine().loadScene("T");
    }
  };
  scene("S", [&](Scene& s) {
    // L is created before A, so its update asks for the load before A has updated. A.update and
    // A.late in the journal then show that the request did not cut the frame short.
    s.create("L").add<Loader>(j);
    s.create("A").add<Recorder>(j);
  });
  scene("T", [&](Scene& s) { s.create("X").add<Recorder>(j); });
  engine.loadSceneNow("S");
  frames(1);
  EXPECT_EQ(engine.sceneName(), "S");
  EXPECT_TRUE(j.has("A.update"));
  EXPECT_TRUE(j.has("A.late"));
  EXPECT_FALSE(j.has("X.awake"));
  j.lines.clear();
  frames(1);
  EXPECT_EQ(engine.sceneName(), "T");
  // The exact list has no X.fixed, although two 1/60 s frames exceed one 0.02 s step: time
  // gathered in S must not bring T a step in its first frame.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"X.awake", "X.start", "X.update", "X.late"}));
}

TEST_F(EngineFixture, TimeScaleSlowsPhysicsStepsAndDelayedCallsAThousandfold) {
  Recorder* r = nullptr;
  scene("S", [&](Scene& s) { r = &s.create("A").add<Recorder>(j); });
  engine.loadSceneNow("S");
  frames(1);
  r->invoke("Later", 0.2f);
  engine.timeScale = 0.001f;
  const uint64_t steps = engine.physicsSteps();
  // With the 1/60 s left over, the accumulator reaches 0.0767 s: three steps of 0.02 s, and 0.0167
  // s remains. The call due after 0.2 s has seen only 0.06 s.
  frames(60 * 60);  // a minute of real time: 0.06 s of game time
  EXPECT_EQ(engine.physicsSteps() - steps, 3u);
  EXPECT_FALSE(j.has("A.Later"));
  frames(60 * 150);  // 0.15 s more of game time
  EXPECT_TRUE(j.has("A.Later"));
  // 1/60 s left in the accumulator by the first frame, plus 0.21 s: 11 whole steps.
  EXPECT_EQ(engine.physicsSteps() - steps, 11u);
}

TEST_F(EngineFixture, DelayedCallsRunInDueOrderAndEndWithTheirScene) {
  Recorder *a = nullptr, *b = nullptr;
  scene("S", [&](Scene& s) {
    a = &s.create("A").add<Recorder>(j);
    b = &s.create("B").add<Recorder>(j);
  });
  scene("T", [&](Scene& s) { s.create("X"); });
  engine.loadSceneNow("S");
  frames(1);
  // Asked for in the reverse of due order. Five frames last 0.083 s, which covers both delays.
  b->invoke("Later", 0.05f);
  a->invoke("Later", 0.03f);
  frames(5);
  std::vector<std::string> calls;
  std::copy_if(j.lines.begin(), j.lines.end(), std::back_inserter(calls),
               [](const std::string& l) { return l.ends_with(".Later"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Later", "B.Later"}));
  a->invoke("Later", 0.5f);
  j.lines.clear();
  engine.loadScene("T");
  // One second of frames is twice the 0.5 s delay, so the call would have shown up had it outlived
  // its scene.
  frames(60);
  EXPECT_FALSE(j.has("A.Later"));
}

TEST_F(EngineFixture, SearchesSkipHiddenObjects) {
  // A is hidden itself, B only through its parent, and both are created before C. A search that
  // ignored either kind of hiding would return one of them instead of C.
  scene("S", [&](Scene& s) {
    auto& a = s.create("A");
    a.tag = "coin";
    a.add<Recorder>(j);
    a.setActive(false);
    auto& p = s.create("P");
    auto& b = s.create("B", &p);
    b.tag = "coin";
    b.add<Recorder>(j);
    p.setActive(false);
    auto& c = s.create("C");
    c.tag = "coin";
  });
  engine.loadSceneNow("S");
  Scene& s = *engine.scene();
  EXPECT_EQ(s.findWithTag("coin"), s.find("C"));
  EXPECT_EQ(s.findObjectOfType<Recorder>(), nullptr);
  s.find("P")->setActive(true);
  EXPECT_EQ(s.findWithTag("coin"), s.find("B"));
  EXPECT_EQ(s.findObjectOfType<Recorder>(), s.find("B")->get<Recorder>());
  EXPECT_NE(s.find("P/B"), nullptr);  // find by path sees hidden objects too
}

TEST_F(EngineFixture, TriggerEventsReachTheTriggerFirstThenTheEnteringObject) {
  scene("S", [&](Scene& s) {
    s.create("Finish").add<Recorder>(j);
    s.create("Racer").add<Recorder>(j);
  });
  engine.loadSceneNow("S");
  frames(1);
  j.lines.clear();
  Scene& s = *engine.scene();
  s.sendTriggerEnter(*s.find("Finish"), *s.find("Racer"));
  EXPECT_EQ(j.lines, (std::vector<std::string>{"Finish.enter:Racer", "Racer.enter:Finish"}));
  j.lines.clear();
  // With one side hidden the event is dropped for both, so Finish hears nothing either.
  s.find("Racer")->setActive(false);
  s.sendTriggerEnter(*s.find("Finish"), *s.find("Racer"));
  EXPECT_TRUE(j.lines.empty());
}

TEST_F(EngineFixture, ClicksReachOnlyActiveInteractableButtons) {
  int clicks = 0;
  scene("S", [&](Scene& s) {
    auto& b = s.create("Btn");
    b.add<Button>().bind("count", [&] { ++clicks; });
  });
  engine.loadSceneNow("S");
  SceneObject& b = *engine.scene()->find("Btn");
  // The result tells whether the button took the click. Of the three attempts only this one
  // counts; the others fail on interactable and on the hidden object.
  EXPECT_TRUE(engine.click(b));
  b.get<Button>()->interactable = false;
  EXPECT_FALSE(engine.click(b));
  b.get<Button>()->interactable = true;
  b.setActive(false);
  EXPECT_FALSE(engine.click(b));
  EXPECT_EQ(clicks, 1);
}

// Queues a click on a button from inside its update, as a handler of the frame would.
class MidFrameClicker : public Component {
public:
  SceneObject* button = nullptr;
  void update() override {
    if (button) engine().queuePointer(PointerEventKind::Click, *button);
    // Cleared so that one assignment queues one click; otherwise every later update would queue
    // another.
    button = nullptr;
  }
};

struct PointerFixture : EngineFixture {
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  MidFrameClicker* clicker = nullptr;
  PointerFixture() {
    auto button = [this](Scene& s, const std::string& name) {
      SceneObject& o = s.create(name);
      auto& btn = o.add<Button>();
      // The handlers copy the name because the parameter is a reference to a string that is gone
      // by the time a button is clicked.
      btn.bind(name + ".click", [this, name] { j.add(name + ".click"); });
      btn.onDown.push_back({name + ".down", [this, name] { j.add(name + ".down"); }});
      btn.onUp.push_back({name + ".up", [this, name] { j.add(name + ".up"); }});
      return &o;
    };
    // The helper lambda is captured by value, since loading S again runs this builder after the
    // constructor has returned. Each run points a, b and clicker at the new scene's objects.
    scene("S", [this, button](Scene& s) {
      s.create("R").add<Recorder>(j);
      a = button(s, "A");
      b = button(s, "B");
      clicker = &s.create("Clicker").add<MidFrameClicker>();
    });
    scene("T", [this](Scene& s) { s.create("T").add<Recorder>(j); });
    engine.loadSceneNow("S");
    engine.runFrame(kFixedStepS);  // starts done, the accumulator empty
    j.lines.clear();
  }
  void queue(PointerEventKind kind, SceneObject* o) { engine.queuePointer(kind, *o); }
};

TEST_F(PointerFixture, QueuedClicksReachTheirButtonsInOrderBeforeTheFramesOwnWork) {
  queue(PointerEventKind::Click, b);
  queue(PointerEventKind::Click, a);
  EXPECT_TRUE(j.lines.empty()) << "nothing is clicked between frames";
  engine.runFrame(0.025f);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"B.click", "A.click", "R.fixed", "R.update", "R.late"}));
}

TEST_F(PointerFixture, AClickQueuedMidFrameWaitsForTheTopOfTheNextFrame) {
  clicker->button = a;
  engine.runFrame(0.025f);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"R.fixed", "R.update", "R.late"}));
  j.lines.clear();
  // The first frame left 0.005 s, so this one reaches 0.025 s and again holds exactly one step.
  engine.runFrame(0.02f);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A.click", "R.fixed", "R.update", "R.late"}));
}

TEST_F(PointerFixture, AButtonFoundHiddenOrShutAtDeliveryIsNotClickedOrPressed) {
  queue(PointerEventKind::Click, a);
  queue(PointerEventKind::Press, a);
  queue(PointerEventKind::Click, b);
  queue(PointerEventKind::Press, b);
  // Both buttons were usable when the events were queued and are shut only now, so the check has
  // to happen at delivery, not at queuing.
  a->setActive(false);
  b->get<Button>()->interactable = false;
  frames(1);
  EXPECT_FALSE(j.has("A.click") || j.has("A.down") || j.has("B.click") || j.has("B.down"));
  EXPECT_FALSE(a->get<Button>()->held || b->get<Button>()->held);
}

TEST_F(PointerFixture, PressesAndReleasesHoldOnceAndAReleaseAlwaysLetsGo) {
  queue(PointerEventKind::Press, a);
  queue(PointerEventKind::Press, a);  // the view asks again until the press is in
  queue(PointerEventKind::Release, b);  // never held: nothing to let go
  frames(1);
  EXPECT_TRUE(a->get<Button>()->held);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "A.down"), 1);
  EXPECT_FALSE(j.has("B.up"));
  j.lines.clear();
  // Hidden while held: the release still reaches it, so no pedal stays down.
  a->setActive(false);
  queue(PointerEventKind::Release, a);
  frames(1);
  EXPECT_FALSE(a->get<Button>()->held);
  // Being first in the journal also shows that the release is delivered ahead of the frame's other
  // callbacks.
  EXPECT_EQ(j.lines.front(), "A.up");
}

TEST_F(PointerFixture, AClickThatLoadsASceneLoadsItThatFrameAndAnEndedSceneDropsItsQueue) {
  // The second handler joins the one already bound, which is why A.click is still recorded.
  // Pointer events are delivered before the frame's pending load is carried out, so T is built and
  // runs in this same frame, unlike a load asked for in an update.
  a->get<Button>()->bind("load", [this] { engine.loadScene("T"); });
  queue(PointerEventKind::Click, a);
  frames(1);
  EXPECT_EQ(engine.sceneName(), "T");
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A.click", "T.awake", "T.start", "T.update", "T.late"}));

  engine.loadSceneNow("S");
  SceneObject* stale = a;
  // The queued click names an object of S, and S ends before any frame can deliver it. The queue
  // has to go with the scene, or the next frame would reach for a button that no longer belongs to
  // a running scene.
  queue(PointerEventKind::Click, stale);
  engine.loadSceneNow("T");
  j.lines.clear();
  frames(1);
  EXPECT_FALSE(j.has("A.click")) << "the clicked scene has ended";
}

TEST_F(EngineFixture, FrameDurationIsCappedAndScaledOnce) {
  scene("S", [&](Scene& s) { s.create("A"); });
  engine.loadSceneNow("S");
  engine.timeScale = 0.5f;
  // The cap comes first: 2 s becomes 1/3 s, then half speed gives 1/6 s. Scaling before the cap
  // would give 1/3 s, and scaling twice 1/12 s.
  engine.runFrame(2.0f);
  EXPECT_FLOAT_EQ(engine.unscaledDeltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(engine.deltaTime(), 1.0f / 6.0f);
}

using test::RecordingBackend;

// What a scene wrote is on disk before the next scene exists: a race won just before the end
// screen loads survives a crash in the end screen, whatever the write interval.
TEST(EngineStore, ASceneLoadWritesTheStoreBeforeTheNextSceneIsBuilt) {
  // Declared before the engine so that it outlives it: the backend inside the engine's store goes
  // on adding written keys here.
  std::vector<std::string> written;
  Engine engine(std::make_unique<Prefs>(std::make_unique<RecordingBackend>(written)));
  std::vector<std::string> writtenWhenBuilt;
  engine.registerScene("S", [](Scene& s) { s.create("A"); });
  // Copies the list at the moment T is built, so a write made later in the same frame cannot
  // satisfy the check.
  engine.registerScene("T", [&](Scene&) { writtenWhenBuilt = written; });
  engine.loadSceneNow("S");
  engine.runFrame(1.0f / 60.0f);
  engine.flushStore();  // the interval starts now, so no frame's own write can carry the key
  written.clear();
  // As a button does between two frames: write, then ask for the next scene.
  engine.prefs().setInt("coins", 500);
  engine.loadScene("T");
  engine.runFrame(1.0f / 60.0f);
  EXPECT_EQ(engine.sceneName(), "T");
  EXPECT_EQ(writtenWhenBuilt, (std::vector<std::string>{"coins"}));
}

TEST(Prefs, AbsentAndMismatchedTypesReadAsDefaults) {
  Prefs p;
  EXPECT_EQ(p.getInt("coins"), 0);
  EXPECT_EQ(p.getFloat("playertime"), 0.0f);
  EXPECT_EQ(p.getString("playername"), "");
  // Text that merely begins with digits is not read as 12. Setting an int under the same key then
  // replaces the string, and no getter converts: even getFloat on a stored int gives the default.
  p.setString("coins", "12abc");
  EXPECT_EQ(p.getInt("coins"), 0);
  p.setInt("coins", 5);
  EXPECT_EQ(p.getInt("coins"), 5);
  EXPECT_EQ(p.getString("coins"), "");
  EXPECT_EQ(p.getFloat("coins"), 0.0f);
}

}  // namespace
}  // namespace dr
