#include "support/print_server.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/child_environment.h"
#include "support/private_namespaces.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPollInterval{10};
constexpr std::chrono::seconds kStartTimeout{20};
constexpr std::chrono::seconds kStopTimeout{10};

// The printing service's programs live in the system directories, which a clean PATH (and maybe the
// test runner's) leaves out.
constexpr const char* kToolFolders[] = {"/usr/sbin", "/usr/bin", "/sbin", "/bin"};
const EnvironmentChanges kToolEnvironment = {{"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"}};

std::vector<std::string> WithToolPath(std::vector<std::string> command) {
  for (const char* folder : kToolFolders) {
    const std::string path = std::string(folder) + "/" + command[0];
    if (access(path.c_str(), X_OK) == 0) {
      command[0] = path;
      break;
    }
  }
  return command;
}

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("print server: " + what); }

void WriteFile(const fs::path& path, const std::string& text, fs::perms mode) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, mode);
}

std::string CupsdConf(const std::string& socketPath) {
  return "LogLevel debug\n"
         "MaxLogSize 0\n"  // one log file, never rotated, so that a test can read its own part
         "Listen " +
         socketPath +
         "\n"
         "Browsing No\n"
         "BrowseLocalProtocols none\n"
         "WebInterface No\n"
         "DefaultAuthType None\n"
         "<Location /printers/" +
         std::string(PrintServer::kLockedQueue) +
         ">\n"
         "  AuthType Basic\n"
         "  Require valid-user\n"
         "  Order allow,deny\n"
         "  Allow all\n"
         "</Location>\n"
         "ErrorPolicy abort-job\n"  // a failed job must not stop the queue for the tests after it
         "<Location />\n"
         "  Order allow,deny\n"
         "  Allow all\n"
         "</Location>\n"
         "<Policy default>\n"
         "  JobPrivateAccess all\n"
         "  JobPrivateValues none\n"
         "  SubscriptionPrivateAccess all\n"
         "  SubscriptionPrivateValues none\n"
         "  <Limit All>\n"
         "    AuthType None\n"
         "    Order allow,deny\n"
         "    Allow all\n"
         "  </Limit>\n"
         "</Policy>\n";
}

std::string CupsFilesConf(const fs::path& folder, bool peerCredOff) {
  const std::string f = folder.string();
  return "ServerRoot " + f +
         "\n"
         "StateDir " +
         f +
         "/state\n"
         "CacheDir " +
         f +
         "/cache\n"
         "RequestRoot " +
         f +
         "/spool\n"
         "TempDir " +
         f +
         "/spool/tmp\n"
         "ErrorLog " +
         f +
         "/log/error_log\n"
         "AccessLog " +
         f +
         "/log/access_log\n"
         "PageLog " +
         f +
         "/log/page_log\n"
         "Printcap " +
         f +
         "/printcap\n"
         "FileDevice Yes\n" +
         // A login is asked for: the local socket's credentials do not stand for one.
         std::string(peerCredOff ? "PeerCred Off\n" : "");
}

// The filter runs as the server's user (lp); it notes the job for PrintedJobs, then copies the
// document through. It gets the document as its sixth argument, or on standard input when there are five.
std::string FilterScript(const fs::path& jobsFolder) {
  return "#!/bin/sh\n"
         "# job-id user title copies options [file]\n"
         "printf '%s\\n%s\\n' \"$3\" \"$CONTENT_TYPE\" > '" +
         jobsFolder.string() +
         "'/\"$1\"\n"
         "if [ $# -ge 6 ]; then exec cat -- \"$6\"; fi\n"
         "exec cat\n";
}

