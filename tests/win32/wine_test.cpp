// The Windows DLL driven through its exports, as a Windows JVM would
// drive it: loaded with LoadLibrary, the native methods found with
// GetProcAddress and called with a JNI environment of our own (fake_jvm.h).
// Runs under Wine in CI (tests/win32/run_wine.sh).
//
//   wine_test DLL DATA_DIR WORK_DIR TZ_MINUTES
//
// DATA_DIR holds the expectations shared with the JVM tests (tests/data);
// WORK_DIR is an empty directory for the working directories of the
// scenarios; TZ_MINUTES is how far the process's local time (its TZ) is
// ahead of UTC. Prints one line per group of checks and every failure;
// exits 0 when all passed, 1 otherwise.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fake_jvm.h"
#include "test_data.h"

using namespace wyntest;

namespace {

using GetBufLengthFn = jint(JNICALL*)(JNIEnv*, jclass, jbyteArray);
using MapDataFn = jint(JNICALL*)(JNIEnv*, jclass, jbyteArray, jobject, jint);
using BuildFn = jbyteArray(JNICALL*)(JNIEnv*, jclass, jint, jint, jint, jint, jstring, jstring, jstring,
                                     jboolean);
// wyn.NativeDecoder's: the packaged API's decode and its deferred error lines.
using DescribeFn = jobjectArray(JNICALL*)(JNIEnv*, jclass, jbyteArray, jint, jint, jobject,
                                          jintArray, jint, jbyteArray);
using TraceErrorFn = void(JNICALL*)(JNIEnv*, jclass, jint, jstring, jint, jint);

struct Library {
  HMODULE module = nullptr;
  GetBufLengthFn getBufLength = nullptr;
  MapDataFn mapData = nullptr;
  BuildFn build = nullptr;
  DescribeFn describe = nullptr;
  TraceErrorFn traceError = nullptr;
};

std::string dllPath;
std::string dataDir;
int tzMinutes = 0;
Layouts layouts;
std::map<int32_t, ClassDef> reportClasses;  // by report type
const ClassDef kNoMethods = {"java.lang.Object", {}};

LONG checks = 0;  // counted from several threads
int failuresBefore = 0;

// Reports a group of checks: how many ran, and whether all passed.
void Group(const char* name) {
  const int failed = FailureCount() - failuresBefore;
  std::printf("%s: %s (%ld checks)\n", failed == 0 ? "ok" : "FAILED", name, checks);
  std::fflush(stdout);
  checks = 0;
  failuresBefore = FailureCount();
}

bool Check(bool ok, const std::string& what) {
  InterlockedIncrement(&checks);
  if (!ok) Fail("%s", what.c_str());
  return ok;
}

std::string Calls(const std::vector<std::string>& calls) {
  std::string s = "[";
  for (size_t i = 0; i < calls.size(); ++i) s += (i > 0 ? ", " : "") + calls[i];
  return s + "]";
}

const ClassDef* ClassFor(int32_t type) {
  const auto c = reportClasses.find(type);
  return c == reportClasses.end() ? &kNoMethods : &c->second;
}

template <class Fn>
Fn Export(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool Load(Library* lib) {
  lib->module = LoadLibraryA(dllPath.c_str());
  if (lib->module == nullptr) {
    Fail("LoadLibrary(%s) failed: error %lu", dllPath.c_str(), GetLastError());
    return false;
  }
  // The undecorated names a VM looks up.
  lib->getBufLength = Export<GetBufLengthFn>(lib->module, "Java_WYNconnect_getBufLength");
  lib->mapData = Export<MapDataFn>(lib->module, "Java_WYNreport_mapData");
  lib->build = Export<BuildFn>(lib->module, "Java_WYNservlet_buildWYNRequest");
  lib->describe = Export<DescribeFn>(lib->module, "Java_wyn_NativeDecoder_describe");
  lib->traceError = Export<TraceErrorFn>(lib->module, "Java_wyn_NativeDecoder_traceError");
  Check(lib->getBufLength != nullptr, "GetProcAddress(Java_WYNconnect_getBufLength) found nothing");
  Check(lib->mapData != nullptr, "GetProcAddress(Java_WYNreport_mapData) found nothing");
  Check(lib->build != nullptr, "GetProcAddress(Java_WYNservlet_buildWYNRequest) found nothing");
  Check(lib->describe != nullptr, "GetProcAddress(Java_wyn_NativeDecoder_describe) found nothing");
  Check(lib->traceError != nullptr,
        "GetProcAddress(Java_wyn_NativeDecoder_traceError) found nothing");
  return lib->getBufLength != nullptr && lib->mapData != nullptr && lib->build != nullptr &&
         lib->describe != nullptr && lib->traceError != nullptr;
}

void Unload(Library* lib) {
  if (lib->module != nullptr && !FreeLibrary(lib->module)) Fail("FreeLibrary failed: error %lu", GetLastError());
  *lib = Library();
}

// --- Calls as the VM makes them ---

struct Mapped {
  jint result;
  std::vector<std::string> calls;
  Thrown thrown;
  const void* thrownByReport;
  bool replyUnchanged;
};

Mapped MapData(Env& env, const Library& lib, const std::string& what, const Bytes* reply,
               const ClassDef* cls, int32_t type, int throwAt = 0) {
  env.Begin(what);
  jbyteArray array = reply != nullptr ? env.ByteArray(*reply) : nullptr;
  jobject report = cls != nullptr ? env.Report(cls, throwAt) : nullptr;
  Mapped m;
  m.result = lib.mapData(env.jni(), env.CallerClass(), array, report, type);
  Bytes after;
  m.replyUnchanged = reply == nullptr || (env.ArrayBytes(array, &after) && after == *reply);
  m.calls = env.Calls(report);
  m.thrownByReport = env.ThrownBy(report);
  m.thrown = env.End();
  return m;
}

// The description's header, as wyn.NativeDecoder reads it
// (src/reports/describe.h).
constexpr size_t kOutcome = 0, kResult = 1, kEnd = 2, kFlags = 3, kTypeFit = 4, kTypeDetail = 5,
                 kFirstCall = 9;
constexpr int32_t kNotOfType = 3, kCallsMade = 1;

// A reply decoded through the packaged API's export: with tracing off into
// a description, which this reads as Java does into calls of the samples'
// form; with tracing on through mapData's path into the report object.
struct Described {
  std::vector<int32_t> d;
  std::vector<std::string> calls;
  std::vector<std::string> reportCalls;  // what the report object itself received
  Thrown thrown;
};

// A text of a description as Java makes it: a span of the texts the
// library copied side by side, read as Latin-1 or as UTF-8, or a string
// the library made.
std::u16string JavaText(const Bytes& texts, int32_t where, int32_t lengthAndKind,
                        const std::vector<std::u16string>& strings) {
  const int32_t kind = (lengthAndKind >> 16) & 0xF;
  const size_t length = static_cast<size_t>(lengthAndKind & 0xFFFF);
  if (kind == 2) {
    return where >= 0 && static_cast<size_t>(where) < strings.size()
               ? strings[static_cast<size_t>(where)]
               : u"<no such string>";
  }
  const Bytes& from = texts;
  if (where < 0 || static_cast<size_t>(where) + length > from.size())
    return u"<span beyond the texts>";
  const uint8_t* p = from.data() + where;
  std::u16string out;
  for (size_t i = 0; i < length;) {
    uint32_t c = p[i];
    const size_t n = kind == 0 || c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (n > 1) c &= 0x3Fu >> (n - 1);
    for (size_t k = 1; k < n && i + k < length; ++k) c = c << 6 | (p[i + k] & 0x3F);
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += n;
  }
  return out;
}

Described Describe(Env& env, const Library& lib, const std::string& what, const Bytes& reply,
                   int32_t type, size_t capacity = 1 << 16) {
  const auto found = layouts.find(type);
  env.Begin(what);
  jbyteArray array = env.ByteArray(reply);
  jintArray ints = env.IntArray(capacity);
  jobject report = env.Report(ClassFor(type));
  // As Java gives it: room for the texts, half the reply's bytes and at
  // least 8 KiB.
  jbyteArray textArray = env.ByteArray(Bytes(std::max<size_t>(reply.size() / 2, 8192), 0));
  jobjectArray made = lib.describe(env.jni(), env.CallerClass(), array,
                                   static_cast<jint>(reply.size()), type, report, ints,
                                   static_cast<jint>(capacity), textArray);
  Described r;
  r.d = env.Ints(ints);
  Bytes texts;
  env.ArrayBytes(textArray, &texts);
  std::vector<std::u16string> strings;
  env.Strings(made, &strings);
  r.reportCalls = env.Calls(report);
  r.thrown = env.End();
  if (found == layouts.end() || r.d[kOutcome] != 0 || (r.d[kFlags] & kCallsMade) != 0) return r;
  const Layout& l = found->second;
  for (size_t p = kFirstCall; p < static_cast<size_t>(r.d[kEnd]) && p < r.d.size();) {
    const bool entry = (r.d[p++] & 0xFF) == 1;
    std::string call = (entry ? l.entry : l.header) + "(";
    const std::vector<Field>& fields = entry ? l.entryArgs : l.headerArgs;
    for (size_t i = 0; i < fields.size() && p < r.d.size(); ++i) {
      if (i > 0) call += ",";
      if (fields[i].kind == 'I' || fields[i].kind == 'F') {
        call += std::to_string(r.d[p++]);
        continue;
      }
      const std::u16string text = JavaText(texts, r.d[p], r.d[p + 1], strings);
      p += 2;
      // The page report's time of decoding: "Www Mmm DD HH:MM:SS YYYY\n".
      call += fields[i].kind == 'N' && text.size() == 25 && text.back() == u'\n' ? "\"<time>\""
                                                                                 : Quote(text);
    }
    r.calls.push_back(call + ")");
  }
  return r;
}

struct Built {
  bool returned;  // not null
  Bytes bytes;
  Thrown thrown;
};

Built Build(Env& env, const Library& lib, const std::string& what, int32_t type, int32_t continueIdx,
            int32_t scroll, int32_t param, const Text& location, const Text& url, const Text& user,
            bool trace) {
  env.Begin(what);
  jstring l = env.String(location);
  jstring u = env.String(url);
  jstring s = env.String(user);
  Built b;
  jbyteArray r = lib.build(env.jni(), env.CallerClass(), type, continueIdx, scroll, param, l, u, s,
                           trace ? JNI_TRUE : JNI_FALSE);
  b.returned = env.ArrayBytes(r, &b.bytes);
  b.thrown = env.End();
  return b;
}

Text T(const char* ascii) {
  Text t;
  for (const char* p = ascii; *p != '\0'; ++p) t.units += static_cast<char16_t>(*p);
  return t;
}

jint GetBufLength(Env& env, const Library& lib, const Bytes* reply) {
  env.Begin("getBufLength");
  jbyteArray array = reply != nullptr ? env.ByteArray(*reply) : nullptr;
  const jint n = lib.getBufLength(env.jni(), env.CallerClass(), array);
  const Thrown t = env.End();
  Check(t.className.empty(), "getBufLength left " + t.className + " pending");
  return n;
}

// A decode that must give the sample's result and calls, leave the reply
// as it was and leave no exception.
void ExpectDecodes(Env& env, const Library& lib, const std::string& what, const Sample& s) {
  const Mapped m = MapData(env, lib, what, &s.reply, ClassFor(s.type), s.type);
  Check(m.result == s.result, what + ": result " + std::to_string(m.result) + ", expected " +
                                   std::to_string(s.result));
  Check(m.calls == s.calls, what + ": calls " + Calls(m.calls) + ", expected " + Calls(s.calls));
  Check(m.replyUnchanged, what + ": the reply was changed");
  Check(m.thrown.className.empty(), what + ": left " + m.thrown.className + " pending");
}

std::string Hex(const Bytes& b, size_t from, size_t n) {
  std::string s;
  for (size_t i = from; i < b.size() && i < from + n; ++i) {
    char h[4];
    std::snprintf(h, sizeof h, "%02x ", b[i]);
    s += h;
  }
  return s;
}

// --- Scenario 1: every export, no logs directory ---

void CheckRequests(Env& env, const Library& lib) {
  for (const RequestCase& c : ReadRequests(dataDir)) {
    const Built b = Build(env, lib, c.where, c.type, c.continueIdx, c.scrollAmount, c.reportParam, c.location,
                          c.url, c.user, false);
    Check(b.thrown.className.empty(), c.where + ": left " + b.thrown.className + " pending");
    if (c.refused) {
      Check(!b.returned, c.where + ": composed " + std::to_string(b.bytes.size()) + " bytes, expected null");
      continue;
    }
    if (!Check(b.returned, c.where + ": refused")) continue;
    if (b.bytes != c.record) {
      size_t at = 0;
      while (at < b.bytes.size() && at < c.record.size() && b.bytes[at] == c.record[at]) ++at;
      Check(false, c.where + ": " + std::to_string(b.bytes.size()) + " bytes differing from offset " +
                        std::to_string(at) + ": " + Hex(b.bytes, at, 16) + "expected " + Hex(c.record, at, 16));
    } else {
      InterlockedIncrement(&checks);
    }
  }
  Group("requests of tests/data/requests.txt, byte for byte");
}

void CheckReplies(Env& env, const Library& lib) {
  for (const auto& entry : layouts) {
    const int32_t t = entry.first;
    const Layout& l = entry.second;
    const std::string name = "type " + std::to_string(t);
    ExpectDecodes(env, lib, name + ", 3 entries", MakeSample(layouts, t, 3, 3, Texts::kPlain));
    ExpectDecodes(env, lib, name + ", texts filling their fields", MakeSample(layouts, t, 2, 2, Texts::kFullWidth));
    ExpectDecodes(env, lib, name + ", texts not modified UTF-8", MakeSample(layouts, t, 2, 2, Texts::kBadUtf8));
    if (l.HasEntries()) {
      ExpectDecodes(env, lib, name + ", count -5", MakeSample(layouts, t, 1, -5, Texts::kPlain));
      const Sample refused = MakeSample(layouts, t, 2, 3, Texts::kPlain);
      Check(refused.result == 1 && refused.calls.empty(), name + ": the refused sample is not one");
      ExpectDecodes(env, lib, name + ", count 3 with 2 entries held", refused);
    }
    // An array one byte shorter than its length word.
    Sample cut = MakeSample(layouts, t, 2, 2, Texts::kPlain);
    cut.reply.pop_back();
    cut.result = 1;
    cut.calls.clear();
    ExpectDecodes(env, lib, name + ", array shorter than reportLen", cut);
  }
  // Longer than the library's stack copy: copied to the heap.
  ExpectDecodes(env, lib, "type 8, 20 entries", MakeSample(layouts, 8, 20, 20, Texts::kPlain));
  ExpectDecodes(env, lib, "type 21, 6 entries", MakeSample(layouts, 21, 6, 6, Texts::kBadUtf8));
  // In arrays larger than the stack copy, with bytes after the reply.
  for (int entries : {2, 20}) {
    Sample inLarger = MakeSample(layouts, 8, entries, entries, Texts::kPlain);
    inLarger.reply.resize(inLarger.reply.size() + 5000, 0xEE);
    ExpectDecodes(env, lib, "type 8, " + std::to_string(entries) + " entries in a larger array", inLarger);
  }
  Group("every reply layout of tests/data/layouts.txt decoded into its calls");

  for (const TextCase& c : ReadTexts(dataDir)) {
    Bytes reply(32 + 260, 0);
    PutInt32(&reply, 0, 32 + 260);
    PutInt32(&reply, 20, 1);
    std::memcpy(&reply[32], c.bytes.data(), c.bytes.size());
    const Mapped m = MapData(env, lib, "text " + c.name, &reply, ClassFor(8), 8);
    const std::vector<std::string> want = {"setData(0)", "addLocationsEntry(" + Quote(c.java) + ")"};
    Check(m.result == 0 && m.calls == want, "text " + c.name + ": " + Calls(m.calls) + ", expected " + Calls(want));
  }
  Group("reply texts of tests/data/texts.txt as Java strings");

  for (const StatusCase& c : ReadStatuses(dataDir)) {
    Bytes reply(28, 0);
    PutInt32(&reply, 0, 28);
    for (size_t i = 0; i < c.code.size() && i < 16; ++i) reply[4 + i] = static_cast<uint8_t>(c.code[i]);
    const Mapped m = MapData(env, lib, c.where, &reply, ClassFor(c.type), c.type);
    Check(m.result == c.result, c.where + ": result " + std::to_string(m.result) + ", expected " +
                                     std::to_string(c.result));
    Check(m.calls.empty() && m.thrown.className.empty(), c.where + ": decoded " + Calls(m.calls));
    Check(GetBufLength(env, lib, &reply) == 28, c.where + ": getBufLength is not 28");
  }
  const Bytes three = {0x1C, 0, 0};
  Check(GetBufLength(env, lib, nullptr) == -1, "getBufLength(null) is not -1");
  Check(GetBufLength(env, lib, &three) == -1, "getBufLength of 3 bytes is not -1");
  Group("status replies of tests/data/status.txt; getBufLength");
}

void CheckExceptions(Env& env, const Library& lib) {
  for (const auto& entry : layouts) {
    const int32_t t = entry.first;
    if (entry.second.header.empty()) continue;  // types 10 and 11 call nothing
    const Sample s = MakeSample(layouts, t, 3, 3, Texts::kPlain);
    std::vector<int> at = {1, 2, static_cast<int>(s.calls.size())};
    at.erase(std::unique(at.begin(), at.end()), at.end());
    for (int n : at) {
      if (n > static_cast<int>(s.calls.size())) continue;
      const std::string what = "type " + std::to_string(t) + ", call " + std::to_string(n) + " of " +
                               std::to_string(s.calls.size()) + " throws";
      const Mapped m = MapData(env, lib, what, &s.reply, ClassFor(t), t, n);
      Check(m.thrown.className == "CallbackFailure" && m.thrown.identity == m.thrownByReport,
             what + ": the callback's own exception is not pending: " + m.thrown.className);
      const std::vector<std::string> before(s.calls.begin(), s.calls.begin() + n);
      Check(m.calls == before, what + ": calls " + Calls(m.calls) + ", expected " + Calls(before));
    }
    // A report object without the methods, as a plain Object.
    const std::string what = "type " + std::to_string(t) + " on an object without its methods";
    const Mapped m = MapData(env, lib, what, &s.reply, &kNoMethods, t);
    Check(m.thrown.className == "java/lang/NoSuchMethodError" && m.thrown.message == entry.second.header,
           what + ": pending " + m.thrown.className + " " + m.thrown.message);
    Check(m.calls.empty(), what + ": calls " + Calls(m.calls));
  }
  // Both methods are looked up before any call.
  const Layout& locations = layouts.at(8);
  ClassDef headerOnly = ReportClass("LocationsWithoutEntries", &locations);
  headerOnly.methods.pop_back();
  const Sample s = MakeSample(layouts, 8, 2, 2, Texts::kPlain);
  const Mapped m = MapData(env, lib, "type 8 without addLocationsEntry", &s.reply, &headerOnly, 8);
  Check(m.thrown.className == "java/lang/NoSuchMethodError" && m.thrown.message == locations.entry,
         "type 8 without addLocationsEntry: pending " + m.thrown.className + " " + m.thrown.message);
  Check(m.calls.empty(), "type 8 without addLocationsEntry: calls " + Calls(m.calls));
  // No report object at all, and no reply array.
  const Mapped noReport = MapData(env, lib, "type 8, null report", &s.reply, nullptr, 8);
  Check(noReport.result == 1 && noReport.thrown.className.empty(), "type 8 with a null report object");
  const Sample manage = MakeSample(layouts, 10, 0, 0, Texts::kPlain);
  const Mapped nothingToCall = MapData(env, lib, "type 10, null report", &manage.reply, nullptr, 10);
  Check(nothingToCall.result == manage.result, "type 10 with a null report object: result " +
                                                    std::to_string(nothingToCall.result));
  const Mapped noArray = MapData(env, lib, "type 8, null reply", nullptr, ClassFor(8), 8);
  Check(noArray.result == 1 && noArray.calls.empty() && noArray.thrown.className.empty(),
         "type 8 with a null reply array");
  Group("callbacks that throw, missing methods, null arguments");
}

// The packaged API's export, tracing off: every layout's calls written
// down, with each text where Java makes it, and the replies not of the type
// refused.
void CheckDescriptions(Env& env, const Library& lib) {
  const auto expect = [&](const std::string& what, const Sample& s) {
    const Described r = Describe(env, lib, what, s.reply, s.type);
    Check(r.thrown.className.empty(), what + ": left " + r.thrown.className + " pending");
    Check(r.d[kResult] == s.result, what + ": result " + std::to_string(r.d[kResult]) +
                                        ", expected " + std::to_string(s.result));
    Check(r.calls == s.calls, what + ": calls " + Calls(r.calls) + ", expected " + Calls(s.calls));
    Check(r.reportCalls.empty(), what + ": the report object was called");
  };
  for (const auto& entry : layouts) {
    const int32_t t = entry.first;
    const std::string name = "described type " + std::to_string(t);
    expect(name + ", 3 entries", MakeSample(layouts, t, 3, 3, Texts::kPlain));
    expect(name + ", texts filling their fields", MakeSample(layouts, t, 2, 2, Texts::kFullWidth));
    expect(name + ", texts not modified UTF-8", MakeSample(layouts, t, 2, 2, Texts::kBadUtf8));
    if (entry.second.HasEntries()) {
      expect(name + ", count 3 with 2 entries held", MakeSample(layouts, t, 2, 3, Texts::kPlain));
      // Longer than the library's 16 KiB window: read where the VM keeps it.
      expect(name + ", 400 entries", MakeSample(layouts, t, 400, 400, Texts::kBadUtf8));
    }
  }
  for (const TextCase& c : ReadTexts(dataDir)) {
    Bytes reply(32 + 260, 0);
    PutInt32(&reply, 0, 32 + 260);
    PutInt32(&reply, 20, 1);
    std::memcpy(&reply[32], c.bytes.data(), c.bytes.size());
    const Described r = Describe(env, lib, "described text " + c.name, reply, 8);
    const std::vector<std::string> want = {"setData(0)",
                                           "addLocationsEntry(" + Quote(c.java) + ")"};
    Check(r.calls == want,
          "described text " + c.name + ": " + Calls(r.calls) + ", expected " + Calls(want));
  }
  Sample other = MakeSample(layouts, 6, 2, 2, Texts::kPlain);
  std::memcpy(&other.reply[4], "RELABL_REPORT  ", 16);
  const Described refused = Describe(env, lib, "a type 4 reply as type 6", other.reply, 6);
  Check(refused.d[kOutcome] == kNotOfType && refused.d[kResult] == 1 && refused.d[kTypeFit] == 2 &&
             refused.d[kTypeDetail] == 4,
         "a type 4 reply as type 6: outcome " + std::to_string(refused.d[kOutcome]));
  // An array too small for the description says how many ints it needs,
  // for a reply copied and one read in place.
  for (const int entries : {40, 400}) {
    const std::string what =
        "a description array too small, type 6, " + std::to_string(entries) + " entries";
    const Sample many = MakeSample(layouts, 6, entries, entries, Texts::kPlain);
    const Described small = Describe(env, lib, what, many.reply, 6, 20);
    Check((small.d[kFlags] & 4) != 0 && small.d[kEnd] > 20 && small.thrown.className.empty(),
          what + ": flags " + std::to_string(small.d[kFlags]));
  }
  // The deferred lines need no trace file.
  env.Begin("traceError");
  lib.traceError(env.jni(), env.CallerClass(), 2, nullptr, 2, 9);
  lib.traceError(env.jni(), env.CallerClass(), 1, env.String(T("setData")), 0, 0);
  Check(env.End().className.empty(), "traceError left an exception pending");
  Group(
      "the packaged API's descriptions of every layout, every kind of text, replies not of the "
      "type");
}

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string n = found.cFileName;
    if (n != "." && n != "..") names.push_back(n);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return names;
}

bool MakeDir(const std::string& dir) {
  if (!CreateDirectoryA(dir.c_str(), nullptr)) {
    Fail("cannot create %s: error %lu", dir.c_str(), GetLastError());
    return false;
  }
  return true;
}

void ScenarioWithoutLogs(const std::string& work) {
  const std::string dir = work + "\\no-logs";
  if (!MakeDir(dir) || !SetCurrentDirectoryA(dir.c_str())) return;
  Library lib;
  if (Load(&lib)) {
    Env env;
    CheckRequests(env, lib);
    CheckReplies(env, lib);
    CheckExceptions(env, lib);
    CheckDescriptions(env, lib);
  }
  Unload(&lib);
  SetCurrentDirectoryA(work.c_str());
  const std::vector<std::string> left = Listing(dir);
  Check(left.empty(), "the library created " + (left.empty() ? std::string() : left[0]) + " without a logs directory");
  Group("no logs directory: nothing created");
}

// --- Report classes that the VM unloads ---

// More classes of one report type than the cache keeps (64 per type): each
// is looked up on its first reply and kept while there is room; the class
// after those takes the entry of one not used lately, whose weak reference is
// deleted. A kept class whose thread finds it where it guessed is not looked
// up again. When the classes are unloaded, new ones take their entries and
// every weak reference to an unloaded class is deleted.
void CheckSlotTakenAgain(Env& env, const Library& lib) {
  constexpr int kKept = 64;
  const Sample s = MakeSample(layouts, 8, 2, 2, Texts::kPlain);
  const long weakBefore = LiveWeakRefs();
  // Classes live as long as the program, as the fake VM's objects do.
  auto newClasses = [&](const std::string& prefix, int n) {
    std::vector<const ClassDef*> classes;
    for (int i = 1; i <= n; ++i) classes.push_back(new ClassDef(ReportClass(prefix + std::to_string(i), &layouts.at(8))));
    return classes;
  };
  auto decode = [&](const ClassDef* cls, const std::string& what) {
    const Mapped m = MapData(env, lib, what, &s.reply, cls, 8);
    Check(m.result == s.result && m.calls == s.calls && m.thrown.className.empty(),
          what + ": " + std::to_string(m.result) + " " + Calls(m.calls));
    return Lookups(cls);
  };
  const std::vector<const ClassDef*> first = newClasses("Locations", kKept + 1);
  for (const ClassDef* cls : first) {
    Check(decode(cls, cls->name + ", first reply") == 2, cls->name + ": not looked up on its first reply");
    decode(cls, cls->name + ", second reply");
  }
  Check(LiveWeakRefs() - weakBefore == kKept, std::to_string(LiveWeakRefs() - weakBefore) + " weak references, expected " +
        std::to_string(kKept) + ": the class past the cache's room did not take an entry, or the reference it replaced was not deleted");
  const ClassDef* last = first.back();
  const int lookups = Lookups(last);
  for (int i = 0; i < 3; ++i) decode(last, last->name + ", again");
  Check(Lookups(last) == lookups, last->name + " looked up again although kept");
  for (const ClassDef* cls : first) UnloadClass(cls);
  const std::vector<const ClassDef*> fresh = newClasses("Redeployed", kKept);
  for (const ClassDef* cls : fresh) {
    decode(cls, cls->name + ", first reply");
    decode(cls, cls->name + ", second reply");
  }
  Check(LiveWeakRefs() - weakBefore == kKept, std::to_string(LiveWeakRefs() - weakBefore) +
        " weak references after the classes were unloaded and others took their entries, expected " + std::to_string(kKept));
  // Done with them: their entries are free for the next check.
  for (const ClassDef* cls : fresh) UnloadClass(cls);
  Group("more classes of one type than the cache keeps; unloaded classes' entries taken again, their weak references deleted");
}

struct Reader {
  const Library* lib;
  const Sample* sample;
  const ClassDef* cls;
  HANDLE start;
  volatile LONG* stop;
  long replies = 0;
};

DWORD WINAPI RunReader(LPVOID arg) {
  Reader* r = static_cast<Reader*>(arg);
  Env env;
  WaitForSingleObject(r->start, INFINITE);
  while (*r->stop == 0) {
    const Mapped m = MapData(env, *r->lib, r->cls->name, &r->sample->reply, r->cls, 8);
    if (m.result != 0 || m.calls != r->sample->calls || !m.thrown.className.empty()) {
      Check(false, r->cls->name + ": " + std::to_string(m.result) + " " + Calls(m.calls));
      break;
    }
    InterlockedIncrement(&checks);
    ++r->replies;
  }
  return 0;
}

// Readers decode without pause into classes that stay, while this thread
// decodes into class after class and unloads each: the entries of the
// unloaded classes are taken again while the readers look. The fake VM fails
// any use of a deleted weak reference and any method ID of another class.
void CheckSlotsTakenUnderReaders(const Library& lib) {
  constexpr int kReaders = 4;
  constexpr int kTurns = 400;
  const Sample s = MakeSample(layouts, 8, 1, 1, Texts::kPlain);
  const long weakBefore = LiveWeakRefs();
  std::vector<const ClassDef*> churn;
  Env env;
  auto churnTurn = [&](bool unload) {
    churn.push_back(new ClassDef(ReportClass("Churn" + std::to_string(churn.size()), &layouts.at(8))));
    const Mapped m = MapData(env, lib, churn.back()->name, &s.reply, churn.back(), 8);
    Check(m.result == 0 && m.calls == s.calls, churn.back()->name + ": " + Calls(m.calls));
    if (unload) UnloadClass(churn.back());
  };
  // The first churn classes take entries before the readers' classes.
  for (int i = 0; i < 4; ++i) churnTurn(false);
  std::vector<const ClassDef*> readerClasses;
  for (int i = 0; i < kReaders; ++i) {
    readerClasses.push_back(new ClassDef(ReportClass("Reader" + std::to_string(i), &layouts.at(8))));
  }
  HANDLE start = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  volatile LONG stop = 0;
  Reader readers[kReaders];
  HANDLE threads[kReaders];
  for (int i = 0; i < kReaders; ++i) {
    readers[i] = Reader{&lib, &s, readerClasses[i], start, &stop};
    const Mapped m = MapData(env, lib, "reader class first seen", &s.reply, readerClasses[i], 8);
    Check(m.result == 0, "reader class " + std::to_string(i));
  }
  for (int i = 0; i < 4; ++i) UnloadClass(churn[i]);
  for (int i = 0; i < kReaders; ++i) threads[i] = CreateThread(nullptr, 0, RunReader, &readers[i], 0, nullptr);
  SetEvent(start);
  for (int turn = 0; turn < kTurns && FailureCount() == failuresBefore; ++turn) churnTurn(true);
  InterlockedExchange(&stop, 1);
  if (WaitForMultipleObjects(kReaders, threads, TRUE, 300000) != WAIT_OBJECT_0) {
    Fail("the readers did not finish in 300 s");
    return;
  }
  // References replaced while the readers ran are deleted by the next call
  // that finds no reader.
  churnTurn(true);
  long replies = 0;
  for (int i = 0; i < kReaders; ++i) {
    CloseHandle(threads[i]);
    replies += readers[i].replies;
  }
  CloseHandle(start);
  // Every class kept took an unloaded class's entry and deleted the weak
  // reference it replaced: one is left per entry.
  Check(LiveWeakRefs() - weakBefore == 0, std::to_string(LiveWeakRefs() - weakBefore) +
        " more weak references than before, expected none");
  std::printf("  %d readers, %ld replies; %zu classes loaded and unloaded\n", kReaders, replies, churn.size());
  Group("entries taken again while four threads decode");
}

void ScenarioClassUnloading(const std::string& work) {
  const std::string dir = work + "\\unloading";
  if (!MakeDir(dir) || !SetCurrentDirectoryA(dir.c_str())) return;
  Library lib;
  if (Load(&lib)) {
    Env env;
    CheckSlotTakenAgain(env, lib);
    CheckSlotsTakenUnderReaders(lib);
  }
  Unload(&lib);
  SetCurrentDirectoryA(work.c_str());
}

// --- Trace file scenarios ---

// The local time of day, in seconds, from the system's UTC and the offset
// the process's TZ gives; independent of the C runtime the DLL uses.
int LocalSecondOfDay() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const unsigned long long ticks = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  const long long seconds = static_cast<long long>(ticks / 10000000ULL) + tzMinutes * 60LL;
  return static_cast<int>(((seconds % 86400) + 86400) % 86400);
}

