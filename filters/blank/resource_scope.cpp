#include "filters/blank/resource_scope.h"

namespace xps {

void AddResourceKey(KeyVisibilityMap& keys, std::u16string_view key, LONG invisible) {
    keys.emplace(std::u16string(key), invisible);
}

HRESULT DocumentDictionaryMap::AddDictionary(std::u16string_view uri,
                                             std::unique_ptr<KeyVisibilityMap> keys) {
    if (!keys) return E_POINTER;
    if (dictionaries_.find(uri) != dictionaries_.end()) return E_INVALIDARG;
    dictionaries_.emplace(std::u16string(uri), std::move(keys));
    return S_OK;
}

const KeyVisibilityMap* DocumentDictionaryMap::FindDictionary(std::u16string_view uri) const {
    const auto found = dictionaries_.find(uri);
    return found == dictionaries_.end() ? nullptr : found->second.get();
}

bool DocumentDictionaryMap::ContainsDictionary(std::u16string_view uri) const {
    return dictionaries_.find(uri) != dictionaries_.end();
}

std::unique_ptr<DictionaryRecord> DictionaryRecord::Owned() {
    std::unique_ptr<DictionaryRecord> record(new DictionaryRecord());
    record->owned_ = std::make_unique<KeyVisibilityMap>();
    record->keys_ = record->owned_.get();
    return record;
}

std::unique_ptr<DictionaryRecord> DictionaryRecord::Shared(const KeyVisibilityMap* keys,
                                                           std::u16string uri) {
    std::unique_ptr<DictionaryRecord> record(new DictionaryRecord());
    record->shared_ = true;
    record->keys_ = keys;
    record->uri_ = std::move(uri);
    return record;
}

void DictionaryRecord::MakeUnknown() {
    keys_ = nullptr;
    owned_.reset();
}

void ResourceScopeStack::PushDictionary(std::unique_ptr<DictionaryRecord> record, LONG depth) {
    if (!record) return;
    const auto existing = records_.find(depth);
    if (existing != records_.end()) {
        existing->second->MakeUnknown();
        return;
    }
    records_.emplace(depth, std::move(record));
}

void ResourceScopeStack::PopDictionaries(LONG depth) {
    records_.erase(records_.upper_bound(depth), records_.end());
}

LONG ResourceScopeStack::LookupResourceKey(std::u16string_view key) const {
    for (auto record = records_.rbegin(); record != records_.rend(); ++record) {
        const KeyVisibilityMap* keys = record->second->Keys();
        if (!keys) return kKeyVisible;
        const auto found = keys->find(key);
        if (found != keys->end()) return found->second;
    }
    return kKeyVisible;
}

}  // namespace xps
