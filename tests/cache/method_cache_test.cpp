// The method-ID cache against a fake JNI environment whose weak references
// are freed on delete and checked at every use. The cache is one per
// process, so each test uses methods of its own (a group of its own).
#include "bridge/method_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_class_env.h"

namespace wyn {
namespace {

using test::FakeClass;
using test::FakeEnv;
using test::LiveWeakRefs;
using test::NewFakeClass;

// The most classes of one report layout the cache keeps, and the most
// retired references it holds for one layout until they can be deleted.
constexpr int kWays = 64;
constexpr int kRetired = 16;

// A header and an add-entry method with texts of their own.
struct Methods {
  std::string headerName, headerSignature, entryName, entrySignature;
  Method header{nullptr, nullptr};
  Method entry{nullptr, nullptr};
};

const Methods& NewMethods(const std::string& tag) {
  static std::deque<Methods> all;
  Methods& m = all.emplace_back();
  m.headerName = "setData";
  m.headerSignature = "(I)V";
  m.entryName = "add" + tag + "Entry";
  m.entrySignature = "(Ljava/lang/String;)V";
  m.header = {m.headerName.c_str(), m.headerSignature.c_str()};
  m.entry = {m.entryName.c_str(), m.entrySignature.c_str()};
  return m;
}

std::vector<FakeClass*> NewClasses(const std::string& tag, int n) {
  std::vector<FakeClass*> classes;
  for (int i = 0; i < n; ++i) classes.push_back(NewFakeClass(tag + std::to_string(i)));
  return classes;
}

enum class Bound { kCached, kLookedUp, kWrongIds };

// What the JNI sink does for a reply: the cache first; else the lookup by
// name (which gives the class's own IDs) and RememberBound.
Bound Bind(FakeEnv& env, FakeClass* cls, const Methods& m) {
  const jclass local = env.Local(cls);
  jmethodID header = nullptr;
  jmethodID entry = nullptr;
  Bound bound = Bound::kLookedUp;
  BoundSearch search;
  if (FindBound(env.jni(), local, m.header, &m.entry, &header, &entry, &search)) {
    bound = header == cls->HeaderId() && entry == cls->EntryId() ? Bound::kCached : Bound::kWrongIds;
  } else {
    RememberBound(env.jni(), local, m.header, &m.entry, cls->HeaderId(), cls->EntryId(), search);
  }
  env.EndCall();
  return bound;
}

class MethodCacheTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& failure : test::TakeFakeVmFailures()) ADD_FAILURE() << failure;
  }
};

TEST_F(MethodCacheTest, EachClassGetsItsOwnIdsAndEachPairOfMethodsItsOwnEntries) {
  const Methods& locations = NewMethods("Locations");
  const Methods& alerts = NewMethods("Alerts");
  FakeClass* a = NewFakeClass("A");
  FakeClass* b = NewFakeClass("B");
  FakeEnv env;
  EXPECT_EQ(Bind(env, a, locations), Bound::kLookedUp);
  EXPECT_EQ(Bind(env, a, locations), Bound::kCached);
  EXPECT_EQ(Bind(env, b, locations), Bound::kLookedUp);
  EXPECT_EQ(Bind(env, a, alerts), Bound::kLookedUp);
  // A header-only report with the same header is another pair.
  const jclass local = env.Local(a);
  jmethodID header = nullptr;
  jmethodID entry = nullptr;
  BoundSearch search;
  EXPECT_FALSE(FindBound(env.jni(), local, locations.header, nullptr, &header, &entry, &search));
  env.EndCall();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(Bind(env, b, locations), Bound::kCached);
    EXPECT_EQ(Bind(env, a, locations), Bound::kCached);
    EXPECT_EQ(Bind(env, a, alerts), Bound::kCached);
  }
  EXPECT_EQ(a->liveWeakRefs, 2);
  EXPECT_EQ(b->liveWeakRefs, 1);
}

