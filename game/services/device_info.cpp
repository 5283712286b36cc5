/*
 * Reads processor frequency, memory size and a machine identifier from Linux system files and
 * sysconf, with a fallback value for each failure.
 */
#include "game/services/device_info.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>

namespace device_info {

int CpuFrequencyMHz() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    // Only the first line that starts with "cpu MHz" counts, so "cpu MHz : 2399.998" gives 2400.
    if (line.rfind("cpu MHz", 0) != 0) continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return 0;
    try {
      return static_cast<int>(std::lround(std::stod(line.substr(colon + 1))));
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

int SystemMemoryMB() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  constexpr long long kBytesPerMB = 1024 * 1024;
  // Widening before the multiplication keeps a 32-bit long from overflowing: 2097152 pages of 4096
  // bytes give 8192.
  return static_cast<int>(static_cast<long long>(pages) * pageSize / kBytesPerMB);
}

std::string DeviceUniqueIdentifier() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (std::getline(in, id) && !id.empty()) return id;
  }
  return "unknown";
}

}  // namespace device_info
