#pragma once
// The device facts that the atlases choose their textures by.
#include <optional>

namespace HelperClasses {

class SysInfo {
public:
    SysInfo() = delete;

    // The system memory in megabytes as the platform reports it; a negative report (a
    // 32-bit overflow on large devices) has 4096 added to it.
    static int SystemMemorySize();

    // Stands in for the platform's report (tests, a device profile); none: the platform's.
    static void ReportedMemorySize(std::optional<int> megabytes);
};

}  // namespace HelperClasses
