// Fuzzing the input-script parser: any text gives commands or a message naming a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "start/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tolvar::start::script_command> commands;
    std::string error;
    bool ok = tolvar::start::parse_script(text, commands, error);
    if (!ok && error.rfind("line ", 0) != 0)
        __builtin_trap();
    for (const auto& c : commands)
        if (c.line < 1)
            __builtin_trap();
    return 0;
}
