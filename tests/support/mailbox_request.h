// The client's side of the registry mailbox: a request written into the
// store as another program writes one, answered by the program's own
// polling loop.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "files/settings.h"
#include "platform/store.h"
#include "platform/testhook.h"
#include "shell/mailbox.h"
#include "shell/state.h"

namespace vna::testing {

inline const std::string kMailboxKey = "hkey_current_user\\software\\TARVOVNA\\";

// Empties "csvready", writes the values (one not named stays as the store
// holds it) and "dataready", and runs the polling loop until the request is
// answered; `during` runs at every pump meanwhile. Returns "csvready".
inline std::string MailboxRequest(const std::map<std::string, std::string>& values,
                                  std::function<void()> during = nullptr) {
  StoreWrite(kMailboxKey, "csvready", "");
  for (const auto& [name, text] : values) StoreWrite(kMailboxKey, name, text);
  StoreWrite(kMailboxKey, "dataready", "1");
  main_loop_on = 1;
  regctl_mode = 2;
  testhook::SetPumpHook([during] {
    if (during) during();
    if (!StoreRead(kMailboxKey, "csvready", "").empty()) main_loop_on = 0;
  });
  RegistryControl();
  testhook::SetPumpHook(nullptr);
  main_loop_on = 1;
  return StoreRead(kMailboxKey, "csvready", "");
}

}  // namespace vna::testing
