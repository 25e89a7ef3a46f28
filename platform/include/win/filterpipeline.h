// The print filter pipeline interfaces: what the pipeline hands a filter and
// what a filter hands back. Methods are in the pipeline's vtable order. The host
// (host/) implements them; the filter libraries call them.
#pragma once

#include "win/oleauto.h"
#include "win/stream.h"

XPS_DECLARE_IID(IPrintPipelineFilter, "CDB62FC0-8BED-434E-86FB-A2CAE55F19EA");
XPS_DECLARE_IID(IInterFilterCommunicator, "4DAF1E69-81FD-462D-940F-8CD3DDF56FCA");
XPS_DECLARE_IID(IPrintPipelinePropertyBag, "8B8C99DC-7892-4A95-8A04-57422E9FBB47");
XPS_DECLARE_IID(IPrintPipelineManagerControl, "AA3E4910-5889-4681-91EF-823AD4ED4E44");
XPS_DECLARE_IID(IPrintReadStreamFactory, "ACB971E3-DF8D-4FC2-BEE6-0609D15F3CF9");
XPS_DECLARE_IID(IPrintReadStream, "4D47A67C-66CC-4430-850E-DAF466FE5BC4");
XPS_DECLARE_IID(IPrintWriteStream, "65BB7F1B-371E-4571-8AC7-912F510C1A38");
XPS_DECLARE_IID(IXpsDocumentProvider, "B8CF8530-5562-47C4-AB67-B1F69ECF961E");
XPS_DECLARE_IID(IXpsDocumentConsumer, "4368D8A2-4181-4A9F-B295-3D9A38BB9BA0");
XPS_DECLARE_IID(IXpsDocument, "E8D907DB-62A9-4A95-ABE7-E01763DD30F8");
XPS_DECLARE_IID(IFixedDocumentSequence, "8028D181-2C32-4249-8493-1BFB22045574");
XPS_DECLARE_IID(IFixedDocument, "F222CA9F-9968-4DB9-81BD-ABAEBF15F93F");
XPS_DECLARE_IID(IFixedPage, "3D9F6448-7E95-4CB5-94FB-0180C2883A57");
XPS_DECLARE_IID(IPartBase, "36D51E28-369E-43BA-A666-9540C62C3F58");
XPS_DECLARE_IID(IPartFont, "E07FE0AB-1124-43D0-A865-E8FFB6A3EA82");
XPS_DECLARE_IID(IPartImage, "725F2E3C-401A-4705-9DE0-FE6F1353B87F");
XPS_DECLARE_IID(IPartColorProfile, "63CCA95B-7D18-4762-B15E-98658693D24A");
XPS_DECLARE_IID(IPartResourceDictionary, "16CFCE6D-E744-4FB3-B474-F1D54F024A01");
XPS_DECLARE_IID(IPartPrintTicket, "4A0F50F6-F9A2-41F0-99E7-5AE955BE8E9E");
XPS_DECLARE_IID(IPartThumbnail, "027ED1C9-BA39-4CC5-AA55-7EC3A0DE171A");
XPS_DECLARE_IID(IPartDiscardControl, "CC350C00-095B-42A5-BF0F-C8780EDADB3C");
XPS_DECLARE_IID(IXpsPartIterator, "0021D3CD-AF6F-42AB-9999-14BC82A62D2E");
XPS_DECLARE_IID(IErrorInfo, "1CF2B120-547D-101B-8E65-08002B2BD119");
XPS_DECLARE_IID(IImgErrorInfo, "2BCE4ECE-D30E-445A-9423-6829BE945AD8");

enum EXpsCompressionOptions : LONG {
    Compression_NotCompressed = 0,
    Compression_Normal = 1,
    Compression_Small = 2,
    Compression_Fast = 3,
};

enum EXpsFontOptions : LONG {
    Font_Normal = 0,
    Font_Obfusticate = 1,
};

struct IErrorInfo : IUnknown {
    virtual HRESULT GetGUID(GUID* pGUID) = 0;
    virtual HRESULT GetSource(BSTR* pBstrSource) = 0;
    virtual HRESULT GetDescription(BSTR* pBstrDescription) = 0;
    virtual HRESULT GetHelpFile(BSTR* pBstrHelpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* pdwHelpContext) = 0;
};

struct IImgErrorInfo : IErrorInfo {
    virtual HRESULT GetDeveloperDescription(BSTR* pbstrDevDescription) = 0;
    virtual HRESULT GetUserParameter(ULONG cParam, BSTR* pbstrParam) = 0;
    virtual HRESULT GetUserParameterCount(ULONG* pcParam) = 0;
    virtual HRESULT GetUserFallback(BSTR* pbstrFallback) = 0;
    virtual HRESULT GetExceptionId(ULONG* pExceptionId) = 0;
};

struct IPrintPipelinePropertyBag : IUnknown {
    virtual HRESULT AddProperty(const WCHAR* pszName, const VARIANT* pVar) = 0;
    virtual HRESULT GetProperty(const WCHAR* pszName, VARIANT* pVar) = 0;
    virtual BOOL DeleteProperty(const WCHAR* pszName) = 0;
};

struct IPrintPipelineManagerControl : IUnknown {
    virtual HRESULT RequestShutdown(HRESULT hrReason, IImgErrorInfo* pReason) = 0;
    virtual HRESULT FilterFinished() = 0;
};

struct IInterFilterCommunicator : IUnknown {
    virtual HRESULT RequestReader(void** ppIReader) = 0;
    virtual HRESULT RequestWriter(void** ppIWriter) = 0;
};

