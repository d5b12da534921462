// Global atoms: names compared without regard to case, counted references, string atoms from
// 0xC000 and integer atoms (MAKEINTATOM or "#n") below it, which stand for themselves.
#include <cstring>
#include <string>
#include <unordered_map>

#include <windows.h>

namespace tolvar::kernel {
namespace {

constexpr unsigned first_string_atom = 0xC000;
constexpr unsigned string_atom_count = 0x10000 - first_string_atom;
constexpr size_t max_atom_name = 255;

struct atom_entry {
    std::string name;       // as first added
    unsigned references = 0;   // 0: free
};

struct atom_table {
    atom_entry entries[string_atom_count];
    std::unordered_map<std::string, ATOM> by_folded_name;
    unsigned next = 0;       // atoms are handed out round the table
};

atom_table& atoms()
{
    static atom_table* table = new atom_table;
    return *table;
}

std::string folded(const char* name)
{
    std::string result = name;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

// The integer atom a name stands for ("#123", or MAKEINTATOM(123)), 0 when it is a string name,
// -1 when it is an integer out of range.
int integer_atom(LPCSTR name)
{
    unsigned value = 0;
    if (IS_INTRESOURCE(name)) {
        value = static_cast<unsigned>(reinterpret_cast<uintptr_t>(name));
    } else {
        if (name[0] != '#' || name[1] == '\0')
            return 0;
        for (const char* p = name + 1; *p; ++p) {
            if (*p < '0' || *p > '9')
                return 0;
            value = value * 10 + static_cast<unsigned>(*p - '0');
            if (value >= first_string_atom)
                return -1;
        }
    }
    return value == 0 || value >= first_string_atom ? -1 : static_cast<int>(value);
}

bool usable_name(LPCSTR name)
{
    size_t length = strnlen(name, max_atom_name + 1);
    return length > 0 && length <= max_atom_name;
}

} // namespace
} // namespace tolvar::kernel

using namespace tolvar::kernel;

/* GlobalAddAtom: the atom of the name, made with one reference or given one more. An integer
 * name ("#n" or MAKEINTATOM(n), n from 1 to 0xBFFF) gives n itself. Gives 0 for NULL, an empty
 * name, one longer than 255 characters, or a full table. */
ATOM WINAPI GlobalAddAtom(LPCSTR lpszString)
{
    if (!lpszString)
        return 0;
    int integer = integer_atom(lpszString);
    if (integer != 0)
        return integer < 0 ? 0 : static_cast<ATOM>(integer);
    if (!usable_name(lpszString))
        return 0;
    atom_table& table = atoms();
    std::string key = folded(lpszString);
    auto found = table.by_folded_name.find(key);
    if (found != table.by_folded_name.end()) {
        ++table.entries[found->second - first_string_atom].references;
        return found->second;
    }
    for (unsigned tried = 0; tried < string_atom_count; ++tried) {
        unsigned index = table.next;
        table.next = (table.next + 1) % string_atom_count;
        atom_entry& entry = table.entries[index];
        if (entry.references == 0) {
            entry.name = lpszString;
            entry.references = 1;
            ATOM atom = static_cast<ATOM>(first_string_atom + index);
            table.by_folded_name.emplace(std::move(key), atom);
            return atom;
        }
    }
    return 0;
}

/* GlobalFindAtom: the atom of the name without adding a reference; an integer name gives its
 * number; 0 when there is no such atom. */
ATOM WINAPI GlobalFindAtom(LPCSTR lpszString)
{
    if (!lpszString)
        return 0;
    int integer = integer_atom(lpszString);
    if (integer != 0)
        return integer < 0 ? 0 : static_cast<ATOM>(integer);
    if (!usable_name(lpszString))
        return 0;
    atom_table& table = atoms();
    auto found = table.by_folded_name.find(folded(lpszString));
    return found == table.by_folded_name.end() ? 0 : found->second;
}

/* GlobalDeleteAtom: takes one reference away and removes the atom with the last. Gives 0 on
 * success (always for an integer atom), the atom itself when there is no such atom. */
ATOM WINAPI GlobalDeleteAtom(ATOM atom)
{
    if (atom == 0)
        return atom;
    if (atom < first_string_atom)
        return 0;
    atom_table& table = atoms();
    atom_entry& entry = table.entries[atom - first_string_atom];
    if (entry.references == 0)
        return atom;
    if (--entry.references == 0) {
        table.by_folded_name.erase(folded(entry.name.c_str()));
        entry.name.clear();
    }
    return 0;
}

/* GlobalGetAtomName: copies the atom's name ("#n" for an integer atom), cut to cbBuffer - 1
 * characters and ended by a NUL. Gives the number of characters copied, 0 when there is no such
 * atom or no room. */
UINT WINAPI GlobalGetAtomName(ATOM atom, LPSTR lpszBuffer, int cbBuffer)
{
    if (atom == 0 || !lpszBuffer || cbBuffer <= 0)
        return 0;
    std::string name;
    if (atom < first_string_atom) {
        name = "#" + std::to_string(atom);
    } else {
        const atom_entry& entry = atoms().entries[atom - first_string_atom];
        if (entry.references == 0)
            return 0;
        name = entry.name;
    }
    size_t length = name.size() < static_cast<size_t>(cbBuffer - 1) ? name.size() : static_cast<size_t>(cbBuffer - 1);
    std::memcpy(lpszBuffer, name.data(), length);
    lpszBuffer[length] = '\0';
    return static_cast<UINT>(length);
}
