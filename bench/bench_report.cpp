// The performance report: generates its jobs, runs each through xpspipe beside
// the floor it is measured against, in the same run and in alternation (so
// both see the same machine load), and prints one table of ratios with the
// goal each must meet. Times are medians of the paired runs.
//
//   bench_report [--runs N] [--big-pages N] [--keep FOLDER]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_jobs.h"
#include "bench_runs.h"
#include "blank_scan_run.h"
#include "median.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using xps::bench::BenchJob;
using xps::bench::ChildRun;

// Resolved from the running executable and not the working directory, so xpspipe is looked for
// beside this benchmark wherever it is started from.
std::string BinFolder() { return fs::canonical("/proc/self/exe").parent_path().string(); }

// Defaults for the command line; main raises both counts to at least 1, so every job has a run to
// take a median from.
struct Settings {
    int runs = 5;
    int bigPages = 100000;
    bool keep = false;  // leave the jobs in the folder
};

// One side of a comparison: the time is a median over the runs, the peak is the highest of them.
struct Measure {
    double seconds = 0;
    double peakMegabytes = 0;
};

// The command's median wall time and largest peak over `runs`, alternating
// with `floor` when there is one.
std::pair<Measure, Measure> Paired(const std::vector<std::string>& command, const std::vector<std::string>& floor,
                                   int runs) {
    std::vector<double> times;
    std::vector<double> floorTimes;
    Measure run;
    Measure base;
    for (int i = 0; i < runs; ++i) {
        const ChildRun r = xps::bench::RunChild(command);
        // A failed child ends the whole report: the exception leaves Run and main prints no table,
        // so a ratio never rests on a run that broke off early.
        if (r.exitCode != 0) throw std::runtime_error(command[0] + " failed (exit " + std::to_string(r.exitCode) + ")");
        times.push_back(r.seconds);
        run.peakMegabytes = std::max(run.peakMegabytes, r.PeakMegabytes());
        // An empty floor means the command runs alone. The second Measure then has no runs behind
        // it, and the caller must take only the first.
        if (floor.empty()) continue;
        const ChildRun f = xps::bench::RunChild(floor);
        if (f.exitCode != 0) throw std::runtime_error(floor[0] + " failed");
        floorTimes.push_back(f.seconds);
        base.peakMegabytes = std::max(base.peakMegabytes, f.PeakMegabytes());
    }
    run.seconds = xps::bench::Median(times);
    base.seconds = xps::bench::Median(floorTimes);
    return {run, base};
}

// One line of the printed table, already formatted as text. A goal of "-" marks a row that is only
// informative, and Print then ignores `met`.
struct Row {
    std::string job;
    std::string measured;
    std::string floor;
    std::string ratio;
    std::string goal;
    bool met = false;
};

// Formats with a fixed number of decimals, so Fixed(1.234, 2) gives "1.23". The buffer bounds the
// text at 63 characters.
std::string Fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

std::string Describe(const BenchJob& job, const Measure& m) {
    return Fixed(m.seconds * 1000, 1) + " ms, " + Fixed(job.pages / m.seconds, 0) + " pages/s, " +
           Fixed(job.markupMegabytes / m.seconds, 0) + " MB/s markup, peak " + Fixed(m.peakMegabytes, 1) + " MB";
}

// Builds the command lines for the jobs in one folder and collects the result rows. Rows are
// printed in the order they were added, so the order of the steps in Run is the order of the
// table.
class Report {
public:
    Report(const std::string& folder, const Settings& settings) : folder_(folder), settings_(settings) {}

    std::string File(const std::string& name) const { return folder_ + "/" + name; }
    std::string Xpspipe() const { return BinFolder() + "/xpspipe"; }

    // Both chain builders name the same out.xps in the folder, so chains have to run one after
    // another, as Paired does.
    std::vector<std::string> DefaultChain(const BenchJob& job) const {
        return {Xpspipe(), "run", job.path, File("out.xps")};
    }
    std::vector<std::string> Chain(const std::string& config, const BenchJob& job) const {
        return {Xpspipe(), "run", "--config", config, job.path, File("out.xps")};
    }
    // With -p, unzip sends the entries to standard output and creates no files, which leaves
    // reading and inflating as the floor's work.
    static std::vector<std::string> Unzip(const BenchJob& job) { return {"/usr/bin/unzip", "-p", job.path}; }

