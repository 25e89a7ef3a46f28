/*
 * Fills the caches behind the name lookups: a table for single names, a map for prefixed pairs and
 * one for declarations. Text is cached only when the dictionary owns its address; other names go
 * to transient storage until Release.
 */
#include "sax_names.h"

#include "xmlchar_utf16.h"

namespace xps::msxml {

void SaxNames::Insert(const Slot& slot) {
    const auto place = [this](const Slot& entry) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = PointerHash()(entry.name) & mask;
        while (slots_[i].name) i = (i + 1) & mask;
        slots_[i] = entry;
        ++used_;
    };
    // Keeps the table at most half full, so a probe always meets an empty slot and Find ends. The
    // 33rd name finds (32 + 1) * 2 = 66 above 64 and doubles the table to 128.
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        used_ = 0;
        for (const Slot& entry : old)
            if (entry.name) place(entry);
    }
    place(slot);
}

std::u16string_view SaxNames::Convert(const xmlChar* name) {
    const bool interned = Interned(name);
    std::u16string& text = interned ? interned_.emplace_back() : Transient();
    AppendUtf16(text, View(name));
    // Inserted only after the conversion, because appending could still move the characters the
    // slot points to.
    if (interned) Insert({name, text.data(), text.size()});
    return text;
}

std::u16string_view SaxNames::Qualified(const xmlChar* prefix, const xmlChar* local) {
    if (!prefix) return Of(local);
    const std::pair key{prefix, local};
    if (const auto it = qualified_.find(key); it != qualified_.end()) return it->second;
    // Both addresses form the key, so both must be interned; a freed address could come back
    // holding another name.
    std::u16string& text = Interned(prefix) && Interned(local) ? qualified_[key] : Transient();
    AppendUtf16(text, View(prefix));
    text.push_back(u':');
    AppendUtf16(text, View(local));
    return text;
}

std::u16string_view SaxNames::Declaration(const xmlChar* prefix) {
    if (!prefix || !*prefix) return u"xmlns";
    if (const auto it = declarations_.find(prefix); it != declarations_.end()) return it->second;
    std::u16string& text = Interned(prefix) ? declarations_[prefix] : Transient();
    text = u"xmlns:";
    AppendUtf16(text, View(prefix));
    return text;
}

}  // namespace xps::msxml
