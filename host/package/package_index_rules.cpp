// The package rules that look at the whole set of parts or at one part's own
// markup, apart from the structure walk of package_index.cpp.
#include <unordered_set>

#include "host/model/host_error.h"
#include "host/model/package_rules.h"
#include "host/model/package_schema.h"
#include "host/model/part_name.h"
#include "host/model/utf8_bstr.h"
#include "host/package/package_index.h"
#include "host/package/relationships.h"
#include "host/package/xml_declaration.h"
#include "host/package/xml_scan.h"

namespace xps::host {

namespace {

// In lower case because it is compared with what PartKey returns, while the package spells the
// item [Content_Types].xml.
constexpr std::string_view kContentTypesKey = "/[content_types].xml";

// Types of the parts the packaging itself defines, which take no parameters.
bool IsPackagePartType(std::string_view media) {
    return media == content_type::kRelationships || media == content_type::kCoreProperties ||
           media == content_type::kSignatureOrigin || media == content_type::kSignature ||
           media == content_type::kSignatureCertificate;
}

}  // namespace

// Makes one pass over the parts and throws through Refuse at the first broken rule. Content types
// must be filled in by then: a relationships part whose type is still empty would be refused as
// mistyped.
void PackageIndex::CheckPartSet() {
    for (const IndexedPart& item : parts_.Items()) {
        // Lines name the part by the copy: string_view does not join strings.
        const struct {
            std::string name;
            std::string contentType;
        } part{std::string(item.name), std::string(item.contentType)};
        const std::string key = PartKey(part.name);
        // The content types item describes the parts and is not one itself, so the rules on names
        // and types do not apply to it.
        if (key == kContentTypesKey) continue;
        // "/a.png/b.png" beside "/a.png": a part would be a folder too.
        for (std::size_t slash = key.find('/', 1); slash != std::string::npos; slash = key.find('/', slash + 1)) {
            // Each folder prefix of the key is looked up, so no pair of parts has to be compared.
            // For "/a.png/b.png" the search starts past the leading slash, finds the one at 6 and
            // looks up "/a.png". The full key is never looked up, so a part cannot match itself.
            if (const IndexedPart* outer = parts_.FindKey(std::string_view(key).substr(0, slash)))
                Refuse("part " + part.name + " is named below part " + std::string(outer->name) +
                       rule::Tag(rule::kDerivedPartName));
        }
        const std::string media = MediaType(part.contentType);
        // The semicolon is tested as well as the difference, so a type that MediaType changed in
        // some other way, with no parameter present, still passes.
        if (media != part.contentType && part.contentType.find(';') != std::string::npos && IsPackagePartType(media))
            Refuse("part " + part.name + " has the content type \"" + part.contentType +
                   "\"; the package's own parts take no parameters" + rule::Tag(rule::kPackagePartParameters));
        const bool namedAsRelationships = IsRelationshipsPartName(part.name);
        const bool typedAsRelationships = media == content_type::kRelationships;
        // Name and type must agree in both directions: "/_rels/.rels" typed application/xml is
        // refused, and so is an ordinary part with the relationships type.
        if (namedAsRelationships != typedAsRelationships)
            Refuse("part " + part.name +
                   (namedAsRelationships ? " is named as relationships but has the content type \"" + part.contentType + "\""
                                         : " has the relationships content type but is not named as a relationships part") +
                   rule::Tag(rule::kRelationshipsPartName));
    }
}

// Picks the parts by name alone and fills relationships_ as it goes, inflating and parsing each
// one here.
void PackageIndex::CheckRelationshipParts() {
    for (const IndexedPart& part : parts_.Items()) {
        if (!IsRelationshipsPartName(part.name)) continue;
        const std::string name(part.name);
        // The source "/" is the package itself and not a part, so the two checks below leave it
        // out. "/docs/_rels/a.fpage.rels" belongs to "/docs/a.fpage".
        const std::string source = SourceOfRelationshipsPart(part.name);
        if (source != "/" && !PartNameProblem(source).empty())
            Refuse("part " + name + " is named as relationships, but of no part a package can hold" +
                   rule::Tag(rule::kRelationshipsPartName));
        // For example, "/_rels/_rels/.rels.rels" has the source "/_rels/.rels".
        if (source != "/" && IsRelationshipsPartName(source))
            Refuse("relationships part " + source + " has relationships of its own (" + name + ")" +
                   rule::Tag(rule::kRelationshipsOfRelationships));
        // Stored under the source's key, not its spelling, so a lookup has to go through PartKey
        // too.
        relationships_[PartKey(source)] = ParseRelationships(Read(part), name, source, Path() + ": ");
    }
}

// Only the part's own type goes through MediaType; `type` must already be a bare media type in the
// form MediaType returns.
void PackageIndex::RequireContentType(const IndexedPart& part, std::string_view type, const std::string& role) const {
    if (MediaType(part.contentType) != type)
        Refuse(role + " " + std::string(part.name) + " has the content type \"" + std::string(part.contentType) +
               "\", not " + std::string(type) +
               rule::Tag(rule::kXpsPartContentType));
}

// `name` must be a part already in the index, since the result of Find is dereferenced at once.
void PackageIndex::CheckCoreProperties(const std::string& name) const {
    using rule::Tag;
    const IndexedPart& part = *Find(name);
    if (MediaType(part.contentType) != content_type::kCoreProperties)
        Refuse("the core properties relationship targets " + name + ", whose content type is \"" +
               std::string(part.contentType) +
               "\"" + Tag(rule::kOneCoreProperties));
    const Bytes xml = Read(part);
    // The encoding is checked before the scan, so a part with an encoding problem is refused
    // before any element is looked at.
    if (const std::string problem = XmlEncodingProblem(xml); !problem.empty()) Refuse(name + ": " + problem);
    ScanXml(xml, Path() + ": " + name, [&](const XmlElement& e) {
        if (e.ns == xml_namespace::kMarkupCompatibility)
            Refuse(name + ": uses the markup compatibility namespace" + Tag(rule::kCoreNoCompatibility));
        // Of the dcterms elements only created and modified are accepted, and these two must also
        // carry an xsi:type.
        const bool dated = e.ns == xml_namespace::kDublinCoreTerms && (e.name == "created" || e.name == "modified");
        if (e.ns == xml_namespace::kDublinCoreTerms && !dated)
            Refuse(name + ": refines Dublin Core with dcterms:" + e.name + Tag(rule::kCoreNoRefinements));
        bool typed = false;
        for (const auto& a : e.qualified) {
            if (a.ns == xml_namespace::kMarkupCompatibility)
                Refuse(name + ": uses the markup compatibility namespace" + Tag(rule::kCoreNoCompatibility));
            if (a.ns == xml_namespace::kXmlPrefix && a.name == "lang")
                Refuse(name + ": element " + e.name + " has xml:lang" + Tag(rule::kCoreNoLanguage));
            if (a.ns != xml_namespace::kSchemaInstance || a.name != "type") continue;
            const std::size_t colon = a.value.find(':');
            // Compares what follows the first colon: in "dcterms:W3CDTF" the colon is at 7 and the
            // text from 8 on is "W3CDTF"; without a colon the whole value counts. On an element
            // that is not dated, xsi:type is refused whatever its value.
            if (!dated || a.value.substr(colon == std::string::npos ? 0 : colon + 1) != "W3CDTF")
                Refuse(name + ": element " + e.name + " has xsi:type \"" + a.value + "\"" + Tag(rule::kCoreSchemaType));
            typed = true;
        }
        // Can be decided only after the loop, when every attribute has been seen, as they may come
        // in any order.
        if (dated && !typed) Refuse(name + ": dcterms:" + e.name + " has no xsi:type" + Tag(rule::kCoreSchemaType));
    });
}

}  // namespace xps::host
