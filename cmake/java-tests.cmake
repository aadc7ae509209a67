# The Java tests and benchmarks, each a class folder under BUILD/java/, built
# for Java 17 (the JDK the tests run on; JDK 25 runs the JVM tests too):
#   java_demo_tests  the sample server's tests and the client that tests/demo/run.sh runs
#   java_web_tests   the web front end in Tomcat (tests/web)
# The test scripts build them through their presets and run them with the
# class path in BUILD/java/NAME.classpath.
set(WYN_TESTS_RELEASE 17)

set(wyn_junit_default /usr/share/java/junit-platform-console-standalone.jar)
if(DEFINED ENV{JUNIT_JAR})
  set(wyn_junit_default $ENV{JUNIT_JAR})
endif()
set(WYN_JUNIT_JAR ${wyn_junit_default} CACHE FILEPATH
    "JUnit 5's console launcher, with the API the tests compile against (Debian package junit5)")

wyn_add_java(demo_tests RELEASE ${WYN_TESTS_RELEASE} SOURCES tests/demo
             CLASSPATH ${WYN_JUNIT_JAR} demo REQUIRES ${WYN_JUNIT_JAR})
wyn_add_java(web_tests RELEASE ${WYN_TESTS_RELEASE} SOURCES tests/web/src
             CLASSPATH ${WYN_JUNIT_JAR} ${WYN_TOMCAT_JAR} wynjni web_server
             REQUIRES ${WYN_JUNIT_JAR} ${WYN_TOMCAT_JAR})
