// Large PrintTickets: their parse into the DOM, the memory that DOM holds, and
// whole jobs through the shipped pipeline that carry them (as the job ticket
// of the package, which every ticket-reading filter checks and those that read
// it merge, and as the user ticket). The parse of the same ticket is the floor
// the jobs are measured against: a job should cost a few parses, however many
// features there are.
//
// Counters: features, ticket_MB; parses_per_merge and parses_per_job (merge
// or job time over the time of one parse of the same ticket in this run);
// parses_per_check (what a filter that never reads the job ticket pays for it);
// dom_bytes_per_byte (heap held by a loaded DOM per byte of markup); peak_MB
// of a job's process, and job_bytes_per_byte (that peak per byte of ticket);
// parses_per_cleanup (the clean-up filter's reading and removal pass over a
// loaded ticket, against parses of that ticket alternating with it), with its
// parse_ms, read_ms (the reader and the three switches) and removal_ms.
#include <malloc.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_run.h"
#include "filters/cleanup/cleanup_settings.h"
#include "filters/cleanup/private_content_removal.h"
#include "printticket/print_ticket_reader.h"
#include "printticket/private_namespaces.h"
#include "printticket/ticket_documents.h"
#include "printticket/ticket_merge.h"
#include "printticket/ticket_root_scan.h"
#include "support/package_request.h"
#include "support/temp_dir.h"
#include "win/filter_results.h"
#include "win/stream.h"

namespace {

namespace fs = std::filesystem;
using xps::bench::ChildRun;
using xps::bench::RunChild;

std::string BinFolder() { return fs::canonical("/proc/self/exe").parent_path().string(); }

// A job ticket of `features` features, each with its option (about 80 bytes
// a feature, as drivers write them).
std::string LargeTicket(int features) {
    std::string ticket =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<psf:PrintTicket "
        "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
        "version=\"1\">\n";
    for (int i = 0; i < features; ++i) {
        const std::string n = std::to_string(i);
        ticket += "<psf:Feature name=\"psk:JobSetting" + n + "\"><psf:Option name=\"psk:Choice" + n +
                  "\"/></psf:Feature>\n";
    }
    return ticket + "</psf:PrintTicket>\n";
}

// The same ticket with every eighth feature in the driver's private namespace,
// and the switches the clean-up filter reads.
std::string TicketWithPrivateFeatures(int features) {
    std::string devmode;
    for (char16_t c : xps::DevmodeNamespaceUri()) devmode.push_back(static_cast<char>(c));  // ASCII
    std::string ticket =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<psf:PrintTicket "
        "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
        "xmlns:zrdm=\"" + devmode + "\" version=\"1\">\n"
        "<psf:Feature name=\"zrdm:ZRdmDeletePageZRdm\"><psf:Option name=\"zrdm:ENABLE\"/></psf:Feature>\n"
        "<psf:Feature name=\"zrdm:JobZRdmJobNameMode\"><psf:Option name=\"zrdm:Auto\"/></psf:Feature>\n";
    for (int i = 0; i < features; ++i) {
        const std::string n = std::to_string(i);
        const char* prefix = i % 8 == 0 ? "zrdm" : "psk";
        ticket += std::string("<psf:Feature name=\"") + prefix + ":JobSetting" + n + "\"><psf:Option name=\"" +
                  prefix + ":Choice" + n + "\"/></psf:Feature>\n";
        if (i % 8 == 4)
            ticket += "<psf:ParameterInit name=\"zrdm:Init" + n + "\"><psf:Value>1</psf:Value></psf:ParameterInit>\n";
    }
    return ticket + "</psf:PrintTicket>\n";
}

struct Workspace {
    xps::testing::TempDir dir;
    std::map<int, std::string> tickets;   // features -> markup
    std::map<int, std::string> packages;  // features -> package with it as job ticket
    std::map<int, std::string> files;     // features -> the ticket as a file
    std::map<int, double> parseSeconds;   // features -> one parse, measured in this run

