#include "platform/thread_apartment.h"

namespace kestrune::platform {

// No COM here: the folder library needs no apartment.
ThreadApartment::ThreadApartment() : entered_(true) {}

ThreadApartment::~ThreadApartment() = default;

}  // namespace kestrune::platform
