// The promotion button against a real HTTP server on the loopback interface: a record with a
// link, error answers, a refused connection, bodies that are not a record, and repeated loads.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "menu/demo.h"
#include "menu/scene_fixture.h"

// POSIX leaves this declaration to the program; the server is spawned with it and so inherits the
// test's environment.
extern char** environ;

namespace dr::test {
namespace {

namespace fs = std::filesystem;

// Binding to port 0 makes the kernel choose an unused port, which getsockname() then reads back.
// The socket is closed before returning, so a server can bind the port, or, if none does, a
// connection to it is refused.
int freePort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

// Probes by connecting: success means that a listener is already there. The connection is dropped
// at once and no request is sent.
bool accepts(int port) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// Python's file server over a folder of answers; it ends by itself after two minutes at most.
class PromoServer {
public:
  PromoServer() {
    // The process id in the folder name keeps test programs that run side by side apart.
    dir_ = fs::temp_directory_path() / ("dr_promo_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    write("record.json", R"({"Name":"https://games.example.org/sand-kings","ImageURL":"https://img.example.org/a.png"})");
    write("second.json", R"({"Name":"https://games.example.org/mud-wars"})");
    write("noname.json", R"({"ImageURL":"https://img.example.org/a.png"})");
    write("notjson.json", "<html>maintenance</html>");
    // A real record padded past the 64 KiB cap.
    write("huge.json", R"({"Name":"https://games.example.org/huge","ImageURL":")" + std::string(70 * 1024, 'x') +
                           "\"}");
    port_ = freePort();
    const std::string portText = std::to_string(port_);
    const std::string dirText = dir_.string();
    // The array borrows the characters of portText and dirText, so both must live until the spawn
    // call. The closing nullptr marks the end of the arguments.
    const char* argv[] = {"timeout", "120", "python3", "-m", "http.server", portText.c_str(),
                          "--bind", "127.0.0.1", "--directory", dirText.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Output and errors go to /dev/null, which keeps the server's request log out of the test
    // report.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // The call reports failure by its return value and may leave pid_ unset, so -1 is stored to
    // make the later pid_ > 0 checks fail.
    if (posix_spawnp(&pid_, "timeout", &fa, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // Python needs a moment before it listens. 200 tries with 25 ms between them allow about five
    // seconds; after that the constructor returns anyway and up() tells the outcome.
    for (int i = 0; i < 200 && pid_ > 0 && !accepts(port_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ~PromoServer() {
    // The signal goes to timeout, which passes it on to Python. Waiting for it reaps the child
    // before its folder is removed. A pid of -1 must not reach kill(), where it would address
    // every process the user may signal.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    // The overload with an error code does not throw, as a destructor must not.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  bool up() const { return pid_ > 0 && accepts(port_); }
  std::string url(const char* file) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + file; }

private:
  void write(const char* name, const std::string& body) { std::ofstream(dir_ / name, std::ios::binary) << body; }

  fs::path dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// One server is shared by the whole suite, since starting Python is slow. The scene, store and
// recorders come from SceneFixture and are new for each test.
class PromotionFetch : public SceneFixture {
protected:
  static void SetUpTestSuite() { server_ = new PromoServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs against a dead
  // server.
  void SetUp() override { ASSERT_TRUE(server_->up()) << "python3 http.server did not start"; }

  // Loads the menu fetching `url` and runs frames until the fetch is over.
  void loadMenuFetching(const std::string& url) {
    // Address and stored flag are set before load(), which builds the menu and runs its first
    // frame. The services hold a pointer to deployment, so the new address is seen.
    deployment.jsonURL = url;
    prefs().setInt(keys::onlyone, 2);
    load("Menu");
    // Looked up after load(), because each load builds a new scene with its own Demo.
    Demo& demo = component<Demo>();
    // A steady clock is not moved by changes of the system time, so the limit is a true 20
    // seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The request takes real time while frame() only advances game time, hence the short sleep
    // between frames.
    while (demo.fetching() && std::chrono::steady_clock::now() < giveUp) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // This ends only the helper when it fails; the calling test still goes on to its own checks.
    ASSERT_FALSE(demo.fetching()) << "fetch of " << url << " did not finish";
  }

  static PromoServer* server_;
};
PromoServer* PromotionFetch::server_ = nullptr;

TEST_F(PromotionFetch, ButtonWaitsHiddenWhileTheFetchRuns) {
  deployment.jsonURL = server_->url("record.json");
  prefs().setInt(keys::onlyone, 2);
  load("Menu");
  // A local server can answer within the first frame, so both states are accepted: still fetching,
  // or finished with the button on. Only in the first case must the button be hidden.
  EXPECT_TRUE(component<Demo>().fetching() || own("CustomBtn"));
  if (component<Demo>().fetching()) {
    EXPECT_FALSE(own("CustomBtn"));
  }
}

TEST_F(PromotionFetch, RecordWithANameShowsTheButtonAndOpensTheLink) {
  loadMenuFetching(server_->url("record.json"));
  // shown() also requires the button's parents to be active, while own() looks at the button
  // alone.
  EXPECT_TRUE(shown("CustomBtn"));
  EXPECT_EQ(prefs().getString(keys::Jlink), "https://games.example.org/sand-kings");
  ASSERT_TRUE(click("CustomBtn"));
  ASSERT_EQ(opener.opened().size(), 1u);
  EXPECT_EQ(opener.opened()[0], "https://games.example.org/sand-kings");
}

TEST_F(PromotionFetch, FailuresHideTheButtonAndKeepTheOldLink) {
  // Three ways to fail: a file the server does not have, a port where nobody listens, and a body
  // of more than 70 KiB.
  for (const std::string& url : {server_->url("missing.json"), std::string("http://127.0.0.1:") +
                                                                  std::to_string(freePort()) + "/record.json",
                                server_->url("huge.json")}) {
    SCOPED_TRACE(url);
    // All rounds share one store, so the old link is written again before each load.
    prefs().setString(keys::Jlink, "https://games.example.org/earlier");
    loadMenuFetching(url);
    EXPECT_FALSE(own("CustomBtn"));
    EXPECT_EQ(prefs().getString(keys::Jlink), "https://games.example.org/earlier");
  }
}

TEST_F(PromotionFetch, BodyThatIsNotARecordLeavesButtonAndLinkAsTheyWere) {
  for (const char* file : {"notjson.json", "noname.json"}) {
    SCOPED_TRACE(file);
    // Each round first loads a good record, so the button is on and the link is known before the
    // bad body arrives.
    loadMenuFetching(server_->url("record.json"));
    ASSERT_TRUE(own("CustomBtn"));
    // Within the same scene, a second fetch that finds no record changes nothing.
    Demo& demo = component<Demo>();
    // Called on the same Demo, because another load() would rebuild the scene and the button would
    // no longer show what this reply did.
    demo.GetData(server_->url(file));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (demo.fetching() && std::chrono::steady_clock::now() < giveUp) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(own("CustomBtn"));
    EXPECT_EQ(prefs().getString(keys::Jlink), "https://games.example.org/sand-kings");
  }
}

TEST_F(PromotionFetch, EachMenuLoadFetchesAgainAndTheLaterResultDecides) {
  loadMenuFetching(server_->url("record.json"));
  EXPECT_TRUE(own("CustomBtn"));
  loadMenuFetching(server_->url("second.json"));
  EXPECT_TRUE(own("CustomBtn"));
  EXPECT_EQ(prefs().getString(keys::Jlink), "https://games.example.org/mud-wars");
  // The failed third load hides the button, but the link from the second stays in the store, which
  // outlives the scenes.
  loadMenuFetching(server_->url("missing.json"));
  EXPECT_FALSE(own("CustomBtn"));
  EXPECT_EQ(prefs().getString(keys::Jlink), "https://games.example.org/mud-wars");
}

TEST_F(PromotionFetch, SceneEndingFirstDropsTheRequestCleanly) {
  deployment.jsonURL = server_->url("record.json");
  prefs().setInt(keys::onlyone, 2);
  load("Menu");
  load("Race");  // the menu and its request end at once
  // Extra frames after the switch give anything left of the ended request a chance to show itself.
  frames(3);
  EXPECT_EQ(engine.sceneName(), "Race");
  EXPECT_EQ(prefs().getString(keys::Jlink), "");
}

TEST_F(PromotionFetch, LinkThatIsNotAWebAddressIsNotOpened) {
  prefs().setInt(keys::onlyone, 2);
  load("Menu");
  // The link is put straight into the store, so OpenLink() is tested on the stored text itself.
  // The recorder must list the address as refused and not as opened.
  prefs().setString(keys::Jlink, "file:///etc/passwd");
  component<Demo>().OpenLink();
  EXPECT_TRUE(opener.opened().empty());
  EXPECT_EQ(opener.refused().size(), 1u);
}

}  // namespace
}  // namespace dr::test
