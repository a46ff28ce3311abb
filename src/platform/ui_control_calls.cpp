// What the program asks of a control by its id: its text, check, combo
// list, state, place, font, colours and focus.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/qt_internal.h"

namespace vna {

using namespace qt;

bool HasControl(const Form& form, int id) {
  return form.impl && form.impl->Find(id);
}

// Combos write into their edit part; any other widget is matched by class. A widget of a class not
// listed keeps its text. Multi-line fields and labels go through NormalizeBreaks; buttons and
// group boxes go through Literal.
void SetCtlText(Form& form, int id, const std::string& text) {
  if (!form.impl) return;
  Control* c = form.impl->Find(id);
  if (!c || !c->widget) return;
  // The flag stays raised during the write. While it is up, a multi-line field's textChanged
  // handler posts no command event and EnforceLimit trims nothing, so text set by the program is
  // neither reported nor cut.
  form.impl->setting_text = true;
  QWidget* w = c->widget;
  if (c->edit) {
    static_cast<QLineEdit*>(c->edit)->setText(Q(text));
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(Q(text));
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    p->setPlainText(NormalizeBreaks(text));
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(NormalizeBreaks(text));
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(Literal(text));
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(Literal(text));
  }
  form.impl->setting_text = false;
}

// An empty result can mean an empty field, no form, an unknown id, a deleted widget or an
// unsupported class. The edit part is checked first, so a combo reads back what its line shows,
// not a list item.
std::string GetCtlText(const Form& form, int id) {
  if (!form.impl) return "";
  const Control* c = form.impl->Find(id);
  if (!c || !c->widget) return "";
  QWidget* w = c->widget;
  if (c->edit) return S(static_cast<QLineEdit*>(c->edit)->text());
  if (auto* e = qobject_cast<QLineEdit*>(w)) return S(e->text());
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    // Lines come back with CR LF, as the program writes them.
    return S(p->toPlainText().replace("\n", "\r\n"));
  }
  if (auto* l = qobject_cast<QLabel*>(w)) return S(l->text());
  // Each "&&" reads back as a single "&". For example, a button showing "A && B" returns "A & B".
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return S(b->text().replace("&&", "&"));
  if (auto* g = qobject_cast<QGroupBox*>(w)) return S(g->title().replace("&&", "&"));
  return "";
}

// This works for check boxes, radio buttons and push buttons alike. setChecked does not emit
// clicked, and clicked is the signal CreateControl listens to, so no command event follows.
void SetCheck(Form& form, int id, bool on) {
  if (!form.impl) return;
  Control* c = form.impl->Find(id);
  if (!c) return;
  if (auto* b = qobject_cast<QAbstractButton*>(c->widget.data())) b->setChecked(on);
}

bool GetCheck(const Form& form, int id) {
  if (!form.impl) return false;
  const Control* c = form.impl->Find(id);
  auto* b = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
  return b && b->isChecked();
}

// A simple combo appends to its list. Adding the first item to an empty QComboBox makes that item
// current and replaces the edit text. The text is therefore saved and put back, so the line still
// shows what it showed before.
void ComboAdd(Form& form, int id, const std::string& text) {
  if (!form.impl) return;
  Control* c = form.impl->Find(id);
  if (!c) return;
  if (c->list)
    static_cast<QListWidget*>(c->list)->addItem(Q(text));
  else if (auto* cb = qobject_cast<QComboBox*>(c->widget.data())) {
    const QString keep = cb->currentText();
    cb->addItem(Q(text));
    cb->setEditText(keep);
  }
}

// The vector holds the items in the widget's order. It is empty for an unknown id or a control
// that has no list.
std::vector<std::string> ComboItems(const Form& form, int id) {
  std::vector<std::string> items;
  const Control* c = form.impl ? form.impl->Find(id) : nullptr;
  if (!c) return items;
  if (c->list) {
    auto* list = static_cast<QListWidget*>(c->list);
    for (int i = 0; i < list->count(); ++i) items.push_back(S(list->item(i)->text()));
  } else if (auto* cb = qobject_cast<QComboBox*>(c->widget.data())) {
    for (int i = 0; i < cb->count(); ++i) items.push_back(S(cb->itemText(i)));
  }
  return items;
}

// For a simple combo only the list is emptied; its edit line keeps its text.
void ComboClear(Form& form, int id) {
  if (!form.impl) return;
  Control* c = form.impl->Find(id);
  if (!c) return;
  if (c->list)
    static_cast<QListWidget*>(c->list)->clear();
  else if (auto* cb = qobject_cast<QComboBox*>(c->widget.data()))
    cb->clear();
}

// The outer widget is the one enabled, so both parts of a simple combo follow it together.
void EnableCtl(Form& form, int id, bool on) {
  if (!form.impl) return;
  Control* c = form.impl->Find(id);
  if (c && c->widget) c->widget->setEnabled(on);
}

void ShowCtl(Form& form, int id, bool on) {
  if (!form.impl) return;
  Control* c = form.impl->Find(id);
  if (c && c->widget) c->widget->setVisible(on);
}

bool IsCtlEnabled(const Form& form, int id) {
  if (!form.impl) return false;
  const Control* c = form.impl->Find(id);
  return c && c->widget && c->widget->isEnabled();
}

// All four values are -1 and the result is false when nothing is found. Coordinates are relative
// to the parent widget. For a drop-down combo the height is that of the closed box only, not the
// height it was defined with.
bool GetCtlRect(const Form& form, int id, int& x, int& y, int& w, int& h) {
  x = y = w = h = -1;
  if (!form.impl) return false;
  const Control* c = form.impl->Find(id);
  if (!c || !c->widget) return false;
  const QRect r = c->widget->geometry();
  x = r.x();
  y = r.y();
  w = r.width();
  h = r.height();
  return true;
}

