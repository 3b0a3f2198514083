#include "platform/thread_apartment.h"

#include <objbase.h>

namespace kestrune::platform {

// S_FALSE (already entered on this thread) counts too: every success needs its CoUninitialize.
ThreadApartment::ThreadApartment()
    : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ThreadApartment::~ThreadApartment() {
  if (entered_) CoUninitialize();
}

}  // namespace kestrune::platform
