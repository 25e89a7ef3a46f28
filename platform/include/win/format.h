// printf-style formatting with the platform's rules, type-safe and independent
// of the process locale.
//
// In a wide format, %s and %ws take wide text and %hs narrow text; in a narrow
// format, %s and %hs take narrow text and %ws/%ls wide text. "l" means 32 bits
// (%ld, %lu, %lx); "ll" and "I64" mean 64 bits. Flags - + space 0 #, width and
// precision (also "*") and %d %i %u %x %X %o %c %f %F %e %E %g %G %p %% work as
// in C, with '.' as the decimal point under any LC_NUMERIC.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "win/api.h"
#include "win/types.h"

struct FormatArg {
    enum class Kind { Signed, Unsigned, Double, Wide, Narrow, Pointer };
    Kind kind;
    union {
        long long i;
        unsigned long long u;
        double d;
        const char16_t* w;
        const char* n;
        const void* p;
    };

    template <class T>
    static FormatArg From(T value) {
        FormatArg a{};
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, char16_t*> || std::is_same_v<U, const char16_t*>) {
            a.kind = Kind::Wide;
            a.w = value;
        } else if constexpr (std::is_same_v<U, char*> || std::is_same_v<U, const char*>) {
            a.kind = Kind::Narrow;
            a.n = value;
        } else if constexpr (std::is_same_v<U, bool>) {
            a.kind = Kind::Signed;
            a.i = value ? 1 : 0;
        } else if constexpr (std::is_same_v<U, char16_t> || std::is_same_v<U, char32_t>) {
            a.kind = Kind::Unsigned;
            a.u = static_cast<unsigned long long>(value);
        } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
            a.kind = Kind::Signed;
            a.i = value;
        } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
            a.kind = Kind::Unsigned;
            a.u = static_cast<unsigned long long>(value);
        } else if constexpr (std::is_floating_point_v<U>) {
            a.kind = Kind::Double;
            a.d = static_cast<double>(value);
        } else if constexpr (std::is_pointer_v<U>) {
            a.kind = Kind::Pointer;
            a.p = value;
        } else {
            static_assert(sizeof(U) == 0, "unsupported format argument");
        }
        return a;
    }
};

// Formats into out (replacing it). Returns the number of characters, or -1 when
// the format is malformed or an argument does not fit its conversion.
XPS_PLATFORM_API int FormatWideArgs(std::u16string& out, const char16_t* format,
                                    const FormatArg* args, std::size_t count);
XPS_PLATFORM_API int FormatNarrowArgs(std::string& out, const char* format, const FormatArg* args,
                                      std::size_t count);

template <class... Args>
int FormatWide(std::u16string& out, const char16_t* format, Args... args) {
    const FormatArg list[sizeof...(Args) + 1] = {FormatArg::From(args)..., FormatArg::From(0)};
    return FormatWideArgs(out, format, list, sizeof...(Args));
}

template <class... Args>
int FormatNarrow(std::string& out, const char* format, Args... args) {
    const FormatArg list[sizeof...(Args) + 1] = {FormatArg::From(args)..., FormatArg::From(0)};
    return FormatNarrowArgs(out, format, list, sizeof...(Args));
}