// Classes of one layout live at once (several web applications in one
// container) are all kept, each in one entry, and a lookup in a steady
// pattern costs one IsSameObject.
TEST_F(MethodCacheTest, ManyLiveClassesOfOneLayoutAreAllKept) {
  enum class Order { kInTurn, kBatches, kRandom };
  const struct {
    int classes;
    Order order;
  } cases[] = {{12, Order::kInTurn}, {64, Order::kInTurn}, {12, Order::kBatches},
               {64, Order::kBatches}, {12, Order::kRandom}, {64, Order::kRandom}};
  for (const auto& c : cases) {
    const std::string tag = "Live" + std::to_string(c.classes) + "o" + std::to_string(static_cast<int>(c.order));
    SCOPED_TRACE(tag);
    const Methods& m = NewMethods(tag);
    const std::vector<FakeClass*> classes = NewClasses(tag, c.classes);
    FakeEnv env;
    for (FakeClass* cls : classes) ASSERT_EQ(Bind(env, cls, m), Bound::kLookedUp);
    const long kept = LiveWeakRefs();
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round) {
      std::vector<FakeClass*> order = classes;
      if (c.order == Order::kRandom) std::shuffle(order.begin(), order.end(), random);
      const int repeats = c.order == Order::kBatches ? 4 : 1;
      for (FakeClass* cls : order) {
        for (int i = 0; i < repeats; ++i) {
          const long before = env.isSameObjectCalls();
          const Bound bound = Bind(env, cls, m);
          const long calls = env.isSameObjectCalls() - before;
          if (c.order == Order::kRandom) {
            // Past the probes the lookup is made, and the class found kept.
            EXPECT_NE(bound, Bound::kWrongIds);
            EXPECT_LE(calls, 8 + 1);
            continue;
          }
          // The pattern is learnt in the first round; from then on one call
          // per lookup, but for the first of a batch after another class's,
          // which takes the lookup.
          if (round == 0 || (c.order == Order::kBatches && i == 0)) {
            EXPECT_NE(bound, Bound::kWrongIds);
            continue;
          }
          EXPECT_EQ(bound, Bound::kCached) << cls->name << ", round " << round;
          if (round >= 2) {
            EXPECT_EQ(calls, 1) << cls->name << ", round " << round;
          }
        }
      }
    }
    EXPECT_EQ(LiveWeakRefs(), kept) << "a kept class was given a second entry";
    for (FakeClass* cls : classes) EXPECT_EQ(cls->liveWeakRefs, 1) << cls->name;
  }
}

// Looking the methods up costs about as much as eight IsSameObject calls:
// a class not kept costs no more than that before its lookup, all the entries
// of a small group, the guesses only of a large one.
TEST_F(MethodCacheTest, AClassNotKeptCostsAtMostEightIsSameObjectCalls) {
  const struct {
    int classes;
    long calls;
  } cases[] = {{8, 8}, {9, 2}, {kWays, 2}};
  for (const auto& c : cases) {
    const std::string tag = "Budget" + std::to_string(c.classes);
    SCOPED_TRACE(tag);
    const Methods& m = NewMethods(tag);
    FakeEnv env;
    const std::vector<FakeClass*> classes = NewClasses(tag, c.classes);
    for (int round = 0; round < 3; ++round) {
      for (FakeClass* cls : classes) Bind(env, cls, m);
    }
    const long before = env.isSameObjectCalls();
    FakeClass* stranger = NewFakeClass("stranger" + tag);
    const jclass local = env.Local(stranger);
    jmethodID header = nullptr;
    jmethodID entry = nullptr;
    BoundSearch search;
    EXPECT_FALSE(FindBound(env.jni(), local, m.header, &m.entry, &header, &entry, &search));
    env.EndCall();
    EXPECT_EQ(env.isSameObjectCalls() - before, c.calls);
  }
}

