// Dialog records and their modal runs: the window a box or dialog belongs
// to and what the window manager is told of it, modality that disables
// only the owner, the boxes and dialogs waiting for an answer, and the
// scripted answers of tests.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include "platform/qt_internal.h"
#include "platform/testhook.h"

namespace vna {

int dlg_result = 0;
std::string dlg_text1, dlg_text2, dlg_text3, dlg_text4, dlg_text5, dlg_text6, dlg_text7, dlg_text8,
    dlg_text9, dlg_text10;

std::string& DlgText(int n) {
  static std::string* const texts[] = {&dlg_text1, &dlg_text2, &dlg_text3, &dlg_text4, &dlg_text5,
                                       &dlg_text6, &dlg_text7, &dlg_text8, &dlg_text9, &dlg_text10};
  static std::string spare;
  if (n < 1 || n > 10) return spare;
  return *texts[n - 1];
}

namespace {

uint64_t g_modal_waits = 0;

}  // namespace

uint64_t ModalWaits() {
  return g_modal_waits;
}

namespace qt {

void CountModalWait() {
  ++g_modal_waits;
}

QWidget* OwnerWidget(Form* owner) {
  if (!owner || !owner->impl) return nullptr;
  return owner->impl->top;
}

void DisableOwner(Form* owner) {
  if (!owner || !owner->impl) return;
  if (owner->impl->disabled_by++ == 0 && owner->impl->top) owner->impl->top->setEnabled(false);
}

void EnableOwner(Form* owner) {
  if (!owner || !owner->impl) return;
  if (owner->impl->disabled_by > 0 && --owner->impl->disabled_by == 0 && owner->impl->top)
    owner->impl->top->setEnabled(true);
}

namespace {

// The window of every top-level widget in the chain of transient parents,
// starting with w's own.
std::vector<QWindow*> TransientChain(QWindow* w) {
  std::vector<QWindow*> chain;
  for (; w; w = w->transientParent()) chain.push_back(w);
  return chain;
}

// A window-modal box blocks, in Qt and in the window manager, every window
// that shares an ancestor with it, not only its owner: a second dialog of
// the same owner would be frozen too. Then the box is only transient.
bool WouldBlockOthers(QWidget* top, QWidget* owner) {
  const std::vector<QWindow*> owners = TransientChain(owner->windowHandle());
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == top || w == owner || !w->isVisible() || !w->isEnabled() || !w->windowHandle())
      continue;
    for (QWindow* a : TransientChain(w->windowHandle())) {
      if (std::find(owners.begin(), owners.end(), a) != owners.end()) return true;
    }
  }
  return false;
}

}  // namespace

namespace {

// The boxes and dialogs waiting for an answer now, innermost last.
std::vector<QPointer<QWidget>> g_modal_stack;

}  // namespace

QWidget* TopModal(const QWidget* except) {
  for (auto it = g_modal_stack.rbegin(); it != g_modal_stack.rend(); ++it) {
    if (*it && *it != except && (*it)->isVisible()) return *it;
  }
  return nullptr;
}

namespace {

// The window the program last gave the focus to, until the window manager
// has activated one: a window just opened (the Status window) may not have
// the focus yet when what it shows asks in a box.
QPointer<QWidget> g_focus_asked;

void AskFocus(QWidget* top) {
  static bool watching = false;
  if (!watching && qGuiApp) {
    watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* w) {
      if (w) g_focus_asked = nullptr;
    });
  }
  g_focus_asked = top;
}

// The window the person works in: the one just given the focus, else the
// active one.
QWidget* WorkingWindow() {
  if (g_focus_asked && g_focus_asked->isVisible() && !g_focus_asked->isMinimized())
    return g_focus_asked;
  return QApplication::activeWindow();
}

// The window or modeless dialog whose event is being handled, while shown.
QWidget* OpenedFrom(const QWidget* except) {
  if (!msg_form || !msg_form->impl || !msg_form->impl->top) return nullptr;
  QWidget* w = msg_form->impl->top;
  if (w == except || !w->isVisible() || w->isMinimized()) return nullptr;
  return w;
}

