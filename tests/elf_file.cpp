/*
 * Reads the ELF header first, since it gives the place and count of the tables loaded after it.
 */
#include "elf_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "gtest/gtest.h"

namespace argecho::testing {

ElfFile::ElfFile(const std::string& path) : file_(openPath(path.c_str(), O_RDONLY)) {
  read(&header_, sizeof header_, 0);
  segments_.resize(header_.e_phnum);
  read(segments_.data(), segments_.size() * sizeof(ProgramHeader), header_.e_phoff);
  sections_.resize(header_.e_shnum);
  read(sections_.data(), sections_.size() * sizeof(SectionHeader), header_.e_shoff);
  // Without section headers this is 0 < 0, so the names stay empty.
  if (header_.e_shstrndx < sections_.size()) {
    const SectionHeader& names = sections_[header_.e_shstrndx];
    sectionNames_.resize(names.sh_size);
    read(sectionNames_.data(), sectionNames_.size(), names.sh_offset);
  }
}

std::string ElfFile::contentsOf(const SectionHeader& section) {
  // SHT_NOBITS sections such as .bss have a size in memory but no bytes in the file.
  std::string contents(section.sh_type == SHT_NOBITS ? 0 : section.sh_size, '\0');
  read(contents.data(), contents.size(), section.sh_offset);
  return contents;
}

void ElfFile::read(void* target, std::size_t size, std::uint64_t offset) {
  // A short read fails the test but returns only from here: the caller runs on.
  ASSERT_EQ(::pread(file_.get(), target, size, static_cast<off_t>(offset)),
            static_cast<ssize_t>(size));
}

}  // namespace argecho::testing
