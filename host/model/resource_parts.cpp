#include "host/model/resource_parts.h"

#include "host/model/fixed_page.h"
#include "host/model/part_object.h"

namespace xps::host {

namespace {

class FontPart final : public PartObject<IPartFont, FontPart> {
public:
    using PartObject::PartObject;

    HRESULT GetFontProperties(BSTR* contentType, EXpsFontOptions* options) override {
        if (!contentType || !options) return E_POINTER;
        *options = state_.FontOptions();
        return ReturnContentType(contentType);
    }
    HRESULT SetFontContent(BSTR contentType) override { return TakeContentType(contentType); }
    HRESULT SetFontOptions(EXpsFontOptions options) override {
        if (options != Font_Normal && options != Font_Obfusticate) return E_INVALIDARG;
        state_.SetFontOptions(options);
        return S_OK;
    }
};

class ImagePart final : public PartObject<IPartImage, ImagePart> {
public:
    using PartObject::PartObject;
    HRESULT GetImageProperties(BSTR* contentType) override { return ReturnContentType(contentType); }
    HRESULT SetImageContent(BSTR contentType) override { return TakeContentType(contentType); }
};

class ThumbnailPart final : public PartObject<IPartThumbnail, ThumbnailPart> {
public:
    using PartObject::PartObject;
    HRESULT GetThumbnailProperties(BSTR* contentType) override { return ReturnContentType(contentType); }
    HRESULT SetThumbnailContent(BSTR contentType) override { return TakeContentType(contentType); }
};

class ColorProfilePart final : public PartObject<IPartColorProfile, ColorProfilePart> {
public:
    using PartObject::PartObject;
};

class ResourceDictionaryPart final
    : public PartObject<IPartResourceDictionary, ResourceDictionaryPart> {
public:
    using PartObject::PartObject;
};

class PrintTicketPart final : public PartObject<IPartPrintTicket, PrintTicketPart> {
public:
    using PartObject::PartObject;
};

class GenericPart final : public PartObject<IPartBase, GenericPart> {
public:
    using PartObject::PartObject;
};

template <class T>
CComPtr<IUnknown> Make(PartKind kind, std::string name, std::string contentType,
                       std::shared_ptr<const PartContent> content, EXpsCompressionOptions compression) {
    CComPtr<T> object = MakeComObject<T>(std::move(name), kind, std::move(contentType),
                                         std::move(content), compression);
    CComPtr<IUnknown> unknown;
    object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
    return unknown;
}

}  // namespace

CComPtr<IUnknown> NewPartObject(PartKind kind, std::string name, std::string contentType,
                                std::shared_ptr<const PartContent> content,
                                EXpsCompressionOptions compression) {
    auto args = [&]<class T>() {
        return Make<T>(kind, std::move(name), std::move(contentType), std::move(content), compression);
    };
    switch (kind) {
        case PartKind::Font: return args.operator()<FontPart>();
        case PartKind::Image: return args.operator()<ImagePart>();
        case PartKind::Thumbnail: return args.operator()<ThumbnailPart>();
        case PartKind::ColorProfile: return args.operator()<ColorProfilePart>();
        case PartKind::ResourceDictionary: return args.operator()<ResourceDictionaryPart>();
        case PartKind::PrintTicket: return args.operator()<PrintTicketPart>();
        case PartKind::FixedPage: return args.operator()<FixedPagePart>();
        case PartKind::Generic: break;
    }
    return args.operator()<GenericPart>();
}

}  // namespace xps::host
