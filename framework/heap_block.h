// The block shared by the heap text and heap byte buffers: a 64-bit capacity
// (in units) followed by the units; handles point at the first unit. Internal
// to the framework.
#pragma once

#include <limits>

#include "framework/xd_exception.h"
#include "win/winbase.h"

namespace xps::heap_block {

inline constexpr SIZE_T kInitialCapacity = 128;

template <class Unit>
ULONGLONG* HeaderOf(Unit* units) noexcept {
    return reinterpret_cast<ULONGLONG*>(units) - 1;
}

template <class Unit>
SIZE_T Capacity(const Unit* units) noexcept {
    return units ? static_cast<SIZE_T>(*HeaderOf(const_cast<Unit*>(units))) : 0;
}

template <class Unit>
SIZE_T BlockBytes(SIZE_T capacity) {
    constexpr SIZE_T kMax = (std::numeric_limits<SIZE_T>::max() - sizeof(ULONGLONG)) / sizeof(Unit);
    if (capacity > kMax) ThrowHResult(E_OUTOFMEMORY);
    return sizeof(ULONGLONG) + capacity * sizeof(Unit);
}

// Doubles capacity until it is greater than minLength.
inline SIZE_T GrowCapacity(SIZE_T capacity, SIZE_T minLength) {
    while (capacity <= minLength) {
        if (capacity > std::numeric_limits<SIZE_T>::max() / 2) ThrowHResult(E_OUTOFMEMORY);
        capacity *= 2;
    }
    return capacity;
}

// Guarantees a capacity greater than minLength; a failed growth leaves the
// block as it was.
template <class Unit>
void Reserve(Unit*& units, SIZE_T minLength) {
    if (!units) {
        const SIZE_T capacity = GrowCapacity(kInitialCapacity, minLength);
        void* block = HeapAlloc(GetProcessHeap(), 0, BlockBytes<Unit>(capacity));
        if (!block) ThrowHResult(E_OUTOFMEMORY);
        *static_cast<ULONGLONG*>(block) = capacity;
        units = reinterpret_cast<Unit*>(static_cast<ULONGLONG*>(block) + 1);
        units[0] = Unit(0);
        return;
    }
    const SIZE_T current = Capacity(units);
    if (current > minLength) return;
    const SIZE_T capacity = GrowCapacity(current, minLength);
    void* block = HeapReAlloc(GetProcessHeap(), 0, HeaderOf(units), BlockBytes<Unit>(capacity));
    if (!block) ThrowHResult(E_OUTOFMEMORY);
    *static_cast<ULONGLONG*>(block) = capacity;
    units = reinterpret_cast<Unit*>(static_cast<ULONGLONG*>(block) + 1);
}

template <class Unit>
void Free(Unit*& units) noexcept {
    if (!units) return;
    HeapFree(GetProcessHeap(), 0, HeaderOf(units));
    units = nullptr;
}

template <class Unit>
SIZE_T Length(const Unit* units) noexcept {
    SIZE_T length = 0;
    if (units)
        while (units[length] != Unit(0)) ++length;
    return length;
}

}  // namespace xps::heap_block
