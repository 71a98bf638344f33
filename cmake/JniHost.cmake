# libvantorel.so: the game as a Java host (an Android activity) loads it, with its JNI glue
# (game/jni), beside the desktop program. Built wherever JNI headers are found; the desktop
# program and the other tests need no JVM. With a JDK the library is also proved against a real
# JVM: tests/jvm holds a tiny Java host that loads it as a phone would.

if(ANDROID)
  find_package(JNI)
else()
  find_package(Java 17 COMPONENTS Runtime Development)
  # FindJNI looks in a fixed list of JDK folders that misses Debian's versioned ones unless
  # default-java exists; the JDK that javac belongs to is the one to use.
  if(Java_JAVAC_EXECUTABLE AND NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    file(REAL_PATH ${Java_JAVAC_EXECUTABLE} _javac)
    cmake_path(GET _javac PARENT_PATH _jdk_bin)
    cmake_path(GET _jdk_bin PARENT_PATH JAVA_HOME)
  endif()
  # Headers and the VM are all we use; AWT is not needed (and a headless JDK lacks it).
  find_package(JNI COMPONENTS JVM)
endif()
if(NOT JNI_FOUND OR NOT TARGET vantorel_game)
  message(STATUS "No JNI headers: libvantorel.so and the JVM host tests are not built")
  return()
endif()
if(VANTOREL_SANITIZE)
  # A sanitized library cannot be loaded into a JVM that was not started with its runtime.
  message(STATUS "Sanitized build: libvantorel.so and the JVM host tests are not built")
  return()
endif()

# The library compiles the engine, its SDL backends and the game once more, as
# position-independent code of its own: built that way, the desktop's static libraries ran a
# battle frame about a fifth slower (BM_BattleFrame), so they stay as they are.
file(GLOB JNI_GLUE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/game/jni/*.cpp)
add_library(vantorel_shared SHARED ${JNI_GLUE_SOURCES} ${ENGINE_SOURCES} ${SDL_BACKEND_SOURCES}
                                   ${GAME_SOURCES})
set_target_properties(vantorel_shared PROPERTIES OUTPUT_NAME vantorel)
target_include_directories(vantorel_shared SYSTEM PRIVATE ${JNI_INCLUDE_DIRS} ${RAPIDJSON_INCLUDE_DIRS})
# Whatever the three libraries are built with (include folders, definitions, the libraries
# they link but our own), read from them when the build is generated, so that a dependency
# added there reaches this copy too.
foreach(library vantorel_engine vantorel_engine_sdl vantorel_game)
  target_include_directories(vantorel_shared PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
  target_compile_definitions(vantorel_shared PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  target_link_libraries(vantorel_shared
    PRIVATE $<FILTER:$<TARGET_PROPERTY:${library},LINK_LIBRARIES>,EXCLUDE,^vantorel_>)
endforeach()
target_link_libraries(vantorel_shared PRIVATE vantorel_warnings)
# A phone draws with OpenGL ES 2 on the surface the host made current.
if(TARGET vantorel_engine_gles)
  target_sources(vantorel_shared PRIVATE ${GLES_BACKEND_SOURCES})
  target_link_libraries(vantorel_shared PRIVATE PkgConfig::GLES PkgConfig::EGL)
  target_compile_definitions(vantorel_shared PRIVATE VANTOREL_WITH_GLES=1)
endif()
# A host that loads the library at run time must find every symbol in it now.
target_link_options(vantorel_shared PRIVATE LINKER:--no-undefined)
add_dependencies(vantorel_shared content)

if(ANDROID)
  return()
endif()

if(NOT Java_FOUND)
  message(STATUS "No javac: the JVM host tests are not built")
  return()
endif()

include(UseJava)

# What the tests ask of the game inside the JVM (node places, the log, a match in one call);
# it links against libvantorel.so, so there is one game in the process.
add_library(vantorel_hostprobe SHARED ${CMAKE_CURRENT_SOURCE_DIR}/tests/jvm/native/HostProbe.cpp)
target_include_directories(vantorel_hostprobe SYSTEM PRIVATE ${JNI_INCLUDE_DIRS})
target_include_directories(vantorel_hostprobe PRIVATE ${VANTOREL_INCLUDE_ROOT}/engine
                                                      ${CMAKE_CURRENT_SOURCE_DIR}/game)
target_include_directories(vantorel_hostprobe SYSTEM PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
target_link_libraries(vantorel_hostprobe PRIVATE vantorel_shared vantorel_warnings)
# Only what libvantorel.so holds: a symbol it left out must fail here, not when the JVM loads us.
target_link_options(vantorel_hostprobe PRIVATE LINKER:--no-undefined)

set(CMAKE_JAVA_COMPILE_FLAGS -Xlint:all -Werror)
file(GLOB_RECURSE JVM_DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/jvm/driver/*.java)
add_jar(vantorel_jvm_driver
        SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/game/jni/java/org/vantorel/engine/VantorelNative.java
                ${JVM_DRIVER_SOURCES}
        OUTPUT_DIR ${CMAKE_BINARY_DIR}/jvm)
get_target_property(JVM_DRIVER_JAR vantorel_jvm_driver JAR_FILE)

# Host activities that all carry the one class name the library looks for: one that records
# its calls, one whose methods throw, one with only the exit dialog's, one with neither, and one
# that calls back into the game from inside the game's call.
foreach(host recording throwing exit-dialog-only bare reentrant)
  add_jar(vantorel_jvm_host_${host}
          SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/jvm/hosts/${host}/org/vantorel/VantorelActivity.java
          INCLUDE_JARS vantorel_jvm_driver
          OUTPUT_DIR ${CMAKE_BINARY_DIR}/jvm/${host})
  get_target_property(JVM_HOST_JAR_${host} vantorel_jvm_host_${host} JAR_FILE)
endforeach()
add_custom_target(jvm_host_tests ALL
  DEPENDS vantorel_shared vantorel_hostprobe vantorel_jvm_driver vantorel_jvm_host_recording
          vantorel_jvm_host_throwing vantorel_jvm_host_exit-dialog-only vantorel_jvm_host_bare
          vantorel_jvm_host_reentrant)

# scenario, then the classpath; "none" runs without any host class.
set(JVM_HOST_SCENARIOS
    "recording|${JVM_DRIVER_JAR}:${JVM_HOST_JAR_recording}"
    "render-thread|${JVM_DRIVER_JAR}:${JVM_HOST_JAR_recording}"
    "throwing|${JVM_DRIVER_JAR}:${JVM_HOST_JAR_throwing}"
    "exit-dialog-only|${JVM_DRIVER_JAR}:${JVM_HOST_JAR_exit-dialog-only}"
    "bare|${JVM_DRIVER_JAR}:${JVM_HOST_JAR_bare}"
    "none|${JVM_DRIVER_JAR}"
    "leak-control|${JVM_DRIVER_JAR}:${JVM_HOST_JAR_recording}"
    "misbehaving|${JVM_DRIVER_JAR}:${JVM_HOST_JAR_recording}"
    "reentrant|${JVM_DRIVER_JAR}:${JVM_HOST_JAR_reentrant}")
foreach(entry ${JVM_HOST_SCENARIOS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 scenario)
  list(GET parts 1 classpath)
  add_test(NAME jvm_host_${scenario}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/jvm/run-host.sh ${Java_JAVA_EXECUTABLE}
                   ${classpath} $<TARGET_FILE_DIR:vantorel_shared> ${scenario}
                   ${CMAKE_BINARY_DIR}/jvm/profile-${scenario})
  set_tests_properties(jvm_host_${scenario} PROPERTIES TIMEOUT 120 ENVIRONMENT
    "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;VANTOREL_LANG=en;VANTOREL_CONTENT_DIR=${VANTOREL_CONTENT_DIR}")
endforeach()
