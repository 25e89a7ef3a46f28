// The root's start tag read from a ticket's text: only what it spells out
// plainly counts as a framework ticket root.
#include <gtest/gtest.h>

#include <string>

#include "printticket/ticket_root_scan.h"

namespace xps {
namespace {

const std::string kFramework = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";

TEST(TicketRootScan, JudgesOnlyWhatTheStartTagSpellsOutPlainly) {
    const std::string bound = "xmlns:psf=\"" + kFramework + "\"";
    const struct {
        const char* label;
        std::string markup;
        bool framework;
    } cases[] = {
        {"plain", "<psf:PrintTicket " + bound + " version=\"1\"/>", true},
        {"declaration, BOM and comments first",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a -->\n<?pi x?>\n<psf:PrintTicket " + bound +
             "><x/></psf:PrintTicket>",
         true},
        {"declaration without an encoding", "<?xml version=\"1.0\"?><psf:PrintTicket " + bound + "/>", true},
        {"another prefix, single quotes, spaces around '='",
         "<f:PrintTicket\n xmlns:a=\"urn:a\"\txmlns:f = '" + kFramework + "'/>", true},
        {"prefix bound to another namespace", "<psf:PrintTicket xmlns:psf=\"urn:other\"/>", false},
        {"framework bound to another prefix", "<psf:PrintTicket xmlns:p=\"" + kFramework + "\" xmlns:psf=\"urn:o\"/>",
         false},
        {"no binding on the root", "<psf:PrintTicket version=\"1\"/>", false},
        {"no prefix", "<PrintTicket xmlns=\"" + kFramework + "\"/>", false},
        {"another element", "<psf:PrintCapabilities " + bound + "/>", false},
        {"a private prefix", "<zrdm:PrintTicket xmlns:zrdm=\"" + kFramework + "\"/>", false},
        {"the other private prefix", "<zr:PrintTicket xmlns:zr=\"" + kFramework + "\"/>", false},
        {"a reference in the binding",
         "<psf:PrintTicket xmlns:psf=\"&#x68;" + kFramework.substr(1) + "\"/>", false},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><psf:PrintTicket " + bound + "/>", false},
        {"UTF-16", std::string("\xFF\xFE<\0p\0", 6), false},
        {"a document type first", "<!DOCTYPE psf:PrintTicket><psf:PrintTicket " + bound + "/>", false},
        {"the start tag cut short", "<psf:PrintTicket version=\"1\" xmlns:psf=\"" + kFramework, false},
        {"a comment never closed", "<!-- <psf:PrintTicket " + bound + "/>", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HasFrameworkTicketRoot(c.markup), c.framework) << c.label;
}

}  // namespace
}  // namespace xps
