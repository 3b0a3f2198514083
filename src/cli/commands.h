#pragma once

#include <functional>
#include <ostream>

#include "cli/options.h"
#include "library/discovery.h"
#include "platform/drives.h"

namespace kestrune::cli {

// Exit statuses of the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoDevice = 2;
inline constexpr int kExitUsage = 64;

// Every candidate drive and what its database gave; 0 when a device would be loaded.
int RunDevices(const platform::Drives& drives, std::ostream& out, std::ostream& err);

// Why the search found no device, once, on `err`: the malformed database that ended it, or the
// drives passed over with their reasons.
void ReportSearchFailure(const library::DeviceSearchFailure& failure, std::ostream& err);

// Called with the exit status once a listing is written, while the library is still held.
using ListFinish = std::function<void(int status)>;

// The device the search finds, as a table or as JSON; 0 when a device was loaded.
int RunList(const Options& options, const platform::Drives& drives, std::ostream& out,
            std::ostream& err, const ListFinish& finish = {});

}  // namespace kestrune::cli
