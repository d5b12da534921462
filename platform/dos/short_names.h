// DOS names: which characters a name may hold, 8.3 names as DOS makes them, the hash-based
// aliases that stand for host names DOS cannot show, and 8.3 wildcard matching.
#pragma once

#include <string>
#include <string_view>

namespace tolvar::dos {

// A character DOS allows in a name (letters, digits, the punctuation DOS takes, bytes >= 0x80).
bool is_dos_name_char(unsigned char c);

// CON, NUL, PRN, AUX, COM1 to COM4, LPT1 to LPT3, in any case, with or without an extension.
bool is_reserved_device(std::string_view name);

// Lower case by the code page 1252 rule; DOS names compare without regard to case.
std::string fold(std::string_view name);
bool equal_folded(std::string_view a, std::string_view b);
// True when folding changes nothing.
bool is_lower_case(std::string_view dos_name);

// A host name that DOS can show as it is: its code page 1252 form (see code_page.h) is a valid
// 8.3 name and no device name. plain_dos_name also gives that form.
bool is_plain_83(std::string_view host_name);
bool plain_dos_name(std::string_view host_name, std::string& shown);
// The name a host name has when nothing else in its directory claims it: its 1252 form when
// that is plain, else its first alias.
std::string default_short_name(std::string_view host_name);

// The alias of a host name: two characters of its base, "~", five base-36 characters of a
// hash of the case-folded name (its 1252 form where it has one), and three characters of its
// extension, in lower case.
// counter > 0 gives the further candidates used when two names of a directory collide.
std::string alias_for(std::string_view host_name, unsigned counter);

enum class name_status { ok, empty, invalid };

// One path component as DOS reads it: at most one dot, DOS characters only (and * and ?
// when wildcards are allowed), the base cut to 8 characters and the extension to 3, a
// trailing dot dropped. The case is kept as given; `out` is valid only for name_status::ok.
name_status dos_component(std::string_view component, bool wildcards, std::string& out);

bool has_wildcards(std::string_view name);

// 8.3 matching as DOS does it: both sides spread over the 11 places of a name and an
// extension, "*" filling the rest of its part with "?", "?" matching any character or none.
bool matches_83(std::string_view pattern, std::string_view name);

} // namespace tolvar::dos