// With more classes than entries, a class seen once takes the entry of one
// not used lately, never that of a class in use; a class unloaded is never
// used again, so its entry is taken and its reference deleted.
TEST_F(MethodCacheTest, ClassesSeenOnceAndUnloadedClassesMakeWayForBusyOnes) {
  const Methods& m = NewMethods("Clock");
  FakeEnv env;
  const long before = LiveWeakRefs();
  const std::vector<FakeClass*> first = NewClasses("first", kWays);
  for (FakeClass* cls : first) ASSERT_EQ(Bind(env, cls, m), Bound::kLookedUp);
  FakeClass* busy = NewFakeClass("busy");
  ASSERT_EQ(Bind(env, busy, m), Bound::kLookedUp);
  const std::vector<FakeClass*> once = NewClasses("once", 3 * kWays);
  for (FakeClass* cls : once) {
    ASSERT_EQ(Bind(env, cls, m), Bound::kLookedUp);
    ASSERT_NE(Bind(env, busy, m), Bound::kWrongIds);
    ASSERT_EQ(busy->weakRefsMade, 1) << "pushed out by " << cls->name;
  }
  // The entries held, and nothing retired left over: no reader was there.
  EXPECT_EQ(LiveWeakRefs() - before, kWays);
  EXPECT_EQ(busy->liveWeakRefs, 1);

  // An application redeployed: its classes unloaded, the new ones take
  // their entries, and every reference to an unloaded class is deleted.
  const std::vector<FakeClass*> fresh = NewClasses("fresh", kWays);
  for (FakeClass* cls : once) test::Unload(cls);
  test::Unload(busy);
  for (FakeClass* cls : fresh) ASSERT_EQ(Bind(env, cls, m), Bound::kLookedUp);
  // The busy class's entry was marked when it went: the hand passes it once
  // before taking it, so the new classes may need one more round.
  int round = 0;
  int missed = kWays;
  for (; round < 3 && missed > 0; ++round) {
    missed = 0;
    for (FakeClass* cls : fresh) missed += Bind(env, cls, m) == Bound::kCached ? 0 : 1;
  }
  EXPECT_EQ(missed, 0) << "after " << round << " rounds";
  for (FakeClass* cls : once) EXPECT_EQ(cls->liveWeakRefs, 0) << cls->name;
  EXPECT_EQ(busy->liveWeakRefs, 0);
  EXPECT_EQ(LiveWeakRefs() - before, kWays);
}

// Sixteen threads bind the same new class at the same moment: one entry.
TEST_F(MethodCacheTest, ThreadsBindingANewClassAtOnceGiveItOneEntry) {
  const Methods& m = NewMethods("AtOnce");
  constexpr int kThreads = 16;
  for (int round = 0; round < 20; ++round) {
    FakeClass* cls = NewFakeClass("atonce" + std::to_string(round));
    std::atomic<int> waiting{kThreads};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        FakeEnv env;
        waiting.fetch_sub(1);
        while (waiting.load() > 0) std::this_thread::yield();
        if (Bind(env, cls, m) == Bound::kWrongIds) wrong.fetch_add(1);
      });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(cls->liveWeakRefs, 1) << "round " << round;
  }
}

// A reader stopped inside IsSameObject (preempted, or at a safepoint) while
// the entries it looks at are replaced: the writers never wait for it, their
// entries are published at once, the references it may hold are deleted only
// after it has left, and the retire list stays within its bound meanwhile.
TEST_F(MethodCacheTest, ReaderStoppedInItsSectionNeitherBlocksWritersNorLosesItsReference) {
  const Methods& m = NewMethods("Parked");
  FakeEnv env;
  const std::vector<FakeClass*> classes = NewClasses("parked", kWays);
  for (FakeClass* cls : classes) ASSERT_EQ(Bind(env, cls, m), Bound::kLookedUp);
  const long before = LiveWeakRefs();

  std::promise<jobject> parked;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread reader([&] {
    FakeEnv readerEnv;
    // Until its guesses come true, a lookup in a group this large tries no
    // entry: the thread's own class, a few times, makes it try that one first.
    for (int i = 0; i < 4; ++i) Bind(readerEnv, classes[5], m);
    bool first = true;
    readerEnv.OnIsSameObject([&](jobject held) {
      if (!first) return;
      first = false;
      parked.set_value(held);
      released.wait();
    });
    EXPECT_NE(Bind(readerEnv, classes[5], m), Bound::kWrongIds);
  });
  FakeClass* held = test::ClassOfWeak(parked.get_future().get());
  ASSERT_NE(held, nullptr);
  // Every other class used, so that the clock takes the entry under the reader.
  for (FakeClass* cls : classes) {
    if (cls == held) continue;
    ASSERT_NE(Bind(env, cls, m), Bound::kWrongIds);
  }

  // Whether a class is kept shows in the weak references made for it: one
  // by its first reply, none by its second (a lookup may still find it).
  const std::vector<FakeClass*> newcomers = NewClasses("parkedNew", kRetired + 2);
  auto writes = std::async(std::launch::async, [&] {
    FakeEnv writerEnv;
    for (FakeClass* cls : newcomers) {
      Bind(writerEnv, cls, m);
      Bind(writerEnv, cls, m);
    }
  });
  if (writes.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "a writer waited for the reader";
    release.set_value();
    reader.join();
    return;
  }
  for (int i = 0; i < kRetired; ++i) {
    EXPECT_EQ(newcomers[i]->weakRefsMade, 1) << "new class " << i;
    EXPECT_EQ(newcomers[i]->liveWeakRefs, 1) << "new class " << i;
  }
  // The retire list full: no further entry replaced until it is drained.
  for (int i = kRetired; i < kRetired + 2; ++i) EXPECT_EQ(newcomers[i]->weakRefsMade, 0) << "new class " << i;
  EXPECT_EQ(held->liveWeakRefs, 1) << "deleted while a reader could hold it";
  EXPECT_EQ(LiveWeakRefs() - before, kRetired);

  release.set_value();
  reader.join();
  // The reader's own call drained the list on its way out.
  EXPECT_EQ(held->liveWeakRefs, 0);
  EXPECT_EQ(LiveWeakRefs() - before, 0);
  FakeClass* late = NewFakeClass("late");
  EXPECT_EQ(Bind(env, late, m), Bound::kLookedUp);
  EXPECT_NE(Bind(env, late, m), Bound::kWrongIds);
  EXPECT_EQ(late->weakRefsMade, 1);
  EXPECT_EQ(late->liveWeakRefs, 1);
}

