#pragma once

#include <memory>

#include "platform/media_library.h"
#include "platform/win32/dispatch_object.h"

namespace kestrune::platform {

// The desktop library's application object over its IDispatch: each operation is the member of
// the same name, late-bound. Where typed code would ask a track for its file interface or a
// playlist for its user-playlist interface, the same object's IDispatch answers those members.
std::unique_ptr<MediaApplication> MakeDispatchApplication(DispatchObject application);

}  // namespace kestrune::platform
