#include "framework/gdiplus_startup_holder.h"

namespace xps {

GdiplusStartupHolder::GdiplusStartupHolder() {
    const Gdiplus::GdiplusStartupInput input{};
    ULONG_PTR token = 0;
    status_ = Gdiplus::GdiplusStartup(&token, &input, nullptr);
    token_ = status_ == Gdiplus::Ok ? token : 0;
}

GdiplusStartupHolder::~GdiplusStartupHolder() {
    if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
    token_ = 0;
    status_ = Gdiplus::GdiplusNotInitialized;
}

}  // namespace xps
