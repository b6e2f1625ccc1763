// What the built programs must be as files. Each, on either runtime: a
// stack that is not executable, no segment both writable and executable,
// segments aligned for the architecture's largest pages, and its package
// and version in a note. Where it is built so (always without the C
// library; on it where the C library supports it), a static
// position-independent executable that the kernel loads at a random
// address with no loader. And the program without a C library also: no
// thread-local storage, nothing to relocate, no constructors, and small.
#include <elf.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "argecho_child.hpp"
#include "built_programs.hpp"
#include "elf_file.hpp"
#include "gtest/gtest.h"

namespace argecho::testing {
namespace {

class FreestandingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!freestandingUnderTest()) {
      GTEST_SKIP() << "the hosted program is the C library's kind of executable";
    }
  }
};

TEST(ProgramFile, IsAStaticPositionIndependentExecutable) {
  if (!programUnderTest().staticPie) {
    GTEST_SKIP() << "this build links the program otherwise";
  }
  const ElfFile elf(programUnderTest().path);
  EXPECT_EQ(elf.header().e_type, ET_DYN) << "not position-independent";
  EXPECT_FALSE(elf.hasSegment(PT_INTERP)) << "asks for a dynamic loader";
}

TEST_F(FreestandingFile, HasNoThreadLocalStorage) {
  EXPECT_FALSE(ElfFile(programUnderTest().path).hasSegment(PT_TLS));
}

TEST_F(FreestandingFile, NeedsNoRunTimeRelocationNoLibraryAndNoConstructor) {
  const ElfFile elf(programUnderTest().path);
  for (const SectionHeader& section : elf.sections()) {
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

TEST(ProgramFile, StackIsNotExecutable) {
  const ElfFile elf(programUnderTest().path);
  const auto& segments = elf.segments();
  const auto stack =
      std::find_if(segments.begin(), segments.end(),
                   [](const ProgramHeader& segment) { return segment.p_type == PT_GNU_STACK; });
  ASSERT_NE(stack, segments.end()) << "no PT_GNU_STACK: the kernel would make the stack executable";
  EXPECT_EQ(stack->p_flags & PF_X, 0U);
}

// The sections of a segment that hold code.
std::vector<std::string> codeSectionsIn(const ElfFile& elf, const ProgramHeader& segment) {
  std::vector<std::string> names;
  for (const SectionHeader& section : elf.sections()) {
    const bool inSegment = section.sh_addr >= segment.p_vaddr &&
                           section.sh_addr + section.sh_size <= segment.p_vaddr + segment.p_memsz;
    if ((section.sh_flags & SHF_ALLOC) != 0 && (section.sh_flags & SHF_EXECINSTR) != 0 &&
        inSegment) {
      names.push_back(elf.nameOf(section));
    }
  }
  return names;
}

// The code sections that the C library's static image writes at its start
// and so must map writable and executable, as the target's descriptor names
// them (hosted_writable_code): sparc64's .iplt, the PLT that glibc fills in
// for its functions chosen by the processor. The program without a C
// library has none.
std::vector<std::string> allowedWritableCode() {
  std::vector<std::string> names;
  if (freestandingUnderTest()) {
    return names;
  }
  std::istringstream words(ARGECHO_TARGET_HOSTED_WRITABLE_CODE);
  for (std::string name; words >> name;) {
    names.push_back(name);
  }
  return names;
}

// Memory that can be both written and run would let a stray write become
// code; the program's own image never needs it, and the C library's only for
// what its descriptor names.
TEST(ProgramFile, NoLoadableSegmentIsBothWritableAndExecutable) {
  const ElfFile elf(programUnderTest().path);
  const std::vector<std::string> allowed = allowedWritableCode();
  for (const ProgramHeader& segment : elf.segments()) {
    if (segment.p_type != PT_LOAD || (segment.p_flags & (PF_W | PF_X)) != (PF_W | PF_X)) {
      continue;
    }
    const std::vector<std::string> code = codeSectionsIn(elf, segment);
    const bool onlyAllowed =
        !code.empty() && std::all_of(code.begin(), code.end(), [&](const std::string& name) {
          return std::find(allowed.begin(), allowed.end(), name) != allowed.end();
        });
    std::string names;
    for (const std::string& name : code) {
      names += " " + name;
    }
    EXPECT_TRUE(onlyAllowed) << "the segment at " << segment.p_vaddr
                             << " is writable and executable, with the code sections:" << names;
  }
}

struct Note {
  std::uint32_t type;
  std::string owner;
  std::string description;
};

// The notes one after another in a note section's bytes, each name and
// description padded to four bytes.
std::vector<Note> notesIn(const std::string& bytes) {
  std::vector<Note> notes;
  for (std::size_t at = 0; at + sizeof(NoteHeader) <= bytes.size();) {
    NoteHeader header{};
    std::memcpy(&header, bytes.data() + at, sizeof header);
    const std::size_t ownerAt = at + sizeof header;
    const std::size_t descriptionAt = ownerAt + (header.n_namesz + 3) / 4 * 4;
    notes.push_back({.type = header.n_type,
                     .owner = bytes.substr(ownerAt, header.n_namesz),
                     .description = bytes.substr(descriptionAt, header.n_descsz)});
    at = descriptionAt + (header.n_descsz + 3) / 4 * 4;
  }
  return notes;
}

// The freedesktop package metadata note, which readelf -n and core-dump
// tools read: owner "FDO", type 0xcafe1a7e, a JSON object naming the
// program and its version, loaded with the image (in a PT_NOTE segment). A
// toolchain's start files may bring such a note of their own, for the
// toolchain's package (Debian 13's cross crt1.o does): argecho's is the one
// that names argecho.
TEST(ProgramFile, NamesItsPackageAndVersionInANote) {
  ElfFile elf(programUnderTest().path);
  const auto& sections = elf.sections();
  const auto note = std::find_if(
      sections.begin(), sections.end(),
      [&](const SectionHeader& section) { return elf.nameOf(section) == ".note.package"; });
  ASSERT_NE(note, sections.end()) << "no .note.package section";
  EXPECT_EQ(note->sh_type, SHT_NOTE);
  const std::vector<Note> notes = notesIn(elf.contentsOf(*note));
  const auto namesArgecho = [](const Note& candidate) {
    return candidate.description.find("\"name\":\"argecho\"") != std::string::npos;
  };
  ASSERT_EQ(std::count_if(notes.begin(), notes.end(), namesArgecho), 1)
      << "notes that name argecho, of " << notes.size();
  const Note& own = *std::find_if(notes.begin(), notes.end(), namesArgecho);
  EXPECT_EQ(own.type, 0xcafe1a7eU);
  EXPECT_EQ(own.owner, std::string("FDO", 4));
  const std::string& json = own.description;
  EXPECT_EQ(json.back(), '\0');
  EXPECT_NE(json.find("\"type\":\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"name\":\"argecho\""), std::string::npos) << json;
  EXPECT_NE(json.find(std::string("\"version\":\"") + kProjectVersion + "\""), std::string::npos)
      << json;
  const auto& segments = elf.segments();
  EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), [&](const ProgramHeader& segment) {
    return segment.p_type == PT_NOTE && segment.p_vaddr <= note->sh_addr &&
           note->sh_addr + note->sh_size <= segment.p_vaddr + segment.p_memsz;
  })) << "the note is not in a loaded note segment";
}