std::string ThreadHex(DWORD id) {
  char s[16];
  std::snprintf(s, sizeof s, "%03lx", id);
  return s;
}

bool Slurp(const std::string& path, std::string* content) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  content->clear();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content->append(buffer, n);
  std::fclose(f);
  return true;
}

// The trace file is a text file: every line end is CR LF on Windows. Gives
// its content with LF line ends, as the records are written.
bool ReadTrace(const std::string& path, std::string* content) {
  std::string raw;
  if (!Check(Slurp(path, &raw), "cannot read " + path)) return false;
  content->clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) {
      Fail("%s: a line end without CR at offset %zu", path.c_str(), i);
      return false;
    }
    *content += raw[i];
  }
  return true;
}

std::vector<std::string> TextsOf(const std::vector<Record>& records) {
  std::vector<std::string> out;
  for (const Record& r : records) out.push_back(r.text);
  return out;
}

// Every record stamped by `thread`, at a local time of day within the run.
void ExpectStamps(const std::string& what, const std::vector<Record>& records, const std::string& thread,
                  int before, int after) {
  for (const Record& r : records) {
    const int t = r.hour * 3600 + r.minute * 60 + r.second;
    const bool inWindow = before <= after ? t >= before - 1 && t <= after + 1 : t >= before - 1 || t <= after + 1;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d 0x%s", r.hour, r.minute, r.second, r.thread.c_str());
    if (!Check(r.thread == thread, what + ": stamp " + stamp + " does not name thread 0x" + thread)) return;
    if (!Check(inWindow, what + ": stamp " + stamp + " is not the local time of the run (" +
                              std::to_string(before) + " to " + std::to_string(after) + " s of the day)")) {
      return;
    }
  }
}

