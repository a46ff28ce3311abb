/*
 * Starts an Xvfb server with openbox on it for a test, then answers questions about the screen by
 * reading the properties the window manager publishes on the root and client windows. The
 * constructor must run first: it fills name_ from Xvfb's reply, opens dpy_ on that name and waits
 * for openbox, and every later query goes through dpy_. The xdotool children reach the display
 * only through DISPLAY=name_. The Wait* methods are polling loops over the plain queries, sleeping
 * kPoll between tries until a deadline. Captions are read back by walking up to the frame openbox
 * put around a window and thresholding a screen grab.
 */
#include "wm/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "support/process.h"

extern char** environ;

namespace vna::test {

namespace {

using Clock = std::chrono::steady_clock;
// Pause between tries in every polling loop, so a 20 s wait makes at most about 400 tries.
constexpr std::chrono::milliseconds kPoll(50);

// The display number Xvfb chose, written to a pipe it was given (-displayfd).
pid_t StartXvfb(std::string& name, int width, int height) {
  // Both ends are close-on-exec, so the child keeps only the copy at kFd. Closing the parent's
  // write end after spawning makes read return 0 rather than block if Xvfb dies.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  constexpr int kFd = 9;  // the pipe's end as Xvfb sees it
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The dup2 target does not inherit close-on-exec, so this copy survives into Xvfb.
  posix_spawn_file_actions_adddup2(&actions, fds[1], kFd);
  const std::vector<std::string> args = {
      "Xvfb",      "-displayfd", std::to_string(kFd),
      "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
      "-nolisten", "tcp",        "-noreset"};
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // On spawn failure pid stays -1 and the read loop is skipped, so name is left untouched and the
  // constructor reports that Xvfb did not start.
  if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string number;
  const auto end = Clock::now() + std::chrono::seconds(20);
  // Reads one byte at a time up to the newline Xvfb writes after the number: "12\n" gives number
  // "12" and name ":12". A poll timeout just retries until the 20 s deadline.
  while (pid > 0 && Clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  // If Xvfb was spawned but never wrote, its pid is still returned, so the destructor stops it
  // even though the name is empty.
  if (!number.empty()) name = ":" + number;
  return pid;
}

// Takes pid by reference and resets it to -1, so a second call, or a call on a process that never
// started, does nothing.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  WaitProcess(pid, std::chrono::seconds(10));
  pid = -1;
}

// Returns an empty list when the property is missing, has another type or format, or the request
// fails. Xlib hands back format-32 data as an array of C long, hence the unsigned long cast. The
// 4096 length is counted in 32-bit units.
std::vector<unsigned long> Longs(Display* dpy, XWin w, const char* prop, Atom type) {
  std::vector<unsigned long> out;
  Atom actual;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, prop, False), 0, 4096, False, type, &actual,
                         &format, &n, &after, &data) == Success &&
      data && format == 32) {
    const auto* v = reinterpret_cast<unsigned long*>(data);
    out.assign(v, v + n);
  }
  if (data) XFree(data);
  return out;
}

}  // namespace

XSession::XSession(int width, int height) {
  xvfb_ = StartXvfb(name_, width, height);
  if (name_.empty()) {
    why_ = "Xvfb did not start";
    return;
  }
  // Retries for roughly 5 s (100 tries × 50 ms).
  for (int i = 0; i < 100 && !dpy_; ++i) {
    dpy_ = XOpenDisplay(name_.c_str());
    if (!dpy_) std::this_thread::sleep_for(kPoll);
  }
  // Windows come and go between listing them and asking about them: a
  // request about one that is gone fails, and only that request (Xlib's own
  // handler would end the test).
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  if (!dpy_) {
    why_ = "cannot open display " + name_;
    return;
  }
  wm_ = StartProcess({"openbox"}, {"DISPLAY=" + name_});
  // Up once it names itself on the root window.
  const auto end = Clock::now() + std::chrono::seconds(20);
  // A failed StartProcess (wm_ <= 0) skips the wait and leaves wm_ready_ false.
  while (wm_ > 0 && Clock::now() < end && !wm_ready_) {
    wm_ready_ =
        !Longs(dpy_, DefaultRootWindow(dpy_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
    if (!wm_ready_) std::this_thread::sleep_for(kPoll);
  }
  if (!wm_ready_) why_ = "openbox did not start";
}

// Closes the connection first, then stops the window manager, then the server.
XSession::~XSession() {
  if (dpy_) XCloseDisplay(dpy_);
  Stop(wm_);
  Stop(xvfb_);
}

std::vector<XWin> XSession::Stacking() {
  return Longs(dpy_, DefaultRootWindow(dpy_), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

std::string XSession::Title(XWin w) {
  std::string title;
  Atom actual;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(dpy_, "UTF8_STRING", False), &actual, &format, &n, &after,
                         &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), n);
  }
  if (data) XFree(data);
  return title;
}

// Walks the list from its end, the top, so the topmost match wins. rfind(prefix, 0) is a
// starts-with test, so an empty prefix matches the top window.
XWin XSession::Find(const std::string& prefix) {
  const std::vector<XWin> stack = Stacking();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (Title(*it).rfind(prefix, 0) == 0) return *it;
  }
  return 0;
}

