/* Machine-dependent JNI definitions for Windows, i686 and x86-64, used with
 * the platform-independent jni.h of any JDK when the DLL is cross-built.
 *
 * Native methods use the stdcall convention on 32-bit Windows; the exported
 * names are undecorated at link time (--kill-at), which the VM looks up.
 * 64-bit Windows has a single calling convention: there __stdcall means
 * nothing and no name is decorated. */
#ifndef WYNJNI_WIN32_JNI_MD_H_
#define WYNJNI_WIN32_JNI_MD_H_

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

/* int, not long: both are 32 bits on Windows, and int matches the core's
 * int32_t and the %d of its trace lines. */
typedef int jint;
typedef long long jlong;
typedef signed char jbyte;

#if defined(__cplusplus)
static_assert(sizeof(jint) == 4, "jint is 32 bits");
static_assert(sizeof(jlong) == 8, "jlong is 64 bits");
#else
typedef char wyn_jni_md_jint_is_32_bits[sizeof(jint) == 4 ? 1 : -1];
typedef char wyn_jni_md_jlong_is_64_bits[sizeof(jlong) == 8 ? 1 : -1];
#endif

#endif /* WYNJNI_WIN32_JNI_MD_H_ */
