// A window's menu bar as a person meets it, and as the program built it:
// every item and submenu by its caption path with " on" or " greyed", so
// the two lists compare entry by entry.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <string>
#include <vector>

#include "platform/qt_internal.h"
#include "platform/ui.h"

namespace vna::testing {

// Read from the widgets: whether each action is enabled (a greyed one opens
// or gives nothing), not from the tree the program gave.
inline std::vector<std::string> ShownMenuState(const Window& w) {
  std::vector<std::string> out;
  const QMenuBar* bar = w.impl->menubar;
  if (!bar) return out;
  std::function<void(const QList<QAction*>&, const std::string&)> walk =
      [&](const QList<QAction*>& actions, const std::string& path) {
        for (QAction* a : actions) {
          if (a->isSeparator()) continue;
          const std::string here = path + "/" + a->text().toStdString();
          out.push_back(here + (a->isEnabled() ? " on" : " greyed"));
          if (a->menu()) walk(a->menu()->actions(), here);
        }
      };
  walk(bar->actions(), "");
  return out;
}

// The same list as the program asked for it.
inline void AskedMenuState(const std::vector<MenuItem>& items, const std::string& path,
                           std::vector<std::string>& out) {
  for (const MenuItem& m : items) {
    if (m.separator) continue;
    const std::string here = path + "/" + qt::Literal(m.caption).toStdString();
    out.push_back(here + (m.greyed ? " greyed" : " on"));
    AskedMenuState(m.items, here, out);
  }
}

}  // namespace vna::testing