// Some architectures' kernels may run with pages of up to 64 KiB: every
// segment must be aligned for the largest page that the target's descriptor
// names, not shrunk for 4 KiB ones.
TEST(ProgramFile, LoadsOnTheArchitecturesLargestPages) {
  const ElfFile elf(programUnderTest().path);
  const std::uint64_t largestPage = ARGECHO_TARGET_LARGEST_PAGE;
  for (const ProgramHeader& segment : elf.segments()) {
    if (segment.p_type == PT_LOAD) {
      EXPECT_GE(segment.p_align, largestPage);
      EXPECT_EQ((segment.p_vaddr - segment.p_offset) % largestPage, 0U);
    }
  }
}

// armhf and armel share one runtime but not one ABI: each program carries
// the floating-point ABI of the code it was built with, as this test
// program, built by the same compiler, does.
TEST(ProgramFile, CarriesItsFloatingPointAbi) {
  const ElfFile elf(programUnderTest().path);
  if (elf.header().e_machine != EM_ARM) {
    GTEST_SKIP() << "only 32-bit ARM has two floating-point ABIs";
  }
  constexpr unsigned kFloatAbi = EF_ARM_ABI_FLOAT_HARD | EF_ARM_ABI_FLOAT_SOFT;
  const ElfFile self("/proc/self/exe");
  EXPECT_NE(self.header().e_flags & kFloatAbi, 0U) << "this test program names no ABI";
  EXPECT_EQ(elf.header().e_flags & kFloatAbi, self.header().e_flags & kFloatAbi);
}

TEST_F(FreestandingFile, StrippedIsAtMostSixteenKibibytes) {
  const TemporaryFile strippedFile("argecho-stripped");
  const std::string& stripped = strippedFile.path();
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
  EXPECT_LE(file.st_size, 16 * 1024);
}

}  // namespace
}  // namespace argecho::testing
