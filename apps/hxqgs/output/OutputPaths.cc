// Checks of the output paths on the file system, before the run creates anything.
#include "output/OutputPaths.hh"

#include "options/FileKind.hh"
#include "options/RunConfiguration.hh"
#include "output/AtomicFile.hh"
#include "output/OutputDirectory.hh"
#include "output/PlotRunner.hh"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hxqgs {

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

// The nearest existing ancestor of a path (the path itself when it exists).
fs::path ExistingAncestor(fs::path p) {
  std::error_code ec;
  p = fs::absolute(p, ec);
  while (!p.empty() && !fs::exists(p, ec)) {
    const fs::path parent = p.parent_path();
    if (parent == p) {
      break;
    }
    p = parent;
  }
  return p;
}

bool Writable(const fs::path& p) {
  return ::access(p.c_str(), W_OK | X_OK) == 0;
}

// The absolute, normalised form of a path, without a trailing separator; its links resolved
// where the system can (not beyond PATH_MAX, which a deep working directory passes).
fs::path Normal(const fs::path& p) {
  std::error_code ec;
  fs::path n = fs::absolute(p, ec);
  if (ec) {
    n = p;
  }
  const fs::path resolved = fs::weakly_canonical(n, ec);
  if (!ec) {
    n = resolved;
  }
  n = n.lexically_normal();
  if (n.filename().empty() && n.has_parent_path()) {
    n = n.parent_path();
  }
  return n;
}

// Whether two paths name the same directory: by device and inode when both exist (links and
// bind mounts included), else by their normalised absolute paths.
bool SameDirectory(const fs::path& a, const fs::path& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  return Normal(a) == Normal(b);
}

// Whether `inner` lies in `outer` (or is it), by normalised absolute paths.
bool Contains(const fs::path& outer, const fs::path& inner) {
  const fs::path o = Normal(outer);
  const fs::path i = Normal(inner);
  if (o.empty() || o.is_absolute() != i.is_absolute()) {
    return false;
  }
  auto oi = o.begin();
  auto ii = i.begin();
  for (; oi != o.end() && ii != i.end(); ++oi, ++ii) {
    if (*oi != *ii) {
      return false;
    }
  }
  return oi == o.end();
}

// What the directory holds besides a lock file and the temporaries of a killed run, which a run
// takes over or removes (a live holder refuses the run when the lock is taken).
std::vector<std::string> Contents(const fs::path& dir) {
  std::vector<std::string> names;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name != OutputDirectory::LockFile && !(fd >= 0 && OutputDirectory::IsLeftover(fd, name))) {
      names.push_back(name);
    }
  }
  if (fd >= 0) {
    ::close(fd);
  }
  return names;
}

// The hidden names among them, which ls does not show, for the refusal: " (it holds .a, .b)".
std::string NameHidden(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::string hidden;
  std::size_t count = 0;
  for (const std::string& n : names) {
    if (n[0] == '.' && ++count <= 4) {
      hidden += (hidden.empty() ? "" : ", ") + n;
    }
  }
  if (count > 4) {
    hidden += " and " + std::to_string(count - 4) + " more";
  }
  return count == 0 ? std::string() : " (it holds the hidden " + hidden + ")";
}

} // namespace

std::vector<std::string> OutputPaths::Names() {
  std::vector<std::string> names = {SummaryFile, HistogramFile, OutputDirectory::LockFile};
  for (const std::string& p : PlotRunner::PlotNames()) {
    names.push_back(p);
  }
  return names;
}

