// Input scripts: the parser, key names, and the runner that plays the commands from the
// message loop's idle point, one input event at a time, as a user would give them.
#include "start/script.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>

#include "gdi/png.h"
#include "host/process.h"
#include "host/trace.h"
#include "kernel/program_time.h"
#include "user/event_loop.h"
#include "user/input.h"
#include "user/desktop_life.h"
#include "user/wm.h"

namespace tolvar::start {

namespace {

struct named_key {
    const char* name;
    UINT vk;
};
const named_key key_names[] = {
    {"enter", VK_RETURN},   {"escape", VK_ESCAPE}, {"tab", VK_TAB},       {"space", VK_SPACE},
    {"backspace", VK_BACK}, {"delete", VK_DELETE}, {"insert", VK_INSERT}, {"home", VK_HOME},
    {"end", VK_END},        {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT}, {"up", VK_UP},
    {"down", VK_DOWN},      {"left", VK_LEFT},     {"right", VK_RIGHT},   {"ctrl", VK_CONTROL},
    {"shift", VK_SHIFT},    {"alt", VK_MENU},
};

bool single_key(const std::string& name, UINT& vk)
{
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') {
            vk = static_cast<UINT>(c - 'a' + 'A');
            return true;
        }
        if (c >= '0' && c <= '9') {
            vk = static_cast<UINT>(c);
            return true;
        }
        return false;
    }
    if (name[0] == 'f' && name.size() <= 3) {
        int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12 && name.find_first_not_of("0123456789", 1) == std::string::npos) {
            vk = static_cast<UINT>(VK_F1 + n - 1);
            return true;
        }
    }
    for (const named_key& k : key_names)
        if (name == k.name) {
            vk = k.vk;
            return true;
        }
    return false;
}

// Splits a line into words; double quotes keep blanks inside a word.
bool split_words(const std::string& line, std::vector<std::string>& words)
{
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == '"') {
            quoted = true;
            in_word = true;
        } else if (c == ' ' || c == '\t') {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quoted)
        return false;
    if (in_word)
        words.push_back(word);
    return true;
}

bool to_number(const std::string& s, int& out, bool allow_negative)
{
    if (s.empty() || s.size() > 9)
        return false;
    size_t i = 0;
    if (allow_negative && s[0] == '-')
        i = 1;
    if (i == s.size() || s.find_first_not_of("0123456789", i) != std::string::npos)
        return false;
    out = std::atoi(s.c_str());
    return true;
}

bool to_button(const std::string& s, int& out)
{
    if (s == "left")
        out = 0;
    else if (s == "right")
        out = 1;
    else
        return false;
    return true;
}

struct command_spec {
    const char* name;
    script_op op;
};
const command_spec commands[] = {
    {"wait", script_op::wait},       {"idle", script_op::idle},   {"move", script_op::move},
    {"press", script_op::press},     {"release", script_op::release}, {"click", script_op::click},
    {"dblclick", script_op::dblclick}, {"drag", script_op::drag}, {"keydown", script_op::keydown},
    {"keyup", script_op::keyup},     {"key", script_op::key},     {"type", script_op::type},
    {"drop", script_op::drop},       {"sleep", script_op::sleep}, {"host", script_op::host},
    {"shot", script_op::shot},       {"close", script_op::close}, {"quit", script_op::quit},
    {"wheel", script_op::wheel},
};

