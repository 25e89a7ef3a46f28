// The UTF-16 form of the names one SAX parse hands out. libxml2 interns
// element, attribute and prefix names (and namespace URIs) in the parse's
// dictionary, so a name is converted the first time it is met and found by
// its address afterwards; a name the dictionary does not own is converted
// every time.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <libxml/xmlstring.h>
#include <libxml/dict.h>

namespace xps::msxml {

class SaxNames {
public:
    void Attach(xmlDictPtr dictionary) { dictionary_ = dictionary; }

    // The name; valid until Release when not interned, else for the parse.
    // A name met before is found by its address alone.
    std::u16string_view Of(const xmlChar* name) {
        if (!name) return {};
        if (const Slot* known = Find(name)) return {known->text, known->length};
        return Convert(name);
    }
    // "prefix:local", or the local name alone without a prefix.
    std::u16string_view Qualified(const xmlChar* prefix, const xmlChar* local);
    // "xmlns:prefix", or "xmlns" for the default namespace.
    std::u16string_view Declaration(const xmlChar* prefix);
    // No name handed out since the last Release ends at the next one.
    bool NoneTransient() const { return transient_.empty(); }
    // Ends the lifetime of the names that were not interned.
    void Release() {
        if (!transient_.empty()) transient_.clear();
    }

private:
    // Addresses hashed by a multiply and a shift (the standard hash of a
    // pointer is the pointer, and the table's modulo by a prime costs more
    // than the conversion it saves on short names).
    struct PointerHash {
        std::size_t operator()(const xmlChar* key) const noexcept {
            return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 32);
        }
    };
    struct PairHash {
        std::size_t operator()(const std::pair<const xmlChar*, const xmlChar*>& key) const noexcept {
            return PointerHash()(key.first) * 31u ^ PointerHash()(key.second);
        }
    };
    bool Interned(const xmlChar* name) const { return dictionary_ && xmlDictOwns(dictionary_, name) == 1; }
    std::u16string& Transient() { return transient_.emplace_back(); }

    xmlDictPtr dictionary_ = nullptr;
    // Interned names by address: open addressing over a power-of-two table,
    // since this lookup runs for every name of every tag.
    // The slot holds the converted text itself, which the deque below never
    // moves, so a lookup reads no other memory.
    struct Slot {
        const xmlChar* name = nullptr;
        const char16_t* text = nullptr;
        std::size_t length = 0;
    };
    const Slot* Find(const xmlChar* name) const {
        if (slots_.empty()) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = PointerHash()(name) & mask;; i = (i + 1) & mask) {
            if (slots_[i].name == name) return &slots_[i];
            if (!slots_[i].name) return nullptr;
        }
    }
    void Insert(const Slot& slot);
    // A name not met before: converted, and kept when interned.
    std::u16string_view Convert(const xmlChar* name);
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::deque<std::u16string> interned_;
    std::unordered_map<std::pair<const xmlChar*, const xmlChar*>, std::u16string, PairHash> qualified_;
    std::unordered_map<const xmlChar*, std::u16string, PointerHash> declarations_;
    std::deque<std::u16string> transient_;  // a deque: adding one moves no other
};

}  // namespace xps::msxml
