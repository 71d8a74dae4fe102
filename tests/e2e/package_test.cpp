// The Debian package, built as Debian builds it (dpkg-buildpackage, through tools/build-package):
// the same bits from two folders, at two times and under two umasks; nothing for lintian, blhc or
// hardening-check to say; its files and dependencies; and (as root, as in CI) installed with apt-get,
// run, and purged without a trace. The installing is done in a throwaway Debian root of this machine's
// own release, never on the machine that runs the tests. And (as root) its source package built as
// Debian's buildds build it, with its suite, in a fresh root that holds only what it declares; the
// package's own tests run on the result by autopkgtest, and piuparts installing and purging it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_under_test.h"
#include "support/keys.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/throwaway_root.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::CommandOptions;
using test_support::CommandResult;
using test_support::ExitStatus;

CommandResult RunTool(std::vector<std::string> command, std::chrono::seconds timeout = std::chrono::seconds(120)) {
  return test_support::RunTool(std::move(command), timeout);
}

// The names in a Depends field, without their versions.
std::set<std::string> PackageNames(const std::string& field) {
  std::set<std::string> names;
  std::istringstream entries(field);
  std::string entry;
  while (std::getline(entries, entry, ',')) {
    std::istringstream words(entry);
    std::string name;
    if (words >> name) names.insert(name);
  }
  return names;
}

// What a .deb holds: each entry's permissions, owner and path (with a link's target), as dpkg-deb
// lists them, without the sizes and dates of a particular build.
std::vector<std::string> FileList(const fs::path& deb) {
  std::vector<std::string> entries;
  std::istringstream listing(RunTool({"dpkg-deb", "-c", deb.string()}).output);
  std::string line;
  while (std::getline(listing, line)) {
    std::istringstream fields(line);
    std::string permissions, owner, size, date, time;
    fields >> permissions >> owner >> size >> date >> time;
    std::string path;
    std::getline(fields >> std::ws, path);
    entries.push_back(permissions + " " + owner + " " + path);
  }
  return entries;
}

// Every entry of the package, as FileList gives it: folders and files as Debian wants them, owned by
// root, nothing writable but by its owner. Both the packager's build and the buildd's hold exactly these.
const std::vector<std::string> kShippedFiles = {
    "drwxr-xr-x root/root ./",
    "drwxr-xr-x root/root ./usr/",
    "drwxr-xr-x root/root ./usr/bin/",
    "-rwxr-xr-x root/root ./usr/bin/morse-numbers",
    "drwxr-xr-x root/root ./usr/share/",
    "drwxr-xr-x root/root ./usr/share/applications/",
    "-rw-r--r-- root/root ./usr/share/applications/org.example.morse_numbers.desktop",
    "drwxr-xr-x root/root ./usr/share/doc/",
    "drwxr-xr-x root/root ./usr/share/doc/morse-numbers/",
    "-rw-r--r-- root/root ./usr/share/doc/morse-numbers/README.md.gz",
    "-rw-r--r-- root/root ./usr/share/doc/morse-numbers/changelog.gz",
    "-rw-r--r-- root/root ./usr/share/doc/morse-numbers/copyright",
    "drwxr-xr-x root/root ./usr/share/lintian/",
    "drwxr-xr-x root/root ./usr/share/lintian/overrides/",
    "-rw-r--r-- root/root ./usr/share/lintian/overrides/morse-numbers",
    "drwxr-xr-x root/root ./usr/share/man/",
    "drwxr-xr-x root/root ./usr/share/man/man1/",
    "-rw-r--r-- root/root ./usr/share/man/man1/morse-numbers.1.gz",
    "drwxr-xr-x root/root ./usr/share/metainfo/",
    "-rw-r--r-- root/root ./usr/share/metainfo/org.example.morse_numbers.metainfo.xml",
};

struct PackageBuild {
  CommandResult run;  // its output is the build log
  fs::path deb;
  fs::path changes;
};

