// Message boxes and the common dialogs (file, colour), their answers given
// back as the program numbers them.
#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/debug_out.h"
#include "platform/line_breaks.h"
#include "platform/qt_internal.h"
#include "platform/testhook.h"

namespace vna {
namespace qt {

namespace {
// The boxes on the screen now, so a request to end can close them.
std::vector<QPointer<QMessageBox>> g_open_boxes;
}  // namespace

void EndAllModals() {
  EndRunningDialogs();
  for (const QPointer<QMessageBox>& box : std::vector<QPointer<QMessageBox>>(g_open_boxes))
    if (box) box->close();
}

}  // namespace qt

using namespace qt;

void EndWaitingModals() {
  EndAllModals();
}

namespace {

struct BoxButton {
  int id;
  QMessageBox::StandardButton qt;
};

std::vector<BoxButton> BoxButtons(int buttons) {
  switch (buttons) {
    case kMbOkCancel:
      return {{kIdOk, QMessageBox::Ok}, {kIdCancel, QMessageBox::Cancel}};
    case kMbAbortRetryIgnore:
      return {{kIdAbort, QMessageBox::Abort},
              {kIdRetry, QMessageBox::Retry},
              {kIdIgnore, QMessageBox::Ignore}};
    case kMbYesNo:
      return {{kIdYes, QMessageBox::Yes}, {kIdNo, QMessageBox::No}};
    default:
      return {{kIdOk, QMessageBox::Ok}};
  }
}

// Closing a box without a button: never a Yes.
int EscapeId(int buttons) {
  switch (buttons) {
    case kMbOkCancel:
      return kIdCancel;
    case kMbAbortRetryIgnore:
      return kIdIgnore;
    case kMbYesNo:
      return kIdNo;
    default:
      return kIdOk;
  }
}

// A Return key pressed and let go where the box's keys go.
void PressReturn(QWidget* box) {
  QWidget* to = box->focusWidget() ? box->focusWidget() : box;
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(to, &down);
  if (!box->isVisible()) return;
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(to, &up);
}

// The button Return presses: the one the caller names, else the first. A
// button the box has not is the caller's slip: Return then gives what the
// close box gives (never a Yes), not the first button.
int DefaultId(const std::vector<BoxButton>& list, int buttons, int wanted,
              const std::string& caption) {
  if (wanted == 0) return list.front().id;
  for (const BoxButton& b : list)
    if (b.id == wanted) return wanted;
  const std::string slip = "message box \"" + caption + "\" has no button " +
                           std::to_string(wanted) + " to be its default";
  testhook::AddProblem(slip);
  DebugOutput(slip);
  return EscapeId(buttons);
}

// The form BoxesBeside keeps boxes off.
Form* g_boxes_beside = nullptr;

// Moves a box not yet shown beside the form it must leave uncovered: below,
// above, right or left of its frame, the first side where the whole frame
// of the box fits the work area; nowhere when none does.
void PlaceBeside(QWidget* box, const Form* form) {
  if (!form || !form->impl || !form->impl->top) return;
  const QWidget* panel = form->impl->top;
  if (!panel->isVisible() || panel->isMinimized()) return;
  int ax, ay, aw, ah;
  WorkArea(ax, ay, aw, ah);
  const QRect area(ax, ay, aw, ah);
  const QRect beside = panel->frameGeometry();
  box->adjustSize();
  const QMargins m = FrameMargins(box);
  const QRect outer = QRect(QPoint(0, 0), box->size()).marginsAdded(m);
  const int w = outer.width(), h = outer.height();
  const auto across = [&](int centre, int size, int lo, int hi) {
    return std::max(lo, std::min(centre - size / 2, hi - size + 1));
  };
  const int cx = across(beside.center().x(), w, area.left(), area.right());
  const int cy = across(beside.center().y(), h, area.top(), area.bottom());
  const QPoint places[] = {{cx, beside.bottom() + 1},
                           {cx, beside.top() - h},
                           {beside.right() + 1, cy},
                           {beside.left() - w, cy}};
  for (const QPoint& p : places) {
    const QRect frame(p, outer.size());
    if (!area.contains(frame) || frame.intersects(beside)) continue;
    // Placed by its drawing area: the window manager adds the frame.
    box->setGeometry(QRect(QPoint(p.x() + m.left(), p.y() + m.top()), box->size()));
    return;
  }
}

}  // namespace

BoxesBeside::BoxesBeside(Form& form) : kept_(g_boxes_beside) {
  g_boxes_beside = &form;
}

BoxesBeside::~BoxesBeside() {
  g_boxes_beside = kept_;
}

int MsgBox(Form* owner, const std::string& text, const std::string& caption, int buttons, int icon,
           bool topmost, int default_button) {
  const CountedModalWait counted;
  testhook::MsgBoxRecord rec{
      owner ? owner->name : "", caption, text, buttons, icon, topmost, 0, false, {}};
  const auto list = BoxButtons(buttons);
  const int def = DefaultId(list, buttons, default_button, caption);
  if (!PlatformReady()) {
    // No window system (a program that only loads the library): nobody can
    // answer, so the box counts as closed and its text goes to stderr.
    std::fprintf(stderr, "%s: %s\n", MessageLines(caption).c_str(), MessageLines(text).c_str());
    rec.result = EscapeId(buttons);
    testhook::LogMsgBox(rec);
    return rec.result;
  }
  if (EndRequested()) {
    // The program is ending: answered as by the close box, without showing.
    rec.result = EscapeId(buttons);
    testhook::LogMsgBox(rec);
    return rec.result;
  }
  QMessageBox box;
  box.setWindowTitle(Q(caption));
  box.setText(NormalizeBreaks(text));
  box.setTextFormat(Qt::PlainText);
  switch (icon) {
    case kIconExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case kIconInformation:
      box.setIcon(QMessageBox::Information);
      break;
    case kIconQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case kIconError:
      box.setIcon(QMessageBox::Critical);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
  }
  std::map<QAbstractButton*, int> ids;
  for (const BoxButton& b : list) {
    QAbstractButton* qb = box.addButton(b.qt);
    ids[qb] = b.id;
    if (b.id == def) box.setDefaultButton(static_cast<QPushButton*>(qb));
    if (b.id == EscapeId(buttons)) box.setEscapeButton(qb);
  }
  // A box is never narrower than its caption needs (it sizes itself to its
  // text alone). After the icon and the buttons: setting those lays the box
  // out anew.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(CaptionWidth(Q(caption)), 0, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (topmost || TopmostShown(&box)) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  const FocusKeeper focus;
  DisableOwner(owner);
  const QPointer<QWidget> above = TieToOwner(&box, owner, true);
  PlaceBeside(&box, g_boxes_beside);
  box.show();
  TakeFocus(&box);
  const ModalGuard waiting(&box);
  rec.tie = {TransientOwnerName(&box), IsWindowModal(&box), StaysOnTop(&box)};
  if (testhook::Enabled()) {
    testhook::Answer a;
    int press = 0;
    if (testhook::TakeAnswer(a)) {
      rec.scripted = true;
      if (a.act) a.act();
      if (!a.caption.empty() && a.caption != caption)
        testhook::AddProblem("message box \"" + caption + "\" got the answer meant for \"" +
                             a.caption + "\"");
      press = a.close_box ? 0 : a.press;
    } else if (testhook::StandingAnswer(caption, press)) {
      rec.scripted = true;
    }
    QPointer<QMessageBox> pbox(&box);
    const bool by_key = !rec.scripted;
    PostCall([pbox, press, ids, buttons, by_key] {
      if (!pbox) return;
      if (by_key) {
        // Nobody scripted an answer: the box gets Return, as a person
        // pressing it at once would give it.
        PressReturn(pbox);
        if (pbox && pbox->isVisible()) {
          testhook::AddProblem("message box \"" + S(pbox->windowTitle()) +
                               "\" has no button that Return presses");
          pbox->close();
        }
        return;
      }
      for (auto& [qb, id] : ids) {
        if (id == press) {
          qb->click();
          return;
        }
      }
      if (press != 0)
        testhook::AddProblem("message box \"" + S(pbox->windowTitle()) + "\" has no button " +
                             std::to_string(press));
      pbox->close();  // the close box
      (void)buttons;
    });
  }
  QPointer<QMessageBox> self(&box);
  g_open_boxes.push_back(self);
  QEventLoop loop;
  QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
  if (box.isVisible()) loop.exec();
  std::erase(g_open_boxes, self);
  EnableOwner(owner);
  focus.GiveBack(above);
  int result = EscapeId(buttons);
  if (QAbstractButton* clicked = box.clickedButton()) {
    auto it = ids.find(clicked);
    if (it != ids.end()) result = it->second;
  }
  rec.result = result;
  testhook::LogMsgBox(rec);
  return result;
}

// ---- common dialogs ----

namespace {

QStringList FilterList(const std::string& filter) {
  // "desc|pattern|desc|pattern||" -> "desc (pattern)"
  QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
    QString pattern = parts[i + 1];
    pattern.replace(';', ' ');
    out << parts[i] + " (" + pattern + ")";
  }
  return out;
}

}  // namespace

