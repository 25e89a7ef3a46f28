// The elements of a merge's base ticket by the lookup paths that would select
// them, built once per merge and kept up to date as the merge removes and
// adds elements. A lookup then costs one table search instead of an XPath
// search over the whole, growing base: the merge stays linear in the size of
// the two tickets.
//
// A path is a number: the root's, or one step (an element kind and the name
// the step selects by) from another path, each step held once. The index
// reads the tree through the DOM's read-only view, so it holds no node object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printticket/schema_element.h"
#include "win/msxml_view.h"

namespace xps {

class TicketNodeIndex {
public:
    using PathId = std::uint32_t;
    // The path that selects the root the index was built from.
    static constexpr PathId kRootPath = 0;

    TicketNodeIndex();

    // Indexes root (at kRootPath) and every Print Schema element below it.
    HRESULT Build(dom::NodeHandle root);

    // The path one step below parent that selects elements of kind by name
    // (UTF-8, empty for none), as TicketPathWalker::AppendPathStep words the
    // step; E_INVALIDARG where that step fails.
    HRESULT Step(PathId parent, SchemaElementKind kind, std::string_view name, PathId& path);

    // The first element in document order that path selects, as an XPath
    // selection of that path would answer; null when none.
    dom::NodeHandle Find(PathId path) const;

    // Before node (and what it holds) leaves the document.
    HRESULT Forget(dom::NodeHandle node);
    // After child (and what it holds) was added under parent.
    HRESULT Learn(dom::NodeHandle parent, dom::NodeHandle child);

private:
    // The elements one path selects, in document order; most paths select
    // one, which needs no allocation.
    class Selection {
    public:
        bool Empty() const { return !first_; }
        dom::NodeHandle Front() const { return first_; }
        dom::NodeHandle Back() const { return rest_.empty() ? first_ : rest_.back(); }
        std::size_t Size() const { return first_ ? 1 + rest_.size() : 0; }
        dom::NodeHandle At(std::size_t i) const { return i == 0 ? first_ : rest_[i - 1]; }
        void InsertAt(std::size_t i, dom::NodeHandle node);
        void Erase(dom::NodeHandle node);

    private:
        dom::NodeHandle first_ = nullptr;
        std::vector<dom::NodeHandle> rest_;
    };

    struct PathRecord {
        PathId parent;
        SchemaElementKind kind;
        std::uint32_t nameOffset;  // in names_
        std::uint32_t nameSize;
        std::size_t hash;
        Selection selected;
    };

    // An element's paths: paths in pathPool_ from offset.
    struct PathSpan {
        std::uint32_t offset;
        std::uint32_t count;
    };

    // The paths of each indexed element, by its handle: open addressing,
    // so that an element costs no allocation of its own.
    class SpanTable {
    public:
        void Clear();
        const PathSpan* Find(dom::NodeHandle node) const;
        // False when the node is there already.
        bool Insert(dom::NodeHandle node, PathSpan span);
        void Erase(dom::NodeHandle node);

    private:
        struct Slot {
            dom::NodeHandle node = nullptr;
            PathSpan span{};
        };
        std::size_t Home(dom::NodeHandle node) const;
        void Grow();

        std::vector<Slot> slots_;
        std::size_t used_ = 0;
    };

    // parentPaths: in pathPool_.
    HRESULT Add(dom::NodeHandle node, PathSpan parentPaths, bool inOrder);
    PathId Intern(PathId parent, SchemaElementKind kind, std::string_view name);
    std::string_view NameOf(const PathRecord& record) const;
    void Grow();
    // Adds the element to the path's selection.
    void Insert(PathId path, dom::NodeHandle node, bool inOrder);

    std::vector<PathRecord> paths_;
    // Open addressing over paths_: each slot holds a PathId + 1, or 0.
    std::vector<PathId> slots_;
    std::string names_;
    std::vector<PathId> pathPool_;
    SpanTable entries_;
    std::string scratch_;
};

}  // namespace xps
