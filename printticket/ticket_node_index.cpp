/*
 * Maps lookup paths to the base elements they select. Build files the root under path 0 and sends
 * its children through Add, which derives an element's paths from those of its parent, stores them
 * as a span in a shared pool and files the element under each. Forget and Learn keep this in step
 * with edits: Forget has to run while the node is still in the tree, Learn after the new one is
 * attached. Path ids are positions in the path list and stay valid until the next Build, even when
 * nothing is selected by them any more.
 */
#include "printticket/ticket_node_index.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "printticket/schema_node_view.h"

namespace xps {

namespace {

// Stands for the missing parent of the root path. Intern never hands out this value as an id, so
// the id + 1 kept in a slot cannot wrap to 0, the mark of an empty slot.
constexpr TicketNodeIndex::PathId kNoParent = std::numeric_limits<TicketNodeIndex::PathId>::max();

// The node and its ancestors, outermost first.
void AncestryOf(dom::NodeHandle node, std::vector<dom::NodeHandle>& chain) {
    for (; node; node = dom::ParentOf(node)) chain.push_back(node);
    std::reverse(chain.begin(), chain.end());
}

// Whether a comes before b in document order; only asked when one path
// selects more than one element (a ticket that repeats a name).
bool Precedes(dom::NodeHandle a, dom::NodeHandle b) {
    std::vector<dom::NodeHandle> chainA, chainB;
    AncestryOf(a, chainA);
    AncestryOf(b, chainB);
    // Skips the ancestors both share. At the first difference the two entries are siblings: for
    // root, F1, O and root, F2 that is position 1, and walking forward from F1 meets F2 exactly
    // when F1 comes first.
    std::size_t i = 0;
    while (i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i]) ++i;
    // An ancestor comes before what it holds.
    if (i == chainA.size() || i == chainB.size()) return i == chainA.size();
    for (dom::NodeHandle sibling = chainA[i]; sibling; sibling = dom::NextSiblingOf(sibling))
        if (sibling == chainB[i]) return true;
    return false;
}

// Equal hashes alone never join two paths, because Intern also compares parent, kind and name.
std::size_t StepHash(TicketNodeIndex::PathId parent, SchemaElementKind kind, std::string_view name) {
    std::size_t hash = std::hash<std::string_view>{}(name);
    hash ^= (static_cast<std::size_t>(parent) << 3 | static_cast<std::size_t>(kind)) * 0x9E3779B97F4A7C15ull;
    // Folds high bits into the low ones, which are all that the slot mask keeps.
    return hash ^ (hash >> 29);
}

}  // namespace

// Position i must not exceed Size(). Position 0 pushes the old first element into rest_; any other
// i is index i - 1 there. Inserting X at 2 into A, B, C goes to rest_ index 1 and gives A, B, X,
// C.
void TicketNodeIndex::Selection::InsertAt(std::size_t i, dom::NodeHandle node) {
    if (!first_) {
        first_ = node;
    } else if (i == 0) {
        rest_.insert(rest_.begin(), first_);
        first_ = node;
    } else {
        rest_.insert(rest_.begin() + static_cast<std::ptrdiff_t>(i - 1), node);
    }
}

// Moves the next element up when the first one goes, so that first_ is null only for an empty
// selection, which Empty and Size rely on. A node that is not in the list changes nothing.
void TicketNodeIndex::Selection::Erase(dom::NodeHandle node) {
    if (first_ == node) {
        if (rest_.empty()) {
            first_ = nullptr;
        } else {
            first_ = rest_.front();
            rest_.erase(rest_.begin());
        }
        return;
    }
    std::erase(rest_, node);
}

void TicketNodeIndex::SpanTable::Clear() {
    slots_.clear();
    used_ = 0;
}

// The table must not be empty. Its size starts at 64 and only doubles, so size - 1 works as a bit
// mask.
std::size_t TicketNodeIndex::SpanTable::Home(dom::NodeHandle node) const {
    const auto bits = reinterpret_cast<std::uintptr_t>(node);
    return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 7) & (slots_.size() - 1);
}

const TicketNodeIndex::PathSpan* TicketNodeIndex::SpanTable::Find(dom::NodeHandle node) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    // Ends without a counter because Insert keeps at least half of the slots empty. The node must
    // not be null, since null marks an empty slot.
    for (std::size_t at = Home(node);; at = (at + 1) & mask) {
        if (slots_[at].node == node) return &slots_[at].span;
        if (!slots_[at].node) return nullptr;
    }
}

void TicketNodeIndex::SpanTable::Grow() {
    // After the swap slots_ is the larger, empty table and old holds the entries to place again.
    std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.node) continue;
        std::size_t at = Home(slot.node);
        while (slots_[at].node) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

