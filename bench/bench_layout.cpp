// The layout filter's cost and memory. Time: 4-up of a 40-page Ghostscript
// job through xpspipe, beside the same job passed through the layout filter
// unchanged, and beside the floor of one SAX parse and rewrite of all its page
// markup: the platform's SAX reader with a handler that writes every element
// and attribute back through the markup writer (in this process, from parts
// read into memory). The layout's own page copy of the same pages shows what
// the copy adds to that floor. GhostscriptGoals runs the four in turn and
// gives the ratios of their medians, so that the goals are read off one run.
// Memory: peak resident set of streamed 4-up and of booklet jobs of 10 and
// 1000 generated pages. Each job runs as a child process.
//
// Counters: pages/s; peak_MB, the child's largest resident set; on the goals
// row 4up/floor (goal at most 1.5), 4up/pass (goal at most 2) and copy/floor.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_run.h"
#include "median.h"
#include "filters/common/pipeline_config.h"
#include "filters/common/test_parts.h"
#include "filters/layout/layout_ticket_builder.h"
#include "filters/layout/placed_page.h"
#include "framework/markup_writer.h"
#include "framework/sax_markup_parse.h"
#include "support/ghostscript_package.h"
#include "support/package_request.h"
#include "support/package_ticket.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "win/com.h"

namespace {

namespace fs = std::filesystem;
using xps::layouttest::LayoutTicketBuilder;
using xps::layouttest::PaperTicket;

constexpr int kGhostscriptPages = 40;

std::string BinFolder() { return fs::canonical("/proc/self/exe").parent_path().string(); }

LayoutTicketBuilder FourUp() {
    return PaperTicket().Option("PageZRdmNin1", "ON").Nested("PageZRdmNin1", "PageZRdmNin1Type", "4in1");
}

struct Workspace {
    xps::testing::TempDir dir;
    std::string config;
    std::string ghostscript;      // the producer's job, without layout features
    std::string ghostscriptNup;   // the same with a 4-up job ticket
    std::string problem;          // why the Ghostscript jobs are missing
    std::map<std::string, std::string> generated;

    Workspace() {
        config = xps::filtertest::WritePipelineConfig(dir.File("pipeline.xml"), {xps::filtertest::kLayoutStage});
        ghostscript = dir.File("gs.xps");
        const auto made = xps::testing::MakeGhostscriptPackage(ghostscript, 1, 10, kGhostscriptPages / 10);
        if (made.status != xps::testing::ToolStatus::Ok) {
            problem = made.message.empty() ? "gs failed" : made.message;
            return;
        }
        ghostscriptNup = dir.File("gs-4up.xps");
        if (!xps::testing::AddSequenceTicket(ghostscript, FourUp().Xml(), dir.File("tree"), ghostscriptNup))
            problem = "unzip or zip failed";
    }

    const std::string& Generated(const std::string& kind, int pages) {
        std::string& path = generated[kind + std::to_string(pages)];
        if (path.empty()) {
            path = dir.File(kind + "-" + std::to_string(pages) + ".xps");
            auto request = xps::testing::PackageRequest::WithPages(1, pages);
            request.sequenceTicket =
                kind == "booklet" ? PaperTicket().Option("PageZRdmDuplexType", "Booklet").Xml() : FourUp().Xml();
            xps::testing::WritePackage(request, path);
        }
        return path;
    }
};

Workspace& Shared() {
    static Workspace workspace;
    return workspace;
}

// The program's peak resident set in kilobytes, or -1 when it failed.
long RunJob(const std::vector<std::string>& argv) {
    const xps::bench::ChildRun run = xps::bench::RunChild(argv);
    return run.exitCode == 0 ? run.peakKilobytes : -1;
}

std::vector<std::string> LayoutJob(const std::string& input) {
    return {BinFolder() + "/xpspipe", "run", "--config", Shared().config, input, Shared().dir.File("out.xps")};
}

void RunLayoutJob(benchmark::State& state, const std::string& input, int pages) {
    const std::vector<std::string> argv = LayoutJob(input);
    long peak = 0;
    for (auto _ : state) {
        const long run = RunJob(argv);
        if (run < 0) {
            state.SkipWithError("xpspipe failed");
            return;
        }
        peak = std::max(peak, run);
    }
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = benchmark::Counter(static_cast<double>(peak) / 1024.0);
}

void GhostscriptFourUp(benchmark::State& state) {
    if (!Shared().problem.empty()) return state.SkipWithError(Shared().problem.c_str());
    RunLayoutJob(state, Shared().ghostscriptNup, kGhostscriptPages);
}

void GhostscriptPassThrough(benchmark::State& state) {
    if (!Shared().problem.empty()) return state.SkipWithError(Shared().problem.c_str());
    RunLayoutJob(state, Shared().ghostscript, kGhostscriptPages);
}

// The floor's handler: every element and attribute written back as read, the
// values escaped, an element without children as an empty-element tag.
class MarkupEcho final : public xps::MarkupWriter {
public:
    explicit MarkupEcho(IPrintWriteStream* stream) : stream_(stream) {}