// Qt activates a window the person clicks even when it is disabled; one
// disabled under a box or dialog passes that on to the one waiting.
void WatchDisabledWindows() {
  static bool watching = false;
  if (watching || !qGuiApp) return;
  watching = true;
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* w) {
    if (!w) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowHandle() != w || top->isEnabled()) continue;
      const QPointer<QWidget> waiting = TopModal(top);
      if (!waiting) return;
      // Not from inside the activation being delivered.
      PostCall([waiting] {
        if (waiting && waiting->isVisible()) TakeFocus(waiting);
      });
      return;
    }
  });
}

}  // namespace

ModalGuard::ModalGuard(QWidget* w) : w_(w) {
  g_modal_stack.emplace_back(w);
  WatchDisabledWindows();
}
ModalGuard::~ModalGuard() {
  std::erase_if(g_modal_stack, [this](const QPointer<QWidget>& w) { return !w || w == w_; });
}

BoxParent ChooseParent(const QWidget* top, Form* owner) {
  QWidget* ow = OwnerWidget(owner);
  if (ow && !ow->isVisible()) ow = nullptr;
  // Another box or dialog waits for an answer: the new one belongs to it.
  // Owned by a window under it, it would be blocked by it (Qt and the window
  // manager block every window related to a window-modal one's owner) and
  // nothing could answer it. It blocks nothing itself: the one below may be
  // the panel whose buttons the box asks to use.
  if (QWidget* m = TopModal(top); m && m != ow) return {m, false};
  // Opened from another window (a chart's right click asking in a dialog of
  // the main window): above the window the person works in, which may stay
  // on top of its named owner.
  if (QWidget* from = OpenedFrom(top); from && from != ow) return {from, false};
  // The person works in a window that stays on top of the owner (the Status
  // window over the main window): above that one, or a click on it would
  // hide the box with its owner.
  if (QWidget* w = WorkingWindow();
      w && w != top && ow && w != ow && StaysOnTop(w) && !StaysOnTop(ow))
    return {w, false};
  return {ow, true};
}

QWidget* TieToOwner(QWidget* top, Form* owner, bool modal) {
  const BoxParent p = ChooseParent(top, owner);
  // Above a window that stays on top only with the same hint.
  if (p.parent && StaysOnTop(p.parent) && !StaysOnTop(top))
    top->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Never modal for a window that does not stay on top while the box does:
  // a window manager raises a modal box by raising its owner, among the
  // windows that do not stay on top, and the box would stay under another
  // window of ours that stays on top (the point window), raised or not.
  // The owner is still disabled, so it takes no input meanwhile.
  const bool same_layer = p.parent && StaysOnTop(top) == StaysOnTop(p.parent);
  // Set before the native window exists, which takes it over only then.
  top->setWindowModality(p.parent && p.may_block && modal && same_layer &&
                                 !WouldBlockOthers(top, p.parent)
                             ? Qt::WindowModal
                             : Qt::NonModal);
  if (!p.parent) return nullptr;
  top->winId();  // the native windows, so the relation reaches the window manager
  p.parent->winId();
  top->windowHandle()->setTransientParent(p.parent->windowHandle());
  return p.parent;
}

void TakeFocus(QWidget* top) {
  top->raise();
  top->activateWindow();
}

FocusKeeper::FocusKeeper() : had_(WorkingWindow()) {}

void FocusKeeper::GiveBack(QWidget* fallback) const {
  QWidget* to = fallback;
  if (had_ && had_->isVisible() && !had_->isMinimized() && had_->isEnabled()) to = had_;
  if (to) to->activateWindow();
}

std::string TransientOwnerName(QWidget* top) {
  QWindow* tp = top && top->windowHandle() ? top->windowHandle()->transientParent() : nullptr;
  if (!tp) return "";
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowHandle() == tp) return S(w->property("vna_record").toString());
  }
  return "?";
}