    // The default chain, no feature on, against inflating every entry once.
    // The time goal is a real producer's job's; the generated jobs show what
    // the chain costs per page and how memory grows with the page count.
    enum class TimeGoal { RealJob, None };
    // Adds the row and returns the chain's own measure, so the caller can compare peaks between
    // jobs. For a real job, 300 ms against a floor of 240 ms is 1.25x and meets the goal; with
    // TimeGoal::None the ratio is shown but not judged.
    Measure PassThrough(const std::string& name, const BenchJob& job, int runs, TimeGoal goal) {
        const auto [run, floor] = Paired(DefaultChain(job), Unzip(job), runs);
        const double ratio = run.seconds / floor.seconds;
        const bool judged = goal == TimeGoal::RealJob;
        Add({name + ": default chain, no feature on", Describe(job, run),
             "unzip -p: " + Fixed(floor.seconds * 1000, 1) + " ms", Fixed(ratio, 2) + "x", judged ? "<= 1.5x" : "-",
             judged && ratio <= 1.5});
        return run;
    }

    void Add(Row row) { rows_.push_back(std::move(row)); }

    // Writes a Markdown table to standard output, while Progress writes to standard error, so
    // redirecting the output leaves the progress lines out of it.
    void Print() const {
        std::printf("\n| job | measured | floor (same run) | ratio | goal | met |\n|---|---|---|---|---|---|\n");
        for (const Row& r : rows_)
            std::printf("| %s | %s | %s | %s | %s | %s |\n", r.job.c_str(), r.measured.c_str(), r.floor.c_str(),
                        r.ratio.c_str(), r.goal.c_str(), r.goal == "-" ? "-" : r.met ? "yes" : "no");
    }

    const Settings& Setting() const { return settings_; }
    bool Keeping() const { return settings_.keep; }

private:
    std::string folder_;
    Settings settings_;
    std::vector<Row> rows_;
};

// Writes a chain of a single filter and returns the path, ready to pass to Chain. The library and
// clsid go into the attributes unescaped, so they must hold no XML special characters.
std::string WriteConfig(const std::string& path, const std::string& library, const std::string& clsid) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) throw std::runtime_error("cannot write " + path);
    std::fprintf(file,
                 "<Filters><Filter dll=\"%s\" clsid=\"%s\" name=\"only\">"
                 "<Input guid=\"{B8CF8530-5562-47C4-AB67-B1F69ECF961E}\"/>"
                 "<Output guid=\"{4368D8A2-4181-4A9F-B295-3D9A38BB9BA0}\"/></Filter></Filters>\n",
                 library.c_str(), clsid.c_str());
    std::fclose(file);
    return path;
}

void Progress(const std::string& what) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
}