struct IPrintPipelineFilter : IUnknown {
    virtual HRESULT InitializeFilter(IInterFilterCommunicator* pINegotiation,
                                     IPrintPipelinePropertyBag* pIPropertyBag,
                                     IPrintPipelineManagerControl* pIPipelineControl) = 0;
    virtual HRESULT ShutdownOperation() = 0;
    virtual HRESULT StartOperation() = 0;
};

// Seek origins are STREAM_SEEK_SET/CUR/END.
struct IPrintReadStream : IUnknown {
    virtual HRESULT Seek(LONGLONG dlibMove, DWORD dwOrigin, ULONGLONG* plibNewPosition) = 0;
    virtual HRESULT ReadBytes(void* pvBuffer, ULONG cbRequested, ULONG* pcbRead,
                              BOOL* pbEndOfFile) = 0;
};

struct IPrintWriteStream : IUnknown {
    virtual HRESULT WriteBytes(const void* pvBuffer, ULONG cbBuffer, ULONG* pcbWritten) = 0;
    virtual void Close() = 0;
};

struct IPrintReadStreamFactory : IUnknown {
    virtual HRESULT GetStream(IPrintReadStream** ppStream) = 0;
};

struct IPartBase : IUnknown {
    virtual HRESULT GetUri(BSTR* uri) = 0;
    virtual HRESULT GetStream(IPrintReadStream** ppStream) = 0;
    virtual HRESULT GetPartCompression(EXpsCompressionOptions* pCompression) = 0;
    virtual HRESULT SetPartCompression(EXpsCompressionOptions compression) = 0;
};

struct IPartFont : IPartBase {
    virtual HRESULT GetFontProperties(BSTR* pContentType, EXpsFontOptions* pFontOptions) = 0;
    virtual HRESULT SetFontContent(BSTR pContentType) = 0;
    virtual HRESULT SetFontOptions(EXpsFontOptions options) = 0;
};

struct IPartImage : IPartBase {
    virtual HRESULT GetImageProperties(BSTR* pContentType) = 0;
    virtual HRESULT SetImageContent(BSTR pContentType) = 0;
};

struct IPartColorProfile : IPartBase {};
struct IPartResourceDictionary : IPartBase {};
struct IPartPrintTicket : IPartBase {};

struct IPartThumbnail : IPartBase {
    virtual HRESULT GetThumbnailProperties(BSTR* pContentType) = 0;
    virtual HRESULT SetThumbnailContent(BSTR pContentType) = 0;
};

struct IPartDiscardControl : IUnknown {
    virtual HRESULT GetDiscardProperties(BSTR* uriSentinelPage, BSTR* uriPartToDiscard) = 0;
};

// Lists a page's resources: Current gives the resource's part name and the part.
struct IXpsPartIterator : IUnknown {
    virtual void Reset() = 0;
    virtual HRESULT Current(BSTR* pUri, IUnknown** ppXpsPart) = 0;
    virtual BOOL IsDone() = 0;
    virtual void Next() = 0;
};

struct IXpsDocument : IUnknown {
    virtual HRESULT GetThumbnail(IPartThumbnail** ppThumbnail) = 0;
    virtual HRESULT SetThumbnail(IPartThumbnail* pThumbnail) = 0;
};

// GetPrintTicket gives HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when the part has none.
struct IFixedDocumentSequence : IUnknown {
    virtual HRESULT GetUri(BSTR* uri) = 0;
    virtual HRESULT GetPrintTicket(IPartPrintTicket** ppPrintTicket) = 0;
    virtual HRESULT SetPrintTicket(IPartPrintTicket* pPrintTicket) = 0;
};

struct IFixedDocument : IUnknown {
    virtual HRESULT GetUri(BSTR* uri) = 0;
    virtual HRESULT GetPrintTicket(IPartPrintTicket** ppPrintTicket) = 0;
    virtual HRESULT SetPrintTicket(IPartPrintTicket* pPrintTicket) = 0;
};

struct IFixedPage : IPartBase {
    virtual HRESULT GetPrintTicket(IPartPrintTicket** ppPrintTicket) = 0;
    virtual HRESULT GetPagePart(const WCHAR* uri, IUnknown** ppUnk) = 0;
    virtual HRESULT GetWriteStream(IPrintWriteStream** ppWriteStream) = 0;
    virtual HRESULT SetPrintTicket(IPartPrintTicket* ppPrintTicket) = 0;
    virtual HRESULT SetPagePart(IUnknown* pUnk) = 0;
    virtual HRESULT DeleteResource(const WCHAR* uri) = 0;
    virtual HRESULT GetXpsPartIterator(IXpsPartIterator** pXpsPartIt) = 0;
};

// GetXpsPart sets *ppIXpsPart to null (S_OK) once the job has no more parts.
struct IXpsDocumentProvider : IUnknown {
    virtual HRESULT GetXpsPart(IUnknown** ppIXpsPart) = 0;
};

struct IXpsDocumentConsumer : IUnknown {
    virtual HRESULT SendXpsUnknown(IUnknown* pUnknown) = 0;
    virtual HRESULT SendXpsDocument(IXpsDocument* pIXpsDocument) = 0;
    virtual HRESULT SendFixedDocumentSequence(IFixedDocumentSequence* pIFixedDocumentSequence) = 0;
    virtual HRESULT SendFixedDocument(IFixedDocument* pIFixedDocument) = 0;
    virtual HRESULT SendFixedPage(IFixedPage* pIFixedPage) = 0;
    virtual HRESULT CloseSender() = 0;
    virtual HRESULT GetNewEmptyPart(const WCHAR* uri, REFIID riid, void** ppNewObject,
                                    IPrintWriteStream** ppWriteStream) = 0;
};
