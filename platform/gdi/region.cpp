// Regions as lists of disjoint rectangles. The window manager's regions hold a handful of
// rectangles (a window less the windows above it), so plain splitting is fast enough and
// easy to keep right; a final pass merges neighbours so the lists stay short.
#include "gdi/region.h"

#include <algorithm>

namespace tolvar::gdi {

namespace {

bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT intersection(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// Appends the parts of `r` outside `cut` (up to four): full-width bands above and below,
// then the pieces left and right of `cut` within its rows.
void push_difference(std::vector<RECT>& out, const RECT& r, const RECT& cut)
{
    if (!overlap(r, cut)) {
        out.push_back(r);
        return;
    }
    int top = r.top, bottom = r.bottom;
    if (cut.top > r.top) {
        out.push_back(RECT{r.left, r.top, r.right, cut.top});
        top = cut.top;
    }
    if (cut.bottom < r.bottom) {
        out.push_back(RECT{r.left, cut.bottom, r.right, r.bottom});
        bottom = cut.bottom;
    }
    if (cut.left > r.left)
        out.push_back(RECT{r.left, top, cut.left, bottom});
    if (cut.right < r.right)
        out.push_back(RECT{cut.right, top, r.right, bottom});
}

// Joins rectangles that share a whole edge, until none do. Keeps the lists short after
// many splits; quadratic, but the lists are small.
void merge(std::vector<RECT>& rects)
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                RECT& a = rects[i];
                const RECT& b = rects[j];
                bool joined = false;
                if (a.top == b.top && a.bottom == b.bottom && (a.right == b.left || b.right == a.left)) {
                    a.left = std::min(a.left, b.left);
                    a.right = std::max(a.right, b.right);
                    joined = true;
                } else if (a.left == b.left && a.right == b.right &&
                           (a.bottom == b.top || b.bottom == a.top)) {
                    a.top = std::min(a.top, b.top);
                    a.bottom = std::max(a.bottom, b.bottom);
                    joined = true;
                }
                if (joined) {
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    changed = true;
                    --j;
                }
            }
        }
    }
}

} // namespace

region::region(const RECT& rect)
{
    if (!rect_empty(rect))
        rects_.push_back(rect);
}

RECT region::bounds() const
{
    if (rects_.empty())
        return RECT{0, 0, 0, 0};
    RECT b = rects_.front();
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool region::contains(int x, int y) const
{
    for (const RECT& r : rects_)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

bool region::intersects(const RECT& rect) const
{
    if (rect_empty(rect))
        return false;
    for (const RECT& r : rects_)
        if (overlap(r, rect))
            return true;
    return false;
}

void region::unite(const RECT& rect)
{
    if (rect_empty(rect))
        return;
    // Add only the parts of `rect` not yet covered, so the list stays disjoint.
    std::vector<RECT> pieces{rect};
    std::vector<RECT> next;
    for (const RECT& existing : rects_) {
        next.clear();
        for (const RECT& p : pieces)
            push_difference(next, p, existing);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    merge(rects_);
}

void region::unite(const region& other)
{
    if (&other == this)
        return;
    for (const RECT& r : other.rects_)
        unite(r);
}

void region::subtract(const RECT& rect)
{
    // Most cuts miss (the windows above that lie elsewhere): those cost no copy.
    if (!intersects(rect))
        return;
    std::vector<RECT> out;
    out.reserve(rects_.size() + 4);
    for (const RECT& r : rects_)
        push_difference(out, r, rect);
    rects_.swap(out);
    merge(rects_);
}

void region::subtract(const region& other)
{
    if (&other == this) {
        rects_.clear();
        return;
    }
    for (const RECT& r : other.rects_)
        subtract(r);
}

void region::intersect(const RECT& rect)
{
    std::vector<RECT> out;
    for (const RECT& r : rects_) {
        RECT i = intersection(r, rect);
        if (!rect_empty(i))
            out.push_back(i);
    }
    rects_.swap(out);
}

void region::intersect(const region& other)
{
    if (&other == this)
        return;
    std::vector<RECT> out;
    for (const RECT& a : rects_)
        for (const RECT& b : other.rects_) {
            RECT i = intersection(a, b);
            if (!rect_empty(i))
                out.push_back(i);
        }
    rects_.swap(out);
    merge(rects_);
}

void region::offset(int dx, int dy)
{
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

} // namespace tolvar::gdi
