#pragma once

namespace kestrune::platform {

// The calling thread's single-threaded COM apartment, from construction to destruction, for the
// automation objects a thread makes (Windows); nothing on other systems. Made and destroyed on
// the same thread, with every COM object of the thread released before it ends.
class ThreadApartment {
 public:
  ThreadApartment();
  ~ThreadApartment();
  ThreadApartment(const ThreadApartment&) = delete;
  ThreadApartment& operator=(const ThreadApartment&) = delete;

  // Whether the thread is inside the apartment (always true where there is none to enter).
  bool entered() const { return entered_; }

 private:
  bool entered_ = false;
};

}  // namespace kestrune::platform
