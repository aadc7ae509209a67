// The JNI signatures of the report methods, as the tests' sinks check every
// call against them the way the virtual machine would.
#ifndef WYNJNI_TESTS_SUPPORT_JNI_SIGNATURE_H_
#define WYNJNI_TESTS_SUPPORT_JNI_SIGNATURE_H_

#include <cstring>
#include <vector>

namespace wyn::test {

// The argument kinds of a report method's signature, "(ILjava/lang/String;)V"
// giving {false, true}: true for a String, false for an int. False when the
// signature is not one a report method may have (only int and String
// arguments, and void).
inline bool ParseCallbackSignature(const char* signature, std::vector<bool>* textArgs) {
  static const char kString[] = "Ljava/lang/String;";
  textArgs->clear();
  if (signature == nullptr || signature[0] != '(') return false;
  const char* p = signature + 1;
  while (*p != ')') {
    if (*p == 'I') {
      textArgs->push_back(false);
      ++p;
    } else if (std::strncmp(p, kString, sizeof kString - 1) == 0) {
      textArgs->push_back(true);
      p += sizeof kString - 1;
    } else {
      return false;
    }
  }
  return std::strcmp(p, ")V") == 0;
}

}  // namespace wyn::test

#endif  // WYNJNI_TESTS_SUPPORT_JNI_SIGNATURE_H_
