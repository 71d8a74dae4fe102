#pragma once
// The print server's addresses by its name, looked up by the program itself, and the connection to
// them: the system's lookup waits as long as the name server does (ten seconds and more when it does
// not answer), and nothing breaks it. This one gives up within its time, and at Ctrl-C. A server on a
// local socket (a path) needs no lookup.

#include <chrono>
#include <vector>

#include "platform/printing/server/cups_library.h"

namespace platform {

struct ServerAddresses {
  enum class Outcome { kLocal, kFound, kUnknown, kTooSlow, kBroken };
  Outcome outcome = Outcome::kUnknown;
  std::vector<http_addrlist_t> addresses;  // linked in order once found
  http_addrlist_t* List() { return addresses.empty() ? nullptr : addresses.data(); }
};

// Whether Ctrl-C ends the lookup: not for the cancel that the run's end sends after it.
enum class Breaking { kYes, kNo };

ServerAddresses LookUpServer(const char* server, int port, std::chrono::milliseconds timeout, Breaking breaking);

struct ServerConnection {
  http_t* http = nullptr;  // none when the server was not reached
  bool tooSlow = false;    // the lookup or the connect ran out of time
};

// Looks the server that the printing library's rules name up and connects to it, both within
// `timeout`. A breaking connect ends at Ctrl-C, and Ctrl-Z stops the program in its handler meanwhile:
// the library's connect looks at the break's flag only.
ServerConnection ConnectToServer(const CupsLibrary& cups, std::chrono::milliseconds timeout, Breaking breaking);

}  // namespace platform