    const std::string& Ticket(int features) {
        auto& text = tickets[features];
        if (text.empty()) text = LargeTicket(features);
        return text;
    }
    const std::string& Package(int features) {
        auto& path = packages[features];
        if (path.empty()) {
            path = dir.File("job-" + std::to_string(features) + ".xps");
            auto request = xps::testing::PackageRequest::WithPages(1, 1);
            request.sequenceTicket = Ticket(features);
            xps::testing::WritePackage(request, path);
        }
        return path;
    }
    const std::string& File(int features) {
        auto& path = files[features];
        if (path.empty()) {
            path = dir.File("ticket-" + std::to_string(features) + ".xml");
            FILE* file = std::fopen(path.c_str(), "wb");
            if (!file) throw std::runtime_error("cannot write " + path);
            std::fwrite(Ticket(features).data(), 1, Ticket(features).size(), file);
            std::fclose(file);
        }
        return path;
    }
};

Workspace& Shared() {
    static Workspace workspace;
    return workspace;
}

CComPtr<IStream> StreamOf(const std::string& bytes) {
    CComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) throw std::runtime_error("no stream");
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    return stream;
}

// One load of the ticket into a DOM document, held until the caller drops it.
CComPtr<IXMLDOMDocument2> Parse(const std::string& ticket) {
    CComPtr<IXMLDOMDocument2> document;
    if (FAILED(xps::LoadDomFromStream(StreamOf(ticket), &document))) throw std::runtime_error("parse failed");
    return document;
}

// Seconds of one parse of the ticket, the best of a few.
double ParseSeconds(int features) {
    double& seconds = Shared().parseSeconds[features];
    if (seconds > 0) return seconds;
    const std::string& ticket = Shared().Ticket(features);
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        Parse(ticket);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (seconds == 0 || took.count() < seconds) seconds = took.count();
    }
    return seconds;
}

void SetTicketCounters(benchmark::State& state, int features) {
    state.counters["features"] = features;
    state.counters["ticket_MB"] = static_cast<double>(Shared().Ticket(features).size()) / 1e6;
}

void TicketParse(benchmark::State& state) {
    const int features = static_cast<int>(state.range(0));
    const std::string& ticket = Shared().Ticket(features);
    for (auto _ : state) benchmark::DoNotOptimize(Parse(ticket).Get());
    SetTicketCounters(state, features);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ticket.size()));
}

// The heap that one loaded ticket holds, per byte of its markup.
void TicketDomMemory(benchmark::State& state) {
    const int features = static_cast<int>(state.range(0));
    const std::string& ticket = Shared().Ticket(features);
    double perByte = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        CComPtr<IXMLDOMDocument2> document = Parse(ticket);
        const std::size_t held = mallinfo2().uordblks - before;
        perByte = static_cast<double>(held) / static_cast<double>(ticket.size());
    }
    SetTicketCounters(state, features);
    state.counters["dom_bytes_per_byte"] = perByte;
}

// One merge of a small and a large ticket, timed against one parse of the
// large one.
void MergeOfLargeTicket(benchmark::State& state, bool largeIsDelta) {
    const int features = static_cast<int>(state.range(0));
    const double parse = ParseSeconds(features);
    const std::string small = LargeTicket(10);
    const std::string& large = Shared().Ticket(features);
    const std::string& base = largeIsDelta ? small : large;
    const std::string& delta = largeIsDelta ? large : small;
    double total = 0;
    for (auto _ : state) {
        CComPtr<IStream> result;
        if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &result))) throw std::runtime_error("no stream");
        BSTR message = nullptr;
        const auto start = std::chrono::steady_clock::now();
        const HRESULT hr = xps::MergeAndValidatePrintTicket(StreamOf(base), StreamOf(delta), 2, result, &message);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        SysFreeString(message);
        if (FAILED(hr)) {
            state.SkipWithError("the merge failed");
            return;
        }
        total += took.count();
    }
    SetTicketCounters(state, features);
    state.counters["parses_per_merge"] = total / static_cast<double>(state.iterations()) / parse;
}

// One merge as a filter's ticket manager runs it for the job ticket: the
// large ticket as the delta over a small user ticket.
void TicketMerge(benchmark::State& state) { MergeOfLargeTicket(state, true); }

// A small delta over the large ticket, as the document and page levels merge
// their tickets over a large merged job ticket.
void TicketMergeOverLargeBase(benchmark::State& state) { MergeOfLargeTicket(state, false); }

