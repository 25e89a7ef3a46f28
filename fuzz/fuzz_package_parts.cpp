// The package reader on outside package parts, zipped here so that the fuzzer
// works on the content types, relationships, sequence, documents, pages and
// their names rather than on zip headers. Input: entries separated by
// kPartSeparator lines, each its zip item name on the first line (a leading
// "*" deflates it) and its content after. A package the reader reads whole
// must, written back unchanged by the package writer, be read whole again.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "package_drain.h"
#include "support/zip_builder.h"

using namespace xps::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<xps::testing::ZipItem> items;
    for (std::string_view entry : SplitParts(AsText(data, size), 64)) {
        const std::size_t newline = entry.find('\n');
        xps::testing::ZipItem item;
        item.name = std::string(entry.substr(0, newline));
        const std::string_view content = newline == std::string_view::npos ? std::string_view() : entry.substr(newline + 1);
        item.deflate = !item.name.empty() && item.name.front() == '*';
        if (item.deflate) item.name.erase(0, 1);
        item.data.assign(content.begin(), content.end());
        items.push_back(std::move(item));
    }
    const xps::testing::ByteVector zip = xps::testing::BuildZip(items);
    const std::string path = WriteScratchFile("parts.xps", zip.data(), zip.size());
    if (!DrainPackage(path)) return 0;

    const std::string copy = ScratchFolder() + "/copy.xps";
    if (!CopyPackage(path, copy)) PropertyFailed("a package read whole could not be written back");
    if (!DrainPackage(copy)) PropertyFailed("a package written back from one read whole does not read");
    return 0;
}