// The package and its .changes in `folder`, where `run` built them.
PackageBuild FindPackage(const fs::path& folder, CommandResult run) {
  PackageBuild build{std::move(run), {}, {}};
  if (!fs::is_directory(folder)) return build;
  const std::string stem = "morse-numbers_" MORSE_VERSION "_";
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(stem)) continue;
    if (entry.path().extension() == ".deb") build.deb = entry.path();
    if (entry.path().extension() == ".changes") build.changes = entry.path();
  }
  return build;
}

// The package built into `folder` without the suite (this suite is what it would run) and with no
// SOURCE_DATE_EPOCH, as a packager's shell has none, under the given umask.
PackageBuild BuildPackage(const fs::path& folder, const std::string& umask) {
  CommandOptions options;
  options.command = {"sh",
                     "-c",
                     "umask $0 && exec \"$@\" 2>&1",
                     umask,
                     std::string(MORSE_SOURCE_DIR) + "/tools/build-package",
                     folder.string()};
  const unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  options.environment = {{"PATH", test_support::kSystemPath},
                         {"DEB_BUILD_OPTIONS", "nocheck parallel=" + std::to_string(jobs)}};
  options.timeout = std::chrono::minutes(10);
  return FindPackage(folder, test_support::RunCommand(options));
}

// A minimal root of this machine's Debian release with man-db, made once for this build folder: about
// 200 MB unpacked, and making it takes a download.
fs::path PackageRootTarball() {
  fs::path tarball = fs::path(MORSE_BUILD_DIR) / "package-root.tar";
  if (fs::exists(tarball)) return tarball;
  const fs::path part = tarball.string() + ".part";
  const CommandResult made = RunTool(
      {std::string(MORSE_SOURCE_DIR) + "/tools/debian-root", "host", part.string(), "man-db"}, std::chrono::minutes(8));
  if (made.status != ExitStatus::Code(0)) {
    std::cerr << "tools/debian-root: " << made.output << made.errors;
    fs::remove(part);
    return {};
  }
  fs::rename(part, tarball);
  return tarball;
}

void ExpectInstallsRunsAndPurgesCleanly(const fs::path& package) {
  const fs::path tarball = PackageRootTarball();
  ASSERT_FALSE(tarball.empty()) << "cannot make a Debian root to install the package in";
  const test_support::ThrowawayRoot root(tarball);
  fs::copy_file(package, root.Path() / "tmp" / package.filename());
  const std::string packageInRoot = "/tmp/" + package.filename().string();
  // No pseudo-terminal for dpkg: the root has no devpts mounted, and needs none.
  const CommandResult install = root.Run({"apt-get", "install", "-y", "-q", "-o", "Dpkg::Use-Pty=0", packageInRoot});
  ASSERT_EQ(install.status, ExitStatus::Code(0)) << install.output << install.errors;
  EXPECT_EQ(install.errors.find("E: "), std::string::npos) << install.errors;
  EXPECT_EQ(root.Run({"man", "-w", "morse-numbers"}).output, "/usr/share/man/man1/morse-numbers.1.gz\n");

  test_support::PtyOptions options = ProgramOptions();
  options.command = root.Chrooted({"/usr/bin/env", "--chdir=/root", "morse-numbers"});
  options.environment["PATH"] = test_support::kSystemPath;
  {
    test_support::PtySession session(options);
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type("1" + std::string(test_support::keys::kEnter) + "f");
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  }
  EXPECT_EQ(fs::file_size(root.Path() / "root/NUMBERS.TXT"), 64u);

  const CommandResult purge = root.Run({"apt-get", "purge", "-y", "-q", "-o", "Dpkg::Use-Pty=0", "morse-numbers"});
  ASSERT_EQ(purge.status, ExitStatus::Code(0)) << purge.output << purge.errors;
  for (const char* path :
       {"usr/bin/morse-numbers", "usr/share/man/man1/morse-numbers.1.gz", "usr/share/doc/morse-numbers"}) {
    EXPECT_FALSE(fs::exists(root.Path() / path)) << path << " is left behind";
  }
  EXPECT_NE(root.Run({"dpkg", "-s", "morse-numbers"}).status, ExitStatus::Code(0));
}

