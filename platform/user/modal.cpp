/*
 * Keeps one program-wide slot per callback, so setting one replaces the last, and passes a modal
 * loop's request to the answerer.
 */
#include "user/modal.h"

namespace tolvar::user {

namespace {
system_menu_fn menu_handler = nullptr;
modal_answerer answerer;
unanswered_fn unanswered;
} // namespace

void set_system_menu_handler(system_menu_fn handler) { menu_handler = handler; }
system_menu_fn system_menu_handler() { return menu_handler; }

void set_modal_answerer(modal_answerer a) { answerer = std::move(a); }
bool modal_answerers_installed() { return static_cast<bool>(answerer); }
void set_unanswered_handler(unanswered_fn handler) { unanswered = std::move(handler); }

bool answer_modal(const modal_request& request)
{
    // Calling an empty std::function throws; returning here also skips the unanswered report.
    if (!answerer)
        return false;
    if (answerer(request))
        return true;
    if (unanswered)
        unanswered(request);
    // Still false after the report, so track_menu goes on to wait for events.
    return false;
}

} // namespace tolvar::user