// A printer model whose only filter is the pass-through, for plain text and raw jobs alike.
std::string PassThroughPpd(const fs::path& filter) {
  const std::string f = filter.string();
  return "*PPD-Adobe: \"4.3\"\n"
         "*FormatVersion: \"4.3\"\n"
         "*FileVersion: \"1.0\"\n"
         "*LanguageVersion: English\n"
         "*LanguageEncoding: ISOLatin1\n"
         "*PCFileName: \"PASSTHRU.PPD\"\n"
         "*Manufacturer: \"Test\"\n"
         "*Product: \"(Pass-through)\"\n"
         "*ModelName: \"Pass-through text printer\"\n"
         "*ShortNickName: \"Pass-through text printer\"\n"
         "*NickName: \"Pass-through text printer\"\n"
         "*PSVersion: \"(3010.000) 0\"\n"
         "*LanguageLevel: \"3\"\n"
         "*ColorDevice: False\n"
         "*DefaultColorSpace: Gray\n"
         "*FileSystem: False\n"
         "*Throughput: \"1\"\n"
         "*cupsVersion: 2.4\n"
         "*cupsFilter: \"text/plain 0 " +
         f +
         "\"\n"
         "*cupsFilter: \"application/vnd.cups-raw 0 " +
         f +
         "\"\n"
         "*OpenUI *PageSize: PickOne\n"
         "*OrderDependency: 10 AnySetup *PageSize\n"
         "*DefaultPageSize: A4\n"
         "*PageSize A4: \"\"\n"
         "*CloseUI: *PageSize\n"
         "*DefaultPageRegion: A4\n"
         "*PageRegion A4: \"\"\n"
         "*DefaultImageableArea: A4\n"
         "*ImageableArea A4: \"0 0 595 842\"\n"
         "*DefaultPaperDimension: A4\n"
         "*PaperDimension A4: \"595 842\"\n";
}

// The PDF printer of cups-filters: its PPD sends plain text through texttopdf and pdftopdf.
constexpr const char* kGenericPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

std::vector<char*> PointersTo(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the daemon in its own session, writing to `outputPath`; it gets SIGTERM if the test dies first,
// so that a crashed test binary leaves no server behind.
pid_t StartDaemon(const std::vector<std::string>& command, const std::string& outputPath) {
  const std::vector<std::string> arguments = WithToolPath(command);
  const std::vector<std::string> environment = CleanEnvironment(kToolEnvironment);
  std::vector<char*> argv = PointersTo(arguments);
  std::vector<char*> envp = PointersTo(environment);
  const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0) Fail("cannot open " + outputPath + ": " + strerror(errno));
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (input < 0) {
    close(output);
    Fail(std::string("cannot open /dev/null: ") + strerror(errno));
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    setsid();
    dup2(input, 0);
    dup2(output, 1);
    dup2(output, 2);
    close_range(3, ~0u, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(input);
  close(output);
  if (pid < 0) Fail(std::string("fork: ") + strerror(errno));
  return pid;
}

// True when the process has ended (and is reaped).
bool Ended(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// The empty output file of a queue's file: device. A server from 2.4.20 on opens that file as it opens
// a device: it must be there already, and is neither made nor cut short; older servers make it afresh
// for each job. Made here for both, so that every queue starts with an empty file its server can open.
void NewOutputFile(const std::string& path) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) Fail("cannot make " + path + ": " + strerror(errno));
  close(file);
}

CommandResult RunTool(const std::vector<std::string>& command) {
  return RunCommand({WithToolPath(command), kToolEnvironment, "", true, std::chrono::seconds(20)});
}

}  // namespace

PrintServer& PrintServer::Shared() {
  static PrintServer server;
  static const bool pointed = [] {
    // No client.conf or lpoptions of the machine's: the library reads this at its first use in a thread.
    setenv("CUPS_SERVERROOT", server.Folder().c_str(), 1);
    UsePrintServerAt(server.SocketPath());
    return true;
  }();
  (void)pointed;
  return server;
}

