// GDI+ started for the life of a filter object. Most filters hold one; a
// failed start-up is only recorded, never reported.
#pragma once

#include "win/gdiplus.h"

namespace xps {

class GdiplusStartupHolder {
public:
    // Starts GDI+ with version 1, no debug callback, nothing suppressed.
    GdiplusStartupHolder();
    ~GdiplusStartupHolder();
    GdiplusStartupHolder(const GdiplusStartupHolder&) = delete;
    GdiplusStartupHolder& operator=(const GdiplusStartupHolder&) = delete;

    // 0 when GDI+ did not start.
    ULONG_PTR Token() const { return token_; }
    // GdiplusNotInitialized until the start-up answered.
    Gdiplus::Status StartupStatus() const { return status_; }

private:
    ULONG_PTR token_ = 0;
    Gdiplus::Status status_ = Gdiplus::GdiplusNotInitialized;
};

}  // namespace xps
