/**
 * The library's API for front ends in a named package: {@link wyn.Wyn}
 * composes requests, reads replies off the server's connection and decodes
 * them into report objects whose interfaces ({@link wyn.report}) the
 * compiler checks against the report type ({@link wyn.Report}); a
 * {@link wyn.MapResult} says what became of each reply.
 *
 * <p>The classes of {@code wynjni.jar} belong on one class path with the
 * library on that JVM's {@code java.library.path}; in a servlet container,
 * the container's shared class path, since a JVM loads a native library into
 * one class loader only.
 */
package wyn;
