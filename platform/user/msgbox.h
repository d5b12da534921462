// Message boxes: the observer that the test support uses to keep a record of every box shown.
#pragma once

#include <functional>
#include <string>

#include <windows.h>

namespace tolvar::user {

// Called as each message box closes, with what it showed and the answer (IDOK, IDYES, ...;
// 0 when it could not be shown). Gives the previous observer.
using box_observer = std::function<void(const std::string& caption, const std::string& text, UINT style, int answer)>;
box_observer set_box_observer(box_observer observer);

// The name of a message box answer as the trace writes it ("IDOK", "IDYES", ...).
const char* answer_name(int answer);

} // namespace tolvar::user
