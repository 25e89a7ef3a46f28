#include "filters/watermark/font_embedding.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "win/bstr_holder.h"
#include "win/com.h"
#include "win/fontsub.h"
#include "win/format.h"
#include "win/libloader.h"

namespace xps {

namespace {

constexpr DWORD kCollectionTag = MakeFontTableTag("ttcf");
constexpr UINT kOutlineMetricsWithoutStrings = sizeof(OUTLINETEXTMETRICW);

HRESULT Allocate(FontBytes& bytes, std::uint64_t size) {
    if (size == 0 || size > std::numeric_limits<ULONG>::max()) return E_FAIL;
    bytes.data.reset(static_cast<BYTE*>(std::malloc(static_cast<std::size_t>(size))));
    if (!bytes.data) return E_OUTOFMEMORY;
    bytes.size = static_cast<ULONG>(size);
    return S_OK;
}

std::uint32_t BigEndian32(const BYTE* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

void PutBigEndian32(BYTE* bytes, std::uint32_t value) {
    bytes[0] = static_cast<BYTE>(value >> 24);
    bytes[1] = static_cast<BYTE>(value >> 16);
    bytes[2] = static_cast<BYTE>(value >> 8);
    bytes[3] = static_cast<BYTE>(value);
}

// GetFontData's tag from a table record's big-endian tag.
DWORD TagOfRecord(const BYTE* record) {
    return static_cast<DWORD>(record[0]) | static_cast<DWORD>(record[1]) << 8 |
           static_cast<DWORD>(record[2]) << 16 | static_cast<DWORD>(record[3]) << 24;
}

std::uint64_t PadToFour(std::uint64_t value) { return (value + 3) & ~std::uint64_t{3}; }

HRESULT ReadWholeFont(HDC deviceContext, FontBytes& bytes) {
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetFontData(deviceContext, 0, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0) return LastErrorResult();
    RETURN_IF_FAILED(Allocate(bytes, size));
    if (GetFontData(deviceContext, 0, 0, bytes.data.get(), size) != size) {
        bytes = {};
        return LastErrorResult();
    }
    return S_OK;
}

void* AllocateFontMemory(SIZE_T size) { return std::malloc(size); }
void* ReallocateFontMemory(void* block, SIZE_T size) { return std::realloc(block, size); }
void FreeFontMemory(void* block) { std::free(block); }

}  // namespace

FontObject::FontObject(const WCHAR* face, LONG style, LONG points)
    : faceName_(face ? face : u""), styleCode_(style), pointSize_(points) {}

std::unique_ptr<FontObject> CreateFontObject(const WCHAR* face, LONG style, LONG points) {
    std::unique_ptr<FontObject> font(new FontObject(face, style, points));
    if (font->faceName_.empty()) ThrowHResult(E_INVALIDARG);
    ThrowIfFailed(font->SelectLogFont(face, &style, points));
    OUTLINETEXTMETRICW metrics{};
    font->subsettingAllowed_ =
        GetOutlineTextMetricsW(font->DeviceContext(), kOutlineMetricsWithoutStrings, &metrics) != 0 &&
        (metrics.otmfsType & kEmbeddingNoSubsetting) == 0;
    return font;
}

HRESULT FontObject::GetFaceName(BSTR* face) const noexcept {
    if (!face) return E_POINTER;
    *face = AllocBstr(faceName_);
    return *face ? S_OK : E_OUTOFMEMORY;
}

HRESULT FontObject::ReadFontData(FontBytes& bytes) {
    bytes = {};
    BYTE probe[4] = {};
    SetLastError(ERROR_SUCCESS);
    const DWORD read = GetFontData(DeviceContext(), kCollectionTag, 0, probe, sizeof(probe));
    if (read == GDI_ERROR) return ReadWholeFont(DeviceContext(), bytes);
    if (read != sizeof(probe) || std::memcmp(probe, "ttcf", 4) != 0) return E_FAIL;
    return ReadCollectionFace(DeviceContext(), bytes);
}

HRESULT ReadCollectionFace(HDC deviceContext, FontBytes& bytes) {
    bytes = {};
    // The member's tables cannot be longer than the collection that holds them.
    SetLastError(ERROR_SUCCESS);
    const DWORD collectionSize = GetFontData(deviceContext, kCollectionTag, 0, nullptr, 0);
    if (collectionSize == GDI_ERROR) return LastErrorResult();

    BYTE count[2];
    if (GetFontData(deviceContext, 0, 4, count, sizeof(count)) != sizeof(count)) return LastErrorResult();
    const std::uint32_t tables = static_cast<std::uint32_t>(count[0] << 8 | count[1]);
    const std::uint64_t headerSize = 12 + 16ull * tables;
    if (headerSize > collectionSize) return E_FAIL;
    std::vector<BYTE> header(static_cast<std::size_t>(headerSize));
    if (GetFontData(deviceContext, 0, 0, header.data(), static_cast<DWORD>(headerSize)) != headerSize) return E_FAIL;

    std::uint64_t total = headerSize;
    for (std::uint32_t i = 0; i < tables; ++i) {
        const std::uint64_t length = BigEndian32(header.data() + 12 + 16 * i + 12);
        if (length > collectionSize) return E_FAIL;
        total += i + 1 < tables ? PadToFour(length) : length;
    }
    if (total > static_cast<std::uint64_t>(collectionSize) + 3ull * tables) return E_FAIL;

    FontBytes rebuilt;
    RETURN_IF_FAILED(Allocate(rebuilt, total));
    BYTE* out = rebuilt.data.get();
    std::memcpy(out, header.data(), header.size());
    std::uint64_t position = headerSize;
    for (std::uint32_t i = 0; i < tables; ++i) {
        BYTE* record = out + 12 + 16 * i;
        const std::uint32_t length = BigEndian32(record + 12);
        PutBigEndian32(record + 8, static_cast<std::uint32_t>(position));
        if (length > 0) {
            SetLastError(ERROR_SUCCESS);
            if (GetFontData(deviceContext, TagOfRecord(record), 0, out + position, length) != length)
                return LastErrorResult();
        }
        position += length;
        if (i + 1 < tables) {
            const std::uint64_t padded = PadToFour(position);
            std::memset(out + position, 0, static_cast<std::size_t>(padded - position));
            position = padded;
        }
    }
    bytes = std::move(rebuilt);
    return S_OK;
}

HRESULT SubsetFontPackage(const FontBytes& font, const std::vector<USHORT>& glyphs, FontBytes& package,
                          ULONG& written) {
    package = {};
    written = 0;
    WCHAR directory[MAX_PATH];
    SetLastError(ERROR_SUCCESS);
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return LastErrorResult();
    std::u16string path(directory, length);
    path += u"\\fontsub.dll";

    HMODULE library = LoadLibraryW(path.c_str());
    if (!library) return LastErrorResult();
    auto create = reinterpret_cast<CreateFontPackageProc>(GetProcAddress(library, "CreateFontPackage"));
    if (!create) {
        const HRESULT hr = LastErrorResult();
        FreeLibrary(library);
        return hr;
    }
    BYTE* bytes = nullptr;
    ULONG size = 0;
    ULONG made = 0;
    const ULONG result = create(font.data.get(), font.size, &bytes, &size, &made,
                                TTFCFP_FLAGS_SUBSET | TTFCFP_FLAGS_GLYPHLIST, 0, TTFCFP_SUBSET, 0, 0,
                                TTFCFP_DONT_CARE, glyphs.data(), static_cast<USHORT>(glyphs.size()),
                                AllocateFontMemory, ReallocateFontMemory, FreeFontMemory, nullptr);
    FreeLibrary(library);
    package.data.reset(bytes);
    package.size = size;
    // A package that claims more bytes than its buffer, or none, is no font.
    if (result != 0 || !bytes || made == 0 || made > size) {
        package = {};
        return E_FAIL;
    }
    written = made;
    return S_OK;
}

HRESULT FontObject::MakeSubsetPackage(FontBytes& package, ULONG& written) {
    package = {};
    written = 0;
    FontBytes font;
    RETURN_IF_FAILED(ReadFontData(font));
    // The keep list is counted in 16 bits: each glyph once, and a set that
    // cannot be counted there keeps the whole font.
    std::vector<USHORT> unique(subsetGlyphs_);
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    if (unique.size() > std::numeric_limits<USHORT>::max()) {
        written = font.size;
        package = std::move(font);
        return S_OK;
    }
    return SubsetFontPackage(font, unique, package, written);
}

HRESULT FontObject::WritePart(IUnknown* part, IPrintWriteStream* stream) {
    if (!part || !stream) return E_POINTER;
    FontBytes bytes;
    ULONG count = 0;
    HRESULT hr = S_OK;
    if (subsettingAllowed_ && HasSubsetRequest()) {
        hr = MakeSubsetPackage(bytes, count);
    } else {
        hr = ReadFontData(bytes);
        count = bytes.size;
    }
    RETURN_IF_FAILED(hr);
    if (count == 0) return E_FAIL;

    CComPtr<IPartFont> font;
    RETURN_IF_FAILED(part->QueryInterface(IID_IPartFont, reinterpret_cast<void**>(&font)));
    if (!font) return E_NOINTERFACE;
    // The part must be obfuscated under its .odttf name; without that nothing is written.
    RETURN_IF_FAILED(font->SetFontOptions(Font_Obfusticate));
    ULONG written = 0;
    RETURN_IF_FAILED(stream->WriteBytes(bytes.data.get(), count, &written));
    return written == count ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT FontObject::GetKey(BSTR* key) {
    if (!key) return E_POINTER;
    *key = nullptr;
    return CallNoThrow([&] {
        std::u16string text;
        FormatWide(text, u"%ws_%d", faceName_.c_str(), styleCode_);
        if (subsettingAllowed_ && HasSubsetRequest()) {
            text += u'_';
            text += subsetText_;
        }
        *key = AllocBstr(text);
        return *key ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT NewFontPartName(BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    GUID guid;
    RETURN_IF_FAILED(CoCreateGuid(&guid));
    LPOLESTR text = nullptr;
    RETURN_IF_FAILED(StringFromCLSID(guid, &text));
    std::u16string registryForm(text ? text : u"");
    CoTaskMemFree(text);
    if (registryForm.size() < 37) return E_INVALIDARG;
    std::u16string partName = u"/" + registryForm.substr(1, 36) + u".odttf";
    *name = AllocBstr(partName);
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT FontObject::GetPartName(BSTR* name) { return NewFontPartName(name); }

HRESULT FontObject::SetSubsetRequest(const std::u16string& text, const std::vector<USHORT>& glyphs) {
    if (text.empty() || glyphs.empty()) return E_INVALIDARG;
    std::u16string newText(text);
    std::vector<USHORT> newGlyphs(glyphs);
    subsetText_.swap(newText);
    subsetGlyphs_.swap(newGlyphs);
    return S_OK;
}

void FontObject::ClearSubsetRequest() noexcept {
    subsetText_.clear();
    subsetGlyphs_.clear();
    subsetGlyphs_.shrink_to_fit();
}

}  // namespace xps
