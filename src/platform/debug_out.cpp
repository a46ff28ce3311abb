/*
 * Routes developer trace lines through a Qt logging category after passing each line through
 * MessageLines.
 */
#include "platform/debug_out.h"

#include <QLoggingCategory>
#include <QString>

#include "platform/line_breaks.h"

namespace vna {

namespace {
// QtWarningMsg leaves debug-level messages off by default, so DebugOutput prints nothing until a
// logging rule enables them.
Q_LOGGING_CATEGORY(debug_channel, "vna.debug", QtWarningMsg)
}  // namespace

void DebugOutput(const std::string& line) {
  // noquote keeps Qt from adding quotes and escapes around the text.
  qCDebug(debug_channel).noquote() << QString::fromStdString(MessageLines(line));
}

}  // namespace vna
