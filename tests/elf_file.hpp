// Reads a built program's ELF headers, for tests about what the kernel maps.
#pragma once

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "descriptors.hpp"

namespace argecho::testing {

class ElfFile {
 public:
  explicit ElfFile(const std::string& path);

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

  // The bytes a section holds in the file.
  [[nodiscard]] std::string contentsOf(const Elf64_Shdr& section);

  // The memory the kernel maps for the image: its loadable segments, each
  // rounded out to whole pages of `page` bytes.
  [[nodiscard]] std::uint64_t loadedBytes(std::uint64_t page) const {
    std::uint64_t bytes = 0;
    for (const Elf64_Phdr& segment : segments_) {
      if (segment.p_type == PT_LOAD) {
        bytes += (segment.p_vaddr % page + segment.p_memsz + page - 1) / page * page;
      }
    }
    return bytes;
  }

 private:
  void read(void* target, std::size_t size, std::uint64_t offset);

  UniqueFd file_;
  Elf64_Ehdr header_{};
  std::vector<Elf64_Phdr> segments_;
  std::vector<Elf64_Shdr> sections_;
  std::string sectionNames_;
};

}  // namespace argecho::testing
