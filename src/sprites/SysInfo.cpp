/*
 * Gives the device's memory size, from an override when set, else the platform.
 */
#include "sprites/SysInfo.h"

#include "platform/core/Application.h"

namespace HelperClasses {

namespace {
std::optional<int> gReported;
}  // namespace

int SysInfo::SystemMemorySize() {
    const int reported = gReported ? *gReported : Application::SystemMemorySize();
    // An override is corrected too: -1024 becomes 3072.
    return reported < 0 ? reported + 4096 : reported;
}

void SysInfo::ReportedMemorySize(std::optional<int> megabytes) {
    gReported = megabytes;
}

}  // namespace HelperClasses
