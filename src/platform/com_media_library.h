#pragma once

#include <memory>

#include "platform/media_library.h"

namespace kestrune::platform {

// Windows only: the desktop library's COM automation, the application object made from its
// program id in any context (CLSIDFromProgID, then CoCreateInstance with CLSCTX_ALL) and every
// object after it reached through IDispatch. Its objects must be made, used and released on
// one thread inside a COM apartment (`ThreadApartment`).
std::unique_ptr<MediaLibraryAutomation> MakeComMediaLibrary();

}  // namespace kestrune::platform
