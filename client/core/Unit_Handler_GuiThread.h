#pragma once
// The GUI-thread rule of a method, stated on entry (as muduo's
// assertInLoopThread). Once the Qt application exists, a call from another
// thread broke the rule: it is reported with the method's name and the
// program aborts, since what the method guards can no longer be trusted.
// Before the application exists (start-up, tests of the lower layers) every
// thread passes.

namespace Client {

void AssertGuiThread(const char* method);

}  // namespace Client