const char* const kDetach = "DLL_PROCESS_DETACH: closing trace file.";

std::vector<Expect> RequestRecords(bool entryLine, int32_t continueIdx, const std::string& user) {
  std::vector<Expect> out;
  if (entryLine) {
    out.push_back(Expect::Exact("\nJava_WYNservlet_buildWYNRequest Entry: type<20> continueIdx<" +
                                std::to_string(continueIdx) + "> scrollAmount<7>\n"));
  }
  out.push_back(Expect::Exact("location 0<> url 0<> user<" + user + ">\n"));
  out.push_back(Expect::Exact("\nJava_WYNservlet_buildWYNRequest Exit: msgLen=580\n"));
  return out;
}

void ScenarioTraceFile(const std::string& work) {
  const std::string dir = work + "\\trace";
  if (!MakeDir(dir) || !MakeDir(dir + "\\logs")) return;
  const std::string trc = dir + "\\logs\\WYNjni.trc";
  std::FILE* old = std::fopen(trc.c_str(), "wb");
  if (old != nullptr) {
    std::fputs("[00:00:00 0x000] left from an earlier run\n", old);
    std::fclose(old);
  }
  const std::string me = ThreadHex(GetCurrentThreadId());
  const int before = LocalSecondOfDay();

  // The file is opened where the process stands at load time.
  if (!SetCurrentDirectoryA(dir.c_str())) return;
  Library lib;
  const bool loaded = Load(&lib);
  SetCurrentDirectoryA(work.c_str());
  if (!loaded) return;
  std::string content;
  Check(Slurp(trc, &content) && content.empty(), "the trace file is not emptied at load");
  Group("trace file: emptied at load");

  Env env;
  // Tracing off: "Error: " lines only.
  const Bytes zero(8, 0);
  Check(MapData(env, lib, "zero reply", &zero, ClassFor(5), 5).result == 1, "a zero reply does not give 1");
  Check(!Build(env, lib, "type 0", 0, 0, 0, 0, T("l"), T("u"), T("x"), false).returned, "type 0 composed");
  Check(!Build(env, lib, "null url", 4, 0, 0, 0, T("l"), Text{true, {}}, T("x"), false).returned,
         "a null URL composed");
  const Sample overview = MakeSample(layouts, 17, 0, 0, Texts::kPlain);
  ExpectDecodes(env, lib, "overview, untraced", overview);
  Check(Build(env, lib, "type 4", 4, 0, 0, 0, T("l"), T("u"), T("x"), false).returned, "type 4 refused");
  std::vector<Record> records;
  if (ReadTrace(trc, &content) && ParseTrace(content, &records)) {
    CheckRecords("before tracing is on", {Expect::Error(), Expect::Error(), Expect::Error()}, TextsOf(records));
    InterlockedIncrement(&checks);
  }
  Group("trace file: only \"Error: \" lines before tracing is on");

  // A request that asks for tracing: every line from here on.
  std::vector<Expect> expected = {Expect::Error(), Expect::Error(), Expect::Error()};
  Check(Build(env, lib, "tracing request", 20, 999, 7, 3, T(""), T(""), T("main"), true).returned,
         "the tracing request was refused");
  for (const Expect& e : RequestRecords(true, 999, "main")) expected.push_back(e);
  for (const auto& entry : layouts) {
    const Sample s = MakeSample(layouts, entry.first, 2, 2, Texts::kPlain);
    ExpectDecodes(env, lib, "traced type " + std::to_string(entry.first), s);
    for (const Expect& e : MapDataRecords(s.type, s.reply, s.decoderTrace, s.result)) expected.push_back(e);
  }
  // The packaged API's export takes mapData's path while tracing is on: the
  // same calls, on the report object itself, and the same lines.
  const Sample api = MakeSample(layouts, 13, 2, 2, Texts::kPlain);
  const Described traced = Describe(env, lib, "traced through the API", api.reply, 13);
  Check((traced.d[kFlags] & kCallsMade) != 0 && traced.d[kResult] == 0 &&
            traced.reportCalls == api.calls,
        "traced through the API: calls " + Calls(traced.reportCalls));
  for (const Expect& e : MapDataRecords(api.type, api.reply, api.decoderTrace, api.result))
    expected.push_back(e);
  env.Begin("traceError, traced");
  lib.traceError(env.jni(), env.CallerClass(), 2, nullptr, 2, 9);
  Check(env.End().className.empty(), "traceError left an exception pending");
  expected.push_back(Expect::Exact("Error: bad URL idx<2> urlLen=9\n"));
  Unload(&lib);
  const int after = LocalSecondOfDay();
  expected.push_back(Expect::Exact(kDetach));

  if (ReadTrace(trc, &content) && ParseTrace(content, &records)) {
    InterlockedIncrement(&checks);
    CheckRecords("traced scenario", expected, TextsOf(records));
    Check(!content.empty() && content.back() != '\n', "the detach line is not the last, unterminated line");
    ExpectStamps("traced scenario", records, me, before, after);
  }
  Group("trace file: every call traced, hex dumps, stamps in local time with the thread id, detach line");
}

