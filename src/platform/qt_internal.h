// Qt side of the platform layer; only src/platform/ includes this.
#pragma once

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui.h"

class QEventLoop;
class QMenuBar;
class QAction;
class QButtonGroup;

namespace vna::qt {

inline QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
inline std::string S(const QString& s) {
  return s.toUtf8().toStdString();
}
inline QColor Color(int packed) {
  return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}
inline int Packed(const QColor& c) {
  return c.red() + 256 * c.green() + 65536 * c.blue();
}
// Captions are shown as they stand: "&" is no mnemonic here.
inline QString Literal(const std::string& s) {
  return Q(s).replace("&", "&&");
}
// CR LF, CR alone and LF alone are all line breaks.
QString NormalizeBreaks(const std::string& s);

// The width a frame needs to show its caption whole ("P... Cal" otherwise).
// Measured against the window manager's own title bar where it tells how it
// draws it (WmCaptionWidth); at least the common measure: the caption in a
// bold title font of the application, and room for the frame's icon and
// three buttons (a title bar's height each) and its edges. Boxes and
// dialogs are never narrower.
int CaptionWidth(const QString& caption);
// The window width the window manager needs to draw the caption whole in its
// title bar: the caption in the font it draws captions in, at its
// resolution, and the width its buttons and edges take beside the label
// (measured on a window it framed). 0 when it does not tell (no X11, or a
// window manager whose settings are not known).
int WmCaptionWidth(const QString& caption);
// The frame the window manager puts around a top-level widget: its own once
// the window manager has framed it, else that of the program's other shown
// windows with a title bar (the window manager frames them alike); none
// without a window manager.
QMargins FrameMargins(const QWidget* top);

// Fonts at a fixed 96 dpi, so layouts computed from text extents are the same
// on every machine and headless; "arial" is Liberation Sans, "courier"
// Liberation Mono.
QFont MakeFont(const std::string& face, int points, int weight, bool italic);

// Draws a line of the state's pen into a 32-bit image (exclusive-or when the
// state says so) and returns the area it touched.
QRect RasterLine(QImage& img, const DrawState& s, int x1, int y1, int x2, int y2);

// The pixels of a 32-bit image taken once for many lines (taking them costs
// more than a short line); no pixels (a null image or another depth) draws
// nothing. Valid until the image is changed or shared by other means.
struct RasterTarget {
  uchar* bits = nullptr;
  qsizetype stride = 0;
  int width = 0, height = 0;
};
RasterTarget PrepareRaster(QImage& img);
struct LinePen {
  int color, style, width;
  bool xor_mode;
};
QRect RasterLine(const RasterTarget& t, const LinePen& pen, int x1, int y1, int x2, int y2);

}  // namespace vna::qt

namespace vna {

struct Control {
  CtlKind kind;
  int id;
  unsigned flags;
  QPointer<QWidget> widget;
  QWidget* edit = nullptr;  // the text part of a combo box
  QWidget* list = nullptr;  // the list part of a simple combo box
  int text_color = -1, background = -1, hover = -1;
  std::string tip;
};

struct FormImpl {
  Form* form = nullptr;
  int instance = 0;  // the form's instance this widget set belongs to
  bool is_dialog = false;
  QPointer<QWidget> top;     // the top-level widget
  QPointer<QWidget> client;  // where drawing happens and controls live
  QPointer<QMenuBar> menubar;
  QImage image;  // windows: the backing image
  QRect dirty;   // part of the image already queued for a repaint since the last paint
  std::vector<Control> controls;
  std::map<int, QButtonGroup*> radio_groups;
  std::vector<MenuItem> menu_tree;
  std::multimap<int, QAction*> actions;
  Form* owner = nullptr;
  int disabled_by = 0;  // modal dialogs and boxes owned by this form
  QEventLoop* loop = nullptr;
  int result = 2;
  bool finished = false;
  bool scripted = false;  // a test answered it
  bool tips_active = true;
  int tip_delay_ms = -1;  // the automatic tip times' base, -1 = the platform's own
  bool user_moved = false;
  int handler_depth = 0;                    // > 0 while this form's handler runs
  int width = 0, height = 0;                // outer size as opened, then as resized
  int opened_width = 0, opened_height = 0;  // the size the program opened it with
  bool setting_text = false;  // set while the program changes a control, so no event is raised

  Control* Find(int id);
  const Control* Find(int id) const;
};

}  // namespace vna