// Parses one line's words after the command; an empty result means the line is good.
std::string parse_arguments(script_command& c, const std::vector<std::string>& w, const std::string& rest)
{
    auto numbers = [&](size_t from, size_t count, bool negative) -> bool {
        for (size_t i = 0; i < count; ++i) {
            int v;
            if (!to_number(w[from + i], v, negative))
                return false;
            c.numbers.push_back(v);
        }
        return true;
    };
    size_t n = w.size() - 1;
    switch (c.op) {
    case script_op::wait:
    case script_op::sleep:
        if (n != 1 || !numbers(1, 1, false))
            return "needs a number of milliseconds";
        return "";
    case script_op::idle:
    case script_op::quit:
        return n == 0 ? "" : "takes no arguments";
    case script_op::move:
    case script_op::dblclick:
        if (n != 2 || !numbers(1, 2, true))
            return "needs X Y";
        return "";
    case script_op::press:
    case script_op::release:
        if ((n != 1 && n != 3) || !to_button(w[1], c.button) || (n == 3 && !numbers(2, 2, true)))
            return "needs left or right, then optionally X Y";
        c.has_point = n == 3;
        return "";
    case script_op::click:
        if (n != 3 || !to_button(w[1], c.button) || !numbers(2, 2, true))
            return "needs left or right, then X Y";
        return "";
    case script_op::drag:
        if ((n != 4 && n != 5) || !numbers(1, n, true) || (n == 5 && c.numbers[4] < 1))
            return "needs X1 Y1 X2 Y2 and optionally a number of steps";
        if (n == 4)
            c.numbers.push_back(4);
        return "";
    case script_op::keydown:
    case script_op::keyup:
    case script_op::key:
        if (n != 1 || !parse_key_chord(w[1], c.keys))
            return "needs a key name such as a, f1, enter or ctrl+n";
        return "";
    case script_op::type:
        if (rest.empty())
            return "needs text";
        c.text = rest;
        return "";
    case script_op::wheel:
        if (n != 3 || !numbers(1, 3, true) || c.numbers[2] < -273 || c.numbers[2] > 273)
            return "needs X Y and a number of notches (positive: away from the user)";
        return "";
    case script_op::drop:
        if (n < 3 || !numbers(1, 2, true))
            return "needs X Y and at least one path";
        c.words.assign(w.begin() + 3, w.end());
        return "";
    case script_op::host:
        if (n < 1)
            return "needs a program";
        c.words.assign(w.begin() + 1, w.end());
        return "";
    case script_op::shot:
        if (n != 1)
            return "needs one file name";
        c.text = w[1];
        return "";
    case script_op::close:
        if (rest.empty())
            return "needs a window title";
        c.text = n == 1 ? w[1] : rest;
        return "";
    }
    return "is not known";
}

} // namespace

bool parse_key_chord(const std::string& name, key_chord& out)
{
    out = key_chord{};
    if (name.empty())
        return false;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t plus = name.find('+', start);
        parts.push_back(name.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string p = parts[i];
        for (char& ch : p)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        UINT vk;
        if (p.empty() || !single_key(p, vk))
            return false;
        if (i + 1 < parts.size()) {
            if (vk != VK_CONTROL && vk != VK_SHIFT && vk != VK_MENU)
                return false;
            out.modifiers.push_back(vk);
        } else {
            out.key = vk;
        }
    }
    return true;
}

bool key_for_character(char c, UINT& vk, bool& shift)
{
    shift = false;
    if (c >= 'a' && c <= 'z') {
        vk = static_cast<UINT>(c - 'a' + 'A');
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        vk = static_cast<UINT>(c);
        shift = true;
        return true;
    }
    if (c >= '0' && c <= '9') {
        vk = static_cast<UINT>(c);
        return true;
    }
    static const char shifted_digits[] = ")!@#$%^&*(";
    if (const char* at = std::strchr(shifted_digits, c); at && c) {
        vk = static_cast<UINT>('0' + (at - shifted_digits));
        shift = true;
        return true;
    }
    struct punct { char plain, shifted; UINT vk; } table[] = {
        {';', ':', 0xBA}, {'=', '+', 0xBB}, {',', '<', 0xBC}, {'-', '_', 0xBD}, {'.', '>', 0xBE},
        {'/', '?', 0xBF}, {'`', '~', 0xC0}, {'[', '{', 0xDB}, {'\\', '|', 0xDC}, {']', '}', 0xDD},
        {'\'', '"', 0xDE}, {' ', 0, VK_SPACE},
    };
    for (const punct& p : table) {
        if (c == p.plain || (p.shifted && c == p.shifted)) {
            vk = p.vk;
            shift = c == p.shifted;
            return true;
        }
    }
    return false;
}

