// The test filter libraries and their class identifiers, for the filters
// themselves and for the configurations that tests and benchmarks write.
#pragma once

namespace xps::testfilters {

struct TestFilterId {
    const char* library;  // file name in the build's library folder
    char clsid[37];
};

inline constexpr TestFilterId kPass{"libxpstest_pass.so", "AD5528BB-0DCF-4AE8-B701-C5C18C0E5298"};
inline constexpr TestFilterId kCancel{"libxpstest_cancel.so", "B356A102-C309-4870-A5D5-2C0732CAEDB3"};
inline constexpr TestFilterId kFail{"libxpstest_fail.so", "F952FBCB-1FD3-4627-A5EB-5E3AFD446AE1"};
inline constexpr TestFilterId kDelete{"libxpstest_delete.so", "5A7E5365-A888-43FB-BDAF-ED94E6FF8401"};
inline constexpr TestFilterId kStall{"libxpstest_stall.so", "1468D16E-B0A8-4621-B08B-6C525540345A"};
inline constexpr TestFilterId kProbe{"libxpstest_probe.so", "0DDEB72D-3181-41D8-B9D8-64C8728EC541"};
inline constexpr TestFilterId kHang{"libxpstest_hang.so", "2271D7CE-85CA-45CD-9E27-3A0071565469"};

}  // namespace xps::testfilters
