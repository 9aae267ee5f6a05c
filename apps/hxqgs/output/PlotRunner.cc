// Plot script launcher.
#include "output/PlotRunner.hh"

#include "output/SignalCleanup.hh"
#include "output/StopRequest.hh"

#include <csignal>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, handed to posix_spawn so that the script inherits it.
extern char** environ;

namespace hxqgs {

#ifndef HXQGS_SOURCE_PLOT_SCRIPT
#define HXQGS_SOURCE_PLOT_SCRIPT ""
#endif

namespace fs = std::filesystem;

const std::vector<std::string>& PlotRunner::PlotNames() {
  static const std::vector<std::string> names = {
      "multiplicities.png",  "strings_per_event.png",   "string_mass.png",
      "string_rapidity.png", "impact_parameter.png",    "balance.png",
      "dnch_deta.png",       "charged_multiplicity.png"};
  return names;
}

// Looks beside the running executable first and then at the path set at build time. The error_code
// overloads keep an unreadable link or a missing file from throwing; the search just moves on. An
// empty result makes Run report that the script was not found.
std::string PlotRunner::FindScript() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = self.parent_path() / "plot_hxqgs.py";
    if (fs::is_regular_file(beside, ec)) {
      return beside.string();
    }
  }
  const fs::path source(HXQGS_SOURCE_PLOT_SCRIPT);
  if (!source.empty() && fs::is_regular_file(source, ec)) {
    return source.string();
  }
  return {};
}

// The fallback is a bare name without a slash, which tells Spawn to search PATH for it.
std::string PlotRunner::Interpreter() {
  return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// Arranges the script's command line as the histogram file followed by --output-dir and the
// directory, and leaves the rest to the general Run.
PlotRunner::Result PlotRunner::Run(const std::string& script, const std::string& histograms,
                                   const std::string& directory) {
  return Run(script, {histograms, "--output-dir", directory});
}

namespace {

// Starts the interpreter on the script with its standard output on writeFd and, unless
// negative, the directory open as directoryFd on PlotRunner::DirectoryDescriptor (directoryFd
// must differ from that number: dup2 onto itself would keep it closed on exec); 0 or an errno.
int Spawn(const std::string& interpreter, const std::string& script,
          const std::vector<std::string>& arguments, int readFd, int writeFd, int directoryFd,
          pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, readFd);
  posix_spawn_file_actions_adddup2(&actions, writeFd, STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, writeFd);
  if (directoryFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, directoryFd, PlotRunner::DirectoryDescriptor);
  }
  // The script starts with the default actions, whatever the driver ignores (SIGPIPE).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signo : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&defaults, signo);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> words = {interpreter, script};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) {
    argv.push_back(w.data());
  }
  argv.push_back(nullptr);
  const int rc =
      interpreter.find('/') != std::string::npos
          ? posix_spawn(&pid, interpreter.c_str(), &actions, &attributes, argv.data(), environ)
          : posix_spawnp(&pid, interpreter.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return rc;
}

// Everything the script writes until it closes its output; a raised flag asks it to stop.
std::string ReadOutput(int fd, pid_t pid, const StopRequest* interrupt, bool& interrupted) {
  std::string output;
  char buffer[4096];
  for (;;) {
    if (interrupt != nullptr && interrupt->IsRaised() && !interrupted) {
      // The script removes its temporary file on SIGTERM; its finished plots stay.
      ::kill(pid, SIGTERM);
      interrupted = true;
    }
    // Woken at least every 100 ms to look at the flag, whenever the signal arrived.
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, 100);
    if (ready <= 0) {
      if (ready < 0 && errno != EINTR) {
        break;
      }
      continue;
    }
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return output;
}

// The plots the script named, one a line, and why it fell short if it did.
void ReadResult(const std::string& output, int status, PlotRunner::Result& result) {
  // The exit code has a meaning only after a normal exit; -1 stands for any other end.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) {
      result.plots.push_back(line);
    }
  }
  // Tested first, because the SIGTERM sent by ReadOutput could otherwise show up as "ended by
  // signal 15". The plots already listed are kept.
  if (result.interrupted) {
    result.error = "interrupted";
  } else if (WIFSIGNALED(status)) {
    result.error = std::string("plot script ended by signal ") + std::to_string(WTERMSIG(status));
  } else if (result.exitStatus != 0) {
    result.error = "plot script ended with status " + std::to_string(result.exitStatus);
  }
}

} // namespace

PlotRunner::Result PlotRunner::RunInDirectory(const std::string& script, int directory,
                                              const std::string& histograms,
                                              const StopRequest* interrupt) {
  // "--" first: a name is never taken for an option, whatever it starts with.
  return Run(script, {"--dir-fd", std::to_string(DirectoryDescriptor), "--", histograms}, interrupt,
             directory);
}

PlotRunner::Result PlotRunner::Run(const std::string& script,
                                   const std::vector<std::string>& arguments,
                                   const StopRequest* interrupt, int directory) {
  Result result;
  if (script.empty()) {
    result.error = "plot script plot_hxqgs.py not found";
    return result;
  }
  // Above the number the script gets it as, which must not be the number it has here.
  const int inherited = directory >= 0 ? ::fcntl(directory, F_DUPFD_CLOEXEC, 10) : -1;
  if (directory >= 0 && inherited < 0) {
    result.error = std::string("cannot pass the output directory: ") + std::strerror(errno);
    return result;
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.error = std::string("pipe: ") + std::strerror(errno);
    if (inherited >= 0) {
      ::close(inherited);
    }
    return result;
  }
  const std::string interpreter = Interpreter();
  pid_t pid = 0;
  const int rc = Spawn(interpreter, script, arguments, pipeFds[0], pipeFds[1], inherited, pid);
  ::close(pipeFds[1]);
  if (inherited >= 0) {
    ::close(inherited);
  }
  if (rc != 0) {
    ::close(pipeFds[0]);
    result.error = "cannot start " + interpreter + ": " + std::strerror(rc);
    return result;
  }
  result.ran = true;
  SignalCleanup::SetChild(pid);
  const std::string output = ReadOutput(pipeFds[0], pid, interrupt, result.interrupted);
  ::close(pipeFds[0]);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      SignalCleanup::SetChild(0);
      result.error = std::string("waitpid: ") + std::strerror(errno);
      return result;
    }
  }
  SignalCleanup::SetChild(0);
  ReadResult(output, status, result);
  return result;
}

} // namespace hxqgs
