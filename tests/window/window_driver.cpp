// A robot player for the real window: starts the game with --telemetry, reads where the road
// goes, and plays the race through the X server's own input path (XTest), as a person at the
// keyboard or the mouse would, or through a virtual SDL game pad inside the game's process.
//
//   dr_window_driver [--hands keys|mouse|pad] [--timeout S] [--shot-at S] -- GAME [ARGS...]
//
// keys: arrows for steering (held until the eased bar turns as far as wanted), Up held, Down on
// sharp bends, Enter at the first-race instructions. mouse: the right button is the throttle
// and the left button works the on-screen scheme the telemetry shows: "<"/">" held as the keys
// are, the pointer across the window for tilt, a drag round the wheel, a drag of the stick; the
// instructions' button is clicked.
// pad: the game runs in this process and a virtual pad's stick, triggers and A do the same.
// --shot-at S presses F12 (a screenshot into the data folder) S seconds into the race;
// --keep-telemetry FILE keeps the game's telemetry there, to see afterwards how it drove.
// Stops at the end screen; the exit code is the game's, or 3 when the race did not end.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/game_app.h"
#include "support/virtual_pad.h"
#include "vehicle/steer_ramp.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPi = 3.14159265358979;
// Roughly a quad bike's: the driver needs no more than that to aim.
constexpr double kWheelbaseM = 1.3;
// The first garage quad's; the bar's swing only slows a little with speed, so near enough.
constexpr double kTopSpeedKmh = 95.0;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int cx() const { return x + w / 2; }
  int cy() const { return y + h / 2; }
};

struct Telemetry {
  double t = 0;
  std::string scene, state;
  double x = 0, z = 0, headingDeg = 0, speedKmh = 0;
  std::vector<std::pair<double, double>> route;
  int scheme = 0, place = 0;
  int winW = 1280, winH = 720;
  std::map<std::string, Rect> ui;
};

std::string field(const std::string& line, const char* key) {
  const std::string k = std::string(" ") + key + "=";
  auto at = line.find(k);
  if (at == std::string::npos) {
    if (line.rfind(std::string(key) + "=", 0) != 0) return {};
    at = 0;
  } else {
    at += 1;
  }
  at += std::strlen(key) + 1;
  return line.substr(at, line.find(' ', at) - at);
}