TEST(PackageEndToEnd, BuildsTheSameHardenedLintianCleanPackageAnywhereAndInstallsRunsAndPurgesCleanly) {
  test_support::TempFolder first;
  test_support::TempFolder second;
  const PackageBuild built = BuildPackage(first.Path() / "here", "022");
  ASSERT_EQ(built.run.status, ExitStatus::Code(0)) << built.run.output;
  ASSERT_FALSE(built.deb.empty()) << built.run.output;
  ASSERT_FALSE(built.changes.empty()) << built.run.output;
  const PackageBuild again = BuildPackage(second.Path() / "somewhere/else", "002");
  ASSERT_EQ(again.run.status, ExitStatus::Code(0)) << again.run.output;
  ASSERT_FALSE(again.deb.empty()) << again.run.output;
  EXPECT_TRUE(test_support::FileContents(built.deb) == test_support::FileContents(again.deb))
      << "the two builds differ: " << RunTool({"cmp", built.deb.string(), again.deb.string()}).output;

  // Debian's checkers: lintian on the upload, with its default profile; blhc on the build log (every
  // compiler and linker line got the flags); hardening-check on the shipped binary.
  const CommandResult lint = RunTool({"lintian", "--fail-on", "error,warning", built.changes.string()});
  EXPECT_EQ(lint.status, ExitStatus::Code(0)) << lint.output << lint.errors;
  EXPECT_EQ(lint.output, "");
  const fs::path log = first.Path() / "build.log";
  std::ofstream(log) << built.run.output;
  const CommandResult flags = RunTool({"blhc", "--all", log.string()});
  EXPECT_EQ(flags.status, ExitStatus::Code(0)) << flags.output;
  EXPECT_EQ(flags.output, "");
  const fs::path unpacked = first.Path() / "unpacked";
  ASSERT_EQ(RunTool({"dpkg-deb", "-x", built.deb.string(), unpacked.string()}).status, ExitStatus::Code(0));
  // The five features every Debian release's flags give; hardening-check's verdict as a whole also counts
  // features one release's compiler or hardening-check has and the other's lacks.
  const std::string report = RunTool({"hardening-check", (unpacked / "usr/bin/morse-numbers").string()}).output;
  for (const char* feature :
       {"Position Independent Executable: yes", "Stack protected: yes", "Fortify Source functions: yes",
        "Read-only relocations: yes", "Immediate binding: yes"}) {
    EXPECT_NE(report.find(feature), std::string::npos) << report;
  }

  // The C++ runtime is linked in; the C library and terminfo are all the program loads at start.
  const std::string depends = RunTool({"dpkg-deb", "-f", built.deb.string(), "Depends"}).output;
  EXPECT_EQ(PackageNames(depends), (std::set<std::string>{"libc6", "libtinfo6"})) << depends;
  EXPECT_EQ(RunTool({"dpkg-deb", "-f", built.deb.string(), "Recommends"}).output, "libcups2\n")
      << "printing is loaded only when chosen";
  // The archive learns that the C++ runtime is linked in: the gcc source, at its version, whose
  // libstdc++.a the build linked.
  const std::string runtime =
      RunTool({"sh", "-c",
               "dpkg-query -W -f '${source:Package} (= ${source:Version})' "
               "\"$(dpkg -S \"$(realpath \"$(g++ -print-file-name=libstdc++.a)\")\" | cut -d: -f1)\""})
          .output;
  EXPECT_EQ(RunTool({"dpkg-deb", "-f", built.deb.string(), "Static-Built-Using"}).output, runtime + "\n");
  EXPECT_EQ(RunTool({"dpkg-deb", "-f", built.deb.string(), "Version"}).output, MORSE_VERSION "\n");
  EXPECT_EQ(FileList(built.deb), kShippedFiles);

  if (::geteuid() != 0) GTEST_SKIP() << "installing the package in a root of its own needs root, as CI has it";
  ExpectInstallsRunsAndPurgesCleanly(built.deb);
}

