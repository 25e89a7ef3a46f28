// PreviewFilter, the print preview filter. When the job's ticket asks for a
// preview, the job is not printed: the whole job goes as records into a named
// pipe that the print preview application reads, and the job then ends as
// cancelled. Without the request every part passes through unchanged. The
// choice is made once per job, at the fixed document sequence.
#pragma once

#include <memory>

#include "filters/printpreview/preview_pipe_writer.h"
#include "framework/xps_filter.h"

namespace xps {

class PreviewFilter final : public XpsFilter {
public:
    PreviewFilter();
    ~PreviewFilter() override;

    // After the job: a writer still open (the loop ended on a failure before
    // the end of the parts) sends the abort record and closes the pipe.
    HRESULT StartOperation() override;
    // Also ends any wait of the pipe writer at once.
    HRESULT ShutdownOperation() override;

protected:
    HRESULT ProcessFixedDocument(IFixedDocument* document) override;
    HRESULT ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT ProcessXpsDocument(IXpsDocument* xpsDocument) override;
    HRESULT ProcessFixedPage(IFixedPage* page) override;
    HRESULT OnEndOfParts() override;

private:
    // Every hook ends here: a failure is remembered, and a preview that was
    // under way is ended with the abort record.
    HRESULT Record(HRESULT hr);
    void AbandonPreview() noexcept;
    // Names, ticket and writer of a preview job (the sequence's steps 4 to 7).
    HRESULT OpenPreview(IFixedDocumentSequence* sequence, IXMLDOMDocument2* mergedTicket);
    // The sequence's ticket without the preview request, as its new ticket.
    // Best effort: a failure leaves the ticket as it was.
    void WriteTicketWithoutPreview(IFixedDocumentSequence* sequence);
    bool IsClientSideRenderingPrinter(HRESULT& hr);

    LONG failed_ = 0;
    LONG preview_ = 0;
    CComPtr<IXpsDocument> heldXpsDocument_;
    // Set by ShutdownOperation; the writer's waits watch it.
    HANDLE stopEvent_ = nullptr;
    std::unique_ptr<preview::PreviewPipeWriter> writer_;
};

}  // namespace xps
