// The window manager's title bar as it really is: the frame it puts around
// our windows, the width its buttons and edges take from the label, and the
// font it draws captions in, read from its own settings where it tells them.
// A caption measured in another font (the application's) comes out too
// narrow, and the window manager cuts it ("Por... Cal").
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMargins>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/qt_internal.h"

// Last: Xlib's macros (None, Bool, Status ...) would clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

namespace vna::qt {

namespace {

Display* XDisplay() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

std::optional<QByteArray> Property(Display* dpy, ::Window w, const char* name, Atom type) {
  Atom actual;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  std::optional<QByteArray> out;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 4096, False, type, &actual,
                         &format, &n, &after, &data) == Success &&
      data && actual == type) {
    const int bytes = format == 32 ? static_cast<int>(n * sizeof(long)) : static_cast<int>(n);
    out = QByteArray(reinterpret_cast<const char*>(data), bytes);
  }
  if (data) XFree(data);
  return out;
}

QString Utf8Property(Display* dpy, ::Window w, const char* name) {
  const auto v = Property(dpy, w, name, XInternAtom(dpy, "UTF8_STRING", False));
  return v ? QString::fromUtf8(*v) : QString();
}

// The name the window manager gives itself (EWMH), "" without one.
QString WmName(Display* dpy) {
  const auto check = Property(dpy, DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (!check || check->size() < static_cast<int>(sizeof(long))) return {};
  const auto w = static_cast<::Window>(*reinterpret_cast<const long*>(check->constData()));
  return Utf8Property(dpy, w, "_NET_WM_NAME");
}

// Fonts at the resolution the window manager's text renderer uses: the
// Xft.dpi resource, else the screen's own pixels per inch.
double XftDpi(Display* dpy) {
  if (const char* res = XResourceManagerString(dpy)) {
    static const QRegularExpression kDpi(R"((?:^|\n)Xft\.dpi:\s*([0-9.]+))");
    const auto m = kDpi.match(QString::fromUtf8(res));
    if (m.hasMatch() && m.captured(1).toDouble() > 0) return m.captured(1).toDouble();
  }
  const int scr = DefaultScreen(dpy);
  if (DisplayHeightMM(dpy, scr) > 0)
    return DisplayHeight(dpy, scr) * 25.4 / DisplayHeightMM(dpy, scr);
  return 96;
}

struct TitleFont {
  QString family = "sans";
  double points = 8;
  bool bold = true;
  bool italic = false;
};

// What openbox draws captions with: the fonts of the active and inactive
// title in its configuration, the buttons of its title layout, the shadow
// and padding of its theme.
struct OpenboxTitle {
  std::vector<TitleFont> fonts;
  int buttons = 4;  // letters of the title layout other than the label
  int shadow = 0;   // pixels the text's shadow adds
  int padding = 3;  // theme padding.width
};

QString FindConfig(Display* dpy) {
  QString path = Utf8Property(dpy, DefaultRootWindow(dpy), "_OB_CONFIG_FILE");
  if (!path.isEmpty() && QFile::exists(path)) return path;
  return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, "openbox/rc.xml");
}

QString FindThemerc(const QString& theme) {
  if (theme.isEmpty()) return {};
  const QString rel = theme + "/openbox-3/themerc";
  QStringList places = {QDir::homePath() + "/.themes/" + rel};
  for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    places << d + "/themes/" + rel;
  for (const QString& p : places)
    if (QFile::exists(p)) return p;
  return {};
}

void ReadConfig(const QString& path, OpenboxTitle& ob, QString& theme) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return;
  QXmlStreamReader xml(&f);
  bool in_theme = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == QLatin1String("theme")) in_theme = false;
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("theme")) {
      in_theme = true;
    } else if (in_theme && xml.name() == QLatin1String("name")) {
      theme = xml.readElementText().trimmed();
    } else if (in_theme && xml.name() == QLatin1String("titleLayout")) {
      const QString layout = xml.readElementText().trimmed();
      ob.buttons = static_cast<int>(layout.size()) - (layout.contains('L') ? 1 : 0);
    } else if (in_theme && xml.name() == QLatin1String("font")) {
      const QString place = xml.attributes().value("place").toString();
      if (place != "ActiveWindow" && place != "InactiveWindow") continue;
      TitleFont font;
      while (xml.readNextStartElement()) {
        const QString text = xml.readElementText().trimmed();
        if (xml.name() == QLatin1String("name")) font.family = text;
        if (xml.name() == QLatin1String("size") && text.toDouble() > 0)
          font.points = text.toDouble();
        if (xml.name() == QLatin1String("weight")) font.bold = text.toLower() == "bold";
        if (xml.name() == QLatin1String("slant")) font.italic = text.toLower() != "normal";
      }
      ob.fonts.push_back(font);
    }
  }
}

void ReadTheme(const QString& path, OpenboxTitle& ob) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  static const QRegularExpression kShadow(R"(shadowoffset=(-?\d+))");
  while (!f.atEnd()) {
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    const qsizetype colon = line.indexOf(':');
    if (line.startsWith('!') || colon < 0) continue;
    const QString key = line.left(colon).trimmed();
    const QString value = line.mid(colon + 1).trimmed();
    if (key == "padding.width") ob.padding = std::max(ob.padding, value.toInt());
    if (key.endsWith("label.text.font") && value.contains("shadow=y")) {
      const auto m = kShadow.match(value);
      ob.shadow = std::max(ob.shadow, m.hasMatch() ? std::abs(m.captured(1).toInt()) : 1);
    }
  }
}

