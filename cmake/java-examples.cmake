# The examples (examples/), each a class folder under BUILD/java/, built for
# Java 11, which Tomcat 10.1 itself needs:
#   java_sample_server  the sample monitoring server, plain Java (wyn.sample)
#   java_report_table   the report classes the demo and the web front end share (wyn.table)
#   java_demo           the terminal demo, a front end compiled against wynjni.jar (wyn.demo)
#   java_web            the web front end's servlets, and BUILD/wyn-web.war (target java_web_war)
#   java_web_server     the embedded Tomcat launcher with the sample server beside it
#   java_web_valves     BUILD/wyn-web-valves.jar: the launcher's two valves, for a standalone
#                       Tomcat's own class path (scripts/deploy-tomcat10.sh --valves)
# BUILD/java/demo.classpath and BUILD/java/web_server.classpath are the class
# paths that scripts/demo.sh runs them with.
set(WYN_EXAMPLES_RELEASE 11)

# Tomcat's embedded jars: Debian package libtomcat10-embed-java.
set(WYN_TOMCAT_JAR /usr/share/java/tomcat10-embed-core.jar CACHE FILEPATH
    "Tomcat 10.1's embedded core jar (Debian package libtomcat10-embed-java)")

wyn_add_java(sample_server RELEASE ${WYN_EXAMPLES_RELEASE} SOURCES examples/sample-server)
wyn_add_java(report_table RELEASE ${WYN_EXAMPLES_RELEASE} SOURCES examples/report-table
             CLASSPATH wynjni)
wyn_add_java(demo RELEASE ${WYN_EXAMPLES_RELEASE} SOURCES examples/demo
             CLASSPATH wynjni report_table sample_server)
wyn_add_java(web RELEASE ${WYN_EXAMPLES_RELEASE} SOURCES examples/web/src
             CLASSPATH ${WYN_TOMCAT_JAR} wynjni report_table FLAGS -Xlint:all -Werror
             REQUIRES ${WYN_TOMCAT_JAR})
# The container side: Tomcat, wynjni.jar on its shared class path, the sample server.
wyn_add_java(web_server RELEASE ${WYN_EXAMPLES_RELEASE} SOURCES examples/web/server
             CLASSPATH ${WYN_TOMCAT_JAR} wynjni sample_server REQUIRES ${WYN_TOMCAT_JAR})

# The WAR: the servlets and the report classes they share with the demo, and
# web.xml; neither wynjni.jar nor the library, which the container provides.
set(wyn_war ${CMAKE_BINARY_DIR}/wyn-web.war)
set(wyn_war_stage ${WYN_JAVA_DIR}/web-war)
file(GLOB_RECURSE wyn_webapp_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/web/webapp/*)
add_custom_command(OUTPUT ${wyn_war}
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${wyn_war_stage}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/examples/web/webapp ${wyn_war_stage}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${WYN_JAVA_DIR}/web ${wyn_war_stage}/WEB-INF/classes
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${WYN_JAVA_DIR}/report_table ${wyn_war_stage}/WEB-INF/classes
  COMMAND ${CMAKE_COMMAND} -E remove -f ${wyn_war}
  COMMAND ${Java_JAR_EXECUTABLE} cf ${wyn_war} -C ${wyn_war_stage} .
  DEPENDS ${WYN_JAVA_DIR}/web.stamp ${WYN_JAVA_DIR}/report_table.stamp ${wyn_webapp_files}
  COMMENT "Building wyn-web.war"
  VERBATIM)
add_custom_target(java_web_war DEPENDS ${wyn_war})
add_dependencies(java_web_war java_web java_report_table)

# What the sample front end needs of the container and a WAR cannot bring: the valve that
# refuses the form-login action, and the host's error report valve with the security headers.
set(wyn_valves ${CMAKE_BINARY_DIR}/wyn-web-valves.jar)
add_custom_command(OUTPUT ${wyn_valves}
  COMMAND ${CMAKE_COMMAND} -E remove -f ${wyn_valves}
  COMMAND ${Java_JAR_EXECUTABLE} cf ${wyn_valves}
          -C ${WYN_JAVA_DIR}/web_server wyn/webserver/NoFormActionValve.class
          -C ${WYN_JAVA_DIR}/web_server wyn/webserver/HeadersErrorReportValve.class
  DEPENDS ${WYN_JAVA_DIR}/web_server.stamp
  COMMENT "Building wyn-web-valves.jar"
  VERBATIM)
add_custom_target(java_web_valves DEPENDS ${wyn_valves})
add_dependencies(java_web_valves java_web_server)
