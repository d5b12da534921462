#include "shell/dosbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "dos/drive_config.h"
#include "dos/drive_table.h"
#include "dos/resolve.h"
#include "host/process.h"
#include "shell/command_line.h"
#include "shell/dos_paths.h"

namespace tolvar::shell {
namespace {

constexpr int drive_z = 25;
// The longest command tail DOS passes a program.
constexpr size_t longest_command_tail = 126;

// A host name as DOSBox reads it: upper case, then without blanks. It makes a name of its own
// ("BASE~N.EXT") when blanks went, or when the part before the first dot is longer than eight
// or the rest longer than three; otherwise it keeps the upper-case name.
struct dosbox_reading {
    std::string upper;
    bool generated = false;
    std::string stem;        // for a made name: the part before the first dot, leading dots dropped
    std::string extension;   // for a made name: up to three characters after the last dot
};

// DOS reads "X." as "X".
std::string without_final_dot(std::string name)
{
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    return name;
}

dosbox_reading read_as_dosbox(std::string_view host_name)
{
    dosbox_reading reading;
    reading.upper = upper_case(host_name);
    std::string squeezed;
    for (char c : reading.upper)
        if (c != ' ')
            squeezed += c;
    size_t dot = squeezed.find('.');
    size_t stem_length = dot == std::string::npos ? squeezed.size() : dot;
    size_t rest_length = dot == std::string::npos ? 0 : squeezed.size() - dot - 1;
    reading.generated = squeezed != reading.upper || stem_length > 8 || rest_length > 3;
    size_t first = squeezed.find_first_not_of('.');
    std::string stripped = first == std::string::npos ? std::string() : squeezed.substr(first);
    reading.stem = stripped.substr(0, stripped.find('.'));
    size_t last = stripped.rfind('.');
    if (last != std::string::npos)
        reading.extension = stripped.substr(last + 1, 3);
    return reading;
}

std::string generated_name(const dosbox_reading& reading, unsigned number)
{
    std::string tail = "~" + std::to_string(number);
    std::string name = reading.stem.substr(0, 8 - tail.size()) + tail;
    if (!reading.extension.empty())
        name += "." + reading.extension;
    return name;
}

std::vector<std::string> directory_entries(const std::string& host_directory)
{
    std::vector<std::string> names;
    DIR* dir = opendir(host_directory.c_str());
    if (!dir)
        return names;
    // In the order the host lists them: the order in which DOSBox numbers its names.
    while (dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(dir);
    return names;
}

// Why DOS could not be handed `name` in a command line, or "" when it can.
std::string unusable_in_dos(const std::string& name)
{
    for (unsigned char c : name) {
        if (c >= 0x80)
            return "its name holds characters outside ASCII, which DOSBox shows otherwise";
        if (c < 0x20)
            return "its name holds control characters";
        if (std::string_view("\"<>|;,=+*?\\").find(static_cast<char>(c)) != std::string_view::npos)
            return std::string("DOS would read the \"") + static_cast<char>(c) + "\" in its name as a separator";
    }
    if (!name.empty() && name.front() == '.')
        return "DOS has no name for it: it begins with a dot";
    // DOSBox lists such a name ("AB.C.D") but does not find it when asked for it.
    if (std::count(name.begin(), name.end(), '.') > 1)
        return "DOSBox does not find names with more than one dot";
    if (name.empty())
        return "DOSBox gives it no name";
    return {};
}

} // namespace

char dosbox_letter(int drive)
{
    if (drive < 0 || drive > drive_z || !dos::find_drive(drive))
        return 0;
    if (drive != drive_z)
        return static_cast<char>('A' + drive);
    // DOSBox keeps Z: for its own tools; Tolvar's z: takes the first letter no drive uses,
    // from C: on, and A: or B: only when nothing else is left (programs take those for floppies).
    for (int letter : { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                        22, 23, 24, 1, 0 })
        if (!dos::find_drive(letter))
            return static_cast<char>('A' + letter);
    return 0;
}

dosbox_name dosbox_name_of(const std::string& host_directory, const std::string& host_name)
{
    dosbox_reading target = read_as_dosbox(host_name);
    // Every entry in the order the host lists them, ours included (added where it would be
    // when the listing does not hold it, as for a name about to be looked up).
    std::vector<dosbox_reading> entries;
    size_t own = std::string::npos;
    for (const std::string& entry : directory_entries(host_directory)) {
        if (entry == host_name)
            own = entries.size();
        entries.push_back(read_as_dosbox(entry));
    }
    if (own == std::string::npos) {
        own = entries.size();
        entries.push_back(target);
    }
    // A name that reads as one listed before it ("x" after "x.", "ABC.TXT" after "abc.txt")
    // gets a made name too.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = 0; j < i && !entries[i].generated; ++j)
            entries[i].generated = !entries[j].generated &&
                                   without_final_dot(entries[j].upper) == without_final_dot(entries[i].upper);
    target = entries[own];
    size_t generated = 0;
    for (const dosbox_reading& entry : entries)
        generated += entry.generated ? 1 : 0;

    dosbox_name result;
    if (!target.generated) {
        result.name = target.upper;
    } else {
        // DOSBox numbers a made name after the made names before it in the listing that begin
        // alike, and when their stems differ in length it may even give two items one name. We
        // give a made name only when it is certain: no other made name could share its stem
        // (~1), or every one that could has the same first six characters and the same is true
        // of each of them, so that they count ~1 to ~9 in listing order. A stem keeps at least
        // 8 - 1 - (digits of the largest number the folder could need) characters.
        size_t shortest = 8 - 1 - std::to_string(generated).size();
        auto collide = [&](const dosbox_reading& one, const dosbox_reading& other) {
            std::string first = one.stem.substr(0, shortest), second = other.stem.substr(0, shortest);
            return one.stem.compare(0, second.size(), second) == 0 ||
                   other.stem.compare(0, first.size(), first) == 0;
        };
        std::vector<size_t> alike;   // indices of the made names that could share our stem
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].generated && (i == own || collide(entries[i], target)))
                alike.push_back(i);
        constexpr size_t kept = 6;
        bool certain = alike.size() <= 9;
        std::string common = target.stem.substr(0, kept);
        for (size_t i : alike) {
            certain = certain && entries[i].stem.size() >= kept && entries[i].stem.compare(0, kept, common) == 0;
            for (size_t j = 0; certain && j < entries.size(); ++j)
                if (entries[j].generated && collide(entries[j], entries[i]))
                    certain = std::find(alike.begin(), alike.end(), j) != alike.end();
        }
        if (alike.size() > 1 && !certain) {
            result.refusal = "the short name DOSBox makes for it depends on other names in its "
                             "folder that begin alike";
            return result;
        }
        unsigned number = static_cast<unsigned>(std::find(alike.begin(), alike.end(), own) - alike.begin()) + 1;
        result.name = generated_name(target, number);
    }
    if (std::string why = unusable_in_dos(result.name); !why.empty()) {
        result.name.clear();
        result.refusal = why;
        return result;
    }
    // The same name twice (names that differ only in case, or a host name that looks like one
    // DOSBox makes) leaves DOSBox to choose between them.
    std::string before_tilde = result.name.substr(0, result.name.find('~'));
    for (size_t i = 0; i < entries.size(); ++i) {
        const dosbox_reading& other = entries[i];
        if (i == own)
            continue;
        bool same = !other.generated && without_final_dot(other.upper) == without_final_dot(result.name);
        bool may_be_made = !target.generated && result.name.find('~') != std::string::npos &&
                           other.generated && other.stem.compare(0, before_tilde.size(), before_tilde) == 0;
        if (same || may_be_made) {
            result.name.clear();
            result.refusal = "another item in its folder has the same name in DOSBox";
            return result;
        }
    }
    return result;
}