    HRESULT startElement(const WCHAR*, int, const WCHAR*, int, const WCHAR* qname, int cchQName,
                         ISAXAttributes* attributes) override {
        HRESULT hr = WriteText(open_ ? u"><" : u"<", stream_);
        if (SUCCEEDED(hr)) hr = WriteText(xps::SaxText(qname, cchQName), stream_);
        int count = 0;
        if (SUCCEEDED(hr) && attributes) hr = attributes->getLength(&count);
        for (int i = 0; SUCCEEDED(hr) && i < count; ++i) {
            const WCHAR* name = nullptr;
            const WCHAR* value = nullptr;
            int cchName = 0, cchValue = 0;
            hr = attributes->getQName(i, &name, &cchName);
            if (SUCCEEDED(hr)) hr = attributes->getValue(i, &value, &cchValue);
            if (SUCCEEDED(hr)) hr = WriteText(u" ", stream_);
            if (SUCCEEDED(hr)) hr = WriteText(xps::SaxText(name, cchName), stream_);
            if (SUCCEEDED(hr)) hr = WriteText(u"=\"", stream_);
            if (SUCCEEDED(hr)) hr = WriteEscapedText(xps::SaxText(value, cchValue), stream_);
            if (SUCCEEDED(hr)) hr = WriteText(u"\"", stream_);
        }
        open_ = true;
        return hr;
    }

    HRESULT endElement(const WCHAR*, int, const WCHAR*, int, const WCHAR* qname, int cchQName) override {
        HRESULT hr = WriteText(open_ ? u"/>" : u"</", stream_);
        if (SUCCEEDED(hr) && !open_) hr = WriteText(xps::SaxText(qname, cchQName), stream_);
        if (SUCCEEDED(hr) && !open_) hr = WriteText(u">", stream_);
        open_ = false;
        return hr;
    }

private:
    IPrintWriteStream* stream_;  // the caller keeps it alive
    bool open_ = false;          // the last start tag still lacks its ">"
};

// The Ghostscript job's pages, read into memory once (four runs of ten pages
// of the PDF: it has fewer than 40). Empty when they cannot be had: why in problem.
const std::vector<CComPtr<IFixedPage>>& FloorPages(std::string& problem) {
    static std::vector<CComPtr<IFixedPage>> pages;
    static std::string failure;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // for the SAX reader
        const std::string tree = Shared().dir.File("floor");
        fs::create_directories(tree);
        const auto unzipped =
            xps::testing::RunProgram({"/usr/bin/unzip", "-q", "-o", Shared().ghostscript, "-d", tree});
        if (unzipped.exitCode != 0) failure = unzipped.output;
        for (int page = 1; failure.empty() && page <= kGhostscriptPages; ++page) {
            const std::string name = "/Documents/1/Pages/" + std::to_string(page) + ".fpage";
            std::ifstream file(tree + name, std::ios::binary);
            if (!file) failure = "cannot read " + tree + name;
            std::stringstream markup;
            markup << file.rdbuf();
            pages.push_back(xps::filtertest::NewPage(name, markup.str()));
        }
        if (!failure.empty()) pages.clear();
    }
    problem = failure;
    return pages;
}

