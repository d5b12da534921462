// Command lines and parameter strings split the way Windows 3.1 splits them, and the
// [extensions] values of win.ini made into command lines.
#include <gtest/gtest.h>

#include "shell/command_line.h"

using namespace tolvar::shell;

// Runs tables of literal strings through the splitting and naming functions. Splitting off the
// program drops the blanks around it but keeps those inside and after the parameters, so "
// calc.exe\t /x  y " leaves "/x  y ".
TEST(CommandLine, FirstWordIsTheProgram)
{
    struct {
        const char* line;
        const char* program;
        const char* parameters;
    } cases[] = {
        { "notepad.exe", "notepad.exe", "" },
        { "notepad.exe readme.txt", "notepad.exe", "readme.txt" },
        { "  calc.exe\t /x  y ", "calc.exe", "/x  y " },
        { "c:\\tools\\run.exe a b", "c:\\tools\\run.exe", "a b" },
        { "", "", "" },
        { "   ", "", "" },
    };
    for (const auto& c : cases) {
        command_line split = split_command_line(c.line);
        EXPECT_EQ(split.program, c.program) << '"' << c.line << '"';
        EXPECT_EQ(split.parameters, c.parameters) << '"' << c.line << '"';
    }
}

// Blanks at either end make no empty words, so a line of blanks alone gives an empty list.
TEST(CommandLine, WordsAreSeparatedByRunsOfBlanks)
{
    using words = std::vector<std::string>;
    EXPECT_EQ(split_words("/p c:\\docs\\a.txt  c:\\docs\\b.txt"),
              (words{ "/p", "c:\\docs\\a.txt", "c:\\docs\\b.txt" }));
    EXPECT_EQ(split_words(" \t a\tb  "), (words{ "a", "b" }));
    EXPECT_EQ(split_words(""), words{});
    EXPECT_EQ(split_words("   "), words{});
    // Quotes mean nothing to Windows 3.1: they stay part of their words.
    EXPECT_EQ(split_words("\"two words\""), (words{ "\"two", "words\"" }));
}

// The caret stands for the document's path without its extension, and the entry's own text follows
// it: "^.txt" with c:\docs\readme.txt gives c:\docs\readme and then .txt, not a doubled extension.
TEST(CommandLine, ExtensionEntriesNameTheDocument)
{
    struct {
        const char* value;
        const char* document;
        const char* line;
    } cases[] = {
        { "notepad.exe ^.txt", "c:\\docs\\readme.txt", "notepad.exe c:\\docs\\readme.txt" },
        { "pbrush.exe ^.bmp", "c:\\pics\\a.b\\cat.bmp", "pbrush.exe c:\\pics\\a.b\\cat.bmp" },
        { "write.exe /p ^.wri", "c:\\x.wri", "write.exe /p c:\\x.wri" },
        // No caret: the document goes at the end.
        { "viewer.exe", "c:\\docs\\readme.txt", "viewer.exe c:\\docs\\readme.txt" },
        // The dot of a directory is not the document's extension.
        { "edit.exe ^", "c:\\a.dir\\file", "edit.exe c:\\a.dir\\file" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(extension_command(c.value, c.document), c.line) << c.value;
}

TEST(CommandLine, NamesAndExtensions)
{
    // The extension comes back in lower case with its dot, and is looked for only in the last part
    // of the path. A lone trailing dot gives ".", which differs from having no extension.
    EXPECT_EQ(dos_extension("c:\\windows\\NOTEPAD.EXE"), ".exe");
    EXPECT_EQ(dos_extension("c:\\a.dir\\readme"), "");
    EXPECT_EQ(dos_extension("c:readme.txt"), ".txt");
    EXPECT_EQ(dos_extension("readme."), ".");
    // A bare name is not empty and has no colon, slash or backslash.
    EXPECT_TRUE(is_bare_name("notepad.exe"));
    EXPECT_FALSE(is_bare_name("c:notepad.exe"));
    EXPECT_FALSE(is_bare_name("bin\\notepad.exe"));
    EXPECT_FALSE(is_bare_name("bin/notepad.exe"));
    EXPECT_FALSE(is_bare_name(""));
    EXPECT_EQ(lower_case("DOSPRMPT.PIF"), "dosprmpt.pif");
}