// The values come from the record, as SetCtlColors stored them, with -1 for none. This works even
// after the control's widget is gone.
void GetCtlColors(const Form& form, int id, int& text, int& background, int& hover) {
  text = background = hover = -1;
  if (!form.impl) return;
  const Control* c = form.impl->Find(id);
  if (!c) return;
  text = c->text_color;
  background = c->background;
  hover = c->hover;
}

void SetCtlFont(Form& form, int id, const std::string& face, int points, int weight) {
  if (!form.impl) return;
  Control* c = form.impl->Find(id);
  if (c && c->widget) c->widget->setFont(MakeFont(face, points, weight, false));
}

// The values are stored before anything is painted, so GetCtlColors and StyleButton both see them.
// For controls other than buttons, a negative colour leaves that palette role as it was rather
// than resetting it. Auto-fill makes the widget paint its Window colour behind itself.
void SetCtlColors(Form& form, int id, int text, int background, int hover) {
  if (!form.impl) return;
  Control* c = form.impl->Find(id);
  if (!c || !c->widget) return;
  c->text_color = text;
  c->background = background;
  c->hover = hover;
  if (c->kind == CtlKind::Button) {
    StyleButton(*c);
    return;
  }
  QWidget* w = c->widget;
  QPalette pal = w->palette();
  if (text >= 0) {
    pal.setColor(QPalette::WindowText, Color(text));
    pal.setColor(QPalette::Text, Color(text));
  }
  if (background >= 0) {
    pal.setColor(QPalette::Window, Color(background));
    pal.setColor(QPalette::Base, Color(background));
    w->setAutoFillBackground(true);
  }
  w->setPalette(pal);
}

// A combo's edit part takes the focus. All text in a line field is selected, so the first key
// typed replaces it.
void SetCtlFocus(Form& form, int id) {
  if (!form.impl) return;
  Control* c = form.impl->Find(id);
  if (!c || !c->widget) return;
  QWidget* w = c->edit ? c->edit : c->widget.data();
  w->setFocus();
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
}

// The given height goes straight to the widget. For a drop-down combo this is the closed box
// itself, unlike CreateControl, which splits the height between box and list.
void MoveCtl(Form& form, int id, int x, int y, int w, int h) {
  if (!form.impl) return;
  Control* c = form.impl->Find(id);
  if (c && c->widget) c->widget->setGeometry(x, y, w, h);
}

namespace {

// Characters of a multi-line field as its text reads back: each line break
// is CR LF.
int CrLfLength(const QPlainTextEdit* e) {
  // For example, "ab\ncd" has size 5 plus one break, giving 6, the length of "ab\r\ncd".
  const QString t = e->toPlainText();
  return static_cast<int>(t.size() + t.count('\n'));
}

// Takes back what a person typed or pasted beyond the limit: the characters
// just before the cursor, which are the ones that came last.
void EnforceLimit(FormImpl* impl, QPlainTextEdit* e) {
  const int limit = e->property("vna_limit").toInt();
  const int over = CrLfLength(e) - limit;
  // An unset property converts to 0, which counts as no limit.
  if (limit <= 0 || over <= 0 || impl->setting_text) return;
  QTextCursor cur = e->textCursor();
  const int end = cur.position();
  int start = end;
  // The walk runs back from the cursor, and a paragraph separator counts 2. Example: the limit is
  // 5 and "\nxy" is pasted after "abc". The text is "abc\nxy", length 6+1=7, so the excess is 2
  // and the cursor is at 6. Stepping over 'y' then 'x' leaves start at 4, and "abc\n" (length 5)
  // remains. Removing text raises textChanged again, and that call finds no excess.
  for (int excess = over; excess > 0 && start > 0; --start) {
    excess -= e->document()->characterAt(start - 1) == QChar::ParagraphSeparator ? 2 : 1;
  }
  cur.setPosition(start);
  cur.setPosition(end, QTextCursor::KeepAnchor);
  cur.removeSelectedText();
  e->setTextCursor(cur);
}

}  // namespace

// Line fields and combo edit parts use QLineEdit's maxLength. A multi-line field keeps its limit
// in "vna_limit". A valid property means the handler is already connected, so a second call
// changes only the number. Text already present is checked at its next change.
void SetCtlTextLimit(Form& form, int id, int max_chars) {
  if (!form.impl) return;
  Control* c = form.impl->Find(id);
  if (!c || !c->widget) return;
  if (auto* l = qobject_cast<QLineEdit*>(c->edit ? c->edit : c->widget.data())) {
    l->setMaxLength(max_chars);
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(c->widget.data())) {
    const bool connected = e->property("vna_limit").isValid();
    e->setProperty("vna_limit", max_chars);
    FormImpl* impl = form.impl;
    if (!connected)
      QObject::connect(e, &QPlainTextEdit::textChanged, e, [impl, e] { EnforceLimit(impl, e); });
  }
}

// Only the first control with the id is removed. Its widget is handed to DeleteSoon rather than
// deleted here.
void RemoveControl(Form& form, int id) {
  if (!form.impl) return;
  auto& cs = form.impl->controls;
  for (auto it = cs.begin(); it != cs.end(); ++it) {
    if (it->id == id) {
      DeleteSoon(it->widget);
      cs.erase(it);
      return;
    }
  }
}

}  // namespace vna
