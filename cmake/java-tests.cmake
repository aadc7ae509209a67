# The Java tests and benchmarks, each a class folder under BUILD/java/:
#   java_test_support  what every Java test shares (tests/java-support, package
#                      wyntest): the data files of tests/data (copied in as
#                      data/), the layouts and the one reply builder, the trace
#                      reader, the recording report objects, child JVMs
#   java_jvm_tests     the library and the jar in real JVMs (tests/jvm)
#   java_demo_tests    the sample server's tests and the client that tests/demo/run.sh runs
#   java_web_tests     the web front end in Tomcat (tests/web)
#   java_fuzz_jvm      the JVM fuzz driver and its sanitizer canary (tests/fuzz/jvm)
#   java_leak_check    the leak check (tests/leak)
#   java_bench         the JVM benchmarks (bench/java)
#   java_package_test  a Java 8 program that uses the installed package (tests/package)
# The test scripts build them through their presets and run them with the
# class path in BUILD/java/NAME.classpath. Tests and benchmarks are built for
# Java 17, the JDK they run on (JDK 25 runs the JVM tests too); the package's
# program for Java 8, the oldest release the jar is for.
set(WYN_TESTS_RELEASE 17)

set(wyn_junit_default /usr/share/java/junit-platform-console-standalone.jar)
if(DEFINED ENV{JUNIT_JAR})
  set(wyn_junit_default $ENV{JUNIT_JAR})
endif()
set(WYN_JUNIT_JAR ${wyn_junit_default} CACHE FILEPATH
    "JUnit 5's console launcher, with the API the tests compile against (Debian package junit5)")

wyn_add_java(test_support RELEASE ${WYN_TESTS_RELEASE} SOURCES tests/java-support
             RESOURCES tests/data)
wyn_add_java(jvm_tests RELEASE ${WYN_TESTS_RELEASE} SOURCES tests/jvm/src tests/jvm/api
             CLASSPATH ${WYN_JUNIT_JAR} wynjni test_support sample_server FLAGS -Xlint:-options
             REQUIRES ${WYN_JUNIT_JAR})
wyn_add_java(demo_tests RELEASE ${WYN_TESTS_RELEASE} SOURCES tests/demo
             CLASSPATH ${WYN_JUNIT_JAR} demo test_support REQUIRES ${WYN_JUNIT_JAR})
wyn_add_java(web_tests RELEASE ${WYN_TESTS_RELEASE} SOURCES tests/web/src
             CLASSPATH ${WYN_JUNIT_JAR} ${WYN_TOMCAT_JAR} wynjni web_server test_support
             REQUIRES ${WYN_JUNIT_JAR} ${WYN_TOMCAT_JAR})
wyn_add_java(fuzz_jvm RELEASE ${WYN_TESTS_RELEASE} SOURCES tests/fuzz/jvm
             CLASSPATH wynjni test_support FLAGS -nowarn)
wyn_add_java(leak_check RELEASE ${WYN_TESTS_RELEASE} SOURCES tests/leak
             CLASSPATH wynjni test_support FLAGS -nowarn)
# Against the jar as shipped: the API's figures are a front end's.
wyn_add_java(bench RELEASE ${WYN_TESTS_RELEASE} SOURCES bench/java CLASSPATH wynjni sample_server FLAGS -nowarn)
wyn_add_java(package_test RELEASE ${WYN_JAR_RELEASE} SOURCES tests/package/example
             CLASSPATH wynjni FLAGS -Xlint:-options)
