// Started by the shell tests: appends its working directory and its arguments, one per line,
// to the file that TOLVAR_RECORD names, then a line "--end", so a test sees what a real start
// passed on.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* record = std::getenv("TOLVAR_RECORD");
    if (!record)
        return 3;
    std::FILE* out = std::fopen(record, "a");
    if (!out)
        return 4;
    char directory[4096];
    std::fprintf(out, "%s\n", getcwd(directory, sizeof directory) ? directory : "?");
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    std::fputs("--end\n", out);
    std::fclose(out);
    return 0;
}