Telemetry parse(const std::string& line) {
  Telemetry m;
  m.t = std::atof(field(line, "t").c_str());
  m.scene = field(line, "scene");
  m.state = field(line, "state");
  double y = 0;
  std::sscanf(field(line, "pos").c_str(), "%lf,%lf,%lf", &m.x, &y, &m.z);
  m.headingDeg = std::atof(field(line, "heading").c_str());
  m.speedKmh = std::atof(field(line, "speed").c_str());
  m.scheme = std::atoi(field(line, "scheme").c_str());
  m.place = std::atoi(field(line, "place").c_str());
  std::sscanf(field(line, "win").c_str(), "%dx%d", &m.winW, &m.winH);
  const std::string route = field(line, "route");
  for (std::size_t p = 0; p < route.size();) {
    double a = 0, b = 0;
    if (std::sscanf(route.c_str() + p, "%lf,%lf", &a, &b) == 2) m.route.emplace_back(a, b);
    auto n = route.find(';', p);
    p = n == std::string::npos ? route.size() : n + 1;
  }
  const std::string ui = field(line, "ui");
  for (std::size_t p = 0; p < ui.size();) {
    auto n = ui.find(';', p);
    std::string item = ui.substr(p, n == std::string::npos ? std::string::npos : n - p);
    auto colon = item.find(':');
    Rect r;
    if (colon != std::string::npos && std::sscanf(item.c_str() + colon + 1, "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) == 4)
      m.ui[item.substr(0, colon)] = r;
    p = n == std::string::npos ? ui.size() : n + 1;
  }
  return m;
}

// New whole lines of a file another process is still writing.
class Tail {
public:
  explicit Tail(std::string path) : path_(std::move(path)) {}
  ~Tail() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool next(std::string& line) {
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY);
    if (fd_ < 0) return false;
    for (;;) {
      auto nl = buf_.find('\n');
      if (nl != std::string::npos) {
        line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        return true;
      }
      char chunk[8192];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buf_.append(chunk, static_cast<std::size_t>(n));
    }
  }

private:
  std::string path_;
  std::string buf_;
  int fd_ = -1;
};

// What a player wants this moment: steer -1..1 (right positive), gas, brake; and whether to
// press the way on at a panel.
struct Wish {
  double steer = 0;
  bool gas = false, brake = false, nitro = false, confirm = false;
  bool reverse = false;  // backing out of a stop against something
};

// Pure pursuit along the route the telemetry gives (the waypoint last passed, then the next
// ones), slowing for sharp bends, and backing out when stuck.
class Pilot {
public:
  Wish decide(const Telemetry& m, double nowS) {
    Wish w;
    if (m.state == "instructions" || m.state == "paused") {
      w.confirm = true;
      return w;
    }
    if (m.state != "racing" || m.route.size() < 3) return w;
    const double fx = std::sin(m.headingDeg * kPi / 180), fz = std::cos(m.headingDeg * kPi / 180);
    const double rx = fz, rz = -fx;
    const double lookM = std::clamp(6.0 + m.speedKmh * 0.18, 8.0, 22.0);
    std::size_t leg = 0;
    auto [ax, az] = aimPoint(m, lookM, leg);
    const double dx = ax - m.x, dz = az - m.z;
    const double angle = std::atan2(dx * rx + dz * rz, dx * fx + dz * fz);
    // Pure pursuit: the wheel angle whose arc passes through the aim point, over the lock.
    const double wheelRad = std::atan(2.0 * kWheelbaseM * std::sin(angle) / std::hypot(dx, dz));
    // The lock narrows with speed; a little more than the ideal answers the tyres' slip.
    const double lockRad = 0.56 * (1.0 - 0.65 * std::clamp(m.speedKmh / 90.0, 0.0, 1.0));
    w.steer = std::clamp(1.5 * wheelRad / lockRad, -1.0, 1.0);

    // How much the road turns within braking reach ahead, against the speed.
    double turn = 0;
    for (std::size_t k = leg + 1; k + 1 < m.route.size(); ++k) {
      if (std::hypot(m.route[k].first - m.x, m.route[k].second - m.z) > 25.0 + m.speedKmh * 0.5) break;
      const double ux = m.route[k].first - m.route[k - 1].first, uz = m.route[k].second - m.route[k - 1].second;
      const double vx = m.route[k + 1].first - m.route[k].first, vz = m.route[k + 1].second - m.route[k].second;
      turn += std::abs(std::atan2(ux * vz - uz * vx, ux * vx + uz * vz));
    }
    const double limitKmh = turn > 1.2 ? 44 : turn > 0.8 ? 55 : turn > 0.5 ? 68 : turn > 0.3 ? 80 : 200;
    // Slow, the gas turns it round on full lock; fast, pointing away from the road, it waits.
    w.gas = (std::abs(angle) < 0.7 || m.speedKmh < 15) && m.speedKmh < limitKmh;
    w.brake = (std::abs(angle) > 1.0 && m.speedKmh > 25) || m.speedKmh > limitKmh + 12;
    // Nitro on a straight, as a player saves it for one.
    w.nitro = w.gas && turn < 0.15 && std::abs(w.steer) < 0.3 && m.speedKmh > 40;

    // Stuck against something: back off, wheel the other way, then go again.
    if (m.speedKmh > 4 || slowSinceS_ > nowS) slowSinceS_ = nowS;
    if (nowS - slowSinceS_ > 2.5 && reverseUntilS_ < nowS) reverseUntilS_ = nowS + 1.5;
    if (reverseUntilS_ > nowS) {
      w = Wish{};
      w.brake = w.reverse = true;
      w.steer = angle > 0 ? -1 : 1;
      slowSinceS_ = nowS;
    }
    return w;
  }

private:
  static std::pair<double, double> aimPoint(const Telemetry& m, double lookM, std::size_t& leg) {
    // The nearest point of the route's legs, then lookM metres on along them.
    leg = 0;
    double sx = m.route[0].first, sz = m.route[0].second, best = 1e18;
    for (std::size_t k = 0; k + 1 < m.route.size(); ++k) {
      const double ax = m.route[k].first, az = m.route[k].second;
      const double ex = m.route[k + 1].first - ax, ez = m.route[k + 1].second - az;
      const double len2 = ex * ex + ez * ez;
      const double t = len2 > 1e-6 ? std::clamp(((m.x - ax) * ex + (m.z - az) * ez) / len2, 0.0, 1.0) : 1.0;
      const double px = ax + ex * t, pz = az + ez * t, d = std::hypot(m.x - px, m.z - pz);
      if (d < best) {
        best = d;
        leg = k;
        sx = px;
        sz = pz;
      }
    }
    double left = lookM;
    for (std::size_t k = leg + 1; k < m.route.size(); ++k) {
      const double qx = m.route[k].first, qz = m.route[k].second;
      const double l = std::hypot(qx - sx, qz - sz);
      if (l >= left && l > 1e-6) return {sx + (qx - sx) * left / l, sz + (qz - sz) * left / l};
      left -= l;
      sx = qx;
      sz = qz;
    }
    return {sx, sz};
  }

  double slowSinceS_ = 1e18, reverseUntilS_ = -1;
};

// The hands: turn a wish into device input.
class Hands {
public:
  virtual ~Hands() = default;
  virtual void apply(const Wish& w, const Telemetry& m, double nowS) = 0;
  virtual void releaseAll() = 0;
};

class XHands : public Hands {
public:
  explicit XHands(Display* d) : d_(d) {}
  void setOrigin(int x, int y) {
    ox_ = x;
    oy_ = y;
  }

protected:
  void key(KeySym sym, bool down) {
    bool& held = keys_[sym];
    if (held == down) return;
    held = down;
    XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, sym), down ? True : False, CurrentTime);
  }
  void tapKey(KeySym sym) {
    key(sym, true);
    XFlush(d_);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    key(sym, false);
  }
  void moveTo(int x, int y) {
    if (x == mx_ && y == my_) return;
    mx_ = x;
    my_ = y;
    XTestFakeMotionEvent(d_, -1, ox_ + x, oy_ + y, CurrentTime);
  }
  void button(unsigned b, bool down) {
    bool& held = buttons_[b];
    if (held == down) return;
    held = down;
    XTestFakeButtonEvent(d_, b, down ? True : False, CurrentTime);
  }
  void click(const Rect& r) {
    button(1, false);
    moveTo(r.cx(), r.cy());
    XFlush(d_);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    button(1, true);
    XFlush(d_);
    std::this_thread::sleep_for(std::chrono::milliseconds(90));
    button(1, false);
  }
  void releaseInputs() {
    for (auto& [sym, held] : keys_)
      if (held) key(sym, false);
    for (auto& [b, held] : buttons_)
      if (held) button(b, false);
    XFlush(d_);
  }
  // Part-turns from on/off controls, which the game eases in and out: the key (or arrow) is
  // held while the bar, as the game swings it, is short of the wanted steer, and let go once it
  // is there, as a player watching the handlebars would. Returns -1 (left), 0 or 1 (right).
  int steerKey(double steer, const Telemetry& m, double nowS) {
    const float dtS = lastSteerS_ < 0 ? 0.0f : static_cast<float>(nowS - lastSteerS_);
    lastSteerS_ = nowS;
    bar_.step(static_cast<float>(steerDir_), static_cast<float>(m.speedKmh / kTopSpeedKmh), dtS);
    const double bar = bar_.value();
    steerDir_ = steer > bar + 0.05 ? 1 : steer < bar - 0.05 ? -1 : 0;
    return steerDir_;
  }

  Display* d_;
  int ox_ = 0, oy_ = 0, mx_ = -1, my_ = -1;
  std::map<KeySym, bool> keys_;
  std::map<unsigned, bool> buttons_;
  double lastConfirmS_ = -10;
  dr::SteerRamp bar_;
  double lastSteerS_ = -1;
  int steerDir_ = 0;
};