// Every page once through copy(page, stream) into a new part; a failure is returned.
template <class Copy>
HRESULT RewriteAllPages(const std::vector<CComPtr<IFixedPage>>& pages, Copy copy) {
    for (IFixedPage* page : pages) {
        CComPtr<IFixedPage> target = xps::filtertest::NewPage("/out.fpage", "");
        CComPtr<IPrintWriteStream> stream;
        HRESULT hr = target->GetWriteStream(&stream);
        if (SUCCEEDED(hr)) hr = copy(page, stream.Get());
        if (stream) stream->Close();
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT EchoAllPages(const std::vector<CComPtr<IFixedPage>>& pages) {
    return RewriteAllPages(pages, [](IFixedPage* page, IPrintWriteStream* stream) {
        CComPtr<ISAXContentHandler> echo;
        echo.Attach(new MarkupEcho(stream));
        return xps::ParsePageMarkup(page, echo);
    });
}

// The layout's own page copy with an identity placement.
HRESULT CopyAllPages(const std::vector<CComPtr<IFixedPage>>& pages) {
    return RewriteAllPages(pages, [](IFixedPage* page, IPrintWriteStream* stream) {
        xps::PlacedPage placed({816, 1056}, {0, 0, 816, 1056}, page);
        return placed.CopyInto(page, stream);
    });
}

template <class Rewrite>
void RunInProcess(benchmark::State& state, Rewrite rewrite) {
    if (!Shared().problem.empty()) return state.SkipWithError(Shared().problem.c_str());
    std::string problem;
    const auto& pages = FloorPages(problem);
    if (!problem.empty()) return state.SkipWithError(problem.c_str());
    for (auto _ : state) {
        const HRESULT hr = rewrite(pages);
        if (FAILED(hr)) {
            char message[64];
            std::snprintf(message, sizeof message, "page rewrite failed: 0x%08X", static_cast<unsigned>(hr));
            return state.SkipWithError(message);
        }
    }
    state.counters["pages/s"] = benchmark::Counter(kGhostscriptPages, benchmark::Counter::kIsIterationInvariantRate);
}

void GhostscriptSaxRewriteFloor(benchmark::State& state) { RunInProcess(state, EchoAllPages); }
void GhostscriptPageCopy(benchmark::State& state) { RunInProcess(state, CopyAllPages); }

double SecondsOf(const std::function<bool()>& run) {
    const auto start = std::chrono::steady_clock::now();
    if (!run()) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration runs pass-through, 4-up, the floor and the layout's copy in
// turn, so that the machine's load falls alike on all four.
void GhostscriptGoals(benchmark::State& state) {
    if (!Shared().problem.empty()) return state.SkipWithError(Shared().problem.c_str());
    std::string problem;
    const auto& pages = FloorPages(problem);
    if (!problem.empty()) return state.SkipWithError(problem.c_str());
    const std::vector<std::string> passThrough = LayoutJob(Shared().ghostscript);
    const std::vector<std::string> fourUp = LayoutJob(Shared().ghostscriptNup);
    const std::vector<std::function<bool()>> runs{
        [&] { return xps::bench::RunChild(passThrough).exitCode == 0; },
        [&] { return xps::bench::RunChild(fourUp).exitCode == 0; },
        [&] { return SUCCEEDED(EchoAllPages(pages)); },
        [&] { return SUCCEEDED(CopyAllPages(pages)); },
    };
    std::vector<std::vector<double>> seconds(runs.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const double taken = SecondsOf(runs[i]);
            if (taken < 0) return state.SkipWithError("a run failed");
            seconds[i].push_back(taken);
        }
    }
    const double pass = xps::bench::Median(seconds[0]), nup = xps::bench::Median(seconds[1]);
    const double floor = xps::bench::Median(seconds[2]), copy = xps::bench::Median(seconds[3]);
    state.counters["pass_ms"] = benchmark::Counter(pass * 1000);
    state.counters["4up_ms"] = benchmark::Counter(nup * 1000);
    state.counters["floor_ms"] = benchmark::Counter(floor * 1000);
    state.counters["copy_ms"] = benchmark::Counter(copy * 1000);
    state.counters["4up/floor"] = benchmark::Counter(nup / floor);
    state.counters["4up/pass"] = benchmark::Counter(nup / pass);
    state.counters["copy/floor"] = benchmark::Counter(copy / floor);
}

void GeneratedFourUp(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    RunLayoutJob(state, Shared().Generated("4up", pages), pages);
}

void GeneratedBooklet(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    RunLayoutJob(state, Shared().Generated("booklet", pages), pages);
}

// A forked child counts the resident set it had before exec, a copy of this
// process's: the rows that hold the pages in this process run last so that
// they cannot raise the peaks of the rows that report them.
BENCHMARK(GeneratedFourUp)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(GeneratedBooklet)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(GhostscriptPassThrough)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GhostscriptFourUp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GhostscriptSaxRewriteFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GhostscriptPageCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GhostscriptGoals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
