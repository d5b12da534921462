// Compiled dialog templates, as GNU windres writes them into the 32-bit resource form: the
// DIALOG layout (style first) and the DIALOGEX layout (version 1 and 0xFFFF first). Every
// read is bounded by the bytes; strings are UTF-16 and become the ANSI characters below 256.
#include "user/dialog.h"

#include <cstring>

namespace tolvar::user {

namespace {

class reader {
public:
    explicit reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }

    uint16_t word()
    {
        if (!need(2))
            return 0;
        uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t dword()
    {
        uint32_t low = word();
        uint32_t high = word();
        return low | (high << 16);
    }
    int16_t coord() { return static_cast<int16_t>(word()); }
    void byte()
    {
        if (need(1))
            ++pos_;
    }

    std::string string()
    {
        std::string out;
        for (;;) {
            if (!need(2))
                return out;
            uint16_t c = word();
            if (c == 0)
                return out;
            out += c < 256 ? static_cast<char>(c) : '?';
        }
    }

    // A number (0xFFFF and the number, kept as "#n") or a string; 0x0000 alone is empty.
    std::string name_or_number(bool& numbered, uint16_t& number)
    {
        numbered = false;
        if (!need(2))
            return {};
        uint16_t first = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        if (first == 0xFFFF) {
            word();
            number = word();
            numbered = true;
            return "#" + std::to_string(number);
        }
        return string();
    }

    void align4()
    {
        size_t aligned = (pos_ + 3) & ~static_cast<size_t>(3);
        if (aligned > bytes_.size()) {
            // The last item may end the data without padding.
            pos_ = bytes_.size();
            return;
        }
        pos_ = aligned;
    }
    void skip(size_t n)
    {
        if (need(n))
            pos_ += n;
    }

private:
    bool need(size_t n)
    {
        if (!ok_ || bytes_.size() - pos_ < n) {
            ok_ = false;
            return false;
        }
        return true;
    }
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

std::string class_of_number(uint16_t n)
{
    switch (n) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";     // a class the stand-in does not register
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default:   return "#" + std::to_string(n);
    }
}

} // namespace

bool parse_dialog_template(std::span<const uint8_t> bytes, dialog_template& out, std::string& error)
{
    out = dialog_template{};
    reader r(bytes);
    bool extended = bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF;
    uint16_t count = 0;
    if (extended) {
        r.dword();   // version and signature
        r.dword();   // help identifier
        out.ex_style = r.dword();
        out.style = r.dword();
    } else {
        out.style = r.dword();
        out.ex_style = r.dword();
    }
    count = r.word();
    out.x = r.coord();
    out.y = r.coord();
    out.cx = r.coord();
    out.cy = r.coord();
    bool numbered = false;
    uint16_t number = 0;
    r.name_or_number(numbered, number);   // a menu: dialogs here have none
    std::string cls = r.name_or_number(numbered, number);
    out.cls = numbered ? class_of_number(number) : cls;
    out.caption = r.string();
    if (out.style & DS_SETFONT) {
        out.points = r.word();
        if (extended) {
            r.word();   // weight
            r.byte();   // italic
            r.byte();   // character set
        }
        out.face = r.string();
    }
    if (!r.ok()) {
        error = "the dialog template's header is cut short";
        return false;
    }
    for (uint16_t i = 0; i < count; ++i) {
        r.align4();
        dialog_item_template item;
        if (extended) {
            r.dword();   // help identifier
            item.ex_style = r.dword();
            item.style = r.dword();
        } else {
            item.style = r.dword();
            item.ex_style = r.dword();
        }
        item.x = r.coord();
        item.y = r.coord();
        item.cx = r.coord();
        item.cy = r.coord();
        item.id = extended ? r.dword() : r.word();
        std::string c = r.name_or_number(numbered, number);
        item.cls = numbered ? class_of_number(number) : c;
        item.text = r.name_or_number(numbered, number);
        uint16_t extra = r.word();
        r.skip(extra);
        if (!r.ok()) {
            error = "dialog item " + std::to_string(i + 1) + " of " + std::to_string(count) + " is cut short";
            return false;
        }
        out.items.push_back(std::move(item));
    }
    return true;
}

} // namespace tolvar::user