class KeyHands : public XHands {
public:
  using XHands::XHands;
  void apply(const Wish& w, const Telemetry& m, double nowS) override {
    if (w.confirm) {
      if (nowS - lastConfirmS_ > 1.0) {
        lastConfirmS_ = nowS;
        tapKey(XK_Return);
      }
      return;
    }
    const int dir = steerKey(w.steer, m, nowS);
    key(XK_Right, dir > 0);
    key(XK_Left, dir < 0);
    key(XK_Up, w.gas);
    key(XK_Down, w.brake);
    key(XK_Shift_L, w.nitro);
    XFlush(d_);
  }
  void releaseAll() override { releaseInputs(); }
};

class MouseHands : public XHands {
public:
  using XHands::XHands;
  void apply(const Wish& w, const Telemetry& m, double nowS) override {
    if (w.confirm) {
      auto ok = m.ui.find("Ok");
      if (ok != m.ui.end() && nowS - lastConfirmS_ > 1.0) {
        lastConfirmS_ = nowS;
        releaseInputs();
        click(ok->second);
      }
      return;
    }
    if (m.state != "racing") {
      releaseInputs();
      return;
    }
    auto rect = [&](const char* name) -> const Rect* {
      auto it = m.ui.find(name);
      return it == m.ui.end() ? nullptr : &it->second;
    };
    switch (m.scheme) {
      case 0: {  // "<" and ">" under the left button, the right button for gas
        // One pointer: braking would let go of the steering, so bends are taken off the gas
        // and the brake pedal is for backing out only.
        const Rect* target = nullptr;
        if (w.reverse) target = rect("Brake");
        else if (const int dir = steerKey(w.steer, m, nowS)) target = rect(dir > 0 ? "Right" : "Left");
        button(3, w.gas && !w.reverse);
        if (target) {
          moveTo(target->cx(), target->cy());
          button(1, true);
        } else {
          button(1, false);
        }
        break;
      }
      case 1: {  // the pointer's place across the window is the tilt; bends are taken off the gas
        const Rect* brake = rect("Brake");
        button(3, w.gas && !w.reverse);
        if (w.reverse && brake) {  // the pedal sits far left: backing out tilted left
          moveTo(brake->cx(), brake->cy());
          button(1, true);
          break;
        }
        button(1, false);
        const double x = m.winW * 0.5 + std::clamp(w.steer, -1.0, 1.0) * m.winW * 0.25;
        moveTo(static_cast<int>(std::lround(x)), m.winH / 2);
        break;
      }
      case 2: {  // a drag round the wheel's hub from its top, and the right button for gas
        const Rect* wheel = rect("Wheel");
        const Rect* brake = rect("Brake");
        button(3, w.gas && !w.reverse);
        if (w.reverse && brake) {  // as with the buttons, the brake pedal only backs out
          if (grabbed_) {
            button(1, false);
            grabbed_ = false;
          }
          moveTo(brake->cx(), brake->cy());
          button(1, true);
        } else if (wheel) {
          const double r = std::min(wheel->w, wheel->h) * 0.35;
          if (!grabbed_) {
            button(1, false);
            moveTo(wheel->cx(), static_cast<int>(wheel->cy() - r));
            XFlush(d_);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            button(1, true);
            grabbed_ = true;
            turnDeg_ = 0;
          }
          // A hand turns a wheel smoothly: at most 30 degrees between two looks, so the
          // game always sees the short way round.
          const double want = std::clamp(w.steer, -1.0, 1.0) * 110.0;
          turnDeg_ += std::clamp(want - turnDeg_, -30.0, 30.0);
          const double a = turnDeg_ * kPi / 180;
          moveTo(static_cast<int>(std::lround(wheel->cx() + std::sin(a) * r)),
                 static_cast<int>(std::lround(wheel->cy() - std::cos(a) * r)));
        }
        break;
      }
      case 3: {  // the stick: across steers, up is gas and down is brake
        const Rect* stick = rect("StickX");
        if (!stick) break;
        const double rr = std::min(stick->w, stick->h) * 0.5;
        const double travel = rr - rr * 0.36 * 0.6;
        double sx = std::clamp(w.steer, -1.0, 1.0), sy = 0;
        if (w.brake) sy = -0.8;
        else if (w.gas) sy = std::sqrt(std::max(0.0, 1.0 - sx * sx)) * 0.98;
        if (!grabbed_) {
          moveTo(stick->cx(), stick->cy());
          XFlush(d_);
          std::this_thread::sleep_for(std::chrono::milliseconds(40));
          button(1, true);
          grabbed_ = true;
        }
        moveTo(static_cast<int>(std::lround(stick->cx() + sx * travel)),
               static_cast<int>(std::lround(stick->cy() - sy * travel)));
        break;
      }
      default:
        break;
    }
    XFlush(d_);
  }
  void releaseAll() override {
    grabbed_ = false;
    releaseInputs();
  }

private:
  bool grabbed_ = false;
  double turnDeg_ = 0;
};

