// The SDL backend: a host window showing the desktop at an integer scale, mouse and
// keyboard into the input path, the host clipboard, and files dropped from other programs.
//
// SDL has no descriptor to poll, so while the loop waits a helper thread watches the
// program's descriptors and wakes SDL's own wait with an event; it watches only while the
// program's thread is in SDL_WaitEventTimeout, and never touches anything else.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "gdi/icon.h"
#include "start/backends.h"
#include "start/drop_position.h"
#include "start/options.h"
#include "user/input.h"
#include "user/desktop_life.h"

namespace tolvar::start {

namespace {

UINT vk_of(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<UINT>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<UINT>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<UINT>(VK_F1 + (k - SDLK_F1));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<UINT>(VK_NUMPAD0 + 1 + (k - SDLK_KP_1));
    switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE:    return VK_ESCAPE;
    case SDLK_TAB:       return VK_TAB;
    case SDLK_SPACE:     return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_DELETE:    return VK_DELETE;
    case SDLK_INSERT:    return VK_INSERT;
    case SDLK_HOME:      return VK_HOME;
    case SDLK_END:       return VK_END;
    case SDLK_PAGEUP:    return VK_PRIOR;
    case SDLK_PAGEDOWN:  return VK_NEXT;
    case SDLK_UP:        return VK_UP;
    case SDLK_DOWN:      return VK_DOWN;
    case SDLK_LEFT:      return VK_LEFT;
    case SDLK_RIGHT:     return VK_RIGHT;
    case SDLK_LCTRL: case SDLK_RCTRL:   return VK_CONTROL;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LALT: case SDLK_RALT:     return VK_MENU;
    case SDLK_CAPSLOCK:  return VK_CAPITAL;
    case SDLK_KP_0:      return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS:   return VK_ADD;
    case SDLK_KP_MINUS:  return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS:    return 0xBB;
    case SDLK_COMMA:     return 0xBC;
    case SDLK_MINUS:     return 0xBD;
    case SDLK_PERIOD:    return 0xBE;
    case SDLK_SLASH:     return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET:  return 0xDB;
    case SDLK_BACKSLASH:    return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE:        return 0xDE;
    default:             return 0;
    }
}

class sdl_backend final : public host::backend {
public:
    sdl_backend(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
        : window_(window), renderer_(renderer), texture_(texture)
    {
        live = this;
        wake_event_ = SDL_RegisterEvents(1);
        if (pipe(wake_pipe_) != 0)
            wake_pipe_[0] = wake_pipe_[1] = -1;
        helper_ = std::thread([this] { watch(); });
    }

    ~sdl_backend() override
    {
        live = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quitting_ = true;
            armed_ = true;
        }
        changed_.notify_all();
        wake_helper();
        helper_.join();
        for (auto& c : cursors_)
            if (c.second)
                SDL_FreeCursor(c.second);
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    const char* name() const override { return "sdl"; }

    void raise() override
    {
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)
            SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }

    void present(const host::frame& fb, const RECT& changed) override
    {
        SDL_Rect r{changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
        const uint32_t* start = fb.pixels + static_cast<size_t>(changed.top) * fb.stride + changed.left;
        SDL_UpdateTexture(texture_, &r, start, fb.stride * 4);
        show();
    }

    void wait(pollfd* fds, size_t count, int timeout_ms) override
    {
        if (drain_events())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            watched_.assign(fds, fds + count);
            armed_ = true;
            parked_ = false;
        }
        changed_.notify_all();
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeout_ms < 0 ? -1 : timeout_ms))
            handle(e);
        // Stop the helper before the descriptors are read here.
        wake_helper();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            parked_cv_.wait(lock, [this] { return parked_; });
        }
        drain_wake_pipe();
        drain_events();
        if (count)
            poll(fds, count, 0);
    }

    void set_cursor(HCURSOR cursor) override
    {
        if (!cursor) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_ShowCursor(SDL_ENABLE);
        auto it = cursors_.find(cursor);
        if (it == cursors_.end())
            it = cursors_.emplace(cursor, make_cursor(cursor)).first;
        // SDL_CreateCursor gives NULL on the dummy and offscreen drivers: keep what is shown.
        if (it->second)
            SDL_SetCursor(it->second);
    }

    bool get_clipboard_text(std::string& text) override
    {
        char* t = SDL_GetClipboardText();
        if (!t)
            return false;
        text = t;
        SDL_free(t);
        return true;
    }

    void set_clipboard_text(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }

    // Where the desktop lies in the X window: SDL scales it by the largest integer that fits
    // and centres it.
    bool x11_placement(start::x_placement& out) const
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11)
            return false;
        int lw = 0, lh = 0, ww = 0, wh = 0, x = 0, y = 0;
        SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetWindowPosition(window_, &x, &y);
        if (lw <= 0 || lh <= 0)
            return false;
        out.window = static_cast<unsigned long>(info.info.x11.window);
        out.scale = std::max(1, std::min(ww / lw, wh / lh));
        out.left = x + (ww - lw * out.scale) / 2;
        out.top = y + (wh - lh * out.scale) / 2;
        return true;
    }

    static sdl_backend* live;

