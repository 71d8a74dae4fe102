#pragma once
// A private printing server for the tests: its own cupsd, run as root entirely under a fresh folder in
// /tmp, listening only on a Unix socket there, with no authentication asked for anything. Its queues
// print through a pass-through filter to files in the same folder, so a test can read what was printed.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/child_environment.h"

namespace test_support {

// What the filter saw of one printed job.
struct PrintedJob {
  int id = 0;
  std::string title;
  std::string format;  // the document's MIME type
};

class PrintServer {
 public:
  // The queue of this name asks for a login (Basic) for everything, job creation included.
  static constexpr const char* kLockedQueue = "locked";

  // The one server of the test binary, started on first use and stopped at exit; the binary's printing
  // library is pointed at it on that first use.
  static PrintServer& Shared();

  // Starts cupsd and waits until it answers; throws std::runtime_error (with its log) when it does not.
  PrintServer();
  // Stops cupsd and removes the folder.
  ~PrintServer();
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  const std::string& Folder() const { return folder_; }
  const std::string& SocketPath() const { return socketPath_; }
  // Whether a login the server wants is asked of a client on its own socket: false for a server that
  // takes the socket's credentials for the login, and has no setting that turns that off.
  bool AsksLoginsOnItsSocket() const { return asksLoginsOnItsSocket_; }
  // The environment of a program that prints to this server through `server` (its socket, or a
  // stand-in's in front of it) with only the test's own client settings: `destination` as LPDEST, or
  // the server's default.
  EnvironmentChanges ClientOf(const std::string& server, std::optional<std::string> destination = std::nullopt) const {
    return {{"CUPS_SERVER", server},
            {"CUPS_SERVERROOT", folder_},
            {"LPDEST", std::move(destination)},
            {"PRINTER", std::nullopt}};
  }

  // An enabled queue that accepts jobs and prints plain text unchanged to PrintedFile(name).
  void AddQueue(const std::string& name);
  // A queue that prints through the real filter chain of the generic PDF printer (text to PDF) on
  // sheets of `pageSize` (its PPD's names: A4, Letter, A4.Fullbleed ...), writing the PDF to
  // PrintedFile(name).
  void AddPdfQueue(const std::string& name, const std::string& pageSize);
  // The same printer, taking custom sizes too (from 1 x 1 inch to 12 x 18 inches, with the margins of
  // its listed sizes), as many drivers do.
  void AddCustomSizePdfQueue(const std::string& name, const std::string& pageSize);
  // Sets one of the queue's defaults as an administrator does (lpadmin -o name=value).
  void SetQueueDefault(const std::string& name, const std::string& option);
  // Puts the server's spool on a file system of its own, of `bytes`, that a job fills up; the test
  // must have entered private mounts (private_namespaces.h) before the server started.
  void SpoolOnSmallFileSystem(std::size_t bytes);
  // Makes the server take `password` for any user's login and refuse any other after `refusalDelay`,
  // as servers wait before they refuse, each check taking `checkDelay` first, as a slow PAM module
  // does; the test must have entered private mounts before the server started.
  void AcceptLogin(const std::string& password, std::chrono::milliseconds refusalDelay,
                   std::chrono::milliseconds checkDelay = std::chrono::milliseconds(0));
  // The bytes of each password the server was given to check since AcceptLogin, oldest first.
  std::vector<std::string> PasswordsChecked() const;
  // Back to a server without queues (so without a default destination) that has printed nothing.
  void Reset();
  void MakeDefault(const std::string& name);
  void Disable(const std::string& name);  // stopped, though still accepting jobs
  void RejectJobs(const std::string& name);
  // Replaces the queue's state reasons: comma-separated keywords, "none" for none.
  void SetStateReasons(const std::string& name, const std::string& reasons);

  // Waits until the queue has no job left to print; false if some are still there after `timeout`.
  bool WaitUntilIdle(const std::string& name, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The queue's output file: empty from the queue's adding on, until a job prints.
  std::string PrintedFile(const std::string& name) const;
  std::string Printed(const std::string& name) const;  // its bytes; empty if nothing was printed
  std::vector<PrintedJob> PrintedJobs() const;         // all the server printed, oldest first
  // The jobs the server still holds on any queue, as lpstat lists them; empty when none is left.
  std::string PendingJobs() const;

  // The server's log (debug level) from `offset` on, for a failed test to show.
  std::size_t LogSize() const;
  std::string LogFrom(std::size_t offset) const;

 private:
  void WriteFiles();
  void Start();
  void Stop();
  void Admin(const std::vector<std::string>& command) const;

  std::string folder_;
  std::string socketPath_;
  pid_t daemon_ = -1;
  pid_t owner_ = -1;  // the process that started cupsd: a forked copy of the test must not stop it
  std::vector<std::string> queues_;
  bool asksLoginsOnItsSocket_ = true;
};

// A Unix socket that takes connections into its backlog and never answers them: a hung server.
class FrozenServer {
 public:
  explicit FrozenServer(std::string socketPath);
  ~FrozenServer();
  FrozenServer(const FrozenServer&) = delete;
  FrozenServer& operator=(const FrozenServer&) = delete;

  const std::string& SocketPath() const { return socketPath_; }

 private:
  std::string socketPath_;
  int socket_ = -1;
};

// Points this thread's printing library at the server on `socketPath` (CUPS_SERVER), with no default
// destination of the test runner's own (LPDEST, PRINTER); a path nobody listens on is a printing
// service that does not answer.
void UsePrintServerAt(const std::string& socketPath);

}  // namespace test_support
