#include "filters/layout/layout_job_settings.h"

#include <tuple>
#include <vector>

#include "filters/layout/layout_option_tables.h"
#include "filters/layout/layout_ticket_readers.h"
#include "filters/layout/per_page_setting_list.h"
#include "filters/layout/switch_feature.h"
#include "filters/layout/ticket_node_builder.h"
#include "filters/layout/ticket_option_lookup.h"
#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "win/bstr_holder.h"

namespace xps {

namespace {

void CopyJobLevelFields(const LayoutSettings& from, LayoutSettings& to) {
    to.frontCover = from.frontCover;
    to.backCover = from.backCover;
    to.adhesiveBind = from.adhesiveBind;
    to.bookletPrintBy = from.bookletPrintBy;
    to.imageShiftPrintBy = from.imageShiftPrintBy;
}

// A failure that only says the ticket lacks a feature or gives it an option
// outside its table: the feature keeps its default. Anything else (no memory,
// a DOM failure) ends the read.
bool IsAbsentOrUnknown(HRESULT hr) { return hr == kNotFound || hr == E_INVALIDARG || hr == E_FAIL; }

HRESULT ReadCoverSetting(PrintTicketReader& reader, CoverSide side, CoverSetting& cover) {
    std::u16string printBy;
    RETURN_IF_FAILED(ReadPrintByProperty(
        reader, side == CoverSide::Front ? kFrontCoverPrintProperty : kBackCoverPrintProperty, printBy));
    if (printBy == kPrintByPrinter) return S_OK;
    CoverSetting read = cover;
    HRESULT hr = ReadCover(reader, side, &read);
    // A cover whose tray is unknown still prints from a tray named by its device name.
    if (hr == E_INVALIDARG && !read.deviceName.empty()) hr = S_OK;
    if (IsAbsentOrUnknown(hr)) {
        cover = CoverSetting();
        return S_OK;
    }
    RETURN_IF_FAILED(hr);
    cover = std::move(read);
    return S_OK;
}

HRESULT ReadSwitch(SwitchFeature feature, LONG& value) {
    const HRESULT hr = feature.Read(&value);
    if (IsAbsentOrUnknown(hr)) {
        value = 0;
        return S_OK;
    }
    return hr;
}

HRESULT ReadChapters(PrintTicketReader& reader, TicketNodeBuilder& ticket, PageSet& newSidePages) {
    LONG chapters = 0;
    RETURN_IF_FAILED(ReadSwitch(SwitchFeature(ticket, kChapterFeature), chapters));
    std::u16string text = kUndefinedText;
    HRESULT hr = ReadTextParameter(reader, u"JobZRdmChapterText", text);
    if (FAILED(hr) && !IsAbsentOrUnknown(hr)) return hr;
    if (FAILED(hr) || !chapters) return S_OK;
    PageSet chapterPages;
    hr = ParsePageList(text, chapterPages);
    if (hr == E_INVALIDARG) return S_OK;
    RETURN_IF_FAILED(hr);
    newSidePages.Add(chapterPages);
    return S_OK;
}

// Page 1, the first page of every run of listed pages, and the page after
// every run start a new side.
void AddDuplexRunSides(const PageSet& listed, PageSet& newSidePages) {
    newSidePages.Add(1);
    for (const auto& [first, last] : listed.Ranges()) {
        newSidePages.Add(first);
        newSidePages.Add(last + 1);
    }
}

HRESULT ApplyPerPageSetting(const PerPageSetting& setting, LONG duplexType, LayoutJobState& state) {
    PageSet listed;
    const HRESULT hr = ParsePageList(setting.pageText, listed);
    if (hr == E_INVALIDARG) return S_OK;
    RETURN_IF_FAILED(hr);
    if (setting.tab && listed.Count() > 1) return S_OK;
    if (setting.mode == kPerPageBlank) {
        for (const auto& [first, last] : listed.Ranges()) state.newSidePages.AddRange(first + 1, last + 1);
    } else if (setting.mode == kPerPagePrintDuplex || (setting.mode == kPerPagePrint && duplexType == kDuplexDuplex)) {
        AddDuplexRunSides(listed, state.newSidePages);
    }
    if (setting.mode == kPerPagePrintSimplex) {
        state.simplexPages.Add(listed);
        state.duplexPages.Remove(listed);
    } else if (setting.mode == kPerPagePrintDuplex) {
        state.duplexPages.Add(listed);
        state.simplexPages.Remove(listed);
    }
    return S_OK;
}

HRESULT ReadPerPageSettings(PrintTicketReader& reader, LONG duplexType, LayoutJobState& state) {
    LONG enabled = 0;
    HRESULT hr = ReadPerPageSettingSwitch(reader, &enabled);
    if (FAILED(hr) && !IsAbsentOrUnknown(hr)) return hr;
    if (!enabled) return S_OK;
    std::vector<PerPageSetting> list;
    hr = ReadPerPageSettingList(reader, list);
    if (IsAbsentOrUnknown(hr)) return S_OK;
    RETURN_IF_FAILED(hr);
    PrunePerPageSettings(list);
    for (const PerPageSetting& setting : list) {
        RETURN_IF_FAILED(ApplyPerPageSetting(setting, duplexType, state));
    }
    return S_OK;
}

HRESULT ReadCombination(PrintTicketReader& reader, TicketNodeBuilder& ticket, LayoutJobState& state) {
    LONG on = 0;
    RETURN_IF_FAILED(ReadSwitch(SwitchFeature(ticket, kCombinationFeature), on));
    LONG type = -1;
    HRESULT hr = ReadCombinationType(reader, &type);
    if (FAILED(hr) && !IsAbsentOrUnknown(hr)) return hr;
    if (FAILED(hr)) type = -1;
    state.combination = on == 1;
    state.quarterOutput = type == kCombination4Repeat;
    state.pairwiseCombination = on == 1 && type == kCombination2In1;
    return S_OK;
}

// Step 3 of the read: what only the sequence's ticket says.
HRESULT ReadJobLevelFeatures(PrintTicketReader& reader, LayoutSettings& settings, LayoutJobState& state) {
    TicketNodeBuilder ticket(reader);
    HRESULT hr = ReadCoverSetting(reader, CoverSide::Front, settings.frontCover);
    if (SUCCEEDED(hr)) hr = ReadCoverSetting(reader, CoverSide::Back, settings.backCover);
    if (SUCCEEDED(hr)) hr = ReadPrintByProperty(reader, kImageShiftPrintProperty, settings.imageShiftPrintBy);
    RETURN_IF_FAILED(hr);
    if (settings.duplexType == kDuplexBooklet || settings.duplexType == kDuplexBookletNoreduction ||
        (settings.nin1.enabled && settings.nin1.type == kNin1TypeBooklet)) {
        hr = ReadPrintByProperty(reader, kBookletPrintProperty, settings.bookletPrintBy);
        RETURN_IF_FAILED(hr);
        if (settings.bookletPrintBy == kPrintByPrinter) state.deviceCombines = true;
    }
    hr = ReadCombination(reader, ticket, state);
    if (SUCCEEDED(hr)) hr = ReadSwitch(SwitchFeature(ticket, kAdhesiveBindFeature), settings.adhesiveBind);
    if (SUCCEEDED(hr)) hr = ReadChapters(reader, ticket, state.newSidePages);
    if (SUCCEEDED(hr)) hr = ReadPerPageSettings(reader, settings.duplexType, state);
    return hr;
}

// Steps 6 and 7: the device combines the pages onto its half or quarter paper.
HRESULT ReadCombinedOutputPaper(PrintTicketReader& reader, bool quarter, LayoutSettings& settings) {
    PaperInfo paper;
    SetDefaultPaperInfo(paper);
    RETURN_IF_FAILED(quarter ? ReadOutputQuarterPaperSize(reader, &paper) : ReadOutputHalfPaperSize(reader, &paper));
    if (SysStringLen(paper.name) == 0 || (SysStringLen(paper.deviceName) == 0 && !IsTabPaper(paper)))
        return kNotFound;
    if (!IsUsablePaper(paper)) return E_INVALIDARG;
    settings.outputPaper = paper;
    return S_OK;
}

HRESULT ReadLevel(PrintTicketReader& reader, LayoutSettings& settings, LayoutJobState& state) {
    HRESULT hr = ResolveBindingPaperSize(reader, settings);
    RETURN_IF_FAILED(hr);
    if (FAILED(ReadScaling(reader, &settings.scaling))) settings.scaling.manual = 0;
    if (FAILED(ReadBindShift(reader, &settings.bindShift))) settings.bindShift.enabled = 0;

    if (!state.sequenceSeen) {
        RETURN_IF_FAILED(ReadJobLevelFeatures(reader, settings, state));
    }

    if (settings.duplexType == kDuplexDuplex && settings.nin1.enabled && settings.nin1.type == kNin1TypeBooklet) {
        settings.duplexType = kDuplexBooklet;
        settings.bookletBinding = settings.nin1.bookletBinding;
        settings.bookletBorder = settings.nin1.bookletBorder;
        settings.nin1.enabled = 0;
    }

    bool noReductionOnOwnPaper = false;
    if (settings.duplexType == kDuplexBookletNoreduction || settings.adhesiveBind == 1 || state.combination) {
        state.deviceCombines = !settings.paperSizeTwice;
        noReductionOnOwnPaper = settings.paperSizeTwice && settings.duplexType == kDuplexBookletNoreduction;
    }
    if (state.deviceCombines) {
        RETURN_IF_FAILED(ReadCombinedOutputPaper(reader, state.quarterOutput, settings));
    }
    if (state.deviceCombines || noReductionOnOwnPaper) {
        if (settings.duplexType != kDuplexSimplex) settings.duplexType = kDuplexDuplex;
        if (settings.nin1.enabled && settings.nin1.type == kNin1TypeBooklet) settings.nin1.enabled = 0;
    }

    if (settings.imageShiftPrintBy == kPrintByPrinter || FAILED(ReadImageShift(reader, &settings.imageShift)))
        settings.imageShift.enabled = 0;

    NormaliseLayoutSettings(settings);
    return S_OK;
}

// The job flags of a state, without its page sets.
template <class State>
auto JobFlagsOf(State& state) {
    return std::tie(state.sequenceSeen, state.deviceCombines, state.quarterOutput, state.combination,
                    state.pairwiseCombination);
}

}  // namespace

void CopyJobFlags(const LayoutJobState& from, LayoutJobState& to) { JobFlagsOf(to) = JobFlagsOf(from); }

bool SameJobFlags(const LayoutJobState& a, const LayoutJobState& b) { return JobFlagsOf(a) == JobFlagsOf(b); }

HRESULT ReadLayoutJobSettings(PrintTicketReader& reader, const LayoutSettings& job, LayoutJobState& state,
                              LayoutSettings& current) {
    return CallNoThrow([&]() -> HRESULT {
        LayoutSettings settings;
        if (state.sequenceSeen) CopyJobLevelFields(job, settings);
        // The page sets change only with the sequence: later reads (one per
        // page) do not copy them.
        LayoutJobState readState;
        CopyJobFlags(state, readState);
        if (!state.sequenceSeen) {
            readState.newSidePages = state.newSidePages;
            readState.simplexPages = state.simplexPages;
            readState.duplexPages = state.duplexPages;
        }
        RETURN_IF_FAILED(ReadLevel(reader, settings, readState));
        current = settings;
        if (!state.sequenceSeen) {
            state.newSidePages = std::move(readState.newSidePages);
            state.simplexPages = std::move(readState.simplexPages);
            state.duplexPages = std::move(readState.duplexPages);
        }
        CopyJobFlags(readState, state);
        return S_OK;
    });
}

HRESULT HasLayoutFeatures(PrintTicketManager& manager, LONG level, bool& hasFeatures) {
    hasFeatures = false;
    for (const WCHAR* feature : {u"PageZRdmPaperSize", u"PageZRdmOutputPaperSize", u"PageZRdmPaperOrientation"}) {
        BOOL found = FALSE;
        RETURN_IF_FAILED(manager.FindFeatureLevel(feature, level, &found));
        if (!found) return S_OK;
    }
    hasFeatures = true;
    return S_OK;
}

}  // namespace xps