namespace vna::qt {

// Posts an event raised by this widget set; dropped if the form was closed
// or reopened before it is handled.
void PostImplEvent(FormImpl* impl, int id, int ctl = 0, int wparam = 0, int x = 0, int y = 0,
                   int menu = 0);
// The top-level widget whose event is being handled (nullptr: none). It
// outlives its form's closing until the handler returns, so it still tells
// what the form was like when the form re-creates itself from this event.
QWidget* HandledWidget();
// Runs a form's handler for an event now (fields filled, then restored).
void Dispatch(Form* form, int instance, int id, int ctl, int wparam, int x, int y, int menu);
// Runs fn on the dispatcher after the events already posted: never from
// inside a Qt signal or a widget's own event function.
void PostCall(std::function<void()> fn);
// Widgets are deleted by the layer between events, never while delivering one.
void DeleteSoon(QObject* obj);
void DeleteGarbage();

// Owner bookkeeping for modal dialogs and boxes: only the owner is disabled.
void DisableOwner(Form* owner);
void EnableOwner(Form* owner);
QWidget* OwnerWidget(Form* owner);
// Where a box or dialog opened now belongs: the window it stays above
// (transient for), and whether it may be modal for it. Another box or dialog
// waiting for an answer takes it (owned by a window under that one it would
// be blocked and nothing could answer it), and blocks nothing; else the
// window the person works in when that is not the named owner (a chart that
// stays on top of it), and blocks nothing, be it the window whose event is
// handled or one on top that has (or was just given) the focus; else the
// owner. A hidden, closed or absent owner leaves the box on its own.
struct BoxParent {
  QWidget* parent = nullptr;
  bool may_block = true;
};
BoxParent ChooseParent(const QWidget* top, Form* owner);
// Tells the window manager where a box or dialog belongs, so it stays above
// that window: transient for it and, for modal runs over their owner,
// window-modal; with the on-top hint when that window stays on top. Call
// before showing it, after DisableOwner. Returns the window (or nullptr).
QWidget* TieToOwner(QWidget* top, Form* owner, bool modal);
// The innermost box or dialog on the screen that waits for an answer, other
// than `except` (nullptr: none).
QWidget* TopModal(const QWidget* except = nullptr);
// Raises a box or dialog just shown and gives it the keyboard focus.
void TakeFocus(QWidget* top);
// A message box or modal dialog is asked for: one more for ModalWaits.
void CountModalWait();
// Counts a box or dialog in ModalWaits as it is asked for and again as it
// is answered, so that what happened while it waited (a reading that a
// handler took meanwhile, then a reset) is never taken for what held
// before it.
struct CountedModalWait {
  CountedModalWait() { CountModalWait(); }
  ~CountedModalWait() { CountModalWait(); }
  CountedModalWait(const CountedModalWait&) = delete;
  CountedModalWait& operator=(const CountedModalWait&) = delete;
};
// The window that has the keyboard focus when a box or dialog opens (or
// was just given it and waits for the window manager), given it back when
// that closes: the point window a box of the main window was shown over,
// not the main window hidden behind it.
class FocusKeeper {
 public:
  FocusKeeper();
  // To the window kept while it is shown and takes input, else to
  // `fallback` (when not nullptr).
  void GiveBack(QWidget* fallback) const;

 private:
  QPointer<QWidget> had_;
};
// A box or dialog waiting for an answer while the object lives. Meanwhile a
// window disabled under it that the person activates (a click on the owner)
// hands the focus on to it and raises it, so a box covered by another
// window comes back.
class ModalGuard {
 public:
  explicit ModalGuard(QWidget* w);
  ~ModalGuard();
  ModalGuard(const ModalGuard&) = delete;
  ModalGuard& operator=(const ModalGuard&) = delete;

 private:
  QWidget* w_;
};
// The record name of the window a box or dialog is transient for ("" when
// none), and whether it is window-modal: what the window manager is told.
std::string TransientOwnerName(QWidget* top);
bool IsWindowModal(QWidget* top);
// The window asked the window manager to keep it above other windows.
bool StaysOnTop(const QWidget* top);
// A shown, not minimised window of the program (other than `except`) stays
// on top: what opens now must stay on top too, or it opens under it. Boxes,
// dialogs and the common dialogs follow it.
bool TopmostShown(const QWidget* except);
// A shown, not minimised window of the program (no box or dialog) that
// stays on top, nullptr when none.
QWidget* ShownWindowOnTop();
// The window a common dialog (file, colour) opened now belongs to, and
// whether it stays on top.
QWidget* CommonDialogParent(Form* owner, bool& on_top);

// The largest backing image kept for a window: as large as the window was
// opened, or as the whole desktop where that is larger. A window made larger
// than that (a window manager may allow up to 32767 pixels a side) shows no
// more of the program's drawing than the desktop holds, and the program
// re-creates its main window held to the screen at the next mouse move.
QSize MostImageSize(int opened_width, int opened_height);
// A white 32-bit image whose bytes are counted below, or a null one when
// the memory cannot be had.
QImage BackingImage(int w, int h);
// Bytes of the images of windows held now (backing images and the pictures
// read from windows), and the most held at once since ResetImageBytesPeak:
// what a resize costs, for the tests.
qint64 ImageBytesHeld();
qint64 ImageBytesPeak();
void ResetImageBytesPeak();

// Builds one control inside the form's client widget.
void CreateControl(FormImpl* impl, const ControlDef& def);
// A push button in its control's colours (the platform's face when none).
void StyleButton(Control& c);
// The focus to a dialog's first tab stop, else to its first field that
// takes text.
void SetInitialFocus(FormImpl* impl);
// Ends every running modal dialog with 2.
void EndRunningDialogs();
void FinishDialog(Dialog& dlg, int code);
// Ends every running modal dialog with 2 and every open message box as its
// close box would.
void EndAllModals();
// Calls act when the window manager asks to close target()'s window while a
// box or dialog blocks it (a request Qt itself drops). X11 only.
void WatchBlockedCloseBox(std::function<QWidget*()> target, std::function<void()> act);
void ApplyScriptedAnswer(Dialog& dlg);

int VirtualKey(int qt_key, Qt::KeyboardModifiers mods);

}  // namespace vna::qt
