#include "job_threads.h"

#include "host/package/xps_package.h"

namespace xps::chain {
namespace {

thread_local int t_stage = -1;

HRESULT SendByKind(IXpsDocumentConsumer* writer, PartKind kind, IUnknown* part) {
    switch (kind) {
        case PartKind::XpsDocument: {
            CComPtr<IXpsDocument> document;
            if (FAILED(IUnknownQuery(part, &document)) || !document) return E_NOINTERFACE;
            return writer->SendXpsDocument(document);
        }
        case PartKind::FixedDocumentSequence: {
            CComPtr<IFixedDocumentSequence> sequence;
            if (FAILED(IUnknownQuery(part, &sequence)) || !sequence) return E_NOINTERFACE;
            return writer->SendFixedDocumentSequence(sequence);
        }
        case PartKind::FixedDocument: {
            CComPtr<IFixedDocument> document;
            if (FAILED(IUnknownQuery(part, &document)) || !document) return E_NOINTERFACE;
            return writer->SendFixedDocument(document);
        }
        case PartKind::FixedPage: {
            CComPtr<IFixedPage> page;
            if (FAILED(IUnknownQuery(part, &page)) || !page) return E_NOINTERFACE;
            return writer->SendFixedPage(page);
        }
        case PartKind::Unknown:
            break;
    }
    return writer->SendXpsUnknown(part);
}

}  // namespace

int CurrentStage() { return t_stage; }

void PumpFromReader(IXpsDocumentProvider* reader, PartQueue& first, JobControl& control) {
    try {
        for (;;) {
            CComPtr<IUnknown> part;
            const HRESULT hr = reader->GetXpsPart(&part);
            if (FAILED(hr)) {
                std::string detail;
                try {
                    detail = xps::host::ProviderLastError(reader);
                } catch (...) {
                }
                control.RequestStop(StopReason{StopCause::ReaderFailed, hr, -1, std::move(detail)});
                return;
            }
            if (!part) {
                first.Close();
                return;
            }
            if (FAILED(first.Put(ClassifyPart(part), part))) return;  // the job is stopping
        }
    } catch (...) {
        control.RequestStop(StopReason{StopCause::ReaderFailed, E_OUTOFMEMORY, -1, {}});
    }
}

void RunStage(Stage& stage, JobControl& control) {
    t_stage = stage.index;
    HRESULT hr = E_UNEXPECTED;
    try {
        hr = stage.filter->StartOperation();
    } catch (...) {
        // A filter must not throw across the interface; treat it as a failure.
        hr = E_UNEXPECTED;
    }
    stage.result = hr;
    if (FAILED(hr)) control.RequestStop(StopReason{StopCause::StageFailed, hr, stage.index, {}});
    stage.input->ReceiverGone();
    stage.output->Close();
    t_stage = -1;
}

void PumpToWriter(PartQueue& last, IXpsDocumentConsumer* writer, JobControl& control) {
    try {
        for (;;) {
            PartKind kind = PartKind::Unknown;
            CComPtr<IUnknown> part;
            if (FAILED(last.Take(kind, part))) return;  // the job is stopping
            if (!part) break;
            const HRESULT hr = SendByKind(writer, kind, part);
            if (FAILED(hr)) {
                control.RequestStop(StopReason{StopCause::WriterFailed, hr, -1, {}, DescribePart(part)});
                return;
            }
        }
        const HRESULT hr = writer->CloseSender();
        if (FAILED(hr)) control.RequestStop(StopReason{StopCause::WriterFailed, hr, -1, {}});
    } catch (...) {
        control.RequestStop(StopReason{StopCause::WriterFailed, E_OUTOFMEMORY, -1, {}});
    }
}

}  // namespace xps::chain
