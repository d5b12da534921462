// Exact screenshot comparison against reference PNGs kept in the source tree.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "gdi/surface.h"

namespace tolvar::testing {

// Compares an image (the desktop's framebuffer, say) with tests/<reference> under the
// source tree. On a difference the actual picture and a difference picture (differing
// pixels red) are written into the "screenshots" folder of the current directory. With
// TOLVAR_UPDATE_REFERENCES=1 in the environment the reference is written instead.
::testing::AssertionResult matches_reference(const gdi::surface& image, const std::string& reference);

} // namespace tolvar::testing
