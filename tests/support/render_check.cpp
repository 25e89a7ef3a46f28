#include "support/render_check.h"

#include <png.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "support/process.h"

namespace xps::testing {

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

struct Decoded {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
    std::string error;
};

Decoded Decode(const std::string& path) {
    Decoded d;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        d.error = path + ": " + image.message;
        return d;
    }
    image.format = PNG_FORMAT_RGBA;
    d.width = image.width;
    d.height = image.height;
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) {
        d.error = path + ": " + image.message;
        png_image_free(&image);
    }
    return d;
}

}  // namespace

RenderResult RenderPages(const std::string& xpsPath, const std::string& outDir, int dpi) {
    RenderResult result;
    const auto mutool = FindOnPath("mutool");
    if (!mutool) {
        result.status = ToolStatus::Absent;
        result.output = "mutool (Debian package mupdf-tools) is not on PATH";
        return result;
    }
    std::filesystem::create_directories(outDir);
    const ProgramRun run = RunProgram({*mutool, "draw", "-q", "-r", std::to_string(dpi), "-o",
                                       outDir + "/page-%d.png", xpsPath});
    result.output = run.output;
    if (run.exitCode != 0) {
        result.status = ToolStatus::Failed;
        return result;
    }
    for (int page = 1; Exists(outDir + "/page-" + std::to_string(page) + ".png"); ++page)
        result.pages.push_back(outDir + "/page-" + std::to_string(page) + ".png");
    result.status = result.pages.empty() ? ToolStatus::Failed : ToolStatus::Ok;
    return result;
}

PngComparison ComparePngs(const std::string& a, const std::string& b) {
    PngComparison c;
    const Decoded x = Decode(a);
    const Decoded y = Decode(b);
    if (!x.error.empty() || !y.error.empty()) {
        c.detail = x.error.empty() ? y.error : x.error;
        return c;
    }
    if (x.width != y.width || x.height != y.height) {
        c.detail = "sizes differ: " + std::to_string(x.width) + "x" + std::to_string(x.height) + " and " +
                   std::to_string(y.width) + "x" + std::to_string(y.height);
        return c;
    }
    for (std::size_t i = 0; i < x.rgba.size(); ++i) {
        if (x.rgba[i] != y.rgba[i]) {
            const std::size_t pixel = i / 4;
            c.detail = "pixel (" + std::to_string(pixel % x.width) + ", " + std::to_string(pixel / x.width) +
                       ") differs";
            return c;
        }
    }
    c.equal = true;
    return c;
}

RenderComparison CompareRenders(const std::string& xpsA, const std::string& xpsB, const std::string& workDir,
                                int dpi) {
    RenderComparison c;
    const RenderResult a = RenderPages(xpsA, workDir + "/a", dpi);
    if (a.status != ToolStatus::Ok) {
        c.status = a.status;
        c.message = "rendering " + xpsA + " failed: " + a.output;
        return c;
    }
    const RenderResult b = RenderPages(xpsB, workDir + "/b", dpi);
    if (b.status != ToolStatus::Ok) {
        c.status = b.status;
        c.message = "rendering " + xpsB + " failed: " + b.output;
        return c;
    }
    c.status = ToolStatus::Ok;
    if (a.pages.size() != b.pages.size()) {
        c.message = std::to_string(a.pages.size()) + " pages against " + std::to_string(b.pages.size());
        return c;
    }
    for (std::size_t i = 0; i < a.pages.size(); ++i) {
        const PngComparison p = ComparePngs(a.pages[i], b.pages[i]);
        if (!p.equal) {
            c.message = "page " + std::to_string(i + 1) + ": " + p.detail;
            return c;
        }
    }
    if (a.output != b.output) {
        c.message = "mutool's messages differ:\n" + a.output + "---\n" + b.output;
        return c;
    }
    c.equal = true;
    return c;
}

}  // namespace xps::testing
