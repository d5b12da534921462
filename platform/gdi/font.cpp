// Fonts: the installed .fon files, read on first use, and the font objects over them.
#include "gdi/font.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <strings.h>

#include "gdi/objects.h"

namespace tolvar::gdi {

namespace {

// The faces the stand-in offers and the files that hold them.
struct face_file {
    const char* face;
    const char* file;
};
constexpr face_file face_files[] = {
    {"MS Sans Serif", "sserife.fon"},
    {"System", "vgasys.fon"},
    {"Fixedsys", "vgafix.fon"},
    {"Small Fonts", "smalle.fon"},
    {"Courier", "coure.fon"},
};

struct loaded_face {
    bool tried = false;
    std::vector<std::shared_ptr<const fnt::font>> sizes;
};

std::map<std::string, loaded_face>& loaded()
{
    static std::map<std::string, loaded_face> faces;
    return faces;
}

const face_file* find_face(const char* face)
{
    for (const face_file& f : face_files)
        if (strcasecmp(f.face, face) == 0)
            return &f;
    return nullptr;
}

const std::vector<std::shared_ptr<const fnt::font>>* sizes_of(const face_file& ff)
{
    loaded_face& lf = loaded()[ff.face];
    if (!lf.tried) {
        lf.tried = true;
        std::vector<fnt::font> fonts;
        std::string error;
        std::string path = std::string(TOLVAR_FONT_DIR) + "/" + ff.file;
        if (fnt::read_fon_file(path, fonts, error)) {
            for (fnt::font& f : fonts)
                lf.sizes.push_back(std::make_shared<const fnt::font>(std::move(f)));
        }
    }
    return lf.sizes.empty() ? nullptr : &lf.sizes;
}

// The size nearest to `points`, preferring fonts made for a 96-dpi screen.
std::shared_ptr<const fnt::font> nearest(const std::vector<std::shared_ptr<const fnt::font>>& sizes,
                                         int points, int pixel_height)
{
    std::shared_ptr<const fnt::font> best;
    int best_score = 0;
    for (const auto& f : sizes) {
        int distance = pixel_height > 0 ? std::abs(f->pixel_height - pixel_height)
                                        : std::abs(f->points - points);
        int score = distance * 4 + (f->vert_res == 96 ? 0 : 1000);
        if (!best || score < best_score) {
            best = f;
            best_score = score;
        }
    }
    return best;
}

std::map<std::tuple<std::string, int, bool>, HFONT>& shared_fonts()
{
    static std::map<std::tuple<std::string, int, bool>, HFONT> handles;
    return handles;
}

// The bold faces made from light ones, one per face, kept as long as the faces are.
std::shared_ptr<const fnt::font> bold_of(const std::shared_ptr<const fnt::font>& light)
{
    static std::map<const fnt::font*, std::shared_ptr<const fnt::font>> made;
    if (!light || light->weight >= 600)
        return light;
    auto it = made.find(light.get());
    if (it != made.end())
        return it->second;
    auto bold = std::make_shared<const fnt::font>(fnt::embolden(*light));
    made[light.get()] = bold;
    return bold;
}

} // namespace

HFONT font_for(const char* face, int points, bool bold)
{
    const face_file* ff = face ? find_face(face) : nullptr;
    if (!ff)
        return 0;
    auto key = std::make_tuple(std::string(ff->face), points, bold);
    auto it = shared_fonts().find(key);
    if (it != shared_fonts().end())
        return it->second;
    const auto* sizes = sizes_of(*ff);
    if (!sizes)
        return 0;
    font_object obj;
    obj.face = nearest(*sizes, points, 0);
    if (bold)
        obj.face = bold_of(obj.face);
    obj.stock = true;
    HFONT handle = fonts().add(std::move(obj));
    shared_fonts()[key] = handle;
    return handle;
}

const fnt::font* font_data(HFONT font)
{
    font_object* f = fonts().find(font);
    return f ? f->face.get() : nullptr;
}

} // namespace tolvar::gdi

using namespace tolvar::gdi;

/* CreateFontIndirect: a font of the face named (or the System font when the face is not
 * installed), the nearest size to lfHeight: positive is the cell height, negative the
 * character height, 0 the face's default. A weight of FW_SEMIBOLD or more gives the bold
 * face; where the file holds only a light one, it is made bold as raster fonts are (each
 * glyph twice, one pixel apart, each advance one wider). Returns the font, or 0 for a null
 * pointer. */
HFONT CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return 0;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf->lfFaceName, LF_FACESIZE);
    const face_file* ff = find_face(face);
    if (!ff)
        ff = find_face("System");
    const auto* sizes = sizes_of(*ff);
    if (!sizes)
        return 0;
    std::shared_ptr<const fnt::font> chosen;
    if (lf->lfHeight == 0) {
        chosen = nearest(*sizes, 8, 0);
    } else if (lf->lfHeight > 0) {
        chosen = nearest(*sizes, 0, lf->lfHeight);
    } else {
        // A character height: the cell less its internal leading.
        int best = -1;
        for (const auto& f : *sizes) {
            int d = std::abs(f->pixel_height - f->internal_leading + lf->lfHeight) * 4 +
                    (f->vert_res == 96 ? 0 : 1000);
            if (best < 0 || d < best) {
                best = d;
                chosen = f;
            }
        }
    }
    font_object obj;
    obj.face = lf->lfWeight >= FW_SEMIBOLD ? bold_of(chosen) : chosen;
    return fonts().add(std::move(obj));
}
