// An allocator for the URL formatter that counts what it hands out and gets
// back, can fail a chosen allocation, and keeps a guard zone behind every
// block so that a write past the size asked for shows up when the block is
// given back.
#ifndef WYNJNI_TESTS_UNIT_ALLOC_PROBE_H_
#define WYNJNI_TESTS_UNIT_ALLOC_PROBE_H_

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>

#include "format/url_breaks.h"

// Under AddressSanitizer the guard zone is also poisoned, so that a read
// past the block stops the test where it happens.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define WYN_PROBE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define WYN_PROBE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define WYN_PROBE_POISON(p, n) ((void)(p), (void)(n))
#define WYN_PROBE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace wyn::test {

class AllocProbe {
 public:
  static constexpr size_t kGuard = 64;
  static constexpr unsigned char kGuardByte = 0xA5;

  // The allocator's functions carry no context, so there is one probe; each
  // test starts it afresh. `failAt`: the 1-based allocation that fails, 0
  // for none.
  static AllocProbe& Start(int failAt = 0) {
    AllocProbe& probe = Instance();
    probe.FreeAll();
    probe.failAt_ = failAt;
    probe.allocations = probe.releases = probe.guardsBroken = probe.unknownReleases = 0;
    probe.sizes_.clear();
    return probe;
  }

  static UrlBreaksAllocator Allocator() { return {&Alloc, &Release}; }

  int live() const { return allocations - releases; }
  // The size asked for when `block` was handed out; 0 for an unknown block.
  size_t SizeOf(const void* block) const {
    const auto it = sizes_.find(block);
    return it == sizes_.end() ? 0 : it->second;
  }

  int allocations = 0;   // successful ones
  int releases = 0;      // of blocks this probe handed out
  int guardsBroken = 0;  // blocks given back with a written guard zone
  int unknownReleases = 0;

 private:
  static AllocProbe& Instance() {
    static AllocProbe probe;
    return probe;
  }

  static void* Alloc(size_t size) {
    AllocProbe& probe = Instance();
    if (++probe.attempt_ == probe.failAt_) return nullptr;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(size + kGuard));
    if (block == nullptr) return nullptr;
    // Not zeroed: the formatter must not rely on what it did not write.
    std::memset(block, 0x5A, size);
    std::memset(block + size, kGuardByte, kGuard);
    WYN_PROBE_POISON(block + size, kGuard);
    probe.sizes_[block] = size;
    ++probe.allocations;
    return block;
  }

  static void Release(void* memory) {
    AllocProbe& probe = Instance();
    if (memory == nullptr) return;
    const auto it = probe.sizes_.find(memory);
    if (it == probe.sizes_.end()) {
      ++probe.unknownReleases;
      return;
    }
    unsigned char* guard = static_cast<unsigned char*>(memory) + it->second;
    WYN_PROBE_UNPOISON(guard, kGuard);
    for (size_t i = 0; i < kGuard; ++i) {
      if (guard[i] != kGuardByte) {
        ++probe.guardsBroken;
        break;
      }
    }
    probe.sizes_.erase(it);
    ++probe.releases;
    std::free(memory);
  }

  void FreeAll() {
    for (const auto& block : sizes_) {
      WYN_PROBE_UNPOISON(static_cast<const unsigned char*>(block.first) + block.second, kGuard);
      std::free(const_cast<void*>(block.first));
    }
    sizes_.clear();
    attempt_ = 0;
  }

  int failAt_ = 0;
  int attempt_ = 0;
  std::map<const void*, size_t> sizes_;
};

}  // namespace wyn::test

#endif  // WYNJNI_TESTS_UNIT_ALLOC_PROBE_H_