std::string FileDialog(const std::string& title, Form* owner, bool save, const std::string& filter,
                       const std::string& default_ext, const std::string& start_folder,
                       bool confirm_overwrite) {
  const CountedModalWait counted;
  testhook::FileDialogRecord rec{title,
                                 filter,
                                 default_ext,
                                 start_folder,
                                 save,
                                 "",
                                 owner && owner->IsOpen() ? owner->name : "",
                                 !save || confirm_overwrite,
                                 TopmostShown(nullptr)};
  if (testhook::Enabled() || !PlatformReady()) {
    std::string path;
    testhook::TakeFileAnswer(path);
    rec.result = path;
    testhook::LogFileDialog(rec);
    return path;
  }
  bool on_top = false;
  QFileDialog dlg(CommonDialogParent(owner, on_top), Q(title), Q(start_folder));
  dlg.setNameFilters(FilterList(filter));
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::AnyFile);
  // "vcal|chan1": each filter has its own default extension.
  const QStringList exts = Q(default_ext).split('|');
  if (!exts.front().isEmpty()) dlg.setDefaultSuffix(exts.front());
  const QStringList filters = FilterList(filter);
  QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                   [&dlg, exts, filters](const QString& f) {
                     const qsizetype i = filters.indexOf(f);
                     if (i >= 0 && i < exts.size() && !exts[i].isEmpty())
                       dlg.setDefaultSuffix(exts[i]);
                   });
  if (on_top) {
    // A native dialog would take no stacking hint.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
  if (!confirm_overwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  dlg.setOption(QFileDialog::ReadOnly, false);
  std::string path;
  const FocusKeeper focus;
  {
    const ModalGuard waiting(&dlg);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
      path = S(dlg.selectedFiles().front());
  }
  focus.GiveBack(nullptr);
  rec.result = path;
  testhook::LogFileDialog(rec);
  return path;
}

int ColorPicker(Form* owner, int start_color) {
  const CountedModalWait counted;
  if (testhook::Enabled() || !PlatformReady()) {
    int c = -1;
    testhook::TakeColorAnswer(c);
    return c;
  }
  bool on_top = false;
  QColorDialog dlg(Color(start_color), CommonDialogParent(owner, on_top));
  if (on_top) {
    dlg.setOption(QColorDialog::DontUseNativeDialog, true);
    dlg.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
  const FocusKeeper focus;
  int result = -1;
  {
    const ModalGuard waiting(&dlg);
    if (dlg.exec() == QDialog::Accepted && dlg.selectedColor().isValid())
      result = Packed(dlg.selectedColor());
  }
  focus.GiveBack(nullptr);
  return result;
}

}  // namespace vna
