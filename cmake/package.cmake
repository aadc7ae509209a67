# The Debian package, laid out as the platform's own JNI libraries are:
#
#   /usr/lib/<multiarch>/jni/libWYNjni.so   where Debian's JDK looks without flags
#                                           (its default java.library.path)
#   /usr/share/java/wynjni.jar              with its sources and Javadoc jars and its POM
#   /usr/bin/wyn-inspect, /usr/bin/make_sample_replies
#
# Built with: cmake --build BUILD && (cd BUILD && cpack -G DEB)
#   -> BUILD/wynjni_<version>_<arch>.deb
#
# These install rules belong to the component "deb" and are left out of a
# plain `cmake --install`, which keeps its own layout under any prefix.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_CROSSCOMPILING OR NOT TARGET WYNjni)
  return()
endif()

if(CMAKE_LIBRARY_ARCHITECTURE)
  set(WYN_DEB_JNI_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/jni)
else()
  set(WYN_DEB_JNI_DIR lib/jni)
endif()

# A JNI library is loaded by the JVM, never run or linked against: no
# execute bits, and no unversioned development symlink.
install(TARGETS WYNjni
        LIBRARY DESTINATION ${WYN_DEB_JNI_DIR}
                PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        COMPONENT deb EXCLUDE_FROM_ALL)
if(TARGET wynjni_jar)
  install(FILES ${wyn_jar} ${wyn_stage}/wynjni.pom ${wyn_doc_jars}
          DESTINATION share/java COMPONENT deb EXCLUDE_FROM_ALL)
endif()
if(TARGET wyn-inspect)
  install(TARGETS wyn-inspect make_sample_replies RUNTIME DESTINATION bin
          COMPONENT deb EXCLUDE_FROM_ALL)
endif()

set(WYN_DEB_MAINTAINER "WYNjni maintainers <wynjni@localhost>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME wynjni)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "JNI bridge between a Java web front end and a web-site monitoring server")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "libWYNjni.so composes the monitoring server's fixed-layout request records
and decodes its replies into calls on Java report objects; wynjni.jar is its
Java side (the native-method classes, the wyn API and the wyn.report
interfaces). wyn-inspect decodes a saved reply on the command line;
make_sample_replies writes a valid reply of every report type.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL deb)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME wynjni)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WYN_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION java)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C and C++ runtimes, as dpkg-shlibdeps finds them; a JVM is the user's choice.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "default-jre-headless | java8-runtime-headless")
set(CPACK_GENERATOR DEB)
include(CPack)
