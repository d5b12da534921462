// A region: a set of pixels kept as non-overlapping rectangles. The window manager computes
// visible and update regions with it; device contexts clip to it.
#pragma once

#include <vector>

#include <windows.h>

namespace tolvar::gdi {

class region {
public:
    region() = default;
    explicit region(const RECT& rect);

    bool empty() const { return rects_.empty(); }
    RECT bounds() const;
    bool contains(int x, int y) const;
    bool intersects(const RECT& rect) const;
    const std::vector<RECT>& rects() const { return rects_; }

    void unite(const RECT& rect);
    void unite(const region& other);
    void subtract(const RECT& rect);
    void subtract(const region& other);
    void intersect(const RECT& rect);
    void intersect(const region& other);
    void offset(int dx, int dy);
    void clear() { rects_.clear(); }

private:
    std::vector<RECT> rects_;   // disjoint, none empty
};

} // namespace tolvar::gdi