namespace {

// The output directory: names short enough, and an empty directory to write into or a place
// to create one.
Check CheckOutputDirectory(const RunConfiguration& c, const fs::path& out) {
  std::error_code ec;
  for (const std::string& name : OutputPaths::Names()) {
    const std::string why = AtomicFile::CheckLength((out / name).string());
    if (!why.empty()) {
      return Check::Refuse("--output: " + Quote(c.outputDirectory) + ": " + why);
    }
  }
  const bool outExists = fs::exists(out, ec);
  if (outExists) {
    if (!fs::is_directory(out, ec)) {
      return Check::Refuse("--output: " + Quote(c.outputDirectory) +
                           " exists and is not a directory");
    }
    const std::vector<std::string> contents = Contents(out);
    if (!contents.empty() && !c.force) {
      return Check::Refuse("--output: directory " + Quote(c.outputDirectory) +
                           " exists and is not empty" + NameHidden(contents) +
                           "; accepts a new or empty directory, or give --force to write into it");
    }
    if (!Writable(out)) {
      return Check::Refuse("--output: directory " + Quote(c.outputDirectory) + " is not writable");
    }
  } else {
    const fs::path ancestor = ExistingAncestor(out);
    if (!fs::is_directory(ancestor, ec)) {
      return Check::Refuse("--output: cannot create " + Quote(c.outputDirectory) + ": " +
                           Quote(ancestor.string()) + " is not a directory");
    }
    if (!Writable(ancestor)) {
      return Check::Refuse("--output: cannot create " + Quote(c.outputDirectory) + ": " +
                           Quote(ancestor.string()) + " is not writable");
    }
  }
  return {};
}

// Where the HepMC3 file goes: a file name, clear of the output directory and of the run's own
// outputs, in a writable directory.
Check CheckHepMCPlace(const RunConfiguration& c, const fs::path& out) {
  std::error_code ec;
  const fs::path file(c.hepmcPath);
  const std::string name = file.filename().string();
  const std::string quoted = Quote(c.hepmcPath);
  if (name.empty() || name == "." || name == "..") {
    return Check::Refuse("--hepmc: " + quoted + " names a directory; accepts a file name");
  }
  const std::string tooLong = AtomicFile::CheckLength(c.hepmcPath);
  if (!tooLong.empty()) {
    return Check::Refuse("--hepmc: " + quoted + ": " + tooLong);
  }
  if (Contains(file, out) || SameDirectory(file, out)) {
    return Check::Refuse("--hepmc: " + quoted +
                         " is the output directory or contains it; accepts a file name");
  }
  fs::path dir = file.parent_path();
  if (dir.empty()) {
    dir = ".";
  }
  const bool inOutput = SameDirectory(dir, out);
  if (inOutput) {
    for (const std::string& output : OutputPaths::Names()) {
      if (name == output) {
        return Check::Refuse("--hepmc: " + quoted + " is also an output of the run (" + output +
                             " in the output directory); accepts another name");
      }
    }
  } else {
    // The output directory is created just before the run, so a file in it is fine.
    if (!fs::is_directory(dir, ec)) {
      return Check::Refuse("--hepmc: directory " + Quote(dir.string()) + " of " + quoted +
                           " does not exist");
    }
    if (!Writable(dir)) {
      return Check::Refuse("--hepmc: directory " + Quote(dir.string()) + " is not writable");
    }
  }
  return {};
}

// What is already at the HepMC3 path: nothing, something written in place, or a file that only
// --force replaces.
Check CheckHepMCReplacement(const RunConfiguration& c) {
  const std::string quoted = Quote(c.hepmcPath);
  struct stat target {};
  if (::stat(c.hepmcPath.c_str(), &target) == 0) {
    if (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode)) {
      return {}; // written in place, nothing is replaced
    }
    if (!S_ISREG(target.st_mode)) {
      return Check::Refuse("--hepmc: " + quoted + " is " + FileKind(target.st_mode) +
                           "; accepts a regular file, a FIFO or a character device");
    }
  }
  struct stat link {};
  if (::lstat(c.hepmcPath.c_str(), &link) == 0 && !c.force) {
    // A symbolic link counts as existing even when it points nowhere.
    return Check::Refuse("--hepmc: file " + quoted +
                         " exists; accepts a new file, or give --force to overwrite it");
  }
  return {};
}

} // namespace

Check OutputPaths::CheckOutputs(const RunConfiguration& c) {
  if (c.outputDirectory.empty()) {
    return Check::Refuse("--output: expected a directory name");
  }
  const fs::path out(c.outputDirectory);
  Check check = CheckOutputDirectory(c, out);
  if (!check.ok || c.hepmcPath.empty()) {
    return check;
  }
  check = CheckHepMCPlace(c, out);
  if (!check.ok) {
    return check;
  }
  return CheckHepMCReplacement(c);
}

Check OutputPaths::CheckRankFile(const RunConfiguration& c, const std::string& rankPath) {
  std::error_code ec;
  if (c.force || rankPath == c.hepmcPath || !fs::exists(rankPath, ec)) {
    return {};
  }
  return Check::Refuse("--hepmc: file '" + rankPath +
                       "' exists; accepts a new file, or give --force to overwrite it");
}

} // namespace hxqgs
