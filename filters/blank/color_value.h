// Colour values of page markup in the XPS syntaxes: sRGB ("#RRGGBB",
// "#AARRGGBB"), scRGB ("sc#R,G,B" or "sc#A,R,G,B") and ContextColor with a
// colour profile. Each object reads one attribute value and answers whether the
// colour is white and whether it is fully transparent.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace xps {

class CColorValue {
public:
    CColorValue() = default;
    CColorValue(const CColorValue&) = delete;
    CColorValue& operator=(const CColorValue&) = delete;

    virtual BOOL IsWhite() const = 0;
    virtual BOOL IsTransparent() const = 0;
    // Sets the colour channels to the colour's "no colour" values, keeping alpha.
    virtual void Reset() = 0;
    // Reads the value text. The empty text: E_INVALIDARG; text of another
    // shape: E_FAIL.
    virtual HRESULT Parse(std::u16string_view text) = 0;
    // The colour in its own syntax with two decimals for real numbers. Out of
    // memory throws CXDException(E_OUTOFMEMORY).
    virtual HRESULT ToString(std::u16string& text) const = 0;
    virtual ~CColorValue() = default;
};

class CSrgbColor final : public CColorValue {
public:
    BOOL IsWhite() const override;
    BOOL IsTransparent() const override;
    void Reset() override;
    HRESULT Parse(std::u16string_view text) override;
    HRESULT ToString(std::u16string& text) const override;

private:
    LONG alpha_ = 255;
    LONG red_ = 255;
    LONG green_ = 255;
    LONG blue_ = 255;
};

class CScrgbColor final : public CColorValue {
public:
    BOOL IsWhite() const override;
    BOOL IsTransparent() const override;
    void Reset() override;
    HRESULT Parse(std::u16string_view text) override;
    HRESULT ToString(std::u16string& text) const override;

private:
    double alpha_ = 1.0;
    double red_ = 1.0;
    double green_ = 1.0;
    double blue_ = 1.0;
};

// A ContextColor with four channels: for the CMYK profiles it is written for,
// all channels 0 is no ink, the paper's own white.
class CContextColor4 final : public CColorValue {
public:
    BOOL IsWhite() const override;
    BOOL IsTransparent() const override;
    void Reset() override;
    HRESULT Parse(std::u16string_view text) override;
    HRESULT ToString(std::u16string& text) const override;

private:
    double alpha_ = 0.0;
    double channels_[4] = {0.0, 0.0, 0.0, 0.0};
    std::u16string profile_;
};

// A ContextColor with 3 or 5 to 8 channels. With three channels the profile is
// an RGB or Lab-like space, where all channels 0 is black, so such a colour is
// never taken for white; with five or more (n-colour ink spaces) all channels
// 0 is no ink.
class CContextColorN final : public CColorValue {
public:
    BOOL IsWhite() const override;
    BOOL IsTransparent() const override;
    void Reset() override;
    // Reads alpha and up to nine channels; fewer than 3 or more than 8
    // channels: E_FAIL, with alpha 0 and no channels.
    HRESULT Parse(std::u16string_view text) override;
    HRESULT ToString(std::u16string& text) const override;

private:
    double alpha_ = 0.0;
    std::vector<double> channels_;
    std::u16string profile_;
};

// Picks the class for the syntax of text and creates the object with its
// starting values; the caller then parses the same text. Empty text or text
// shorter than 4 characters: E_INVALIDARG. A ContextColor without a profile:
// E_FAIL. Text of no known colour syntax (a named colour, a ContextColor with
// an unsupported channel count): S_OK and no object.
HRESULT CreateColorValue(std::u16string_view text, std::unique_ptr<CColorValue>& color);

}  // namespace xps
