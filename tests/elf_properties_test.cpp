// What the program without a C library must be as a file: a static
// position-independent executable that the kernel loads at a random address
// with nothing to relocate, no loader, no thread-local storage, no
// constructors, a stack that is not executable, and small.
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "argecho_child.hpp"
#include "built_programs.hpp"
#include "gtest/gtest.h"

namespace argecho::testing {
namespace {

class ElfFile {
 public:
  explicit ElfFile(const std::string& path) : file_(openPath(path.c_str(), O_RDONLY)) {
    read(&header_, sizeof header_, 0);
    segments_.resize(header_.e_phnum);
    read(segments_.data(), segments_.size() * sizeof(Elf64_Phdr), header_.e_phoff);
    sections_.resize(header_.e_shnum);
    read(sections_.data(), sections_.size() * sizeof(Elf64_Shdr), header_.e_shoff);
    if (header_.e_shstrndx < sections_.size()) {
      const Elf64_Shdr& names = sections_[header_.e_shstrndx];
      sectionNames_.resize(names.sh_size);
      read(sectionNames_.data(), sectionNames_.size(), names.sh_offset);
    }
  }

  [[nodiscard]] const Elf64_Ehdr& header() const { return header_; }
  [[nodiscard]] const std::vector<Elf64_Phdr>& segments() const { return segments_; }
  [[nodiscard]] const std::vector<Elf64_Shdr>& sections() const { return sections_; }

  [[nodiscard]] std::string nameOf(const Elf64_Shdr& section) const {
    return section.sh_name < sectionNames_.size() ? sectionNames_.c_str() + section.sh_name : "";
  }

  [[nodiscard]] bool hasSegment(Elf64_Word type) const {
    return std::any_of(segments_.begin(), segments_.end(),
                       [type](const Elf64_Phdr& segment) { return segment.p_type == type; });
  }

 private:
  void read(void* target, std::size_t size, std::uint64_t offset) {
    ASSERT_EQ(::pread(file_.get(), target, size, static_cast<off_t>(offset)),
              static_cast<ssize_t>(size));
  }

  UniqueFd file_;
  Elf64_Ehdr header_{};
  std::vector<Elf64_Phdr> segments_;
  std::vector<Elf64_Shdr> sections_;
  std::string sectionNames_;
};

class FreestandingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!freestandingUnderTest()) {
      GTEST_SKIP() << "the hosted program is the C library's kind of executable";
    }
  }
};

TEST_F(FreestandingFile, IsAStaticPositionIndependentExecutable) {
  const ElfFile elf(programUnderTest().path);
  EXPECT_EQ(elf.header().e_type, ET_DYN) << "not position-independent";
  EXPECT_FALSE(elf.hasSegment(PT_INTERP)) << "asks for a dynamic loader";
  EXPECT_FALSE(elf.hasSegment(PT_TLS)) << "has thread-local storage";
}

TEST_F(FreestandingFile, NeedsNoRunTimeRelocationNoLibraryAndNoConstructor) {
  const ElfFile elf(programUnderTest().path);
  for (const Elf64_Shdr& section : elf.sections()) {
    const std::string name = elf.nameOf(section);
    EXPECT_NE(section.sh_type, SHT_RELA) << name;
    EXPECT_NE(section.sh_type, SHT_REL) << name;
    EXPECT_NE(section.sh_type, SHT_RELR) << name;
    EXPECT_NE(section.sh_type, SHT_INIT_ARRAY) << name;
    EXPECT_NE(section.sh_type, SHT_PREINIT_ARRAY) << name;
    EXPECT_NE(name, ".ctors");
    EXPECT_NE(name, ".interp");
  }
}

TEST_F(FreestandingFile, StackIsNotExecutable) {
  const ElfFile elf(programUnderTest().path);
  const auto& segments = elf.segments();
  const auto stack = std::find_if(segments.begin(), segments.end(), [](const Elf64_Phdr& segment) {
    return segment.p_type == PT_GNU_STACK;
  });
  ASSERT_NE(stack, segments.end()) << "no PT_GNU_STACK: the kernel would make the stack executable";
  EXPECT_EQ(stack->p_flags & PF_X, 0U);
}

// aarch64 kernels may run with 64 KiB pages: every segment must be aligned
// for the largest page its architecture allows, not shrunk for 4 KiB ones.
TEST_F(FreestandingFile, LoadsOnTheArchitecturesLargestPages) {
  const ElfFile elf(programUnderTest().path);
  const std::uint64_t largestPage = elf.header().e_machine == EM_AARCH64 ? 64 * 1024 : 4096;
  for (const Elf64_Phdr& segment : elf.segments()) {
    if (segment.p_type == PT_LOAD) {
      EXPECT_GE(segment.p_align, largestPage);
      EXPECT_EQ((segment.p_vaddr - segment.p_offset) % largestPage, 0U);
    }
  }
}

TEST_F(FreestandingFile, StrippedIsAtMostSixteenKibibytes) {
  const std::string stripped = ::testing::TempDir() + "argecho-stripped";
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl(kStripProgram, kStripProgram, "-o", stripped.c_str(), programUnderTest().path.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kStripProgram << " failed";
  struct stat file {};
  ASSERT_EQ(::stat(stripped.c_str(), &file), 0);
  ::unlink(stripped.c_str());
  EXPECT_LE(file.st_size, 16 * 1024);
}

}  // namespace
}  // namespace argecho::testing