bool parse_script(const std::string& text, std::vector<script_command>& out, std::string& error)
{
    out.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        size_t end = line.find_first_of(" \t", first);
        std::string name = line.substr(first, end == std::string::npos ? std::string::npos : end - first);
        std::string rest;
        if (end != std::string::npos) {
            size_t r = line.find_first_not_of(" \t", end);
            if (r != std::string::npos)
                rest = line.substr(r);
        }
        script_command c;
        c.line = number;
        bool known = false;
        for (const command_spec& s : commands)
            if (name == s.name) {
                c.op = s.op;
                known = true;
            }
        if (!known) {
            error = "line " + std::to_string(number) + ": unknown command '" + name + "'";
            return false;
        }
        // A comment may follow the arguments, after a blank, except in typed text.
        if (c.op != script_op::type) {
            for (size_t i = 0; i < rest.size(); ++i)
                if (rest[i] == '#' && (i == 0 || rest[i - 1] == ' ' || rest[i - 1] == '\t')) {
                    rest.erase(i);
                    break;
                }
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
                rest.pop_back();
        }
        std::vector<std::string> words{name};
        if (!split_words(rest, words)) {
            error = "line " + std::to_string(number) + ": unbalanced quotes";
            return false;
        }
        std::string problem = parse_arguments(c, words, rest);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + name + " " + problem;
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

namespace {

// One step of the runner: an input event, or a stretch of time.
struct step {
    enum kind { mouse_move, button, key, character, wheel, wait_ms, sleep_ms, command } what;
    int x = 0, y = 0;
    int button_index = 0;
    bool down = false;
    UINT vk = 0;
    uint32_t ms = 0;
    int notches = 0;   // wheel
    bool text_follows = false;   // key: its character comes as a character step
    std::string text = {};       // character: UTF-8
    const script_command* source = nullptr;
};

class runner {
public:
    runner(std::vector<script_command> commands, size_t first)
        : commands_(std::move(commands)), next_(std::min(first, commands_.size())) {}

    size_t commands_begun() const { return next_; }

    // While the program is busy (a long file operation peeking between its pieces): the
    // script goes on as when idle, but never blocks the program (a sleep only ends once its
    // time has passed) and never ends it (the end comes at the next wait).
    bool on_busy()
    {
        if (waiting_)
            return continue_wait();
        if (sleeping_) {
            auto now = std::chrono::steady_clock::now();
            auto slept = std::chrono::duration_cast<std::chrono::milliseconds>(now - slept_from_).count();
            if (slept > 0) {
                kernel::advance_program_time(static_cast<uint32_t>(slept));
                slept_from_ += std::chrono::milliseconds(slept);
            }
            if (now >= sleep_until_)
                sleeping_ = false;
            return true;
        }
        if (!steps_.empty()) {
            step s = steps_.front();
            steps_.pop_front();
            play(s);
            return true;
        }
        if (next_ >= commands_.size())
            return false;
        expand(commands_[next_++]);
        return true;
    }

    bool on_idle()
    {
        if (waiting_)
            return continue_wait();
        if (sleeping_)
            return continue_sleep();
        if (!steps_.empty()) {
            step s = steps_.front();
            steps_.pop_front();
            play(s);
            return true;
        }
        if (next_ >= commands_.size()) {
            finish();
            return true;
        }
        expand(commands_[next_++]);
        return true;
    }

private:
    [[noreturn]] void fail(const script_command& c, const std::string& message)
    {
        std::fprintf(stderr, "tolvar: script line %d: %s\n", c.line, message.c_str());
        host::close_trace();
        std::fflush(nullptr);
        std::_Exit(2);
    }

    void finish()
    {
        if (!user::end_session(0)) {
            // A window refused; the script is over all the same.
            host::trace("exit", {"0"});
            host::close_trace();
            std::fflush(nullptr);
            std::exit(0);
        }
    }

    void move_to(int x, int y)
    {
        if (planned_.x != x || planned_.y != y)
            steps_.push_back(step{step::mouse_move, x, y});
        planned_ = POINT{x, y};
    }

    void press_release(int button, int x, int y, bool down)
    {
        step s{step::button, x, y};
        s.button_index = button;
        s.down = down;
        steps_.push_back(s);
    }

    void keys(const key_chord& k, bool down, bool up)
    {
        auto push = [&](UINT vk, bool d) {
            step s{step::key};
            s.vk = vk;
            s.down = d;
            steps_.push_back(s);
        };
        if (down) {
            for (UINT m : k.modifiers)
                push(m, true);
            push(k.key, true);
        }
        if (up) {
            push(k.key, false);
            for (auto it = k.modifiers.rbegin(); it != k.modifiers.rend(); ++it)
                push(*it, false);
        }
    }

    // UTF-8 text as a keyboard with text input types it: a character of the US layout is its
    // key (with Shift) and, between its press and its release, the character itself; any
    // other character comes as text alone.
    void type_text(const std::string& text)
    {
        for (size_t i = 0; i < text.size();) {
            unsigned char lead = static_cast<unsigned char>(text[i]);
            size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            length = std::min(length, text.size() - i);
            step character{step::character};
            character.text = text.substr(i, length);
            i += length;
            UINT vk;
            bool shift;
            if (length != 1 || !key_for_character(character.text[0], vk, shift)) {
                steps_.push_back(character);
                continue;
            }
            auto push = [&](UINT key, bool down, bool text_follows) {
                step s{step::key};
                s.vk = key;
                s.down = down;
                s.text_follows = text_follows;
                steps_.push_back(s);
            };
            if (shift)
                push(VK_SHIFT, true, true);
            push(vk, true, true);
            steps_.push_back(character);
            push(vk, false, true);
            if (shift)
                push(VK_SHIFT, false, true);
        }
    }

    void expand(const script_command& c)
    {
        const std::vector<int>& n = c.numbers;
        if (steps_.empty())
            planned_ = user::pointer_position();
        switch (c.op) {
        case script_op::wait: {
            step s{step::wait_ms};
            s.ms = static_cast<uint32_t>(n[0]);
            steps_.push_back(s);
            break;
        }
        case script_op::sleep: {
            step s{step::sleep_ms};
            s.ms = static_cast<uint32_t>(n[0]);
            steps_.push_back(s);
            break;
        }
        case script_op::idle:
            break;
        case script_op::move:
            steps_.push_back(step{step::mouse_move, n[0], n[1]});
            planned_ = POINT{n[0], n[1]};
            break;
        case script_op::press:
        case script_op::release: {
            int x = c.has_point ? n[0] : planned_.x, y = c.has_point ? n[1] : planned_.y;
            if (c.has_point)
                move_to(x, y);
            press_release(c.button, x, y, c.op == script_op::press);
            break;
        }
        case script_op::click:
            move_to(n[0], n[1]);
            press_release(c.button, n[0], n[1], true);
            press_release(c.button, n[0], n[1], false);
            break;
        case script_op::dblclick:
            move_to(n[0], n[1]);
            for (int i = 0; i < 2; ++i) {
                press_release(0, n[0], n[1], true);
                press_release(0, n[0], n[1], false);
            }
            break;
        case script_op::drag: {
            move_to(n[0], n[1]);
            press_release(0, n[0], n[1], true);
            int count = n[4];
            for (int i = 1; i <= count; ++i)
                steps_.push_back(step{step::mouse_move, n[0] + (n[2] - n[0]) * i / count,
                                      n[1] + (n[3] - n[1]) * i / count});
            press_release(0, n[2], n[3], false);
            planned_ = POINT{n[2], n[3]};
            break;
        }
        case script_op::wheel: {
            move_to(n[0], n[1]);
            step s{step::wheel, n[0], n[1]};
            s.notches = n[2];
            steps_.push_back(s);
            break;
        }
        case script_op::keydown:
            keys(c.keys, true, false);
            break;
        case script_op::keyup:
            keys(c.keys, false, true);
            break;
        case script_op::key:
            keys(c.keys, true, true);
            break;
        case script_op::type:
            type_text(c.text);
            break;
        case script_op::drop: {
            // Files dragged in from another program arrive where its drag left the pointer.
            move_to(n[0], n[1]);
            step s{step::command};
            s.source = &c;
            steps_.push_back(s);
            break;
        }
        default: {
            step s{step::command};
            s.source = &c;
            steps_.push_back(s);
            break;
        }
        }
    }

    void play(const step& s)
    {
        switch (s.what) {
        case step::mouse_move:
            user::inject_mouse_move(s.x, s.y);
            break;
        case step::button:
            user::inject_button(s.button_index ? user::mouse_button::right : user::mouse_button::left, s.down,
                                s.x, s.y);
            break;
        case step::key:
            user::inject_key(s.vk, s.down, s.text_follows);
            break;
        case step::character:
            user::inject_text(s.text);
            break;
        case step::wheel:
            user::inject_wheel(s.x, s.y, s.notches * WHEEL_DELTA);
            break;
        case step::wait_ms:
            waiting_ = true;
            wait_until_ = kernel::program_time_ms() + s.ms;
            continue_wait();
            break;
        case step::sleep_ms:
            sleeping_ = true;
            sleep_until_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.ms);
            slept_from_ = std::chrono::steady_clock::now();
            break;
        case step::command:
            run(*s.source);
            break;
        }
    }

    // Time moves to the next timer within the wait (the loop then delivers it), or to its end.
    bool continue_wait()
    {
        uint32_t now = kernel::program_time_ms();
        uint32_t due;
        if (user::next_timer_due(due) && static_cast<int32_t>(due - wait_until_) <= 0 &&
            static_cast<int32_t>(due - now) > 0) {
            kernel::advance_program_time(due - now);
            return true;
        }
        if (static_cast<int32_t>(wait_until_ - now) > 0)
            kernel::advance_program_time(wait_until_ - now);
        waiting_ = false;
        return true;
    }

    bool continue_sleep()
    {
        auto now = std::chrono::steady_clock::now();
        if (now >= sleep_until_) {
            sleeping_ = false;
            return true;
        }
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sleep_until_ - now).count());
        user::wait_outside(left > 0 ? left : 1);
        auto after = std::chrono::steady_clock::now();
        auto slept = std::chrono::duration_cast<std::chrono::milliseconds>(after - slept_from_).count();
        if (slept > 0) {
            kernel::advance_program_time(static_cast<uint32_t>(slept));
            slept_from_ += std::chrono::milliseconds(slept);
        }
        return true;
    }

    void run(const script_command& c)
    {
        switch (c.op) {
        case script_op::drop:
            user::deliver_drop(POINT{c.numbers[0], c.numbers[1]}, c.words);
            break;
        case script_op::host: {
            // As any program start: an argument vector, default signal dispositions and none
            // of our descriptors; the script goes on when the program has ended.
            std::string program = host::find_program(c.words[0]);
            if (program.empty())
                fail(c, "cannot start '" + c.words[0] + "': no such program");
            host::start_result started = host::start_process(program, c.words, "");
            if (started.error != 0)
                fail(c, "cannot start '" + c.words[0] + "': " + std::strerror(started.error));
            host::wait_for_child(started.pid, -1);
            break;
        }
        case script_op::shot: {
            std::string error;
            if (!gdi::write_png(c.text, user::framebuffer(), error))
                fail(c, "cannot write '" + c.text + "': " + error);
            break;
        }
        case script_op::close: {
            HWND w = FindWindow(nullptr, c.text.c_str());
            if (!w)
                fail(c, "no window titled '" + c.text + "'");
            PostMessage(w, WM_CLOSE, 0, 0);
            break;
        }
        case script_op::quit:
            finish();
            break;
        default:
            break;
        }
    }

    std::vector<script_command> commands_;
    size_t next_;
    std::deque<step> steps_;
    POINT planned_{0, 0};   // where the pointer is once the planned steps have run
    bool waiting_ = false;
    uint32_t wait_until_ = 0;
    bool sleeping_ = false;
    std::chrono::steady_clock::time_point sleep_until_, slept_from_;
};

runner* active_runner = nullptr;

} // namespace

const char script_resume_variable[] = "TOLVAR_SCRIPT_RESUME";

void start_script(std::vector<script_command> commands, size_t first)
{
    delete active_runner;
    active_runner = new runner(std::move(commands), first);
    kernel::use_scripted_time(true);
    user::set_idle_handler([] { return active_runner->on_idle(); });
    user::set_busy_handler([] { return active_runner->on_busy(); });
}

size_t script_resume_point()
{
    return active_runner ? active_runner->commands_begun() : 0;
}

} // namespace tolvar::start
