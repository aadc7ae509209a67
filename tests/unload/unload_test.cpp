// The library as a JVM has it when a web application that carries it is
// undeployed: loaded with dlopen, called by threads of the container, and
// unloaded with dlclose while those threads live on. A thread that traced
// must be able to end after the unload without running unmapped code, and
// its trace buffer must be freed then.
#include <dlfcn.h>
#include <jni.h>
#include <malloc.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A trace buffer as the library allocates one: 64 KiB of lines and a little
// more.
constexpr size_t kTraceBufferSize = 65536;

using BuildRequest = jbyteArray(JNICALL*)(JNIEnv*, jobject, jint, jint, jint, jint, jstring,
                                          jstring, jstring, jboolean);

// The few JNI functions buildWYNRequest calls: a jstring is a C string of
// the test's, and the request's bytes go nowhere.
const char* JNICALL GetStringUTFChars(JNIEnv*, jstring s, jboolean* isCopy) {
  if (isCopy != nullptr) *isCopy = JNI_FALSE;
  return reinterpret_cast<const char*>(s);
}
void JNICALL ReleaseStringUTFChars(JNIEnv*, jstring, const char*) {}
char requestArray;
jbyteArray JNICALL NewByteArray(JNIEnv*, jsize) {
  return reinterpret_cast<jbyteArray>(&requestArray);
}
void JNICALL SetByteArrayRegion(JNIEnv*, jbyteArray, jsize, jsize, const jbyte*) {}

JNINativeInterface_ MakeFunctions() {
  JNINativeInterface_ functions = {};
  functions.GetStringUTFChars = GetStringUTFChars;
  functions.ReleaseStringUTFChars = ReleaseStringUTFChars;
  functions.NewByteArray = NewByteArray;
  functions.SetByteArrayRegion = SetByteArrayRegion;
  return functions;
}
const JNINativeInterface_ kFunctions = MakeFunctions();

// One traced request, as the front end builds one with trace set.
bool TraceARequest(BuildRequest build) {
  JNIEnv env;
  env.functions = &kFunctions;
  jstring location = reinterpret_cast<jstring>(const_cast<char*>("home"));
  jstring url = reinterpret_cast<jstring>(const_cast<char*>("http://www.example.com/"));
  jstring user = reinterpret_cast<jstring>(const_cast<char*>("someone"));
  return build(&env, nullptr, 1, 0, 0, 0, location, url, user, JNI_TRUE) != nullptr;
}

// Bytes the C library's allocator has handed out and not had back.
size_t InUse() { return mallinfo2().uordblks; }

bool Mapped(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(path) != std::string::npos) return true;
  }
  return false;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The process works in a directory of its own with a logs folder, so that
// every load opens a trace file there.
class Unload : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char dir[] = "/tmp/wyn-unload-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    dir_ = dir;
    ASSERT_EQ(0, mkdir((dir_ + "/logs").c_str(), 0700));
    ASSERT_EQ(0, chdir(dir_.c_str()));
    // The library's real path, as /proc/self/maps shows it.
    char* real = realpath(WYN_LIBRARY_FILE, nullptr);
    ASSERT_NE(nullptr, real);
    library_ = real;
    free(real);
  }
  static void TearDownTestSuite() {
    unlink((dir_ + "/logs/WYNjni.trc").c_str());
    rmdir((dir_ + "/logs").c_str());
    rmdir(dir_.c_str());
  }

  // Loads the library; its buildWYNRequest.
  BuildRequest Load() {
    handle_ = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(nullptr, handle_) << dlerror();
    if (handle_ == nullptr) return nullptr;
    return reinterpret_cast<BuildRequest>(dlsym(handle_, "Java_WYNservlet_buildWYNRequest"));
  }

  // Unloads it: no longer mapped afterwards.
  void Unmap() {
    ASSERT_EQ(0, dlclose(handle_)) << dlerror();
    handle_ = nullptr;
    ASSERT_FALSE(Mapped(library_)) << "still mapped after dlclose";
  }

  static std::string dir_;
  static std::string library_;
  void* handle_ = nullptr;
};

std::string Unload::dir_;
std::string Unload::library_;