void Run(Report& report) {
    const int runs = report.Setting().runs;

    Progress("Ghostscript job");
    std::string why;
    const BenchJob gs = xps::bench::GhostscriptJob(report.File("ghostscript.xps"), why);
    // An empty path means the job could not be made. The reason becomes a row of its own and the
    // other jobs still run.
    if (gs.path.empty()) {
        report.Add({"Ghostscript xpswrite job", "not run: " + why, "", "", "", false});
    } else {
        report.PassThrough("Ghostscript xpswrite, " + std::to_string(gs.pages) + " pages, " +
                               Fixed(gs.markupMegabytes, 1) + " MB markup, stored",
                           gs, runs, Report::TimeGoal::RealJob);
        // Ghostscript's blank pages are the malformed "</Canvas></FixedPage>":
        // the floor parses only pages that are well-formed.
        std::vector<xps::host::Bytes> markup;
        // The malformed fragment is 21 characters long, so the limit of 64 drops it. One such page
        // left in would make ParseWithEmptyHandlers throw and end the report.
        for (auto& page : xps::bench::PageMarkup(gs.path))
            if (page.size() > 64) markup.push_back(std::move(page));
        std::vector<double> scan;
        std::vector<double> parse;
        // Scan and parse alternate over the same bytes in this process, so neither side includes
        // process start or package reading.
        for (int i = 0; i < runs; ++i) {
            scan.push_back(xps::bench::ScanForReferences(markup));
            parse.push_back(xps::bench::ParseWithEmptyHandlers(markup));
        }
        // A ratio of two medians, not a median of ratios: 12 ms against 10 ms is 1.2x and within
        // the goal.
        const double ratio = xps::bench::Median(scan) / xps::bench::Median(parse);
        report.Add({"the reference scan of its " + std::to_string(markup.size()) + " drawn pages, in process",
                    Fixed(xps::bench::Median(scan) * 1000, 1) + " ms",
                    "libxml2 SAX push, empty handlers: " + Fixed(xps::bench::Median(parse) * 1000, 1) + " ms",
                    Fixed(ratio, 2) + "x", "close to the parser: <= 1.25x", ratio <= 1.25});
        // The copy must exist before its size is read for the row's name. It repeats the
        // comparison with entries that unzip has to inflate.
        const BenchJob deflated = xps::bench::DeflatedCopy(gs, report.File("ghostscript-deflated.xps"));
        report.PassThrough("the same, deflated (" + Fixed(static_cast<double>(fs::file_size(deflated.path)) / 1e6, 1) +
                               " MB)",
                           deflated, runs, Report::TimeGoal::RealJob);
    }

    // Filled by the 10-page and 1000-page rounds below. The list of page counts must keep both, or
    // the memory ratio would divide by or into a zero peak.
    Measure small;
    Measure thousand;
    for (int pages : {10, 100, 1000}) {
        Progress(std::to_string(pages) + "-page job");
        const BenchJob job = xps::bench::GeneratedJob(report.File("gen-" + std::to_string(pages) + ".xps"), pages);
        const Measure m = report.PassThrough("generated, " + std::to_string(pages) + " pages", job, runs, Report::TimeGoal::None);
        if (pages == 10) small = m;
        if (pages == 1000) thousand = m;
    }
    // Shows whether memory grows with the page count: 30 MB against 24 MB is 1.25x for a hundred
    // times the pages.
    const double memoryRatio = thousand.peakMegabytes / small.peakMegabytes;
    report.Add({"peak memory, 1000 vs 10 generated pages",
                Fixed(thousand.peakMegabytes, 1) + " MB vs " + Fixed(small.peakMegabytes, 1) + " MB", "-",
                Fixed(memoryRatio, 2) + "x", "<= 1.5x", memoryRatio <= 1.5});

    const int big = report.Setting().bigPages;
    Progress(std::to_string(big) + "-page job");
    // One entry a page (no relationship parts, as Ghostscript writes them):
    // with a relationships part for each page, 100,000 pages would be more
    // entries than the reader takes.
    const BenchJob bigJob = xps::bench::GeneratedJob(report.File("gen-big.xps"), big, false);
    // Runs once whatever --runs says, so its time is a single sample. The row that matters is the
    // peak below, whose 100 MB limit does not scale with --big-pages.
    const Measure bigRun =
        report.PassThrough("generated, " + std::to_string(big) + " pages without relationship parts", bigJob, 1,
                           Report::TimeGoal::None);
    report.Add({"peak memory, " + std::to_string(big) + " generated pages", Fixed(bigRun.peakMegabytes, 1) + " MB", "-",
                "-", "<= 100 MB", bigRun.peakMegabytes <= 100});
    // Deleted before the remaining jobs are written, so the largest input does not take up disk
    // space for the rest of the report.
    if (!report.Keeping()) fs::remove(bigJob.path);

    Progress("tiled job");
    const std::string pattern = WriteConfig(report.File("pattern.xml"), "libxpspattern.so",
                                            "{AAAED996-1286-49FD-8172-D573DE94D444}");
    // The two jobs differ only in the last argument and run through the same filter configuration,
    // so loading the filter costs both sides alike and the ratio shows the pattern's own work.
    const BenchJob fine = xps::bench::TiledJob(report.File("tiled-fine.xps"), 100, "Fine");
    const BenchJob off = xps::bench::TiledJob(report.File("tiled-off.xps"), 100, "Off");
    {
        const auto [on, floor] = Paired(report.Chain(pattern, fine), report.Chain(pattern, off), runs);
        const double ratio = on.seconds / floor.seconds;
        report.Add({"pattern \"Fine\", 100-page tiled job", Describe(fine, on),
                    "pattern off: " + Fixed(floor.seconds * 1000, 1) + " ms", Fixed(ratio, 2) + "x", "<= 1.5x",
                    ratio <= 1.5});
    }

    Progress("blank-heavy job");
    const std::string blank = WriteConfig(report.File("blank.xml"), "libxpsblankpage.so",
                                          "{CB02A8C9-4AAF-404C-BAE4-73636B7BCBA2}");
    const BenchJob heavy = xps::bench::BlankHeavyJob(report.File("blank-heavy.xps"), 200);
    {
        // The filter's page scan over the pages it must read to their end,
        // in memory, beside the parser alone over the same bytes.
        std::vector<xps::host::Bytes> markup;
        for (auto& page : xps::bench::PageMarkup(heavy.path)) {
            int blankPages = 0;
            // Pages are scanned one at a time, so a count of 1 means that this page is blank. The
            // braces hand over a copy, which leaves `page` whole for the move below.
            xps::bench::ScanForBlankPages({page}, &blankPages);
            if (blankPages == 1) markup.push_back(std::move(page));
        }
        double megabytes = 0;
        for (const auto& page : markup) megabytes += static_cast<double>(page.size()) / 1e6;
        std::vector<double> scan;
        std::vector<double> parse;
        for (int i = 0; i < runs; ++i) {
            scan.push_back(xps::bench::ScanForBlankPages(markup));
            parse.push_back(xps::bench::ParseWithEmptyHandlers(markup));
        }
        // Throughput, so higher is better here, unlike the time ratios above. With 40 MB scanned
        // in 0.1 s and parsed in 0.05 s, 400 against 800 MB/s is 50% and just meets the goal.
        const double scanner = megabytes / xps::bench::Median(scan);
        const double floor = megabytes / xps::bench::Median(parse);
        report.Add({"blank removal on: the page scan of its " + std::to_string(markup.size()) +
                        " pages read to the end (" + Fixed(megabytes, 1) + " MB markup), in process",
                    "scanner at " + Fixed(scanner, 0) + " MB/s",
                    "libxml2 SAX push, empty handlers: " + Fixed(floor, 0) + " MB/s",
                    Fixed(100 * scanner / floor, 0) + "%", ">= 50%", scanner >= floor / 2});
        // Has no floor, so only the first measure is used and the row carries no goal.
        const Measure job = Paired(report.Chain(blank, heavy), {}, runs).first;
        report.Add({"the same job through xpspipe, blank removal on", Describe(heavy, job), "-", "-", "-", false});
    }
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    std::string keep;
    for (int i = 1; i < argc; i += 2) {
        // Arguments are read in pairs. A last flag without its value becomes an empty string,
        // matches no option and ends in the usage message with status 2.
        const std::string flag = i + 1 < argc ? argv[i] : "";
        // atoi gives 0 for text that is not a number, which the lower bound turns into 1.
        if (flag == "--runs") settings.runs = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--big-pages") settings.bigPages = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--keep") keep = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: bench_report [--runs N] [--big-pages N] [--keep FOLDER]\n");
            return 2;
        }
    }
    try {
        // Declared inside the try and before the report, so it outlives every job that uses the
        // folder and is also destroyed when a job throws.
        xps::testing::TempDir scratch;
        std::string folder = scratch.Path();
        if (!keep.empty()) {
            fs::create_directories(keep);
            folder = keep;
            settings.keep = true;
        }
        Report report(folder, settings);
        Run(report);
        report.Print();
        // The status says that the report was completed: a missed goal shows only in the table.
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_report: %s\n", e.what());
        return 1;
    }
}