PrintServer::PrintServer() {
  // Straight under /tmp: the filter runs as lp and must reach its folder, and a socket path has ~100 bytes.
  char pattern[] = "/tmp/morse-print-XXXXXX";
  if (mkdtemp(pattern) == nullptr) Fail(std::string("mkdtemp: ") + strerror(errno));
  folder_ = pattern;
  socketPath_ = folder_ + "/cups.sock";
  owner_ = getpid();
  try {
    WriteFiles();
    Start();
  } catch (...) {
    Stop();
    fs::remove_all(folder_);
    throw;
  }
}

PrintServer::~PrintServer() {
  if (getpid() != owner_) return;
  Stop();
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void PrintServer::WriteFiles() {
  const fs::path folder = folder_;
  const fs::perms program = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;
  const fs::perms data =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(folder, program);  // mkdtemp's 0700 would keep the filter (lp) out
  for (const char* sub : {"state", "cache", "spool", "spool/tmp", "log"}) fs::create_directory(folder / sub);
  fs::create_directory(folder / "jobs");
  fs::permissions(folder / "jobs", fs::perms::all | fs::perms::sticky_bit);  // written by the filter, as lp
  WriteFile(folder / "cupsd.conf", CupsdConf(socketPath_), data);
  WriteFile(folder / "cups-files.conf", CupsFilesConf(folder, true), data);
  // A server without the setting takes the credentials of its local socket's clients for their login.
  static const bool knowsPeerCred =
      RunTool({"cupsd", "-t", "-c", folder_ + "/cupsd.conf", "-s", folder_ + "/cups-files.conf"}).status ==
      ExitStatus::Code(0);
  asksLoginsOnItsSocket_ = knowsPeerCred;
  if (!knowsPeerCred) WriteFile(folder / "cups-files.conf", CupsFilesConf(folder, false), data);
  WriteFile(folder / "passthrough", FilterScript(folder / "jobs"), program);
  WriteFile(folder / "passthrough.ppd", PassThroughPpd(folder / "passthrough"), data);
}

void PrintServer::Start() {
  std::vector<std::string> command = {"cupsd", "-f", "-c", folder_ + "/cupsd.conf", "-s", folder_ + "/cups-files.conf"};
  daemon_ = StartDaemon(command, folder_ + "/cupsd.out");
  const auto deadline = steady_clock::now() + kStartTimeout;
  // lpstat -r exits 0 whether or not a scheduler runs; only its words tell.
  while (RunTool({"lpstat", "-h", socketPath_, "-r"}).output.find("scheduler is running") == std::string::npos) {
    if (Ended(daemon_)) {
      daemon_ = -1;
      // In the foreground it says nothing of a bad configuration; its test mode does.
      command[1] = "-t";
      const CommandResult check = RunTool(command);
      Fail("cupsd ended at its start:\n" + check.errors + FileContents(folder_ + "/cupsd.out") + LogFrom(0));
    }
    if (steady_clock::now() > deadline) Fail("cupsd does not answer:\n" + LogFrom(0));
    std::this_thread::sleep_for(kPollInterval);
  }
}

void PrintServer::Stop() {
  if (daemon_ < 0) return;
  const auto deadline = steady_clock::now() + kStopTimeout;
  // Again and again: a SIGTERM that comes while cupsd is busy waits for its next wake-up, up to a second.
  while (kill(daemon_, SIGTERM), !Ended(daemon_)) {
    if (steady_clock::now() > deadline) {
      kill(daemon_, SIGKILL);
      waitpid(daemon_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  daemon_ = -1;
}

void PrintServer::Admin(const std::vector<std::string>& command) const {
  const CommandResult result = RunTool(command);
  if (result.timedOut || result.status != ExitStatus::Code(0)) {
    std::string line;
    for (const std::string& word : command) line += word + " ";
    Fail(line + "failed:\n" + result.output + result.errors);
  }
}

void PrintServer::AddQueue(const std::string& name) {
  NewOutputFile(PrintedFile(name));
  Admin({"lpadmin", "-h", socketPath_, "-p", name, "-E", "-v", "file://" + PrintedFile(name), "-P",
         folder_ + "/passthrough.ppd"});
  if (std::find(queues_.begin(), queues_.end(), name) == queues_.end()) queues_.push_back(name);
}

void PrintServer::AddPdfQueue(const std::string& name, const std::string& pageSize) {
  NewOutputFile(PrintedFile(name));
  Admin({"lpadmin", "-h", socketPath_, "-p", name, "-E", "-v", "file://" + PrintedFile(name), "-P", kGenericPdfPpd,
         "-o", "PageSize=" + pageSize});
  if (std::find(queues_.begin(), queues_.end(), name) == queues_.end()) queues_.push_back(name);
}

void PrintServer::AddCustomSizePdfQueue(const std::string& name, const std::string& pageSize) {
  const std::string ppd = folder_ + "/custom-size-pdf.ppd";
  WriteFile(ppd,
            FileContents(kGenericPdfPpd) +
                "*VariablePaperSize: True\n"
                "*MaxMediaWidth: \"864\"\n"
                "*MaxMediaHeight: \"1296\"\n"
                "*HWMargins: 18 36 18 36\n"
                "*CustomPageSize True: \"pop pop pop pop pop\"\n"
                "*ParamCustomPageSize Width: 1 points 72 864\n"
                "*ParamCustomPageSize Height: 2 points 72 1296\n"
                "*ParamCustomPageSize WidthOffset: 3 points 0 0\n"
                "*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
                "*ParamCustomPageSize Orientation: 5 int 0 0\n",
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  NewOutputFile(PrintedFile(name));
  Admin({"lpadmin", "-h", socketPath_, "-p", name, "-E", "-v", "file://" + PrintedFile(name), "-P", ppd, "-o",
         "PageSize=" + pageSize});
  if (std::find(queues_.begin(), queues_.end(), name) == queues_.end()) queues_.push_back(name);
}

void PrintServer::SetQueueDefault(const std::string& name, const std::string& option) {
  Admin({"lpadmin", "-h", socketPath_, "-p", name, "-o", option});
}

void PrintServer::SpoolOnSmallFileSystem(std::size_t bytes) {
  const fs::path spool = fs::path(folder_) / "spool";
  MountSmallFileSystem(spool.string(), bytes);
  fs::create_directory(spool / "tmp");
  fs::permissions(spool / "tmp", fs::perms::all | fs::perms::sticky_bit);
}

void PrintServer::AcceptLogin(const std::string& password, std::chrono::milliseconds refusalDelay,
                              std::chrono::milliseconds checkDelay) {
  const fs::path folder = folder_;
  const fs::perms program = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;
  const auto seconds = [](std::chrono::milliseconds delay) {
    return std::to_string(std::chrono::duration<double>(delay).count());
  };
  const std::string checked = (folder / "passwords-checked").string();
  std::ofstream(checked, std::ios::trunc).close();
  // The password comes on standard input, ended by a NUL; each is noted in hexadecimal, one a line.
  WriteFile(folder / "check-password",
            "#!/bin/sh\n"
            "given=$(tr -d '\\000')\n"
            "printf '%s' \"$given\" | od -An -v -tx1 | tr -d ' \\n' >> '" +
                checked +
                "'\n"
                "echo >> '" +
                checked +
                "'\n"
                "sleep " +
                seconds(checkDelay) +
                "\n"
                "[ \"$given\" = '" +
                password +
                "' ] && exit 0\n"
                "sleep " +
                seconds(refusalDelay) +
                "\n"
                "exit 1\n",
            program);
  WriteFile(folder / "pam-cups",
            "auth required pam_exec.so quiet expose_authtok " + (folder / "check-password").string() +
                "\n"
                "account required pam_permit.so\n"
                "session required pam_permit.so\n",
            program);
  PutFileOver((folder / "pam-cups").string(), "/etc/pam.d/cups");
}

std::vector<std::string> PrintServer::PasswordsChecked() const {
  std::vector<std::string> passwords;
  std::ifstream in(folder_ + "/passwords-checked");
  for (std::string hex; std::getline(in, hex);) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
      bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    passwords.push_back(bytes);
  }
  return passwords;
}

void PrintServer::Reset() {
  for (const std::string& name : queues_) {
    Admin({"lpadmin", "-h", socketPath_, "-x", name});
    fs::remove(PrintedFile(name));
  }
  queues_.clear();
  for (const auto& entry : fs::directory_iterator(folder_ + "/jobs")) fs::remove(entry.path());
}

void PrintServer::MakeDefault(const std::string& name) { Admin({"lpadmin", "-h", socketPath_, "-d", name}); }

void PrintServer::Disable(const std::string& name) { Admin({"cupsdisable", "-h", socketPath_, name}); }

void PrintServer::RejectJobs(const std::string& name) { Admin({"cupsreject", "-h", socketPath_, name}); }

void PrintServer::SetStateReasons(const std::string& name, const std::string& reasons) {
  // The server takes printer-state-reasons in CUPS-Add-Modify-Printer, which lpadmin sends for -o.
  Admin({"lpadmin", "-h", socketPath_, "-p", name, "-o", "printer-state-reasons=" + reasons});
}

bool PrintServer::WaitUntilIdle(const std::string& name, std::chrono::milliseconds timeout) {
  const auto deadline = steady_clock::now() + timeout;
  for (;;) {
    const CommandResult pending = RunTool({"lpstat", "-h", socketPath_, "-o", name});
    if (pending.status == ExitStatus::Code(0) && pending.output.empty()) return true;
    if (steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string PrintServer::PendingJobs() const {
  const CommandResult pending = RunTool({"lpstat", "-h", socketPath_, "-o"});
  return pending.output + pending.errors;
}

std::string PrintServer::PrintedFile(const std::string& name) const { return folder_ + "/printed-" + name; }

std::string PrintServer::Printed(const std::string& name) const { return FileContents(PrintedFile(name)); }

std::vector<PrintedJob> PrintServer::PrintedJobs() const {
  std::vector<PrintedJob> jobs;
  for (const auto& entry : fs::directory_iterator(folder_ + "/jobs")) {
    std::ifstream in(entry.path());
    PrintedJob job;
    job.id = std::atoi(entry.path().filename().c_str());
    std::getline(in, job.title);
    std::getline(in, job.format);
    jobs.push_back(job);
  }
  std::sort(jobs.begin(), jobs.end(), [](const PrintedJob& a, const PrintedJob& b) { return a.id < b.id; });
  return jobs;
}

std::size_t PrintServer::LogSize() const {
  std::error_code missing;
  const auto size = fs::file_size(folder_ + "/log/error_log", missing);
  return missing ? 0 : static_cast<std::size_t>(size);
}

std::string PrintServer::LogFrom(std::size_t offset) const {
  const std::string log = FileContents(folder_ + "/log/error_log");
  return offset < log.size() ? log.substr(offset) : "";
}

FrozenServer::FrozenServer(std::string socketPath) : socketPath_(std::move(socketPath)) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath_.size() >= sizeof address.sun_path) Fail("socket path too long: " + socketPath_);
  std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
  socket_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0 || bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 ||
      listen(socket_, 16) < 0) {
    const std::string error = strerror(errno);
    if (socket_ >= 0) close(socket_);
    Fail("frozen server on " + socketPath_ + ": " + error);
  }
}

FrozenServer::~FrozenServer() {
  close(socket_);
  unlink(socketPath_.c_str());
}

void UsePrintServerAt(const std::string& socketPath) {
  setenv("CUPS_SERVER", socketPath.c_str(), 1);
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  // The library settles on a server at its first use in a thread; cupsSetServer(NULL) makes it read
  // CUPS_SERVER again. Loading it here is what the program does too, so it stays loaded.
  void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return;
  using SetServer = void (*)(const char*);
  if (auto setServer = reinterpret_cast<SetServer>(dlsym(library, "cupsSetServer"))) setServer(nullptr);
}

}  // namespace test_support
