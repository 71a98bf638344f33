# The environment of every test that gtest_discover_tests finds in TARGET.
#
# gtest_discover_tests(... PROPERTIES ENVIRONMENT "A=1;B=2") passes a list on as separate words,
# so only A reaches the tests. The discovered names are in the variable <TARGET>_TESTS once the
# discovery's own file has run; a file included after it sets the whole list on them.
function(vantorel_test_environment target)
  set(environment "${ARGN}")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}-environment.cmake)
  file(WRITE ${file}
       "if(${target}_TESTS)\n"
       "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