bool TopmostShown(const QWidget* except) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != except && w->isVisible() && !w->isMinimized() && StaysOnTop(w)) return true;
  }
  return false;
}

QWidget* ShownWindowOnTop() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && !w->isMinimized() && StaysOnTop(w) && !qobject_cast<QDialog*>(w))
      return w;
  }
  return nullptr;
}

QWidget* CommonDialogParent(Form* owner, bool& on_top) {
  QWidget* parent = ChooseParent(nullptr, owner).parent;
  on_top = TopmostShown(nullptr) || StaysOnTop(parent);
  // It runs modal, and a window manager raises a modal dialog through the
  // window it belongs to: on top, it belongs to a window on top as well, or
  // it stays under that window (the Smith chart), raised or not.
  if (on_top && !StaysOnTop(parent)) {
    if (QWidget* w = ShownWindowOnTop()) parent = w;
  }
  return parent;
}

bool IsWindowModal(QWidget* top) {
  return top && top->windowHandle() && top->windowHandle()->modality() == Qt::WindowModal;
}

namespace {

class DialogWidget : public QDialog {
 public:
  explicit DialogWidget(FormImpl* impl) : QDialog(nullptr), impl_(impl) {}
  ~DialogWidget() override { delete impl_; }

  // The close box and Esc: a modal dialog ends with 2 and its handler hears
  // nothing; a modeless one hears a close request.
  void CloseBox() {
    if (!impl_->form) return;
    auto* dlg = static_cast<Dialog*>(impl_->form);
    if (dlg->modeless) {
      PostImplEvent(impl_, kEvClose);
    } else {
      FinishDialog(*dlg, 2);
    }
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    CloseBox();
  }
  void reject() override { CloseBox(); }
  void accept() override {}
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      CloseBox();
      return;
    }
    QDialog::keyPressEvent(e);
  }

 private:
  FormImpl* impl_;
};

}  // namespace

namespace {
// What is waiting for a person now, so a request to end can close it.
std::vector<Dialog*> g_running_modals;
}  // namespace

void EndRunningDialogs() {
  for (Dialog* d : std::vector<Dialog*>(g_running_modals)) FinishDialog(*d, 2);
}

void FinishDialog(Dialog& dlg, int code) {
  FormImpl* impl = dlg.impl;
  if (!impl || impl->finished) return;
  impl->finished = true;
  impl->result = code;
  dlg.close_code = -1;
  if (impl->loop) {
    impl->loop->quit();
    return;  // RunModal tears the widgets down
  }
  // A modeless dialog goes at once.
  dlg.impl = nullptr;
  dlg.modeless = false;
  impl->form = nullptr;
  DeleteSoon(impl->top);
}

namespace {

FormImpl* NewDialogImpl(Dialog& dlg, Form* owner) {
  auto* impl = new FormImpl;
  impl->form = &dlg;
  impl->is_dialog = true;
  impl->owner = owner;
  ++dlg.instance;
  impl->instance = dlg.instance;
  auto* w = new DialogWidget(impl);
  w->setProperty("vna_record", Q(dlg.name));
  impl->top = w;
  impl->client = w;
  Qt::WindowFlags wf = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (dlg.style & kDlgCloseBox) wf |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
  if (TopmostShown(w)) wf |= Qt::WindowStaysOnTopHint;
  w->setWindowFlags(wf);
  w->setWindowTitle(Q(dlg.title));
  // Wider than defined when the caption needs it; the controls keep their
  // places.
  const int width = std::max(dlg.width, CaptionWidth(Q(dlg.title)));
  if (dlg.style & kDlgSizing) {
    w->resize(width, dlg.height);
  } else {
    w->setFixedSize(width, dlg.height);
  }
  impl->width = width;
  impl->height = dlg.height;
  dlg.impl = impl;
  dlg.close_code = -1;
  for (const ControlDef& def : dlg.controls) CreateControl(impl, def);
  SetInitialFocus(impl);
  return impl;
}

}  // namespace

