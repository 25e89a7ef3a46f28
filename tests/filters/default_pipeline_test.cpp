// Whole jobs through the default pipeline of all eight filter libraries, as
// xpspipe runs them without a --config. While the filters pass parts through,
// every part and ticket leaves as it came and the pages render the same.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "support/package_summary.h"
#include "support/process.h"
#include "support/render_check.h"
#include "support/skip_helpers.h"
#include "support/temp_dir.h"

namespace xps::testing {
namespace {

const std::string kBinaryDir = XPS_BINARY_DIR;
const std::string kSourceDir = XPS_SOURCE_DIR;

struct JobCase {
    const char* name;
    std::function<PackageSpec()> package;
};

void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

PackageSpec TicketsEverywhere() { return PackageSpec::WithPages(2, 2).WithTicketsEverywhere(); }

PackageSpec SequenceTicketOnly() {
    PackageSpec spec = PackageSpec::WithPages(1, 3);
    spec.sequenceTicket = SampleTicket("job");
    return spec;
}

PackageSpec DocumentAndPageTickets() {
    PackageSpec spec = PackageSpec::WithPages(2, 2);
    spec.documents[1].ticket = SampleTicket("document 2");
    spec.documents[0].pages[1].ticket = SampleTicket("document 1 page 2");
    return spec;
}

PackageSpec NoTickets() { return PackageSpec::WithPages(1, 1); }

PackageSpec InterleavedWithRelativeNames() {
    PackageSpec spec = PackageSpec::WithPages(1, 2).WithTicketsEverywhere();
    spec.interleaved = true;
    spec.relativeReferences = true;
    return spec;
}

class DefaultPipelineTest : public ::testing::TestWithParam<JobCase> {};

TEST_P(DefaultPipelineTest, PassesTheJobThroughUnchanged) {
    TempDir dir;
    const std::string input = dir.File("in.xps");
    const std::string output = dir.File("out.xps");
    XPS_WRITE_PACKAGE_OR_SKIP(GetParam().package(), input);

    const ProgramRun run = RunProgram({kBinaryDir + "/bin/xpspipe", "run", "--ticket",
                                       kSourceDir + "/demo/user-ticket.xml", input, output});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const PackageSummary in = ReadPackageSummary(input);
    const PackageSummary out = ReadPackageSummary(output);
    EXPECT_EQ(out, in) << "in:\n" << in.Describe() << "out:\n" << out.Describe();

    const RenderComparison renders = CompareRenders(input, output, dir.File("renders"), 48);
    if (renders.status == ToolStatus::Absent) GTEST_SKIP() << "mutool is not installed";
    ASSERT_EQ(renders.status, ToolStatus::Ok) << renders.message;
    EXPECT_TRUE(renders.equal) << renders.message;
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, DefaultPipelineTest,
    ::testing::Values(JobCase{"TicketsEverywhere", TicketsEverywhere},
                      JobCase{"SequenceTicketOnly", SequenceTicketOnly},
                      JobCase{"DocumentAndPageTickets", DocumentAndPageTickets},
                      JobCase{"NoTickets", NoTickets},
                      JobCase{"InterleavedWithRelativeNames", InterleavedWithRelativeNames}),
    [](const ::testing::TestParamInfo<JobCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace xps::testing