private:
    void show()
    {
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void wake_helper()
    {
        if (wake_pipe_[1] >= 0) {
            char b = 1;
            [[maybe_unused]] ssize_t n = write(wake_pipe_[1], &b, 1);
        }
    }

    void drain_wake_pipe()
    {
        if (wake_pipe_[0] < 0)
            return;
        pollfd p{wake_pipe_[0], POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            char buf[16];
            if (read(wake_pipe_[0], buf, sizeof buf) <= 0)
                break;
        }
    }

    // The helper: while armed, waits on the program's descriptors and the wake pipe; when
    // one of the program's becomes readable it wakes SDL's wait with an event.
    void watch()
    {
        for (;;) {
            std::vector<pollfd> fds;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] { return armed_; });
                if (quitting_)
                    return;
                fds = watched_;
            }
            fds.push_back(pollfd{wake_pipe_[0], POLLIN, 0});
            int n = poll(fds.data(), fds.size(), -1);
            bool program_fd = false;
            for (size_t i = 0; n > 0 && i + 1 < fds.size(); ++i)
                if (fds[i].revents)
                    program_fd = true;
            if (program_fd) {
                SDL_Event e{};
                e.type = wake_event_;
                SDL_PushEvent(&e);
            }
            // Park until the program's thread has seen the wait end.
            bool woken = n > 0 && (fds.back().revents & POLLIN);
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!woken && !quitting_) {
                    lock.unlock();
                    pollfd wake{wake_pipe_[0], POLLIN, 0};
                    poll(&wake, 1, -1);
                    lock.lock();
                }
                armed_ = quitting_;
                parked_ = true;
                if (quitting_)
                    return;
            }
            parked_cv_.notify_all();
        }
    }

    bool drain_events()
    {
        bool any = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            handle(e);
            any = true;
        }
        return any && user::input_pending();
    }

    void handle(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_MOUSEMOTION:
            pointer_ = POINT{e.motion.x, e.motion.y};
            note_pointer_for_drops(pointer_);
            user::inject_mouse_move(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            user::mouse_button b = e.button.button == SDL_BUTTON_RIGHT  ? user::mouse_button::right
                                   : e.button.button == SDL_BUTTON_LEFT ? user::mouse_button::left
                                                                        : user::mouse_button::middle;
            pointer_ = POINT{e.button.x, e.button.y};
            note_pointer_for_drops(pointer_);
            user::inject_button(b, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // Notches, away from the user positive; a flipped wheel is turned back.
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (notches)
                user::inject_wheel(pointer_.x, pointer_.y, notches * WHEEL_DELTA);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key);
            break;
        case SDL_TEXTINPUT:
            if (typed_text(e.text.text))
                user::inject_text(e.text.text);
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                dropped_.push_back(e.drop.file);
                SDL_free(e.drop.file);
            }
            break;
        case SDL_DROPCOMPLETE:
            if (!dropped_.empty())
                user::deliver_drop(pointer_at_drop(), dropped_);
            dropped_.clear();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                show();
            break;
        case SDL_QUIT:
            user::end_session(0);
            break;
        default:
            break;
        }
    }

    // A key into the input path; printable characters come from text input, as the keyboard
    // layout gives them. The right Alt key is AltGr on many layouts: it counts as Alt only once
    // a key pressed with it gives no character of its own (or it is released alone), so that
    // AltGr with a key types a character and never a mnemonic.
    void key(const SDL_KeyboardEvent& k)
    {
        bool down = k.type == SDL_KEYDOWN;
        SDL_Keycode sym = k.keysym.sym;
        if (sym == SDLK_RALT) {
            if (down && !k.repeat) {
                right_alt_ = right_alt::pending;
            } else if (!down) {
                if (right_alt_ == right_alt::pending)
                    user::inject_key(VK_MENU, true, true);   // tapped alone: the menu
                if (right_alt_ != right_alt::altgr)
                    user::inject_key(VK_MENU, false, true);
                right_alt_ = right_alt::up;
            }
            return;
        }
        bool modifier = sym == SDLK_LSHIFT || sym == SDLK_RSHIFT || sym == SDLK_LCTRL || sym == SDLK_RCTRL
                        || sym == SDLK_LALT || sym == SDLK_CAPSLOCK;
        if (down && !modifier && right_alt_ != right_alt::up && right_alt_ != right_alt::alt) {
            SDL_Event next;
            bool character = SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1
                             && !is_own_character(sym, next.text.text);
            if (character) {
                right_alt_ = right_alt::altgr;
            } else {
                if (right_alt_ == right_alt::pending || right_alt_ == right_alt::altgr)
                    user::inject_key(VK_MENU, true, true);
                right_alt_ = right_alt::alt;
            }
        }
        if (down)
            last_key_ = sym;
        if (UINT vk = vk_of(sym))
            user::inject_key(vk, down, true);
    }

    // Whether `text` is what the key gives without modifiers (or with Shift, for a letter).
    static bool is_own_character(SDL_Keycode sym, const std::string& text)
    {
        if (sym <= 0 || (sym & SDLK_SCANCODE_MASK))
            return false;
        // A printable key's keycode is its character without modifiers, a code point.
        auto code = static_cast<uint32_t>(sym);
        std::string own;
        if (code < 0x80) {
            own = std::string(1, static_cast<char>(code));
        } else if (code < 0x800) {
            own = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
        } else {
            own = {static_cast<char>(0xE0 | ((code >> 12) & 0x0F)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (code & 0x3F))};
        }
        std::string shifted = own;
        if (code >= 'a' && code <= 'z')
            shifted[0] = static_cast<char>(code - 'a' + 'A');
        return text == own || text == shifted;
    }

    // Whether text input is typed text. With Ctrl (a shortcut) it is not; with Alt it is only
    // when the layout made another character of the key (AltGr): Alt with the key's own
    // character is a mnemonic, which WM_SYSCHAR serves.
    bool typed_text(const char* text) const
    {
        SDL_Keymod mods = SDL_GetModState();
        if ((mods & KMOD_CTRL) && !(mods & KMOD_ALT))
            return false;
        if (!(mods & KMOD_ALT))
            return true;
        return !is_own_character(last_key_, text);
    }

    SDL_Cursor* make_cursor(HCURSOR cursor)
    {
        gdi::icon_image img;
        if (!gdi::cursor_image(cursor, img) || img.width <= 0 || img.height <= 0)
            return nullptr;
        int w = (img.width + 7) / 8 * 8, h = img.height;
        std::vector<Uint8> data(static_cast<size_t>(w / 8) * h, 0), mask(data.size(), 0);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                size_t i = static_cast<size_t>(y) * img.width + x;
                bool keep = img.and_mask[i] != 0;
                bool white = (img.xor_pixels[i] & 0x00FFFFFF) != 0;
                // Windows: AND 0 draws the XOR colour; AND 1 with a white XOR inverts.
                bool d = keep ? white : !white;
                bool m = !keep;
                size_t byte = static_cast<size_t>(y) * (w / 8) + x / 8;
                Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));
                if (d)
                    data[byte] |= bit;
                if (m)
                    mask[byte] |= bit;
            }
        return SDL_CreateCursor(data.data(), mask.data(), w, h, img.hot_spot.x, img.hot_spot.y);
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    Uint32 wake_event_ = 0;
    int wake_pipe_[2] = {-1, -1};
    std::thread helper_;
    std::mutex mutex_;
    std::condition_variable changed_, parked_cv_;
    std::vector<pollfd> watched_;
    bool armed_ = false, parked_ = true, quitting_ = false;
    std::map<HCURSOR, SDL_Cursor*> cursors_;
    std::vector<std::string> dropped_;
    POINT pointer_{0, 0};
    SDL_Keycode last_key_ = 0;   // the last key pressed, for the text that follows it
    // The right Alt key: up; down with no key since; down and Alt (sent to the input path);
    // down and AltGr (not sent).
    enum class right_alt { up, pending, alt, altgr } right_alt_ = right_alt::up;
};

