// Input scripts: one command a line, run inside the message loop whenever it has nothing
// else to do, with program time moving only through `wait` and `sleep`.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace tolvar::start {

enum class script_op {
    wait, idle, move, press, release, click, dblclick, drag, keydown, keyup, key, type, drop,
    sleep, host, shot, close, quit, wheel
};

struct key_chord {
    std::vector<UINT> modifiers;   // VK_CONTROL, VK_SHIFT, VK_MENU, in the order given
    UINT key = 0;
};

struct script_command {
    script_op op = script_op::idle;
    int line = 0;
    std::vector<int> numbers;          // milliseconds, coordinates, steps
    int button = 0;                    // 0 left, 1 right
    bool has_point = false;            // press and release with X Y
    key_chord keys;
    std::string text;                  // type, shot, close
    std::vector<std::string> words;    // drop paths, host program and arguments
};

// Parses a whole script. On a bad line gives false with a message that names the line.
bool parse_script(const std::string& text, std::vector<script_command>& out, std::string& error);

// A key name as scripts write it (a to z, 0 to 9, f1 to f12, enter, escape, ... joined with
// ctrl, shift and alt by "+"). False for an unknown name.
bool parse_key_chord(const std::string& name, key_chord& out);

// The key and shift state that types a character on a US keyboard; false when none does.
bool key_for_character(char c, UINT& vk, bool& shift);

// Runs the commands from the message loop's idle point; when the last one is done the
// session ends as ExitWindows(0) does. A command that cannot be carried out stops the run
// with a message naming its line and exit code 2.
// `first` skips the commands before it: a session that restarted itself goes on after the
// command during which it restarted, instead of running the whole script again.
void start_script(std::vector<script_command> commands, size_t first = 0);

// Where a restarted session's script goes on: the number of commands begun so far.
size_t script_resume_point();
extern const char script_resume_variable[];

} // namespace tolvar::start
