// Controls of dialogs and windows, built by kind at their pixels: each
// raises its events as ids, only for what a person does.
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "platform/qt_internal.h"

namespace vna {
namespace qt {

namespace {

// The label posts a command event with its id on each mouse press while reports is set, then
// passes the press on to QLabel.
class ClickLabel : public QLabel {
 public:
  ClickLabel(QWidget* parent, FormImpl* impl, int id, bool reports)
      : QLabel(parent), impl_(impl), id_(id), reports_(reports) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (reports_) PostImplEvent(impl_, kEvCommand, id_);
    QLabel::mousePressEvent(e);
  }

 private:
  FormImpl* impl_;
  int id_;
  bool reports_;
};

// An edit field with its list always shown beneath it.
class SimpleCombo : public QWidget {
 public:
  // The edit takes at most 21 pixels at the top and the list takes the rest. With h=100 the edit
  // is 21 and the list 79; with h=15 the edit is 15 and the list 0.
  SimpleCombo(QWidget* parent, int w, int h) : QWidget(parent) {
    edit = new QLineEdit(this);
    list = new QListWidget(this);
    const int eh = std::min(h, 21);
    edit->setGeometry(0, 0, w, eh);
    list->setGeometry(0, eh, w, std::max(0, h - eh));
  }
  QLineEdit* edit;
  QListWidget* list;
};

// The innermost group box around a radio button makes its choice group.
int RadioGroupKey(FormImpl* impl, const ControlDef& def) {
  // The winner is the group box, among those already created, whose rectangle holds the radio
  // button's centre with the smallest area. Boxes of 200x100 and 100x50 both around the centre
  // give the 100x50 one. Radio buttons in no box share key 0.
  int best = 0;
  long best_area = -1;
  const QRect r(def.x, def.y, def.w, def.h);
  for (const Control& c : impl->controls) {
    if (c.kind != CtlKind::GroupBox || !c.widget) continue;
    const QRect g = c.widget->geometry();
    if (!g.contains(r.center())) continue;
    const long area = static_cast<long>(g.width()) * g.height();
    if (best_area < 0 || area < best_area) {
      best_area = area;
      best = c.id;
    }
  }
  return best;
}

// Tab visits only the controls marked as tab stops; the others still take
// the focus when clicked, so a field can always be typed into.
void SetTabStop(Control& c, bool tab_stop) {
  // A simple combo's list takes the focus only by click, so Tab reaches the combo through its edit
  // line alone.
  const Qt::FocusPolicy policy = tab_stop ? Qt::StrongFocus : Qt::ClickFocus;
  switch (c.kind) {
    case CtlKind::Static:
    case CtlKind::GroupBox:
      return;
    case CtlKind::ComboSimple:
      c.edit->setFocusPolicy(policy);
      c.list->setFocusPolicy(Qt::ClickFocus);
      return;
    case CtlKind::ComboDropDown:
      c.widget->setFocusPolicy(policy);
      c.edit->setFocusPolicy(policy);
      return;
    default:
      c.widget->setFocusPolicy(policy);
  }
}

}  // namespace

// With all three colours at -1 the style sheet is cleared and the platform look returns. Otherwise
// the border is fixed and only the colours that are set are named.
void StyleButton(Control& c) {
  auto* b = qobject_cast<QPushButton*>(c.widget.data());
  if (!b) return;
  if (c.text_color < 0 && c.background < 0 && c.hover < 0) {
    b->setStyleSheet(QString());
    return;
  }
  QString css = "QPushButton{border:1px solid #404040;";
  if (c.background >= 0) css += "background-color:" + Color(c.background).name() + ";";
  if (c.text_color >= 0) css += "color:" + Color(c.text_color).name() + ";";
  css += "}";
  if (c.hover >= 0) css += "QPushButton:hover{background-color:" + Color(c.hover).name() + ";}";
  b->setStyleSheet(css);
}

// The first tab stop has the focus when a dialog opens; without one, the
// first field that takes text, so typing goes where a person expects.
void SetInitialFocus(FormImpl* impl) {
  // Controls are scanned in creation order. A combo gets the focus in its edit part.
  const Control* first_field = nullptr;
  for (const Control& c : impl->controls) {
    if (!c.widget) continue;
    if ((c.flags & kCtlTabStop) && c.kind != CtlKind::Static && c.kind != CtlKind::GroupBox) {
      (c.edit ? c.edit : c.widget.data())->setFocus();
      return;
    }
    const bool takes_text = c.kind == CtlKind::Edit || c.kind == CtlKind::RichEdit ||
                            c.kind == CtlKind::ComboSimple || c.kind == CtlKind::ComboDropDown;
    if (takes_text && !first_field) first_field = &c;
  }
  if (first_field) (first_field->edit ? first_field->edit : first_field->widget.data())->setFocus();
}

void CreateControl(FormImpl* impl, const ControlDef& def) {
  // Id 0 may repeat, so several unnamed controls can be added.
  if (impl->Find(def.id) && def.id != 0) return;  // an existing id changes nothing
  QWidget* parent = impl->client;
  // The three colours start at -1, meaning none set.
  Control c{def.kind, def.id, def.flags, nullptr, nullptr, nullptr, -1, -1, -1, {}};
  const int id = def.id;
  const bool on_dialog = impl->is_dialog;
  switch (def.kind) {
    case CtlKind::Button: {
      auto* b = new QPushButton(Literal(def.text), parent);
      // With auto-default off, only a button flagged kCtlDefault takes Enter; the button that has
      // the focus does not.
      b->setAutoDefault(false);
      b->setDefault(def.flags & kCtlDefault);
      if (!on_dialog) b->setFocusPolicy(Qt::NoFocus);  // keys stay with the window
      QObject::connect(b, &QPushButton::clicked, b,
                       [impl, id] { PostImplEvent(impl, kEvCommand, id); });
      c.widget = b;
      break;
    }
    case CtlKind::CheckBox: {
      auto* b = new QCheckBox(Literal(def.text), parent);
      if (def.flags & kCtlTextLeft) b->setLayoutDirection(Qt::RightToLeft);
      if (!on_dialog) b->setFocusPolicy(Qt::NoFocus);
      QObject::connect(b, &QCheckBox::clicked, b,
                       [impl, id] { PostImplEvent(impl, kEvCommand, id); });
      c.widget = b;
      break;
    }
    case CtlKind::Radio: {
      auto* b = new QRadioButton(Literal(def.text), parent);
      // Exclusivity comes only from the QButtonGroup. Auto-exclusive buttons would form one group
      // with every radio button under the same parent.
      b->setAutoExclusive(false);
      const int key = RadioGroupKey(impl, def);
      // A new key inserts a null entry through this reference, and the group is made just below.
      QButtonGroup*& group = impl->radio_groups[key];
      if (!group) {
        group = new QButtonGroup(parent);
        group->setExclusive(true);
      }
      group->addButton(b);
      QObject::connect(b, &QRadioButton::clicked, b,
                       [impl, id] { PostImplEvent(impl, kEvCommand, id); });
      c.widget = b;
      break;
    }
    case CtlKind::Edit:
    case CtlKind::RichEdit: {
      if ((def.flags & kCtlMultiLine) || def.kind == CtlKind::RichEdit) {
        auto* e = new QPlainTextEdit(parent);
        e->setPlainText(Q(def.text));
        e->setReadOnly(def.flags & kCtlReadOnly);
        // Without kCtlScrollBars lines wrap at the widget's width. With it they do not wrap, and
        // long lines scroll sideways.
        if (!(def.flags & kCtlScrollBars))
          e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        else
          e->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The connection is made after the initial text is set, so the defined text posts nothing.
        // textChanged also fires for program writes, so setting_text filters those out.
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [impl, id] {
          if (!impl->setting_text) PostImplEvent(impl, kEvCommand, id);
        });
        c.widget = e;
      } else {
        auto* e = new QLineEdit(Q(def.text), parent);
        e->setReadOnly(def.flags & kCtlReadOnly);
        // textEdited fires for typing but not for setText, so SetCtlText raises no event here.
        QObject::connect(e, &QLineEdit::textEdited, e,
                         [impl, id] { PostImplEvent(impl, kEvCommand, id); });
        c.widget = e;
      }
      break;
    }
    case CtlKind::ComboSimple: {
      auto* sc = new SimpleCombo(parent, def.w, def.h);
      sc->edit->setText(Q(def.text));
      QLineEdit* edit = sc->edit;
      QObject::connect(sc->edit, &QLineEdit::textEdited, sc,
                       [impl, id] { PostImplEvent(impl, kEvCommand, id); });
      // Clicking an item copies its text with setText. setText does not emit textEdited, so one
      // click posts exactly one event.
      QObject::connect(sc->list, &QListWidget::itemClicked, sc,
                       [impl, id, edit](QListWidgetItem* it) {
                         edit->setText(it->text());
                         PostImplEvent(impl, kEvCommand, id);
                       });
      c.widget = sc;
      c.edit = sc->edit;
      c.list = sc->list;
      break;
    }
    case CtlKind::ComboDropDown: {
      auto* cb = new QComboBox(parent);
      cb->setEditable(true);
      // With NoInsert, typed text is never added as an item; items come only from ComboAdd.
      cb->setInsertPolicy(QComboBox::NoInsert);
      cb->setEditText(Q(def.text));
      // activated covers a choice from the list and textEdited covers typing; both post the same
      // id.
      QObject::connect(cb, &QComboBox::activated, cb,
                       [impl, id] { PostImplEvent(impl, kEvCommand, id); });
      QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb,
                       [impl, id] { PostImplEvent(impl, kEvCommand, id); });
      c.widget = cb;
      c.edit = cb->lineEdit();
      break;
    }
    case CtlKind::Static: {
      auto* l = new ClickLabel(parent, impl, id, !(def.flags & kCtlPlain));
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(false);
      l->setText(NormalizeBreaks(def.text));
      l->setAlignment((def.flags & kCtlCentered) ? Qt::AlignHCenter | Qt::AlignTop
                                                 : Qt::AlignLeft | Qt::AlignTop);
      c.widget = l;
      break;
    }
    case CtlKind::GroupBox: {
      auto* g = new QGroupBox(Literal(def.text), parent);
      // Together with lower() below, the frame stays under the sibling controls drawn inside it,
      // and clicks pass through to them.
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      c.widget = g;
      break;
    }
  }
  if (def.kind == CtlKind::ComboDropDown) {
    // The height a drop-down combo box is given is the box and its list
    // dropped below it together: the closed box is one line high, as the
    // platform draws a one-line box, and the rest is the list's.
    auto* cb = static_cast<QComboBox*>(c.widget.data());
    // With def.h 150 and a hint of 24, the box is 24 high and the list at least 126. With def.h
    // 20, the box is 20 and the list gets no minimum.
    const int box_h = std::min(def.h, cb->sizeHint().height());
    cb->setGeometry(def.x, def.y, def.w, box_h);
    cb->view()->setMinimumHeight(std::max(def.h - box_h, 0));
  } else {
    c.widget->setGeometry(def.x, def.y, def.w, def.h);
  }
  if (def.kind == CtlKind::GroupBox) c.widget->lower();
  // Only dialogs set focus policies here. On windows, buttons and check boxes already have
  // NoFocus, and other controls keep Qt's default.
  if (on_dialog) SetTabStop(c, def.flags & kCtlTabStop);
  c.widget->show();
  impl->controls.push_back(c);
}

}  // namespace qt

using namespace qt;

void AddControl(Form& form, const ControlDef& def) {
  if (!form.impl) return;
  CreateControl(form.impl, def);
}

// Window statics are plain, so clicks on them report nothing. The other flags are 0: no tab stop,
// and a single-line edit.
void AddWindowControl(Form& form, CtlKind kind, const std::string& text, int x, int y, int w, int h,
                      int id) {
  AddControl(form, {kind, text, x, y, w, h, kind == CtlKind::Static ? kCtlPlain : 0u, id});
}

}  // namespace vna