sdl_backend* sdl_backend::live = nullptr;

// SDL with a video driver that shows a window to the user. Left to itself, SDL falls back on
// its offscreen driver when the display cannot be opened, and the program would run with a
// window nobody sees; so unless SDL_VIDEODRIVER names a driver, only the displays that the
// environment names are tried.
bool start_video(std::string& error)
{
    if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0)
            return true;
        error = std::string("SDL (SDL_VIDEODRIVER=") + chosen + "): " + SDL_GetError();
        return false;
    }
    struct candidate { const char* driver; const char* variable; };
    error.clear();
    for (candidate c : { candidate{"x11", "DISPLAY"}, candidate{"wayland", "WAYLAND_DISPLAY"} }) {
        const char* display = std::getenv(c.variable);
        if (!display || !*display)
            continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, c.driver);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0)
            return true;
        if (!error.empty())
            error += "; ";
        error += std::string("SDL cannot open the display ") + c.variable + "=" + display + ": " + SDL_GetError();
        SDL_Quit();
    }
    if (error.empty())
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

} // namespace

std::unique_ptr<host::backend> make_sdl_backend(int& width, int& height, int scale, bool fullscreen, bool auto_size,
                                          std::string& error, std::string& warning, bool desktop_window)
{
    // The desktop of a session: the window manager keeps it below every other window, without
    // a frame and out of its task lists. It is a borderless window the size of the display,
    // not one in the full-screen state, which a window manager raises above the others.
    if (desktop_window)
        SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DESKTOP");
    if (!start_video(error))
        return nullptr;
    if (auto_size) {
        // The whole display when full screen, else its usable part less a title bar.
        SDL_Rect bounds{0, 0, width, height};
        if ((fullscreen ? SDL_GetDisplayBounds(0, &bounds) : SDL_GetDisplayUsableBounds(0, &bounds)) != 0)
            bounds = SDL_Rect{0, 0, width, height};
        else if (!fullscreen)
            bounds.h -= 32;
        screen_fit fit = fit_screen(bounds.w, bounds.h, scale);
        width = fit.width;
        height = fit.height;
        scale = fit.scale;
    } else {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // A window larger than the display would start off its edges, its title bar out of reach.
            int fitting = largest_fitting_scale(width, height, usable.w, usable.h);
            if (scale > fitting)
                warning = "--scale " + std::to_string(scale) + " does not fit the display (" + std::to_string(usable.w)
                          + "x" + std::to_string(usable.h) + "): the window is shown at scale "
                          + std::to_string(fitting) + ", the largest that fits";
            if (scale <= 0 || scale > fitting)
                scale = fitting;
        } else if (scale <= 0) {
            scale = 1;
        }
    }
    SDL_Rect display{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale, height * scale};
    if (desktop_window && SDL_GetDisplayBounds(0, &display) != 0)
        display = SDL_Rect{0, 0, width * scale, height * scale};
    Uint32 flags = desktop_window ? SDL_WINDOW_BORDERLESS : fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow("Tolvar", display.x, display.y, display.w, display.h, flags);
    if (!window) {
        error = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             width, height);
    if (!texture) {
        error = SDL_GetError();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_StartTextInput();
    return std::make_unique<sdl_backend>(window, renderer, texture);
}

bool sdl_x11_placement(x_placement& out)
{
    return sdl_backend::live && sdl_backend::live->x11_placement(out);
}

} // namespace tolvar::start
