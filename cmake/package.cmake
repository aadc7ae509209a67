# The Debian package, laid out as the platform's own JNI libraries and jars are:
#
#   /usr/lib/<multiarch>/jni/libWYNjni.so   where Debian's JDK looks without flags
#                                           (its default java.library.path)
#   /usr/share/java/wynjni-<version>.jar    and the link wynjni.jar to it (Debian's
#                                           Java policy: the versioned name is the file)
#   /usr/share/maven-repo/<group>/wynjni/<version>/
#                                           the POM, the sources and Javadoc jars and a
#                                           link to the jar: a Maven repository on disk
#   /usr/bin/wyn-view, /usr/bin/make_sample_replies, their manual pages
#   /usr/share/doc/wynjni/copyright         (machine-readable), changelog.gz
#
# The package is native (its version has no Debian revision): its changelog,
# cmake/deb/changelog, is the project's own, installed as changelog.gz.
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
set(wyn_deb_stage ${CMAKE_BINARY_DIR}/deb)
set(wyn_deb_jar wynjni-${PROJECT_VERSION}.jar)
if(TARGET wynjni_jar)
  string(REPLACE "." "/" wyn_maven_group_dir "${WYN_MAVEN_GROUP_ID}")
  set(wyn_maven_repo_dir share/maven-repo/${wyn_maven_group_dir}/wynjni/${PROJECT_VERSION})
  # From the version's folder in the Maven repository back to /usr/share.
  string(REGEX REPLACE "[^/]+" ".." wyn_maven_up "${wyn_maven_group_dir}/wynjni/${PROJECT_VERSION}")
  file(MAKE_DIRECTORY ${wyn_deb_stage}/java ${wyn_deb_stage}/maven)
  file(CREATE_LINK ${wyn_deb_jar} ${wyn_deb_stage}/java/wynjni.jar SYMBOLIC)
  file(CREATE_LINK ${wyn_maven_up}/../java/${wyn_deb_jar}
       ${wyn_deb_stage}/maven/wynjni-${PROJECT_VERSION}.jar SYMBOLIC)
  install(FILES ${wyn_jar} RENAME ${wyn_deb_jar}
          DESTINATION share/java COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${wyn_deb_stage}/java/wynjni.jar
          DESTINATION share/java COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${wyn_stage}/wynjni.pom RENAME wynjni-${PROJECT_VERSION}.pom
          DESTINATION ${wyn_maven_repo_dir} COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${wyn_deb_stage}/maven/wynjni-${PROJECT_VERSION}.jar
          DESTINATION ${wyn_maven_repo_dir} COMPONENT deb EXCLUDE_FROM_ALL)
  foreach(doc_jar IN LISTS wyn_doc_jars)
    get_filename_component(doc_name ${doc_jar} NAME)
    string(REPLACE "wynjni-" "wynjni-${PROJECT_VERSION}-" doc_name ${doc_name})
    install(FILES ${doc_jar} RENAME ${doc_name}
            DESTINATION ${wyn_maven_repo_dir} COMPONENT deb EXCLUDE_FROM_ALL)
  endforeach()
endif()

# Compressed as Debian wants them: gzip -9, without a name or time stamp.
find_program(WYN_GZIP gzip)
set(wyn_deb_gz)
function(wyn_deb_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${WYN_GZIP} -9nc ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  set(wyn_deb_gz ${wyn_deb_gz} ${output} PARENT_SCOPE)
endfunction()
wyn_deb_gzip(${PROJECT_SOURCE_DIR}/cmake/deb/changelog ${wyn_deb_stage}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/deb/copyright ${wyn_deb_stage}/changelog.gz
        DESTINATION share/doc/wynjni COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/deb/lintian-overrides RENAME wynjni
        DESTINATION share/lintian/overrides COMPONENT deb EXCLUDE_FROM_ALL)

if(TARGET wyn-view)
  install(TARGETS wyn-view make_sample_replies RUNTIME DESTINATION bin
          COMPONENT deb EXCLUDE_FROM_ALL)
  foreach(page wyn-view make_sample_replies)
    configure_file(${PROJECT_SOURCE_DIR}/tools/man/${page}.1.in ${wyn_deb_stage}/man/${page}.1 @ONLY)
    wyn_deb_gzip(${wyn_deb_stage}/man/${page}.1 ${wyn_deb_stage}/man/${page}.1.gz)
    install(FILES ${wyn_deb_stage}/man/${page}.1.gz
            DESTINATION share/man/man1 COMPONENT deb EXCLUDE_FROM_ALL)
  endforeach()
endif()
add_custom_target(wynjni_deb_files ALL DEPENDS ${wyn_deb_gz})

# Set it to the packager's own address; the default only keeps the field well formed.
set(WYN_DEB_MAINTAINER "WYNjni developers <wynjni-developers@example.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME wynjni)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "JNI bridge between a Java web front end and a web-site monitoring server")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "libWYNjni.so composes the monitoring server's fixed-layout request records
and decodes its replies into calls on Java report objects; wynjni.jar is its
Java side (the native-method classes, the wyn API and the wyn.report
interfaces). wyn-view decodes a saved reply on the command line;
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