// The next scripted answer for a dialog still open after a press, once its
// handler has finished with that press.
void ApplyAgainWhenHandled(Dialog& dlg, int inst);

void ApplyScriptedAnswer(Dialog& dlg) {
  if (!dlg.impl || dlg.impl->finished) return;
  testhook::Answer a;
  if (!testhook::TakeAnswer(a)) {
    FinishDialog(dlg, 2);
    return;
  }
  dlg.impl->scripted = true;
  if (a.act) a.act();
  if (!dlg.impl || dlg.impl->finished) return;
  // The caption a person sees: a handler may have retitled the dialog.
  const std::string shown = GetTitle(dlg);
  if (!a.caption.empty() && a.caption != shown)
    testhook::AddProblem("dialog \"" + shown + "\" got the answer meant for \"" + a.caption + "\"");
  FormImpl* impl = dlg.impl;
  for (auto& [id, text] : a.texts) {
    Control* c = impl->Find(id);
    if (!c) {
      testhook::AddProblem("dialog \"" + shown + "\" has no control " + std::to_string(id));
      continue;
    }
    SetCtlText(dlg, id, text);
    PostImplEvent(impl, kEvCommand, id);  // a person typing raises a change
  }
  for (auto& [id, on] : a.checks) {
    Control* c = impl->Find(id);
    auto* b = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
    if (!b) {
      testhook::AddProblem("dialog \"" + shown + "\" has no check box " + std::to_string(id));
      continue;
    }
    if (b->isChecked() != on) b->click();
  }
  if (a.close_box) {
    PostCall([&dlg, inst = dlg.instance] {
      if (dlg.impl && dlg.instance == inst)
        static_cast<DialogWidget*>(dlg.impl->top.data())->CloseBox();
    });
  } else {
    Control* c = impl->Find(a.press);
    auto* b = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
    if (b) {
      b->click();
    } else if (c) {
      PostImplEvent(impl, kEvCommand, a.press);
    } else {
      testhook::AddProblem("dialog \"" + shown + "\" has no control " + std::to_string(a.press) +
                           " to press");
    }
  }
  // Still open once that press has been handled (a refused value, say): the
  // next queued answer serves the same dialog, as a person would try again.
  ApplyAgainWhenHandled(dlg, dlg.instance);
}

void ApplyAgainWhenHandled(Dialog& dlg, int inst) {
  PostCall([&dlg, inst] {
    if (!dlg.impl || dlg.instance != inst || dlg.impl->finished) return;
    // The handler is still at the press: a box it shows (why what was typed
    // is refused) is answered first, as a person reads it before typing
    // again.
    if (dlg.impl->handler_depth > 0) {
      QTimer::singleShot(1, [&dlg, inst] { ApplyAgainWhenHandled(dlg, inst); });
      return;
    }
    ApplyScriptedAnswer(dlg);
  });
}

}  // namespace qt

using namespace qt;

void DefineDialog(Dialog& dlg, const std::string& title, int w, int h, unsigned style,
                  Handler handler, std::vector<ControlDef> controls) {
  dlg.defined = true;
  dlg.title = title;
  dlg.width = w;
  dlg.height = h;
  dlg.style = style;
  dlg.handler = std::move(handler);
  dlg.controls = std::move(controls);
}

