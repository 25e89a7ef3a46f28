// The writing of a composed page's content items. With a pool, the markup of
// every cell is copied at once, each into a buffer of its own, while the
// calling thread writes the items into the page's stream in page order as
// they are done and puts each cell's resources onto the page after its markup:
// the stream, the output page and the resource copier stay on that thread.
#pragma once

#include <vector>

#include "filters/layout/page_composer.h"

namespace xps {

class ResourceCopier;
class TaskPool;

// No stream, output page or copier: E_POINTER. The first failure is returned,
// after every copy already begun has ended. pool null: the cells are copied
// straight into stream, in turn.
HRESULT WriteContentItems(const std::vector<ContentItem>& items, IPrintWriteStream* stream,
                          IFixedPage* outputPage, ResourceCopier* copier, TaskPool* pool);

}  // namespace xps