// Threads trace, wait while the library is unloaded, then end: they end
// without a crash, their buffers are freed, and the trace file holds every
// call's lines and the detach line last.
TEST_F(Unload, ThreadsThatTracedEndAfterTheUnloadAndFreeTheirBuffers) {
  constexpr int kThreads = 4;
  constexpr int kCalls = 20;
  const BuildRequest build = Load();
  ASSERT_NE(nullptr, build);
  const size_t before = InUse();

  std::mutex mutex;
  std::condition_variable changed;
  int traced = 0;
  bool unloaded = false;
  std::atomic<int> built{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kCalls; ++i) built += TraceARequest(build) ? 1 : 0;
      std::unique_lock<std::mutex> lock(mutex);
      ++traced;
      changed.notify_all();
      changed.wait(lock, [&] { return unloaded; });
    });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return traced == kThreads; });
  }
  // Every thread holds its buffer now.
  EXPECT_GE(InUse(), before + kThreads * kTraceBufferSize);
  Unmap();
  {
    std::lock_guard<std::mutex> lock(mutex);
    unloaded = true;
  }
  changed.notify_all();
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(kThreads * kCalls, built.load());
  // Less than one buffer over: none of them is left behind.
  EXPECT_LT(InUse(), before + kTraceBufferSize) << "trace buffers left after their threads ended";
  const std::string trace = ReadFile("logs/WYNjni.trc");
  EXPECT_EQ(static_cast<size_t>(kThreads * kCalls),
            Count(trace, "\nJava_WYNservlet_buildWYNRequest Entry: type<1>"));
  EXPECT_EQ(static_cast<size_t>(kThreads * kCalls),
            Count(trace, "\nJava_WYNservlet_buildWYNRequest Exit: msgLen="));
  const std::string detach = "DLL_PROCESS_DETACH: closing trace file.";
  ASSERT_GE(trace.size(), detach.size());
  EXPECT_EQ(detach, trace.substr(trace.size() - detach.size()));
}

// Load, trace, unload, over and over, with the threads that traced ending
// while the library is being unloaded and just after: no crash, and no
// buffer left.
TEST_F(Unload, ThreadsEndingDuringUnloadsOverAndOver) {
  constexpr int kRounds = 40;
  constexpr int kThreads = 3;
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const size_t before = InUse();
  int rounds = 0;
  for (; rounds < kRounds && std::chrono::steady_clock::now() < stop; ++rounds) {
    const BuildRequest build = Load();
    ASSERT_NE(nullptr, build);
    std::atomic<int> returned{0};
    std::atomic<bool> unloading{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // Each thread ends a little later than the one before, by steps that
      // change from round to round: some end inside dlclose, some after.
      const auto delay = std::chrono::microseconds(t * (rounds % 5) * 40);
      threads.emplace_back([&, delay] {
        for (int i = 0; i < 5; ++i) TraceARequest(build);
        ++returned;  // out of the library for good
        while (!unloading.load()) std::this_thread::yield();
        std::this_thread::sleep_for(delay);
      });
    }
    while (returned.load() != kThreads) std::this_thread::yield();
    unloading = true;
    Unmap();
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_GE(rounds, 5);
  EXPECT_LT(InUse(), before + kTraceBufferSize) << "trace buffers left after " << rounds
                                                << " rounds";
}

// Every load takes a key of the process's limited number. With none left,
// a thread's lines go out as they are made, from the stack, and no buffer
// is taken that no key would free.
TEST_F(Unload, WithNoKeyLeftLinesGoOutFromTheStackAndNoBufferIsLeft) {
  std::vector<pthread_key_t> taken;
  pthread_key_t key;
  while (pthread_key_create(&key, nullptr) == 0) taken.push_back(key);
  ASSERT_FALSE(taken.empty());
  const BuildRequest build = Load();
  ASSERT_NE(nullptr, build);
  const size_t before = InUse();
  constexpr int kCalls = 10;
  int built = 0;
  std::thread([&] {
    for (int i = 0; i < kCalls; ++i) built += TraceARequest(build) ? 1 : 0;
  }).join();
  EXPECT_LT(InUse(), before + kTraceBufferSize) << "a buffer left behind";
  Unmap();
  for (pthread_key_t k : taken) pthread_key_delete(k);
  EXPECT_EQ(kCalls, built);
  const std::string trace = ReadFile("logs/WYNjni.trc");
  EXPECT_EQ(static_cast<size_t>(kCalls),
            Count(trace, "\nJava_WYNservlet_buildWYNRequest Exit: msgLen="));
}

}  // namespace