XWin XSession::WaitFor(const std::string& prefix, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    if (XWin w = Find(prefix)) return w;
    // The clock is checked only after a try, so even a zero limit makes one attempt.
    if (Clock::now() >= end) return 0;
    std::this_thread::sleep_for(kPoll);
  }
}

bool XSession::WaitGone(const std::string& prefix, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    if (!Find(prefix)) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

XWin XSession::Focused() {
  Window focus;
  int revert;
  XGetInputFocus(dpy_, &focus, &revert);
  // None and PointerRoot name no single window, so no client holds the focus.
  if (focus == None || focus == PointerRoot) return 0;
  const std::vector<XWin> clients = Stacking();
  // The focus may lie on a window inside a client: climb to the client.
  for (Window w = focus; w && w != DefaultRootWindow(dpy_);) {
    if (std::find(clients.begin(), clients.end(), w) != clients.end()) return w;
    Window root, parent;
    Window* children = nullptr;
    unsigned int n;
    // A window that vanished mid-climb ends the search with 0.
    if (!XQueryTree(dpy_, w, &root, &parent, &children, &n)) break;
    if (children) XFree(children);
    w = parent;
  }
  return 0;
}

bool XSession::WaitFocus(XWin w, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    if (Focused() == w) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

int XSession::StackIndex(XWin w) {
  const std::vector<XWin> stack = Stacking();
  auto it = std::find(stack.begin(), stack.end(), w);
  return it == stack.end() ? -1 : static_cast<int>(it - stack.begin());
}

QRect XSession::Rect(XWin w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy_, w, &a)) return {};
  int x = 0, y = 0;
  Window child;
  // a.x and a.y are relative to the parent, which is the frame once managed, so the origin is
  // translated into root coordinates instead.
  XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
  return QRect(x, y, a.width, a.height);
}

void XSession::FrameExtents(XWin w, int& left, int& right, int& top, int& bottom) {
  const auto v = Longs(dpy_, w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  left = right = top = bottom = 0;
  // Fewer than four values, e.g. a missing property, leaves all four at zero.
  if (v.size() < 4) return;
  left = static_cast<int>(v[0]);
  right = static_cast<int>(v[1]);
  top = static_cast<int>(v[2]);
  bottom = static_cast<int>(v[3]);
}

QRect XSession::FrameRect(XWin w) {
  int l, r, t, b;
  FrameExtents(w, l, r, t, b);
  if (l + r + t + b == 0) return {};
  // Grows the area outward by each extent: Rect (100,50,400,300) with left 1, right 1, top 20,
  // bottom 1 gives (99,30,402,321).
  return Rect(w).adjusted(-l, -t, r, b);
}

QRect XSession::ScreenRect() {
  return QRect(0, 0, DisplayWidth(dpy_, DefaultScreen(dpy_)),
               DisplayHeight(dpy_, DefaultScreen(dpy_)));
}

namespace {

// A window with its position relative to its parent.
struct Child {
  Window w;
  int x, y, width, height;
};

// The mapped children of a window, with their places inside it.
std::vector<Child> MappedChildren(Display* dpy, Window parent) {
  std::vector<Child> out;
  Window root, up;
  Window* children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(dpy, parent, &root, &up, &children, &n)) return out;
  for (unsigned int i = 0; i < n; ++i) {
    XWindowAttributes a;
    // Only viewable children count, so unmapped buttons or parts are ignored.
    if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable)
      out.push_back({children[i], a.x, a.y, a.width, a.height});
  }
  if (children) XFree(children);
  return out;
}

// The widest of them that lies within `rows` from the top and is at least
// `min_height` high (thin strips along the edges are for resizing).
const Child* Widest(const std::vector<Child>& cs, int rows, int min_height) {
  const Child* best = nullptr;
  for (const Child& c : cs) {
    // Skips children that reach below rows or are thinner than min_height; on a tie the first one
    // found stays. With rows 20 and min_height 10, a 1200×20 bar at y 0 qualifies, while a 1×1200
    // edge strip does not.
    if (c.y + c.height > rows || c.height < min_height) continue;
    if (!best || c.width > best->width) best = &c;
  }
  return best;
}

}  // namespace

