#pragma once

#ifdef _WIN32
#include <windows.h>

#include <thread>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pk::test {

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

#ifdef _WIN32

// A program of the build folder, given by its path relative to the folder of the running test
// program: the build's absolute paths are the host's, which Windows programs under Wine cannot
// start.
inline std::string ProgramBesideThisOne(const std::string& relative) {
  char self[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string path(self, n);
  return path.substr(0, path.find_last_of("\\/") + 1) + relative;
}

// One argument as the C runtime's command-line parser reads it back: quoted when it holds blanks
// or quotes, with backslashes doubled where they come before a quote.
inline std::string QuoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string out = "\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < arg.size() && arg[i] == '\\') {
      ++i;
      ++backslashes;
    }
    if (i == arg.size()) {
      out.append(backslashes * 2, '\\');
      break;
    }
    out.append(arg[i] == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    out += arg[i];
  }
  return out + "\"";
}

// The system's text for an error code of GetLastError(), without its line break.
inline std::string SystemErrorText(DWORD error) {
  char* text = nullptr;
  const DWORD n = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = n > 0 && text ? std::string(text, n) : std::string("no text for this error");
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

// How often a start that failed is tried again, and the pause before each new try.
inline constexpr int kStartAttempts = 5;
inline constexpr DWORD kStartPauseMs = 200;

inline void ReadAllFrom(HANDLE pipe, std::string& into) {
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
}

// Runs a program with the arguments in the folder `cwd`, with nothing on its standard input, and
// collects its standard output and error. A relative program path is taken from the folder of
// the running test program, as the build's absolute paths are the host's.
inline ProcessResult RunProcess(const std::string& given, const std::vector<std::string>& args,
                                const std::string& cwd = {}) {
  const bool relative = given.size() < 2 || (given[1] != ':' && given[0] != '\\' && given[0] != '/');
  const std::string program = relative ? ProgramBesideThisOne(given) : given;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!::CreatePipe(&outRead, &outWrite, &inherit, 0) || !::CreatePipe(&errRead, &errWrite, &inherit, 0))
    throw std::runtime_error("CreatePipe failed");
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE nothing =
      ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  std::string commandLine = QuoteArgument(program);
  for (const auto& a : args) commandLine += " " + QuoteArgument(a);
  PROCESS_INFORMATION process{};
  // Under Wine a start now and then fails on a loaded machine while Wine's server is busy, and the
  // same start works a moment later: the cause is outside our code, so a failed start is tried
  // again a few times, each failure written to standard error with the system's reason.
  BOOL started = FALSE;
  DWORD error = 0;
  for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
    started = ::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               cwd.empty() ? nullptr : cwd.c_str(), &startup, &process);
    if (started) break;
    error = ::GetLastError();
    std::fprintf(stderr, "RunProcess: start %d of %d of %s failed: error %lu: %s\n", attempt, kStartAttempts,
                 program.c_str(), static_cast<unsigned long>(error), SystemErrorText(error).c_str());
    // A program that is not there will not appear: no point in waiting for it.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) break;
    if (attempt < kStartAttempts) ::Sleep(kStartPauseMs * static_cast<DWORD>(attempt));
  }
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  ::CloseHandle(nothing);
  if (!started) {
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    throw std::runtime_error("cannot start " + program + ": error " + std::to_string(error) + ": " +
                             SystemErrorText(error));
  }
  ProcessResult result;
  std::thread errors([&] { ReadAllFrom(errRead, result.err); });
  ReadAllFrom(outRead, result.out);
  errors.join();
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  result.status = static_cast<int>(status);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  ::CloseHandle(outRead);
  ::CloseHandle(errRead);
  return result;
}

#else

// What a child does after the fork, before it runs the program: set a limit, drop privileges.
using ChildSetup = std::function<void()>;

namespace detail {
[[noreturn]] inline void Exec(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                              const ChildSetup& setup) {
  if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
  if (setup) setup();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

inline int StatusOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}  // namespace detail

// Runs a program with the arguments (no shell) in the folder `cwd`, with nothing on its standard
// input, and collects its standard output and error.
inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::string& cwd = {}, const ChildSetup& setup = {}) {
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    int devnull = ::open("/dev/null", O_RDONLY);
    ::dup2(devnull, 0);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    detail::Exec(program, args, cwd, setup);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ProcessResult result;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = detail::StatusOf(status);
  return result;
}

// Starts a program as RunProcess does, without waiting; its output goes to /dev/null, or its
// standard output to the file `output` when one is named.
inline pid_t StartProcess(const std::string& program, const std::vector<std::string>& args,
                          const std::string& output = {}) {
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    if (!output.empty()) {
      const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) ::_exit(126);
      ::dup2(out, 1);
    }
    detail::Exec(program, args, {}, {});
  }
  return pid;
}

// Waits for a started program; gives its exit status, or 128 + signal.
inline int WaitProcess(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  return detail::StatusOf(status);
}

#endif

}  // namespace pk::test