bool TicketNodeIndex::SpanTable::Insert(dom::NodeHandle node, PathSpan span) {
    // Keeps the table at most half full: 32 entries fit in 64 slots, and the 33rd gives 66 > 64
    // and doubles it. Growing moves the slots, so a pointer from Find does not survive an Insert.
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Home(node);
    for (; slots_[at].node; at = (at + 1) & mask)
        if (slots_[at].node == node) return false;
    slots_[at] = {node, span};
    ++used_;
    return true;
}

void TicketNodeIndex::SpanTable::Erase(dom::NodeHandle node) {
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Home(node);
    while (slots_[at].node != node) {
        if (!slots_[at].node) return;
        at = (at + 1) & mask;
    }
    // Moves back the slots after the hole that may not stay behind it, so
    // that no search stops early.
    std::size_t hole = at;
    for (std::size_t next = (hole + 1) & mask; slots_[next].node; next = (next + 1) & mask) {
        const std::size_t home = Home(slots_[next].node);
        // An entry stays when its home lies after the hole, up to its own slot, counted around the
        // end of the table. With the hole at 5, an entry in slot 7 stays if its home is 6 and
        // moves if it is 5. With the hole at 62 of 64 and the entry in slot 1, homes 63, 0 and 1
        // stay.
        const bool homeAfterHole = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (homeAfterHole) continue;
        slots_[hole] = slots_[next];
        hole = next;
    }
    // Only the last hole becomes empty; the earlier ones were filled by the entries moved back.
    slots_[hole] = {};
    --used_;
}

TicketNodeIndex::TicketNodeIndex() = default;

// The view points into names_ and holds only until the next Intern appends to it. Records keep
// offsets for that reason.
std::string_view TicketNodeIndex::NameOf(const PathRecord& record) const {
    return std::string_view(names_).substr(record.nameOffset, record.nameSize);
}

void TicketNodeIndex::Grow() {
    std::vector<PathId> slots(std::max<std::size_t>(64, slots_.size() * 2), 0);
    const std::size_t mask = slots.size() - 1;
    // The root is reached by no step.
    for (PathId id = 1; id < paths_.size(); ++id) {
        std::size_t at = paths_[id].hash & mask;
        while (slots[at]) at = (at + 1) & mask;
        slots[at] = id + 1;
    }
    slots_ = std::move(slots);
}

TicketNodeIndex::PathId TicketNodeIndex::Intern(PathId parent, SchemaElementKind kind, std::string_view name) {
    const std::size_t hash = StepHash(parent, kind, name);
    // Grows before probing, because growing changes both the mask and the slots. The root is
    // counted although it takes no slot, which only makes the table grow slightly early.
    if ((paths_.size() + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const PathId slot = slots_[at];
        if (slot == 0) {
            // Name offsets and sizes are stored in 32 bits, so the name text must not outgrow
            // them.
            if (names_.size() + name.size() > std::numeric_limits<std::uint32_t>::max() ||
                paths_.size() >= kNoParent)
                throw std::bad_alloc();
            const auto id = static_cast<PathId>(paths_.size());
            paths_.push_back({parent, kind, static_cast<std::uint32_t>(names_.size()),
                              static_cast<std::uint32_t>(name.size()), hash, {}});
            names_.append(name);
            slots_[at] = id + 1;
            return id;
        }
        const PathRecord& record = paths_[slot - 1];
        if (record.hash == hash && record.parent == parent && record.kind == kind && NameOf(record) == name)
            return slot - 1;
    }
}

// Creates the path even if no element has it yet. Find then answers null for it until Learn adds a
// matching element, which arrives at the same id.
HRESULT TicketNodeIndex::Step(PathId parent, SchemaElementKind kind, std::string_view name, PathId& path) {
    std::string_view stepName;
    if (parent >= paths_.size() || !PathStepName(kind, name, stepName)) return E_INVALIDARG;
    return CallNoThrow([&] {
        path = Intern(parent, kind, stepName);
        return S_OK;
    });
}

HRESULT TicketNodeIndex::Build(dom::NodeHandle root) {
    if (!root) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        paths_.clear();
        slots_.clear();
        names_.clear();
        pathPool_.clear();
        entries_.Clear();
        // Must be the first record, so that its position equals kRootPath.
        paths_.push_back({kNoParent, SchemaElementKind::Other, 0, 0, 0, {}});
        paths_[kRootPath].selected.InsertAt(0, root);
        pathPool_.push_back(kRootPath);
        const PathSpan rootPaths{0, 1};
        entries_.Insert(root, rootPaths);
        // The root's children are added directly, as Add derives paths from a parent and the root
        // has none. They come in document order, which lets each selection be filled by appending.
        for (dom::NodeHandle child = dom::FirstChildOf(root); child; child = dom::NextSiblingOf(child)) {
            RETURN_IF_FAILED(Add(child, rootPaths, true));
        }
        return S_OK;
    });
}

