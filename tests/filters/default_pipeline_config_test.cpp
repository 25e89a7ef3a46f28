// The default pipeline configuration as xpspipe reads it: all eight filter
// libraries, each with the class its library serves, in the driver's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/chain/filter_library.h"
#include "host/chain/pipeline_config.h"

namespace {

struct Stage {
    std::string library;
    GUID clsid;
};

TEST(DefaultPipelineConfig, ChainsAllEightFiltersInTheDriversOrder) {
    const std::string path = std::string(XPS_BINARY_DIR) + "/share/pipeline.xml";
    const xps::chain::PipelineConfig config = xps::chain::ReadPipelineConfig(path);
    const std::vector<Stage> expected = {
        {"libxpsblankpage.so", MakeGuid("CB02A8C9-4AAF-404C-BAE4-73636B7BCBA2")},
        {"libxpsformcreate.so", MakeGuid("9AF58A28-4948-4BEF-9079-761035F7C1D3")},
        {"libxpslayout.so", MakeGuid("E2C01CF3-B47E-4186-9D98-9C93FD3E10B1")},
        {"libxpswatermark.so", MakeGuid("B18FCB35-B3CB-4527-9D52-504E9EB3BD2F")},
        {"libxpspattern.so", MakeGuid("AAAED996-1286-49FD-8172-D573DE94D444")},
        {"libxpspreview.so", MakeGuid("A12E12DF-B161-4AFF-B8FA-0E85F81055D3")},
        {"libxpscleanup.so", MakeGuid("4549EBEC-4E19-40C8-9D83-1E1C625DE673")},
        {"libxpsaddticket.so", MakeGuid("2B9578D4-19D2-4ABD-A052-5BA7058AB3C0")},
    };
    ASSERT_EQ(config.filters.size(), expected.size());
    const std::string libraryFolder = std::string(XPS_BINARY_DIR) + "/lib";
    for (size_t i = 0; i < expected.size(); ++i) {
        const xps::chain::FilterConfig& filter = config.filters[i];
        EXPECT_EQ(filter.library, expected[i].library) << "stage " << i;
        EXPECT_TRUE(filter.clsid == expected[i].clsid) << filter.library;
        // The library is found where xpspipe looks and serves that class.
        std::vector<std::string> tried;
        const std::string resolved =
            xps::chain::ResolveFilterLibrary(filter.library, "", libraryFolder, tried);
        ASSERT_FALSE(resolved.empty()) << filter.library;
        std::string error;
        auto library = xps::chain::FilterLibrary::Load(resolved, error);
        ASSERT_TRUE(library) << error;
        CComPtr<IPrintPipelineFilter> created;
        EXPECT_EQ(library->CreateFilter(filter.clsid, &created), S_OK) << filter.library;
    }
}

}  // namespace