// What a filter that never reads the job ticket pays for it at the part: the
// markup read, its parse checked without a tree, its root's start tag read.
void TicketPartCheck(benchmark::State& state) {
    const int features = static_cast<int>(state.range(0));
    const double parse = ParseSeconds(features);
    const std::string& ticket = Shared().Ticket(features);
    double total = 0;
    for (auto _ : state) {
        const CComPtr<IStream> part = StreamOf(ticket);
        const auto start = std::chrono::steady_clock::now();
        std::string markup;
        if (FAILED(xps::ReadStreamMarkup(part, markup)) || FAILED(xps::CheckMarkupParses(markup)) ||
            !xps::HasFrameworkTicketRoot(markup)) {
            state.SkipWithError("the check failed");
            return;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        total += took.count();
    }
    SetTicketCounters(state, features);
    state.counters["parses_per_check"] = total / static_cast<double>(state.iterations()) / parse;
}

// What the clean-up filter does with the sequence's ticket once it is loaded:
// its reader, its three switches read, the private features, parameter inits
// and properties removed. Each pass gets a fresh parse, timed as the floor.
void CleanupTicketPass(benchmark::State& state) {
    const int features = static_cast<int>(state.range(0));
    const std::string ticket = TicketWithPrivateFeatures(features);
    double readSeconds = 0, removalSeconds = 0, parseSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CComPtr<IXMLDOMDocument2> document = Parse(ticket);
        const auto parsed = std::chrono::steady_clock::now();
        xps::PrintTicketReader reader(document);
        LONG enabled = 0, jobNameMode = 0, popup = 0;
        HRESULT hr = xps::cleanup::ReadDeletePageSwitch(reader, &enabled);
        if (SUCCEEDED(hr)) hr = xps::cleanup::ReadJobNameMode(reader, &jobNameMode);
        if (SUCCEEDED(hr) || hr == xps::kNotFound)
            hr = xps::cleanup::ReadPopupDocNameDlg(reader, &popup);
        const auto switchesRead = std::chrono::steady_clock::now();
        if (SUCCEEDED(hr) || hr == xps::kNotFound) hr = xps::cleanup::RemovePrivateFeatures(reader);
        const auto done = std::chrono::steady_clock::now();
        if (hr != S_OK || enabled != 1) {
            state.SkipWithError("the clean-up pass failed");
            return;
        }
        parseSeconds += std::chrono::duration<double>(parsed - start).count();
        readSeconds += std::chrono::duration<double>(switchesRead - parsed).count();
        removalSeconds += std::chrono::duration<double>(done - switchesRead).count();
    }
    SetTicketCounters(state, features);
    state.counters["parses_per_cleanup"] = (readSeconds + removalSeconds) / parseSeconds;
    const double perPass = 1e3 / static_cast<double>(state.iterations());
    state.counters["parse_ms"] = parseSeconds * perPass;
    state.counters["read_ms"] = readSeconds * perPass;
    state.counters["removal_ms"] = removalSeconds * perPass;
}

void RunJobs(benchmark::State& state, const std::vector<std::string>& argv) {
    const int features = static_cast<int>(state.range(0));
    const double parse = ParseSeconds(features);
    long peak = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ChildRun run = RunChild(argv);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (run.exitCode != 0) {
            state.SkipWithError("xpspipe failed");
            return;
        }
        total += took.count();
        peak = std::max(peak, run.peakKilobytes);
    }
    SetTicketCounters(state, features);
    state.counters["parses_per_job"] = total / static_cast<double>(state.iterations()) / parse;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    // The job's whole peak (the process as well as the tickets) per byte of ticket.
    state.counters["job_bytes_per_byte"] =
        static_cast<double>(peak) * 1024.0 / static_cast<double>(Shared().Ticket(features).size());
}

// The ticket as the package's job ticket, through the shipped pipeline.
void JobTicketThroughDefaultChain(benchmark::State& state) {
    const int features = static_cast<int>(state.range(0));
    RunJobs(state, {BinFolder() + "/xpspipe", "run", Shared().Package(features), Shared().dir.File("out.xps")});
}

// The same ticket as the user's ticket, with a one-page package.
void UserTicketThroughDefaultChain(benchmark::State& state) {
    const int features = static_cast<int>(state.range(0));
    RunJobs(state, {BinFolder() + "/xpspipe", "run", "--ticket", Shared().File(features), Shared().Package(0),
                    Shared().dir.File("out.xps")});
}

BENCHMARK(TicketParse)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TicketDomMemory)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TicketMerge)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TicketMergeOverLargeBase)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TicketPartCheck)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(JobTicketThroughDefaultChain)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UserTicketThroughDefaultChain)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Last: its parses warm the heap, which would make the jobs' parse floor faster.
BENCHMARK(CleanupTicketPass)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
