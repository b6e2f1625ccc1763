/*
 * Each function here turns its arguments into the longs that the architecture's systemCall takes,
 * makes the call, and splits the answer into a result and a positive errno, so no caller sees a
 * raw -errno. Differences between architectures are settled at compile time, by the Architecture
 * constants and by whether Call has a given member. The two kept values are the only state. On
 * i386 systemCall reads one of them back through systemCallEntry(), so keepStartValues decides how
 * the later calls enter the kernel.
 */
#include "kernel.hpp"

#include <cerrno>

#include "architecture.hpp"
#include "kernel_layouts.hpp"
#include "system_call.hpp"

namespace argecho::kernel {
namespace {

std::size_t keptPageSize = 4096;
// While this is 0, i386's systemCall uses `int $0x80`, so calls made before keepStartValues still
// work.
std::uintptr_t keptSystemCallEntry = 0;

// The kernel answers a failure with -errno, from -4095 to -1; every other
// value is a result.
constexpr long kLowestError = -4095;

// An answer of -9 gives 9, while anything below -4095 counts as a result: on a 32-bit machine a
// mapping in the upper half of memory is negative as a long, yet no failure.
int errorOf(long answer) noexcept {
  return answer < 0 && answer >= kLowestError ? static_cast<int>(-answer) : 0;
}

// Callers compute `value` before the answer is checked, even from a failed call; on an error it is
// dropped for a zero Value.
template <typename Value>
Outcome<Value> outcomeOf(long answer, Value value) noexcept {
  const int error = errorOf(answer);
  return {.value = error == 0 ? value : Value{}, .error = error};
}

long argument(const void* pointer) noexcept { return reinterpret_cast<long>(pointer); }

long argument(std::size_t size) noexcept { return static_cast<long>(size); }

// The set of SIGNAL alone, in the kernel's words of a long, signal 1 the
// lowest bit of the first: the whole set, as the kernel reads it, 8 bytes
// or MIPS's 16.
struct OneSignalSet {
  SignalSet words{};