TEST_F(MethodCacheTest, AWeakReferenceThatCannotBeMadeLeavesNoExceptionAndNoEntry) {
  const Methods& m = NewMethods("NoMemory");
  FakeEnv env;
  FakeClass* cls = NewFakeClass("nomemory");
  env.FailNextNewWeakRef();
  EXPECT_EQ(Bind(env, cls, m), Bound::kLookedUp);
  EXPECT_FALSE(env.ExceptionPending());
  EXPECT_EQ(cls->liveWeakRefs, 0);
  EXPECT_EQ(Bind(env, cls, m), Bound::kLookedUp);
  EXPECT_EQ(Bind(env, cls, m), Bound::kCached);
}

// Readers decode without pause into classes that stay and into the class a
// writer brings right now, while writers bring class after class, each used
// a few turns and then unloaded: entries the readers look at are replaced
// under them. Under ThreadSanitizer and ASan (tests/sanitize/run.sh) as well
// as in the plain build.
TEST_F(MethodCacheTest, ReadersAndWritersAtOnce) {
  const Methods& m = NewMethods("Churn");
  constexpr int kReaders = 3;
  constexpr int kWriters = 2;
  constexpr int kTurnsPerWriter = 1500;
  constexpr size_t kRecent = 4;  // a writer's classes stay loaded this many turns
  const long before = LiveWeakRefs();
  const std::vector<FakeClass*> stay = NewClasses("stay", 2 * kReaders);
  {
    FakeEnv env;
    for (FakeClass* cls : NewClasses("early", kWays - 2 * kReaders)) Bind(env, cls, m);
    for (FakeClass* cls : stay) Bind(env, cls, m);
  }
  std::atomic<FakeClass*> current[kWriters];
  for (auto& c : current) c = stay[0];
  std::atomic<int> writersLeft{kWriters};
  std::atomic<long> wrong{0};
  std::atomic<long> replies{0};
  std::vector<std::thread> threads;
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&, r] {
      FakeEnv env;
      long n = 0;
      while (writersLeft.load(std::memory_order_relaxed) > 0) {
        for (FakeClass* cls : {stay[2 * r], stay[2 * r + 1], current[r % kWriters].load()}) {
          if (Bind(env, cls, m) == Bound::kWrongIds) wrong.fetch_add(1);
          ++n;
        }
      }
      replies.fetch_add(n);
    });
  }
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      FakeEnv env;
      std::deque<FakeClass*> recent;
      for (int turn = 0; turn < kTurnsPerWriter; ++turn) {
        FakeClass* cls = NewFakeClass("churn" + std::to_string(w) + "." + std::to_string(turn));
        recent.push_back(cls);
        current[w] = cls;
        for (FakeClass* used : recent) {
          if (Bind(env, used, m) == Bound::kWrongIds) wrong.fetch_add(1);
        }
        if (recent.size() == kRecent) {
          test::Unload(recent.front());
          recent.pop_front();
        }
      }
      writersLeft.fetch_sub(1);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(replies, 0);
  // Quiet now: the next call drains whatever is left retired, and then the
  // group holds one reference per entry, the readers' classes among them.
  FakeEnv env;
  for (FakeClass* cls : stay) EXPECT_NE(Bind(env, cls, m), Bound::kWrongIds);
  EXPECT_EQ(LiveWeakRefs() - before, kWays);
  for (FakeClass* cls : stay) EXPECT_EQ(cls->liveWeakRefs, 1) << cls->name;
}

}  // namespace
}  // namespace wyn
