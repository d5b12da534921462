// The trace: one tab-separated line per observable event, flushed at once, so that scripts
// and tests can follow what the desktop did. Tabs, newlines, '|' and backslashes inside
// fields are written as \t, \n, \| and \\.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tolvar::host {

// False when the file cannot be made. A restarted session appends to the trace it had.
bool open_trace(const std::string& path, bool append = false);
void close_trace();
bool tracing();

// Writes one line: the event's name, then its fields.
void trace(std::string_view event, std::initializer_list<std::string_view> fields);

// The same for fields already escaped, such as a menu's items joined by '|'.
void trace_escaped(std::string_view event, std::initializer_list<std::string_view> escaped_fields);

// A field as it appears in a trace line.
std::string escape_trace_field(std::string_view field);

} // namespace tolvar::host
