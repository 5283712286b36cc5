#pragma once
// This machine's figures as the services report them. Each reads what the
// system offers and answers 0 (or "unknown") where it offers nothing, as some
// systems keep the processor frequency to themselves.
#include <string>

namespace device_info {

// Processor frequency in MHz, 0 when unknown.
int CpuFrequencyMHz();
// System memory in MB.
int SystemMemoryMB();
// A stable identifier of this device.
std::string DeviceUniqueIdentifier();

}  // namespace device_info
