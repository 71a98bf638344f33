# Every header must compile on its own: one generated source per header that includes only
# it. Built by the "headers" target (make headers), not by the default build.
set(HEADER_CHECK_DIR ${CMAKE_BINARY_DIR}/header-check)
file(GLOB_RECURSE CHECKED_HEADERS CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/engine/*.h ${CMAKE_CURRENT_SOURCE_DIR}/game/*.h
     ${CMAKE_CURRENT_SOURCE_DIR}/assets/generator/*.h ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h
     ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.h)
# The JNI glue needs a JDK's headers; without them it is not built, nor checked here.
if(NOT JNI_FOUND)
  list(FILTER CHECKED_HEADERS EXCLUDE REGEX "/game/jni/")
endif()
set(HEADER_CHECK_SOURCES)
foreach(header IN LISTS CHECKED_HEADERS)
  file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${header})
  set(source ${HEADER_CHECK_DIR}/${relative}.cpp)
  # CONFIGURE rewrites the file only when its text changes, so nothing rebuilds needlessly.
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
  list(APPEND HEADER_CHECK_SOURCES ${source})
endforeach()
add_library(vantorel_header_check OBJECT EXCLUDE_FROM_ALL ${HEADER_CHECK_SOURCES})
target_link_libraries(vantorel_header_check PRIVATE vantorel_game vantorel_engine PkgConfig::SDL2
                                                    GTest::gtest GTest::gmock vantorel_warnings)
target_include_directories(vantorel_header_check PRIVATE ${VANTOREL_INCLUDE_ROOT}/tests)
if(TARGET benchmark::benchmark)
  target_link_libraries(vantorel_header_check PRIVATE benchmark::benchmark)
endif()
if(JNI_FOUND)
  target_include_directories(vantorel_header_check SYSTEM PRIVATE ${JNI_INCLUDE_DIRS})
endif()
target_compile_definitions(vantorel_header_check PRIVATE VANTOREL_TEST_DATA_DIR="${VANTOREL_TEST_DATA_DIR}"
                                                         VANTOREL_CONTENT_DIR="${VANTOREL_CONTENT_DIR}")
add_custom_target(headers DEPENDS vantorel_header_check)
