// A small RGB PNG made with zlib alone, for the images of generated packages.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace xps::testing {

struct Rgb {
    std::uint8_t r, g, b;
};

std::vector<std::uint8_t> MakePng(std::uint32_t width, std::uint32_t height,
                                  const std::function<Rgb(std::uint32_t x, std::uint32_t y)>& pixel);

}  // namespace xps::testing