// A virtual pad attached inside the game's own process once its SDL is up; the game's view
// finds it through the hot-plug event as it would a real one.
class PadHands : public Hands {
public:
  bool attach() {
    index_ = dr::test::attachVirtualPad("Driver pad");
    if (index_ < 0) return false;
    joy_ = SDL_JoystickOpen(index_);
    if (joy_) releaseAll();
    return joy_ != nullptr;
  }
  void apply(const Wish& w, const Telemetry&, double nowS) override {
    if (!joy_) return;
    if (w.confirm) {
      const bool press = nowS - lastConfirmS_ > 1.0;
      if (press) lastConfirmS_ = nowS;
      SDL_JoystickSetVirtualButton(joy_, SDL_CONTROLLER_BUTTON_A, nowS - lastConfirmS_ < 0.15 ? 1 : 0);
      return;
    }
    SDL_JoystickSetVirtualButton(joy_, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualAxis(joy_, SDL_CONTROLLER_AXIS_LEFTX,
                               static_cast<Sint16>(std::lround(std::clamp(w.steer, -1.0, 1.0) * 32767)));
    // A trigger's axis runs from -32768 (let go) to 32767 (pressed home).
    SDL_JoystickSetVirtualAxis(joy_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, w.gas ? 32767 : -32768);
    SDL_JoystickSetVirtualAxis(joy_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, w.brake ? 32767 : -32768);
    SDL_JoystickSetVirtualButton(joy_, SDL_CONTROLLER_BUTTON_X, w.nitro ? 1 : 0);
  }
  void releaseAll() override { apply(Wish{}, Telemetry{}, 0); }

private:
  SDL_Joystick* joy_ = nullptr;
  int index_ = -1;
  double lastConfirmS_ = -10;
};

Window findWindow(Display* d, Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return w;
  }
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = findWindow(d, kids[i], title);
  if (kids) XFree(kids);
  return found;
}