// Read once: the window manager does not change under a running program.
const std::optional<OpenboxTitle>& Openbox(Display* dpy) {
  static std::optional<OpenboxTitle> ob;
  static bool read = false;
  if (read) return ob;
  read = true;
  if (WmName(dpy) != "Openbox") return ob;
  ob.emplace();
  QString theme = Utf8Property(dpy, DefaultRootWindow(dpy), "_OB_THEME");
  QString named;
  if (const QString config = FindConfig(dpy); !config.isEmpty()) ReadConfig(config, *ob, named);
  if (theme.isEmpty()) theme = named;
  if (const QString rc = FindThemerc(theme); !rc.isEmpty()) ReadTheme(rc, *ob);
  if (ob->fonts.empty()) ob->fonts.push_back(TitleFont{});
  return ob;
}

// The mapped children of an X window, with their places in it.
struct Part {
  ::Window w;
  QRect r;
};
std::vector<Part> MappedChildren(Display* dpy, ::Window parent) {
  std::vector<Part> out;
  ::Window root, up;
  ::Window* children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(dpy, parent, &root, &up, &children, &n)) return out;
  for (unsigned int i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable)
      out.push_back({children[i], QRect(a.x, a.y, a.width, a.height)});
  }
  if (children) XFree(children);
  return out;
}

// The widest part lying within `rows` from the top, at least `min_h` high
// (the thin strips along a title bar's edges are for resizing).
const Part* Widest(const std::vector<Part>& parts, int rows, int min_h) {
  const Part* best = nullptr;
  for (const Part& p : parts) {
    if (p.r.y() + p.r.height() > rows || p.r.height() < min_h) continue;
    if (!best || p.r.width() > best->r.width()) best = &p;
  }
  return best;
}

// Of a framed window, how much wider it is than the label its caption is
// drawn in: the label is the widest part of the frame's title bar (the
// buttons are squares beside it). 0 when the frame has no such parts.
int LabelOverhead(Display* dpy, QWidget* top, const QMargins& m) {
  const auto client = static_cast<::Window>(top->winId());
  ::Window frame = client;
  for (;;) {
    ::Window root, parent;
    ::Window* children = nullptr;
    unsigned int n;
    if (!XQueryTree(dpy, frame, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    frame = parent;
  }
  if (frame == client) return 0;
  const std::vector<Part> parts = MappedChildren(dpy, frame);
  const Part* title = Widest(parts, m.top(), m.top() / 2);
  if (!title) return 0;
  const std::vector<Part> pieces = MappedChildren(dpy, title->w);
  const Part* label = Widest(pieces, title->r.height(), title->r.height() / 2);
  if (!label || label->r.width() >= title->r.width()) return 0;
  return std::max(0, top->width() - label->r.width());
}

}  // namespace

QMargins FrameMargins(const QWidget* top) {
  // Without a window manager (the offscreen platform) there is no frame;
  // the margins such a platform reports are made up.
  if (QGuiApplication::platformName() == "offscreen") return {};
  auto of = [](const QWidget* w) {
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                    f.bottom() - g.bottom());
  };
  if (top && top->isVisible() && !of(top).isNull()) return of(top);
  // Not framed yet: the frame of the program's other windows with a title
  // bar, the tallest (the window manager draws them all alike).
  QMargins best;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == top || !w->isVisible() || w->isMinimized() ||
        (w->windowFlags() & Qt::WindowType_Mask) == Qt::Tool ||
        (w->windowFlags() & Qt::FramelessWindowHint))
      continue;
    const QMargins m = of(w);
    if (m.top() > best.top()) best = m;
  }
  return best;
}

int WmCaptionWidth(const QString& caption) {
  Display* dpy = XDisplay();
  if (!dpy) return 0;
  const std::optional<OpenboxTitle>& ob = Openbox(dpy);
  if (!ob) return 0;
  // The caption in each title font, at the window manager's resolution;
  // its text keeps 2 pixels clear on each side of the label, and the
  // shadow and rounding take a little more.
  QImage device(1, 1, QImage::Format_RGB32);
  const double dpi = XftDpi(dpy);
  device.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
  device.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
  double text = 0, height = 0;
  for (const TitleFont& tf : ob->fonts) {
    QFont f(tf.family);
    f.setPointSizeF(tf.points);
    f.setWeight(tf.bold ? QFont::Bold : QFont::Normal);
    f.setItalic(tf.italic);
    const QFontMetricsF fm(f, &device);
    // Its renderer may round each glyph's advance to whole pixels.
    double whole_pixels = 0;
    for (const QChar c : caption) whole_pixels += std::ceil(fm.horizontalAdvance(c));
    text = std::max({text, fm.horizontalAdvance(caption), whole_pixels});
    height = std::max(height, fm.height());
  }
  const int label = static_cast<int>(std::ceil(text)) + 4 + ob->shadow + 2;
  // Beside the label: measured on the windows the window manager has
  // framed (the one with the most buttons counts), else reckoned from the
  // frame it draws, a title bar's height for each button and the icon and
  // the padding at both ends.
  static int overhead = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->isMinimized() || (w->windowFlags() & Qt::WindowType_Mask) == Qt::Tool)
      continue;
    const QMargins m = FrameMargins(w);
    if (m.top() > 0) overhead = std::max(overhead, LabelOverhead(dpy, w, m));
  }
  if (overhead > 0) return label + overhead;
  const int bar = std::max(FrameMargins(nullptr).top(), static_cast<int>(std::ceil(height)) + 8);
  return label + (ob->buttons + 1) * bar + 2 * (ob->padding + 1);
}

int CaptionWidth(const QString& caption) {
  QFont f = QApplication::font();
  f.setBold(true);
  const QFontMetrics fm(f);
  const int common = fm.horizontalAdvance(caption.trimmed()) + 4 * (fm.height() + 8) + 16;
  return std::max(common, WmCaptionWidth(caption));
}

}  // namespace vna::qt