void TicketNodeIndex::Insert(PathId path, dom::NodeHandle node, bool inOrder) {
    Selection& selected = paths_[path].selected;
    // A later addition goes before the first element it precedes. The list
    // is in document order, so one that follows the last goes last (as a
    // merge's copies mostly do) without walking the list.
    if (inOrder || selected.Empty() || !Precedes(node, selected.Back())) {
        selected.InsertAt(selected.Size(), node);
        return;
    }
    std::size_t at = 0;
    while (at < selected.Size() && !Precedes(node, selected.At(at))) ++at;
    selected.InsertAt(at, node);
}

HRESULT TicketNodeIndex::Add(dom::NodeHandle node, PathSpan parentPaths, bool inOrder) {
    const SchemaElementKind kind = FrameworkElementKindOf(node);
    // No step leads through anything else.
    if (kind == SchemaElementKind::Other) return S_OK;
    std::string_view name;
    // The name is used only before the recursion below, which reuses scratch_.
    if (kind != SchemaElementKind::Value) RETURN_IF_FAILED(ReadNameAttribute(node, scratch_, name));
    // Options and ParameterRefs are also looked up without a name.
    const bool alsoUnnamed = kind == SchemaElementKind::Option || kind == SchemaElementKind::ParameterRef;
    // The element's paths go to the end of the pool, each once.
    const std::size_t offset = pathPool_.size();
    // Each parent path yields at most two paths, so this bound is checked once, before the pool
    // grows.
    if (offset + 2 * std::size_t{parentPaths.count} > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    // A named Option under one Feature path gets two paths, with and without its name, and a
    // ScoredProperty inside it then gets two as well, one per parent path. Without a name both
    // forms of the Option give the same path, which the search below keeps single. The pool grows
    // inside this loop, so it is read by position.
    for (std::uint32_t i = 0; i < parentPaths.count; ++i) {
        const PathId parent = pathPool_[parentPaths.offset + i];
        for (int form = 0; form < (alsoUnnamed ? 2 : 1); ++form) {
            std::string_view stepName;
            // An element that no lookup could name (a Feature without a
            // name) is selected by no path.
            if (!PathStepName(kind, form == 0 ? name : std::string_view{}, stepName)) continue;
            const PathId path = Intern(parent, kind, stepName);
            if (std::find(pathPool_.begin() + static_cast<std::ptrdiff_t>(offset), pathPool_.end(), path) ==
                pathPool_.end())
                pathPool_.push_back(path);
        }
    }
    const PathSpan ownPaths{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(pathPool_.size() - offset)};
    // An element indexed already keeps what it has.
    if (!entries_.Insert(node, ownPaths)) {
        pathPool_.resize(offset);
        return S_OK;
    }
    for (std::uint32_t i = 0; i < ownPaths.count; ++i) Insert(pathPool_[ownPaths.offset + i], node, inOrder);
    for (dom::NodeHandle child = dom::FirstChildOf(node); child; child = dom::NextSiblingOf(child)) {
        RETURN_IF_FAILED(Add(child, ownPaths, inOrder));
    }
    return S_OK;
}

dom::NodeHandle TicketNodeIndex::Find(PathId path) const {
    return path < paths_.size() ? paths_[path].selected.Front() : nullptr;
}

// Children go first. An element without an entry ends the descent, since nothing below it was
// indexed either.
HRESULT TicketNodeIndex::Forget(dom::NodeHandle node) {
    if (!node) return E_POINTER;
    const PathSpan* entry = entries_.Find(node);
    if (!entry) return S_OK;
    // A copy, because erasing the children moves slots and would leave the pointer stale.
    const PathSpan paths = *entry;
    for (dom::NodeHandle child = dom::FirstChildOf(node); child; child = dom::NextSiblingOf(child)) {
        RETURN_IF_FAILED(Forget(child));
    }
    for (std::uint32_t i = 0; i < paths.count; ++i) paths_[pathPool_[paths.offset + i]].selected.Erase(node);
    entries_.Erase(node);
    return S_OK;
}

HRESULT TicketNodeIndex::Learn(dom::NodeHandle parent, dom::NodeHandle child) {
    if (!parent || !child) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        const PathSpan* entry = entries_.Find(parent);
        // Under an element no path selects, nothing is selected either.
        if (!entry) return S_OK;
        // The span is passed by value, as Add inserts into the table that entry points into. The
        // new element may belong between others, so its place is searched in document order.
        return Add(child, *entry, false);
    });
}

}  // namespace xps
