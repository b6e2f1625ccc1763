// Reads a built program's ELF headers, for tests about what the kernel maps.
#pragma once

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "descriptors.hpp"

namespace argecho::testing {

// The ELF structures of this process's own class, 32 or 64 bits: the tests
// run on the architecture of the programs they read.
using ElfHeader = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);
using NoteHeader = ElfW(Nhdr);

class ElfFile {
 public:
  explicit ElfFile(const std::string& path);

  [[nodiscard]] const ElfHeader& header() const { return header_; }
  [[nodiscard]] const std::vector<ProgramHeader>& segments() const { return segments_; }
  [[nodiscard]] const std::vector<SectionHeader>& sections() const { return sections_; }

  [[nodiscard]] std::string nameOf(const SectionHeader& section) const {
    return section.sh_name < sectionNames_.size() ? sectionNames_.c_str() + section.sh_name : "";
  }

  [[nodiscard]] bool hasSegment(ElfW(Word) type) const {
    return std::any_of(segments_.begin(), segments_.end(),
                       [type](const ProgramHeader& segment) { return segment.p_type == type; });
  }

  // The bytes a section holds in the file.
  [[nodiscard]] std::string contentsOf(const SectionHeader& section);

  // The memory the kernel maps for the image: its loadable segments, each
  // rounded out to whole pages of `page` bytes.
  [[nodiscard]] std::uint64_t loadedBytes(std::uint64_t page) const {
    std::uint64_t bytes = 0;
    for (const ProgramHeader& segment : segments_) {
      if (segment.p_type == PT_LOAD) {
        bytes += (segment.p_vaddr % page + segment.p_memsz + page - 1) / page * page;
      }
    }
    return bytes;
  }

 private:
  void read(void* target, std::size_t size, std::uint64_t offset);

  UniqueFd file_;
  ElfHeader header_{};
  std::vector<ProgramHeader> segments_;
  std::vector<SectionHeader> sections_;
  std::string sectionNames_;
};

}  // namespace argecho::testing
