#include "platform/file_system.h"

#include <cerrno>
#include <filesystem>
#include <thread>

#include "posix_host.h"
#include "test_files.h"

namespace {

constexpr std::size_t kCapacity = 100;

class FileReadTest : public FileTest {
protected:
  // A buffer that shows which of its bytes a read touched.
  Bytes buffer_ = Bytes(kCapacity, 0x5A);
  FileFault fault_;
};

Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i);
  }
  return bytes;
}

TEST_F(FileReadTest, ReadsAFileOfExactlyTheSize) {
  WriteBytes(Path("in"), Counting(kCapacity));
  ASSERT_EQ(ReadFileOfSize(Path("in").c_str(), buffer_.data(), kCapacity, fault_), ReadResult::Read);
  EXPECT_EQ(buffer_, Counting(kCapacity));
}

TEST_F(FileReadTest, ReadsAWholeFileOfAtMostTheLimit) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kCapacity}) {
    SCOPED_TRACE(size);
    WriteBytes(Path("in"), Counting(size));
    Bytes bytes(3, 0x5A);
    ASSERT_EQ(ReadWholeFile(Path("in").c_str(), kCapacity, bytes, fault_), ReadResult::Read);
    EXPECT_EQ(bytes, Counting(size));
  }
}

// Each read of a file of the wrong size, with the size it was given.
struct WrongSizeCase {
  const char* read;
  std::size_t size;
};

ReadResult ReadAs(const char* read, const std::string& path, Bytes& buffer, FileFault& fault) {
  const std::string how = read;
  if (how == "exactly") {
    return ReadFileOfSize(path.c_str(), buffer.data(), kCapacity, fault);
  }
  Bytes whole;
  const ReadResult result = ReadWholeFile(path.c_str(), kCapacity, whole, fault);
  EXPECT_TRUE(whole.empty());
  return result;
}

TEST_F(FileReadTest, RefusesAFileOfAnotherSizeWithItsSizeAndReadsNothing) {
  const WrongSizeCase cases[] = {{"exactly", 0},
                                 {"exactly", kCapacity - 1},
                                 {"exactly", kCapacity + 1},
                                 {"whole", kCapacity + 1},
                                 {"whole", 100000}};
  for (const WrongSizeCase& c : cases) {
    SCOPED_TRACE(std::string(c.read) + ", " + std::to_string(c.size) + " bytes");
    WriteBytes(Path("in"), Bytes(c.size, 0x42));
    FileFault fault;
    EXPECT_EQ(ReadAs(c.read, Path("in"), buffer_, fault), ReadResult::WrongSize);
    EXPECT_EQ(fault.size, static_cast<std::int64_t>(c.size));
    EXPECT_EQ(fault.error, 0);
    EXPECT_EQ(buffer_, Bytes(kCapacity, 0x5A));
  }
}

// Past 2 GiB a 32-bit measure fails, and past 4 GiB it wraps round.
TEST_F(FileReadTest, MeasuresFilesOfMoreThan4GiB) {
  for (const std::uint64_t size : {(std::uint64_t{3} << 30), (std::uint64_t{4} << 30) + 4128}) {
    WriteSparseFile(Path("big"), size);
    for (const char* read : {"exactly", "up to", "whole"}) {
      SCOPED_TRACE(std::string(read) + ", " + std::to_string(size) + " bytes");
      FileFault fault;
      EXPECT_EQ(ReadAs(read, Path("big"), buffer_, fault), ReadResult::WrongSize);
      EXPECT_EQ(fault.size, static_cast<std::int64_t>(size));
      EXPECT_EQ(fault.error, 0);
    }
  }
}

TEST_F(FileReadTest, CannotOpenAMissingFile) {
  for (const char* read : {"exactly", "up to", "whole"}) {
    SCOPED_TRACE(read);
    FileFault fault;
    EXPECT_EQ(ReadAs(read, Path("missing"), buffer_, fault), ReadResult::CannotOpen);
    EXPECT_EQ(fault.error, ENOENT);
    EXPECT_EQ(buffer_, Bytes(kCapacity, 0x5A));
  }
}

// A FIFO has no size to measure, so it is read to its end: one of exactly the limit is taken,
// one byte more is not. The limit is the import's, 64 MiB, a whole number of the reader's chunks.
TEST_F(FileReadTest, ReadsAPipeOfExactlyTheLimitToItsEnd) {
  SKIP_WITHOUT_POSIX("FIFOs");
  constexpr std::size_t kLimit = std::size_t{64} << 20;
  for (const std::size_t size : {kLimit, kLimit + 1}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(MakeFifo(Path("pipe")));
    const Bytes sent = Patterned(size);
    std::thread writer([&] { WriteBytes(Path("pipe"), sent); });
    Bytes bytes;
    FileFault fault;
    const ReadResult result = ReadWholeFile(Path("pipe").c_str(), kLimit, bytes, fault);
    writer.join();
    if (size == kLimit) {
      EXPECT_EQ(result, ReadResult::Read);
      EXPECT_TRUE(bytes == sent);
    } else {
      EXPECT_EQ(result, ReadResult::WrongSize);
      EXPECT_EQ(fault.error, EFBIG);
      EXPECT_TRUE(bytes.empty());
    }
    std::filesystem::remove(Path("pipe"));
  }
}

// A file that holds more than it measured, as one that grew meanwhile, is never taken as its
// first bytes. Linux gives its /proc files a size of 0, whatever they hold.
TEST_F(FileReadTest, RefusesAFileThatGoesOnPastItsMeasure) {
#ifndef __linux__
  GTEST_SKIP() << "needs the files of Linux's /proc";
#endif
  for (const char* read : {"up to", "whole"}) {
    SCOPED_TRACE(read);
    FileFault fault;
    EXPECT_EQ(ReadAs(read, "/proc/self/stat", buffer_, fault), ReadResult::CannotRead);
    EXPECT_EQ(fault.error, 0);
    EXPECT_EQ(fault.trouble, FileTrouble::ChangedWhileRead);
  }
}

// POSIX systems open a directory for reading; Windows refuses it.
TEST_F(FileReadTest, RefusesADirectory) {
  ASSERT_TRUE(std::filesystem::create_directory(Path("dir")));
  for (const char* read : {"exactly", "up to", "whole"}) {
    SCOPED_TRACE(read);
    FileFault fault;
    const ReadResult result = ReadAs(read, Path("dir"), buffer_, fault);
    EXPECT_EQ(result, kDirectoriesOpen ? ReadResult::WrongSize : ReadResult::CannotOpen);
    EXPECT_EQ(fault.size, -1);
    EXPECT_EQ(fault.error, kDirectoriesOpen ? EISDIR : EACCES);
  }
}

} // namespace
