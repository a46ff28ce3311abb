#include "shell/run_reading.h"

#include "graph/state.h"
#include "graph/text_panels.h"
#include "shell/windows.h"

namespace vna {
namespace {

// What a refused command meets. Halt, Quit, Print, Save Image BitMap,
// Cursor Normally ON, the Recycle button where it ends what repeats, close
// boxes and a run's own window act: the line names none of them as the
// only ones, and stays short enough to stand whole beside the results and
// the notes.
const char kRefused[] = "  Busy reading: most commands do nothing until it ends  ";

bool refusal_said = false;
int said_x = 0, said_end = 0;  // where it stands on the line

}  // namespace

bool RunRefuses() {
  if (!RunReads()) return false;
  // Said again when the line was wiped since (a pass's results took it, or
  // the graph was cleared), not when another status line took its place.
  if ((!refusal_said || head_status_end <= 0) && main_win.IsOpen()) {
    refusal_said = true;
    PrintHeadStatus(20, kRefused);
    said_x = head_status_x;
    said_end = head_status_end;
  }
  return true;
}

void RunsEnded() {
  if (!refusal_said) return;
  refusal_said = false;
  // Unless a status line of another took its place, or the graph was
  // cleared with it.
  if (head_status_end > 0 && head_status_x == said_x && head_status_end == said_end)
    PrintHeadStatus(said_x, "");
}

}  // namespace vna
