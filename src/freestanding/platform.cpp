// The platform on Linux's system calls alone, for a process with no C
// library: nothing runs before main but the entry's few instructions and
// start.cpp's reading of the kernel's initial stack.
#include "platform.hpp"

#include <cerrno>
#include <cstdint>
#include <limits>

#include "architecture.hpp"
#include "kernel.hpp"
#include "memory.hpp"

namespace argecho::platform {
namespace {

std::size_t roundUp(std::size_t size, std::size_t unit) noexcept {
  return (size + unit - 1) / unit * unit;
}

Outcome<Memory> mapped(Outcome<void*> mapping, std::size_t extent) noexcept {
  return {.value = {.bytes = static_cast<char*>(mapping.value),
                    .extent = mapping.error == 0 ? extent : 0},
          .error = mapping.error};
}

// Maps more than needed, so that a huge-page boundary lies inside, keeps the
// aligned whole huge pages and gives back the rest.
Outcome<Memory> mapOnHugePages(std::size_t size, std::size_t page, std::size_t hugePage) noexcept {
  const std::size_t extent = roundUp(size, hugePage);
  const Outcome<void*> mapping =
      kernel::mapMemory(extent + hugePage, kernel::kProtectReadWrite, kernel::kMapPrivateAnonymous);
  if (mapping.error != 0) {
    return mapped(mapping, 0);
  }
  char* const start = static_cast<char*>(mapping.value);
  const std::size_t lead = roundUp(reinterpret_cast<std::uintptr_t>(start), hugePage) -
                           reinterpret_cast<std::uintptr_t>(start);
  char* const aligned = start + lead;
  if (lead != 0) {
    (void)kernel::unmapMemory(start, lead);
  }
  // The lead is less than a huge page, so that something always follows.
  (void)kernel::unmapMemory(aligned + extent, hugePage - lead);
  // Only the line's own pages are asked for: where huge pages are in use the
  // first of them brings in its whole huge page anyway, and where they are
  // not (turned off for the process or the system, or not built) the rest of
  // the extent stays untouched. Either request may be unknown to an older
  // kernel or refused by its settings; the pages then come one fault at a
  // time, as anywhere.
  (void)kernel::advise(aligned, extent, kernel::kAdviseHugePage);
  (void)kernel::advise(aligned, roundUp(size, page), kernel::kAdvisePopulateWrite);
  return {.value = {.bytes = aligned, .extent = extent}, .error = 0};
}

// statx is younger than the other calls (Linux 4.11), and a container's
// policy may be older still and refuse it; fstat, which every older kernel
// has, then tells the same. A closed descriptor is closed to both. Where the
// table has statx alone, its answer is the only one.
Outcome<unsigned> fileTypeOf(int descriptor) noexcept {
  const Outcome<unsigned> type = kernel::fileTypeByStatx(descriptor);
  if (!kernel::HasFstatCall<kernel::Call> || type.error == 0 || type.error == EBADF) {
    return type;
  }
  return kernel::fileTypeByFstat(descriptor);
}

}  // namespace

Outcome<std::size_t> writeBytes(int descriptor, const char* bytes, std::size_t count) noexcept {
  return kernel::write(descriptor, bytes, count);
}

Outcome<bool> isNonBlocking(int descriptor) noexcept {
  const Outcome<unsigned> flags = kernel::fcntl(descriptor, kernel::kGetStatusFlags);
  return {.value = (flags.value & kernel::kNonBlocking) != 0, .error = flags.error};
}

Outcome<FileKind> kindOf(int descriptor) noexcept {
  const Outcome<unsigned> type = fileTypeOf(descriptor);
  switch (type.value) {
    case kernel::kFifo:
      return {.value = FileKind::fifo, .error = type.error};
    case kernel::kSocket:
      return {.value = FileKind::socket, .error = type.error};
    case kernel::kCharacterDevice:
      return {.value = FileKind::characterDevice, .error = type.error};
    default:
      return {.value = FileKind::other, .error = type.error};
  }
}

Outcome<Wake> awaitWritable(int descriptor, bool askForRoom, int boundMilliseconds) noexcept {
  const Outcome<short> woken =
      kernel::pollOne(descriptor, askForRoom ? kernel::kPollOut : short{0}, boundMilliseconds);
  if ((woken.value & kernel::kPollOut) != 0) {
    return {.value = Wake::room, .error = woken.error};
  }
  if ((woken.value & kernel::kPollTrouble) != 0) {
    return {.value = Wake::hungUpOrFailed, .error = woken.error};
  }
  return {.value = Wake::timedOut, .error = woken.error};
}

int sleepFor(int milliseconds) noexcept { return kernel::sleep(milliseconds); }

// A fresh anonymous mapping: the kernel hands it over zeroed and unshared.
// Where the padding for huge pages does not fit under the process's limits,
// the block is mapped at its own size instead.
Outcome<Memory> obtainMemory(std::size_t size) noexcept {
  const std::size_t page = kernel::pageSize();
  const std::size_t hugePage = kernel::Architecture::transparentHugePageSize(page);
  // Sizes are rounded up to whole pages, or to whole huge pages with one
  // more for alignment, before they are asked for; a size too close to the
  // largest to be rounded so could never be mapped anyway.
  const std::size_t unit = hugePage > page ? hugePage : page;
  if (size > std::numeric_limits<std::size_t>::max() - 2 * unit + 1) {
    return {.value = {.bytes = nullptr, .extent = 0}, .error = ENOMEM};
  }
  // A line that fills at least half a huge page is laid on huge pages where
  // the kernel allows them: it hands over one huge page far more cheaply
  // than it populates hundreds of small ones, even in one request, and the
  // block is never more than twice the line.
  if (hugePage != 0 && size >= hugePage / 2) {
    if (const Outcome<Memory> huge = mapOnHugePages(size, page, hugePage); huge.error == 0) {
      return huge;
    }
  }
  const int populate = size >= kAllPagesAtOnceFrom ? kernel::kMapPopulate : 0;
  const std::size_t extent = roundUp(size, page);
  return mapped(
      kernel::mapMemory(extent, kernel::kProtectReadWrite, kernel::kMapPrivateAnonymous | populate),
      extent);
}

void releaseMemory(Memory memory) noexcept {
  (void)kernel::unmapMemory(memory.bytes, memory.extent);
}

void copySpacingNuls(char* target, const char* source, std::size_t count) noexcept {
  runtime::copySpacingNuls(target, source, count);
}

int unblockSignal(int signal) noexcept { return kernel::unblockSignal(signal); }

int restoreDefaultAction(int signal) noexcept { return kernel::setDefaultAction(signal); }

int raiseSignal(int signal) noexcept { return kernel::raiseSignal(signal); }

void yieldProcessor() noexcept { kernel::yield(); }

void exitProcess(int status) noexcept { kernel::endProcess(status); }

}  // namespace argecho::platform