constexpr int kThreads = 4;
constexpr int kRounds = 5;

struct Worker {
  int index;
  const Library* lib;
  const std::vector<Sample>* samples;
  HANDLE start;
  DWORD id = 0;
};

DWORD WINAPI RunWorker(LPVOID arg) {
  Worker* w = static_cast<Worker*>(arg);
  w->id = GetCurrentThreadId();
  Env env;  // a JNIEnv per thread, as a VM gives
  WaitForSingleObject(w->start, INFINITE);
  const std::string name = "thread" + std::to_string(w->index);
  Check(Build(env, *w->lib, name + " request", 20, 1000 + w->index, 7, 3, T(""), T(""), T(name.c_str()), false)
             .returned,
         name + ": its request was refused");
  for (int round = 0; round < kRounds; ++round) {
    for (const Sample& s : *w->samples) {
      ExpectDecodes(env, *w->lib, name + " type " + std::to_string(s.type), s);
    }
  }
  return 0;
}

void ScenarioThreads(const std::string& work) {
  const std::string dir = work + "\\threads";
  if (!MakeDir(dir) || !MakeDir(dir + "\\logs") || !SetCurrentDirectoryA(dir.c_str())) return;
  Library lib;
  const bool loaded = Load(&lib);
  SetCurrentDirectoryA(work.c_str());
  if (!loaded) return;

  std::vector<Sample> samples;
  for (const auto& entry : layouts) samples.push_back(MakeSample(layouts, entry.first, 1, 1, Texts::kPlain));
  {
    Env env;
    Check(Build(env, lib, "tracing request", 20, 999, 7, 3, T(""), T(""), T("main"), true).returned,
           "the tracing request was refused");
  }
  HANDLE start = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Worker workers[kThreads];
  HANDLE threads[kThreads];
  for (int i = 0; i < kThreads; ++i) {
    workers[i] = Worker{i, &lib, &samples, start};
    threads[i] = CreateThread(nullptr, 0, RunWorker, &workers[i], 0, nullptr);
  }
  Sleep(50);
  SetEvent(start);
  if (WaitForMultipleObjects(kThreads, threads, TRUE, 300000) != WAIT_OBJECT_0) {
    Fail("the threads did not finish in 300 s");
    return;
  }
  for (HANDLE h : threads) CloseHandle(h);
  CloseHandle(start);
  Unload(&lib);

  std::string content;
  std::vector<Record> records;
  if (!ReadTrace(dir + "\\logs\\WYNjni.trc", &content) || !ParseTrace(content, &records)) return;
  InterlockedIncrement(&checks);  // every record whole
  if (!Check(!records.empty() && records.back().text == kDetach, "the detach line is not the last")) return;
  records.pop_back();
  std::map<std::string, std::vector<std::string>> byThread;
  for (const Record& r : records) byThread[r.thread].push_back(r.text);
  Check(byThread.size() == kThreads + 1,
         std::to_string(byThread.size()) + " thread ids in the trace file, expected " + std::to_string(kThreads + 1));
  CheckRecords("main thread", RequestRecords(true, 999, "main"), byThread[ThreadHex(GetCurrentThreadId())]);
  for (const Worker& w : workers) {
    std::vector<Expect> expected = RequestRecords(false, 1000 + w.index, "thread" + std::to_string(w.index));
    for (int round = 0; round < kRounds; ++round) {
      for (const Sample& s : samples) {
        for (const Expect& e : MapDataRecords(s.type, s.reply, s.decoderTrace, s.result)) expected.push_back(e);
      }
    }
    InterlockedIncrement(&checks);
    CheckRecords("thread" + std::to_string(w.index) + " (0x" + ThreadHex(w.id) + ")", expected,
                 byThread[ThreadHex(w.id)]);
  }
  Group("four threads decoding at once, tracing on: every line whole, every thread's calls and lines");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: wine_test DLL DATA_DIR WORK_DIR TZ_MINUTES\n");
    return 2;
  }
  char full[MAX_PATH];
  // The DLL by its full path: the scenarios change the working directory.
  if (GetFullPathNameA(argv[1], sizeof full, full, nullptr) == 0) return 2;
  dllPath = full;
  dataDir = argv[2];
  if (GetFullPathNameA(argv[3], sizeof full, full, nullptr) == 0) return 2;
  const std::string work = full;
  tzMinutes = std::atoi(argv[4]);

  layouts = ReadLayouts(dataDir);
  for (const auto& entry : layouts) {
    reportClasses[entry.first] = ReportClass("Report" + std::to_string(entry.first), &entry.second);
  }
  std::printf("wine_test: %s, %zu report layouts\n", dllPath.c_str(), layouts.size());

  ScenarioWithoutLogs(work);
  ScenarioClassUnloading(work);
  ScenarioTraceFile(work);
  ScenarioThreads(work);

  const int failed = FailureCount();
  std::printf("wine_test: %s\n", failed == 0 ? "all checks passed" : "FAILED");
  return failed == 0 ? 0 : 1;
}
