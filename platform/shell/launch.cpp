#include "shell/launch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <windows.h>

#include "host/process.h"
#include "shell/command_line.h"
#include "shell/desktop_entry.h"
#include "shell/dos_paths.h"
#include "shell/dosbox.h"
#include "shell/program_kind.h"
#include "shell/programs.h"
#include "shell/wine.h"
#include "user/event_loop.h"

namespace tolvar::shell {
namespace {

constexpr int query_timeout_ms = 5000;

struct found_file {
    unsigned error = file_not_found;
    std::string dos;
    std::string host;
};

enum class file_kind { directory, special, dos_program, host_program, unrunnable, document };

std::string windows_directory()
{
    char buffer[256] = "";
    GetWindowsDirectory(buffer, sizeof buffer);
    return buffer;
}

std::string system_directory()
{
    char buffer[256] = "";
    GetSystemDirectory(buffer, sizeof buffer);
    return buffer;
}

std::string join_dos(std::string_view directory, std::string_view name)
{
    std::string path(directory);
    if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':')
        path += '\\';
    path += name;
    return path;
}

bool exists(const std::string& host)
{
    struct stat info;
    return stat(host.c_str(), &info) == 0;
}

// A file named with a drive or a directory is looked up where it says; a bare name in the
// working directory, the current directory, the Windows directory and the system directory,
// in that order, as Windows looks for programs.
found_file find_file(std::string_view name, std::string_view directory)
{
    found_file found;
    if (name.empty())
        return found;
    if (!is_bare_name(name)) {
        host_location place = host_path_of(name);
        if (place.error != 0) {
            found.error = place.error == path_not_found ? path_not_found : file_not_found;
            return found;
        }
        if (!exists(place.host))
            return found;
        found = { 0, std::string(name), place.host };
        return found;
    }
    std::vector<std::string> places;
    if (!directory.empty())
        places.emplace_back(directory);
    places.push_back(current_dos_directory());
    places.push_back(windows_directory());
    places.push_back(system_directory());
    for (const std::string& place : places) {
        if (place.empty())
            continue;
        std::string dos = join_dos(place, name);
        host_location location = host_path_of(dos);
        if (location.error == 0 && exists(location.host))
            return { 0, dos, location.host };
    }
    return found;
}

// The shared MIME database's globs files, most important first: the user's, then the system's.
std::vector<std::string> mime_glob_files()
{
    std::vector<std::string> files;
    for (const std::string& dir : data_directories())
        files.push_back(dir + "/mime/globs2");
    return files;
}

bool ends_with_folded(std::string_view name, std::string_view suffix, bool case_sensitive)
{
    if (suffix.size() > name.size())
        return false;
    std::string_view tail = name.substr(name.size() - suffix.size());
    return case_sensitive ? tail == suffix : lower_case(tail) == lower_case(suffix);
}

// The MIME type the shared MIME database gives a file by its name alone (never by its
// content, which whoever made the file chooses): the heaviest matching glob, the longest among
// equals. Only literal names and "*" followed by a literal suffix are taken; empty when none
// matches.
std::string mime_type_by_name(std::string_view name)
{
    constexpr off_t largest_database = 8 << 20;
    std::string best;
    int best_weight = -1;
    size_t best_length = 0;
    for (const std::string& path : mime_glob_files()) {
        int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info;
        std::string text;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= largest_database) {
            text.resize(static_cast<size_t>(info.st_size));
            ssize_t got = read(fd, text.data(), text.size());
            text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        }
        close(fd);
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            std::string_view line(text.data() + at, end - at);
            at = end + 1;
            if (line.empty() || line.front() == '#')
                continue;
            // weight:type:glob[:flags]
            size_t first = line.find(':');
            size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
            if (second == std::string_view::npos)
                continue;
            std::string_view weight_text = line.substr(0, first);
            std::string_view type = line.substr(first + 1, second - first - 1);
            std::string_view glob = line.substr(second + 1);
            std::string_view flags;
            if (size_t third = glob.find(':'); third != std::string_view::npos) {
                flags = glob.substr(third + 1);
                glob = glob.substr(0, third);
            }
            int weight = 0;
            bool numeric = !weight_text.empty() && weight_text.size() <= 3;
            for (char c : weight_text) {
                numeric = numeric && c >= '0' && c <= '9';
                weight = weight * 10 + (c - '0');
            }
            if (!numeric || type.empty() || glob.empty())
                continue;
            bool case_sensitive = flags.find("cs") != std::string_view::npos;
            bool suffix = glob.front() == '*';
            std::string_view literal = suffix ? glob.substr(1) : glob;
            if (literal.empty() || literal.find_first_of("*?[") != std::string_view::npos)
                continue;
            bool matches = suffix ? ends_with_folded(name, literal, case_sensitive)
                                  : (case_sensitive ? name == literal : lower_case(name) == lower_case(literal));
            if (!matches || weight < best_weight || (weight == best_weight && glob.size() <= best_length))
                continue;
            best = type;
            best_weight = weight;
            best_length = glob.size();
        }
    }
    return best;
}

