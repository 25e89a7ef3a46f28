// Readers of the settings that several filters share: print-quality
// resolution, paper orientation, paper size and output paper size. Each
// leaves a value alone when the ticket does not give it, so the caller's
// start values are its defaults.
#pragma once

#include "printticket/print_ticket_reader.h"

namespace xps {

// One paper size as the ticket describes it. Owns its two BSTRs.
struct PaperInfo {
    BSTR name = nullptr;        // selected option, without the Devmode prefix
    LONG deviceNameKind = 1;    // GetNamespaceKind of the device name
    BSTR deviceName = nullptr;  // without its prefix; empty when the ticket has none
    LONG width = 0;             // hundredths of a millimetre
    LONG height = 0;
    LONG widthDot = 0;          // device dots
    LONG heightDot = 0;
    LONG printableWidthDot = 0;
    LONG printableHeightDot = 0;
    LONG marginDotX = 0;
    LONG marginDotY = 0;
    LONG marginDotRight = 0;    // computed by the paper readers
    LONG marginDotBottom = 0;

    PaperInfo() = default;
    ~PaperInfo();
    // Copies the texts; an allocation failure throws CXDException(E_OUTOFMEMORY).
    PaperInfo(const PaperInfo& other);
    PaperInfo& operator=(const PaperInfo& other);
};

// A4 portrait at 600 dpi with 100-dot margins, names empty: the start values of
// the filters that read paper sizes.
void SetDefaultPaperInfo(PaperInfo& paper);

// Option indexes.
inline constexpr LONG kResolution600 = 0;   // "600dpi"
inline constexpr LONG kResolution1200 = 1;  // "1200dpi"
inline constexpr LONG kOrientationLandscape = 0;
inline constexpr LONG kOrientationPortrait = 1;

// Sets *index to the position of the ticket's option in the feature's two
// option names; an unknown option keeps it. S_OK when *index ends as 0 or 1,
// else E_FAIL. The feature's absence (0x80070490) leaves *index alone.
HRESULT ReadPrintQualityResolution(PrintTicketReader& reader, LONG* index);
HRESULT ReadPaperOrientation(PrintTicketReader& reader, LONG* index);

// papers points at two records: the paper size fills papers[0], the output
// paper size papers[1]. They stop at the first failure, leaving the fields read
// so far changed.
HRESULT ReadPaperSize(PrintTicketReader& reader, PaperInfo* papers);
HRESULT ReadOutputPaperSize(PrintTicketReader& reader, PaperInfo* papers);

}  // namespace xps