int usage() {
  std::fprintf(stderr, "usage: dr_window_driver [--hands keys|mouse|pad] [--timeout S] [--shot-at S]\n"
                       "                        [--keep-telemetry FILE] -- GAME [ARGS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string hands = "keys";
  double timeoutS = 180, shotAtS = -1;
  std::string keepPath;
  std::vector<std::string> game;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--" && i + 1 < argc) {
      game.assign(argv + i + 1, argv + argc);
      break;
    }
    if (i + 1 >= argc) return usage();
    if (a == "--hands") hands = argv[++i];
    else if (a == "--timeout") timeoutS = std::atof(argv[++i]);
    else if (a == "--shot-at") shotAtS = std::atof(argv[++i]);
    else if (a == "--keep-telemetry") keepPath = argv[++i];
    else return usage();
  }
  if (game.empty() || (hands != "keys" && hands != "mouse" && hands != "pad")) return usage();

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "dr_window_driver: no X display (set DISPLAY)\n");
    return 2;
  }
  int ev = 0, er = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &ev, &er, &major, &minor)) {
    std::fprintf(stderr, "dr_window_driver: the X server has no XTest extension\n");
    return 2;
  }

  char tmpl[] = "/tmp/dr_telemetry_XXXXXX";
  const int tfd = keepPath.empty() ? ::mkstemp(tmpl) : -1;
  if (keepPath.empty() && tfd < 0) return 2;
  if (tfd >= 0) ::close(tfd);
  const std::string telemetryPath = keepPath.empty() ? std::string(tmpl) : keepPath;
  game.push_back("--telemetry");
  game.push_back(telemetryPath);

  // The game: a child process, or (for the virtual pad, which lives in SDL's own process)
  // a thread of this one.
  pid_t child = -1;
  std::thread inProcess;
  std::atomic<int> inProcessCode{-1};
  if (hands == "pad") {
    std::vector<std::string> args(game.begin() + 1, game.end());
    inProcess = std::thread([args, &inProcessCode] { inProcessCode = dr::runGame(args); });
  } else {
    child = ::fork();
    if (child == 0) {
      std::vector<char*> cargs;
      for (auto& s : game) cargs.push_back(s.data());
      cargs.push_back(nullptr);
      ::execvp(cargs[0], cargs.data());
      std::perror("dr_window_driver: exec");
      ::_exit(127);
    }
  }

  Pilot pilot;
  std::unique_ptr<Hands> h;
  XHands* xh = nullptr;
  if (hands == "keys") h = std::make_unique<KeyHands>(display);
  else if (hands == "mouse") h = std::make_unique<MouseHands>(display);
  if (h) xh = static_cast<XHands*>(h.get());
  PadHands* pad = nullptr;

  Tail tail(telemetryPath);
  const auto start = Clock::now();
  auto now = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  double raceStartS = -1, focusCheckS = 0;
  int livePlace = 0;
  Window win = 0;
  bool shotTaken = false, ended = false, gameGone = false;
  Telemetry m;
  std::string lastState;
  int gameCode = -1;
  while (now() < timeoutS) {
    std::string line;
    bool fresh = false;
    while (tail.next(line)) {
      m = parse(line);
      fresh = true;
      if (m.scene == "Race") livePlace = m.place;
    }
    if (child > 0) {
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) {
        gameGone = true;
        gameCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    } else if (inProcessCode >= 0) {
      gameGone = true;
      gameCode = inProcessCode;
    }
    if (fresh && m.state != lastState) {
      std::fprintf(stderr, "driver: %6.1f s  scene %s, %s\n", now(), m.scene.c_str(), m.state.c_str());
      lastState = m.state;
      if (m.state == "racing" && raceStartS < 0) raceStartS = now();
    }
    if (m.scene == "Ending") {
      ended = true;
      break;
    }
    if (gameGone) break;

    // The window's place on the screen, once it is there; and the keyboard's focus on it, in
    // case another window took it.
    if (xh && fresh && m.scene == "Race") {
      if (win && now() - focusCheckS > 1.0) {
        focusCheckS = now();
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus != win) XSetInputFocus(display, win, RevertToPointerRoot, CurrentTime);
      }
      if (!win) {
        win = findWindow(display, DefaultRootWindow(display), "Dust Riders");
        if (win) {
          int x = 0, y = 0;
          Window dummy;
          XTranslateCoordinates(display, win, DefaultRootWindow(display), 0, 0, &x, &y, &dummy);
          xh->setOrigin(x, y);
          XSetInputFocus(display, win, RevertToPointerRoot, CurrentTime);
          XTestFakeMotionEvent(display, -1, x + m.winW / 2, y + m.winH / 2, CurrentTime);
          XFlush(display);
        }
      }
    }
    if (hands == "pad" && !pad && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
      auto p = std::make_unique<PadHands>();
      if (p->attach()) {
        pad = p.get();
        h = std::move(p);
        std::fprintf(stderr, "driver: virtual pad attached\n");
      }
    }
    if (h && (xh || pad)) h->apply(pilot.decide(m, now()), m, now());
    if (!shotTaken && shotAtS >= 0 && raceStartS >= 0 && now() - raceStartS >= shotAtS) {
      shotTaken = true;
      XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_F12), True, CurrentTime);
      XFlush(display);
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_F12), False, CurrentTime);
      XFlush(display);
      std::fprintf(stderr, "driver: %6.1f s  screenshot (F12), place %d\n", now(), m.place);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (h) h->releaseAll();
  XFlush(display);
  const double totalS = now();

  // The game ends itself at the end screen when asked to (--until-scene Ending); otherwise,
  // or when the race never ended, it is stopped as a player closing the window would.
  if (!gameGone) {
    if (child > 0) {
      if (!ended) ::kill(child, SIGTERM);
      int status = 0;
      const auto waitStart = Clock::now();
      while (::waitpid(child, &status, WNOHANG) != child) {
        if (Clock::now() - waitStart > std::chrono::seconds(15)) ::kill(child, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      gameCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  if (inProcess.joinable()) {
    if (!ended) ::raise(SIGTERM);
    inProcess.join();
    gameCode = inProcessCode;
  }
  if (keepPath.empty()) ::unlink(telemetryPath.c_str());
  XCloseDisplay(display);
  std::fprintf(stderr, "driver: %s, %.1f s in all, %.1f s from the release; live place at the end %d\n",
               ended ? "reached the end screen" : "the race did not end", totalS,
               raceStartS >= 0 ? totalS - raceStartS : 0.0, livePlace);
  if (!ended) return 3;
  return gameCode < 0 ? 0 : gameCode;
}
