# Every Java artifact of the project is built from here, each for one Java
# release stated where it is defined:
#   - the shipped jar, wynjni.jar (WYNservlet, WYNreport and WYNconnect, the
#     wyn API and client, the wyn.report interfaces and the wyn.result
#     results: everything under java/), for Java 8, with parameter names, its
#     sources and Javadoc jars and a POM, all carrying the project's version
#     and installed together under share/java (below);
#   - the examples: the sample monitoring server, the demo, the report-table
#     classes and the web front end (cmake/java-examples.cmake);
#   - the Java tests and benchmarks (cmake/java-tests.cmake).
#
# Built into the build directory: wynjni.jar (target wynjni_jar), and
# wynjni-sources.jar and wynjni-javadoc.jar (target wynjni_docs). The Javadoc
# run fails the build when a public method of wyn, wyn.report or wyn.result
# leaves an argument undocumented. The other artifacts are class folders
# under BUILD/java/, built only when asked for (target java_NAME; see
# wyn_add_java).
find_package(Java 1.8 COMPONENTS Development QUIET)
if(NOT WYN_LIBRARY OR NOT Java_JAVAC_EXECUTABLE OR NOT Java_JAR_EXECUTABLE OR CMAKE_CROSSCOMPILING)
  return()
endif()
include(GNUInstallDirs)

# wyn_java_release_flags(VAR RELEASE): the javac flags for class files of
# that Java release (--release, or -source and -target on a Java 8 javac).
function(wyn_java_release_flags var release)
  if(Java_VERSION VERSION_LESS 9)
    set(${var} -source ${release} -target ${release} PARENT_SCOPE)
  else()
    set(${var} --release ${release} PARENT_SCOPE)
  endif()
endfunction()

set(WYN_JAVA_DIR ${CMAKE_BINARY_DIR}/java)

# wyn_add_java(NAME RELEASE n SOURCES folder... [CLASSPATH item...]
#              [RESOURCES folder...] [FLAGS flag...] [REQUIRES file...])
#
# Compiles every .java file under the SOURCES folders (a new file needs no
# list: the folders are searched at each build) for Java release n into the
# class folder BUILD/java/NAME, target java_NAME, which is built only when
# asked for. A CLASSPATH item is the NAME of another artifact, wynjni (the
# jar), or a jar file. The RESOURCES folders are copied into the class
# folder under their own names. BUILD/java/NAME.classpath holds the class
# path that runs the artifact: its folder and, in order, what its CLASSPATH
# items bring. When a REQUIRES file is missing, or the JDK is older than the
# release, the target fails and says why.
function(wyn_add_java name)
  cmake_parse_arguments(PARSE_ARGV 1 J "" "RELEASE" "SOURCES;CLASSPATH;RESOURCES;FLAGS;REQUIRES")
  set(dir ${WYN_JAVA_DIR}/${name})
  set(target java_${name})
  set(runtime ${dir})
  set(compile)
  set(depends)
  set(targets)
  foreach(item IN LISTS J_CLASSPATH)
    get_property(known GLOBAL PROPERTY WYN_JAVA_${item}_CLASSPATH SET)
    if(known)
      get_property(cp GLOBAL PROPERTY WYN_JAVA_${item}_CLASSPATH)
      get_property(out GLOBAL PROPERTY WYN_JAVA_${item}_OUTPUT)
      list(APPEND compile ${cp})
      list(APPEND runtime ${cp})
      list(APPEND depends ${out})
      list(APPEND targets java_${item})
    else()
      list(APPEND compile ${item})
      list(APPEND runtime ${item})
      list(APPEND depends ${item})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES runtime)
  list(REMOVE_DUPLICATES compile)

  set(missing)
  foreach(file IN LISTS J_REQUIRES)
    if(NOT EXISTS ${file})
      list(APPEND missing ${file})
    endif()
  endforeach()
  if(Java_VERSION VERSION_LESS J_RELEASE)
    list(APPEND missing "a JDK ${J_RELEASE} or later (this one is ${Java_VERSION})")
  endif()

  set(stamp ${WYN_JAVA_DIR}/${name}.stamp)
  set_property(GLOBAL PROPERTY WYN_JAVA_${name}_CLASSPATH ${runtime})
  set_property(GLOBAL PROPERTY WYN_JAVA_${name}_OUTPUT ${stamp})
  string(REPLACE ";" ":" runtime_path "${runtime}")
  file(GENERATE OUTPUT ${WYN_JAVA_DIR}/${name}.classpath CONTENT "${runtime_path}\n")

  if(missing)
    string(REPLACE ";" ", " missing "${missing}")
    add_custom_target(${target}
      COMMAND ${CMAKE_COMMAND} -E echo "${target}: cannot build without ${missing} (scripts/install_deps.sh)"
      COMMAND ${CMAKE_COMMAND} -E false
      VERBATIM)
    return()
  endif()

  set(sources)
  foreach(folder IN LISTS J_SOURCES)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.java)
    list(APPEND sources ${found})
  endforeach()
  list(SORT sources)
  string(REPLACE ";" "\n" source_lines "${sources}")
  file(GENERATE OUTPUT ${WYN_JAVA_DIR}/${name}.sources CONTENT "${source_lines}\n")

  set(copies)
  foreach(folder IN LISTS J_RESOURCES)
    get_filename_component(leaf ${folder} NAME)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*)
    list(APPEND depends ${found})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/${folder} ${dir}/${leaf})
  endforeach()

  wyn_java_release_flags(release ${J_RELEASE})
  string(REPLACE ";" ":" compile_path "${compile}")
  set(classpath)
  if(compile)
    set(classpath -cp ${compile_path})
  endif()
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${Java_JAVAC_EXECUTABLE} ${release} -encoding UTF-8 ${J_FLAGS} -d ${dir} ${classpath}
            @${WYN_JAVA_DIR}/${name}.sources
    ${copies}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${depends} ${WYN_JAVA_DIR}/${name}.sources
    COMMENT "Compiling ${name} for Java ${J_RELEASE}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${stamp})
  if(targets)
    add_dependencies(${target} ${targets})
  endif()
endfunction()

set(WYN_MAVEN_GROUP_ID "wyn" CACHE STRING "groupId of wynjni.jar in its POM")
set(WYN_MAVEN_ARTIFACT_ID wynjni)

# java/ holds the jar's sources and nothing else.
set(wyn_java_dir ${PROJECT_SOURCE_DIR}/java)
file(GLOB_RECURSE wyn_jar_sources CONFIGURE_DEPENDS ${wyn_java_dir}/*.java)
list(SORT wyn_jar_sources)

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
set(WYN_JAR_RELEASE 8)
wyn_java_release_flags(wyn_release ${WYN_JAR_RELEASE})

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
# What the other Java artifacts name as wynjni on their class paths.
set_property(GLOBAL PROPERTY WYN_JAVA_wynjni_CLASSPATH ${wyn_jar})
set_property(GLOBAL PROPERTY WYN_JAVA_wynjni_OUTPUT ${wyn_jar})
add_custom_target(java_wynjni)
add_dependencies(java_wynjni wynjni_jar)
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

include(${CMAKE_CURRENT_LIST_DIR}/java-examples.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/java-tests.cmake)
