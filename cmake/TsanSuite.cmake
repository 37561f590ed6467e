# The ThreadSanitizer build (-DKELO_TSAN=ON): only the parts that run threads are built and run
# under it, since the sanitizer slows a program several times over and the single-threaded game
# gains nothing from it. A test program joins with kelo_tsan_suite(<target>) and labels its tests
# "tsan"; ./test builds the target `tsan_suite` and runs `ctest -L tsan`.
if(NOT TARGET tsan_suite)
  add_custom_target(tsan_suite)
endif()

function(kelo_tsan_suite target)
  add_dependencies(tsan_suite ${target})
endfunction()
