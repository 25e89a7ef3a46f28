// The exception that carries a failure inside the host: an HRESULT and one
// line that says what went wrong and where. COM methods catch it at their
// boundary and return the HRESULT; the package reader and writer keep the line
// for the user.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "win/types.h"

namespace xps::host {

class HostError : public std::runtime_error {
public:
    HostError(HRESULT hr, std::string message) : std::runtime_error(std::move(message)), hr_(hr) {}
    HRESULT Result() const noexcept { return hr_; }

private:
    HRESULT hr_;
};

[[noreturn]] inline void Fail(HRESULT hr, std::string message) {
    throw HostError(hr, std::move(message));
}

// The result of a refused or damaged package.
inline constexpr HRESULT kBadPackage = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

// Runs `body` at a COM boundary: an exception becomes its HRESULT, and its
// text goes to `message` when one is given.
template <class Body>
HRESULT GuardCall(Body&& body, std::string* message = nullptr) noexcept {
    try {
        return body();
    } catch (const HostError& e) {
        if (message) *message = e.what();
        return e.Result();
    } catch (const std::bad_alloc&) {
        if (message) *message = "out of memory";
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        if (message) *message = e.what();
        return E_FAIL;
    } catch (...) {
        if (message) *message = "unexpected failure";
        return E_FAIL;
    }
}

}  // namespace xps::host