std::string dosbox_path(std::string_view dos_path, std::string& refusal)
{
    refusal.clear();
    std::string path(dos_path);
    dos::resolved_path resolved;
    if (dos::resolve_path(path.c_str(), dos::path_use::create, resolved)) {
        refusal = "the path cannot be found";
        return {};
    }
    const dos::drive_info* drive = dos::find_drive(resolved.drive);
    char letter = dosbox_letter(resolved.drive);
    if (!drive || !letter) {
        refusal = "DOSBox has no letter left for its drive";
        return {};
    }
    std::string root = drive->host_root;
    std::string relative;
    if (resolved.host.compare(0, root.size(), root) == 0)
        relative = resolved.host.substr(root.size());
    else {
        refusal = "it lies outside its drive";
        return {};
    }
    std::string result(1, letter);
    result += ":\\";
    std::string directory = root;
    size_t at = 0;
    bool first = true;
    while (at < relative.size()) {
        if (relative[at] == '/') {
            ++at;
            continue;
        }
        size_t end = relative.find('/', at);
        if (end == std::string::npos)
            end = relative.size();
        std::string component = relative.substr(at, end - at);
        at = end;
        bool last = at >= relative.size();
        std::string name;
        if (last && !resolved.exists) {
            // A file still to be made: DOSBox makes it under the name given.
            name = upper_case(resolved.name);
            if (std::string why = unusable_in_dos(name); !why.empty()) {
                refusal = "\"" + resolved.name + "\": " + why;
                return {};
            }
        } else {
            dosbox_name found = dosbox_name_of(directory, component);
            if (found.name.empty()) {
                refusal = "\"" + component + "\": " + found.refusal;
                return {};
            }
            name = found.name;
        }
        if (!first)
            result += '\\';
        result += name;
        first = false;
        directory = dos::host_join(directory, component);
    }
    return result;
}

