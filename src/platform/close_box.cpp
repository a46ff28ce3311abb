// The close box of a window that a box or dialog blocks. Qt drops the window
// manager's close request for a window a modal window blocks, so the close
// box of the window that ends the program did nothing while a box waited for
// an answer. The request is read here, before Qt drops it.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xproto.h>

#include "platform/qt_internal.h"

// Last: Xlib's macros (None, Bool, Status ...) would clash with Qt's names.
#include <X11/Xlib.h>

namespace vna::qt {

namespace {

class BlockedCloseFilter : public QAbstractNativeEventFilter {
 public:
  BlockedCloseFilter(std::function<QWidget*()> target, std::function<void()> act)
      : target_(std::move(target)), act_(std::move(act)) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (Display* dpy = x11 ? x11->display() : nullptr) {
      protocols_ = XInternAtom(dpy, "WM_PROTOCOLS", False);
      delete_window_ = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    }
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || protocols_ == 0) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (m->format != 32 || m->type != protocols_ || m->data.data32[0] != delete_window_) {
      return false;
    }
    QWidget* top = target_();
    if (!top || top->internalWinId() != m->window) return false;
    // Not blocked, Qt hands the request on itself.
    if (!QGuiApplication::modalWindow() && top->isEnabled()) return false;
    act_();
    return false;
  }

 private:
  std::function<QWidget*()> target_;
  std::function<void()> act_;
  unsigned long protocols_ = 0, delete_window_ = 0;
};

}  // namespace

void WatchBlockedCloseBox(std::function<QWidget*()> target, std::function<void()> act) {
  static BlockedCloseFilter* filter = nullptr;
  if (filter || QGuiApplication::platformName() != "xcb") return;
  filter = new BlockedCloseFilter(std::move(target), std::move(act));
  QCoreApplication::instance()->installNativeEventFilter(filter);
}

}  // namespace vna::qt