// Types whose files are programs: a file of one of these kinds may start as a host program.
bool executable_type(std::string_view type)
{
    static const char* const programs[] = {
        "application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
        "application/x-shellscript", "application/x-csh", "application/x-perl", "application/x-ruby",
        "text/x-python", "text/x-python3", "application/x-desktop",
    };
    for (const char* program : programs)
        if (type == program)
            return true;
    return false;
}

// A file whose name gives it a kind of document (a win.ini [extensions] entry, or a MIME type
// by name that is not a kind of program) is opened as a document, whatever its mode and first
// bytes: on a FAT stick every file carries the execute bit, and anyone can make "photo.jpg"
// begin with "#!".
bool named_as_document(const found_file& file)
{
    std::string extension = dos_extension(file.dos);
    if (extension.size() > 1) {
        char value[256] = "";
        GetProfileString("extensions", extension.c_str() + 1, "", value, sizeof value);
        if (!split_words(value).empty())
            return true;
    }
    size_t slash = file.host.rfind('/');
    std::string type = mime_type_by_name(slash == std::string::npos ? file.host : file.host.substr(slash + 1));
    return !type.empty() && !executable_type(type);
}

file_kind classify(const found_file& file)
{
    struct stat info;
    if (stat(file.host.c_str(), &info) != 0)
        return file_kind::special;
    if (S_ISDIR(info.st_mode))
        return file_kind::directory;
    if (!S_ISREG(info.st_mode))
        return file_kind::special;   // never opened: a FIFO or a device could block or react
    std::string extension = dos_extension(file.dos);
    if (extension == ".exe" || extension == ".com" || extension == ".bat" || extension == ".pif")
        return file_kind::dos_program;
    if (named_as_document(file))
        return file_kind::document;

    char head[4] = {};
    int descriptor = open(file.host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ssize_t got = descriptor >= 0 ? read(descriptor, head, sizeof head) : -1;
    if (descriptor >= 0)
        close(descriptor);
    bool executable = access(file.host.c_str(), X_OK) == 0;
    if (got == 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0)
        return executable ? file_kind::host_program : file_kind::unrunnable;
    // A script runs only when it says so and may be run; on file systems where every file
    // carries the execute bit, the "#!" still tells a script from a document.
    if (got >= 2 && head[0] == '#' && head[1] == '!' && executable)
        return file_kind::host_program;
    return file_kind::document;
}

// Parameters reach host programs as host paths: a word that begins with a drive letter and a
// colon names a file on that drive. Words the drives cannot resolve go as they are.
std::vector<std::string> translate_parameters(std::string_view parameters)
{
    std::vector<std::string> words = split_words(parameters);
    for (std::string& word : words) {
        if (!begins_with_drive(word))
            continue;
        host_location place = host_path_of(word);
        if (place.error == 0)
            word = place.host;
    }
    return words;
}

void append(std::vector<std::string>& argv, std::vector<std::string> more)
{
    argv.insert(argv.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

start_plan failed(unsigned error)
{
    start_plan plan;
    plan.result = error;
    return plan;
}

start_plan run_command(const host_command& command, std::vector<std::string> arguments)
{
    start_plan plan;
    plan.result = started_program;
    plan.program = command.program;
    plan.argv = command.argv;
    append(plan.argv, std::move(arguments));
    return plan;
}

// Our help viewer shows the manual for tolvar.hlp (or for no help file at all); it knows no
// other help file.
start_plan show_manual(const host_command& command, std::string_view parameters)
{
    std::vector<std::string> words = split_words(parameters);
    if (words.size() > 1)
        return failed(file_not_found);
    if (words.size() == 1) {
        std::string_view word = words.front();
        size_t name = word.find_last_of("\\/:");
        if (lower_case(name == std::string_view::npos ? word : word.substr(name + 1)) != "tolvar.hlp")
            return failed(file_not_found);
    }
    std::string manual = manual_path();
    if (manual.empty())
        return failed(file_not_found);
    start_plan plan = run_command(command, { manual });
    plan.manual = true;
    return plan;
}

// A DOS program name that names no file: the host command behind it. "dosbox" gives a DOS
// prompt in DOSBox, in the working directory.
start_plan start_by_name(std::string_view name, std::string_view parameters, std::string_view directory)
{
    std::optional<host_command> command = program_for(name);
    if (!command)
        return failed(file_not_found);
    if (command->runs_in_dosbox)
        return plan_dosbox_prompt(directory);
    if (command->shows_manual)
        return show_manual(*command, parameters);
    return run_command(*command, translate_parameters(parameters));
}

start_plan start_host_program(const found_file& file, std::string_view parameters);

// A Windows or DOS program file. A [programs] entry for its kind wins; otherwise its headers
// tell what runs it: DOSBox for DOS programs, Wine for Windows ones.
start_plan start_dos_program(const found_file& file, std::string_view parameters, std::string_view directory)
{
    std::string extension = dos_extension(file.dos);
    // A PIF file without an entry for its kind stands for the program its name gives
    // ("dosprmpt.pif").
    if (extension == ".pif" && !program_configured(extension)) {
        size_t slash = file.dos.find_last_of("\\/:");
        return start_by_name(slash == std::string::npos ? file.dos : file.dos.substr(slash + 1),
                             parameters, directory);
    }
    if (program_configured(extension)) {
        std::optional<host_command> command = program_for(extension);
        if (!command)
            return failed(file_not_found);
        if (command->runs_in_dosbox)
            return extension == ".pif" ? plan_dosbox_prompt(directory)
                                       : plan_in_dosbox(file.dos, parameters);
        std::vector<std::string> arguments = { file.host };
        append(arguments, translate_parameters(parameters));
        return run_command(*command, std::move(arguments));
    }
    program_kind kind = kind_of_program(file.host, extension);
    if (is_windows_program(kind))
        return plan_in_wine(file.dos, kind, parameters);
    if (kind == program_kind::dos)
        return plan_in_dosbox(file.dos, parameters);
    if (kind == program_kind::host_elf)
        return access(file.host.c_str(), X_OK) == 0 ? start_host_program(file, parameters)
                                                    : failed(access_denied);
    return failed(not_a_program);
}

start_plan start_host_program(const found_file& file, std::string_view parameters)
{
    start_plan plan;
    plan.result = started_program;
    plan.program = file.host;
    plan.argv = { file.host };
    append(plan.argv, translate_parameters(parameters));
    return plan;
}

// The answer of a query: its first line, without parameters such as "; charset=...".
std::string first_line(const std::string& text)
{
    size_t end = text.find_first_of("\r\n;");
    std::string line = text.substr(0, end);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

// The types the host gives a file by its content when it has none: an empty file.
bool empty_content_type(std::string_view type)
{
    return type == "inode/x-empty" || type == "application/x-zerosize";
}

// A document without an [extensions] entry goes to the host's opener, but only when the host
// knows a program for its type: otherwise the opener would fail after we reported success.
// An empty file has no content to tell its type by: its name tells it, and the program the
// host has for that type is started from its desktop entry (the opener would look at the
// content again and find nothing to open it with).
start_plan open_on_host(const found_file& file)
{
    std::string opener = host::find_program("xdg-open");
    std::string query = host::find_program("xdg-mime");
    if (opener.empty() || query.empty())
        return failed(no_association);
    std::string output;
    if (!host::run_for_output(query, { "xdg-mime", "query", "filetype", file.host }, output,
                              query_timeout_ms))
        return failed(no_association);
    std::string type = first_line(output);
    bool by_name = false;
    if (empty_content_type(type)) {
        size_t slash = file.host.rfind('/');
        std::string named = mime_type_by_name(slash == std::string::npos ? file.host : file.host.substr(slash + 1));
        by_name = !named.empty();
        if (by_name)
            type = named;
    }
    if (type.empty() ||
        !host::run_for_output(query, { "xdg-mime", "query", "default", type }, output,
                              query_timeout_ms) ||
        first_line(output).empty())
        return failed(no_association);
    if (by_name) {
        std::optional<entry_command> entry = desktop_entry_command(first_line(output), file.host);
        if (!entry)
            return failed(no_association);
        start_plan plan;
        plan.result = started_program;
        plan.program = entry->program;
        plan.argv = std::move(entry->argv);
        return plan;
    }
    start_plan plan;
    plan.result = started_program;
    plan.program = opener;
    plan.argv = { "xdg-open", file.host };
    return plan;
}

enum class documents { open, refuse };

start_plan plan_program(std::string_view program, std::string_view parameters, documents kind,
                        std::string_view directory = {});

start_plan open_document(const found_file& file)
{
    std::string extension = dos_extension(file.dos);
    if (extension.size() > 1) {
        char value[256] = "";
        GetProfileString("extensions", extension.c_str() + 1, "", value, sizeof value);
        if (!split_words(value).empty()) {
            command_line command = split_command_line(extension_command(value, file.dos));
            return plan_program(command.program, command.parameters, documents::refuse);
        }
    }
    return open_on_host(file);
}

// The start of a program named by a DOS path or a DOS program name. ShellExecute opens
// documents; WinExec refuses them as no programs.
start_plan plan_program(std::string_view program, std::string_view parameters, documents kind,
                        std::string_view directory)
{
    // WinExec's rule: a program named without an extension is a .exe. Host programs have no
    // extension, so the name as given comes next.
    std::vector<std::string> names;
    if (kind == documents::refuse && dos_extension(program).empty())
        names.push_back(std::string(program) + ".exe");
    names.emplace_back(program);

    found_file file;
    for (const std::string& name : names) {
        file = find_file(name, directory);
        if (file.error == 0)
            break;
    }
    if (file.error != 0) {
        if (!is_bare_name(program))
            return failed(file.error);
        for (const std::string& name : names) {
            start_plan plan = start_by_name(name, parameters, directory);
            if (plan.result == started_program || name == names.back())
                return plan;
        }
    }
    switch (classify(file)) {
    case file_kind::dos_program:
        return start_dos_program(file, parameters, directory);
    case file_kind::host_program:
        return start_host_program(file, parameters);
    case file_kind::unrunnable:
        return failed(access_denied);
    case file_kind::document:
        return kind == documents::open ? open_document(file) : failed(not_a_program);
    case file_kind::directory:
    case file_kind::special:
        break;
    }
    return failed(kind == documents::open ? no_association : not_a_program);
}

// The working directory: the one given, which must exist, or the current one.
bool working_directory(std::string_view directory, std::string& host)
{
    std::string dos = directory.empty() ? current_dos_directory() : std::string(directory);
    // "c:\windows\" names the same directory as "c:\windows"; "c:\" stays the root.
    if (dos.size() > 3 && (dos.back() == '\\' || dos.back() == '/'))
        dos.pop_back();
    host_location place = host_path_of(dos);
    struct stat info;
    if (place.error != 0 || stat(place.host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return directory.empty();   // a current directory that went away: start in ours
    host = place.host;
    return true;
}

unsigned start_error_for(int error)
{
    switch (error) {
    case ENOENT: return file_not_found;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return path_not_found;
    case EACCES:
    case EPERM: return access_denied;
    case ENOEXEC: return not_a_program;
    case ENOMEM:
    case EAGAIN: return insufficient_memory;
    default: return file_not_found;
    }
}

} // namespace

start_plan refused_start(std::string message)
{
    start_plan plan = failed(file_not_found);
    plan.message = std::move(message);
    return plan;
}

start_plan plan_shell_execute(std::string_view operation, std::string_view file,
                              std::string_view parameters, std::string_view directory)
{
    if (!operation.empty() && lower_case(operation) != "open")
        return failed(no_association);
    if (file.empty())
        return failed(file_not_found);
    std::string host_directory;
    if (!working_directory(directory, host_directory))
        return failed(path_not_found);
    start_plan plan = plan_program(file, parameters, documents::open, directory);
    plan.directory = host_directory;
    return plan;
}

start_plan plan_win_exec(std::string_view line)
{
    command_line command = split_command_line(line);
    if (command.program.empty())
        return failed(file_not_found);
    std::string host_directory;
    working_directory({}, host_directory);
    start_plan plan = plan_program(command.program, command.parameters, documents::refuse);
    plan.directory = host_directory;
    return plan;
}

namespace {
bool no_exec = false;

// The process of the last successful start, and the starts whose failure is watched.
struct started_process {
    pid_t pid = -1;
    bool manual = false;
    std::string program;
};
struct watched_start {
    started_process process;
    HWND window = 0;
    UINT message = 0;
};
started_process last_start;
std::vector<watched_start> watched_starts;

// Why the host opener could not show the manual, as far as the host can tell.
std::string missing_piece(const started_process& process, int code)
{
    std::string name = process.program.substr(process.program.rfind('/') + 1);
    std::string said = name + " ended with status " + std::to_string(code);
    if (name != "xdg-open")
        return said;
    std::string query = host::find_program("xdg-mime");
    std::string output;
    if (query.empty())
        return said + "; xdg-mime, which finds the program for HTML files, is not installed (xdg-utils)";
    if (!host::run_for_output(query, { "xdg-mime", "query", "default", "text/html" }, output, query_timeout_ms) ||
        first_line(output).empty())
        return said + "; no program is set up to show HTML files (text/html): install a web browser, "
                      "or name one with xdg-mime default";
    return said + "; the program set up for HTML files (" + first_line(output) + ") could not show it";
}

void on_child_exit(pid_t pid, int status)
{
    for (size_t i = 0; i < watched_starts.size(); ++i) {
        if (watched_starts[i].process.pid != pid)
            continue;
        watched_start start = watched_starts[i];
        watched_starts.erase(watched_starts.begin() + static_cast<std::ptrdiff_t>(i));
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
        if (code == 0)
            return;
        if (start.process.manual)
            std::fprintf(stderr, "tolvar: the manual could not be shown: %s\n",
                         missing_piece(start.process, code).c_str());
        PostMessage(start.window, start.message, static_cast<WPARAM>(code), 0);
        return;
    }
}
} // namespace

void set_no_exec(bool on)
{
    no_exec = on;
}

void watch_started_programs()
{
    static bool watched = false;
    host::set_child_exit_observer(on_child_exit);
    if (!watched && host::child_descriptor() >= 0) {
        user::watch_descriptor(host::child_descriptor(), host::reap_children);
        watched = true;
    }
}

unsigned carry_out(const start_plan& plan)
{
    last_start = started_process{};
    if (plan.result != started_program) {
        if (!plan.message.empty())
            std::fprintf(stderr, "tolvar: %s\n", plan.message.c_str());
        return plan.result;
    }
    if (no_exec)
        return started_program;
    if (plan.prepare) {
        if (int error = plan.prepare()) {
            std::fprintf(stderr, "tolvar: cannot prepare the start of %s: %s\n", plan.argv.front().c_str(),
                         std::strerror(error));
            return start_error_for(error);
        }
    }
    host::start_result started = host::start_process(plan.program, plan.argv, plan.directory,
                                                     plan.environment);
    if (started.error != 0)
        return start_error_for(started.error);
    last_start = started_process{ started.pid, plan.manual, plan.program };
    watch_started_programs();
    return started_program;
}

bool watch_last_start(HWND window, UINT message)
{
    if (last_start.pid < 0 || !window)
        return false;
    watched_starts.push_back(watched_start{ last_start, window, message });
    last_start = started_process{};
    return true;
}

} // namespace tolvar::shell
