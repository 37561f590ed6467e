# The ThreadSanitizer build (-DKELO_TSAN=ON): only the parts that run threads are built and run
# under it, since the sanitizer slows a program several times over and the single-threaded game
# gains nothing from it. A test program joins with kelo_tsan_suite(<target>) and labels its tests
# "tsan"; ./test builds the target `tsan_suite` and runs `ctest -L tsan`.
#
# A program whose tests keep a label of their own as well names it: kelo_tsan_suite(<target>
# <label>...) gives every test gtest_discover_tests() finds in the target those labels and
# "tsan", before or after the discovery's call. (gtest_discover_tests(... PROPERTIES LABELS
# "a;b") cannot: it hands its properties on as one flat list, so the tests get the label "a" and
# a property named "b".)
if(NOT TARGET tsan_suite)
  add_custom_target(tsan_suite)
endif()

function(kelo_tsan_suite target)
  add_dependencies(tsan_suite ${target})
  if(NOT ARGN)
    return()
  endif()
  # Run by CTest over the list the discovery leaves in <target>_TESTS, after the discovered
  # tests are added: TEST_INCLUDE_FILES are read in order, and this one is appended once the
  # folder's CMakeLists.txt is done.
  set(labels ${ARGN} tsan)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_tsan_labels.cmake)
  file(WRITE ${script}
       "foreach(test IN LISTS ${target}_TESTS)\n"
       "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\")\n"
       "endforeach()\n")
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL set_property DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES [[${script}]])")
endfunction()
