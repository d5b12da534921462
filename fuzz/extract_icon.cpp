// libFuzzer target: ExtractIcon's reader of NE, PE and .ico files, on arbitrary bytes: it must
// give a kind, a count and images without reading outside the data or looping.
#include <cstddef>
#include <cstdint>

#include "resources/exe_icons.h"

using namespace tolvar::resources;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    memory_source source(data, size);
    icon_file file(source);
    const unsigned count = file.count();
    icon_image image;
    for (unsigned i = 0; i < count && i < 16; ++i)
        file.image(i, image);
    file.image(count, image);
    file.group_names();
    return 0;
}
