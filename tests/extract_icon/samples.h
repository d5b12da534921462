// Helpers of the icon extraction tests: a scratch directory, running host tools, and PE
// libraries made from pictures with windres and ld.
#pragma once

#include <string>
#include <vector>

#include "icon_fixtures.h"

namespace samples {

// A fresh directory below the test's temporary directory, removed at exit of the process.
std::string scratch_dir(const std::string& name);

// Runs a program (no shell) and gives its exit status, with its standard output in `output`.
// `directory`, when given, is the program's working directory.
int run(const std::vector<std::string>& argv, std::string* output = nullptr, const std::string& directory = {});

// A PE library (32 or 64 bit) holding the icon groups, each named by number from 1 or by the
// name given; empty when windres or ld is missing or fails.
std::string make_pe(const std::string& dir, const std::string& name, bool pe64,
                    const std::vector<std::vector<tolvar::fixtures::picture>>& groups,
                    const std::vector<std::string>& names = {});

// The icon groups `wrestool -l` lists (type 14), as "1" or "'NAME'"; -1 in count on failure.
std::vector<std::string> wrestool_groups(const std::string& path, int& count);

} // namespace samples