  // SIGNAL must be at least 1, or the shift count is negative. With 32-bit words, signal 33 is bit
  // 32: word 1, lowest bit.
  explicit OneSignalSet(int signal) noexcept {
    constexpr int kBitsPerWord = sizeof(unsigned long) * 8;
    const int bit = signal - 1;
    words[bit / kBitsPerWord] = 1UL << (bit % kBitsPerWord);
  }
};
// The kernel refuses a set whose stated size is not its own, and kSignalSetBytes is the size
// passed with it.
static_assert(sizeof(OneSignalSet) == kSignalSetBytes);

template <typename Timeout>
Timeout timeoutOf(int milliseconds) noexcept {
  // 1500 ms becomes 1 s and 500,000,000 ns. The remainder keeps the nanoseconds below a second,
  // which the kernel demands and a 32-bit long holds. A negative time yields negative fields,
  // which it rejects with EINVAL: it does not mean "wait for ever".
  return {.seconds = milliseconds / 1000,
          .nanoseconds = static_cast<long>(milliseconds % 1000) * 1'000'000};
}

// The call with 64-bit time is asked first, and the old one only where the
// kernel does not know it (HasTime64Calls).
constexpr long kUnknownCall = -ENOSYS;

// Makes CALL with a timeout of `milliseconds` in the layout the call takes,
// passed as MAKE's argument.
template <typename Timeout, typename Make>
long withTimeout(int milliseconds, Make make) noexcept {
  // Built afresh for each attempt, since Linux's ppoll may write the time left back into it.
  Timeout timeout = timeoutOf<Timeout>(milliseconds);
  return make(argument(&timeout));
}

// Calls is a template parameter so that the branch not taken is discarded: Call need not have a
// ppollTime64 for this to compile.
template <typename Calls = Call>
long pollWithTime64(KernelPollRequest& request, int milliseconds) noexcept {
  if constexpr (HasTime64Calls<Calls>) {
    return withTimeout<KernelTimeout64>(milliseconds, [&](long timeout) {
      return systemCall(Calls::ppollTime64, argument(&request), 1, timeout);
    });
  } else {
    return kUnknownCall;
  }
}

template <typename Calls = Call>
long sleepWithTime64(int milliseconds) noexcept {
  if constexpr (HasTime64Calls<Calls>) {
    return withTimeout<KernelTimeout64>(milliseconds, [](long timeout) {
      return systemCall(Calls::clockNanosleepTime64, kMonotonicClock, /*flags=*/0, timeout);
    });
  } else {
    return kUnknownCall;
  }
}

template <typename Calls = Call>
long fstatInto(int descriptor, KernelStat& status) noexcept {
  if constexpr (HasFstatCall<Calls>) {
    return systemCall(Calls::fstat, descriptor, argument(&status));
  } else {
    // fileTypeByFstat then reports ENOSYS, as if the kernel had refused the call.
    return kUnknownCall;
  }
}

}  // namespace

Outcome<std::size_t> write(int descriptor, const char* bytes, std::size_t count) noexcept {
  const long answer = systemCall(Call::write, descriptor, argument(bytes), argument(count));
  // A short write is a success with a value below `count`; nothing is retried here, so the caller
  // has to send the rest.
  return outcomeOf(answer, static_cast<std::size_t>(answer));
}

Outcome<unsigned> fcntl(int descriptor, int command) noexcept {
  const long answer = systemCall(Call::fcntl, descriptor, command);
  return outcomeOf(answer, static_cast<unsigned>(answer));
}

Outcome<unsigned> fileTypeByStatx(int descriptor) noexcept {
  KernelStatx status{};
  const long answer =
      systemCall(Call::statx, descriptor, argument(""), kEmptyPath, kStatxType, argument(&status));
  return outcomeOf(answer, status.mode & kFileTypeMask);
}

Outcome<unsigned> fileTypeByFstat(int descriptor) noexcept {
  KernelStat status{};
  const long answer = fstatInto(descriptor, status);
  return outcomeOf(answer, status.mode & kFileTypeMask);
}

Outcome<short> pollOne(int descriptor, short events, int milliseconds) noexcept {
  KernelPollRequest request{.descriptor = descriptor, .events = events, .returnedEvents = 0};
  long answer = pollWithTime64(request, milliseconds);
  if (answer == kUnknownCall) {
    answer = withTimeout<KernelTimeout>(milliseconds, [&](long timeout) {
      return systemCall(Call::ppoll, argument(&request), 1, timeout);
    });
  }
  // When the time runs out the answer is 0 and no event is set: value 0 with error 0.
  return outcomeOf(answer, request.returnedEvents);
}

// A signal can cut the sleep short with EINTR. The time left is not asked for, so repeating the
// call sleeps the whole span again.
int sleep(int milliseconds) noexcept {
  long answer = sleepWithTime64(milliseconds);
  if (answer == kUnknownCall) {
    answer = withTimeout<KernelTimeout>(milliseconds, [](long timeout) {
      return systemCall(Call::clockNanosleep, kMonotonicClock, /*flags=*/0, timeout);
    });
  }
  return errorOf(answer);
}

Outcome<void*> mapMemory(std::size_t size, int protection, int flags) noexcept {
  constexpr long kNoFile = -1;
  long answer = 0;
  if constexpr (Architecture::mapTakesArgumentBlock) {
    // The same six arguments in the same order, but in memory, with only their address passed.
    const long block[6] = {0, argument(size), protection, flags, kNoFile, /*offset=*/0};
    answer = systemCall(Call::mmap, argument(block));
  } else {
    answer = systemCall(Call::mmap, 0, argument(size), protection, flags, kNoFile, /*offset=*/0);
  }
  // A failure gives a null pointer and the error, not MAP_FAILED.
  return outcomeOf(answer, reinterpret_cast<void*>(answer));
}

int unmapMemory(void* start, std::size_t size) noexcept {
  return errorOf(systemCall(Call::munmap, argument(start), argument(size)));
}

int advise(void* start, std::size_t size, int advice) noexcept {
  return errorOf(systemCall(Call::madvise, argument(start), argument(size), advice));
}

int unblockSignal(int signal) noexcept {
  const OneSignalSet set(signal);
  return errorOf(
      systemCall(Call::rtSigprocmask, kUnblock, argument(&set.words), /*old=*/0, kSignalSetBytes));
}

int setDefaultAction(int signal) noexcept {
  // All zero means SIG_DFL, with no flags and an empty mask.
  const KernelSignalAction defaultAction{};
  if constexpr (Architecture::signalActionTakesRestorer) {
    return errorOf(systemCall(Call::rtSigaction, signal, argument(&defaultAction), /*old=*/0,
                              /*restorer=*/0, kSignalSetBytes));
  } else {
    return errorOf(systemCall(Call::rtSigaction, signal, argument(&defaultAction), /*old=*/0,
                              kSignalSetBytes));
  }
}

// The signal goes to the calling thread alone. If it is blocked there it merely stays pending and
// 0 is returned, so it must be unblocked first to take effect.
int raiseSignal(int signal) noexcept {
  const long process = systemCall(Call::getpid);
  const long thread = systemCall(Call::gettid);
  return errorOf(systemCall(Call::tgkill, process, thread, signal));
}

void yield() noexcept { systemCall(Call::schedYield); }

int exitGroup(int status) noexcept { return errorOf(systemCall(Call::exitGroup, status)); }

// Ends only the calling thread, where exitGroup ends them all.
int exitThread(int status) noexcept { return errorOf(systemCall(Call::exit, status)); }

void endProcess(int status) noexcept {
  (void)exitGroup(status);
  (void)exitThread(status);
  // Reached only if both exits were refused, so control never returns to the caller.
  Architecture::trap();
}

// These are plain stores: call this before a second thread could read the values.
void keepStartValues(std::size_t pageSize, std::uintptr_t systemCallEntry) noexcept {
  keptPageSize = pageSize;
  keptSystemCallEntry = systemCallEntry;
}

std::size_t pageSize() noexcept { return keptPageSize; }

std::uintptr_t systemCallEntry() noexcept { return keptSystemCallEntry; }

}  // namespace argecho::kernel
