#include "filters/printpreview/preview_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "win/pipes.h"
#include "win/winbase.h"

namespace xps::previewtest {

void PreviewTest::SetUp() {
    SetPlatformVersion(10, 0, u"Service Pack 1");
    XpsSetPlatformTimeScale(1);
}

void PreviewTest::TearDown() {
    SetPlatformVersion(10, 0, u"");
    XpsSetPlatformTimeScale(1);
}

std::vector<std::string> PreviewTest::SocketFiles() const {
    std::vector<std::string> sockets;
    std::error_code ignored;
    const std::string folder = XpsPipeRuntimeFolder(static_cast<unsigned>(geteuid()));
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.is_socket()) sockets.push_back(entry.path().filename().string());
    return sockets;
}

std::vector<std::string> PreviewTest::RuntimeEntries() const {
    std::vector<std::string> entries;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime_.Path(), ignored))
        entries.push_back(std::filesystem::relative(entry.path(), runtime_.Path()).string());
    return entries;
}

}  // namespace xps::previewtest
