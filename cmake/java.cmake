# The Java side as a Java project takes it: wynjni.jar (WYNservlet, WYNreport
# and WYNconnect, the wyn API and client, the wyn.report interfaces and the
# wyn.result results) compiled for Java 8 with parameter names, its sources
# and Javadoc jars and a POM, all carrying the project's version; installed
# together under share/java.
#
# Built into the build directory: wynjni.jar (target wynjni_jar), and
# wynjni-sources.jar and wynjni-javadoc.jar (target wynjni_docs). The Javadoc
# run fails the build when a public method of wyn, wyn.report or wyn.result
# leaves an argument undocumented.
find_package(Java 1.8 COMPONENTS Development QUIET)
if(NOT WYN_LIBRARY OR NOT Java_JAVAC_EXECUTABLE OR NOT Java_JAR_EXECUTABLE OR CMAKE_CROSSCOMPILING)
  return()
endif()
include(GNUInstallDirs)

set(WYN_MAVEN_GROUP_ID "wyn" CACHE STRING "groupId of wynjni.jar in its POM")
set(WYN_MAVEN_ARTIFACT_ID wynjni)

set(wyn_java_dir ${PROJECT_SOURCE_DIR}/java)
file(GLOB wyn_api_sources CONFIGURE_DEPENDS
  ${wyn_java_dir}/wyn/*.java
  ${wyn_java_dir}/wyn/report/*.java
  ${wyn_java_dir}/wyn/result/*.java)
set(wyn_jar_sources
  ${wyn_java_dir}/WYNservlet.java
  ${wyn_java_dir}/WYNreport.java
  ${wyn_java_dir}/WYNconnect.java
  ${wyn_api_sources})

set(wyn_jar ${CMAKE_BINARY_DIR}/wynjni.jar)
set(wyn_sources_jar ${CMAKE_BINARY_DIR}/wynjni-sources.jar)
set(wyn_javadoc_jar ${CMAKE_BINARY_DIR}/wynjni-javadoc.jar)
set(wyn_stage ${CMAKE_CURRENT_BINARY_DIR}/wynjni-jar)
set(wyn_classes ${wyn_stage}/classes)
set(wyn_maven_dir ${wyn_classes}/META-INF/maven/${WYN_MAVEN_GROUP_ID}/${WYN_MAVEN_ARTIFACT_ID})

configure_file(${PROJECT_SOURCE_DIR}/cmake/wynjni-manifest.txt.in ${wyn_stage}/MANIFEST.MF @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/wynjni.pom.in ${wyn_stage}/wynjni.pom @ONLY)
file(GENERATE OUTPUT ${wyn_stage}/pom.properties CONTENT
  "groupId=${WYN_MAVEN_GROUP_ID}\nartifactId=${WYN_MAVEN_ARTIFACT_ID}\nversion=${PROJECT_VERSION}\n")

# Class files that a Java 8 servlet container still loads.
set(wyn_release -source 8 -target 8)
if(Java_VERSION VERSION_GREATER_EQUAL 9)
  set(wyn_release --release 8)
endif()

add_custom_command(OUTPUT ${wyn_jar}
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${wyn_classes}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${wyn_maven_dir}
  COMMAND ${Java_JAVAC_EXECUTABLE} ${wyn_release} -parameters -encoding UTF-8 -Xlint:all,-options
          -d ${wyn_classes} ${wyn_jar_sources}
  COMMAND ${CMAKE_COMMAND} -E copy ${wyn_stage}/wynjni.pom ${wyn_maven_dir}/pom.xml
  COMMAND ${CMAKE_COMMAND} -E copy ${wyn_stage}/pom.properties ${wyn_maven_dir}/pom.properties
  COMMAND ${Java_JAR_EXECUTABLE} cfm ${wyn_jar} ${wyn_stage}/MANIFEST.MF -C ${wyn_classes} .
  DEPENDS ${wyn_jar_sources} ${wyn_stage}/MANIFEST.MF ${wyn_stage}/wynjni.pom
          ${wyn_stage}/pom.properties
  COMMENT "Building wynjni.jar ${PROJECT_VERSION}"
  VERBATIM)
add_custom_target(wynjni_jar ALL DEPENDS ${wyn_jar})
install(FILES ${wyn_jar} DESTINATION ${CMAKE_INSTALL_DATADIR}/java)
install(FILES ${wyn_stage}/wynjni.pom DESTINATION ${CMAKE_INSTALL_DATADIR}/java)

# The sources jar: the jar's own sources at their package paths.
set(wyn_source_entries)
foreach(source IN LISTS wyn_jar_sources)
  file(RELATIVE_PATH entry ${wyn_java_dir} ${source})
  list(APPEND wyn_source_entries -C ${wyn_java_dir} ${entry})
endforeach()
add_custom_command(OUTPUT ${wyn_sources_jar}
  COMMAND ${Java_JAR_EXECUTABLE} cf ${wyn_sources_jar} ${wyn_source_entries}
  DEPENDS ${wyn_jar_sources}
  COMMENT "Building wynjni-sources.jar"
  VERBATIM)
set(wyn_doc_jars ${wyn_sources_jar})

if(Java_JAVADOC_EXECUTABLE)
  set(wyn_apidocs ${wyn_stage}/apidocs)
  # The three classes of the unnamed package are documented as they are;
  # the API, the report interfaces and the results must name every argument.
  set(wyn_doclint)
  if(Java_VERSION VERSION_GREATER_EQUAL 9)
    set(wyn_doclint -Xdoclint:all -Xdoclint/package:wyn,wyn.report,wyn.result -Werror)
  endif()
  add_custom_command(OUTPUT ${wyn_javadoc_jar}
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${wyn_apidocs}
    COMMAND ${Java_JAVADOC_EXECUTABLE} ${wyn_release} -encoding UTF-8 -quiet -notimestamp
            ${wyn_doclint} -windowtitle "WYNjni ${PROJECT_VERSION}"
            -doctitle "WYNjni ${PROJECT_VERSION}" -d ${wyn_apidocs} ${wyn_jar_sources}
    COMMAND ${Java_JAR_EXECUTABLE} cf ${wyn_javadoc_jar} -C ${wyn_apidocs} .
    DEPENDS ${wyn_jar_sources}
    COMMENT "Building wynjni-javadoc.jar"
    VERBATIM)
  list(APPEND wyn_doc_jars ${wyn_javadoc_jar})
endif()
add_custom_target(wynjni_docs ALL DEPENDS ${wyn_doc_jars})
install(FILES ${wyn_doc_jars} DESTINATION ${CMAKE_INSTALL_DATADIR}/java)
