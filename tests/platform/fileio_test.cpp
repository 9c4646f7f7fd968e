// The platform's file writes and reads against links, odd files, limits, signals and locks.
#include "platform/fileio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/fileerror.h"
#include "platform/filelock.h"
#include "platform/signals.h"
#include "support/tempdir.h"

namespace pk {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The new content is one byte shorter than the old, so a file rewritten in place without being cut
// would read "new!" and fail the comparison.
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w'};
const std::vector<std::uint8_t> kOld = {'o', 'l', 'd', '!'};

std::size_t EntryCount(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Uses lstat, so for a symbolic link this is the number of the link itself and not of its target.
ino_t Inode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// Runs `body` in a child process and gives how it ended: its exit status, or 128 + signal.
template <class Body>
int InChild(Body&& body) {
  // Limits, signal handling and lock probes are tried in a child so that they do not touch the
  // test process. The body reports through its exit status, as a failed expectation in the child
  // would not reach the parent.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A body that returns counts as success. Both ways out use _exit, which does not flush the
    // output buffers copied from the parent or run its exit handlers.
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by SIGTERM, signal 15, gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A mapped file cut short by another program: a read of it through ReadMapped stops with false;
// a fault anywhere else still ends the program as it would have.
TEST(ReadMapped, AFileCutShortEndsTheReadAndOtherFaultsStillEndTheProgram) {
  TempDir dir;
  const std::string path = dir.file("mapped");
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<std::uint8_t> bytes(3 * page);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  WriteFile(path, bytes);
  std::vector<std::uint8_t> copy(bytes.size());
  {
    InputFile file(path);
    const MappedFile view(file, bytes.size());
    ASSERT_TRUE(view);
    auto read = [&] { std::memcpy(copy.data(), view.bytes().data(), copy.size()); };
    EXPECT_TRUE(ReadMapped(view.bytes(), read));
    EXPECT_EQ(copy, bytes);
    ASSERT_EQ(::truncate(path.c_str(), 0), 0) << std::strerror(errno);
    EXPECT_FALSE(ReadMapped(view.bytes(), read));
    EXPECT_FALSE(ReadMapped(view.bytes(), read));  // again: the first left nothing behind
  }
  WriteFile(path, bytes);
  const int ended = InChild([&] {
    InputFile file(path);
    const MappedFile view(file, bytes.size());
    if (!view) ::_exit(2);
    auto nothing = [] {};
    if (!ReadMapped(view.bytes(), nothing)) ::_exit(3);
    if (::truncate(path.c_str(), 0) != 0) ::_exit(4);
    static_cast<void>(*static_cast<const volatile std::uint8_t*>(view.bytes().data() + page));
  });
  EXPECT_NE(ended, 0) << "the program went on past the fault";
  EXPECT_TRUE(ended < 2 || ended > 4) << "the child could not set up: " << ended;
#ifndef __SANITIZE_ADDRESS__
  EXPECT_EQ(ended, 128 + SIGBUS);  // (the address sanitizer reports the fault and exits instead)
#endif
}

TEST(WriteFileAtomically, ALinkAtTheNameIsFollowedForAFileAndReplacedForAName) {
  TempDir dir;
  WriteFile(dir.file("target"), kOld);
  fs::create_symlink("target", dir.path() / "file-link");
  fs::create_symlink("target", dir.path() / "name-link");

  WriteFileAtomically(dir.file("file-link"), kNew, Replace::File);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "file-link"));
  EXPECT_EQ(ReadFile(dir.file("target")), kNew);

  // The old bytes are put back, so that the second half can tell an untouched target from one
  // written through the link.
  WriteFile(dir.file("target"), kOld);
  WriteFileAtomically(dir.file("name-link"), kNew, Replace::Name);
  EXPECT_FALSE(fs::is_symlink(dir.path() / "name-link"));
  EXPECT_EQ(ReadFile(dir.file("name-link")), kNew);
  EXPECT_EQ(ReadFile(dir.file("target")), kOld);
}

TEST(WriteFileAtomically, AHardLinkedFileStaysOneFileUnlessOnlyTheNameIsReplaced) {
  TempDir dir;
  WriteFile(dir.file("a"), kOld);
  fs::create_hard_link(dir.path() / "a", dir.path() / "b");
  // The inode number shows whether the file was rewritten in place: a new file renamed over the
  // name would have another one, and "b" would keep the old bytes.
  const ino_t inode = Inode(dir.file("a"));

  // Longer and then shorter than before: the file takes exactly the new length.
  const std::vector<std::uint8_t> longer(10'000, 0x5A);
  WriteFileAtomically(dir.file("a"), longer, Replace::File);
  EXPECT_EQ(ReadFile(dir.file("b")), longer);
  WriteFileAtomically(dir.file("a"), kNew, Replace::File);
  EXPECT_EQ(ReadFile(dir.file("b")), kNew);
  EXPECT_EQ(Inode(dir.file("a")), inode);
  EXPECT_EQ(EntryCount(dir.path()), 2u) << "the copy of the old bytes stayed behind";

  // Replacing the name parts the two: "a" becomes a new file, while "b" keeps what the last
  // in-place write left.
  WriteFileAtomically(dir.file("a"), kOld, Replace::Name);
  EXPECT_EQ(ReadFile(dir.file("a")), kOld);
  EXPECT_EQ(ReadFile(dir.file("b")), kNew);
}

TEST(WriteFileAtomically, AHardLinkedFileThatCannotBeRewrittenKeepsItsBytes) {
  TempDir dir;
  // The sizes lie on both sides of the limit of 400,000 bytes: the 600,000 new bytes run into it,
  // while the 300,000 old ones still fit when they are written back.
  const std::vector<std::uint8_t> old(300'000, 0x11);
  WriteFile(dir.file("a"), old);
  fs::create_hard_link(dir.path() / "a", dir.path() / "b");
  const std::vector<std::uint8_t> longer(600'000, 0x22);
  // The rewrite runs into the file-size limit half-way; the old bytes are written back.
  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 400'000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      WriteFileAtomically(dir.file("a"), longer, Replace::File);
    } catch (const FileError& e) {
      ::_exit(e.description() == "File too large." ? 0 : 2);
    }
    ::_exit(1);
  });
  // The child gives 0 for the expected error, 1 if the write went through and 2 for any other
  // FileError.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(dir.file("b")), old);
  EXPECT_EQ(EntryCount(dir.path()), 2u);
}

TEST(WriteFileAtomically, AFifoIsWrittenIntoNotReplaced) {
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::uint8_t> got;
  // Opening a FIFO for writing waits until someone reads it, so the reader needs a thread of its
  // own. Even Replace::Name writes into the FIFO here.
  std::thread reader([&] { got = ReadFile(fifo); });
  WriteFileAtomically(fifo, kNew, Replace::Name);
  // The join comes before `got` is looked at, since the thread writes it.
  reader.join();
  EXPECT_EQ(got, kNew);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(WriteFileAtomically, AFailureNamesTheOperationAndThePath) {
  TempDir dir;
  WriteFile(dir.file("plain"), kOld);
  try {
    WriteFileAtomically(dir.file("plain/x.dsk"), kNew);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.message(), "cannot create a temporary file in " + dir.file("plain") + ": Not a directory.");
  }
}

// One byte more than the limit lets a caller tell a file that is too long from one that just fits:
// a limit of 795,591 gives 795,592 bytes from an endless device.
TEST(ReadFileUpTo, ReadsFilesThatTellNoSizeToTheirEndButNoFurtherThanOneByteBeyondTheLimit) {
  TempDir dir;
  // More than the 65,536 bytes a Linux pipe holds by default, so the content cannot arrive in one
  // piece and the read has to go on until the end.
  const std::vector<std::uint8_t> content(70'000, 0x33);
  // Endless, and a size of 0 to fstat.
  EXPECT_EQ(ReadFileUpTo("/dev/zero", 795'591).size(), 795'592u);

  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { WriteFile(fifo, content); });
  EXPECT_EQ(ReadFileUpTo(fifo, 100'000), content);
  writer.join();
}

TEST(InputFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
  TempDir dir;
  // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(dir.file("x.dsk").c_str(), 0600), 0);
  for (const std::string& path : {dir.file("x.dsk"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    try {
      InputFile file(path);
      FAIL() << "opened";
    } catch (const FileError& e) {
      EXPECT_EQ(e.message(), "cannot open " + path + ": Not a regular file.");
    }
  }
}

// --- Signals ----------------------------------------------------------------------------------

TEST(Signals, TerminationRemovesTheTemporaryFileOfASaveInProgress) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    // The child sends one byte once its temporary file exists. Without that, the signal could
    // arrive before there was anything to remove.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ProtectFileWritesFromSignals();
      // The name is registered before the file is made, and mkstemp fills in the X's in that same
      // buffer, so the handler finds the final name there.
      TemporaryName name(dir.file("img.dsk.XXXXXX"));
      if (::mkstemp(name.data()) < 0) ::_exit(2);
      (void)!::write(ready[1], "x", 1);
      // The child stays here until the signal ends it, so no destructor runs and the removal can
      // only come from the signal handling.
      for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(EntryCount(dir.path()), 1u);
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The raw wait status is checked because the program must die of the signal itself and not
    // exit with a code after cleaning up.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the signal still ends the program";
    EXPECT_EQ(EntryCount(dir.path()), 0u) << "the temporary file stayed";
  }
}

// A signal is delivered to any thread that does not block it: while one thread holds termination
// off for a write, a signal that another thread takes waits until the write is done, then ends the
// program as it would have.
TEST(Signals, HoldingOffInOneThreadHoldsOffTheWholeProgram) {
  TempDir dir;
  int holding[2], go[2];
  ASSERT_EQ(::pipe(holding), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ProtectFileWritesFromSignals();
    std::thread writer([&] {
      const TerminationHeldOff held;
      (void)!::write(holding[1], "x", 1);
      char c = 0;
      if (::read(go[0], &c, 1) != 1) ::_exit(3);
      WriteFile(dir.file("written"), std::vector<std::uint8_t>{1});
    });
    writer.join();
    ::_exit(0);  // the signal should have ended the program when the hold ended
  }
  char c = 0;
  ASSERT_EQ(::read(holding[0], &c, 1), 1);
  ::kill(pid, SIGTERM);  // taken by the thread that waits for the writer, which blocks nothing
  const auto ignored = std::signal(SIGPIPE, SIG_IGN);
  const bool sent = ::write(go[1], "x", 1) == 1;
  std::signal(SIGPIPE, ignored);
  int status = 0;
  ::waitpid(pid, &status, 0);
  for (int fd : {holding[0], holding[1], go[0], go[1]}) ::close(fd);
  EXPECT_TRUE(sent);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
      << "status " << status << ": the signal still ends the program, once the write is done";
  EXPECT_TRUE(std::filesystem::exists(dir.file("written"))) << "the write on hold was cut off";
}

TEST(Signals, AWriteBeyondTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
  TempDir dir;
  const int status = InChild([&] {
    // SIGXFSZ is not ignored by the test here; this call alone has to keep it from ending the
    // child.
    ProtectFileWritesFromSignals();
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      WriteFileAtomically(dir.file("big"), std::vector<std::uint8_t>(5000, 1));
    } catch (const FileError& e) {
      ::_exit(e.description() == "File too large." ? 0 : 2);
    }
    ::_exit(1);
  });
  EXPECT_EQ(status, 0);
  // Neither the target nor a temporary file is left.
  EXPECT_EQ(EntryCount(dir.path()), 0u);
}

// --- Locks -----------------------------------------------------------------------------------

// True when another process could take the lock on the file the path names now.
bool LockIsFree(const std::string& path) {
  // The child opens the file anew, because flock locks belong to an open file and a descriptor
  // inherited from the parent would share its lock. A lock the probe gains ends with the child.
  return InChild([&] {
           const int fd = ::open(path.c_str(), O_RDONLY);
           ::_exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
         }) == 0;
}

TEST(FileLock, WaitsForTheHolderAndFollowsAFileRenamedOverThePath) {
  TempDir dir;
  const std::string path = dir.file("img.dsk");
  WriteFile(path, kOld);
  // A missing file is no error for a lock; it is just not held.
  EXPECT_FALSE(FileLock(dir.file("none.dsk")).held());

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    {
      FileLock lock(path);
      (void)!::write(ready[1], "x", 1);
      // The parent starts its clock only after the byte arrives, so it asks for 200 of these 300
      // milliseconds and leaves room for a late start.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // A save of the holder's: a new file takes the path while the old one is locked.
      WriteFile(dir.file("new"), kNew);
      ::rename(dir.file("new").c_str(), path.c_str());
    }
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const auto start = std::chrono::steady_clock::now();
  {
    // This first waits on the old file. When that is released, the path already names another
    // file, so the lock has to be taken again on the new one.
    FileLock lock(path);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(ReadFile(path), kNew);
    // The probe opens the path afresh and so tests the new file; a lock still on the old one would
    // leave it free.
    EXPECT_FALSE(LockIsFree(path)) << "the lock stayed on the replaced file";
  }
  EXPECT_TRUE(LockIsFree(path));
  int status = 0;
  ::waitpid(holder, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(FileLock, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("x.dsk").c_str(), 0600), 0);
  // A lock meant for a change throws for a FIFO or a folder, and does so without waiting for a
  // writer on the FIFO.
  EXPECT_THROW(FileLock lock(dir.file("x.dsk")), FileError);
  EXPECT_THROW(FileLock lock(dir.path().string()), FileError);
}

// Whether another process could take the lock of this kind on the file now, without waiting.
bool CouldLock(const std::string& path, int kind) {
  return InChild([&] {
           const int fd = ::open(path.c_str(), O_RDONLY);
           ::_exit(::flock(fd, kind | LOCK_NB) == 0 ? 0 : 1);
         }) == 0;
}

// Readers share the file with each other and keep a change out; a change keeps readers out.
TEST(FileLock, ASharedLockLetsReadersInAndKeepsAWriterOut) {
  TempDir dir;
  const std::string path = dir.file("img.dsk");
  WriteFile(path, kOld);
  {
    const FileLock reader(path, LockKind::Shared);
    EXPECT_TRUE(reader.held());
    EXPECT_TRUE(CouldLock(path, LOCK_SH));
    EXPECT_FALSE(CouldLock(path, LOCK_EX));
  }
  {
    // Without a kind the lock is exclusive, so even a shared probe fails.
    const FileLock writer(path);
    EXPECT_FALSE(CouldLock(path, LOCK_SH));
  }
  EXPECT_TRUE(CouldLock(path, LOCK_EX));
}

// A reader's lock leaves what is no regular file to the read, which says what is wrong with it:
// a FIFO or a device is read as it comes.
TEST(FileLock, ASharedLockPassesOverWhatIsNotARegularFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("x.dsk").c_str(), 0600), 0);
  EXPECT_FALSE(FileLock(dir.file("x.dsk"), LockKind::Shared).held());
  EXPECT_FALSE(FileLock(dir.path().string(), LockKind::Shared).held());
  EXPECT_FALSE(FileLock(dir.file("none.dsk"), LockKind::Shared).held());
  // A device, a FIFO, a folder and a missing file all give a lock that is not held, and none of
  // them throws.
  EXPECT_FALSE(FileLock("/dev/null", LockKind::Shared).held());
}

}  // namespace
}  // namespace pk
