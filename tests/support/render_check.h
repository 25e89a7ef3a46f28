// Rendering XPS pages with MuPDF's mutool (when installed) and comparing the
// images pixel by pixel.
#pragma once

#include <string>
#include <vector>

namespace xps::testing {

enum class ToolStatus { Ok, Absent, Failed };

struct RenderResult {
    ToolStatus status = ToolStatus::Failed;
    std::vector<std::string> pages;  // PNG files, page 1 first
    std::string output;              // what mutool printed (warnings included)
};

// `mutool draw -r DPI -o OUTDIR/page-%d.png IN.xps`; Absent when mutool is not
// on PATH, so the caller can skip with a clear message.
RenderResult RenderPages(const std::string& xpsPath, const std::string& outDir, int dpi);

struct PngComparison {
    bool equal = false;
    std::string detail;  // why not: size, or the first differing pixel
};

// Decodes both files with libpng and compares every pixel (RGBA).
PngComparison ComparePngs(const std::string& a, const std::string& b);

// Renders both packages and compares them page by page; `message` says what differs.
struct RenderComparison {
    ToolStatus status = ToolStatus::Failed;
    bool equal = false;
    std::string message;
};
RenderComparison CompareRenders(const std::string& xpsA, const std::string& xpsB, const std::string& workDir,
                                int dpi);

}  // namespace xps::testing