int RunModal(Dialog& dlg, Form* owner) {
  const CountedModalWait counted;
  if (!dlg.defined || !PlatformReady()) {
    dlg_result = 0;
    return 0;
  }
  if (EndRequested()) {
    // The program is ending: answered as by the close box, without showing.
    testhook::LogDialog({dlg.title, 2, false, {}});
    dlg_result = 2;
    return 2;
  }
  if (dlg.IsOpen()) {
    // Already on screen (a second request while it waits): bring it forward.
    FocusForm(dlg);
    dlg_result = 2;
    return 2;
  }
  const FocusKeeper focus;
  FormImpl* impl = NewDialogImpl(dlg, owner);
  DisableOwner(owner);
  QWidget* top = impl->top;
  const QPointer<QWidget> above = TieToOwner(top, owner, true);
  top->show();
  const testhook::OwnerTie tie{TransientOwnerName(top), IsWindowModal(top), StaysOnTop(top)};
  CenterDialog(dlg);
  TakeFocus(top);
  const ModalGuard waiting(top);
  PostImplEvent(impl, kEvInitDialog);
  if (testhook::Enabled())
    PostCall([&dlg, inst = dlg.instance] {
      if (dlg.impl && dlg.instance == inst) ApplyScriptedAnswer(dlg);
    });
  QEventLoop loop;
  impl->loop = &loop;
  g_running_modals.push_back(&dlg);
  if (!impl->finished) loop.exec();
  std::erase(g_running_modals, &dlg);
  impl->loop = nullptr;
  const int code = impl->result;
  testhook::LogDialog({GetTitle(dlg), code, impl->scripted, tie});
  dlg.impl = nullptr;
  impl->form = nullptr;
  EnableOwner(owner);
  DeleteSoon(top);
  // Back to the window that had the focus, else to the one it was opened
  // over.
  focus.GiveBack(above ? above.data() : OwnerWidget(owner));
  dlg_result = code;
  return code;
}

void ShowModeless(Dialog& dlg, Form* owner) {
  if (!dlg.defined || !PlatformReady()) return;
  if (dlg.IsOpen()) {
    FocusForm(dlg);
    return;
  }
  dlg.modeless = true;
  FormImpl* impl = NewDialogImpl(dlg, owner);
  TieToOwner(impl->top, owner, false);
  impl->top->show();
  CenterDialog(dlg);
  TakeFocus(impl->top);
  PostImplEvent(impl, kEvInitDialog);
}

void CloseDialog(Dialog& dlg, int code) {
  if (!dlg.impl) return;
  if (dlg.impl->handler_depth > 0) {
    dlg.close_code = code;  // acted on when the handler returns
  } else {
    FinishDialog(dlg, code);
  }
}

void CenterDialog(Dialog& dlg) {
  if (!dlg.impl || !dlg.impl->top) return;
  int ax, ay, aw, ah;
  WorkArea(ax, ay, aw, ah);
  QRect area(ax, ay, aw, ah);
  QRect over = area;
  QWidget* ow = OwnerWidget(dlg.impl->owner);
  if (ow && ow->isVisible() && !ow->isMinimized()) over = ow->frameGeometry();
  QWidget* top = dlg.impl->top;
  // The whole frame is centred and kept on the screen, its title bar above
  // all: a frame taller than the room left keeps its top edge.
  const QMargins m = FrameMargins(top);
  const QRect outer = QRect(QPoint(0, 0), top->size()).marginsAdded(m);
  int x = over.x() + (over.width() - outer.width()) / 2;
  int y = over.y() + (over.height() - outer.height()) / 2;
  x = std::max(area.left(), std::min(x, area.x() + area.width() - outer.width()));
  y = std::max(area.top(), std::min(y, area.y() + area.height() - outer.height()));
  // Placed by its drawing area: where the frame goes is then the window
  // manager's to add, whether it has framed the dialog yet or not.
  top->setGeometry(QRect(QPoint(x + m.left(), y + m.top()), top->size()));
}

void FocusForm(Form& form) {
  if (!form.impl || !form.impl->top) return;
  QWidget* top = form.impl->top;
  // A window disabled under a box or dialog hands the focus on to the one
  // waiting for an answer, as a click on it does: raised above that one,
  // it would hide the question, and it takes no keys.
  if (!top->isEnabled()) {
    if (QWidget* waiting = TopModal()) top = waiting;
  }
  top->raise();
  top->activateWindow();
  top->setFocus();
  AskFocus(top);
}

}  // namespace vna