std::string dosbox_configuration_path()
{
    return dos::default_state_directory() + "/dosbox.conf";
}

std::string dosbox_configuration(std::vector<std::string>* left_out)
{
    std::string text =
        "# Tolvar's DOSBox configuration: Tolvar's drives at their own letters (Tolvar's z: at the\n"
        "# first free one, as DOSBox keeps Z: for itself). Tolvar writes it again before each DOS\n"
        "# program it starts, so changes made here do not last.\n"
        "[sdl]\n"
        "fullscreen=false\n"
        "[dosbox]\n"
        "captures=" + dos::default_state_directory() + "/dosbox-captures\n"
        "[autoexec]\n"
        "@echo off\n";
    for (int drive = 0; drive <= drive_z; ++drive) {
        const dos::drive_info* info = dos::find_drive(drive);
        char letter = dosbox_letter(drive);
        if (!info || !letter)
            continue;
        // The host path stands in quotes on a line of its own: a quote or a line break in it
        // would end it early and could add commands of its own, and DOSBox reads "%NAME%" in
        // it as a variable.
        bool writable = true;
        for (unsigned char c : info->host_root)
            writable = writable && c >= 0x20 && c != '"' && c != '%' && c != 0x7f;
        if (!writable) {
            if (left_out)
                left_out->push_back(std::string(1, static_cast<char>('a' + drive)) + ":");
            continue;
        }
        text += "mount ";
        text += letter;
        text += " \"" + info->host_root + "\"";
        if (info->kind == dos::drive_kind::cdrom)
            text += " -t cdrom";
        else if (info->kind == dos::drive_kind::removable)
            text += " -t floppy";
        text += "\n";
    }
    return text;
}