QImage XSession::TitleInk(XWin w) {
  // The frame: the window's ancestor just below the root. Its title bar is
  // its widest part above the window, and the label the widest part of that
  // (the buttons are squares beside it).
  Window frame = w;
  // Climbs until the parent is the root; a failed query, such as on a window that is gone, yields
  // a null image.
  for (;;) {
    Window root, parent;
    Window* children = nullptr;
    unsigned int n;
    if (!XQueryTree(dpy_, frame, &root, &parent, &children, &n)) return {};
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    frame = parent;
  }
  int l, r, t, b;
  FrameExtents(w, l, r, t, b);
  const std::vector<Child> parts = MappedChildren(dpy_, frame);
  // The top extent is taken as the title bar's depth; with no top extent no part qualifies and the
  // result is null.
  const Child* title = Widest(parts, t, t / 2);
  if (!title) return {};
  const std::vector<Child> pieces = MappedChildren(dpy_, title->w);
  const Child* label = Widest(pieces, title->height, title->height / 2);
  if (!label) return {};
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(dpy_, label->w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
  const QImage shot = Grab().copy(x, y, label->width, label->height);
  // White text; the title bar behind it and the text's shadow are darker.
  QRect ink;
  // The first pass finds the bounding box of all pixels with gray ≥ 230. The second writes those
  // pixels into a mono image of that box, so two captions are equal only when both box and bits
  // match.
  for (int py = 0; py < shot.height(); ++py)
    for (int px = 0; px < shot.width(); ++px)
      if (qGray(shot.pixel(px, py)) >= 230) ink |= QRect(px, py, 1, 1);
  if (ink.isEmpty()) return {};
  QImage out(ink.size(), QImage::Format_Mono);
  out.fill(0);
  for (int py = 0; py < ink.height(); ++py)
    for (int px = 0; px < ink.width(); ++px)
      if (qGray(shot.pixel(ink.x() + px, ink.y() + py)) >= 230) out.setPixel(px, py, 1);
  return out;
}

QImage XSession::WholeTitleInk(const std::string& title) {
  // Sets both _NET_WM_NAME and the older WM_NAME (via XStoreName), so the caption shows whichever
  // one openbox reads.
  const Window w = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1200, 40, 0, 0,
                                       WhitePixel(dpy_, DefaultScreen(dpy_)));
  XChangeProperty(dpy_, w, XInternAtom(dpy_, "_NET_WM_NAME", False),
                  XInternAtom(dpy_, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  XStoreName(dpy_, w, title.c_str());
  XMapWindow(dpy_, w);
  XFlush(dpy_);
  QImage ink;
  // Managed, active, and its caption drawn alike twice in a row.
  const auto end = Clock::now() + std::chrono::seconds(10);
  // last takes ink after every pass, including passes skipped while unfocused. The loop ends when
  // two successive reads are equal and non-null; on timeout the last read, possibly null, is
  // returned.
  for (QImage last; Clock::now() < end; last = ink) {
    std::this_thread::sleep_for(kPoll);
    if (Focused() != w) continue;
    ink = TitleInk(w);
    if (!ink.isNull() && ink == last) break;
  }
  XDestroyWindow(dpy_, w);
  XFlush(dpy_);
  // Waits up to about 5 s for the window to leave the stacking list, so later Find and Stacking
  // calls do not see it.
  for (int i = 0; i < 100 && StackIndex(w) >= 0; ++i) std::this_thread::sleep_for(kPoll);
  return ink;
}

bool XSession::PopupShown() {
  Window root, parent;
  Window* children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n)) return false;
  bool shown = false;
  // Stops at the first qualifying window.
  for (unsigned int i = 0; i < n && !shown; ++i) {
    XWindowAttributes a;
    // A menu: a window of its own that the window manager leaves alone;
    // tool tips are lower than any menu.
    shown = XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable &&
            a.override_redirect && a.width > 40 && a.height > 40;
  }
  if (children) XFree(children);
  return shown;
}

bool XSession::WaitPopup(std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    if (PopupShown()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

QImage XSession::Grab() {
  const int w = DisplayWidth(dpy_, DefaultScreen(dpy_));
  const int h = DisplayHeight(dpy_, DefaultScreen(dpy_));
  XImage* xi = XGetImage(dpy_, DefaultRootWindow(dpy_), 0, 0, w, h, AllPlanes, ZPixmap);
  QImage img(w, h, QImage::Format_RGB32);
  // On failure the result is still screen-sized, just black.
  if (!xi) {
    img.fill(Qt::black);
    return img;
  }
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const unsigned long p = XGetPixel(xi, x, y);
      // Takes red, green and blue from bits 16–23, 8–15 and 0–7 of each pixel, the layout of the
      // 24-bit screen requested from Xvfb.
      row[x] = qRgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  }
  XDestroyImage(xi);
  return img;
}

void XSession::Shot(const std::string& folder, const std::string& name) {
  // Creates any missing folders along the path; existing ones are fine.
  std::filesystem::create_directories(folder);
  Grab().save(QString::fromStdString(folder + "/" + name + ".png"));
}

int XSession::Xdo(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t pid = StartProcess(all, {"DISPLAY=" + name_});
  // -1 when xdotool could not be started; otherwise the result of waiting up to 20 s for it.
  return pid > 0 ? WaitProcess(pid, std::chrono::seconds(20)) : -1;
}

void XSession::Click(int x, int y, int button) {
  // --sync makes xdotool wait until the pointer has arrived before clicking.
  Xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click",
       std::to_string(button)});
}

void XSession::Keys(const std::vector<std::string>& keys) {
  // A 60 ms pause between keystrokes.
  std::vector<std::string> args = {"key", "--delay", "60"};
  args.insert(args.end(), keys.begin(), keys.end());
  Xdo(args);
}

void XSession::Type(const std::string& text) {
  Xdo({"type", "--delay", "60", text});
}

}  // namespace vna::test
