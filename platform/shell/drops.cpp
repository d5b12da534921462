#include "shell/drops.h"

#include <shellapi.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "common/handle_table.h"
#include "shell/dos_paths.h"
#include "user/input.h"

namespace tolvar::shell {
namespace {

struct drop {
    std::vector<std::string> files;
    POINT point{};
};

// A handle is (generation << 16) | (index + 1): never 0, and stale once it is finished.
common::handle_table<drop>& drops()
{
    static common::handle_table<drop> table(common::handle_encoding{ 16, 16 });
    return table;
}

drop* find(HDROP handle)
{
    return drops().find(handle);
}

} // namespace

HDROP make_drop(std::vector<std::string> dos_paths, POINT point)
{
    return drops().add(drop{ std::move(dos_paths), point });
}

bool post_drop(HWND target, POINT screen, const std::vector<std::string>& host_paths)
{
    POINT point = screen;
    ScreenToClient(target, &point);
    std::vector<std::string> files;
    for (const std::string& host : host_paths)
        if (std::optional<std::string> dos = dos_path_of(host))
            files.push_back(std::move(*dos));
    if (files.empty())
        return false;
    HDROP handle = make_drop(std::move(files), point);
    if (handle == 0)
        return false;
    if (!PostMessage(target, WM_DROPFILES, handle, 0)) {
        DragFinish(handle);
        return false;
    }
    return true;
}

size_t unfinished_drops() { return drops().size(); }

void install_drop_handler()
{
    user::set_drop_handler([](HWND target, POINT screen, const std::vector<std::string>& paths) {
        post_drop(target, screen, paths);
    });
}

} // namespace tolvar::shell

/* DragAcceptFiles: whether files dropped from other programs reach `hwnd` (the window's
 * WS_EX_ACCEPTFILES style). */
void WINAPI DragAcceptFiles(HWND hwnd, BOOL fAccept)
{
    tolvar::shell::install_drop_handler();
    LRESULT style = GetWindowLong(hwnd, GWL_EXSTYLE);
    style = fAccept ? (style | WS_EX_ACCEPTFILES) : (style & ~static_cast<LRESULT>(WS_EX_ACCEPTFILES));
    SetWindowLong(hwnd, GWL_EXSTYLE, style);
}

/* DragQueryFile: with `iFile` 0xFFFF (or -1) the number of files dropped. Otherwise file
 * `iFile` as a DOS path with short names: with a null buffer its length; else as much of it as
 * `cb` bytes hold with the terminating zero, giving the number of characters copied. A stale
 * handle or an index past the last file gives 0 and leaves the buffer alone. */
UINT WINAPI DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cb)
{
    const auto* drop = tolvar::shell::find(hDrop);
    if (!drop)
        return 0;
    if (iFile == 0xFFFF || iFile == 0xFFFFFFFFu)
        return static_cast<UINT>(drop->files.size());
    if (iFile >= drop->files.size())
        return 0;
    const std::string& path = drop->files[iFile];
    if (!lpszFile)
        return static_cast<UINT>(path.size());
    if (cb == 0)
        return 0;
    size_t copied = std::min<size_t>(path.size(), cb - 1);
    std::memcpy(lpszFile, path.data(), copied);
    lpszFile[copied] = '\0';
    return static_cast<UINT>(copied);
}

/* DragFinish: releases the drop; its handle is stale afterwards. */
void WINAPI DragFinish(HDROP hDrop)
{
    tolvar::shell::drops().remove(hDrop);
}
