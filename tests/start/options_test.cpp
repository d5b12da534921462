// The stand-in's command line: every option, the values it refuses, and the exit outcomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "start/options.h"

using tolvar::start::options;
using tolvar::start::parse_options;
using tolvar::start::parse_outcome;

namespace {

parse_outcome parse(std::vector<std::string> words, options& out, std::string& message)
{
    std::vector<char*> argv;
    static char name[] = "tolvar";
    argv.push_back(name);
    for (auto& word : words)
        argv.push_back(word.data());
    return parse_options(static_cast<int>(argv.size()), argv.data(), out, message);
}

} // namespace

TEST(Options, EveryOptionTakesEffect)
{
    options out;
    std::string message;
    ASSERT_EQ(parse({ "--config", "/tmp/h.ini", "--headless", "--screen", "800x600", "--scale=2",
                      "--script", "s.txt", "--trace=t.txt", "--no-exec", "--date", "2024-02-29" },
                    out, message),
              parse_outcome::run) << message;
    EXPECT_EQ(out.config_path, "/tmp/h.ini");
    EXPECT_TRUE(out.headless);
    EXPECT_EQ(out.screen_width, 800);
    EXPECT_EQ(out.screen_height, 600);
    EXPECT_EQ(out.scale, 2);
    EXPECT_EQ(out.script_path, "s.txt");
    EXPECT_EQ(out.trace_path, "t.txt");
    EXPECT_TRUE(out.no_exec);
    ASSERT_TRUE(out.date.has_value());
    EXPECT_EQ(out.date->year, 2024);
    EXPECT_EQ(out.date->month, 2);
    EXPECT_EQ(out.date->day, 29);
}

TEST(Options, DefaultsWithoutArguments)
{
    options out;
    std::string message;
    ASSERT_EQ(parse({}, out, message), parse_outcome::run);
    EXPECT_FALSE(out.headless);
    EXPECT_EQ(out.screen_width, 640);
    EXPECT_EQ(out.screen_height, 480);
    EXPECT_EQ(out.scale, 0);
    EXPECT_FALSE(out.date.has_value());
}

TEST(Options, HelpAndVersionExitWithTheirText)
{
    options out;
    std::string message;
    EXPECT_EQ(parse({ "--help" }, out, message), parse_outcome::exit_success);
    EXPECT_NE(message.find("--no-exec"), std::string::npos);
    EXPECT_EQ(parse({ "--version" }, out, message), parse_outcome::exit_success);
    EXPECT_EQ(message.rfind("tolvar ", 0), 0u);
}

TEST(Options, BadCommandLinesAreRefusedWithAReason)
{
    struct Case {
        std::vector<std::string> words;
        const char* in_message;
    } cases[] = {
        { { "--frobnicate" }, "unrecognized option '--frobnicate'" },
        { { "-x" }, "unrecognized option '-x'" },
        { { "--script" }, "needs a value" },
        { { "--screen", "640" }, "invalid screen size" },
        { { "--screen", "10x10" }, "invalid screen size" },
        { { "--scale", "0" }, "invalid scale" },
        { { "--scale", "two" }, "invalid scale" },
        { { "--date", "2023-02-29" }, "invalid date" },
        { { "--date", "1979-12-31" }, "invalid date" },
        { { "--date", "2024-1-1" }, "invalid date" },
        { { "--headless=yes" }, "takes no value" },
        { { "--shell=yes" }, "takes no value" },
        { { "--screen", "Auto" }, "invalid screen size" },
    };
    for (auto& c : cases) {
        options out;
        std::string message;
        EXPECT_EQ(parse(c.words, out, message), parse_outcome::exit_usage) << c.words[0];
        EXPECT_NE(message.find(c.in_message), std::string::npos) << message;
    }
}

// The scale a window is brought down to when the one asked for does not fit: the largest at
// which the desktop and a title bar fit the display, and never less than 1.
TEST(Options, LargestFittingScale)
{
    struct row { int width, height, usable_width, usable_height, scale; } rows[] = {
        {640, 480, 1280, 1024, 2},   // 3 would make a 1920 by 1440 window
        {640, 480, 1920, 1080, 2},   // the height decides: 3 x 480 leaves no room for a title bar
        {640, 480, 2560, 1600, 3},
        {640, 480, 640, 480, 1},     // not even 1 fits, and 1 it is
        {1024, 768, 800, 600, 1},
        {320, 200, 3840, 2160, 10},
    };
    for (const row& r : rows)
        EXPECT_EQ(tolvar::start::largest_fitting_scale(r.width, r.height, r.usable_width, r.usable_height), r.scale)
            << r.width << "x" << r.height << " on " << r.usable_width << "x" << r.usable_height;
}

TEST(Options, ShellFullscreenAndTheAutomaticScreen)
{
    struct Case {
        std::vector<std::string> words;
        bool shell, fullscreen, screen_auto;
        int width, height;
    } cases[] = {
        /* 0 */ { { "--shell" }, true, false, false, 640, 480 },
        /* 1 */ { { "--fullscreen" }, false, true, true, 640, 480 },   // full screen: auto unless told
        /* 2 */ { { "--fullscreen", "--screen", "800x600" }, false, true, false, 800, 600 },
        /* 3 */ { { "--screen=auto" }, false, false, true, 640, 480 },
        /* 4 */ { { "--screen", "auto", "--screen", "1024x768" }, false, false, false, 1024, 768 },
        /* 5 */ { { "--shell", "--fullscreen", "--scale", "3" }, true, true, true, 640, 480 },
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        options out;
        std::string message;
        ASSERT_EQ(parse(cases[i].words, out, message), parse_outcome::run) << "row " << i << ": " << message;
        EXPECT_EQ(out.shell, cases[i].shell) << "row " << i;
        EXPECT_EQ(out.fullscreen, cases[i].fullscreen) << "row " << i;
        EXPECT_EQ(out.screen_auto, cases[i].screen_auto) << "row " << i;
        EXPECT_EQ(out.screen_width, cases[i].width) << "row " << i;
        EXPECT_EQ(out.screen_height, cases[i].height) << "row " << i;
    }

    struct Fit {
        int display_width, display_height, scale;
        tolvar::start::screen_fit fit;
    } fits[] = {
        /* 0 */ { 1920, 1080, 0, { 960, 540, 2 } },    // 3 would leave 360 rows
        /* 1 */ { 2560, 1440, 0, { 853, 480, 3 } },
        /* 2 */ { 1280, 960, 0, { 640, 480, 2 } },
        /* 3 */ { 1024, 600, 0, { 1024, 600, 1 } },    // too small for 2: scale 1
        /* 4 */ { 800, 400, 0, { 800, 400, 1 } },      // smaller than 640x480 still fills it
        /* 5 */ { 1920, 1080, 4, { 480, 270, 4 } },    // a scale given is kept
        /* 6 */ { 200, 100, 0, { 320, 200, 1 } },      // never below the smallest screen
    };
    for (size_t i = 0; i < std::size(fits); i++) {
        tolvar::start::screen_fit got = tolvar::start::fit_screen(fits[i].display_width, fits[i].display_height, fits[i].scale);
        EXPECT_EQ(got.width, fits[i].fit.width) << "fit " << i;
        EXPECT_EQ(got.height, fits[i].fit.height) << "fit " << i;
        EXPECT_EQ(got.scale, fits[i].fit.scale) << "fit " << i;
    }
}
