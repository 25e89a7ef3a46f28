// A job as the preview stream delivered it: its parts (each sent once and
// then only referred to) and the structure that uses them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/model/package_schema.h"
#include "win/filterpipeline.h"

namespace xps::preview_receive {

struct ReceivedPart {
    host::PartKind kind = host::PartKind::Generic;
    std::u16string uri;
    std::string contentType;  // as the stream gave it, or the kind's own
    EXpsCompressionOptions compression = Compression_Normal;
    EXpsFontOptions fontOptions = Font_Normal;
    std::vector<std::uint8_t> bytes;
    // Pages only: their PrintTicket and resources, as indexes into the parts.
    std::optional<size_t> ticket;
    std::vector<size_t> resources;
};

struct ReceivedDocument {
    std::optional<std::u16string> uri;  // left out by the sender when it had none
    std::optional<size_t> ticket;
    std::vector<size_t> pages;
};

enum class JobEnding { Ended, Aborted };

struct ReceivedJob {
    bool hasXpsDocument = false;
    std::optional<size_t> thumbnail;
    bool hasSequence = false;
    std::optional<std::u16string> sequenceUri;
    std::optional<size_t> sequenceTicket;
    std::vector<ReceivedDocument> documents;
    std::vector<ReceivedPart> parts;
    std::map<std::u16string, size_t> partsByUri;
    JobEnding ending = JobEnding::Ended;
};

}  // namespace xps::preview_receive