// The end of a long build log, where its failure is told.
std::string Tail(const std::string& log, std::size_t bytes = 20000) {
  return log.size() <= bytes ? log : "[...]\n" + log.substr(log.size() - bytes);
}

// A tool of tools/ on the built package, in fresh roots of this machine's release.
CommandResult RunOnPackage(const std::string& tool, const fs::path& deb, std::chrono::minutes timeout) {
  CommandOptions options;
  options.command = {std::string(MORSE_SOURCE_DIR) + "/tools/" + tool, "host", deb.string()};
  options.environment = {{"PATH", test_support::kSystemPath}};
  options.timeout = timeout;
  return test_support::RunCommand(options);
}

// Its log on failure.
void ExpectPassed(const std::string& tool, const CommandResult& run) {
  EXPECT_FALSE(run.timedOut) << tool << ":\n" << Tail(run.output);
  EXPECT_EQ(run.status, ExitStatus::Code(0)) << tool << ":\n" << Tail(run.output) << run.errors;
}

TEST(PackageEndToEnd, TheSourcePackageBuildsAsDebiansBuilddsBuildItAndPassesAutopkgtestAndPiuparts) {
  if (::geteuid() != 0) GTEST_SKIP() << "a build root with mounts and a network of its own needs root, as CI has it";
  test_support::TempFolder folder;
  const fs::path source = folder.Path() / "source";
  const CommandResult sourced = RunTool({std::string(MORSE_SOURCE_DIR) + "/tools/build-source", source.string()});
  ASSERT_EQ(sourced.status, ExitStatus::Code(0)) << sourced.output << sourced.errors;
  const fs::path dsc = source / ("morse-numbers_" MORSE_VERSION ".dsc");
  ASSERT_TRUE(fs::exists(dsc)) << sourced.output;

  // The whole suite, in a root of this machine's release that has only build-essential and the
  // Build-Depends, with no network, as a normal user; DEB_BUILD_OPTIONS unset, as a buildd's.
  CommandOptions options;
  options.command = {std::string(MORSE_SOURCE_DIR) + "/tools/build-in-root", "host", dsc.string(),
                     (folder.Path() / "buildd").string()};
  options.environment = {{"PATH", test_support::kSystemPath}};
  options.timeout = std::chrono::minutes(25);
  const PackageBuild buildd = FindPackage(folder.Path() / "buildd", test_support::RunCommand(options));
  ASSERT_FALSE(buildd.run.timedOut) << Tail(buildd.run.output);
  ASSERT_EQ(buildd.run.status, ExitStatus::Code(0)) << Tail(buildd.run.output) << buildd.run.errors;
  EXPECT_NE(buildd.run.output.find("100% tests passed"), std::string::npos)
      << "the build ran no suite: " << Tail(buildd.run.output);
  ASSERT_FALSE(buildd.deb.empty()) << Tail(buildd.run.output);
  ASSERT_FALSE(buildd.changes.empty()) << Tail(buildd.run.output);

  EXPECT_EQ(FileList(buildd.deb), kShippedFiles) << "the buildd's package holds other files than the packager's";

  // What Debian's CI and its install checker do with it: the package's own tests (debian/tests) on the
  // installed package, as root and as a normal user; installed, removed and purged, leaving nothing.
  // piuparts runs beside autopkgtest: its installs and purges wait on the disk and the archive far more
  // than on the processors.
  std::future<CommandResult> piuparts =
      std::async(std::launch::async, RunOnPackage, "piuparts-in-root", buildd.deb, std::chrono::minutes(8));
  ExpectPassed("autopkgtest-in-root", RunOnPackage("autopkgtest-in-root", buildd.deb, std::chrono::minutes(20)));
  ExpectPassed("piuparts-in-root", piuparts.get());
}

}  // namespace
}  // namespace e2e