namespace {

// Writes the configuration whole, through a temporary file renamed over the old one, so that
// a DOSBox starting at the same moment never reads half of it.
int write_configuration(const std::string& path, const std::string& text)
{
    std::string directory = path.substr(0, path.rfind('/'));
    for (size_t at = 1; at <= directory.size(); ++at)
        if (at == directory.size() || directory[at] == '/')
            if (mkdir(directory.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
                return errno;
    std::string temporary = path + ".new" + std::to_string(getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) {
            int error = wrote < 0 ? errno : EIO;
            close(fd);
            unlink(temporary.c_str());
            return error;
        }
        done += static_cast<size_t>(wrote);
    }
    if (close(fd) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        return error;
    }
    return 0;
}

// The DOSBox start with our configuration, then `commands` (each one line of DOS).
start_plan dosbox_start(const std::string& program, std::vector<std::string> commands)
{
    std::vector<std::string> left_out;
    std::string path = dosbox_configuration_path();
    std::string text = dosbox_configuration(&left_out);
    start_plan plan;
    plan.result = started_program;
    plan.program = program;
    plan.argv = { "dosbox", "-conf", path };
    for (std::string& command : commands) {
        plan.argv.push_back("-c");
        plan.argv.push_back(std::move(command));
    }
    plan.prepare = [path, text, left_out] {
        for (const std::string& drive : left_out)
            std::fprintf(stderr, "tolvar: drive %s is not mounted in DOSBox: its host path holds a "
                                 "quote, a percent sign or a control character\n", drive.c_str());
        return write_configuration(path, text);
    };
    return plan;
}

std::string dosbox_program()
{
    return host::find_program("dosbox");
}

const char* const no_dosbox = "DOS programs run in DOSBox, which is not installed (Debian's package dosbox)";

// "D:" and "CD \DIR" for a DOSBox directory path "D:\DIR".
void change_to(const std::string& directory, std::vector<std::string>& commands)
{
    commands.push_back(directory.substr(0, 2));
    commands.push_back("CD " + directory.substr(2));
}

} // namespace

start_plan plan_in_dosbox(std::string_view dos_program, std::string_view parameters)
{
    std::string program = dosbox_program();
    if (program.empty())
        return refused_start(no_dosbox);
    std::string refusal;
    std::string path = dosbox_path(dos_program, refusal);
    if (path.empty())
        return refused_start("cannot start " + std::string(dos_program) + " in DOSBox: " + refusal);
    size_t slash = path.rfind('\\');
    std::string directory = slash <= 2 ? path.substr(0, 3) : path.substr(0, slash);
    std::string name = path.substr(slash + 1);

    std::string tail;
    for (std::string& word : split_words(parameters)) {
        if (begins_with_drive(word) && dos::find_drive((word[0] | 0x20) - 'a')) {
            std::string translated = dosbox_path(word, refusal);
            if (translated.empty())
                return refused_start("cannot start " + std::string(dos_program) + " in DOSBox with " +
                                     word + ": " + refusal);
            word = translated;
        }
        for (unsigned char c : word)
            if (c < 0x20)
                return refused_start("cannot start " + std::string(dos_program) +
                                     " in DOSBox: a parameter holds a control character");
        tail += " " + word;
    }
    if (tail.size() > longest_command_tail)
        return refused_start("cannot start " + std::string(dos_program) +
                             " in DOSBox: its parameters are longer than DOS allows");

    std::vector<std::string> commands;
    change_to(directory, commands);
    // A batch file started from another one would not come back to it: CALL does.
    bool batch = lower_case(name.substr(name.size() >= 4 ? name.size() - 4 : 0)) == ".bat";
    commands.push_back((batch ? "CALL " : "") + name + tail);
    commands.push_back("EXIT");
    return dosbox_start(program, std::move(commands));
}

start_plan plan_dosbox_prompt(std::string_view dos_directory)
{
    std::string program = dosbox_program();
    if (program.empty())
        return refused_start(no_dosbox);
    std::string given = dos_directory.empty() ? current_dos_directory() : std::string(dos_directory);
    std::string refusal;
    std::string directory = dosbox_path(given, refusal);
    std::vector<std::string> commands;
    // A directory DOSBox cannot be given leaves the prompt at the root of its drive.
    if (!directory.empty())
        change_to(directory, commands);
    else if (char letter = given.size() >= 2 && given[1] == ':' ? dosbox_letter((given[0] | 0x20) - 'a') : 0)
        commands.push_back(std::string(1, letter) + ":");
    return dosbox_start(program, std::move(commands));
}

} // namespace tolvar::shell
