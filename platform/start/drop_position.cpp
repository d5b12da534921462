#include "start/drop_position.h"

namespace tolvar::start {

namespace {
POINT last{0, 0};
}

void note_pointer_for_drops(POINT p) { last = p; }
POINT pointer_at_drop() { return last; }

} // namespace tolvar::start
