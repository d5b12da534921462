#include "host/trace.h"

#include <cstdio>

namespace tolvar::host {
namespace {
std::FILE* trace_file = nullptr;
}

bool open_trace(const std::string& path, bool append)
{
    close_trace();
    trace_file = std::fopen(path.c_str(), append ? "a" : "w");
    return trace_file != nullptr;
}

void close_trace()
{
    if (trace_file) {
        std::fclose(trace_file);
        trace_file = nullptr;
    }
}

bool tracing() { return trace_file != nullptr; }

std::string escape_trace_field(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '|':  out += "\\|"; break;
        case '\\': out += "\\\\"; break;
        default:   out += c; break;
        }
    }
    return out;
}

namespace {
void write_line(std::string_view event, std::initializer_list<std::string_view> fields, bool escape)
{
    if (!trace_file)
        return;
    std::string line(event);
    for (std::string_view field : fields) {
        line += '\t';
        line += escape ? escape_trace_field(field) : std::string(field);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), trace_file);
    std::fflush(trace_file);
}
} // namespace

void trace(std::string_view event, std::initializer_list<std::string_view> fields)
{
    write_line(event, fields, true);
}

void trace_escaped(std::string_view event, std::initializer_list<std::string_view> escaped_fields)
{
    write_line(event, escaped_fields, false);
}

} // namespace tolvar::host
